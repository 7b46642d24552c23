// The find bar over a 100,000-row catalog grid: a find through BuildFilterFromFindBar
// (criterion built, filter set, grid re-bound) against the same filter text set on the
// recordset and re-bound directly (goal: at most 1.2 times); and the clarification
// chooser opened on 1,000 matching pick-list rows against one walk of a clone of the
// searched rows (goal: at most 2 times); interleaved rounds, judged on the median.
//   bench_findbar [rows]   (default 100000)

#include "BenchTiming.h"

#include "BenchCatalog.h"
#include "catalog/cCodeEnv.h"
#include "core/SessionState.h"
#include "grid/DropDownGridArray.h"
#include "grid/FilterBuilding.h"
#include "grid/GridRefresh.h"
#include "grid/PickLists.h"
#include "grid/ViewToolbars.h"
#include "grid/frmFilterMultiple.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/toolbar/ToolbarManager.h"

#include <QApplication>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <sqlite3.h>

#include <cstdio>

namespace {

// Builds the file through SQLite's own C interface, so none of the program's layers take part in
// the set-up. Returns false only when the file can't be opened. The signature is the one
// bench::openDatabase takes as its callback, with the row count passed through from main.
bool makeDatabase(const QString& path, int rows) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    // The BEGIN inside this batch stays open until the COMMIT after the item loop. Colours and
    // items are thus written in one transaction, without a commit for every inserted row. The
    // recursion stops once i reaches 1000, which gives Colours the ids 1 to 1000.
    sqlite3_exec(db,
                 "CREATE TABLE Colours(Id INTEGER PRIMARY KEY, Name TEXT);"
                 "CREATE TABLE Items(Id INTEGER PRIMARY KEY, Name TEXT, ColourId INTEGER);"
                 "CREATE TABLE qzUserConfigCatalogXe(qzCatalogId INTEGER, qzConfig BLOB, qzLD BLOB);"
                 "BEGIN;"
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000)"
                 " INSERT INTO Colours SELECT i, 'Colour ' || i FROM n;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO Items VALUES(?,?,?)", -1, &st, nullptr);
    for (int i = 1; i <= rows; ++i) {
        const QByteArray name = "Item " + QByteArray::number(i);
        sqlite3_bind_int(st, 1, i);
        // SQLITE_TRANSIENT makes SQLite take its own copy, since name lives for one turn of the
        // loop while the binding outlasts sqlite3_reset.
        sqlite3_bind_text(st, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        // The remainder runs from 0 to 499, so the ids run from 1 to 500: item 499 gets colour 500
        // and item 500 gets colour 1.
        sqlite3_bind_int(st, 3, i % 500 + 1); // half the colours in use: the whole grid is walked
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    // The statement has to be finalized before sqlite3_close, which refuses to close a connection
    // that still has one.
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // Must come before QApplication is constructed, because Qt picks its platform plugin there;
    // offscreen lets the windows below work without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    // Declared before the connection and so destroyed after it: the directory is removed once the
    // connection object is gone.
    QTemporaryDir dir;
    ado::Connection conn;
    if (!bench::openDatabase(dir, rows, makeDatabase, conn))
        return 1;
    const QStringList lines{QStringLiteral("XC,1,") + bench::enc("12"), bench::field(1, "Id", "N"),
                            bench::field(2, "Name", "A", true), bench::field(3, "ColourId", "N"),
                            QStringLiteral("XA,3,0,0,0,0,0,0")};
    cCodeEnv env;
    if (!bench::loadCatalog12(conn, lines, env))
        return 1;
    // Gives ColourId its pick list. The column descriptions joined with "^" stand in the order of
    // the SELECT, Id and then Name, and Name is the column the chooser's filter searches later.
    env.DDAddNext("ColourId", 30, 2, 1, "SELECT Id, Name FROM Colours ORDER BY Id", false, "", -1, false,
                  bench::pickColumn("Id", "N") + "^" + bench::pickColumn("Name", "A"));

    QMainWindow window;
    window.resize(1000, 700);
    widgets::ToolbarManager tlb(&window);
    tlb.addTool("ID_NEW", widgets::ToolKind::Button);
    tlb.addTool("ID_EDIT", widgets::ToolKind::Button);
    tlb.addTool("ID_FINDBUTTON", widgets::ToolKind::StateButton);
    tlb.addTool("ID_SHOWSCHED", widgets::ToolKind::StateButton);
    tlb.addTool("ID_FINDFIELD", widgets::ToolKind::Combo);
    tlb.addTool("ID_FINDOPERATOR", widgets::ToolKind::Combo);
    tlb.addTool("ID_FINDVALUE", widgets::ToolKind::TextBox);
    tlb.addTool("ID_FINDNEXT", widgets::ToolKind::Button);
    tlb.addBand("TOOL_FILTER", widgets::BandKind::ToolBar);
    // The find rounds below write only the text of ID_FINDVALUE, so the field and the operator
    // come from this set-up.
    modMain::SetViewToolbarDefaults(tlb, env, true, "Name", "=", "");

    ado::Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM Items"), conn, ado::adOpenKeyset, ado::adLockOptimistic);
    widgets::GridControl grid(&window);
    window.setCentralWidget(&grid);
    grid.setAdoRecordset(rs);
    DropDownGridArray dropDowns(&window);
    // The chooser part depends on this call: it takes the drop-down from the ColourId column and
    // uses it without a null check.
    modMain::LoadPickList(grid, dropDowns, "B", env, 0, 0, nullptr, nullptr);
    window.show();
    // Renders the grid once and drops the picture, so that the first layout and painting don't
    // fall into a timed round.
    grid.grab();

    // Two finds in turn, so that each one changes the filter.
    const QString values[2] = {QStringLiteral("Item 5"), QStringLiteral("Item 6")};
    // Shared by both sides. Run in turn they draw 0, 1, 2, 3, so one side looks for "Item 5" and
    // the other for "Item 6", and neither finds its own filter already set.
    int turn = 0;
    long shown = 0;
    QString load = bench::loadText();
    const auto finds = bench::interleaved(bench::Rounds,
                                          {[&] {
                                               return bench::timeMs([&] {
                                                   // With 100,000 rows "Item 5" matches 5, 50 to 59,
                                                   // 500 to 599, 5000 to 5999 and 50000 to 59999, which
                                                   // is 11,111 rows. "Item 6" matches as many, so the
                                                   // alternation doesn't change the amount of work.
                                                   const QString text = QStringLiteral("[Name] LIKE '*") +
                                                       values[turn++ % 2] + QStringLiteral("*'");
                                                   rs.setFilter(text);
                                                   modMain::BindGridRecordset(grid, rs);
                                                   grid.setRow(1);
                                                   shown = long(grid.rowCount());
                                               });
                                           },
                                           [&] {
                                               return bench::timeMs([&] {
                                                   tlb.tool("ID_FINDVALUE")->setText(values[turn++ % 2]);
                                                   modMain::BuildFilterFromFindBar(grid, tlb, env, 0, false, "B", 0);
                                                   shown = long(grid.rowCount());
                                               });
                                           }});
    std::printf("find bar over %d rows (%ld shown by the last find)\n", rows, shown);
    bench::printRounds(bench::Rounds, load);
    bench::printRatio("BuildFilterFromFindBar", finds[1], "filter set and re-bound", finds[0], 1.2);

    // The chooser on every colour (all 1,000 match "Colour") over the whole grid.
    rs.setFilter(0);
    modMain::BindGridRecordset(grid, rs);
    widgets::GridControl* dd = grid.column(QStringLiteral("ColourId"))->dropDown();
    long walked = 0, present = 0;
    load = bench::loadText();
    const auto choosers =
        bench::interleaved(bench::Rounds,
                           {[&] {
                                return bench::timeMs([&] {
                                    // A clone has a cursor of its own, so the walk leaves the
                                    // grid's current row alone and each round starts afresh. Every
                                    // ColourId is at least 1, so the count equals the rows read.
                                    ado::Recordset clone = rs.Clone();
                                    long n = 0;
                                    for (; !clone.IsEOF(); clone.MoveNext())
                                        n += clone.Fields(QStringLiteral("ColourId")).Value().toInt() > 0;
                                    walked = n;
                                });
                            },
                            [&] {
                                return bench::timeMs([&] {
                                    // The filter goes on a clone, which keeps the pick list's own
                                    // recordset unfiltered for the next round.
                                    ado::Recordset matches = dd->adoRecordset()->Clone();
                                    matches.setFilter(QStringLiteral("[Name] LIKE '*Colour*'"));
                                    frmFilterMultiple form(&window);
                                    // Queued before ShowForm so that the form's event loop, once
                                    // it runs, closes it without a user. With the form as context
                                    // object, the call is dropped if the form is destroyed first.
                                    QTimer::singleShot(0, &form, [&form] { form.reject(); });
                                    form.ShowForm(QStringLiteral("Colour"), QStringLiteral("[Name] LIKE '*Colour*'"),
                                                  grid.column(QStringLiteral("ColourId")), matches, *dd, grid);
                                    // Read while the form still exists, after it was rejected.
                                    // Only colours 1 to 500 occur in Items, so at most 500 of the
                                    // 1,000 matches can be present.
                                    present = long(form.presentKeys().size());
                                });
                            }});
    std::printf("chooser on 1,000 matching pick-list rows (%ld present; the walk read %ld rows)\n", present, walked);
    bench::printRounds(bench::Rounds, load);
    bench::printRatio("chooser", choosers[1], "one walk of a clone", choosers[0], 2);
    // The ratios are only printed here: the exit code is 1 when the set-up fails and doesn't
    // depend on the goals.
    return 0;
}
