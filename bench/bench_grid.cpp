// The grid over a million rows as a user waits for it, from the click: the first painted
// page and the count complete (the last row in and painted), then scrolling to the last row
// and grouping by one column (from the click to the grouped grid painted: a grouping over
// more than 100,000 records opens its groups as they are shown, the tree laying out the
// records of a group when it is opened); each against a minimal C reader on the sqlite3 API
// reading every column of every row in the same run. Grouping also against reading that column
// through the recordset and sorting it, and against the C reader doing the same; and the
// model's memory per row beyond the rows themselves. Every figure is the min and median of
// 5 runs, the goal judged on the median.
// The open returns after the first 10,000 rows while the others are read on another thread,
// so it is no floor for what waits for every row: the C reader's whole read is.
// At 10,000 rows binding and painting the first page take about 5.8 ms against an open of
// 2.7 ms: nearly all of it is painting one page, which scrolling to the last row costs as
// well (5.3 ms). That part does not grow with the rows, so the goal is judged on a million.
//   bench_grid [rows]   (default 1000000)
//   bench_grid --scale  (not in CI) 10,000,000 rows, on SQLite and, when a test server is
//                       named (source <(scripts/services start)), on PostgreSQL: from the
//                       click, the time to the first painted page and to the count complete;
//                       the time to group (the click to the grouped grid painted; goal at
//                       most 2 s on SQLite) and the peak memory a row costs, once each.
//                       The figures measured are written in bench/README.md.
//   bench_grid --scale sqlite  the same on SQLite only; --scale postgresql on PostgreSQL only
//                       (a first read: after SQLite in the same process it reuses the chunks
//                       SQLite's rows left); QZ_BENCH_ROWS=n on n rows.

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/grid/RecordsetRowSource.h"

#include "BenchPostgres.h"
#include "BenchTiming.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QAbstractItemView>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// A table of `rows` rows: an id, a name, one of 50 cities, an amount and a date.
bool makeDatabase(const QString& path, int rows) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    sqlite3_exec(db,
                 "CREATE TABLE People(Id INTEGER PRIMARY KEY, Name TEXT, City TEXT, Amount REAL, Joined TEXT);"
                 "BEGIN;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO People VALUES(?,?,?,?,?)", -1, &st, nullptr);
    for (int i = 1; i <= rows; ++i) {
        const QByteArray name = "Person " + QByteArray::number(i);
        const QByteArray city = "City " + QByteArray::number((qint64(i) * 7919) % 50);
        sqlite3_bind_int(st, 1, i);
        sqlite3_bind_text(st, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, city.constData(), int(city.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(st, 4, (i % 1000) / 10.0);
        sqlite3_bind_text(st, 5, "2024-01-01", -1, SQLITE_STATIC);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return true;
}

struct Runs {
    double min = 0, median = 0;
};

// `before` runs untimed ahead of each timed `work`.
Runs timed(const std::function<void()>& work, const std::function<void()>& before = {}) {
    std::vector<double> ms;
    for (int run = 0; run < 5; ++run) {
        if (before)
            before();
        QElapsedTimer t;
        t.start();
        work();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms.front(), ms[ms.size() / 2]};
}

// The process's anonymous resident memory now (its heap and mappings, not its code).
qint64 residentAnonBytes() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("RssAnon:"))
            return line.mid(8).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

void print(const char* what, const Runs& r, const Runs& reference, const char* goal) {
    std::printf("%-34s %9.1f ms (median %9.1f)  ratio %.3f (median %.3f)  %s\n", what, r.min, r.median,
                r.min / reference.min, r.median / reference.median, goal);
}

// The C floor of the whole read: every column of every row through the sqlite3 API.
void readEveryRowInC(const QString& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM People", -1, &st, nullptr);
    size_t bytes = 0;
    const int columns = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0; c < columns; ++c)
            bytes += sqlite3_column_type(st, c) == SQLITE_TEXT ? size_t(sqlite3_column_bytes(st, c))
                                                               : size_t(sqlite3_column_int64(st, c) != 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    if (bytes == 0)
        std::fprintf(stderr, "nothing read\n");
}

// The C floor of grouping: one column read through the sqlite3 API and sorted.
void readAndSortInC(const QString& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT City FROM People", -1, &st, nullptr);
    std::vector<std::string> values;
    while (sqlite3_step(st) == SQLITE_ROW)
        values.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                            size_t(sqlite3_column_bytes(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    std::sort(values.begin(), values.end());
}

// Groups by City and paints the grouped grid: over many rows the grouping is made on a thread,
// the rows shown as they were meanwhile, so it is waited for here; else only the click would
// be timed.
void groupAndPaint(widgets::GridControl& grid) {
    grid.addGroup(grid.column("City")->index());
    while (grid.arranging())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    grid.grab();
}

// A 10,000,000-row catalog as a user meets it, once, each time from the click: open, bind
// and paint the first page (the rest still arriving); the last row in and the count complete;
// group by a column; the peak memory of it all per row, beyond what the process held before,
// against the rows' raw size (8 bytes a number, a text's bytes). Goals: the first page at
// most 0.3 s on SQLite and 0.5 s on PostgreSQL, grouping at most 2 s on SQLite, the memory
// at most 1.3 times raw.
void atScale(const char* engine, const QString& cs, int rows, double firstGoal, double groupGoal) {
    bench::resetPeak();
    const qint64 base = bench::peakBytes(), anonBase = residentAnonBytes();
    ado::Connection conn;
    conn.Open(cs);
    conn.setCommandTimeout(0);
    const double raw =
        conn.Execute(QStringLiteral("SELECT SUM(16 + LENGTH(Name) + LENGTH(City) + LENGTH(Joined)) FROM People"))
            .Fields(0)
            .Value()
            .toDouble();
    ado::Recordset rs;
    std::unique_ptr<widgets::RecordsetRowSource> src;
    widgets::GridControl grid;
    grid.resize(1000, 700);
    grid.show();
    QElapsedTimer click;
    click.start();
    const double opened = bench::timeMs(
        [&] { rs.Open(QStringLiteral("SELECT * FROM People"), conn, ado::adOpenKeyset, ado::adLockOptimistic); });
    src = std::make_unique<widgets::RecordsetRowSource>(rs);
    grid.setRecordset(src.get());
    grid.grab();
    const double first = click.nsecsElapsed() / 1e6;
    const int shownFirst = grid.recordCount();
    const qint64 anonFirst = residentAnonBytes() - anonBase;
    grid.waitForRows();
    grid.grab();
    const double complete = click.nsecsElapsed() / 1e6;
    const qint64 peak = bench::peakBytes() - base, anonIn = residentAnonBytes() - anonBase;
    const double group = bench::timeMs([&] { groupAndPaint(grid); });
    std::printf("%s resident beyond the start: %.0f MB at the first page, %.0f MB once all rows are in, peak %.0f "
                "MB\n",
                engine, double(anonFirst) / 1048576.0, double(anonIn) / 1048576.0, double(peak) / 1048576.0);
    std::printf("%s, %d rows (%s): first painted page %.2f s (goal <= %.1f; the open %.2f s, %d rows shown), "
                "count complete %.1f s, group by City (the click to the grouped grid painted) %.2f s%s, "
                "memory once all rows are in %.0f bytes a row (%.0f MB), %.2f times raw (goal <= 1.3)\n",
                engine, grid.recordCount() == rows ? rows : -1, qPrintable(bench::loadText()), first / 1000, firstGoal,
                opened / 1000, shownFirst, complete / 1000, group / 1000,
                groupGoal > 0 ? qPrintable(QStringLiteral(" (goal <= %1)").arg(groupGoal)) : "", double(peak) / rows,
                double(peak) / 1048576.0, double(peak) / raw);
    grid.setRecordset(nullptr);
}

int runAtScale(const QByteArray& only) {
    const int rows =
        qEnvironmentVariableIntValue("QZ_BENCH_ROWS") > 0 ? qEnvironmentVariableIntValue("QZ_BENCH_ROWS") : bench::ScaleRows;
    if (only != "postgresql") {
        QTemporaryDir dir;
        const QString path = dir.filePath("bench.db");
        if (!makeDatabase(path, rows)) {
            std::fprintf(stderr, "cannot create %s\n", qPrintable(path));
            return 1;
        }
        atScale("SQLite", QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path, rows, 0.3, 2);
    }
    const QString cs = only == "sqlite" ? QString() : bench::postgresDatabase();
    if (cs.isEmpty())
        return 0;
    ado::Connection::CreateDatabase(cs);
    {
        ado::Connection conn;
        conn.Open(cs);
        conn.setCommandTimeout(0); // ten million rows take a while on a busy machine
        conn.Execute(QStringLiteral("CREATE TABLE People (Id INTEGER PRIMARY KEY, Name TEXT, City TEXT, "
                                    "Amount DOUBLE PRECISION, Joined TEXT)"));
        conn.Execute(
            QStringLiteral("INSERT INTO People SELECT i, 'Person ' || i, 'City ' || ((i::bigint * 7919) % 50), "
                           "(i % 1000) / 10.0, '2024-01-01' FROM generate_series(1, %1) AS i")
                .arg(rows));
    }
    atScale("PostgreSQL", cs, rows, 0.5, 0);
    ado::Connection::DropDatabase(cs);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--scale") == 0)
        return runAtScale(argc > 2 ? QByteArray(argv[2]) : QByteArray());
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1000000;
    QTemporaryDir dir;
    const QString path = dir.filePath("bench.db");
    if (!makeDatabase(path, rows)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(path));
        return 1;
    }

    ado::Connection conn;
    conn.Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path);
    const Runs cRead = timed([&] { readEveryRowInC(path); });
    ado::Recordset rs;
    std::unique_ptr<widgets::RecordsetRowSource> src;
    widgets::GridControl grid;
    grid.resize(1000, 700);
    grid.show();
    // From the click: the open, the bind and the first page painted; then the last row in
    // and the count painted.
    std::vector<double> firstMs, completeMs;
    for (int run = 0; run < 5; ++run) {
        grid.setRecordset(nullptr);
        src.reset();
        if (rs.State() == ado::adStateOpen)
            rs.Close();
        QElapsedTimer click;
        click.start();
        rs.Open(QStringLiteral("SELECT * FROM People"), conn, ado::adOpenKeyset, ado::adLockOptimistic);
        src = std::make_unique<widgets::RecordsetRowSource>(rs);
        grid.setRecordset(src.get());
        grid.grab();
        firstMs.push_back(click.nsecsElapsed() / 1e6);
        grid.waitForRows();
        grid.grab();
        completeMs.push_back(click.nsecsElapsed() / 1e6);
    }
    const auto runsOf = [](std::vector<double> ms) {
        std::sort(ms.begin(), ms.end());
        return Runs{ms.front(), ms[ms.size() / 2]};
    };
    const Runs firstPage = runsOf(firstMs), complete = runsOf(completeMs);
    // Reading the grouped column through the recordset and sorting it.
    const Runs readSort = timed([&] {
        std::vector<QString> values;
        values.reserve(size_t(rows));
        ado::Recordset reader = rs.Clone();
        const int city = reader.Fields().IndexOf(QStringLiteral("City"));
        for (reader.MoveFirst(); !reader.IsEOF(); reader.MoveNext())
            values.push_back(reader.Fields(city).Value().toString());
        std::sort(values.begin(), values.end());
    });
    const Runs cFloor = timed([&] { readAndSortInC(path); });

    QAbstractItemView* view = grid.tableView();
    const Runs last = timed(
        [&] {
            view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
            grid.grab();
        },
        [&] {
            view->verticalScrollBar()->setValue(0);
            grid.grab();
        });
    const auto groupRuns = [&] {
        return timed([&] { groupAndPaint(grid); },
                     [&] {
                         grid.clearGroups();
                         grid.grab();
                     });
    };
    const Runs group = groupRuns();
    const size_t bytes = grid.modelBytesPerRow();
    // The same with the groups collapsed: the ordering and the groups without the tree's
    // layout of any record.
    grid.layout().options.defaultGroupExpansion = 1;
    const Runs groupCollapsed = groupRuns();
    grid.layout().options.defaultGroupExpansion = 0;
    // And with every group laid out, whatever its size, as before groups opened as shown.
    const int limit = grid.groupLayoutLimit();
    grid.setGroupLayoutLimit(std::numeric_limits<int>::max());
    const Runs groupWhole = groupRuns();
    grid.setGroupLayoutLimit(limit);

    std::printf("rows %d; each figure: min and median of 5 runs; %s\n", rows, qPrintable(bench::loadText()));
    std::printf("%-34s %9.1f ms (median %9.1f)\n", "read every row (C, sqlite3 API)", cRead.min, cRead.median);
    std::printf("%-34s %9.1f ms (median %9.1f)\n", "read City + sort (recordset)", readSort.min, readSort.median);
    std::printf("%-34s %9.1f ms (median %9.1f)\n", "read City + sort (C, sqlite3 API)", cFloor.min, cFloor.median);
    print("first painted page / C read", firstPage, cRead, "(goal <= 0.10)");
    print("count complete / C read", complete, cRead, "(goal <= 1.5)");
    print("scroll to the last row / C read", last, cRead, "");
    print("group by City / C read", group, cRead, "(goal < 2)");
    print("  of it with the groups collapsed", groupCollapsed, cRead, "");
    print("  every group laid out at once", groupWhole, cRead, "");
    print("group by City / recordset read+sort", group, readSort, "(goal <= 1.20)");
    print("group by City / C read+sort", group, cFloor, "");
    // The adapter's reading cursor walks the rows in the order read, which it keeps as a
    // count: no bytes a row of its own.
    std::printf("model bytes per row       %9zu     (goal < 32)\n", bytes);
    return 0;
}
