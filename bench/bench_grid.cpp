// The grid over a million rows: bind and first page, scroll to the last row, group by one
// column, each printed as a ratio of the time the rows took to open in the same run;
// and the model's memory per row beyond the rows themselves.
//   bench_grid [rows]   (default 1000000)

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/grid/RecordsetRowSource.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QAbstractItemView>

#include <sqlite3.h>

#include <cstdio>
#include <memory>

namespace {

// A table of `rows` rows: an id, a name, one of 50 cities, an amount and a date.
bool makeDatabase(const QString& path, int rows)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    sqlite3_exec(db, "CREATE TABLE People(Id INTEGER PRIMARY KEY, Name TEXT, City TEXT, Amount REAL, Joined TEXT);"
                     "BEGIN;", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO People VALUES(?,?,?,?,?)", -1, &st, nullptr);
    for (int i = 1; i <= rows; ++i) {
        const QByteArray name = "Person " + QByteArray::number(i);
        const QByteArray city = "City " + QByteArray::number((i * 7919) % 50);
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

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1000000;
    QTemporaryDir dir;
    const QString path = dir.filePath("bench.db");
    if (!makeDatabase(path, rows)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(path));
        return 1;
    }

    QElapsedTimer t;
    t.start();
    ado::Connection conn;
    conn.Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path);
    ado::Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM People"), conn, ado::adOpenKeyset, ado::adLockOptimistic);
    const double openMs = t.nsecsElapsed() / 1e6;
    std::unique_ptr<widgets::RecordsetRowSource> src;

    widgets::GridControl grid;
    grid.resize(1000, 700);
    grid.show();
    t.restart();
    src = std::make_unique<widgets::RecordsetRowSource>(rs);
    grid.setRecordset(src.get());
    grid.grab();   // the first page, painted
    const double firstPageMs = t.nsecsElapsed() / 1e6;

    t.restart();
    QAbstractItemView* view = grid.tableView();
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    grid.grab();
    const double lastMs = t.nsecsElapsed() / 1e6;

    t.restart();
    grid.addGroup(grid.column("City")->index());
    grid.grab();
    const double groupMs = t.nsecsElapsed() / 1e6;
    const size_t bytes = grid.modelBytesPerRow();

    std::printf("rows                      %d\n", rows);
    std::printf("open recordset (reference)%9.1f ms\n", openMs);
    std::printf("bind and first page       %9.1f ms  ratio %.3f  (goal <= 0.10)\n", firstPageMs, firstPageMs / openMs);
    std::printf("scroll to the last row    %9.1f ms  ratio %.3f\n", lastMs, lastMs / openMs);
    std::printf("group by one column       %9.1f ms  ratio %.3f  (goal < 2)\n", groupMs, groupMs / openMs);
    // The adapter's reading cursor keeps its own row order: 4 bytes a row.
    std::printf("model bytes per row       %9zu     (goal < 32)\n", bytes + sizeof(quint32));
    return 0;
}
