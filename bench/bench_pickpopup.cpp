// Typing five characters into the pick-list pop-up's find box over a 50,000-row list,
// against setting the same five filters on the list's recordset and binding it to the grid
// again directly, in the same run (goal: at most 1.2 times).
//   bench_pickpopup [rows]   (default 50000)

#include "BenchTiming.h"
#include "BenchCatalog.h"

#include "catalog/CompiledValues.h"
#include "catalog/cCodeEnv.h"
#include "core/SessionState.h"
#include "grid/GridRefresh.h"
#include "grid/frmNowShowing.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/widgets/grid/GridControl.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>

namespace {

// Builds the database from scratch: a Parts table with generated rows and a catalog table left
// empty here. The false result stands for a file that could not be opened.
bool makeDatabase(const QString& path, int rows) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    sqlite3_exec(db,
                 "CREATE TABLE Parts(Code TEXT, Id INTEGER PRIMARY KEY, Price REAL);"
                 "CREATE TABLE qzUserConfigCatalogXe(qzCatalogId INTEGER, qzConfig BLOB, qzLD BLOB);",
                 nullptr, nullptr, nullptr);
    // The recursive query counts i from 1 up to rows, so SQLite makes the rows itself from one
    // statement; i = 12345 gives the code "12345 part", the Id 12345 and the price 6172.5. The
    // seed row is there before the limit is tested, so even 0 rows yields one part.
    const QByteArray sql = "BEGIN; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
        QByteArray::number(rows) + ") INSERT INTO Parts SELECT i || ' part', i, i * 0.5 FROM n; COMMIT;";
    sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return true;
}

using bench::enc;
using bench::pickColumn;

// The find box's text after each key, one digit longer each time; both timed sides walk this same
// list.
const QStringList kTyped{"1", "12", "123", "1234", "12345"};

} // namespace

int main(int argc, char** argv) {
    // Has to come before the QApplication, which picks its platform plugin while it is
    // constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 50000;
    QTemporaryDir dir;
    const QString path = dir.filePath("bench.db");
    if (!makeDatabase(path, rows)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(path));
        return 1;
    }
    Session().glngCursorLocation = 3;
    Session().glngGridCursorLocation = 3;
    Session().gbInteractive = true;
    ado::Connection conn;
    conn.Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path);
    // The field line carries all 66 values by position, so the unset ones are encoded as well;
    // leaving them out would shift those behind them.
    QStringList v(66);
    v[2] = v[3] = QStringLiteral("PartId");
    v[13] = QStringLiteral("A");
    v[21] = QStringLiteral("1");
    QString field = QStringLiteral("XD,1");
    for (const QString& s : v)
        field += QLatin1Char(',') + enc(s);
    const QStringList lines{QStringLiteral("XC,1,") + enc("12"), field, QStringLiteral("XA,1,0,0,0,0,0,0")};
    cCodeEnv env;
    if (!bench::loadCatalog12(conn, lines, env))
        return 1;
    const QString source = QStringLiteral("SELECT Code, Id, Price FROM Parts");
    env.DDAddNext("PartId", 30, 1, 2, source, false, "", -1, false,
                  pickColumn("Code", "A") + "^" + pickColumn("Id", "N") + "^" + pickColumn("Price", "N"));

    frmNowShowing& popup = frmNowShowing::instance();
    catalog::RecordForm* calling = nullptr;
    std::optional<ado::Recordset> rsData;
    popup.ShowForm(nullptr, env, calling, nullptr, "fldStr", 0, 0, 2, 1, 30, source, "B", 0, rsData);
    widgets::GridControl& grid = *popup.grDD();
    // Taken after ShowForm, since the dereference needs the grid to have a recordset already.
    ado::Recordset rs = *grid.adoRecordset();

    long shown = 0;
    const double direct = bench::bestOf(
        5,
        [&] {
            for (const QString& text : kTyped) {
                rs.setFilter(nowshowing::FindFilter(QStringLiteral("Code"), text));
                modMain::BindGridRecordset(grid, rs);
            }
            // Counted while the last filter still holds; the lines after it bring back the full
            // list, so the next run starts from all rows. That sixth bind is part of the timed
            // work, as clearing the box is on the other side.
            const long n = grid.rowCount();
            rs.setFilter(QString());
            modMain::BindGridRecordset(grid, rs);
            return n;
        },
        shown);
    long typedShown = 0;
    const double typed = bench::bestOf(
        5,
        [&] {
            for (const QString& text : kTyped)
                popup.txtFind->setText(text);
            // Read straight after setText with no event loop run in between, so it counts what the
            // pop-up did within the call.
            const long n = grid.rowCount();
            popup.txtFind->clear();
            return n;
        },
        typedShown);

    std::printf("rows                             %d  (%ld and %ld left after five characters)\n", rows, shown,
                typedShown);
    std::printf("filter and rebind directly (ref) %9.1f ms\n", direct);
    // A typed time of 60 ms against 50 ms direct prints 1.200, just at the goal. The ratio is only
    // printed: the exit code stays 0 either way.
    std::printf("typed into the find box          %9.1f ms  ratio %.3f  (goal <= 1.2)\n", typed, typed / direct);
    return 0;
}
