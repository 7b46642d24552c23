// The demo walked as a user walks it: the program's own start-up on a fresh demo
// database, the log-on dialog filled in with the keyboard, then the main window through
// its buttons and keys. Every step is checked in the window and in the database, and
// leaves a numbered screenshot under build/screenshots/e2e/ (one folder per engine).
#include "catalog/seed/DemoApplication.h"
#include "commands/Links.h"
#include "core/CommandLine.h"
#include "core/SessionState.h"
#include "core/StartUp.h"
#include "core/frmLogin.h"
#include "mainwindow/frmMain.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Error.h"
#include "platform/widgets/buttonbar/ButtonBar.h"
#include "platform/win/Registry.h"
#include "recordform/form/frmSingle.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>

using ado::SqlTarget;

namespace {

const QString kPassword = QStringLiteral("Walk-Pw1");

// A demo database that does not exist yet: a file, or a database on the tests' server
// (dropped again at the end).
class DemoTarget {
public:
    DemoTarget(SqlTarget target, const QString& folder)
    {
        if (target == SqlTarget::Sqlite) {
            m_connection = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
                           QDir(folder).filePath(QStringLiteral("demo.db"));
            return;
        }
        const QString host = qEnvironmentVariable("QZ_TEST_PG_HOST");
        if (host.isEmpty())
            return;
        m_server = QStringLiteral("%1,%2").arg(host, qEnvironmentVariable("QZ_TEST_PG_PORT"));
        m_name = QStringLiteral("qz_e2e_%1").arg(QRandomGenerator::global()->generate64(), 0, 16);
        m_connection = pg(m_name);
    }
    ~DemoTarget()
    {
        if (m_name.isEmpty())
            return;
        try {
            ado::Connection admin;
            admin.Open(pg(QStringLiteral("postgres")));
            admin.Execute(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(m_name));
        } catch (const vb::Error&) {
        }
    }
    DemoTarget(const DemoTarget&) = delete;
    DemoTarget& operator=(const DemoTarget&) = delete;
    const QString& connection() const { return m_connection; }

private:
    QString pg(const QString& database) const
    {
        return QStringLiteral("Provider=SQLOLEDB;Data Source=%1;Initial Catalog=%2;User ID=%3")
            .arg(m_server, database, qEnvironmentVariable("QZ_TEST_PG_USER"));
    }
    QString m_connection, m_server, m_name;
};

QString engineName(SqlTarget target) { return target == SqlTarget::Sqlite ? "sqlite" : "postgres"; }

class DemoWalk : public ::testing::TestWithParam<SqlTarget> {
protected:
    void SetUp() override
    {
        m_target = std::make_unique<DemoTarget>(GetParam(), m_dir.path());
        ASSERT_FALSE(m_target->connection().isEmpty()) << "QZ_TEST_PG_HOST is not set: no PostgreSQL server";
        catalog::CreateDemoDatabase(m_target->connection(), kPassword);
        m_db.Open(m_target->connection());

        m_shots = QDir(QStringLiteral(QZ_SCREENSHOT_DIR "/") + engineName(GetParam()));
        m_shots.removeRecursively();
        m_shots.mkpath(QStringLiteral("."));

        // The program as its entry sets it up, with its settings in the test's folder.
        win::RegistryKey::setRootFolder(m_dir.filePath(QStringLiteral("registry")));
        Session() = SessionState{};
        Session().gstrAppPath = m_dir.path();
        modMain::InstallScriptLinkExecutor();
        recordform::RegisterRecordForm();
        modMain::SetStartUpParts({[] { return new frmMain; }, {}, {}});
        modMain::SetCommandArguments({QStringLiteral("-D"), m_target->connection()});
    }
    void TearDown() override
    {
        Session().gcolRunning.Clear();
        modMain::SetCommandArguments({});
        modMain::SetStartUpParts({});
        qztest::closeAllWindows();
        while (modMain::TakeNewSessionRequest()) {
        }
        win::RegistryKey::setRootFolder(QString());
        m_db.Close();
    }

    // The step's picture, numbered in walking order.
    void shot(QWidget* w, const QString& step)
    {
        QApplication::processEvents();
        const QString file = m_shots.filePath(QStringLiteral("%1-%2.png").arg(++m_step, 2, 10, QLatin1Char('0')).arg(step));
        EXPECT_TRUE(w->grab().save(file)) << file.toStdString();
    }

    long count(const QString& sql)
    {
        ado::Recordset rs = m_db.Execute(sql);
        return rs.IsEOF() ? -1 : long(rs.Fields(0).Value().toLongLong());
    }

    // Starts the program; `dialog` works the log-on dialog as the user would.
    frmMain* start(const std::function<void(LoginDialog&)>& dialog)
    {
        bool seen = false;
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* d = qobject_cast<LoginDialog*>(QApplication::activeModalWidget());
            if (!d || seen)
                return;
            seen = true;
            dialog(*d);
        });
        watch.start();
        modMain::Main();
        watch.stop();
        EXPECT_TRUE(seen) << "no log-on dialog";
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<frmMain*>(w); m && m->isVisible())
                return m;
        return nullptr;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<DemoTarget> m_target;
    ado::Connection m_db;
    QDir m_shots;
    int m_step = 0;
};

TEST_P(DemoWalk, SystemLogsOnAndWalksTheSalesCatalogs)
{
    ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Orders")), 320);

    // Log on as SYSTEM in the dialog, typing as a user types.
    frmMain* main = start([this](LoginDialog& d) {
        d.txtUser->clear();
        QTest::keyClicks(d.txtUser, QStringLiteral("SYSTEM"));
        QTest::keyClicks(d.txtPass, kPassword);
        shot(&d, QStringLiteral("log-on"));
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    });
    ASSERT_NE(main, nullptr) << "the log-on did not reach the main window";
    EXPECT_EQ(Session().gstrUser.toUpper(), QStringLiteral("SYSTEM"));
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Quillark Demo - Set Up"));
    EXPECT_TRUE(main->isReady());
    shot(main, QStringLiteral("start-page"));

    // Not walked yet, each waits for what the program cannot do yet:
    // open Orders from the button bar: SYSTEM's button bar holds the system set only, and a
    //   chosen catalog still shows the start page (catalog activation and switching);
    // group by customer and back, find an order, open it in the record form, change its date
    //   and one line, save and see the new amount: all need an open Orders grid;
    // add an order (the script dates it), cancel a change, delete after the question: the
    //   record form's navigation and events are not in the main window yet;
    // preview the Orders report, write it as PDF and mail it: need the open grid too.

    // Log off with the keys of the File menu: the window closes and a new session is asked.
    main->activateWindow();
    QTest::keyClick(main, Qt::Key_F11, Qt::ControlModifier);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Session().gbLoggedOff);
    EXPECT_TRUE(modMain::TakeNewSessionRequest());
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<frmMain*>(w) && w->isVisible()) << "the main window is still open";
}

INSTANTIATE_TEST_SUITE_P(Backends, DemoWalk, ::testing::Values(SqlTarget::Sqlite, SqlTarget::Postgres),
                         [](const ::testing::TestParamInfo<SqlTarget>& info) {
                             return engineName(info.param).toStdString();
                         });

} // namespace
