// The common dialog wrappers over the scripted dialog seam.
#include "core/CommonDialogs.h"
#include "support/TestSupport.h"

#include <QColorDialog>
#include <QFont>
#include <gtest/gtest.h>
#include <functional>

namespace {

QFont answerFont(int pixelSize, int weight) {
    QFont f(QStringLiteral("Liberation Serif"));
    f.setPixelSize(pixelSize);
    f.setWeight(static_cast<QFont::Weight>(weight));
    f.setItalic(true);
    return f;
}

TEST(CComDlg32Font, SizesGoOutAsHeightsAndComeBackInWholePoints) {
    const struct { int weight; bool bold; } cases[] = {{600, false}, {700, true}, {400, false}};
    for (const auto& c : cases) {
        CComDlg32Font dlg;
        EXPECT_EQ(dlg.Flags(), 67);
        dlg.Font()->Name = QStringLiteral("Liberation Sans");
        dlg.Font()->Size = 10.5;
        dlg.setColor(0x0000FF);
        qztest::dialogs().clear();
        qztest::dialogs().expect(QStringLiteral("Font"), answerFont(14, c.weight));
        ASSERT_TRUE(dlg.Show());
        QFont asked;
        asked.fromString(qztest::dialogs().calls()[0].extra.value(0));
        EXPECT_EQ(asked.pixelSize(), 14);
        EXPECT_EQ(asked.family(), QStringLiteral("Liberation Sans"));
        EXPECT_EQ(dlg.Font()->Size, 10);
        EXPECT_EQ(dlg.Font()->Name, QStringLiteral("Liberation Serif"));
        EXPECT_EQ(dlg.Font()->Bold, c.bold) << c.weight;
        EXPECT_EQ(dlg.Font()->Weight, c.weight);
        EXPECT_TRUE(dlg.Font()->Italic);
        EXPECT_EQ(dlg.Color(), 0x0000FF);
    }
}

TEST(CComDlg32Font, TheEffectsFlagOffersTheColour) {
    CComDlg32Font dlg;
    dlg.setFlags(321);
    dlg.setColor(0x0000FF);
    qztest::dialogs().clear();
    qztest::dialogs().expect(QStringLiteral("Font"), QVariantList{answerFont(14, 400), 0x00FF00});
    ASSERT_TRUE(dlg.Show());
    EXPECT_EQ(qztest::dialogs().calls()[0].extra.value(1), QString::number(0x0000FF));
    EXPECT_EQ(dlg.Color(), 0x00FF00);
    // Cancelled: the colour stays.
    qztest::dialogs().expect(QStringLiteral("Font"), QVariant());
    EXPECT_FALSE(dlg.Show());
    EXPECT_EQ(dlg.Color(), 0x00FF00);
}

TEST(CComDlg32Font, CancelChangesNothingAndALongNameIsReported) {
    CComDlg32Font dlg;
    dlg.Font()->Name = QStringLiteral("Short");
    qztest::dialogs().expect(QStringLiteral("Font"), QVariant());
    EXPECT_FALSE(dlg.Show());
    EXPECT_EQ(dlg.Font()->Name, QStringLiteral("Short"));
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty());

    dlg.Font()->Name = QString(32, QLatin1Char('n'));
    qztest::dialogs().expectMsgBox();
    EXPECT_FALSE(dlg.Show());
    ASSERT_EQ(qztest::dialogs().calls().size(), 2);
    EXPECT_EQ(qztest::dialogs().calls()[1].text, QStringLiteral("Error: 9. Subscript out of range"));
    EXPECT_EQ(qztest::dialogs().calls()[1].title, QStringLiteral("Show"));
}

TEST(CComDlg32Font, AHeightBeyondAWholeNumberIsAnOverflow) {
    const struct { std::function<qint32()> convert; const char* title; } cases[] = {
        {[] { return comdlg::PointsToHeight(1e12, 96); }, "PointsToHeight"},
        {[] { return comdlg::HeightToPoints(2147483647, 1); }, "HeightToPoints"},
    };
    for (const auto& c : cases) {
        qztest::dialogs().clear();
        qztest::dialogs().expectMsgBox();
        EXPECT_EQ(c.convert(), 0) << c.title;
        ASSERT_EQ(qztest::dialogs().calls().size(), 1) << c.title;
        EXPECT_EQ(qztest::dialogs().calls()[0].text, QStringLiteral("Error: 6. Overflow"));
        EXPECT_EQ(qztest::dialogs().calls()[0].title, QString::fromLatin1(c.title));
    }
}

TEST(CComDlg32Color, ChosenColourAndBlackCustomColours) {
    QColorDialog::setCustomColor(0, Qt::red);
    CComDlg32Color dlg;
    EXPECT_EQ(dlg.Flags(), 3);
    dlg.setColor(0x00FF00);
    qztest::dialogs().expect(QStringLiteral("Color"), 0x123456);
    EXPECT_TRUE(dlg.Show());
    EXPECT_EQ(qztest::dialogs().calls()[0].extra.value(0), QString::number(0x00FF00));
    EXPECT_EQ(dlg.Color(), 0x123456);
    EXPECT_EQ(QColorDialog::customColor(0), QColor(Qt::black));
    qztest::dialogs().expect(QStringLiteral("Color"), QVariant());
    EXPECT_FALSE(dlg.Show());
    EXPECT_EQ(dlg.Color(), 0x123456);
}

TEST(CComDlg32Print, AllowsPagesOneTo9999UntilNarrowed) {
    CComDlg32Print dlg;
    EXPECT_EQ(dlg.Min(), 1);
    EXPECT_EQ(dlg.Max(), 9999);
    dlg.setFlags(2);
    qztest::dialogs().expect(QStringLiteral("Print"), true);
    EXPECT_TRUE(dlg.Show());
    EXPECT_EQ(qztest::dialogs().calls()[0].flags, 2);
    qztest::dialogs().expect(QStringLiteral("Print"), false);
    EXPECT_FALSE(dlg.Show());
}

TEST(CComDlg32File, ConfirmedNamesCancelsAndBufferLimits) {
    const QString filter = QStringLiteral("All Files (*.*)|*.*");
    const struct {
        bool open; QString preset, defaultExt, answer; bool shown, result; QString name, title;
    } cases[] = {
        {true, QString(), QString(), QStringLiteral("/data/a.txt"), true, true, QStringLiteral("/data/a.txt"), QStringLiteral("a.txt")},
        {false, QString(), QStringLiteral("csv"), QStringLiteral("/data/out"), true, true, QStringLiteral("/data/out.csv"), QStringLiteral("out.csv")},
        {true, QString(), QString(), QStringLiteral("/data/dir") + QChar(0) + QStringLiteral("a.txt"), true, true, QStringLiteral("/data/dir"), QStringLiteral("dir")},
        {true, QStringLiteral("kept"), QString(), QString(), true, false, QStringLiteral("kept"), QString()},
        {true, QString(261, QLatin1Char('x')), QString(), QString(), false, false, QString(261, QLatin1Char('x')), QString()},
        {true, QString(), QString(), QLatin1Char('/') + QString(259, QLatin1Char('y')), true, false, QString(), QString()},
    };
    for (const auto& c : cases) {
        qztest::dialogs().clear();
        CComDlg32File dlg;
        EXPECT_EQ(dlg.MaxFileSize(), 260);
        dlg.setFilter(filter);
        dlg.setDialogTitle(QStringLiteral("Pick"));
        dlg.setFileName(c.preset);
        dlg.setDefaultExt(c.defaultExt);
        if (c.shown)
            qztest::dialogs().expect(c.open ? QStringLiteral("Open") : QStringLiteral("Save"), c.answer);
        else
            qztest::dialogs().expectMsgBox();
        EXPECT_EQ(dlg.Show(c.open), c.result) << c.answer.toStdString();
        EXPECT_EQ(dlg.FileName(), c.name);
        EXPECT_EQ(dlg.FileTitle(), c.title);
        const ui::DialogCall call = qztest::dialogs().calls().value(0);
        if (c.shown) {
            EXPECT_EQ(call.extra.value(0), filter);
            EXPECT_EQ(call.extra.value(1), c.preset);
            EXPECT_EQ(call.title, QStringLiteral("Pick"));
        } else {
            EXPECT_EQ(call.text, QStringLiteral("Error: 5. Invalid procedure call or argument"));
            EXPECT_EQ(call.title, QStringLiteral("Show"));
        }
    }
}

} // namespace
