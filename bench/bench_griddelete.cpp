// The grid's delete of its selected rows: every row of the demo's Contacts selected (10,000
// and 100,000 of them), Delete asked and answered Yes, the rows gone from the database and
// the grid read again, against one DELETE ... WHERE ContactId IN (...) of the same keys
// through the engine's C API (sqlite3, libpq) on the same table filled the same way, in
// interleaved rounds. Goal: at most 1.5 times. After the grid's delete another connection
// (the C API's) must read the table within 1 s. SQLite always; PostgreSQL on the tests'
// server when one is named (source <(scripts/services start)).
//   bench_griddelete [rounds]

#include "BenchAnswerer.h"
#include "BenchTiming.h"

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Error.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/grid/RecordsetRowSource.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QTemporaryDir>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <memory>

namespace {

struct Engine {
    const char* name;
    bool postgres;
    QString connection; // the program's connection string
    QByteArray native; // the SQLite file, or libpq's conninfo
};

// Runs `sql` through the engine's C API on a connection of its own; false (said on stderr)
// when it fails. `count`, when given, takes the first value of the first row.
bool runNative(const Engine& e, const QByteArray& sql, long* count = nullptr) {
    if (!e.postgres) {
        sqlite3* db = nullptr;
        bool ok = sqlite3_open(e.native.constData(), &db) == SQLITE_OK;
        sqlite3_busy_timeout(db, 5000);
        if (ok && count) {
            sqlite3_stmt* st = nullptr;
            ok = sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK &&
                sqlite3_step(st) == SQLITE_ROW;
            if (ok)
                *count = long(sqlite3_column_int64(st, 0));
            sqlite3_finalize(st);
        } else if (ok) {
            ok = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
        }
        if (!ok)
            std::fprintf(stderr, "sqlite3: %s\n", sqlite3_errmsg(db));
        sqlite3_close(db);
        return ok;
    }
    PGconn* pg = PQconnectdb(e.native.constData());
    bool ok = PQstatus(pg) == CONNECTION_OK;
    if (ok) {
        PGresult* r = PQexec(pg, sql.constData());
        ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
        if (ok && count)
            *count = PQntuples(r) > 0 ? std::atol(PQgetvalue(r, 0, 0)) : -1;
        PQclear(r);
    }
    if (!ok)
        std::fprintf(stderr, "libpq: %s\n", PQerrorMessage(pg));
    PQfinish(pg);
    return ok;
}

// The demo's Customers and Contacts anew, `rows` contacts over 100 customers.
bool fill(const Engine& e, int rows) {
    const QByteArray n = QByteArray::number(rows);
    const QByteArray numbers = e.postgres ? "generate_series(1, " + n + ") AS r(i)"
                                          : "(WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r WHERE i < " +
            n + ") SELECT i FROM r) r";
    const QByteArray customers = e.postgres ? "generate_series(1, 100) AS c(i)"
                                            : "(WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE "
                                              "i < 100) SELECT i FROM c) c";
    return runNative(e, "DROP TABLE IF EXISTS Contacts; DROP TABLE IF EXISTS Customers;"
                        "CREATE TABLE Customers (CustomerId INTEGER PRIMARY KEY, CustomerName VARCHAR(80));"
                        "CREATE TABLE Contacts (ContactId INTEGER PRIMARY KEY, CustomerId INTEGER REFERENCES "
                        "Customers (CustomerId), ContactName VARCHAR(80), Email VARCHAR(80), Phone VARCHAR(30));"
                        "CREATE INDEX Contacts_CustomerId ON Contacts (CustomerId);"
                        "INSERT INTO Customers SELECT i, 'Customer ' || i FROM " +
                            customers +
                            ";"
                            "INSERT INTO Contacts SELECT i, 1 + i % 100, 'Contact ' || i, 'c' || i || "
                            "'@example.com', '555-' || i FROM " +
                            numbers + ";" + (e.postgres ? "ANALYZE;" : ""));
}

struct GridSide {
    double ms = 0;
    double readAfterMs = 0; // another connection's read of the table after the delete
    bool ok = false;
};

GridSide gridDelete(const Engine& e, ado::Connection& conn, int rows) {
    GridSide out;
    if (!fill(e, rows))
        return out;
    ado::Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM Contacts ORDER BY ContactId"), conn, ado::adOpenKeyset,
            ado::adLockOptimistic);
    widgets::RecordsetRowSource source(rs);
    widgets::GridControl grid;
    grid.resize(900, 600);
    grid.options().allowDelete = true;
    grid.options().multiSelect = true;
    grid.applyOptions();
    grid.setRecordset(&source);
    grid.waitForRows();
    grid.show();
    QApplication::processEvents();
    grid.tableView()->selectAll();
    if (grid.selectedCount() != rows) {
        std::fprintf(stderr, "%d rows selected, not %d\n", grid.selectedCount(), rows);
        return out;
    }
    bool deleted = false;
    out.ms = bench::timeMs([&] { deleted = grid.deleteSelectedRows(); });
    long left = -1;
    out.readAfterMs = bench::timeMs([&] { runNative(e, "SELECT count(*) FROM Contacts", &left); });
    out.ok = deleted && left == 0 && grid.recordCount() == 0;
    if (!out.ok)
        std::fprintf(stderr, "the grid's delete left %ld rows in the table and %d in the grid\n", left,
                     int(grid.recordCount()));
    return out;
}

double nativeDelete(const Engine& e, int rows, bool& ok) {
    if (!fill(e, rows)) {
        ok = false;
        return 0;
    }
    QByteArray sql = "DELETE FROM Contacts WHERE ContactId IN (";
    for (int i = 1; i <= rows; ++i)
        sql += (i > 1 ? "," : "") + QByteArray::number(i);
    sql += ")";
    // Connected before the clock starts, as the grid's connection is.
    double ms = 0;
    if (!e.postgres) {
        sqlite3* db = nullptr;
        ok = ok && sqlite3_open(e.native.constData(), &db) == SQLITE_OK;
        ms = bench::timeMs([&] { ok = ok && sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK; });
        sqlite3_close(db);
    } else {
        PGconn* pg = PQconnectdb(e.native.constData());
        ok = ok && PQstatus(pg) == CONNECTION_OK;
        ms = bench::timeMs([&] {
            PGresult* r = PQexec(pg, sql.constData());
            ok = ok && PQresultStatus(r) == PGRES_COMMAND_OK;
            PQclear(r);
        });
        PQfinish(pg);
    }
    long left = -1;
    ok = ok && runNative(e, "SELECT count(*) FROM Contacts", &left) && left == 0;
    return ms;
}

int measure(const Engine& e, int rounds) {
    ado::Connection conn;
    try {
        if (!fill(e, 10))
            return 1;
        conn.Open(e.connection);
    } catch (const vb::Error& err) {
        std::fprintf(stderr, "%s: %s\n", e.name, err.what());
        return 1;
    }
    int failed = 0;
    for (const int rows : {10000, 100000}) {
        const QString loadBefore = bench::loadText();
        bool ok = true;
        double slowestRead = 0;
        const std::vector<bench::Runs> runs = bench::interleaved(
            rounds, {[&] {
                         const GridSide g = gridDelete(e, conn, rows);
                         ok = ok && g.ok;
                         slowestRead = std::max(slowestRead, g.readAfterMs);
                         return g.ms;
                     },
                     [&] { return nativeDelete(e, rows, ok); }});
        if (!ok) {
            std::printf("%s, %d rows: not measured (see above)\n", e.name, rows);
            failed = 1;
            continue;
        }
        std::printf("%s, %d selected rows of Contacts deleted through the grid\n", e.name, rows);
        bench::printRounds(rounds, loadBefore);
        const QByteArray what = QByteArray(e.name) + ": grid delete of " + QByteArray::number(rows) + " rows";
        bench::printRatio(what.constData(), runs[0], "one DELETE ... IN (...) through the C API", runs[1], 1.5);
        std::printf("%s: another connection read the table at most %.1f ms after the grid's delete ended; goal <= "
                    "1000 ms: %s\n",
                    e.name, slowestRead, slowestRead <= 1000 ? "met" : "MISSED");
        std::fflush(stdout);
    }
    return failed;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = bench::roundsFrom(argc, argv);
    bench::PrintingAnswerer printing;
    // "Delete the N selected rows?" is answered Yes; any other message fails the run.
    class YesToDelete : public ui::Answerer {
    public:
        explicit YesToDelete(bench::PrintingAnswerer& other) : m_other(other) {}
        QVariant answer(const ui::DialogCall& call) override {
            if (call.text.startsWith(QLatin1String("Delete the ")))
                return int(ui::vbYes);
            return m_other.answer(call);
        }

    private:
        bench::PrintingAnswerer& m_other;
    } answerer(printing);
    ui::setAnswerer(&answerer);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("griddelete.db"));
    int failed = measure({"SQLite", false, QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + file,
                          file.toUtf8()},
                         rounds);
    const QString host = qEnvironmentVariable("QZ_TEST_PG_HOST");
    if (host.isEmpty()) {
        std::printf("PostgreSQL: skipped, no server named (source <(scripts/services start) first)\n");
        return failed || printing.messages > 0 ? 1 : 0;
    }
    const QString name = QStringLiteral("qz_bench_griddelete_%1").arg(QCoreApplication::applicationPid());
    const QString port = qEnvironmentVariable("QZ_TEST_PG_PORT"), user = qEnvironmentVariable("QZ_TEST_PG_USER");
    const Engine pg{"PostgreSQL", true,
                    QStringLiteral("Provider=SQLOLEDB;Data Source=%1,%2;Initial Catalog=%3;User ID=%4")
                        .arg(host, port, name, user),
                    QStringLiteral("host=%1 port=%2 user=%3 dbname=%4").arg(host, port, user, name).toUtf8()};
    try {
        ado::Connection::CreateDatabase(pg.connection);
    } catch (const vb::Error& e) {
        std::fprintf(stderr, "PostgreSQL: %s\n", e.what());
        return 1;
    }
    failed |= measure(pg, rounds);
    try {
        ado::Connection::DropDatabase(pg.connection);
    } catch (const vb::Error&) {
        // A database of the bench's own name; the server is the tests' throwaway one.
    }
    return failed || printing.messages > 0 ? 1 : 0;
}
