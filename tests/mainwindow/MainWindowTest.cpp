// The main window after a log-on: its tools and bars, panes and their widths, the status
// bar and timer, and closing (stored settings, open record forms, a busy mail check).
// Runs on SQLite and on the PostgreSQL of scripts/services.
#include "../platform/ado/AdoTestDatabase.h"
#include "LogOnFixture.h"
#include "catalog/ConfigDatabase.h"
#include "catalog/seed/CreateDatabase.h"
#include "platform/widgets/buttonbar/ButtonBar.h"
#include "catalog/UserPasswords.h"
#include "commands/RecordFormHost.h"
#include "core/CRegistry.h"
#include "core/CommandLine.h"
#include "core/SessionState.h"
#include "core/StartUp.h"
#include "core/WindowSettings.h"
#include "mainwindow/frmMain.h"
#include "platform/ado/Connection.h"
#include "platform/widgets/panes/PaneHost.h"
#include "platform/widgets/statusbar/PanelStatusBar.h"
#include "platform/widgets/toolbar/ToolbarManager.h"
#include "platform/win/Registry.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// A record form that may refuse to close (it has unsaved changes and the user keeps it).
class KeptForm : public QWidget {
public:
    bool refuse = false;
    int closeAsked = 0;

protected:
    // Counts the request before answering it, so a refused close is counted as well. An ignored
    // event keeps the form open.
    void closeEvent(QCloseEvent* e) override {
        ++closeAsked;
        refuse ? e->ignore() : e->accept();
    }
};

// Creates the folder first, since QPixmap::save() does not.
void mainWindowShoot(QWidget* w, const QString& name) {
    QDir().mkpath(QStringLiteral(QZ_SCREENSHOT_DIR));
    w->grab().save(QStringLiteral(QZ_SCREENSHOT_DIR "/%1.png").arg(name));
}

// Reads a setting back from the registry for the user Anna: InitRegistryArray sets up the key and
// the table, GetHKEY_CURRENT_USER reads into the table, and each row holds a name and its value. A
// name that is not found gives an empty QVariant, which toInt() turns into 0.
QVariant stored(const QString& name) {
    RegistryValueTable table;
    QString key;
    modMain::InitRegistryArray(table, key, Session().gstrAppTitle, QStringLiteral("Anna"));
    CRegistry().GetHKEY_CURRENT_USER(key, table);
    for (const QVariantList& row : table)
        if (row.value(0).toString() == name)
            return row.value(1);
    return {};
}

class MainWindow : public ::testing::TestWithParam<adotest::Engine> {
protected:
    void SetUp() override {
        m_db = std::make_unique<adotest::TestDatabase>(GetParam());
        if (m_db->connectionString().isEmpty())
            GTEST_SKIP() << m_db->error().toStdString();
        qztest::prepareLogOn(m_db->connectionString(), QDir(m_dir.path()));
    }
    void TearDown() override { qztest::endLogOn(); }

    // Logs Anna on interactively and returns the window she gets.
    frmMain* logOn(QStringList extra = {}) {
        return qztest::logOnWindow(QStringList{"-U", "anna", "-P", "pw", "-D", m_db->connectionString()} + extra);
    }
    // Triggers the tool's action, so the command reaches the window through the toolbar, as it
    // would from a mouse click.
    void click(frmMain* w, const char* id) { w->tlbMain()->tool(QLatin1String(id))->action()->trigger(); }

    std::unique_ptr<adotest::TestDatabase> m_db;
    QTemporaryDir m_dir;
};

} // namespace

TEST_P(MainWindow, TheTreeAndTheBarHoldTheCatalogsTheUserMaySee) {
    frmMain* w = logOn();
    ASSERT_NE(w, nullptr);
    QTreeWidgetItem* root = w->tvwCatalog()->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    // Node keys are a K and the catalog's id, with K0 for the root. The bar's buttons go by the
    // same keys.
    EXPECT_EQ(root->data(0, Qt::UserRole).toString(), QStringLiteral("K0"));
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(0)->data(0, Qt::UserRole).toString(), QStringLiteral("K12"));
    EXPECT_EQ(root->child(0)->text(0), QStringLiteral("Clients"));
    EXPECT_EQ(root->child(0)->data(0, Qt::UserRole + 1).toInt(), 1);
    EXPECT_EQ(root->child(1)->data(0, Qt::UserRole + 1).toInt(), 2);
    widgets::ButtonBar* bar = w->jsbbMain();
    ASSERT_EQ(bar->groupCount(), 2);
    EXPECT_EQ(bar->groupCaption(1), QStringLiteral("Sales"));
    EXPECT_FALSE(bar->groupSmallIcons(1));
    EXPECT_TRUE(bar->groupSmallIcons(2));
    EXPECT_EQ(bar->buttonGroup(QStringLiteral("K12")), 1);
    EXPECT_FALSE(bar->hasButton(QStringLiteral("K13")));
    EXPECT_EQ(bar->buttonToolTip(QStringLiteral("K14")), QStringLiteral("Office: Tasks"));
    EXPECT_TRUE(w->isReady());
    // The tree is filled even while its pane is hidden, as it is at the start; the pane is opened
    // here for the picture.
    w->tlbMain()->tool(QStringLiteral("ID_SHOWFOLDERLIST"))->action()->trigger();
    QApplication::processEvents();
    mainWindowShoot(w, QStringLiteral("mainwindow-startup-catalogs"));
}

TEST_P(MainWindow, TheRelinkProgramIsStartedWithoutArguments) {
    if (GetParam() != adotest::Engine::Sqlite)
        GTEST_SKIP() << "one engine is enough";
    const QString out = m_dir.filePath(QStringLiteral("relink.out"));
    // Has to be in place before the log-on, which starts it. `$#` is the number of arguments, and
    // cat adds whatever arrives on standard input, so the file can show both.
    qztest::writeExecutable(m_dir.filePath(QStringLiteral("qzrelink")),
                            QStringLiteral("#!/bin/sh\necho \"args:$#\" > '%1'; cat >> '%1'\n").arg(out).toUtf8());
    frmMain* w = logOn();
    ASSERT_NE(w, nullptr);
    QFile f(out);
    // Waits at most 100 times 20 ms, two seconds. "args:0" has 6 characters, so a size over 6
    // means that the line break is written too.
    for (int i = 0; i < 100 && !(f.exists() && f.size() > 6); ++i)
        QThread::msleep(20);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), QStringLiteral("args:0\n"));
}

TEST_P(MainWindow, AUserWithoutViewsIsToldAndClosedOut) {
    {
        // The block closes this connection before the log-on opens its own.
        ado::Connection c;
        c.Open(m_db->connectionString());
        c.Execute(QStringLiteral("DELETE FROM qzUserConfigCatalogViews"));
    }
    qztest::dialogs().expectMsgBox(); // "There are no catalogs configured for this user"
    EXPECT_EQ(logOn(), nullptr);
}

TEST_P(MainWindow, AUserGetsTheStartPageWithTheBarAndTheBarsOfHerTools) {
    frmMain* w = logOn();
    ASSERT_NE(w, nullptr);
    widgets::PaneHost* panes = w->SSSplitter();
    EXPECT_EQ(panes->keys(), QStringList({"Bar", "Title", "StartUp"}));
    EXPECT_EQ(panes->widthTwips(QStringLiteral("Bar")), 1200);
    EXPECT_TRUE(w->tabMain()->isVisible());
    EXPECT_EQ(w->tlbMain()->tool(QStringLiteral("ID_SHOWBUTTONBAR"))->checked(), 1);
    EXPECT_EQ(w->tlbMain()->tool(QStringLiteral("ID_SHOWFOLDERLIST"))->checked(), 0);
    EXPECT_EQ(w->tlbMain()->bandKeys(), QStringList({"TOOL_MENU", "TOOL_STANDARD", "TOOL_FILTER"}));
    // findTool answers null for a tool that is not there, so it can be used to check for a missing
    // one.
    EXPECT_EQ(w->tlbMain()->findTool(QStringLiteral("ID_mnuTools")), nullptr);
    EXPECT_EQ(w->StatusBarMain()->keys(),
              QStringList({"Status", "Notify", "Progress", "Memory", "CAPS", "NUM", "INS", "User"}));
    EXPECT_EQ(w->StatusBarMain()->text(QStringLiteral("User")), QStringLiteral("Anna"));
    EXPECT_EQ(w->prgBar()->parentWidget(), w->StatusBarMain());
    EXPECT_TRUE(w->TimerProc()->isActive());
    // One tick a second makes the 300 ticks between two mail checks five minutes.
    EXPECT_EQ(w->TimerProc()->interval(), 1000);
    // On the start page no catalog is open, which reads as 0.
    EXPECT_EQ(w->currentCatalog(), 0);
    mainWindowShoot(w, QStringLiteral("main_window_start_page"));
}

TEST_P(MainWindow, PanesKeepTheirWidthsAsTheyAreShownAndHidden) {
    frmMain* w = logOn();
    ASSERT_NE(w, nullptr);
    widgets::PaneHost* panes = w->SSSplitter();
    // The button switches: shown, hidden, shown. The third click has to bring back the 1800 twips
    // of the first, so the width must outlive the pane, which is gone from the host in between.
    click(w, "ID_SHOWFOLDERLIST");
    EXPECT_EQ(panes->keys(), QStringList({"Bar", "Title", "Tree", "StartUp"}));
    EXPECT_EQ(panes->widthTwips(QStringLiteral("Tree")), 1800);
    click(w, "ID_SHOWFOLDERLIST");
    EXPECT_FALSE(panes->hasPane(QStringLiteral("Tree")));
    click(w, "ID_SHOWFOLDERLIST");
    EXPECT_EQ(panes->widthTwips(QStringLiteral("Tree")), 1800);
    mainWindowShoot(w, QStringLiteral("main_window_with_tree"));

    // Taking the bar away and back returns it to the left end with its 1200 twips, and the tree
    // beside it must keep its own width through both changes.
    click(w, "ID_SHOWBUTTONBAR");
    EXPECT_EQ(panes->keys(), QStringList({"Title", "Tree", "StartUp"}));
    click(w, "ID_SHOWBUTTONBAR");
    EXPECT_EQ(panes->keys(), QStringList({"Bar", "Title", "Tree", "StartUp"}));
    EXPECT_EQ(panes->widthTwips(QStringLiteral("Bar")), 1200);
    EXPECT_EQ(panes->widthTwips(QStringLiteral("Tree")), 1800);

    // The grid takes the start page's pane; the schedule comes in at its left, two thirds.
    w->ShowGridPane();
    bool shown = true;
    w->ShowSchedulePane(shown);
    EXPECT_TRUE(shown);
    EXPECT_EQ(panes->keys(), QStringList({"Bar", "Title", "Tree", "Sched", "Grid"}));
    const int sched = panes->widthTwips(QStringLiteral("Sched")), grid = panes->widthTwips(QStringLiteral("Grid"));
    // Two thirds to one third means twice the grid's width, as 6000 to 3000. The margin of 30
    // twips, two pixels at 96 dpi, leaves room for rounding.
    EXPECT_NEAR(sched, 2 * grid, 30);
}

TEST_P(MainWindow, ClosingStoresThePanesAndTheStartPage) {
    frmMain* w = logOn();
    ASSERT_NE(w, nullptr);
    // The window may be deleted once it closes, so it is watched through a QPointer, which turns
    // null then.
    QPointer<frmMain> alive(w);
    w->close();
    // A deferred delete waits for the event loop, which the test does not run. This carries it out
    // now; without it the pointer below could still be set after a proper close.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    // Shown is stored as -1, the True of Visual Basic, and hidden as 0. The tree was never opened
    // in this session, so its width is 0 as well.
    EXPECT_EQ(stored(QStringLiteral("IconBar")).toInt(), -1);
    EXPECT_EQ(stored(QStringLiteral("IconBarWidth")).toInt(), 1200);
    EXPECT_EQ(stored(QStringLiteral("Tree")).toInt(), 0);
    EXPECT_EQ(stored(QStringLiteral("TreeWidth")).toInt(), 0);
    EXPECT_EQ(stored(QStringLiteral("ActiveCat")).toInt(), 0);
    EXPECT_TRUE(Session().gdicSmallIcons.Count() == 0);
}

TEST_P(MainWindow, ASingleCatalogStartNeverRunsTheTimer) {
    // Both start at the failing value, so the test also fails if the window never shows.
    bool timerRan = true, seen = false;
    // With -C the window runs modally inside Main(), which would not return until someone closes
    // it. The watch is therefore started before the call; its timeouts arrive in the modal event
    // loop, where it notes the timer's state and closes the window.
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* m = qobject_cast<frmMain*>(QApplication::activeModalWidget())) {
            seen = true;
            timerRan = m->TimerProc()->isActive();
            m->close();
        }
    });
    watch.start();
    modMain::SetCommandArguments({"-U", "anna", "-P", "pw", "-D", m_db->connectionString(), "-C", "Orders"});
    modMain::Main();
    EXPECT_TRUE(seen);
    EXPECT_FALSE(timerRan);
}

TEST_P(MainWindow, OpenRecordFormsAreAskedAboutBeforeTheWindowCloses) {
    frmMain* w = logOn();
    ASSERT_NE(w, nullptr);
    QPointer<frmMain> alive(w);
    auto* form = new KeptForm;
    form->refuse = true;
    QPointer<KeptForm> formAlive(form);
    // Puts the form among the running ones, which is where the window looks for open edit screens.
    Session().gcolRunning.Add(QPointer<QObject>(form), QStringLiteral("Sub1"));

    // No keeps everything open.
    qztest::dialogs().expectMsgBox(ui::vbNo);
    w->close();
    EXPECT_FALSE(alive.isNull());
    // No ends the closing before the form itself is asked.
    EXPECT_EQ(form->closeAsked, 0);
    EXPECT_EQ(qztest::dialogs().messages(),
              QStringList{"Active edit screens detected.\rPlease close these screens first."});
    // A log-off the user takes back starts no new session.
    qztest::dialogs().expectMsgBox(ui::vbNo);
    w->LogOff();
    EXPECT_FALSE(alive.isNull());
    EXPECT_FALSE(modMain::TakeNewSessionRequest());
    // Yes closes each form through its own close; one that stays keeps the window open.
    qztest::dialogs().clear();
    qztest::dialogs().expectMsgBox(ui::vbYes);
    w->close();
    EXPECT_EQ(form->closeAsked, 1);
    EXPECT_FALSE(alive.isNull());
    // Once it agrees, the window closes with it.
    form->refuse = false;
    qztest::dialogs().expectMsgBox(ui::vbYes);
    w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // One refusal and one consent; the two No answers never reached the form.
    EXPECT_EQ(form->closeAsked, 2);
    EXPECT_TRUE(alive.isNull());
    // An accepted close hides the form but does not delete it by itself. If it has been deleted
    // along with the window, the pointer is null and the delete does nothing.
    delete formAlive.data();
}

TEST_P(MainWindow, ABusyMailCheckAsksAfterTheWaitAndCancelClosesAtOnce) {
    frmMain* w = logOn();
    ASSERT_NE(w, nullptr);
    QPointer<frmMain> alive(w);
    // Shortens the wait, so that a round takes a tenth of a second.
    w->setMailWaitMilliseconds(100);
    // No check is really running, so nothing ends the busy state during the wait and the window
    // has to ask.
    Session().gbTimerBusy = true;
    // The answers are used in this order: OK waits once more and leads to the second question,
    // Cancel gives up waiting.
    qztest::dialogs().expectMsgBox(ui::vbOK);
    qztest::dialogs().expectMsgBox(ui::vbCancel);
    w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QStringList asked = qztest::dialogs().messages();
    ASSERT_EQ(asked.size(), 2);
    // Seven parts mean six carriage returns in the text.
    EXPECT_EQ(asked[0].split(QLatin1Char('\r')).size(), 7);
    EXPECT_TRUE(asked[0].startsWith(QStringLiteral("Pop mail checker module can not unload due to network socket\r")));
    // Closing by Cancel also takes the flag down, although no check has finished.
    EXPECT_FALSE(Session().gbTimerBusy);
    EXPECT_TRUE(alive.isNull());
}

// Runs each TEST_P above once for each engine; the function puts the engine's name into the test's
// name.
INSTANTIATE_TEST_SUITE_P(Engines, MainWindow, ::testing::Values(adotest::Engine::Sqlite, adotest::Engine::Postgres),
                         [](const auto& info) { return adotest::engineName(info.param).toStdString(); });
