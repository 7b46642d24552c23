/*
 * Makes a throw-away database for a test and hands out the connection string for it, for SQLite or
 * PostgreSQL, each either directly or through ODBC. The constructor does not let a database error
 * out: it leaves the connection string empty and keeps the reason, so callers check the string
 * first. SQLite files lie in the object's own folder, while a PostgreSQL database is dropped by
 * the destructor. The server is taken from the QZ_TEST_PG environment variables.
 */
#include "AdoTestDatabase.h"

#include "platform/vb/Error.h"

#include <QProcess>
#include <QRandomGenerator>

namespace adotest {

QString engineName(Engine e) {
    switch (e) {
        case Engine::Sqlite: return QStringLiteral("Sqlite");
        case Engine::Postgres: return QStringLiteral("Postgres");
        case Engine::OdbcSqlite: return QStringLiteral("OdbcSqlite");
        case Engine::OdbcPostgres: return QStringLiteral("OdbcPostgres");
    }
    return {};
}

namespace {
// Host and port are joined with a comma, as in SQL Server data sources: "localhost" and "5433"
// give "localhost,5433".
QString pgServer() {
    const QString host = qEnvironmentVariable("QZ_TEST_PG_HOST");
    const QString port = qEnvironmentVariable("QZ_TEST_PG_PORT");
    return port.isEmpty() ? host : host + QLatin1Char(',') + port;
}
// Connects to the "postgres" database, because PostgreSQL cannot drop the database a session is
// connected to.
QString pgAdmin() {
    return QStringLiteral("Provider=SQLOLEDB;Data Source=%1;Initial Catalog=%2;User ID=%3")
        .arg(pgServer(), QStringLiteral("postgres"), qEnvironmentVariable("QZ_TEST_PG_USER"));
}
} // namespace

TestDatabase::TestDatabase(Engine engine) : m_engine(engine) {
    try {
        if (!isPostgres()) {
            const QString file = m_dir.filePath(QStringLiteral("test.db"));
            ado::Connection::CreateDatabase(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + file);
            // Both kinds open the same file; only the driver differs.
            m_connectionString = engine == Engine::Sqlite
                ? QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + file
                : QStringLiteral("Provider=MSDASQL;Driver=SQLite3;Database=") + file;
            return;
        }
        if (qEnvironmentVariable("QZ_TEST_PG_HOST").isEmpty()) {
            m_error = QStringLiteral("QZ_TEST_PG_HOST is not set: no PostgreSQL server for the test");
            return;
        }
        // A random 64-bit number in hexadecimal keeps test runs on one server apart. The name is
        // set before the database is made, so the destructor also runs after a failed creation,
        // hence its IF EXISTS.
        m_pgName = QStringLiteral("qz_test_%1").arg(QRandomGenerator::global()->generate64(), 0, 16);
        ado::Connection::CreateDatabase(QStringLiteral("Provider=SQLOLEDB;Data Source=%1;Initial Catalog=%2;User ID=%3")
                                            .arg(pgServer(), m_pgName, qEnvironmentVariable("QZ_TEST_PG_USER")));
        if (engine == Engine::Postgres)
            m_connectionString = QStringLiteral("Provider=SQLOLEDB;Data Source=%1;Initial Catalog=%2;User ID=%3")
                                     .arg(pgServer(), m_pgName, qEnvironmentVariable("QZ_TEST_PG_USER"));
        else
            m_connectionString =
                QStringLiteral("Provider=MSDASQL;Driver={PostgreSQL Unicode};Server=%1;Port=%2;Database=%3;Uid=%4")
                    .arg(qEnvironmentVariable("QZ_TEST_PG_HOST"), qEnvironmentVariable("QZ_TEST_PG_PORT"), m_pgName,
                         qEnvironmentVariable("QZ_TEST_PG_USER"));
    } catch (const vb::Error& e) {
        m_error = e.description();
        m_connectionString.clear();
    }
}

TestDatabase::~TestDatabase() {
    if (m_pgName.isEmpty())
        return;
    try {
        ado::Connection admin;
        admin.Open(pgAdmin());
        // FORCE ends sessions that a test left open, which would otherwise block the drop. An
        // error is swallowed below, since an exception leaving a destructor ends the program.
        admin.Execute(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(m_pgName));
    } catch (const vb::Error&) {}
}

// Runs the statements through the command line client, so the change comes from another process.
// An empty result means success.
QString TestDatabase::runByAnotherProgram(const QStringList& statements) const {
    // Cuts out the value between a name and the next semicolon: "Data Source=/tmp/test.db" gives
    // "/tmp/test.db". The connection string must contain the name asked for, or the result is
    // empty.
    const auto part = [&](const char* name) {
        return m_connectionString.section(QLatin1String(name), 1).section(QLatin1Char(';'), 0, 0);
    };
    QProcess p;
    if (isPostgres())
        p.start(QStringLiteral("psql"),
                {QStringLiteral("-h"), qEnvironmentVariable("QZ_TEST_PG_HOST"), QStringLiteral("-p"),
                 qEnvironmentVariable("QZ_TEST_PG_PORT"), QStringLiteral("-U"), qEnvironmentVariable("QZ_TEST_PG_USER"),
                 QStringLiteral("-d"), part("Initial Catalog="), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                 QStringLiteral("-c"), statements.join(QStringLiteral("; "))});
    else
        p.start(QStringLiteral("sqlite3"), {part("Data Source="), statements.join(QStringLiteral("; "))});
    // Also true when the client cannot be started or needs more than 30 seconds; the error text
    // may then be empty after "failed: ".
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("failed: ") + QString::fromUtf8(p.readAllStandardError());
    return QString();
}

} // namespace adotest
