// The main window's catalog switch over two catalogs of 50,000 rows each: SetNewCatalog
// from one to the other until the grid's first page is painted, against LoadMainCatalog
// of the same two record sources in the same order, each painted (goal: under 1.3 times).
// The floor reads both tables as the switches do: reading again the table just read would
// find it in SQLite's page cache, which a switch to another catalog never does. And a
// filter-tab click on 50,000 rows, against the recordset's own filter with the same text
// (goal: under 1.5 times; the page painted after it is shown apart). Interleaved rounds,
// judged on the median.
//   bench_catalogswitch [rows]   (default 50000)

#include "BenchTiming.h"

#include "BenchCatalog.h"
#include "catalog/cCodeEnv.h"
#include "grid/RecordSourceLoading.h"
#include "grid/ViewLayouts.h"
#include "mainwindow/frmMain.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/tabs/TabStrip.h"
#include "platform/widgets/toolbar/ToolbarManager.h"
#include "platform/win/LargeBlocks.h"

#include <QApplication>
#include <QSignalBlocker>

#include <sqlite3.h>

#include <cstdio>

namespace {

const char* const kTables[] = {"Items", "Parts"};
const QString kFilter = QStringLiteral("[Quantity] > 25");

bool makeDatabase(const QString& path, int rows) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    QByteArray sql = "CREATE TABLE qzUserConfigCatalogXe(qzCatalogId INTEGER, qzConfig BLOB, qzLD BLOB);";
    for (const char* table : kTables)
        sql += QByteArray("CREATE TABLE ") + table +
            "(Id INTEGER PRIMARY KEY, Name TEXT, Quantity INTEGER, Price REAL);"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
            QByteArray::number(rows) + ") INSERT INTO " + table + " SELECT i, 'Row ' || i, i % 50, i * 0.25 FROM n;";
    const bool made = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return made;
}

// The catalog over `table` with two quick filters: everything, and the bigger quantities.
QStringList catalogLines(int id, const char* table) {
    QStringList values(19);
    values[0] = QString::number(id);
    values[1] = QStringLiteral("M");
    values[2] = QStringLiteral("SELECT * FROM ") + QLatin1String(table);
    values[18] = QLatin1String(table);
    for (QString& v : values)
        v = bench::enc(v);
    auto filter = [](int n, const QString& name, const QString& text) {
        return QStringLiteral("XF,%1,%2,%3,%4,%5")
            .arg(n)
            .arg(bench::enc(QStringLiteral("F")), bench::enc(QString::number(n - 1)), bench::enc(name),
                 bench::enc(text));
    };
    return {QStringLiteral("XC,1,") + values.join(QLatin1Char(',')),
            bench::field(1, "Id", "N"),
            bench::field(2, "Name", "A"),
            bench::field(3, "Quantity", "N"),
            bench::field(4, "Price", "N"),
            filter(1, QStringLiteral("All"), QString()),
            filter(2, QStringLiteral("Big"), kFilter),
            QStringLiteral("XA,4,2,0,0,0,0,0")};
}

// View `viewId` (the views table's next number) of catalog `id` with the grid's columns of
// `table`, made its user's view.
void addView(ado::Connection& conn, int id, qint32 viewId, const char* table) {
    widgets::GridControl shape;
    ado::Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM %1 WHERE 1=0").arg(QLatin1String(table)), conn, ado::adOpenKeyset,
            ado::adLockReadOnly);
    shape.setAdoRecordset(rs);
    ado::Recordset views;
    views.Open(QStringLiteral("SELECT * FROM qzUserConfigCatalogViews"), conn, ado::adOpenKeyset,
               ado::adLockOptimistic);
    views.AddNew({QStringLiteral("qzCatalogId"), QStringLiteral("qzViewStyle"), QStringLiteral("qzDisplayName"),
                  QStringLiteral("qzLayout")},
                 {id, QStringLiteral("T"), QStringLiteral("All"), modMain::ViewLayoutBytes(shape)});
    Session().gdicUserViews.Add(QVariant(QVariantList{id, viewId, QStringLiteral("All")}),
                                QStringLiteral("K%1").arg(id));
}

} // namespace

int main(int argc, char** argv) {
    win::MapLargeBlocks(); // as the program starts
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 50000;
    QTemporaryDir dir;
    ado::Connection conn;
    if (!bench::openDatabase(dir, rows, makeDatabase, conn))
        return 1;
    bench::prepareViewSession(conn);
    bench::storeCatalog(conn, 12, catalogLines(12, kTables[0]));
    bench::storeCatalog(conn, 13, catalogLines(13, kTables[1]));
    addView(conn, 12, 1, kTables[0]);
    addView(conn, 13, 2, kTables[1]);

    auto* w = new frmMain;
    w->connection().Open(conn.ConnectionString());
    w->SetUpToolbars(QString(), QString());
    w->resize(1200, 800);
    w->show();
    widgets::GridControl* grid = w->jsgxMain();
    w->SetNewCatalog(13);
    const std::shared_ptr<cCodeEnv> partsEnv = w->codeEnv();
    w->SetNewCatalog(12);
    const std::shared_ptr<cCodeEnv> itemsEnv = w->codeEnv();
    grid->waitForRows(); // the rows after the first ones arrive while the first page shows
    if (w->currentCatalog() != 12 || !partsEnv || !itemsEnv || grid->recordCount() != rows) {
        std::fprintf(stderr, "the switch did not show catalog 12 (%ld rows)\n", long(grid->recordCount()));
        return 1;
    }

    // "Until the grid paints" is until the window has handled its pending paint, as it does
    // on screen: the switch paints on its way, and a grab after it would paint once more.
    auto painted = [&] { QApplication::processEvents(); };

    // The reference: each catalog's record source loaded into the grid with its own
    // configuration, painted, in the switch's order. Each side does two; one is half of it.
    QString formId;
    QString source = itemsEnv->strDataSource();
    long loaded = 0, shown = 0;
    auto loadPainted = [&](cCodeEnv& env) {
        QString text = env.strDataSource();
        modMain::LoadMainCatalog(*grid, formId, text, 0, *w->tlbMain(), env, 0);
        grid->update();
        painted();
    };
    QString load = bench::loadText();
    const auto switches =
        bench::interleaved(bench::Rounds,
                           {[&] {
                                return bench::timeMs([&] {
                                           loadPainted(*partsEnv);
                                           loadPainted(*itemsEnv);
                                           loaded = long(grid->recordCount());
                                       }) /
                                    2;
                            },
                            [&] {
                                return bench::timeMs([&] {
                                           w->SetNewCatalog(13);
                                           painted();
                                           w->SetNewCatalog(12);
                                           painted();
                                           shown = long(grid->recordCount());
                                       }) /
                                    2;
                            }});
    std::printf("rows per catalog %d (%ld loaded, %ld shown)\n", rows, loaded, shown);
    bench::printRounds(bench::Rounds, load);
    bench::printRatio("switch catalogs to the first page", switches[1], "LoadMainCatalog of the source", switches[0],
                      1.3, "<");

    // A filter-tab click, from the first tab ("All") to the second, until the grid holds the
    // filtered rows; the page it then paints is timed apart. The way back is not timed.
    widgets::TabStrip* tabs = w->tabFilters();
    auto click = [&](int tab) {
        const QSignalBlocker quiet(tabs);
        tabs->setSelected(tab);
        w->tabFilters_TabClick();
    };
    ado::Recordset own;
    own.Open(source, conn, ado::adOpenKeyset, ado::adLockOptimistic);
    bench::Runs paint;
    long filtered = 0, ownCount = 0;
    load = bench::loadText();
    const auto filters = bench::interleaved(bench::Rounds,
                                            {[&] {
                                                 return bench::timeMs([&] {
                                                     own.setFilter(0);
                                                     own.setFilter(kFilter);
                                                     ownCount = long(own.RecordCount());
                                                 });
                                             },
                                             [&] {
                                                 click(1);
                                                 grid->grab();
                                                 const double ms = bench::timeMs([&] { click(2); });
                                                 filtered = long(grid->recordCount());
                                                 paint.ms.push_back(bench::timeMs([&] { grid->grab(); }));
                                                 return ms;
                                             }});
    std::printf("filter %s on %d rows (%ld filtered, %ld by the recordset)\n", qPrintable(kFilter), rows, filtered,
                ownCount);
    bench::printRounds(bench::Rounds, load);
    bench::printRatio("filter-tab click", filters[1], "the recordset's own filter", filters[0], 1.5, "<");
    std::printf("  then painting the first page: median %.1f ms (best %.1f)\n", paint.median(), paint.best());
    w->close();
    return 0;
}
