#pragma once
// A throwaway database on one engine for the data-layer tests: a temporary SQLite file,
// or a new database on the test PostgreSQL server (QZ_TEST_PG_HOST/PORT/USER), reached
// natively or through the unixODBC drivers. Dropped when the object goes.

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

#include <QTemporaryDir>
#include <QString>

namespace adotest {

enum class Engine { Sqlite, Postgres, OdbcSqlite, OdbcPostgres };
QString engineName(Engine e);

class TestDatabase {
public:
    explicit TestDatabase(Engine engine);
    ~TestDatabase();
    // Empty when the engine cannot be reached; the reason is in error().
    const QString& connectionString() const { return m_connectionString; }
    const QString& error() const { return m_error; }
    bool isPostgres() const { return m_engine == Engine::Postgres || m_engine == Engine::OdbcPostgres; }
    // The first text on SQLite engines, the second on PostgreSQL ones.
    QString pick(const QString& sqlite, const QString& postgres) const { return isPostgres() ? postgres : sqlite; }
    // Runs the statements on the database by the engine's own client (sqlite3, psql), as
    // another program writes a table; the client's error text when it fails, else "".
    QString runByAnotherProgram(const QStringList& statements) const;

private:
    Engine m_engine;
    QTemporaryDir m_dir;
    QString m_connectionString;
    QString m_pgName;
    QString m_error;
};

} // namespace adotest
