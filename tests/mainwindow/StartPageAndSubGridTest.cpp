// The sub-grid toolbar on its button strip, and the start page's objects.
#include "commands/MainTools.h"
#include "commands/SingleToolbar.h"
#include "branding/editor/StartPageObjects.h"
#include "platform/widgets/richtext/RichTextEdit.h"
#include "platform/widgets/toolbar/ButtonStrip.h"
#include "platform/win/Twips.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QGridLayout>
#include <QTableWidget>
#include <gtest/gtest.h>

// Both styles go through the same calls, and the strip is built twice before anything is counted,
// so a build that appended to the old buttons instead of replacing them would double the numbers.
TEST(SubGridToolbar, BothStylesBuildOneSetWithTheFindButtonHidden) {
    const QList<QPixmap> images = modMain::ToolbarImages().pictures;
    for (const char* style : {"FLAT", "3d"}) {
        QWidget page;
        auto* layout = new QGridLayout(&page);
        widgets::ButtonStrip strip;
        layout->addWidget(&strip, 0, 0);
        auto* grid = new QTableWidget(4, 3, &page);
        layout->addWidget(grid, 1, 0);
        modMain::BuildSingleToolbar(QLatin1String(style), strip, images);
        modMain::BuildSingleToolbar(QLatin1String(style), strip, images); // twice: one set
        const bool threeD = QLatin1String(style) == QLatin1String("3d");
        // Take the entries without a key off the count and 15 keyed ones remain in either style:
        // 21 - 6 for 3d and 16 - 1 for FLAT.
        EXPECT_EQ(strip.count(), threeD ? 21 : 16) << style;
        EXPECT_EQ(strip.keys().count(QString()), threeD ? 6 : 1) << style; // plus FINDSEPERATE
        EXPECT_TRUE(strip.hasButton(QStringLiteral("FINDNEXT")));
        // The button must be there and hidden: the check before this one rules out that it is
        // invisible only because it was never added.
        EXPECT_FALSE(strip.isButtonVisible(QStringLiteral("FINDNEXT")));
        EXPECT_EQ(strip.widthTwips(QStringLiteral("CBOSTYLE")), 2000);
        page.resize(900, 200);
        page.show();
        QDir().mkpath(QStringLiteral(QZ_SCREENSHOT_DIR));
        page.grab().save(
            QStringLiteral(QZ_SCREENSHOT_DIR "/subgrid_toolbar_%1.png").arg(QString::fromLatin1(style).toLower()));
        modMain::ClearButtons(strip);
        EXPECT_EQ(strip.count(), 0);
    }
}

TEST(StartPageObjects, ButtonTagsGiveSizesLinksAndTheTheme) {
    // Tag fields are split at ^ and counted from 0: 0 and 1 are width and height in twips, 4 the
    // caption, 5 the tip, 6 the link and 7 the theme. Empty size fields fall back to 1215 by 375.
    // For the theme, 0 is off, while 1 and even a word are on.
    struct Case {
        const char* tag;
        QSize twips;
        bool theme;
    } cases[] = {
        {"^^x^y^Open^Opens the site^http://example.org^0", QSize(1215, 375), false},
        {"1500^450^^^Go^^^1", QSize(1500, 450), true},
        {"^^^^Go^^^word", QSize(1215, 375), true},
    };
    for (const Case& c : cases) {
        LinkButton b;
        modMain::ApplyObjectTag(3, QLatin1String(c.tag), &b);
        // The sizes in the table are multiples of 15, the twips in a pixel at 96 dpi, so going to
        // pixels and back loses nothing there: 1215 twips are 81 pixels.
        EXPECT_EQ(win::PixelsToTwips(b.width()), c.twips.width()) << c.tag;
        EXPECT_EQ(win::PixelsToTwips(b.height()), c.twips.height()) << c.tag;
        EXPECT_EQ(b.theme(), c.theme) << c.tag;
        EXPECT_EQ(b.property("Tag").toString(), QLatin1String(c.tag));
    }
    LinkButton first;
    modMain::ApplyObjectTag(3, QStringLiteral("^^x^y^Open^Tip^http://example.org^0"), &first);
    EXPECT_EQ(first.text(), QStringLiteral("Open"));
    EXPECT_EQ(first.url(), QStringLiteral("http://example.org"));
    EXPECT_EQ(first.toolTip(), QStringLiteral("Tip"));
}

TEST(StartPageObjects, ShortTagsStopWithTheirMessageAndLeaveNoTag) {
    LinkButton b;
    qztest::dialogs().expectMsgBox();
    modMain::ApplyObjectTag(3, QStringLiteral("1^2^3"), &b);
    ASSERT_EQ(qztest::dialogs().messages().size(), 1);
    EXPECT_TRUE(qztest::dialogs().messages()[0].startsWith(QStringLiteral("Error setting object properties.\r")));
    // An invalid QVariant means the property was never set: a tag that fails to apply must not be
    // kept as the button's tag.
    EXPECT_FALSE(b.property("Tag").isValid());

    ReportViewer v;
    qztest::dialogs().expectMsgBox();
    modMain::ApplyReportViewerTag(QStringLiteral("a^b^c"), &v);
    // The button's message from above is still in the list, so the viewer's is the last one, not
    // the first.
    EXPECT_TRUE(
        qztest::dialogs().messages().last().startsWith(QStringLiteral("Error setting crystal viewer properties.")));
    // Fields 3 to 7 are switches. The 1s at 3, 5 and 7 show the toolbar, tabs and edge; the 0s at
    // 4 and 6 keep the group tree and border away.
    modMain::ApplyReportViewerTag(QStringLiteral("a^b^c^1^0^1^0^1"), &v);
    EXPECT_TRUE(v.toolbarShown() && v.tabsShown() && v.edgeShown());
    EXPECT_FALSE(v.groupTreeShown() || v.borderShown());

    RichTextEdit box;
    modMain::ApplyObjectTag(1, QStringLiteral("0^x"), &box);
    EXPECT_EQ(box.borderStyle(), 0);
    // Field 0 is the border style; left empty it becomes 1, not the 0 a plain number conversion
    // would give.
    modMain::ApplyObjectTag(1, QStringLiteral("^x"), &box);
    EXPECT_EQ(box.borderStyle(), 1);
    // Edit mode 0, no scroll bars: the text is written in and wraps at the box's width.
    EXPECT_FALSE(box.isReadOnly());
    EXPECT_EQ(box.pageWidthTwips(), 0);
}

TEST(StartPageObjects, ThePageFitsItsTabAndResetsToLetterSize) {
    RichTextEdit page;
    // The margin of 60 comes off the width only: 9000 - 60 = 8940, while the height stays 6000.
    modMain::FitToClientArea(&page, QRect(0, 0, 9000, 6000), 60);
    EXPECT_EQ(page.pageWidthTwips(), 8940);
    EXPECT_EQ(page.pageHeightTwips(), 6000);
    modMain::FitToClientArea(&page, QRect(0, 0, 5000, 0), 60); // no height: unchanged
    // A fit to the second area would have given 4940, so the whole call was ignored and not just
    // its height.
    EXPECT_EQ(page.pageWidthTwips(), 8940);

    page.setPlainText(QStringLiteral("Welcome"));
    // Text and colour are first moved away from their reset values, or the checks below could pass
    // without the reset doing anything.
    page.setForeColor(0x0000FF);
    modMain::ResetTextControl(&page);
    EXPECT_TRUE(page.toPlainText().isEmpty());
    // 8.5 by 11 inches at 1440 twips to the inch.
    EXPECT_EQ(page.pageWidthTwips(), 12240);
    EXPECT_EQ(page.pageHeightTwips(), 15840);
    EXPECT_EQ(page.backColor(), 0xFFFFFFu);
    EXPECT_EQ(page.foreColor(), 0u);
}

TEST(StartPageObjects, OnlyABusyViewerWithAReportCountsAsBusy) {
    // Busy takes a report source and the busy flag together: idle has neither, noSource only the
    // flag, busy both.
    ReportViewer tpl, idle, busy, noSource;
    busy.setReportSource(std::make_shared<reports::StoredReport>());
    busy.setBusy(true);
    noSource.setBusy(true);
    EXPECT_FALSE(modMain::ReportViewersBusy(true, {&tpl}));
    EXPECT_FALSE(modMain::ReportViewersBusy(true, {&tpl, &idle, &noSource, nullptr}));
    // With false the answer is the same but nothing is shown; the message list is still empty
    // afterwards.
    EXPECT_TRUE(modMain::ReportViewersBusy(false, {&tpl, &idle, &busy}));
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty());
    qztest::dialogs().expectMsgBox();
    // Two busy viewers still give a single message.
    EXPECT_TRUE(modMain::ReportViewersBusy(true, {&tpl, &busy, &busy}));
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{"Processing - please wait"});
}
