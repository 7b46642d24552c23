// The main window's timer: the POP3 mail count every 300th tick into the "Notify" panel,
// with the answers of a fake POP3 check, on SQLite and PostgreSQL.
#include "../platform/ado/AdoTestDatabase.h"
#include "CatalogFixture.h"
#include "catalog/ConfigDatabase.h"
#include "catalog/seed/CreateDatabase.h"
#include "catalog/UserPasswords.h"
#include "core/CommandLine.h"
#include "core/SessionState.h"
#include "core/StartUp.h"
#include "mainwindow/MailCheck.h"
#include "mainwindow/frmMain.h"
#include "platform/ado/Connection.h"
#include "platform/widgets/statusbar/PanelStatusBar.h"
#include "platform/win/Registry.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Mailboxes by server: a count, or a refused log-on when negative -1, a failing count
// when -2.
struct Mailboxes {
    QMap<QString, int> counts;
    // One entry for each log-on tried, in order, as DoPopLogin writes it.
    QStringList asked;
};

// Answers from the shared Mailboxes instead of a network. The window gets its checks from a
// factory, so the record of what was asked is kept in the fixture's boxes and outlasts each
// FakePop3.
class FakePop3 : public mainwindow::Pop3Check {
public:
    explicit FakePop3(Mailboxes& boxes) : m_boxes(boxes) {}
    QString DoPopLogin(int timeout, const QString& server, int port, const QString& account,
                       const QString& password) override {
        m_boxes.asked << QStringLiteral("%1:%2 %3/%4 %5").arg(server).arg(port).arg(account, password).arg(timeout);
        m_server = server;
        return m_boxes.counts.value(server) == -1 ? QStringLiteral("Invalid user name or password") : QString();
    }
    // Depends on DoPopLogin having set the server. A box at 3 gives 3, one at -2 logs on and then
    // gives -1 as the failure, and a server that is not in the map gives 0.
    int GetPopCount() override { return m_boxes.counts.value(m_server) == -2 ? -1 : m_boxes.counts.value(m_server); }
    QString DoPopLogout() override { return QString(); }

private:
    Mailboxes& m_boxes;
    QString m_server;
};

class MailTimer : public ::testing::TestWithParam<adotest::Engine> {
protected:
    void SetUp() override {
        m_db = std::make_unique<adotest::TestDatabase>(GetParam());
        // The skip leaves SetUp here, but TearDown still runs, so it may not rely on anything set
        // below.
        if (m_db->connectionString().isEmpty())
            GTEST_SKIP() << m_db->error().toStdString();
        win::RegistryKey::setRootFolder(m_dir.filePath(QStringLiteral("registry")));
        m_conn.Open(m_db->connectionString());
        catalog::CreateConfigTables(m_conn, QStringLiteral("Sys-pw"));
        m_conn.Execute(QStringLiteral("INSERT INTO qzGroupUsers (qzUserId, qzUserPassword) VALUES ('Anna', '')"));
        ASSERT_TRUE(catalog::SetUserPassword(m_conn, QStringLiteral("Anna"), QStringLiteral("pw")));
        qztest::giveCatalogs(m_conn, QStringLiteral("anna"));
        // Clears what an earlier test left in the session. The path is set after it, since the
        // reset would wipe it.
        Session() = SessionState{};
        Session().gstrAppPath = m_dir.path();
        modMain::SetStartUpParts({[] { return new frmMain; }, {}, {}});
        mainwindow::SetPop3CheckFactory([this] { return std::make_unique<FakePop3>(m_boxes); });
    }
    void TearDown() override {
        // The factory captures this fixture, so it has to go before the fixture does.
        mainwindow::SetPop3CheckFactory({});
        modMain::SetCommandArguments({});
        modMain::SetStartUpParts({});
        qztest::closeAllWindows();
        win::RegistryKey::setRootFolder(QString());
    }
    void account(int id, const char* description, const char* server, const QVariant& port) {
        // The id fills both user name and password: id 1 gives u1 and pw1. The last four values go
        // in with one arg() call, so a percent sign in a stored password is not taken for a place
        // marker. A null server or port is written as NULL.
        m_conn.Execute(QStringLiteral("INSERT INTO qzZSystemWebAccounts (qzAccountId, qzAccountName, qzDescription, "
                                      "qzPassword, qzPopServer, qzPopPort) VALUES (%1, 'u%1', '%2', '%3', %4, %5)")
                           .arg(id)
                           .arg(QLatin1String(description), catalog::StoredMailPassword(QStringLiteral("pw%1").arg(id)),
                                server ? QStringLiteral("'%1'").arg(QLatin1String(server)) : QStringLiteral("NULL"),
                                port.isNull() ? QStringLiteral("NULL") : port.toString()));
    }
    frmMain* logOn() {
        modMain::SetCommandArguments(QStringList{"-U", "anna", "-P", "pw", "-D", m_db->connectionString()});
        modMain::Main();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<frmMain*>(w); m && m->isVisible())
                return m;
        return nullptr;
    }
    // Ticks until the counter stands at `tick`.
    static void tickTo(frmMain* w, int tick) {
        // Calls the timer's handler directly, so 300 ticks need no five minutes. The tests stop
        // the real timer first, or its ticks could come on top. Nothing happens if the counter is
        // already there.
        while (w->ticks() < tick)
            w->TimerProc_Timer();
    }
    static QString notify(frmMain* w) {
        widgets::PanelStatusBar* s = w->StatusBarMain();
        return QStringLiteral("%1|%2|%3")
            .arg(s->isPanelVisible(QStringLiteral("Notify")) ? QStringLiteral("shown") : QStringLiteral("hidden"),
                 s->text(QStringLiteral("Notify")), s->toolTip(QStringLiteral("Notify")));
    }

    // Members are destroyed in reverse order, so the connection goes before its database.
    std::unique_ptr<adotest::TestDatabase> m_db;
    QTemporaryDir m_dir;
    ado::Connection m_conn;
    Mailboxes m_boxes;
};

} // namespace

// The four stages share one window and one counter, with checks due at 300, 600, 900 and 1200.
// Their order matters: the failing count at 600 is judged by the panel that the check at 300 left.
TEST_P(MailTimer, EveryThreeHundredthTickCountsTheMailOfEveryAccount) {
    account(1, "Office", "pop.office", 995);
    account(2, "Home", "pop.home", 0);
    account(3, "NoPop", nullptr, QVariant());
    m_boxes.counts = {{QStringLiteral("pop.office"), 3}, {QStringLiteral("pop.home"), -1}};
    frmMain* w = logOn();
    ASSERT_NE(w, nullptr);
    w->TimerProc()->stop();
    tickTo(w, 299);
    EXPECT_TRUE(m_boxes.asked.isEmpty()) << "not at tick 299";
    w->TimerProc_Timer();
    // Port 0 is asked on 110, the usual POP3 port; the account with a NULL server is not asked at
    // all.
    EXPECT_EQ(m_boxes.asked, QStringList({"pop.office:995 u1/pw1 15", "pop.home:110 u2/pw2 15"}));
    EXPECT_EQ(notify(w), QStringLiteral("shown|3|Office 3, Home Invalid user name or password"));
    EXPECT_FALSE(Session().gbTimerBusy);
    QDir().mkpath(QStringLiteral(QZ_SCREENSHOT_DIR));
    w->statusBar()->grab().save(QStringLiteral(QZ_SCREENSHOT_DIR "/mainwindow-status-notify.png"));

    // A failing count ends the check and the panel keeps what it showed.
    m_boxes.counts[QStringLiteral("pop.office")] = -2;
    m_boxes.asked.clear();
    tickTo(w, 600);
    EXPECT_EQ(m_boxes.asked.size(), 1) << "the accounts after it are not asked";
    EXPECT_EQ(notify(w), QStringLiteral("shown|3|Office 3, Home Invalid user name or password"));

    // Only refused log-ons: nothing waits, the panel goes.
    m_boxes.counts[QStringLiteral("pop.office")] = -1;
    // Home is still at -1 from the start, so both boxes refuse and the total is 0.
    tickTo(w, 900);
    EXPECT_EQ(notify(w), QStringLiteral("hidden||"));

    // While the window is hidden the ticks count but nothing is asked.
    m_boxes.asked.clear();
    w->hide();
    // 1200 is a multiple of 300, so a check would fall due here if the window were visible.
    tickTo(w, 1200);
    EXPECT_TRUE(m_boxes.asked.isEmpty());
    EXPECT_EQ(w->ticks(), 1200);
}

TEST_P(MailTimer, NoAccountsHideThePanel) {
    frmMain* w = logOn();
    ASSERT_NE(w, nullptr);
    w->TimerProc()->stop();
    // Goes right up to the tick at which a check is due; with no accounts stored it ends without a
    // log-on.
    tickTo(w, 300);
    EXPECT_EQ(notify(w), QStringLiteral("hidden||"));
    EXPECT_TRUE(m_boxes.asked.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, MailTimer, ::testing::Values(adotest::Engine::Sqlite, adotest::Engine::Postgres),
                         [](const auto& info) { return adotest::engineName(info.param).toStdString(); });
