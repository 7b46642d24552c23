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
#include <QTest>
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

    // A catalog switch whose wait for the paused server is cancelled once.
    void cancelASwitchWait(bool wholeServer);
    // The parent of process `pid`, 0 when it cannot be read.
    static pid_t parentOf(pid_t pid) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return 0;
        // pid (name) state ppid ...: the name may hold spaces, the parent follows its ")".
        const QByteArray line = stat.readAll();
        const QList<QByteArray> after = line.mid(line.lastIndexOf(')') + 2).split(' ');
        return after.size() > 1 ? pid_t(after.at(1).toLong()) : 0;
    }
    // The server of `backend`: its postmaster and every process that started.
    static QList<pid_t> serverProcesses(pid_t backend) {
        const pid_t postmaster = parentOf(backend);
        QList<pid_t> out{postmaster};
        for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs))
            if (const pid_t pid = pid_t(entry.toLong()); pid > 0 && parentOf(pid) == postmaster)
                out << pid;
        return out;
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

// The server stopped under the window, its processes paused (the window's own backend stuck
// on a lock or a swap, or the whole server host): the switch's wait shows once, and its one
// Cancel ends the switch, the catalog on show kept; nothing opens on a new link after the
// Cancel, nor is anything more asked or told, also while the user goes on.
void ServerAway::cancelASwitchWait(bool wholeServer) {
    frmMain* w = logOn();
    ASSERT_NE(w, nullptr);
    open(w, "K12");
    const int rows = w->jsgxMain()->rowCount();
    const auto backend =
        pid_t(w->connection().Execute(QStringLiteral("SELECT pg_backend_pid()")).Fields(0).Value().toLongLong());
    const QList<pid_t> paused = wholeServer ? serverProcesses(backend) : QList<pid_t>{backend};
    ASSERT_TRUE(paused.contains(backend));
    for (const pid_t pid : paused)
        ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    const auto resume = qScopeGuard([&paused] {
        for (const pid_t pid : paused)
            ::kill(pid, SIGCONT);
    });
    // A click on K14, its wait cancelled once; then what the window does by itself while the
    // user looks: one box in all, K12 kept.
    const auto cancelOnce = [&] {
        nextAction();
        qztest::dialogs().expect(QStringLiteral("Wait"), int(ui::vbCancel));
        open(w, "K14");
        EXPECT_TRUE(qztest::dialogs().allAnswered());
        QTest::qWait(2000);
        EXPECT_EQ(qztest::dialogs().calls().size(), 1) << qztest::dialogs().messages().join(" | ").toStdString();
        EXPECT_EQ(w->catalogSwitcher().id(), 12);
    };
    cancelOnce();
    EXPECT_EQ(w->jsgxMain()->rowCount(), rows);
    EXPECT_TRUE(w->jsgxMain()->isVisible());
    nextAction();
    EXPECT_EQ(w->catalogSwitcher().id(), 12) << "nothing opens after the Cancel";
    // Tried again with the whole server still paused, the new link waits for it: its one
    // Cancel is the user's too.
    if (wholeServer)
        cancelOnce();
    nextAction();

    // The next switch goes on a new link, without a word.
    for (const pid_t pid : paused)
        ::kill(pid, SIGCONT);
    open(w, "K14");
    EXPECT_EQ(qztest::dialogs().messages(), QStringList());
    EXPECT_EQ(w->catalogSwitcher().id(), 14);
}

TEST_F(ServerAway, OneCancelOfItsWaitEndsACatalogSwitch) { cancelASwitchWait(false); }

TEST_F(ServerAway, OneCancelOfItsWaitEndsACatalogSwitchWithTheWholeServerPaused) { cancelASwitchWait(true); }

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
