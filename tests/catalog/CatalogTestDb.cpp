/*
 * Gives the schema tests one interface over two engines, SQLite through sqlite3 and PostgreSQL
 * through libpq. CatalogTestDb::open creates a database and returns an object that owns the
 * connection to it, while NewDatabaseTarget::make only picks a path or name and leaves the
 * creating to others. Both return null when the PostgreSQL server is not configured, and the
 * reason is then in g_lastError. PostgreSQL databases are created, counted and dropped over short
 * connections to the maintenance database, because a session cannot drop the database it is
 * connected to.
 */
#include "catalog/CatalogTestDb.h"

#include <QCoreApplication>
#include <QFile>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace qztest {

namespace {

// A successful pgAdmin call clears this, and the destructors that drop databases go through
// pgAdmin too, so read it right after the failing call.
QString g_lastError;

class SqliteDb : public CatalogTestDb {
public:
    explicit SqliteDb(sqlite3* db) : m_db(db) {}
    ~SqliteDb() override { sqlite3_close(m_db); }
    bool exec(const QString& sql) override {
        char* msg = nullptr;
        const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &msg);
        // SQLite allocates the message only on an error; it must be copied before sqlite3_free,
        // which accepts null.
        m_error = msg ? QString::fromUtf8(msg) : QString();
        sqlite3_free(msg);
        return rc == SQLITE_OK;
    }
    QString scalar(const QString& sql) override {
        sqlite3_stmt* st = nullptr;
        QString out;
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        return out;
    }
    QStringList columnNames(const QString& table) override {
        QStringList names;
        sqlite3_stmt* st = nullptr;
        const QByteArray sql = QStringLiteral("PRAGMA table_info(\"%1\")").arg(table).toUtf8();
        if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW)
                names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        sqlite3_finalize(st);
        return names;
    }
    QString error() const override { return m_error; }

private:
    sqlite3* m_db;
    QString m_error;
};

QByteArray pgConnInfo(const QByteArray& dbname) {
    return "host=" + qgetenv("QZ_TEST_PG_HOST") + " port=" + qgetenv("QZ_TEST_PG_PORT") +
        " user=" + qgetenv("QZ_TEST_PG_USER") + " dbname=" + dbname;
}

QByteArray newPgName() {
    static int counter = 0;
    // The process id keeps test programs running side by side apart, the counter the databases of
    // one program: process 4711 gets qzcat_4711_1, then qzcat_4711_2. All letters are lower case,
    // so the unquoted name in CREATE DATABASE is stored exactly as PgTarget::exists later compares
    // it.
    return "qzcat_" + QByteArray::number(QCoreApplication::applicationPid()) + "_" + QByteArray::number(++counter);
}

bool pgConfigured() {
    if (!qgetenv("QZ_TEST_PG_HOST").isEmpty() && !qgetenv("QZ_TEST_PG_PORT").isEmpty())
        return true;
    g_lastError = QStringLiteral("QZ_TEST_PG_HOST/PORT/USER are not set (scripts/services start)");
    return false;
}

// Runs one statement on the server's maintenance database.
bool pgAdmin(const QByteArray& sql, QString* firstValue = nullptr) {
    // A failed connection needs no check of its own: PQexec then gives a null result, whose status
    // counts as an error, and PQerrorMessage tells why. PQfinish is due even then.
    PGconn* admin = PQconnectdb(pgConnInfo("postgres").constData());
    PGresult* r = PQexec(admin, sql.constData());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    g_lastError = ok ? QString() : QString::fromUtf8(PQerrorMessage(admin));
    if (ok && firstValue)
        *firstValue = PQntuples(r) > 0 ? QString::fromUtf8(PQgetvalue(r, 0, 0)) : QString();
    PQclear(r);
    PQfinish(admin);
    return ok;
}

class PgDb : public CatalogTestDb {
public:
    PgDb(PGconn* c, QByteArray name) : m_conn(c), m_name(std::move(name)) {}
    ~PgDb() override {
        // The order matters: PostgreSQL refuses to drop a database that still has a session.
        PQfinish(m_conn);
        pgAdmin("DROP DATABASE IF EXISTS " + m_name);
    }
    bool exec(const QString& sql) override {
        PGresult* r = PQexec(m_conn, sql.toUtf8().constData());
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
        m_error = ok ? QString() : QString::fromUtf8(PQresultErrorMessage(r));
        PQclear(r);
        return ok;
    }
    QString scalar(const QString& sql) override {
        PGresult* r = PQexec(m_conn, sql.toUtf8().constData());
        QString out;
        if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0)
            out = QString::fromUtf8(PQgetvalue(r, 0, 0));
        PQclear(r);
        return out;
    }
    QStringList columnNames(const QString& table) override {
        QStringList names;
        const QByteArray t = table.toUtf8();
        const char* params[] = {t.constData()};
        // The name is bound as $1 and compared as text, so case counts: a table created as
        // unquoted Orders is found as "orders".
        PGresult* r = PQexecParams(m_conn,
                                   "SELECT column_name FROM information_schema.columns WHERE table_name = $1 "
                                   "ORDER BY ordinal_position",
                                   1, nullptr, params, nullptr, nullptr, 0);
        for (int i = 0; PQresultStatus(r) == PGRES_TUPLES_OK && i < PQntuples(r); ++i)
            names << QString::fromUtf8(PQgetvalue(r, i, 0));
        PQclear(r);
        return names;
    }
    QString error() const override { return m_error; }

private:
    PGconn* m_conn;
    QByteArray m_name;
    QString m_error;
};

class SqliteTarget : public NewDatabaseTarget {
public:
    explicit SqliteTarget(QString path) : m_path(std::move(path)) {}
    QString connectionString() const override {
        return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + m_path;
    }
    bool exists() const override { return QFile::exists(m_path); }

private:
    QString m_path;
};

class PgTarget : public NewDatabaseTarget {
public:
    explicit PgTarget(QByteArray name) : m_name(std::move(name)) {}
    // FORCE ends sessions that the tested code may still hold open; IF EXISTS covers a test that
    // never created the database.
    ~PgTarget() override { pgAdmin("DROP DATABASE IF EXISTS " + m_name + " WITH (FORCE)"); }
    QString connectionString() const override {
        return QStringLiteral("Provider=SQLOLEDB;Data Source=%1,%2;Initial Catalog=%3;User ID=%4")
            .arg(qEnvironmentVariable("QZ_TEST_PG_HOST"), qEnvironmentVariable("QZ_TEST_PG_PORT"),
                 QString::fromLatin1(m_name), qEnvironmentVariable("QZ_TEST_PG_USER"));
    }
    bool exists() const override {
        QString count;
        // A failed query also reads as "does not exist"; g_lastError tells the two apart.
        return pgAdmin("SELECT COUNT(*) FROM pg_database WHERE datname = '" + m_name + "'", &count) &&
            count == QLatin1String("1");
    }

private:
    QByteArray m_name;
};

} // namespace

std::unique_ptr<NewDatabaseTarget> NewDatabaseTarget::make(ado::SqlTarget target, const QString& folder) {
    if (target == ado::SqlTarget::Sqlite)
        return std::make_unique<SqliteTarget>(folder + QStringLiteral("/app.db"));
    if (!pgConfigured())
        return nullptr;
    return std::make_unique<PgTarget>(newPgName());
}

QString CatalogTestDb::lastError() { return g_lastError; }

std::unique_ptr<CatalogTestDb> CatalogTestDb::open(ado::SqlTarget target) {
    if (target == ado::SqlTarget::Sqlite) {
        sqlite3* db = nullptr;
        if (sqlite3_open(":memory:", &db) != SQLITE_OK) {
            g_lastError = QStringLiteral("sqlite3_open failed");
            // sqlite3_open usually hands out a handle even when it fails, and that handle must be
            // closed.
            sqlite3_close(db);
            return nullptr;
        }
        return std::make_unique<SqliteDb>(db);
    }
    if (!pgConfigured())
        return nullptr;
    const QByteArray name = newPgName();
    if (!pgAdmin("CREATE DATABASE " + name))
        return nullptr;
    PGconn* c = PQconnectdb(pgConnInfo(name).constData());
    if (PQstatus(c) != CONNECTION_OK) {
        g_lastError = QString::fromUtf8(PQerrorMessage(c));
        PQfinish(c);
        return nullptr;
    }
    // Keeps the server's notices, which libpq prints to stderr, out of the test output.
    PQclear(PQexec(c, "SET client_min_messages = warning"));
    return std::make_unique<PgDb>(c, name);
}

} // namespace qztest
