// A designer's branding reaches the start page: the demo's branding record given more
// pages (one without a title, one deleted, one "News"), a page colour and a display name,
// saved as the branding editor saves it; Demo logs on and sees a tab per kept page, the
// untitled one as "Page 2", the first page in the designer's colour; SYSTEM sees none of
// it. Screenshots under build/screenshots/e2e/branded-start/<engine>/<test>/.
#include "WalkSupport.h"

#include "branding/CBrandingInfo.h"
#include "catalog/seed/DemoApplication.h"
#include "core/CZipTool.h"
#include "core/SessionState.h"
#include "mainwindow/frmMain.h"
#include "platform/widgets/buttonbar/ButtonBar.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/richtext/PageObjects.h"
#include "platform/widgets/richtext/RichTextEdit.h"

#include <QApplication>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

using namespace qztest;
using ado::SqlTarget;

namespace {

// A light blue, as OLE colours hold it: red + 256 green + 65536 blue.
constexpr quint32 kPageColour = 0xF8ECDC;

QByteArray page(const QString& heading, const QString& text) {
    return richtext::WritePageDocument(QStringLiteral("<h2>%1</h2><p>%2</p>").arg(heading, text), {});
}

void clickTab(QTabWidget* tabs, int index) {
    QTabBar* bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    QApplication::processEvents();
}

class BrandedStartWalk : public Walk {
protected:
    BrandedStartWalk() : Walk(QStringLiteral(QZ_SCREENSHOT_DIR "/branded-start")) {}

    // The branding record the demo stored, read as the main window reads it.
    CBrandingInfo storedBranding() {
        CBrandingInfo b;
        b.LoadBranding(CZipTool().UnZipBytes(
            scalar(QStringLiteral("SELECT qzLD FROM qzUserConfigCatalogXe WHERE qzCatalogId = -1")).toByteArray()));
        return b;
    }

    // The demo's branding given three more pages (one without a title, one deleted), a
    // page colour and a display name, saved as the branding editor saves; then Demo logs on.
    frmMain* brandAndLogOn() {
        CBrandingInfo branding = storedBranding();
        EXPECT_TRUE(branding.IsLoaded());
        EXPECT_EQ(branding.TabsUBound(), 0);
        branding.setTabsUBound(3);
        branding.SetTab(1, page(QStringLiteral("Opening hours"), QStringLiteral("The office answers from 8 to 5.")));
        branding.SetTabPageTitle(2, QStringLiteral("Old"));
        branding.SetTab(2, page(QStringLiteral("Old"), QStringLiteral("Gone.")));
        branding.TabDel(2);
        branding.SetTabPageTitle(3, QStringLiteral("News"));
        branding.SetTab(3, page(QStringLiteral("News"), QStringLiteral("Spring prices hold until the end of May.")));
        branding.setLngPackageBgColor3(qint32(kPageColour));
        branding.setStrPackageDisplayName(QStringLiteral("Brightwater Sales"));
        if (!branding.SaveBranding(m_db))
            return nullptr;
        return logOn(QString::fromLatin1(catalog::seed::kDemoUser), QStringLiteral("log-on"));
    }
};

} // namespace

TEST_P(BrandedStartWalk, EveryKeptPageHasItsTabAndTheFirstShowsItsText) {
    frmMain* main = brandAndLogOn();
    ASSERT_NE(main, nullptr) << "Demo's log-on did not reach the main window";
    QTabWidget* tabs = main->tabMain();
    QStringList strip;
    for (int i = 0; i < tabs->count(); ++i)
        strip << tabs->tabText(i) + QLatin1Char('|') + tabs->tabBar()->tabData(i).toString();
    // Stored without the deleted page, so the pages are numbered 0 to 2 again.
    EXPECT_EQ(strip, (QStringList{"Sales|0", "Page 2|1", "News|2"}));
    EXPECT_TRUE(tabs->tabBar()->isVisible());
    RichTextEdit* text = main->txpicMainFg();
    EXPECT_EQ(text->backColor(), kPageColour);
    EXPECT_EQ(main->startButtonCount(), 4);
    EXPECT_TRUE(text->toPlainText().contains(QStringLiteral("order-keeping application")));
    shot(main, QStringLiteral("start-page"));
}

// The page moves to the tab clicked; every tab stays, the first one too.
TEST_P(BrandedStartWalk, AClickedTabShowsItsPageAndEveryTabStays) {
    frmMain* main = brandAndLogOn();
    ASSERT_NE(main, nullptr) << "Demo's log-on did not reach the main window";
    QTabWidget* tabs = main->tabMain();
    RichTextEdit* text = main->txpicMainFg();
    clickTab(tabs, 2);
    ASSERT_EQ(tabs->count(), 3);
    ASSERT_EQ(tabs->currentIndex(), 2);
    EXPECT_TRUE(text->toPlainText().contains(QStringLiteral("Spring prices hold")));
    EXPECT_FALSE(text->toPlainText().contains(QStringLiteral("order-keeping application")));
    shot(main, QStringLiteral("start-page-news"));
    clickTab(tabs, 1);
    EXPECT_TRUE(text->toPlainText().contains(QStringLiteral("The office answers")));
    clickTab(tabs, 0);
    EXPECT_TRUE(text->toPlainText().contains(QStringLiteral("order-keeping application")));
    EXPECT_EQ(main->startButtonCount(), 4);
}

// SYSTEM on the branded demo, with designer rights (the branding record holds the password
// typed) and without (it holds another): either way SYSTEM works on the system set, so
// Users (6) and Groups (30) open with their views and rows, and the start page is the plain
// one without the branded tabs or the home button; only the designer sees the other system
// catalogs.
TEST_P(BrandedStartWalk, SystemOpensUsersAndGroupsAndThePlainStartPageWithOrWithoutDesignerRights) {
    for (const bool designer : {true, false}) {
        SCOPED_TRACE(designer ? "designer rights" : "no designer rights");
        const QString as = designer ? QStringLiteral("designer") : QStringLiteral("administrator");
        if (!designer) {
            // The branding record keeps another system password, as the branding editor saves it.
            CBrandingInfo branding = storedBranding();
            branding.setStrPackageSystemPass(QStringLiteral("Another-Pw9"));
            ASSERT_TRUE(branding.SaveBranding(m_db));
        }
        frmMain* main = logOn(QStringLiteral("SYSTEM"), as + QStringLiteral("-log-on"));
        ASSERT_NE(main, nullptr) << "SYSTEM's log-on did not reach the main window";
        EXPECT_TRUE(main->isSystemUser());
        EXPECT_EQ(Session().gbDesignerMode, designer);
        EXPECT_TRUE(main->windowTitle().endsWith(QStringLiteral(" - Set Up")));
        EXPECT_EQ(main->jsbbMain()->hasButton(QStringLiteral("K1")), designer) << "Catalogs is the designer's";

        // The plain start page: no branded tabs, no home button.
        EXPECT_EQ(main->currentCatalog(), 0);
        EXPECT_EQ(main->startButtonCount(), 0);
        EXPECT_FALSE(main->btnHome()->isVisibleTo(main));
        shot(main, as + QStringLiteral("-start-page"));

        const struct {
            int id;
            const char* rows;
        } catalogs[] = {{6, "SELECT COUNT(*) FROM qzGroupUsers"},
                        {30, "SELECT COUNT(*) FROM qzGroup WHERE qzGroup <> 'System'"}};
        for (const auto& c : catalogs) {
            SCOPED_TRACE(c.id);
            widgets::GridControl* grid = openCatalog(main, c.id);
            ASSERT_NE(grid, nullptr) << "no button for catalog " << c.id;
            EXPECT_GT(main->currentView(), 0) << "no view of the system set";
            EXPECT_GT(grid->columnCount(), 0);
            const long rows = count(QString::fromLatin1(c.rows));
            EXPECT_GT(rows, 0);
            EXPECT_EQ(grid->recordCount(), rows);
            EXPECT_FALSE(main->btnHome()->isVisibleTo(main));
            shot(main, as + QStringLiteral("-catalog-%1").arg(c.id));
        }

        // Back to the start page through the tree's root, as a click on it does.
        QTreeWidgetItem* root = main->tvwCatalog()->topLevelItem(0);
        ASSERT_NE(root, nullptr);
        main->tvwCatalog()->setCurrentItem(root);
        main->OpenCatalogNode(root);
        QApplication::processEvents();
        EXPECT_EQ(main->currentCatalog(), 0);
        EXPECT_EQ(main->startButtonCount(), 0);
        EXPECT_FALSE(main->btnHome()->isVisibleTo(main));
        logOff(main);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, BrandedStartWalk, ::testing::Values(SqlTarget::Sqlite, SqlTarget::Postgres),
                         [](const auto& info) { return engineName(info.param).toStdString(); });
