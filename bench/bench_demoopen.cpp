// Opening the demo's Orders in its view grouped by customer, as the main window opens a
// catalog in its grid (compiled record, view layout, record source bound to the grid,
// group rows made, painting held meanwhile), against opening the same record source as
// a plain recordset and reading every row, in the same run. The window's grid and
// drop-down grids are made once, as the window makes them.
// Goal: at most 1.6 times, judged on the median of interleaved rounds.
// Where the grouped open's time goes (perf): reading the record source, as the plain side
// does, about two thirds; binding the grid about 20% (the tree laid out with every group
// open about 9%, the number columns' widths and totals, read down their columns as numbers,
// about 5%, grouping the rows about 4%); the catalog's stored configuration and its view,
// about 6% and 4%, each a statement and a read of the file's locks of its own; the rest is
// the previous catalog's rows let go, the grid's held painting let go and the catalog's
// code environment.
//   bench_demoopen [rounds]   (default 101, least 7)

#include "BenchAnswerer.h"
#include "BenchTiming.h"

#include "catalog/cCodeEnv.h"
#include "catalog/seed/DemoApplication.h"
#include "commands/MainTools.h"
#include "core/SessionState.h"
#include "catalog/GridServices.h"
#include "grid/DropDownGridArray.h"
#include "grid/RecordSourceLoading.h"
#include "grid/ViewLayouts.h"
#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"
#include "platform/ui/Dialogs.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/toolbar/ToolbarManager.h"

#include <QApplication>
#include <QMainWindow>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::PrintingAnswerer answerer;
    ui::setAnswerer(&answerer);
    // Both sides take under a millisecond, so a round's time is as much the scheduler's as
    // the code's: the median of seven would judge the noise. 101 rounds take a fraction of a second.
    const int rounds = argc > 1 ? bench::roundsFrom(argc, argv) : 101;
    QTemporaryDir dir;
    const QString cs = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + dir.filePath("demo.db");
    catalog::CreateDemoDatabase(cs, QStringLiteral("Bench-Pw1"));
    ado::Connection conn;
    conn.Open(cs);
    ado::Recordset view = conn.Execute(
        QStringLiteral("SELECT qzViewId FROM qzUserConfigCatalogViews WHERE qzDisplayName = 'Users: By Customer'"));
    const qint32 viewId = view.Fields(0).Value().toInt();
    view.Close();
    ado::Recordset source =
        conn.Execute(QStringLiteral("SELECT qzDataSource FROM qzUserConfigCatalog WHERE qzCatalogId = 3"));
    const QString sql = source.Fields(0).Value().toString();
    source.Close();
    Session().gstrUser = QStringLiteral("SYSTEM");

    QMainWindow window;
    // The main toolbar's find bar, which the grid's filter reads.
    widgets::ToolbarManager toolbars(&window);
    modMain::BuildMainTools(toolbars, modMain::ToolbarImages(), {}, modMain::MainToolConditions{});
    modMain::BuildMainToolbars(toolbars, modMain::MainToolConditions{});
    widgets::GridControl grid(&window);
    DropDownGridArray dropDowns(&window);
    long rows = 0, plainRows = 0;
    const QString load = bench::loadText();
    const auto runs = bench::interleaved(
        rounds,
        {[&] {
             return bench::timeMs([&] {
                 ado::Recordset rs;
                 rs.Open(sql, conn, ado::adOpenKeyset, ado::adLockOptimistic);
                 long n = 0;
                 for (; !rs.IsEOF(); rs.MoveNext())
                     n += rs.Fields(0).Value().isValid() ? 1 : 0;
                 plainRows = n;
             });
         },
         [&] {
             return bench::timeMs([&] {
                 cCodeEnv env;
                 env.InitCatConfig(3, conn, false);
                 env.EventsStart();
                 grid.setRedraw(false);
                 // What the previous catalog left goes first.
                 grid.clearAdoRecordset();
                 modMain::UnloadGrid(grid);
                 grid.setTag(QString::number(viewId));
                 modMain::LoadView(viewId, grid, dropDowns, QStringLiteral("F1"), 0, 0, nullptr, nullptr, env);
                 QString formInstance = QStringLiteral("F1"), dataSource = sql;
                 modMain::LoadMainCatalog(grid, formInstance, dataSource, 0, toolbars, env, 0);
                 grid.setRedraw(true);
                 rows = grid.groupCount() == 1 ? long(grid.recordCount()) : -1L;
             });
         }});
    std::printf("Orders grouped by customer: %ld rows; plain recordset: %ld rows\n", rows, plainRows);
    bench::printRounds(rounds, load);
    bench::printRatio("grouped open", runs[1], "plain recordset", runs[0], 1.6);
    const double ratio = runs[1].median() / runs[0].median();
    return rows == plainRows && answerer.messages == 0 && ratio <= 1.6 ? 0 : 1;
}
