// The main window while the database's server is stopped under it: refresh, restart and a
// catalog switch each say so once and leave the window as it was; once the server runs again
// they work on a new link; Exit ends the window either way.

#include "LogOnFixture.h"
#include "mainwindow/frmMain.h"
#include "platform/ado/Backend.h"
#include "platform/widgets/grid/GridControl.h"
#include "support/OwnPostgres.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QEventLoop>
#include <QScopeGuard>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>
#include <csignal>

namespace {

class ServerAway : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_server.ok()) << m_server.error().toStdString();
        m_cs = m_server.connectionString(QStringLiteral("away"));
        ado::Connection::CreateDatabase(m_cs);
        qztest::prepareLogOn(m_cs, QDir(m_dir.path()), true);
    }
    void TearDown() override { qztest::endLogOn(); }
    frmMain* logOn() { return qztest::logOnWindow({"-U", "anna", "-P", "pw", "-D", m_cs}); }
    // The user's next action: the program has waited for the user in between.
    static void nextAction() {
        QTimer::singleShot(1, [] {});
        QEventLoop().processEvents(QEventLoop::WaitForMoreEvents);
        qztest::dialogs().clear();
    }
    static void open(frmMain* w, const char* key) {
        for (QTreeWidgetItemIterator it(w->tvwCatalog()); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toString() == QLatin1String(key)) {
                w->tvwCatalog_NodeClick(*it);
                QApplication::processEvents();
                return;
            }
        ADD_FAILURE() << key;
    }

    qztest::OwnPostgres m_server;
    QString m_cs;
    QTemporaryDir m_dir;
};

TEST_F(ServerAway, RefreshRestartAndSwitchSayItOnceAndWorkOnceTheServerIsBack) {
    frmMain* w = logOn();
    ASSERT_NE(w, nullptr);
    open(w, "K12");
    const int rows = w->jsgxMain()->rowCount();
    ASSERT_GT(rows, 0);
    ASSERT_TRUE(m_server.stop()) << m_server.error().toStdString();
    const struct {
        const char* what;
        std::function<void()> act;
    } actions[] = {
        {"refresh", [&] { w->Form_KeyDown(116, 0); }},
        {"restart", [&] { w->Restart(); }},
        {"catalog switch", [&] { open(w, "K14"); }},
    };
    for (const auto& a : actions) {
        SCOPED_TRACE(a.what);
        nextAction();
        qztest::dialogs().expectMsgBox();
        a.act();
        EXPECT_EQ(qztest::dialogs().messages(), QStringList{ado::detail::connectionLostText()});
        EXPECT_TRUE(w->isVisible());
        EXPECT_FALSE(modMain::TakeNewSessionRequest());
        EXPECT_EQ(w->catalogSwitcher().id(), 12);
        EXPECT_EQ(w->jsgxMain()->rowCount(), rows);
    }
    // Back: the same window refreshes and switches on a new link, without a word.
    ASSERT_TRUE(m_server.start()) << m_server.error().toStdString();
    nextAction();
    w->Form_KeyDown(116, 0);
    open(w, "K14");
    open(w, "K12");
    EXPECT_EQ(qztest::dialogs().messages(), QStringList());
    EXPECT_EQ(w->jsgxMain()->rowCount(), rows);
    nextAction();
    w->Restart();
    EXPECT_EQ(qztest::dialogs().messages(), QStringList());
    EXPECT_TRUE(modMain::TakeNewSessionRequest());
}

// Only the window's own server process stopped (as a backend stuck on a lock or a swap): the
// switch's wait shows once, and its one Cancel ends the switch, the catalog on show kept;
// nothing opens on a new link after the Cancel, nor is anything more asked or told.
TEST_F(ServerAway, OneCancelOfItsWaitEndsACatalogSwitch) {
    frmMain* w = logOn();
    ASSERT_NE(w, nullptr);
    open(w, "K12");
    const int rows = w->jsgxMain()->rowCount();
    const auto pid =
        pid_t(w->connection().Execute(QStringLiteral("SELECT pg_backend_pid()")).Fields(0).Value().toLongLong());
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    const auto resume = qScopeGuard([pid] { ::kill(pid, SIGCONT); });
    nextAction();
    qztest::dialogs().expect(QStringLiteral("Wait"), int(ui::vbCancel));
    open(w, "K14");
    EXPECT_TRUE(qztest::dialogs().allAnswered());
    EXPECT_EQ(qztest::dialogs().calls().size(), 1) << qztest::dialogs().messages().join(" | ").toStdString();
    EXPECT_EQ(w->catalogSwitcher().id(), 12);
    EXPECT_EQ(w->jsgxMain()->rowCount(), rows);
    EXPECT_TRUE(w->jsgxMain()->isVisible());
    nextAction();
    EXPECT_EQ(w->catalogSwitcher().id(), 12) << "nothing opens after the Cancel";

    // The next switch goes on a new link, without a word.
    ::kill(pid, SIGCONT);
    open(w, "K14");
    EXPECT_EQ(qztest::dialogs().messages(), QStringList());
    EXPECT_EQ(w->catalogSwitcher().id(), 14);
}

TEST_F(ServerAway, ExitEndsTheWindowWithTheServerStopped) {
    frmMain* w = logOn();
    ASSERT_NE(w, nullptr);
    open(w, "K12");
    ASSERT_TRUE(m_server.stop(QStringLiteral("immediate"))) << m_server.error().toStdString();
    nextAction();
    EXPECT_TRUE(w->close());
    EXPECT_EQ(qztest::dialogs().messages(), QStringList());
}

} // namespace
