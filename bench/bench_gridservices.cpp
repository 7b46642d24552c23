// A catalog grid scrolled from its first to its last row, page by page, with two pick-list
// columns of 1,000 rows and colour, password, HTML and large-object cells, against the same
// grid without the row-format hook in the same run (goal: at most 1.5 times).
//   bench_gridservices [rows]   (default 100000)

#include "BenchCatalog.h"
#include "catalog/GridControlSources.h"
#include "catalog/cCodeEnv.h"
#include "core/SessionState.h"
#include "grid/CellDisplay.h"
#include "grid/DropDownGridArray.h"
#include "grid/PickLists.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/widgets/grid/GridControl.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>

namespace {

// Makes the catalog's tables and fills Items with `rows` rows that depend on the row number alone,
// so each run scrolls the same data. The BEGIN at the end of the table script stays open over the
// whole insert loop and ends with the COMMIT after it; without it each insert would be a
// transaction of its own. Colours' Rgb goes up to 1000 * 16411 = 16,411,000, which still fits in
// 24 bits.
bool makeDatabase(const QString& path, int rows) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    sqlite3_exec(db,
                 "CREATE TABLE Colours(Id INTEGER PRIMARY KEY, Name TEXT, Rgb INTEGER);"
                 "CREATE TABLE Sizes(Id INTEGER PRIMARY KEY, Name TEXT);"
                 "CREATE TABLE Items(Id INTEGER PRIMARY KEY, Name TEXT, ColourId INTEGER, SizeId INTEGER,"
                 " Colour INTEGER, Secret TEXT, Notes TEXT, Data BLOB);"
                 "CREATE TABLE qzUserConfigCatalogXe(qzCatalogId INTEGER, qzConfig BLOB, qzLD BLOB);"
                 "BEGIN;"
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000)"
                 " INSERT INTO Colours SELECT i, 'Colour ' || i, i * 16411 FROM n;"
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000)"
                 " INSERT INTO Sizes SELECT i, 'Size ' || i FROM n;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO Items VALUES(?,?,?,?,?,?,?,?)", -1, &st, nullptr);
    const QByteArray blob(3000, 'b');
    for (int i = 1; i <= rows; ++i) {
        const QByteArray name = "Item " + QByteArray::number(i);
        const QByteArray notes = "<p><b>Note</b> " + QByteArray::number(i % 500) + "</p>";
        sqlite3_bind_int(st, 1, i);
        // Copied by SQLite (TRANSIENT), because `name` and `notes` die with this turn while the
        // statement keeps its bindings past the reset. The blob and the literal outlive the loop
        // and are bound STATIC, without a copy.
        sqlite3_bind_text(st, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        // Both keys stay within 1 to 1000, the Ids of the pick lists: row 999 gets colour 1000,
        // row 1000 gets colour 1. The factor 7 makes the size run differently: row 1 gets size 8,
        // row 143 gets size 2.
        sqlite3_bind_int(st, 3, i % 1000 + 1);
        sqlite3_bind_int(st, 4, (i * 7) % 1000 + 1);
        sqlite3_bind_int(st, 5, (i % 20) * 12000);
        sqlite3_bind_text(st, 6, "secret", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 7, notes.constData(), int(notes.size()), SQLITE_TRANSIENT);
        sqlite3_bind_blob(st, 8, blob.constData(), int(blob.size()), SQLITE_STATIC);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    // Finalized before the close, which SQLite refuses while a statement is still open.
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return true;
}

// Every page from the first row to the last, painted.
double scrollThrough(widgets::GridControl& grid) {
    QAbstractItemView* view = grid.tableView();
    QScrollBar* bar = view->verticalScrollBar();
    bar->setValue(0);
    QElapsedTimer t;
    t.start();
    // At least 1, or a page step of 0 would keep the loop below at the same row for ever.
    const int page = std::max(1, bar->pageStep());
    for (int v = 0; v <= bar->maximum(); v += page) {
        bar->setValue(v);
        // The grab paints the viewport at once, so the painting falls inside the measured time
        // instead of waiting for the event loop.
        view->viewport()->grab();
    }
    // The steps can stop short of the end: with a maximum of 95 and a page of 30 they reach 90,
    // and this paints the last page.
    bar->setValue(bar->maximum());
    view->viewport()->grab();
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    // Set before the QApplication is made, which picks its platform plugin then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir dir;
    ado::Connection conn;
    if (!bench::openDatabase(dir, rows, makeDatabase, conn))
        return 1;

    // The field numbers and names follow the columns of Items, as SELECT * returns them below.
    const QStringList lines{QStringLiteral("XC,1,") + bench::enc("12"),
                            bench::field(1, "Id", "N"),
                            bench::field(2, "Name", "A"),
                            bench::field(3, "ColourId", "N"),
                            bench::field(4, "SizeId", "N"),
                            bench::field(5, "Colour", "R"),
                            bench::field(6, "Secret", "P"),
                            bench::field(7, "Notes", "H"),
                            bench::field(8, "Data", "M"),
                            QStringLiteral("XA,8,0,0,0,0,0,0")};
    cCodeEnv env;
    if (!bench::loadCatalog12(conn, lines, env))
        return 1;
    // The pick columns, joined by ^, stand in the order of the SELECT's columns; a change to one
    // needs the same change in the other.
    env.DDAddNext("ColourId", 30, 2, 1, "SELECT Id, Name, Rgb FROM Colours", false, "", 3, false,
                  bench::pickColumn("Id", "N") + "^" + bench::pickColumn("Name", "A") + "^" +
                      bench::pickColumn("Rgb", "R"));
    env.DDAddNext("SizeId", 31, 2, 1, "SELECT Id, Name FROM Sizes", false, "", -1, false,
                  bench::pickColumn("Id", "N") + "^" + bench::pickColumn("Name", "A"));

    ado::Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM Items"), conn, ado::adOpenKeyset, ado::adLockOptimistic);
    QWidget window;
    window.resize(1000, 700);
    // Declared after its parent window, so it is destroyed first and leaves the window's children;
    // otherwise the window would delete an object on the stack.
    widgets::GridControl grid(&window);
    grid.resize(1000, 700);
    grid.setAdoRecordset(rs);
    DropDownGridArray dropDowns(&window);
    modMain::LoadPickList(grid, dropDowns, "B", env, 0, 0, nullptr, nullptr);
    window.show();
    // A first paint outside the timing, so that the reference run does not carry its cost.
    grid.grab();

    // The reference must be timed before the hook is connected below; both runs share the grid,
    // the recordset and the pick lists.
    const double plainMs = scrollThrough(grid);
    catalog::GridControlView view(grid);
    long formatted = 0;
    // The handler holds `env`, `view` and `formatted` by reference, so they must live as long as
    // rows are formatted. The count printed at the end shows that the hook ran.
    QObject::connect(&grid, &widgets::GridControl::rowFormat, &grid, [&](widgets::GridRowData& row) {
        ++formatted;
        modMain::FormatGridRow(row, grid, env, "Items", &view);
    });
    // Refetched after the hook is connected and before the timer of the second run starts, so its
    // own time is not in hookMs.
    grid.refetch();
    const double hookMs = scrollThrough(grid);

    std::printf("rows                          %d  (%ld rows formatted)\n", rows, formatted);
    std::printf("scroll without the hook (ref) %9.1f ms\n", plainMs);
    std::printf("scroll with the row format    %9.1f ms  ratio %.3f  (goal <= 1.5)\n", hookMs, hookMs / plainMs);
    return 0;
}
