/*
 * Checks the Globals helpers for error reporting, date arithmetic on serial day numbers, the
 * Unicode switch and text drawing. Dates are doubles whose whole part counts days and whose
 * fraction is the time of day. A test that leads to a message box announces it with expectMsgBox
 * before the call, then reads the recorded calls back from the same dialogs object. The flag
 * bNoUnicode is shared state, so its test clears it before each case and again before the last
 * call.
 */
#include "controls/schedule/Globals.h"

#include "support/TestSupport.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

TEST(Globals, ReportErrorShowsTheFixedMessage) {
    qztest::dialogs().expectMsgBox();
    Globals::ReportError(9, QStringLiteral("D"), QStringLiteral("CScheduleCol"), QStringLiteral("Item"));
    qztest::dialogs().expectMsgBox();
    Globals::ReportError(-2147, QStringLiteral("D"), QStringLiteral("M"), QStringLiteral("P"));
    qztest::dialogs().expectMsgBox();
    Globals::ReportError(5, QStringLiteral("D"), QStringLiteral("M"), QStringLiteral("P"), QStringLiteral("Own line"));

    const auto& calls = qztest::dialogs().calls();
    ASSERT_EQ(calls.size(), 3);
    // Number, module and procedure come first, then a blank line and the description. A fifth
    // argument replaces those three lines, as in the last call, but the description still follows
    // it.
    EXPECT_EQ(calls[0].text, QStringLiteral("Error Number: 9\r\nModule: CScheduleCol\r\nProcedure: Item\r\n\r\nD\r\n"));
    EXPECT_EQ(calls[0].title, QStringLiteral("Error"));
    EXPECT_EQ(calls[0].flags, ui::vbOKOnly | ui::vbExclamation);
    EXPECT_TRUE(calls[1].text.startsWith(QStringLiteral("Error Number: -2147\r\n")));
    EXPECT_EQ(calls[2].text, QStringLiteral("Own line\r\n\r\nD\r\n"));
}

TEST(Globals, DateHelpers) {
    EXPECT_EQ(Globals::GetMaxHour(Hour24), 24);
    EXPECT_EQ(Globals::GetMaxHour(Hour12), 12);
    EXPECT_EQ(Globals::GetMaxHour(0), 12);

    struct Days {
        int month, year, days;
    };
    // 1900 and 2100 divide by 100 but not by 400, so February has 28 days; 2000 divides by 400 and
    // has 29. Months 0 and 13 give 0 days instead of an error.
    for (const Days& c : {Days{2, 1900, 28}, Days{2, 2000, 29}, Days{2, 2004, 29}, Days{2, 2100, 28}, Days{4, 2005, 30},
                          Days{12, 2005, 31}, Days{1, 2005, 31}, Days{0, 2005, 0}, Days{13, 2005, 0}})
        EXPECT_EQ(Globals::GetDaysInMonth(c.month, c.year), c.days) << c.month << "/" << c.year;

    struct Split {
        double d, time, date;
    };
    // The split cuts towards zero, so both parts keep the sign: -1.25 gives day -1 and time -0.25,
    // where rounding down would give -2 and 0.75.
    for (const Split& c :
         {Split{38000.75, 0.75, 38000}, Split{38000, 0, 38000}, Split{-1.25, -0.25, -1}, Split{0.5, 0.5, 0}}) {
        EXPECT_DOUBLE_EQ(Globals::GetTime(c.d), c.time) << c.d;
        EXPECT_DOUBLE_EQ(Globals::GetDate(c.d), c.date) << c.d;
    }

    const double t = 38000.5;
    struct Match {
        double a, b;
        int mode;
        bool expected;
    };
    // Mode 0 asks for equal, 1 for later and 2 for later or equal; mode 3 matches nothing, even
    // for equal values. Near 38000 neighbouring doubles lie about 7.3e-12 apart, so t + 5e-12
    // rounds to the next double after t and must still count as equal. A gap of 1e-6 days, about
    // 0.09 seconds, must count as different.
    for (const Match& c : {Match{t, t + 5e-12, 0, true}, Match{t, t + 5e-12, 2, true}, Match{t, t + 5e-12, 1, false},
                           Match{t + 1e-6, t, 0, false}, Match{t + 1e-6, t, 1, true}, Match{t + 1e-6, t, 2, true},
                           Match{t - 1e-6, t, 0, false}, Match{t - 1e-6, t, 1, false}, Match{t - 1e-6, t, 2, false},
                           Match{t, t, 3, false}, Match{t + 1, t, 3, false}})
        EXPECT_EQ(Globals::DateMatch(c.a, c.b, c.mode), c.expected) << c.a - t << " mode " << c.mode;

    EXPECT_EQ(Globals::ExtractMonth(38414.5), 3); // 3 March 2005 12:00
    EXPECT_EQ(Globals::ExtractYear(38414.5), 2005);
    // Day 0 is 30 December 1899, so day -1 falls on 29 December of that year.
    EXPECT_EQ(Globals::ExtractYear(-1.25), 1899);
    EXPECT_EQ(Globals::ExtractMonth(-1.25), 12);
}

TEST(Globals, ExtractOutsideTheDateRangeIsReported) {
    qztest::dialogs().expectMsgBox();
    EXPECT_EQ(Globals::ExtractYear(1e9), 0);
    ASSERT_EQ(qztest::dialogs().calls().size(), 1);
    EXPECT_TRUE(
        qztest::dialogs().calls()[0].text.contains(QStringLiteral("Module: Globals\r\nProcedure: ExtractYear")));
}

TEST(Globals, CheckUnicodeTurnsOnOnlyForWindows9x) {
    struct Version {
        int major, minor, platform;
        bool noUnicode;
    };
    // Only platform 1 with version 4.0 or 4.10 sets the flag. 4.90 on the same platform leaves it
    // clear, and so does 4.0 on platform 2.
    for (const Version& v : {Version{4, 0, 1, true}, Version{4, 10, 1, true}, Version{4, 0, 2, false},
                             Version{5, 0, 2, false}, Version{4, 90, 1, false}, Version{0, 0, 0, false}}) {
        Globals::bNoUnicode = false;
        Globals::CheckUnicode(v.major, v.minor, v.platform);
        EXPECT_EQ(Globals::bNoUnicode, v.noUnicode) << v.major << "." << v.minor << " platform " << v.platform;
        Globals::CheckUnicode(5, 0, 2); // never turns it back
        EXPECT_EQ(Globals::bNoUnicode, v.noUnicode);
    }
    Globals::bNoUnicode = false;
    Globals::CheckUnicode();
    EXPECT_FALSE(Globals::bNoUnicode);
}

TEST(Globals, DDrawTextDrawsAmpersandsAndMeasures) {
    QImage image(200, 40, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setFont(QFont(QStringLiteral("Liberation Sans"), 10));
    const QFontMetrics metrics(painter.font());
    for (int flags : {Globals::DT_LEFT | Globals::DT_SINGLELINE, Globals::DT_CENTER | Globals::DT_WORDBREAK}) {
        // The rectangle starts with no width or height, so the size checked below can only come
        // from the DT_CALCRECT call.
        RECT measured{10, 5, 10, 5};
        Globals::DDrawText(painter, QStringLiteral("R&D"), measured, flags | Globals::DT_CALCRECT);
        // "R&D" measured whole: an ampersand taken as a prefix would leave "RD", one character short.
        EXPECT_NEAR(measured.Right - measured.Left, metrics.horizontalAdvance(QStringLiteral("R&D")), 1) << flags;
        EXPECT_EQ(measured.Bottom - measured.Top, metrics.height()) << flags;
    }

    // Drawn, the ampersand leaves ink where "RD" alone would not reach.
    const auto inkWidth = [&](const QString& text) {
        // Wiping to white first keeps the ink of an earlier call out of the count.
        image.fill(Qt::white);
        RECT r{0, 0, 200, 40};
        Globals::DDrawText(painter, text, r, Globals::DT_SINGLELINE);
        // Ends as the rightmost column holding a pixel that is not pure white, and stays 0 when
        // nothing was drawn.
        int right = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != qRgb(255, 255, 255))
                    right = std::max(right, x);
        return right;
    };
    EXPECT_GT(inkWidth(QStringLiteral("R&D")), inkWidth(QStringLiteral("RD")));
}

} // namespace
