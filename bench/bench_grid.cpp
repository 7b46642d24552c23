// The grid over a million rows: bind and first page, scroll to the last row, group by one
// column, each printed as a ratio of the time the rows took to open in the same run;
// grouping also against reading that column through the recordset and sorting it, and
// against a minimal C reader on the sqlite3 API doing the same; and the model's memory per
// row beyond the rows themselves. Every figure is the min and median of 5 runs.
// At 10,000 rows binding and painting the first page take about 5.8 ms against an open of
// 2.7 ms: nearly all of it is painting one page, which scrolling to the last row costs as
// well (5.3 ms). That part does not grow with the rows, so the goal is judged on a million.
//   bench_grid [rows]   (default 1000000)
//   bench_grid --scale  (not in CI) 10,000,000 rows, on SQLite and, when a test server is
//                       named (source <(scripts/services start)), on PostgreSQL: from the
//                       click, the time to the first painted page and to the count complete;
//                       the time to group and the peak memory a row costs, once each.
//                       The figures measured are written in bench/README.md.

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/grid/RecordsetRowSource.h"

#include "BenchPostgres.h"
#include "BenchTiming.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QAbstractItemView>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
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

void print(const char* what, const Runs& r, const Runs& reference, const char* goal) {
    std::printf("%-34s %9.1f ms (median %9.1f)  ratio %.3f (median %.3f)  %s\n", what, r.min, r.median,
                r.min / reference.min, r.median / reference.median, goal);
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

// A 10,000,000-row catalog as a user meets it, once, each time from the click: open, bind
// and paint the first page (the rest still arriving); the last row in and the count complete;
// group by a column; the peak memory of it all per row, beyond what the process held before,
// against the rows' raw size (8 bytes a number, a text's bytes). Goals: the first page at
// most 0.3 s on SQLite and 0.5 s on PostgreSQL, the memory at most 1.3 times raw.
void atScale(const char* engine, const QString& cs, int rows, double firstGoal) {
    bench::resetPeak();
    const qint64 base = bench::peakBytes();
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
    grid.waitForRows();
    grid.grab();
    const double complete = click.nsecsElapsed() / 1e6;
    const qint64 peak = bench::peakBytes() - base;
    const double group = bench::timeMs([&] {
        grid.addGroup(grid.column("City")->index());
        grid.grab();
    });
    std::printf("%s, %d rows (%s): first painted page %.2f s (goal <= %.1f; the open %.2f s, %d rows shown), "
                "count complete %.1f s, group by City %.1f s, memory once all rows are in %.0f bytes a row "
                "(%.0f MB), %.2f times raw (goal <= 1.3)\n",
                engine, grid.recordCount() == rows ? rows : -1, qPrintable(bench::loadText()), first / 1000,
                firstGoal, opened / 1000, shownFirst, complete / 1000, group / 1000, double(peak) / rows,
                double(peak) / 1048576.0, double(peak) / raw);
    grid.setRecordset(nullptr);
}

int runAtScale() {
    const int rows = bench::ScaleRows;
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("bench.db");
        if (!makeDatabase(path, rows)) {
            std::fprintf(stderr, "cannot create %s\n", qPrintable(path));
            return 1;
        }
        atScale("SQLite", QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path, rows, 0.3);
    }
    const QString cs = bench::postgresDatabase();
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
    atScale("PostgreSQL", cs, rows, 0.5);
    ado::Connection::DropDatabase(cs);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--scale") == 0)
        return runAtScale();
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1000000;
    QTemporaryDir dir;
    const QString path = dir.filePath("bench.db");
    if (!makeDatabase(path, rows)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(path));
        return 1;
    }

    ado::Connection conn;
    conn.Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path);
    ado::Recordset rs;
    const Runs open =
        timed([&] { rs.Open(QStringLiteral("SELECT * FROM People"), conn, ado::adOpenKeyset, ado::adLockOptimistic); },
              [&] {
                  if (rs.State() == ado::adStateOpen)
                      rs.Close();
              });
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
    std::unique_ptr<widgets::RecordsetRowSource> src;

    widgets::GridControl grid;
    grid.resize(1000, 700);
    grid.show();
    QAbstractItemView* view = grid.tableView();
    const Runs firstPage = timed(
        [&] {
            src = std::make_unique<widgets::RecordsetRowSource>(rs);
            grid.setRecordset(src.get());
            grid.grab(); // the first page, painted
        },
        [&] {
            grid.setRecordset(nullptr);
            src.reset();
        });
    const Runs last = timed(
        [&] {
            view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
            grid.grab();
        },
        [&] {
            view->verticalScrollBar()->setValue(0);
            grid.grab();
        });
    const Runs group = timed(
        [&] {
            grid.addGroup(grid.column("City")->index());
            grid.grab();
        },
        [&] {
            grid.clearGroups();
            grid.grab();
        });
    const size_t bytes = grid.modelBytesPerRow();

    std::printf("rows %d; each figure: min and median of 5 runs\n", rows);
    std::printf("%-34s %9.1f ms (median %9.1f)\n", "open recordset (reference)", open.min, open.median);
    std::printf("%-34s %9.1f ms (median %9.1f)\n", "read City + sort (recordset)", readSort.min, readSort.median);
    std::printf("%-34s %9.1f ms (median %9.1f)\n", "read City + sort (C, sqlite3 API)", cFloor.min, cFloor.median);
    print("bind and first page / open", firstPage, open, "(goal <= 0.10)");
    print("scroll to the last row / open", last, open, "");
    print("group by City / open", group, open, "(goal < 2)");
    print("group by City / recordset read+sort", group, readSort, "(goal <= 1.20)");
    print("group by City / C read+sort", group, cFloor, "");
    // The adapter's reading cursor keeps its own row order: 4 bytes a row.
    std::printf("model bytes per row       %9zu     (goal < 32)\n", bytes + sizeof(quint32));
    return 0;
}
