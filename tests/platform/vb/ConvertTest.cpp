// Conversions and number rules, with the cases where the runtime surprises people.
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"
#include "ErrorOf.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <functional>

namespace {

using vb::Null;

// A value exactly halfway goes to the even neighbour, so 0.5 gives 0 and both 1.5 and 2.5 give 2;
// 2.5000001 is past the half and gives 3. Text is read first, with blanks, separators, a currency
// sign and brackets for a negative allowed. Four hex digits fill a 16-bit signed number, so
// "&HFFFF" is -1. The last two cases are the edges of Long: -2147483648.5 rounds to the even
// -2147483648 and still fits.
TEST(Convert, WholeNumbersRoundHalfToEven) {
    const struct {
        QVariant in;
        qint32 lng;
    } cases[] = {
        {0.5, 0},
        {1.5, 2},
        {2.5, 2},
        {3.5, 4},
        {-2.5, -2},
        {-3.5, -4},
        {2.5000001, 3},
        {QStringLiteral(" 12 "), 12},
        {QStringLiteral("1,000"), 1000},
        {QStringLiteral("$5"), 5},
        {QStringLiteral("(7)"), -7},
        {QStringLiteral("-$5"), -5},
        {QStringLiteral("1e3"), 1000},
        {QStringLiteral("&H10"), 16},
        {QStringLiteral("&HFFFF"), -1},
        {QStringLiteral("&O17"), 15},
        {true, -1},
        {false, 0},
        {QVariant(), 0},
        {2147483647.4, 2147483647},
        {-2147483648.5, -2147483648},
    };
    for (const auto& c : cases) {
        // Names the value in failure messages, as the loop runs one check for all cases.
        SCOPED_TRACE(c.in.toString().toStdString());
        EXPECT_EQ(vb::CLng(c.in), c.lng);
    }
    // CInt follows the same rounding, for numbers and for text.
    EXPECT_EQ(vb::CInt(2.5), 2);
    EXPECT_EQ(vb::CInt(QStringLiteral("-3.5")), -4);
}

// Raised errors carry the Visual Basic numbers: 5 for an invalid argument, 6 for overflow, 13 for
// a type mismatch, 94 for a Null where a value is needed. The range is checked after rounding:
// 32767.5 goes to the even 32768 and overflows, while -32768.5 goes to -32768 and fits.
TEST(Convert, ErrorsTheRuntimeRaises) {
    const struct {
        std::function<void()> f;
        // 0 means that the call raises nothing.
        int error;
        const char* what;
    } cases[] = {
        {[] { vb::CLng(3000000000.0); }, 6, "CLng beyond Long"},
        {[] { vb::CLng(2147483647.5); }, 6, "rounds to beyond Long"},
        {[] { vb::CInt(32767.5); }, 6, "CInt rounds to 32768"},
        {[] { vb::CInt(-32768.5); }, 0, "CInt rounds to -32768"},
        {[] { vb::CLng(QStringLiteral("abc")); }, 13, "text"},
        {[] { vb::CLng(QStringLiteral("")); }, 13, "empty text"},
        {[] { vb::CDbl(QStringLiteral("1.2.3")); }, 13, "two points"},
        {[] { vb::CLng(Null()); }, 94, "CLng(Null)"},
        {[] { vb::CStr(Null()); }, 94, "CStr(Null)"},
        {[] { vb::CDate(Null()); }, 94, "CDate(Null)"},
        {[] { vb::CBool(Null()); }, 94, "CBool(Null)"},
        {[] { vb::CBool(QStringLiteral("yes")); }, 13, "CBool of other text"},
        {[] { vb::CDate(QStringLiteral("hello")); }, 13, "CDate of text"},
        {[] { vb::CDate(3000000.0); }, 6, "serial past 9999"},
        {[] { vb::Round(1.5, -1); }, 5, "negative digits"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorOf(c.f), c.error) << c.what;
    // errorOf yields just the number, so the text is read from a caught error. That the call
    // throws at all is settled by the first case above.
    try {
        vb::CLng(3000000000.0);
    } catch (const vb::Error& e) {
        EXPECT_EQ(e.description(), QStringLiteral("Overflow"));
    }
}

// The two answers are separate questions. "1.2.3" is no number but reads as the time 1:02:03.
// "45000" is a number and not a date, although CDate takes such serials. An empty variant counts
// as numeric, Null as neither, and a date value is a date and not a number.
TEST(Convert, IsNumericAndIsDate) {
    const struct {
        QVariant in;
        bool numeric;
        bool date;
    } cases[] = {
        {QStringLiteral("1e3"), true, false},
        {QStringLiteral("&H10"), true, false},
        {QStringLiteral(" 12 "), true, false},
        {QStringLiteral("1,000"), true, false},
        {QStringLiteral("$5"), true, false},
        {QStringLiteral("-1.5"), true, false},
        {QStringLiteral(".5"), true, false},
        {QStringLiteral("(3)"), true, false},
        {QStringLiteral(""), false, false},
        {QStringLiteral("abc"), false, false},
        {QStringLiteral("1.2.3"), false, true},
        {QStringLiteral("12abc"), false, false},
        {QStringLiteral("-"), false, false},
        {QStringLiteral("$"), false, false},
        {QStringLiteral("3/15/2023"), false, true},
        {QStringLiteral("March 15, 2023"), false, true},
        {QStringLiteral("13:30"), false, true},
        {QStringLiteral("2/30/2023"), false, false},
        {QStringLiteral("25:00"), false, false},
        {QStringLiteral("45000"), true, false},
        {QVariant(), true, false},
        {Null(), false, false},
        {true, true, false},
        {42, true, false},
        {QDateTime(QDate(2023, 3, 15), QTime(0, 0)), false, true},
    };
    for (const auto& c : cases) {
        // The type name is needed because an empty variant, Null and empty text print alike.
        SCOPED_TRACE(vb::TypeName(c.in).toStdString() + " " + c.in.toString().toStdString());
        EXPECT_EQ(vb::IsNumeric(c.in), c.numeric);
        EXPECT_EQ(vb::IsDate(c.in), c.date);
    }
}

// Two-digit years split at 30: 29 means 2029 and 30 means 1930. Month comes before day unless the
// first number cannot be a month, as in "15/3/2023". A time without a date falls on 30 December
// 1899, the day of serial 0.
TEST(Convert, CDateReadsTextAndTwoDigitYears) {
    const struct {
        const char* text;
        QDateTime expected;
    } cases[] = {
        {"3/15/2023", QDateTime(QDate(2023, 3, 15), QTime(0, 0))},
        {"3/15/29", QDateTime(QDate(2029, 3, 15), QTime(0, 0))},
        {"3/15/30", QDateTime(QDate(1930, 3, 15), QTime(0, 0))},
        {"1/1/00", QDateTime(QDate(2000, 1, 1), QTime(0, 0))},
        {"12/31/99", QDateTime(QDate(1999, 12, 31), QTime(0, 0))},
        {"2023-03-15", QDateTime(QDate(2023, 3, 15), QTime(0, 0))},
        {"15/3/2023", QDateTime(QDate(2023, 3, 15), QTime(0, 0))},
        {"March 15, 2023", QDateTime(QDate(2023, 3, 15), QTime(0, 0))},
        {"Wednesday, March 15, 2023", QDateTime(QDate(2023, 3, 15), QTime(0, 0))},
        {"15-Mar-23", QDateTime(QDate(2023, 3, 15), QTime(0, 0))},
        {"15 Mar 1923", QDateTime(QDate(1923, 3, 15), QTime(0, 0))},
        {"3/15/2023 1:30 PM", QDateTime(QDate(2023, 3, 15), QTime(13, 30))},
        {"3/15/2023 12:05:09 AM", QDateTime(QDate(2023, 3, 15), QTime(0, 5, 9))},
        {"2023-03-15 17:45:10", QDateTime(QDate(2023, 3, 15), QTime(17, 45, 10))},
        {"13:30", QDateTime(QDate(1899, 12, 30), QTime(13, 30))},
        {"7 pm", QDateTime(QDate(1899, 12, 30), QTime(19, 0))},
        {"#12/12/1897#", QDateTime(QDate(1897, 12, 12), QTime(0, 0))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vb::CDate(QString::fromLatin1(c.text)), c.expected) << c.text;
    // A serial counts days from 30 December 1899 and its fraction is the time of day: 45000 is 15
    // March 2023 and .5 is noon.
    EXPECT_EQ(vb::CDate(45000.5), QDateTime(QDate(2023, 3, 15), QTime(12, 0)));
    // An empty variant converts as 0 and so gives the zero date at midnight.
    EXPECT_EQ(vb::CDate(QVariant()), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
}

// A year of three or four digits stands as typed, also where its number could be a month
// or a day; one the dates cannot hold is refused and said so. Two digits keep the window.
TEST(Convert, TypedYearsStandAsTyped) {
    const struct {
        const char* text;
        // An invalid date also serves as the expected answer "refused", so one field drives the
        // IsDate and the CDate checks.
        QDate expected; // invalid: refused
        // True when the text is a proper date but for its year, below 100 here. "2/30/0001" stays
        // false: February has no 30th, so the year is not the reason it fails.
        bool outsideYears;
    } cases[] = {
        {"0001-01-01", QDate(), true},
        {"1/1/0001", QDate(), true},
        {"0099-12-31", QDate(), true},
        {"12/31/0099", QDate(), true},
        {"January 5, 0050", QDate(), true},
        {"0000-01-01", QDate(), true},
        {"0100-01-01", QDate(100, 1, 1), false},
        {"1/1/0100", QDate(100, 1, 1), false},
        {"5 Jan 0100", QDate(100, 1, 5), false},
        {"1999-02-03", QDate(1999, 2, 3), false},
        {"2/3/1999", QDate(1999, 2, 3), false},
        {"2/3/99", QDate(1999, 2, 3), false},
        {"2/3/01", QDate(2001, 2, 3), false},
        {"01-02-03", QDate(2003, 1, 2), false},
        {"9999-12-31", QDate(9999, 12, 31), false},
        {"0001-13-01", QDate(), false}, // no such month: not a date at all
        {"2/30/0001", QDate(), false},
        {"hello", QDate(), false},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        SCOPED_TRACE(c.text);
        // The functions have to agree: what IsDate accepts CDate converts, and what it turns down
        // CDate throws on.
        EXPECT_EQ(vb::IsDate(text), c.expected.isValid());
        EXPECT_EQ(vb::IsDateOutsideYears(text), c.outsideYears);
        if (c.expected.isValid())
            EXPECT_EQ(vb::CDate(text), QDateTime(c.expected, QTime(0, 0)));
        else
            EXPECT_THROW(vb::CDate(text), vb::Error);
    }
}

// Texts where the runtime's reading surprises: dotted times, AM/PM at the edges, numbers
// that cannot be a month or a day, and what it refuses.
TEST(Convert, CDateReadsTextAsTheRuntimeDoes) {
    // Texts that name no year take the current one, so the expected dates are worked out at run
    // time.
    const int year = QDate::currentDate().year();
    const QDate zero(1899, 12, 30);
    const struct {
        // The order of numbers is settled by what is possible. "14 2 3" has no month 14 and is
        // read year first, as 3 February 2014. "15 3 2023" fails both ways, since 2023 is no day,
        // and is read day first. With two numbers the missing part is filled in: "3 45" has no day
        // 45, so it is 1 March 1945, while "13 1" is 13 January of the current year.
        const char* text;
        QDateTime expected;
    } cases[] = {
        // "h.m" and "h.m.s" are times, alone or beside a date.
        {"0.1.0", QDateTime(zero, QTime(0, 1))},
        {"1.5.2", QDateTime(zero, QTime(1, 5, 2))},
        {"0.40", QDateTime(zero, QTime(0, 40))},
        {"3/15/2023 13.30", QDateTime(QDate(2023, 3, 15), QTime(13, 30))},
        {"March 15, 2023 1.30 pm", QDateTime(QDate(2023, 3, 15), QTime(13, 30))},
        {"1 2 3.4", QDateTime(QDate(year, 1, 2), QTime(3, 4))},
        // A dotted time before the date: its numbers, "." or ":" between them, are the time.
        {"1.2 3 4", QDateTime(QDate(year, 3, 4), QTime(1, 2))},
        {"2.3 4 5", QDateTime(QDate(year, 4, 5), QTime(2, 3))},
        {"1.2.3 4 5", QDateTime(QDate(year, 4, 5), QTime(1, 2, 3))},
        {"10.30 3/15/2023", QDateTime(QDate(2023, 3, 15), QTime(10, 30))},
        {"1.30 pm 3/15/2023", QDateTime(QDate(2023, 3, 15), QTime(13, 30))},
        {"2.3 March 4", QDateTime(QDate(year, 3, 4), QTime(2, 3))},
        {"1:2 3 4", QDateTime(QDate(year, 3, 4), QTime(1, 2))},
        // Hours 0 and 12 take AM/PM; hours above 12 keep the 24-hour reading.
        {"00:00 AM", QDateTime(zero, QTime(0, 0))},
        {"00:00 PM", QDateTime(zero, QTime(12, 0))},
        {"12:00 AM", QDateTime(zero, QTime(0, 0))},
        {"12 pm", QDateTime(zero, QTime(12, 0))},
        {"13:00 AM", QDateTime(zero, QTime(13, 0))},
        {"13:00 PM", QDateTime(zero, QTime(13, 0))},
        {"1:30 PM 3/15/2023", QDateTime(QDate(2023, 3, 15), QTime(13, 30))},
        // Month, day, year; when that cannot be, year first, then day first.
        {"30 2", QDateTime(QDate(1930, 2, 1), QTime(0, 0))},
        {"14 2 3", QDateTime(QDate(2014, 2, 3), QTime(0, 0))},
        {"32 2 3", QDateTime(QDate(1932, 2, 3), QTime(0, 0))},
        {"15 3 2023", QDateTime(QDate(2023, 3, 15), QTime(0, 0))},
        {"13 1", QDateTime(QDate(year, 1, 13), QTime(0, 0))},
        {"3 45", QDateTime(QDate(1945, 3, 1), QTime(0, 0))},
        {"2023 3", QDateTime(QDate(2023, 3, 1), QTime(0, 0))},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(vb::IsDate(QString::fromLatin1(c.text))) << c.text;
        EXPECT_EQ(vb::CDate(QString::fromLatin1(c.text)), c.expected) << c.text;
    }

    // Each of these has to fail in both functions, and CDate with error 13: none may slip through
    // as a plain number or with a part left unread.
    const char* const refused[] = {
        "2013-05-14 02:04:12.017", // fractional seconds
        "02.01.1970",
        "15.3.2023",
        "Mar. 15, 2023", // dotted dates
        "1.5 2",
        "1 5.2", // a dotted time where no time can stand
        "1 2.3 4",
        "3 1.2 4 2023",
        "March 1.2 4",
        "1.2.2003 10.30", // dotted time among the date's numbers, or two times
        "1 2 am 3",
        "3/15 1:30 PM 2023", // AM/PM between numbers of the date
        "1:02 3:04",
        "1:30 2 PM",
        "PM 1:30",
        "2/30/2023",
        "1 2 3 4",
    };
    for (const char* text : refused) {
        EXPECT_FALSE(vb::IsDate(QString::fromLatin1(text))) << text;
        EXPECT_EQ(errorOf([&] { vb::CDate(QString::fromLatin1(text)); }), 13) << text;
    }
    // A dotted number that cannot be a time is no date text, but CDate reads it as a serial.
    const struct {
        const char* text;
        double serial;
    } serials[] = {{"45000.5", 45000.5}, {"0.60", 0.6}, {"24.00", 24}};
    for (const auto& c : serials) {
        EXPECT_FALSE(vb::IsDate(QString::fromLatin1(c.text))) << c.text;
        EXPECT_EQ(vb::CDate(QString::fromLatin1(c.text)), vb::SerialToDate(c.serial)) << c.text;
    }
}

TEST(Convert, CStrAndCBool) {
    const struct {
        QVariant in;
        const char* text;
    } cases[] = {
        {QVariant(), ""},
        {true, "True"},
        {false, "False"},
        {42, "42"},
        {-1.5, "-1.5"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.333333333333333"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E+15"},
        {1.5e20, "1.5E+20"},
        {100.0, "100"},
        {0.1f, "0.1"},
        {12345678.0f, "1.234568E+07"},
        // Fixed notation while it needs no more digits than the precision shows.
        {0.0001, "0.0001"},
        {0.00001, "0.00001"},
        {5.6789e-5, "0.000056789"},
        {1.5e-11, "0.000000000015"},
        {-2.5e-10, "-0.00000000025"},
        {1e-15, "0.000000000000001"},
        {1e-16, "1E-16"},
        {1.5e-15, "1.5E-15"},
        {1.0 / 30, "3.33333333333333E-02"},
        {0.123456789012345, "0.123456789012345"},
        {1.0 / 1048576, "9.5367431640625E-07"},
        {999999999999999.0, "999999999999999"},
        {1e-7f, "0.0000001"},
        {1e-8f, "1E-08"},
        {1.0f / 3, "0.3333333"},
        {0.01234567f, "1.234567E-02"},
        {QDateTime(QDate(2023, 3, 15), QTime(0, 0)), "3/15/2023"},
        {QDateTime(QDate(2023, 3, 15), QTime(13, 5, 7)), "3/15/2023 1:05:07 PM"},
        {QDateTime(QDate(1899, 12, 30), QTime(9, 0)), "9:00:00 AM"},
        {QDateTime(QDate(1899, 12, 30), QTime(0, 0)), "12:00:00 AM"}, // the zero date shows its time
        {QDate(2001, 2, 3), "2/3/2001"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vb::CStr(c.in), QString::fromLatin1(c.text)) << c.text;

    // Text may spell true or false in any case with blanks around it, or hold a number. Numbers
    // are tested against zero without rounding, so 0.4 is true although CLng would make it 0.
    const struct {
        QVariant in;
        bool value;
    } bools[] = {
        {QStringLiteral("true"), true},
        {QStringLiteral(" FALSE "), false},
        {QStringLiteral("0"), false},
        {QStringLiteral("-1"), true},
        {0.0, false},
        {0.4, true},
        {QVariant(), false},
    };
    for (const auto& c : bools)
        EXPECT_EQ(vb::CBool(c.in), c.value) << c.in.toString().toStdString();
}

// Val reads as far as the text makes a number, skips blanks, tabs and line breaks on the way, and
// gives 0 when nothing fits. It stops at a comma, so "1,000" is 1 where CLng gives 1000. D works
// as an exponent sign like E: "1d2" is 100.
TEST(Convert, ValRoundFixInt) {
    const struct {
        const char* text;
        double value;
    } vals[] = {
        {" 12 34abc", 1234}, {"1,000", 1}, {"$5", 0},   {"&HFF", 255}, {"&HFFFF", -1}, {"&O17", 15},
        {"-1.5e2x", -150},   {"1d2", 100}, {".5", 0.5}, {"", 0},       {"abc", 0},     {"\t-\n3", -3},
    };
    for (const auto& c : vals)
        EXPECT_EQ(vb::Val(QString::fromLatin1(c.text)), c.value) << c.text;

    // Halves go to the even digit here too, judged on the decimal digits and not the stored binary
    // value. 2.675 is stored slightly below the half, yet it rounds to 2.68 because 7 is odd;
    // 0.125 goes down to 0.12 because 2 is even.
    const struct {
        double in;
        int digits;
        double out;
    } rounds[] = {
        {2.5, 0, 2},      {3.5, 0, 4},         {-2.5, 0, -2},  {0.125, 2, 0.12}, {0.375, 2, 0.38},
        {2.675, 2, 2.68}, {1.23456, 3, 1.235}, {2.4999, 0, 2}, {99.95, 1, 100},  {-0.5, 0, 0},
    };
    for (const auto& c : rounds)
        EXPECT_DOUBLE_EQ(vb::Round(c.in, c.digits), c.out) << c.in << " " << c.digits;
    // To whole numbers a value a hair off a half rounds as its fifteen digits read.
    const struct {
        double in;
        double out;
    } wholes[] = {
        {3.4999999999999996, 4}, {0.5000000000000001, 0}, {-2.7, -3},        {-0.3, 0},
        {123456.75, 123457},     {2e9 + 0.5, 2e9},        {41.00000001, 41}, {6.99999999, 7},
    };
    // Called without a digit count, which rounds to a whole number.
    for (const auto& c : wholes)
        EXPECT_DOUBLE_EQ(vb::Round(c.in), c.out) << c.in;

    // Fix cuts towards zero and Int goes down to the next lower whole number, so they differ for
    // negatives: -2.5 gives -2 and -3. For 2.7 both give 2.
    EXPECT_EQ(vb::Fix(-2.5), -2);
    EXPECT_EQ(vb::Int(-2.5), -3);
    EXPECT_EQ(vb::Fix(2.7), 2);
    EXPECT_EQ(vb::Int(2.7), 2);
    // Null passes through these three as Null, unlike the C-named conversions, which raise error
    // 94 for it.
    for (const QVariant& r : {vb::Round(vb::Null(), 2), vb::Fix(vb::Null()), vb::Int(vb::Null())})
        EXPECT_TRUE(vb::IsNull(r));
    // Numeric text is converted first, and the result is a Double variant, not text.
    EXPECT_EQ(vb::Round(QVariant(QStringLiteral("2.5"))), QVariant(2.0));
    EXPECT_EQ(vb::Int(QVariant(-0.5)), QVariant(-1.0));
}

} // namespace
