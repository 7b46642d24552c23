/*
 * Builds a small database in the constructor, hands tests its connection string, and clears it
 * away on destruction. One branch per engine sets the connection string and the DDL; a shared part
 * then opens the database, creates the schema and inserts the same rows for both engines. m_name
 * is filled only for a server database and so tells the destructor whether there is one to drop.
 * Without a server host the constructor returns early, so a PostgreSQL test must find connection()
 * non-empty before it opens it.
 */
#pragma once
// A small application database for the query designer's tests: Customers, Orders referring
// to Customers, a view, and three of the system's own tables (two of them hidden by the browser), as a file database or on the tests' PostgreSQL server (a new
// database, dropped again at the end).

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Error.h"

#include <QDir>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>

namespace qdtest {

enum class Engine { Sqlite, Postgres };

inline QString engineName(Engine e) {
    return e == Engine::Sqlite ? QStringLiteral("sqlite") : QStringLiteral("postgres");
}

class QueryFixture {
public:
    explicit QueryFixture(Engine engine) : m_engine(engine) {
        QStringList ddl;
        if (engine == Engine::Sqlite) {
            m_conn = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + m_dir.filePath("app.db");
            ado::Connection::CreateDatabase(m_conn);
            ddl = {"CREATE TABLE Customers (Id INTEGER PRIMARY KEY, Name TEXT COLLATE NOCASE)",
                   "CREATE TABLE Orders (Id INTEGER PRIMARY KEY, CustomerId INTEGER REFERENCES Customers(Id), "
                   "Amount DOUBLE, OrderDate DATETIME)",
                   "CREATE VIEW BigOrders AS SELECT * FROM Orders WHERE Amount > 25",
                   "CREATE TABLE qzUserConfigCatalog (Id INTEGER PRIMARY KEY, Setting TEXT)",
                   "CREATE TABLE qzZSystemLanguage (Id INTEGER PRIMARY KEY, Caption TEXT)",
                   "CREATE TABLE qzGroupUsers (GroupId INTEGER, UserName TEXT)"};
        } else {
            const QString host = qEnvironmentVariable("QZ_TEST_PG_HOST");
            // Returning here leaves m_name empty, so the destructor does not try to reach a
            // server.
            if (host.isEmpty())
                return;
            m_server = QStringLiteral("%1,%2").arg(host, qEnvironmentVariable("QZ_TEST_PG_PORT"));
            // A random 64-bit number in hex keeps test runs that share a server from meeting in
            // one database.
            m_name = QStringLiteral("qz_qd_%1").arg(QRandomGenerator::global()->generate64(), 0, 16);
            m_conn = pg(m_name);
            ado::Connection::CreateDatabase(m_conn);
            // PostgreSQL folds unquoted names to lower case; the quotes keep the mixed-case names.
            ddl = {"CREATE TABLE \"Customers\" (\"Id\" integer PRIMARY KEY, \"Name\" text)",
                   "CREATE TABLE \"Orders\" (\"Id\" integer PRIMARY KEY, \"CustomerId\" integer REFERENCES "
                   "\"Customers\"(\"Id\"), \"Amount\" double precision, \"OrderDate\" timestamp)",
                   "CREATE VIEW \"BigOrders\" AS SELECT * FROM \"Orders\" WHERE \"Amount\" > 25",
                   "CREATE TABLE \"qzUserConfigCatalog\" (\"Id\" integer PRIMARY KEY, \"Setting\" text)",
                   "CREATE TABLE \"qzZSystemLanguage\" (\"Id\" integer PRIMARY KEY, \"Caption\" text)",
                   "CREATE TABLE \"qzGroupUsers\" (\"GroupId\" integer, \"UserName\" text)"};
        }
        ado::Connection c;
        c.Open(m_conn);
        // The DDL is written per engine and goes out natively. The inserts exist once, with #...#
        // dates that PostgreSQL would not take as they stand, so they go through Execute.
        for (const QString& s : ddl)
            c.ExecuteNative(s);
        // Customers come first because Orders refers to them. BigOrders (Amount > 25) holds orders
        // 3, 4 and 6; by date the orders run 1, 2, 3, 6, 4, 5.
        for (const char* s :
             {"INSERT INTO Customers (Id, Name) VALUES (1, 'Alpha')",
              "INSERT INTO Customers (Id, Name) VALUES (2, 'Acme')",
              "INSERT INTO Customers (Id, Name) VALUES (3, 'Bravo')",
              "INSERT INTO Orders VALUES (1, 1, 10, #2024-01-03#)",
              "INSERT INTO Orders VALUES (2, 1, 20, #2024-01-06#)",
              "INSERT INTO Orders VALUES (3, 2, 30, #2024-01-10#)",
              "INSERT INTO Orders VALUES (4, 3, 40, #2024-01-12#)", "INSERT INTO Orders VALUES (5, 2, 3, #2024-02-01#)",
              "INSERT INTO Orders VALUES (6, 2, 30, #2024-01-11#)"})
            c.Execute(QString::fromLatin1(s));
        c.Close();
    }
    ~QueryFixture() {
        if (m_name.isEmpty())
            return;
        try {
            ado::Connection admin;
            // PostgreSQL cannot drop the database a session is connected to, so the drop runs from
            // the postgres database.
            admin.Open(pg(QStringLiteral("postgres")));
            admin.Execute(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(m_name));
        } catch (const vb::Error&) {}
    }
    QueryFixture(const QueryFixture&) = delete;
    QueryFixture& operator=(const QueryFixture&) = delete;

    // Empty when the engine is PostgreSQL and no test server is set up.
    const QString& connection() const { return m_conn; }
    QString folder() const { return m_dir.path(); }

    // The rows of a statement as "a|b;c|d".
    static QString rows(ado::Connection& c, const QString& sql) {
        // Ids and names of Customers give "1|Alpha;2|Acme;3|Bravo"; no rows give "". Row order is
        // the statement's own, so comparisons need an ORDER BY.
        QStringList out;
        for (ado::Recordset rs = c.Execute(sql); !rs.IsEOF(); rs.MoveNext()) {
            QStringList cols;
            for (int i = 0; i < rs.Fields().Count(); ++i)
                cols << rs.Fields(i).Value().toString();
            out << cols.join(QLatin1Char('|'));
        }
        return out.join(QLatin1Char(';'));
    }

private:
    // Reads m_server, which must be set first.
    QString pg(const QString& database) const {
        return QStringLiteral("Provider=SQLOLEDB;Data Source=%1;Initial Catalog=%2;User ID=%3")
            .arg(m_server, database, qEnvironmentVariable("QZ_TEST_PG_USER"));
    }
    Engine m_engine;
    // Deletes its folder, and the SQLite file in it, on destruction.
    QTemporaryDir m_dir;
    QString m_conn, m_server, m_name;
};

} // namespace qdtest
