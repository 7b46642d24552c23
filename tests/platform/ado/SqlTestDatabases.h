/*
 * Lets one expected string judge two SQL engines: both database classes offer the same run(),
 * which flattens the outcome into a Result. A test builds a database object, asks PgDb for
 * unavailable() first, then runs the text of fixture() for the matching target. readNames() then
 * collects that database's names through the same run(). The texts in runCases use bracketed
 * names, # dates and TOP, so they need translating before an engine can take them. State lives in
 * the connections: tables, registered functions and the search path last no longer than the object
 * that owns them.
 */
#pragma once
// Thin test-only access to an in-memory SQLite database and a PostgreSQL scratch schema:
// run a text, get its rows as "a|b;c|d" (NULL for Null, booleans as 1/0), or the engine's error.
// A fixture of the same tables and rows on both, built with SqlLiteral, and statements with
// the rows they must give on every engine.

#include "platform/ado/SqlDialect.h"
#include "platform/ado/sqlite/SqliteFunctions.h"

#include <QDateTime>
#include <QStringList>
#include <algorithm>
#include <libpq-fe.h>
#include <optional>
#include <sqlite3.h>
#include <unistd.h>

namespace sqltest {

struct Result {
    // Starts false, so a Result counts as a failure until run() has got through the whole text.
    bool ok = false;
    // Empty for a statement without rows as well as for a failed one, so check ok before reading
    // anything into it.
    QString rows; // "a|b;c|d"
    QString error;
};

// Sorts the joined row texts by character code, not by column value: "Bob" comes before "alice",
// and "10" before "9". Both engines go through the same sort, so their own row order and collation
// drop out of the comparison. Pass false when the statement's ORDER BY is itself under test.
inline QString joinRows(QStringList rows, bool sort) {
    if (sort)
        rows.sort();
    return rows.join(QLatin1Char(';'));
}

class SqliteDb {
public:
    SqliteDb() {
        // Each ":memory:" connection gets a database of its own, so two SqliteDb objects never see
        // each other's tables.
        sqlite3_open(":memory:", &m_db);
        // SQLite registers functions per connection, so this has to follow the open and come
        // before any statement that calls them.
        ado::RegisterSqliteFunctions(m_db);
    }
    ~SqliteDb() { sqlite3_close(m_db); }
    // The object owns the handle; a copy would close the same connection twice.
    SqliteDb(const SqliteDb&) = delete;
    SqliteDb& operator=(const SqliteDb&) = delete;

    // Runs every statement of the text; the rows are those of the last one.
    Result run(const QString& sql, bool sortRows = false) {
        // tail points into this buffer throughout the loop, so it must outlive the loop.
        const QByteArray text = sql.toUtf8();
        const char* tail = text.constData();
        QStringList rows;
        while (tail && *tail) {
            sqlite3_stmt* st = nullptr;
            // Compiles one statement and moves tail to the start of the next. Outside an explicit
            // transaction, statements that ran before a failing one keep their effect.
            if (sqlite3_prepare_v2(m_db, tail, -1, &st, &tail) != SQLITE_OK)
                return {false, {}, QString::fromUtf8(sqlite3_errmsg(m_db))};
            // Blanks or a comment alone compile to no statement. Skipping them before rows is
            // cleared keeps the result of a SELECT that is followed by a line break or a closing
            // comment.
            if (!st)
                continue;
            // Drops the previous statement's rows: for "UPDATE ...; SELECT ..." only those of the
            // SELECT remain.
            rows.clear();
            int rc;
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
                QStringList cols;
                // The type is checked before the text is fetched, because sqlite3_column_text
                // gives a null pointer for NULL and may convert the stored value.
                for (int c = 0; c < sqlite3_column_count(st); ++c)
                    cols << (sqlite3_column_type(st, c) == SQLITE_NULL
                                 ? QStringLiteral("NULL")
                                 : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c))));
                rows << cols.join(QLatin1Char('|'));
            }
            // Finalized on success and failure alike, since an open statement would keep
            // sqlite3_close from closing. Finalizing reports the failed step's error again, so
            // sqlite3_errmsg below still describes it.
            sqlite3_finalize(st);
            if (rc != SQLITE_DONE)
                return {false, {}, QString::fromUtf8(sqlite3_errmsg(m_db))};
        }
        return {true, joinRows(rows, sortRows), {}};
    }

private:
    sqlite3* m_db = nullptr;
};

// A private schema on the test server, dropped again when the object goes.
class PgDb {
public:
    PgDb() {
        const QByteArray host = qgetenv("QZ_TEST_PG_HOST");
        // Leaves m_conn null and m_ready false; unavailable() then gives the reason.
        if (host.isEmpty())
            return;
        const QByteArray info = "host=" + host + " port=" + qgetenv("QZ_TEST_PG_PORT") +
            " user=" + qgetenv("QZ_TEST_PG_USER") + " dbname=postgres connect_timeout=10";
        // libpq hands back a connection object even when connecting fails, which is why the
        // message can be read from it and the destructor still has to finish it.
        m_conn = PQconnectdb(info.constData());
        if (PQstatus(m_conn) != CONNECTION_OK) {
            m_error = QString::fromUtf8(PQerrorMessage(m_conn));
            return;
        }
        // Test programs run side by side: the extension may be in creation elsewhere.
        for (int attempt = 0; attempt < 20 && !run(QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext")).ok;
             ++attempt)
            usleep(100000);
        // The process id keeps programs that run at the same time in separate schemas. Ids get
        // reused, so a schema left by an earlier process of the same number is dropped first.
        m_schema = QStringLiteral("qzlang_%1").arg(getpid());
        run(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(m_schema));
        // The new schema comes first in the path, so unqualified tables and functions are created
        // there. public stays in it so that types installed there, such as citext, can still be
        // found.
        Result r = run(QStringLiteral("CREATE SCHEMA %1; SET search_path TO %1, public").arg(m_schema));
        // The functions a database gets with its schema, which translated statements call.
        for (const QString& statement : ado::SchemaFunctionStatements(ado::SqlTarget::Postgres))
            if (r.ok)
                r = run(statement);
        // The loop above stops running statements at the first failure, so r holds that error and
        // not the outcome of a later statement.
        if (r.ok)
            m_ready = true;
        else
            m_error = r.error;
    }
    ~PgDb() {
        // The drop needs the connection, so it must come before PQfinish.
        if (m_ready)
            run(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(m_schema));
        if (m_conn)
            PQfinish(m_conn);
    }
    PgDb(const PgDb&) = delete;
    PgDb& operator=(const PgDb&) = delete;

    // Empty when the server can be used, else why not.
    QString unavailable() const {
        if (qgetenv("QZ_TEST_PG_HOST").isEmpty())
            return QStringLiteral(
                "QZ_TEST_PG_HOST is not set: run the tests through scripts/test, which starts the server");
        return m_ready ? QString() : QStringLiteral("PostgreSQL test server not usable: ") + m_error;
    }

    Result run(const QString& sql, bool sortRows = false) {
        // Sends the whole text at once and returns the result of the last statement. Without
        // transaction commands in the text, PostgreSQL treats it as one transaction, so a failure
        // undoes the earlier statements too, unlike in SqliteDb. With a null connection the result
        // is null, which counts as a fatal error here and gives ok = false.
        PGresult* res = PQexec(m_conn, sql.toUtf8().constData());
        const auto status = PQresultStatus(res);
        Result out;
        // A command without rows passes with an empty rows text, as both loops below then run zero
        // times. An empty text has a status of its own and ends up here as a failure, while
        // SqliteDb accepts it.
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
            // The message belongs to res and must be copied before PQclear frees it.
            out.error = QString::fromUtf8(PQresultErrorMessage(res));
            PQclear(res);
            return out;
        }
        QStringList rows;
        for (int r = 0; r < PQntuples(res); ++r) {
            QStringList cols;
            for (int c = 0; c < PQnfields(res); ++c) {
                QString v = PQgetisnull(res, r, c) ? QStringLiteral("NULL") : QString::fromUtf8(PQgetvalue(res, r, c));
                // PostgreSQL writes booleans as t and f; they become 1 and 0 to match SQLite's. A
                // "NULL" set above passes through unchanged.
                if (PQftype(res, c) == 16) // boolean
                    v = v == u"t" ? QStringLiteral("1") : v == u"f" ? QStringLiteral("0") : v;
                cols << v;
            }
            rows << cols.join(QLatin1Char('|'));
        }
        PQclear(res);
        out.ok = true;
        out.rows = joinRows(rows, sortRows);
        return out;
    }

private:
    PGconn* m_conn = nullptr;
    QString m_schema, m_error;
    bool m_ready = false;
};

// The database's names, read with the query connections use.
template <typename Db> ado::SqlNames readNames(Db& db, ado::SqlTarget target) {
    ado::SqlNames names;
    const Result r = db.run(ado::SqlNamesQuery(target));
    // An empty result would otherwise split into one blank row. The third section runs to the end
    // of the row, so a "|" inside the last column survives. If the query fails, rows is empty and
    // so is the returned set of names.
    for (const QString& row : r.rows.split(u';', Qt::SkipEmptyParts))
        names.add(row.section(u'|', 0, 0), row.section(u'|', 1, 1), row.section(u'|', 2));
    return names;
}

// The fixture: column names in mixed case, text compared without case (NOCASE / citext),
// dates as each engine keeps them, values written through SqlLiteral.
inline QString fixture(ado::SqlTarget target) {
    const bool pg = target == ado::SqlTarget::Postgres;
    QString sql = pg
        ? QStringLiteral("CREATE TABLE \"My Orders\" (\"Order Id\" integer PRIMARY KEY, \"d\" timestamp, \"n\" citext,"
                         " \"qty\" integer, \"flag\" boolean, \"price\" double precision);"
                         "CREATE TABLE \"qzGroupUsers\" (\"qzUserId\" citext, \"qzSelect\" boolean);")
        : QStringLiteral("CREATE TABLE \"My Orders\" (\"Order Id\" INTEGER PRIMARY KEY, d TEXT, n TEXT COLLATE NOCASE,"
                         " qty INTEGER, flag BOOLEAN, price REAL);"
                         "CREATE TABLE qzGroupUsers (qzUserId TEXT COLLATE NOCASE, qzSelect BOOLEAN);");
    // The members follow the column order of "My Orders", which the INSERT below relies on.
    struct Order {
        int id;
        QVariant d;
        QVariant n;
        int qty;
        bool flag;
        double price;
    };
    const QVariant null = QVariant::fromValue(nullptr);
    auto at = [](int y, int m, int d, int h = 0, int mi = 0) {
        return QVariant(QDateTime(QDate(y, m, d), QTime(h, mi)));
    };
    // Rows 1 and 2 share a day but not a time, so d > #12/31/2003# must drop row 1 and keep row 2.
    // Rows 5 and 6 carry the nulls. The prices are exact binary fractions, so both engines can
    // hold them without rounding.
    const Order orders[] = {
        {1, at(2003, 12, 31), QStringLiteral("ab"), 3, true, 2.5},
        {2, at(2003, 12, 31, 23, 59), QStringLiteral("AB"), 7, false, 0.25},
        {3, at(2004, 1, 1), QStringLiteral("ab"), 1, true, 10.75},
        {4, at(2004, 1, 5, 13, 5), QStringLiteral("x"), 9, false, 1.5},
        {5, at(2004, 2, 1), null, 4, true, 3.5},
        {6, null, QStringLiteral("it's"), 6, false, 4.5},
        {7, at(2004, 1, 20), QStringLiteral("Abc"), 2, true, 5.5},
    };
    for (const Order& o : orders) {
        // The INSERT names no columns, so this order must match CREATE TABLE.
        const QVariantList values{o.id, o.d, o.n, o.qty, o.flag, o.price};
        QStringList literals;
        for (const QVariant& v : values)
            literals << ado::SqlLiteral(v, target);
        sql += QStringLiteral("INSERT INTO \"My Orders\" VALUES (%1);").arg(literals.join(u','));
    }
    // "SYSTEM" and "System" differ only in case, so a comparison with 'System' must treat them
    // alike; the null user matches neither = nor <>.
    const QVariant users[][2] = {{QStringLiteral("SYSTEM"), true},
                                 {QStringLiteral("System"), true},
                                 {QStringLiteral("alice"), false},
                                 {QStringLiteral("Bob"), true},
                                 {null, false}};
    for (const auto& u : users)
        sql += QStringLiteral("INSERT INTO \"qzGroupUsers\" VALUES (%1, %2);")
                   .arg(ado::SqlLiteral(u[0], target), ado::SqlLiteral(u[1], target));
    return sql;
}

// Statements as configurations write them, and the rows every engine must give (sorted
// unless the statement orders them).
struct RunCase {
    const char* sql;
    const char* rows;
};

// Each case expects an untouched fixture. The final DELETE removes rows 1, 2 and 3 of seven and
// leaves 4; after the UPDATE and INSERT cases it would find only rows 1 and 3 among eight and
// leave 6. TOP 30 PERCENT of seven rows is 2.1, rounded up to three: ids 4, 2 and 6. Nulls sort
// first ascending and last descending, and joining text with a null gives NULL.
inline const RunCase runCases[] = {
    {"SELECT TOP 5 [Order Id] FROM [My Orders] WHERE d > #12/31/2003# AND n = 'a' & 'b'", "2;3"},
    {"SELECT qzUserId FROM qzGroupUsers WHERE qzUserId <> 'System'", "Bob;alice"},
    {"SELECT qzUserId FROM qzGroupUsers WHERE qzUserId = 'system'", "SYSTEM;System"},
    {"SELECT TOP 3 [Order Id], qty FROM [My Orders] ORDER BY qty DESC", "4|9;2|7;6|6"},
    {"SELECT TOP 30 PERCENT [Order Id] FROM [My Orders] ORDER BY qty DESC", "4;2;6"},
    {"SELECT DISTINCT TOP 2 d FROM [My Orders] WHERE qty > 1 ORDER BY d", "NULL;2003-12-31 00:00:00"},
    {"SELECT [Order Id] FROM [My Orders] ORDER BY n, [Order Id]", "5;1;2;3;7;6;4"},
    {"SELECT [Order Id] FROM [My Orders] ORDER BY d DESC", "5;7;4;3;2;1;6"},
    {"SELECT [Order Id] FROM [My Orders] WHERE flag <> 0", "1;3;5;7"},
    {"SELECT [Order Id] FROM [My Orders] WHERE flag = True AND qty < 4", "1;3;7"},
    {"SELECT [Order Id] FROM [My Orders] WHERE [My Orders].flag = False", "2;4;6"},
    {"SELECT qzUserId FROM qzGroupUsers WHERE qzSelect <> 0 And qzUserId <> 'System'", "Bob"},
    {"SELECT [Order Id] FROM [My Orders] WHERE n LIKE 'a*'", "1;2;3;7"},
    {"SELECT [Order Id] FROM [My Orders] WHERE n LIKE '*B?'", "7"},
    {"SELECT [Order Id] FROM [My Orders] WHERE n Like 'it''*' Or n = 'X'", "4;6"},
    {"SELECT [Order Id] FROM [My Orders] WHERE d BETWEEN #1/1/2004# AND #1/31/2004 11:59:59 PM#", "3;4;7"},
    {"SELECT [Order Id] FROM [My Orders] WHERE d = #1/5/2004 1:05:00 PM#", "4"},
    {"SELECT [Order Id] FROM [My Orders] WHERE d < Now() AND d >= #1/1/90# AND d < Date()", "1;2;3;4;5;7"},
    {"SELECT [Order Id], Year(d), Month(d), Day(d) FROM [My Orders] WHERE [Order Id] = 4", "4|2004|1|5"},
    {"SELECT IIf(qty > 5, 'big', 'small') & '-' & UCase(n) FROM [My Orders] ORDER BY [Order Id]",
     "small-AB;big-AB;small-AB;big-X;NULL;big-IT'S;small-ABC"},
    {"SELECT Nz(n, '?'), Len(Nz(n, '')), Mid(n, 2, 2), Left(n, 1), Right(n, 2), LCase(n) FROM [My Orders] "
     "WHERE [Order Id] IN (5, 6, 7) ORDER BY [Order Id]",
     "?|0|NULL|NULL|NULL|NULL;it's|4|t'|i|'s|it's;Abc|3|bc|A|bc|abc"},
    {"SELECT [Order Id] FROM [My Orders] WHERE IsNull(n) OR IsNull(d)", "5;6"},
    {"SELECT [Order Id] FROM [My Orders] WHERE InStr(n, 'b') > 1", "1;2;3;7"},
    {"SELECT [Order Id], qty Mod 4 FROM [My Orders] WHERE qty > 5", "2|3;4|1;6|2"},
    {"SELECT qty + 1 & '/' & qty * 2 FROM [My Orders] WHERE n = 'A' & 'bc' OR 'i' & 'T''s' = n", "3/4;7/12"},
    {"SELECT n FROM [My Orders] WHERE [Order Id] IN (SELECT TOP 2 [Order Id] FROM [My Orders] ORDER BY price DESC) ORDER BY n",
     "ab;Abc"},
    {"SELECT Count(*) As Total, Max(price) As Highest FROM [My Orders] WHERE price > 1.5 /* [x] & #1/1/2000# */",
     "5|10.75"},
    {"SELECT 'TOP 5 [x] & True * #1/1/2000#' -- [y] & True", "TOP 5 [x] & True * #1/1/2000#"},
    {"UPDATE [My Orders] SET flag = True, n = 'z' & n WHERE [Order Id] = 2; "
     "SELECT [Order Id], n FROM [My Orders] WHERE flag = True AND n LIKE 'Z*'",
     "2|zAB"},
    {"INSERT INTO [My Orders] ([Order Id], d, n, qty, flag, price) VALUES (8, #2/29/2004 1:05 PM#, 'new', 1, False, 0.5);"
     "SELECT d, n FROM [My Orders] WHERE [Order Id] = 8 AND flag = False",
     "2004-02-29 13:05:00|new"},
    {"DELETE FROM [My Orders] WHERE n = 'AB'; SELECT Count(*) FROM [My Orders]", "4"},
};

} // namespace sqltest
