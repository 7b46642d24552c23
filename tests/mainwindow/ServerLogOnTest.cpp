// A database the start cannot open: the start ends at once with the reason, and never
// says the application user's password failed, which nobody checked.
#include "LogOnFixture.h"

#include "core/StartUp.h"

#include <gtest/gtest.h>

namespace {

class ServerLogOn : public qztest::LogOnEngineTest {};

} // namespace

TEST_P(ServerLogOn, ARefusedConnectionSaysSoAndEndsWithoutVerifying) {
    // The server knows no such user; the file lies in a folder that does not exist.
    const QString refused = m_db->isPostgres()
        ? m_db->connectionString() + QStringLiteral(";User ID=qz_no_such_user")
        : QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + m_dir.filePath(QStringLiteral("no/app.db"));
    qztest::dialogs().expectMsgBox();
    qztest::dialogs().expectMsgBox();
    modMain::SetExitStatus(0);
    EXPECT_EQ(qztest::logOnWindow({"-U", "anna", "-P", "pw", "-D", refused}), nullptr);
    EXPECT_EQ(modMain::ExitStatus(), modMain::kExitStartRefused) << "a refused start ends as if all went well";
    modMain::SetExitStatus(0);
    const QStringList shown = qztest::dialogs().messages();
    ASSERT_EQ(shown.size(), 2) << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Connection Error.\r"))) << shown[0].toStdString();
    EXPECT_EQ(shown[1], m_db->isPostgres()
                            ? QStringLiteral("The database server refused the connection - Closing Application")
                            : QStringLiteral("The database could not be opened - Closing Application"));
}

TEST_P(ServerLogOn, ADatabaseThatIsNoApplicationDatabaseEndsTheStartWithItsReason) {
    // An empty SQLite file, or a PostgreSQL database with a table of its own.
    adotest::TestDatabase other(GetParam());
    ASSERT_TRUE(other.error().isEmpty()) << other.error().toStdString();
    {
        ado::Connection c;
        c.Open(other.connectionString());
        if (other.isPostgres())
            c.ExecuteNative(QStringLiteral("CREATE TABLE zones (code TEXT PRIMARY KEY)"));
    }
    qztest::dialogs().expectMsgBox();
    modMain::SetExitStatus(0);
    EXPECT_EQ(qztest::logOnWindow({"-U", "anna", "-P", "pw", "-D", other.connectionString()}), nullptr);
    EXPECT_EQ(modMain::ExitStatus(), modMain::kExitStartRefused);
    modMain::SetExitStatus(0);
    EXPECT_EQ(qztest::dialogs().messages(),
              QStringList{"The database is not an application database (it has none of the configuration tables; "
                          "qzcreatedb makes one) - Closing Application"});
}

TEST_P(ServerLogOn, TheServerPasswordIsTakenFromTheEnvironment) {
    qputenv("QZ_DB_PASSWORD", "env \"pw\";x");
    frmMain* w = qztest::logOnWindow({"-U", "anna", "-P", "pw", "-D", m_db->connectionString()});
    qunsetenv("QZ_DB_PASSWORD");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty());
    // The session's string carries it for the tools that open their own connections.
    EXPECT_EQ(Session().gstrConn.endsWith(QStringLiteral(";Password=\"env \"\"pw\"\";x\";")), m_db->isPostgres())
        << Session().gstrConn.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, ServerLogOn, ::testing::Values(adotest::Engine::Sqlite, adotest::Engine::Postgres),
                         [](const auto& info) { return adotest::engineName(info.param).toStdString(); });
