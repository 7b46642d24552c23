// The main window's view load over a 50,000-row catalog with one row-format rule and one
// calculated column, as a user waits for it: LoadSelectedView until the grid's first page is
// painted, and on until the count is complete (the last row in and painted), against
// opening the same record source and reading every row (goal: the count complete under 1.5
// times); and selecting every row with its status text, against the same reference (goal:
// under 5%).
// The open returns after the first 10,000 rows and reads the others on another thread: the
// count complete waits for every row, as the whole view load did before, and is judged. The
// first page is printed without a goal: at 50,000 rows reading them all takes about as long
// as the view's own work, so it cannot come much before the last row; its goal is judged at
// ten million rows (--scale, bench_grid --scale).
// At 10,000 rows the view load costs about 1.4 ms more than opening and reading the rows
// (4.7 against 3.3 ms on a quiet machine): the view's compiled record and layout are read,
// the record source's placeholders expanded, and the grid's model reset, which orders its
// rows and paints the first page. None of it grows with the rows, so the ratio falls as they
// grow; at 50,000 rows it is the figure judged here.
//   bench_catalogactivation [rows [rounds]]   (default 50000 rows, 7 interleaved rounds, medians)
//   bench_catalogactivation --scale  (not in CI) 10,000,000 rows: the time from showing the
//                       catalog to its first painted page and to its count complete, the time
//                       to group its grid by a column and the peak memory a row costs, once
//                       each (figures in bench/README.md); on SQLite and, when a test server is
//                       named (source <(scripts/services start)), on PostgreSQL.

#include "BenchTiming.h"

#include "BenchCatalog.h"
#include "BenchPostgres.h"
#include "grid/ViewLayouts.h"
#include "mainwindow/frmMain.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/toolbar/ToolbarManager.h"
#include "platform/win/LargeBlocks.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPointer>

#include <sqlite3.h>

#include <cstdio>

namespace {

bool makeDatabase(const QString& path, int rows) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    // Total holds the calculated column's formula, as the catalog build leaves it.
    const QByteArray sql = "CREATE TABLE Items(Id INTEGER PRIMARY KEY, Name TEXT, Quantity INTEGER, Total TEXT);"
                           "CREATE TABLE qzUserConfigCatalogXe(qzCatalogId INTEGER, qzConfig BLOB, qzLD BLOB);"
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
        QByteArray::number(rows) + ") INSERT INTO Items SELECT i, 'Item ' || i, i % 50, '{{Quantity}}*2' FROM n;";
    const bool made = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return made;
}

QString ruleLine() {
    QStringList values(19);
    values[6] = QStringLiteral("{{Quantity}}");
    values[7] = QStringLiteral(">");
    values[8] = QStringLiteral("25");
    for (QString& v : values)
        v = bench::enc(v);
    return QStringLiteral("XR,1,") + values.mid(2).join(QLatin1Char(','));
}

} // namespace

// Catalog 12 over Items with its view, the main window switched to it and measured. At scale,
// once, on `engine`; else in interleaved rounds against opening and reading the rows.
int run(ado::Connection& conn, int rows, bool scale, const char* engine, int argc, char** argv) {
    bench::prepareViewSession(conn);
    const QStringList lines{bench::catalogLine(QStringLiteral("SELECT * FROM Items")),
                            bench::field(1, "Id", "N"),
                            bench::field(2, "Name", "A"),
                            bench::field(3, "Quantity", "N"),
                            bench::field(4, "Total", "N"),
                            ruleLine(),
                            QStringLiteral("XA,4,0,0,0,0,1,0")};
    auto env = std::make_shared<cCodeEnv>();
    if (!bench::loadCatalog12(conn, lines, *env))
        return 1;

    // The view keeps the calculated column in its layout, as a designed view does.
    {
        widgets::GridControl shape;
        ado::Recordset rs;
        rs.Open(QStringLiteral("SELECT * FROM Items WHERE 1=0"), conn, ado::adOpenKeyset, ado::adLockReadOnly);
        shape.setAdoRecordset(rs);
        shape.column(QStringLiteral("Total"))->setCalculated(true);
        ado::Recordset views;
        views.Open(QStringLiteral("SELECT * FROM qzUserConfigCatalogViews"), conn, ado::adOpenKeyset,
                   ado::adLockOptimistic);
        views.AddNew({QStringLiteral("qzCatalogId"), QStringLiteral("qzViewStyle"), QStringLiteral("qzDisplayName"),
                      QStringLiteral("qzLayout")},
                     {12, QStringLiteral("T"), QStringLiteral("All"), modMain::ViewLayoutBytes(shape)});
    }
    Session().gdicUserViews = {};
    Session().gdicUserViews.Add(QVariant(QVariantList{12, 1, QStringLiteral("All")}), QStringLiteral("K12"));

    auto* w = new frmMain;
    w->connection().Open(conn.ConnectionString());
    w->SetUpToolbars(QString(), QString());
    w->resize(1200, 800);
    w->show();
    w->catalogSwitcher().setEnvSource([env](long) { return env; });
    bench::resetPeak();
    const qint64 base = bench::peakBytes();
    const double showing = bench::timeMs([&] {
        w->SetNewCatalog(12);
        w->jsgxMain()->grab();
    });
    widgets::GridControl* grid = w->jsgxMain();
    if (scale) {
        const int shownFirst = grid->recordCount();
        const double complete = showing + bench::timeMs([&] {
            grid->waitForRows();
            grid->grab();
        });
        const double grouped = bench::timeMs([&] {
            grid->addGroup(grid->column(QStringLiteral("Quantity"))->index());
            grid->grab();
        });
        const qint64 peak = bench::peakBytes() - base;
        std::printf("%s catalog of %d rows (%ld shown; %s): first painted page %.2f s (%d rows at hand), count "
                    "complete %.1f s, group by Quantity %.1f s, peak memory %.0f bytes a row (%.0f MB)\n",
                    engine, rows, long(grid->recordCount()), qPrintable(bench::loadText()), showing / 1000,
                    shownFirst, complete / 1000, grouped / 1000, double(peak) / rows, double(peak) / 1048576.0);
        std::fflush(stdout);
        const QPointer<frmMain> window(w);
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete window.data(); // the rows go before the next engine's
        return 0;
    }
    grid->waitForRows(); // the rounds start from a load that is done
    widgets::Tool* views = w->tlbMain()->tool(QStringLiteral("ID_CBOSTYLE"));
    const QString loadBefore = bench::loadText();
    long read = 0, shown = 0, all = 0, selected = 0;
    const std::vector<bench::Runs> runs = bench::interleaved(
        bench::roundsFrom(argc - 1, argv + 1),
        {[&] {
             return bench::timeMs([&] {
                 ado::Recordset rs;
                 rs.Open(QStringLiteral("SELECT * FROM Items"), conn, ado::adOpenKeyset, ado::adLockOptimistic);
                 long n = 0;
                 for (; !rs.IsEOF(); rs.MoveNext())
                     n += rs.Fields(3).Value().toString().size() > 0;
                 read = n;
             });
         },
         [&] {
             const double ms = bench::timeMs([&] {
                 views->setSelectedIndex(0);
                 grid->grab();
             });
             shown = long(grid->recordCount());
             grid->waitForRows(); // the next side starts from a load that is done
             return ms;
         },
         // The same load on to its last row.
         [&] {
             return bench::timeMs([&] {
                 views->setSelectedIndex(0);
                 grid->grab();
                 grid->waitForRows();
                 grid->grab();
                 all = long(grid->recordCount());
             });
         },
         [&] {
             grid->clearSelection();
             return bench::timeMs([&] {
                 grid->tableView()->selectAll();
                 selected = long(grid->selectedCount());
             });
         }});
    const bench::Runs &reference = runs[0], &load = runs[1], &complete = runs[2], &selectAll = runs[3];

    std::printf("rows %d (%ld read, %ld at the first page, %ld once complete, %ld selected)\n", rows, read, shown, all,
                selected);
    bench::printRounds(int(reference.ms.size()), loadBefore);
    std::printf("open and read the record source (ref): median %.1f ms (best %.1f)\n", reference.median(),
                reference.best());
    std::printf("LoadSelectedView to the first page: median %.1f ms (best %.1f), ratio median %.3f (no goal here)\n",
                load.median(), load.best(), load.median() / reference.median());
    bench::printRatio("LoadSelectedView to the count complete", complete, "ref", reference, 1.5, "<");
    bench::printRatio("select all with the status text", selectAll, "ref", reference, 0.05, "<");
    w->close();
    return 0;
}

int main(int argc, char** argv) {
    win::MapLargeBlocks(); // as the program starts
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool scale = argc > 1 && qstrcmp(argv[1], "--scale") == 0;
    const int rows = scale ? bench::ScaleRows : argc > 1 ? std::atoi(argv[1]) : 50000;
    {
        QTemporaryDir dir;
        ado::Connection conn;
        if (!bench::openDatabase(dir, rows, makeDatabase, conn))
            return 1;
        if (const int failed = run(conn, rows, scale, "SQLite", argc, argv); failed || !scale)
            return failed;
    }
    const QString cs = bench::postgresDatabase();
    if (cs.isEmpty())
        return 0;
    ado::Connection::CreateDatabase(cs);
    int failed = 0;
    {
        ado::Connection conn;
        conn.Open(cs);
        conn.setCommandTimeout(0); // ten million rows take a while on a busy machine
        conn.Execute(QStringLiteral("CREATE TABLE Items (Id INTEGER PRIMARY KEY, Name TEXT, Quantity INTEGER, "
                                    "Total TEXT)"));
        conn.Execute(QStringLiteral("CREATE TABLE qzUserConfigCatalogXe (qzCatalogId INTEGER, qzConfig BYTEA, "
                                    "qzLD BYTEA)"));
        conn.Execute(QStringLiteral("INSERT INTO Items SELECT i, 'Item ' || i, i % 50, '{{Quantity}}*2' FROM "
                                    "generate_series(1, %1) AS i")
                         .arg(rows));
        failed = run(conn, rows, scale, "PostgreSQL", argc, argv);
    }
    ado::Connection::DropDatabase(cs);
    return failed;
}
