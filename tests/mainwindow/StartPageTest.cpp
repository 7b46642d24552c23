// The start page: the branding record's tabs and their page documents with text boxes,
// report viewers and link buttons, the tab row from the second showing on, the buttons'
// links and the home button.
#include "../platform/ado/AdoTestDatabase.h"
#include "LogOnFixture.h"
#include "catalog/ConfigDatabase.h"
#include "catalog/seed/CreateDatabase.h"
#include "catalog/UserPasswords.h"
#include "core/BrandingInfo.h"
#include "core/CommandLine.h"
#include "core/SessionState.h"
#include "core/StartUp.h"
#include "branding/editor/StartPageObjects.h"
#include "mainwindow/frmMain.h"
#include "platform/ado/Connection.h"
#include "platform/widgets/richtext/PageObjects.h"
#include "platform/widgets/richtext/RichTextEdit.h"
#include "platform/widgets/toolbar/ToolbarManager.h"
#include "platform/win/Registry.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void startPageShoot(QWidget* w, const QString& name) {
    QDir().mkpath(QStringLiteral(QZ_SCREENSHOT_DIR));
    w->grab().save(QStringLiteral(QZ_SCREENSHOT_DIR "/%1.png").arg(name));
}

// The branding record as a test writes it: tab captions and page documents.
struct TestBranding : EmptyBrandingInfo {
    QStringList captions;
    QList<QByteArray> pages;
    bool IsLoaded() const override { return true; }
    int TabsUBound() const override { return int(captions.size()) - 1; }
    QString GetTabPageTitle(int n) const override { return captions.value(n); }
    QByteArray GetTab(int n) const override { return pages.value(n); }
};

// Tags: a text box, a report placeholder, and link buttons (field 8 type, 10 catalog,
// 11-13 the filter).
const QString kTextTag = QStringLiteral("1^^^^");
const QString kReportTag = QStringLiteral("0^0^missing.rpt^1^0^0^1^1");
QString buttonTag(const QString& caption, int type, int catalog, const QString& filter = QString()) {
    return QStringLiteral("1500^375^^^%1^tip^^1^%2^^%3^%4").arg(caption).arg(type).arg(catalog).arg(filter);
}

QByteArray pageWith(const QList<richtext::PageObject>& objects) {
    QString html = QStringLiteral("<h2>Welcome to the shop</h2><p>Today's work:</p>");
    for (const richtext::PageObject& o : objects)
        html += QStringLiteral("<p><img src=\"qzobject:%1\"></p>").arg(o.id);
    return richtext::WritePageDocument(html, objects);
}

class StartPage : public qztest::LogOnTest {
protected:
    void SetUp() override { start(adotest::Engine::Sqlite); }
    // Logs Anna on, then shows the start page of `branding` as at the session's start.
    frmMain* startWith(std::shared_ptr<TestBranding> branding) {
        frmMain* w = logOn();
        if (!w)
            return nullptr;
        Session().goBranding = std::move(branding);
        Session().gbStartTabsDone = false;
        w->SetNewCatalog(0);
        QApplication::processEvents();
        return w;
    }
};

} // namespace

TEST_F(StartPage, APageWithItsObjectsAndTheTabRowFromTheSecondShowingOn) {
    auto branding = std::make_shared<TestBranding>();
    branding->captions = {QStringLiteral("Welcome")};
    branding->pages = {
        pageWith({{4, 1, kTextTag, 3000, 900, QStringLiteral("<p>Open <b>every</b> day</p>")},
                  {7, 2, kReportTag, 2000, 600, {}},
                  {9, 2, kReportTag, 2000, 600, {}},
                  {10, 3, buttonTag(QStringLiteral("Smiths"), 2, 12, QStringLiteral("Name^=^smith")), 1500, 375, {}},
                  {11, 3, buttonTag(QStringLiteral("Hidden"), 0, 13), 1500, 375, {}},
                  {12, 4, QStringLiteral("x"), 500, 500, {}}})};
    frmMain* w = startWith(branding);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->tabMain()->count(), 1);
    EXPECT_EQ(w->tabMain()->tabText(0), QStringLiteral("Welcome"));
    EXPECT_TRUE(w->txpicMainFg()->toPlainText().contains(QStringLiteral("Welcome to the shop")));
    EXPECT_EQ(w->startTextCount(), 1);
    EXPECT_EQ(w->startReportCount(), 2);
    EXPECT_EQ(w->startButtonCount(), 2) << "an object of kind 4 gets no control";
    // The text box shows the designer's text, read-only.
    ASSERT_EQ(w->txCommentBox().size(), 2);
    EXPECT_EQ(w->txCommentBox().at(1)->toPlainText(), QStringLiteral("Open every day"));
    EXPECT_TRUE(w->txCommentBox().at(1)->isReadOnly());
    EXPECT_EQ(w->GetReportTagField(7, 2), QStringLiteral("missing.rpt"));
    EXPECT_EQ(w->GetButtonTagField(1, 4), QStringLiteral("Smiths"));
    EXPECT_EQ(w->GetReportTagField(12, 2), QString());
    // Both viewers cover the text area, the later in front, though the report is missing.
    ASSERT_EQ(w->crwViewer().size(), 3);
    for (int i : {1, 2})
        EXPECT_EQ(w->crwViewer().at(i)->size(), w->txpicMainFg()->viewport()->size()) << i;
    const QObjectList siblings = w->crwViewer().at(1)->parentWidget()->children();
    EXPECT_GT(siblings.indexOf(w->crwViewer().at(2)), siblings.indexOf(w->crwViewer().at(1)));
    // A button for a catalog the user cannot see is greyed.
    EXPECT_TRUE(w->htFilter().at(1)->isEnabled());
    EXPECT_FALSE(w->htFilter().at(2)->isEnabled());
    // Buttons stand below the heading, where the page put them.
    EXPECT_GT(w->htFilter().at(1)->y(), 0);
    // Viewers hidden for the picture: the page, its text box and buttons.
    for (ReportViewer* v : w->crwViewer())
        v->hide();
    startPageShoot(w, QStringLiteral("mainwindow-start-page-objects"));

    // The filter button opens catalog 12 with the find bar holding its values.
    w->htFilter_Click(1);
    QApplication::processEvents();
    EXPECT_EQ(w->currentCatalog(), 12);
    EXPECT_TRUE(w->tlbMain()->isBandVisible(QStringLiteral("TOOL_FILTER")));
    EXPECT_EQ(w->tlbMain()->tool(QStringLiteral("ID_FINDVALUE"))->text(), QStringLiteral("smith"));

    // The home button brings the start page back; one tab shows no tab row from now on.
    w->btnHome_Click();
    QApplication::processEvents();
    EXPECT_EQ(w->currentCatalog(), 0);
    EXPECT_FALSE(w->tabMain()->tabBar()->isVisibleTo(w));
    EXPECT_EQ(w->tabMain()->tabText(0), QString());
    EXPECT_EQ(w->startButtonCount(), 2) << "the page is kept as it was";
}

TEST_F(StartPage, NoTabsLeaveThePageEmptyAndSystemModeShowsNoPage) {
    auto branding = std::make_shared<TestBranding>();
    frmMain* w = startWith(branding);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->tabMain()->count(), 1);
    EXPECT_TRUE(w->txpicMainFg()->toPlainText().isEmpty());
    EXPECT_EQ(w->startTextCount() + w->startReportCount() + w->startButtonCount(), 0);

    // A filter button for a catalog the user cannot see: the start page again, and the
    // preset is dropped (catalog 14's find bar stays as its last-used row says).
    w->SetFindPreset(true, QStringLiteral("Name"), QStringLiteral("="), QStringLiteral("x"));
    w->SelectCatalogNode(99, false);
    EXPECT_EQ(w->currentCatalog(), 0);
    w->SelectCatalogNode(14, false);
    EXPECT_EQ(w->currentCatalog(), 14);
    EXPECT_FALSE(w->tlbMain()->isBandVisible(QStringLiteral("TOOL_FILTER")));

    w->setSystemUser(true);
    w->btnHome_Click();
    EXPECT_EQ(w->currentCatalog(), 14) << "the home button does nothing for SYSTEM";
    w->setSystemUser(false);
}

TEST(PageDocument, ReadsWhatItWritesAndRefusesOtherBytes) {
    const QList<richtext::PageObject> objects{{3, 1, QStringLiteral("1^^^"), 3000, 900, QStringLiteral("<p>a^\"b</p>")},
                                              {5, 3, QStringLiteral("a\"b^c"), 1500, 375, {}}};
    QString html;
    QList<richtext::PageObject> read;
    const QByteArray bytes = richtext::WritePageDocument(QStringLiteral("<p>x</p>"), objects);
    ASSERT_TRUE(richtext::ParsePageDocument(bytes, html, read));
    EXPECT_EQ(html, QStringLiteral("<p>x</p>"));
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read[1].id, 5);
    EXPECT_EQ(read[1].tag, QStringLiteral("a\"b^c"));
    EXPECT_EQ(read[0].heightTwips, 900);
    EXPECT_EQ(read[0].text, QStringLiteral("<p>a^\"b</p>"));
    EXPECT_EQ(read[1].text, QString());
    EXPECT_EQ(bytes.count("\"text\""), 1) << "an object without text writes none";
    // A page written before objects kept text reads with none.
    const QByteArray older("\x20\x03{\"format\":\"qzpage\",\"version\":1,\"html\":\"<p>y</p>\","
                           "\"objects\":[{\"id\":2,\"kind\":1,\"tag\":\"0^^^\",\"width\":1335,\"height\":495}]}");
    ASSERT_TRUE(richtext::ParsePageDocument(older, html, read));
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read[0].tag, QStringLiteral("0^^^"));
    EXPECT_EQ(read[0].text, QString());
    // A size no page holds is cut to the largest one: its place is painted as a picture.
    const QByteArray huge("{\"format\":\"qzpage\",\"html\":\"\",\"objects\":[{\"id\":4,\"width\":-5,"
                          "\"height\":99999999}]}");
    ASSERT_TRUE(richtext::ParsePageDocument(huge, html, read));
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read[0].widthTwips, 0);
    EXPECT_EQ(read[0].heightTwips, 0x7FFF);
    for (const QByteArray& bad : {QByteArray("{\\rtf1 hello}"), QByteArray("{\"format\":\"other\"}"),
                                  QByteArray("{\"format\":\"qzpage\",\"objects\":[{\"id\":70000}]}")})
        EXPECT_FALSE(richtext::ParsePageDocument(bad, html, read)) << bad.constData();
}

TEST_F(StartPage, AReportObjectShowsItsStoredReportOverThePage) {
    QFile file(m_dir.filePath(QStringLiteral("clients.qzr")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Source=SELECT Name, City FROM Clients ORDER BY Name\nTitle=Our clients\n");
    file.close();
    auto branding = std::make_shared<TestBranding>();
    branding->captions = {QStringLiteral("Welcome")};
    branding->pages = {pageWith({{7, 2, QStringLiteral("0^0^clients.qzr^1^0^0^0^1"), 2000, 600, {}}})};
    frmMain* w = startWith(branding);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join(" | ").toStdString();
    ASSERT_EQ(w->crwViewer().size(), 2);
    ReportViewer* viewer = w->crwViewer().at(1);
    ASSERT_TRUE(viewer->hasReportSource());
    ASSERT_EQ(w->reportSlots().size(), 2);
    EXPECT_EQ(w->reportSlots().at(1), viewer->reportSource());
    EXPECT_EQ(viewer->reportSource()->title(), QStringLiteral("Our clients"));
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_FALSE(modMain::ReportViewersBusy(false, w->crwViewer()));
    startPageShoot(w, QStringLiteral("mainwindow-start-page-report-viewer"));
}
