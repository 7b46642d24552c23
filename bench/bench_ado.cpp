// Recordset over a 1,000,000-row, 10-column SQLite table: open and walk to the end (reading
// every value) against a minimal C reader on the sqlite3 API in this process (the floor) and
// the sqlite3 shell reading the same rows into /dev/null; the memory the rows take against
// their raw size; a Filter over the rows against the same WHERE run by the C reader and the
// shell. Run as a user's program runs: TZ is left as it is.
// The same rows on PostgreSQL when a test server is named (source <(scripts/services start)):
// open and walk against a minimal libpq reader (best and median of five runs), and the peak
// memory of the first open against the raw data.
// Prints ratios (best and median run); goals: time <= 1.3x the C reader, memory <= 2x the raw data (1.3x on PostgreSQL).
// QZ_BENCH_ROWS=n runs it on fewer rows.

#include "platform/ado/Recordset.h"
#include "platform/vb/Error.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>
#include <vector>

namespace {

const int Rows = qEnvironmentVariableIntValue("QZ_BENCH_ROWS") > 0 ? qEnvironmentVariableIntValue("QZ_BENCH_ROWS")
                                                                   : 1000000;

qint64 residentBytes() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

// Milliseconds the sqlite3 shell takes to print the rows of `sql` into /dev/null.
double shellMs(const QString& file, const QString& sql) {
    QProcess p;
    p.setStandardOutputFile(QStringLiteral("/dev/null"));
    QElapsedTimer t;
    t.start();
    p.start(QStringLiteral("sqlite3"), {file, sql});
    p.waitForFinished(-1);
    if (p.exitCode() != 0)
        std::fprintf(stderr, "sqlite3 failed: %s\n", p.readAllStandardError().constData());
    return double(t.nsecsElapsed()) / 1e6;
}

// Milliseconds a minimal sqlite3 program takes to run `sql` and read every value of every
// row; `rows` gets the row count.
double readerMs(const QString& file, const QString& sql, long& rows) {
    QElapsedTimer t;
    t.start();
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr);
    const int columns = sqlite3_column_count(st);
    long n = 0, touched = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++n;
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER: touched += sqlite3_column_int64(st, c) != 0; break;
                case SQLITE_FLOAT: touched += sqlite3_column_double(st, c) != 0; break;
                case SQLITE_TEXT:
                    touched += sqlite3_column_text(st, c) != nullptr && sqlite3_column_bytes(st, c) > 0;
                    break;
                case SQLITE_BLOB: touched += sqlite3_column_bytes(st, c) > 0; break;
                default: break;
            }
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    if (touched == 0 && n > 0)
        std::printf("no values read\n");
    rows = n;
    return double(t.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> runs) {
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

// The highest resident size since the last resetPeak().
qint64 peakBytes() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

void resetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// Walks every value of an open recordset to its end.
void walk(ado::Recordset& rs) {
    const int fields = rs.Fields().Count();
    qint64 touched = 0;
    while (!rs.IsEOF()) {
        for (int f = 0; f < fields; ++f)
            touched += rs.Fields(f).Value().isValid();
        rs.MoveNext();
    }
    if (touched == 0)
        std::printf("no values read\n");
}

// Milliseconds a minimal libpq program takes to run `sql` and read every value.
double libpqMs(const QByteArray& conninfo, const char* sql) {
    QElapsedTimer t;
    t.start();
    PGconn* conn = PQconnectdb(conninfo.constData());
    PGresult* r = PQexec(conn, sql);
    if (PQresultStatus(r) != PGRES_TUPLES_OK)
        std::printf("libpq: %s\n", PQresultErrorMessage(r));
    long touched = 0;
    const int rows = PQntuples(r), columns = PQnfields(r);
    for (int row = 0; row < rows; ++row)
        for (int c = 0; c < columns; ++c)
            touched += !PQgetisnull(r, row, c) && PQgetlength(r, row, c) > 0 && *PQgetvalue(r, row, c) != 0;
    PQclear(r);
    PQfinish(conn);
    if (touched == 0 && rows > 0)
        std::printf("no values read\n");
    return double(t.nsecsElapsed()) / 1e6;
}

void postgresBench() {
    const QString host = qEnvironmentVariable("QZ_TEST_PG_HOST"), port = qEnvironmentVariable("QZ_TEST_PG_PORT"),
                  user = qEnvironmentVariable("QZ_TEST_PG_USER");
    if (host.isEmpty()) {
        std::printf("PostgreSQL: skipped, no server named (source <(scripts/services start) first)\n");
        return;
    }
    const QString name = QStringLiteral("qz_bench_%1").arg(QRandomGenerator::global()->generate(), 0, 16);
    const QString server = port.isEmpty() ? host : host + QLatin1Char(',') + port;
    const QString cs =
        QStringLiteral("Provider=SQLOLEDB;Data Source=%1;Initial Catalog=%2;User ID=%3").arg(server, name, user);
    const QByteArray conninfo =
        QStringLiteral("host=%1 port=%2 dbname=%3 user=%4").arg(host, port, name, user).toUtf8();
    ado::Connection::CreateDatabase(cs);
    {
        ado::Connection conn;
        conn.Open(cs);
        conn.Execute(QStringLiteral(
            "CREATE TABLE Big (Id INTEGER PRIMARY KEY, Qty INTEGER, Code INTEGER, Price DOUBLE PRECISION, Weight DOUBLE PRECISION, "
            "Name VARCHAR(30), City VARCHAR(20), Tag VARCHAR(8), Created TIMESTAMP, Active BOOLEAN)"));
        conn.Execute(
            QStringLiteral(
                "INSERT INTO Big SELECT i, i % 1000, (i::bigint * 7919) % 100003, (i % 997) * 1.25, (i % 89) / 7.0, "
                "'Customer ' || i, CASE i % 4 WHEN 0 THEN 'London' WHEN 1 THEN 'Paris' WHEN 2 THEN 'Berlin' ELSE 'Rome' END, "
                "chr(97 + i % 26) || chr(97 + i % 7), timestamp '2003-01-01' - (i % 5000) * interval '-1 minute', i % 2 = 1 "
                "FROM generate_series(1, %1) AS i")
                .arg(Rows));
        ado::Recordset sizes = conn.Execute(QStringLiteral(
            "SELECT sum(8 + 8 + 8 + 8 + 8 + octet_length(Name) + octet_length(City) + octet_length(Tag) + 19 + 8) FROM Big"));
        const qint64 raw = sizes.Fields(0).Value().toLongLong();
        sizes.Close();

        // The first open comes before any reader's result was held, so the process's heap
        // holds nothing freed that the rows could reuse unseen.
        constexpr int Runs = 5;
        std::vector<double> readers, ourRuns, opens;
        qint64 peak = 0;
        for (int run = 0; run < Runs; ++run) {
            ado::Recordset rs;
            resetPeak();
            const qint64 before = residentBytes();
            QElapsedTimer t;
            t.start();
            rs.Open(QStringLiteral("SELECT * FROM Big"), conn, ado::adOpenStatic, ado::adLockReadOnly);
            opens.push_back(double(t.nsecsElapsed()) / 1e6);
            if (run == 0)
                peak = peakBytes() - before;
            walk(rs);
            ourRuns.push_back(double(t.nsecsElapsed()) / 1e6);
            rs.Close();
            readers.push_back(libpqMs(conninfo, "SELECT * FROM \"Big\""));
        }
        const size_t fastest = size_t(std::min_element(ourRuns.begin(), ourRuns.end()) - ourRuns.begin());
        const double ours = ourRuns[fastest], opened = opens[fastest],
                     reader = *std::min_element(readers.begin(), readers.end());
        std::printf(
            "PostgreSQL open and walk %d rows x 10 fields (best of %d): recordset %.0f ms, libpq reader %.0f ms, ratio %.2f "
            "(goal <= 1.30)\n",
            Rows, Runs, ours, reader, ours / reader);
        std::printf("  median of %d: recordset %.0f ms, libpq reader %.0f ms, ratio %.2f (goal <= 1.30)\n", Runs,
                    median(ourRuns), median(readers), median(ourRuns) / median(readers));
        std::printf("  of which open (all rows read) %.0f ms, walk reading every value %.0f ms\n", opened,
                    ours - opened);
        std::printf("PostgreSQL memory: peak while opening %.1f MB, raw data %.1f MB, ratio %.2f (goal <= 1.30)\n",
                    double(peak) / 1048576.0, double(raw) / 1048576.0, double(peak) / double(raw));
    }
    ado::Connection::DropDatabase(cs);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.db"));
    const QString cs = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + file;
    try {
        ado::Connection::CreateDatabase(cs);
        ado::Connection conn;
        conn.Open(cs);
        conn.Execute(QStringLiteral(
            "CREATE TABLE Big (Id INTEGER PRIMARY KEY, Qty INTEGER, Code INTEGER, Price DOUBLE, Weight DOUBLE, "
            "Name VARCHAR(30) COLLATE NOCASE, City VARCHAR(20) COLLATE NOCASE, Tag VARCHAR(8) COLLATE NOCASE, "
            "Created DATETIME, Active BOOLEAN)"));
        conn.Execute(
            QStringLiteral(
                "WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r WHERE i < %1) "
                "INSERT INTO Big SELECT i, i % 1000, (i * 7919) % 100003, (i % 997) * 1.25, (i % 89) / 7.0, "
                "'Customer ' || i, CASE i % 4 WHEN 0 THEN 'London' WHEN 1 THEN 'Paris' WHEN 2 THEN 'Berlin' ELSE 'Rome' END, "
                "char(97 + i % 26) || char(97 + i % 7), datetime('2003-01-01', '+' || (i % 5000) || ' minutes'), i % 2 FROM r")
                .arg(Rows));
        qint64 raw = 0;
        {
            ado::Recordset sizes = conn.Execute(QStringLiteral(
                "SELECT sum(8 + 8 + 8 + 8 + 8 + length(CAST(Name AS BLOB)) + length(CAST(City AS BLOB)) + "
                "length(CAST(Tag AS BLOB)) + length(CAST(Created AS BLOB)) + 8) FROM Big"));
            raw = sizes.Fields(0).Value().toLongLong();
        }
        conn.Close();

        // The machine may be busy with other work: each side is timed five times, and both its
        // best run and its median count.
        const QString all = QStringLiteral("SELECT * FROM Big");
        constexpr int Runs = 5;
        std::vector<double> shells, readers, ourRuns, opens;
        long readerRows = 0;
        qint64 held = 0;
        conn.Open(cs);
        ado::Recordset rs;
        for (int run = 0; run < Runs; ++run) {
            shells.push_back(shellMs(file, all));
            readers.push_back(readerMs(file, all, readerRows));
            if (rs.State() == ado::adStateOpen)
                rs.Close();
            const qint64 before = residentBytes();
            QElapsedTimer t;
            t.start();
            rs.Open(all, conn, ado::adOpenStatic, ado::adLockReadOnly);
            opens.push_back(double(t.nsecsElapsed()) / 1e6);
            held = std::max(held, residentBytes() - before);
            walk(rs);
            ourRuns.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        const size_t fastest = size_t(std::min_element(ourRuns.begin(), ourRuns.end()) - ourRuns.begin());
        const double ours = ourRuns[fastest], opened = opens[fastest],
                     reader = *std::min_element(readers.begin(), readers.end()),
                     shell = *std::min_element(shells.begin(), shells.end());
        const double oursMedian = median(ourRuns), readerMedian = median(readers);
        std::printf(
            "open and walk %d rows x 10 fields (best of %d): recordset %.0f ms, C reader %.0f ms, ratio %.2f (goal <= 1.30); "
            "sqlite3 shell %.0f ms, ratio %.2f\n",
            Rows, Runs, ours, reader, ours / reader, shell, ours / shell);
        std::printf("  median of %d: recordset %.0f ms, C reader %.0f ms, ratio %.2f (goal <= 1.30)\n", Runs,
                    oursMedian, readerMedian, oursMedian / readerMedian);
        std::printf("  of which open (all rows read) %.0f ms, walk reading every value %.0f ms\n", opened,
                    ours - opened);
        std::printf("memory: rows held %.1f MB, raw data %.1f MB, ratio %.2f (goal <= 2.00)\n",
                    double(held) / 1048576.0, double(raw) / 1048576.0, double(held) / double(raw));

        const QString where = QStringLiteral("Qty > 500 AND City = 'paris' AND Tag LIKE 'b%'");
        double filter = 1e99, shellWhere = 1e99, readerWhere = 1e99;
        long matched = 0, readerMatched = 0;
        for (int run = 0; run < 3; ++run) {
            rs.setFilter(0);
            QElapsedTimer t;
            t.start();
            rs.setFilter(QStringLiteral("Qty > 500 AND City = 'paris' AND Tag LIKE 'b*'"));
            filter = std::min(filter, double(t.nsecsElapsed()) / 1e6);
            matched = rs.RecordCount();
            shellWhere = std::min(shellWhere, shellMs(file, QStringLiteral("SELECT * FROM Big WHERE ") + where));
            readerWhere = std::min(readerWhere,
                                   readerMs(file, QStringLiteral("SELECT * FROM Big WHERE ") + where, readerMatched));
        }
        std::printf(
            "filter over %d rows (%ld match, best of 3): recordset Filter %.0f ms, C reader WHERE %.0f ms (%ld match), "
            "ratio %.2f (goal <= 1.30); sqlite3 shell WHERE %.0f ms, ratio %.2f\n",
            Rows, matched, filter, readerWhere, readerMatched, filter / readerWhere, shellWhere, filter / shellWhere);
        rs.Close();
        conn.Close();
        postgresBench();
    } catch (const vb::Error& e) {
        std::fprintf(stderr, "bench_ado: %s\n", e.what());
        return 1;
    }
    return 0;
}
