// The schedule link over a 50,000-row catalog: LoadMainSched (every row an appointment,
// categories from a pick list) against opening the record source and reading the mapped
// columns with a plain recordset walk (goal: under 3 times), the longest turn of the event
// loop while it draws (goal: under 100 ms); and SchedUpdateItem of one row against that load
// (goal: under 5%).
//   bench_schedulelink [rows]   (default 50000)

#include "BenchTiming.h"

#include "BenchCatalog.h"
#include "controls/schedule/CScheduleCol.h"
#include "controls/schedule/Schedule.h"
#include "platform/widgets/grid/GridControl.h"
#include "schedulelink/CSchedLink.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>

#include <sqlite3.h>

#include <cstdio>

namespace {

// Fills the database that main() measures: 20 categories and `rows` appointments. Returns false if
// the file can't be opened or a statement fails.
bool makeDatabase(const QString& path, int rows) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    // Day carries the date, while StartAt keeps one fixed date and varies only in its hour, from 8
    // to 16. Appointment 100 falls on 2026-04-11 at 09:00, lasts 2.0 hours (100 % 8 * 0.5) and has
    // category 1. Multiples of 8 get a length of 0. Category ids run from 1 to 20, so each one has
    // a row in Cats.
    const QByteArray sql =
        "CREATE TABLE Appts(Id INTEGER PRIMARY KEY, Title TEXT, Day DATETIME, StartAt DATETIME, Hours DOUBLE, "
        "CatId INTEGER);"
        "CREATE TABLE Cats(Id INTEGER, Name TEXT, Clr INTEGER);"
        "CREATE TABLE qzUserConfigCatalogXe(qzCatalogId INTEGER, qzConfig BLOB, qzLD BLOB);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20) "
        "INSERT INTO Cats SELECT i, 'Cat ' || i, i * 1000 FROM n;"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
        QByteArray::number(rows) +
        ") INSERT INTO Appts SELECT i, 'Appointment ' || i, datetime('2026-01-01', '+' || (i % 365) || ' days'), "
        "datetime('2026-01-01', '+' || (8 + i % 9) || ' hours'), (i % 8) * 0.5, 1 + i % 20 FROM n;";
    // sqlite3_exec stops at the first statement that fails, so SQLITE_OK means the whole script
    // ran.
    const bool made = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return made;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Text that is not a number becomes 0, yet the recursive query still yields its first row, as
    // it starts from SELECT 1.
    const int rows = argc > 1 ? std::atoi(argv[1]) : 50000;
    // Declared before conn, so the connection is destroyed before the directory is removed.
    QTemporaryDir dir;
    ado::Connection conn;
    if (!bench::openDatabase(dir, rows, makeDatabase, conn))
        return 1;
    // The settings table is created from the schema's own definition. The result of find() is
    // dereferenced directly, so this name has to be one the schema knows.
    const QString table = QStringLiteral("qzZSystemMasterSettings");
    for (const QString& sql :
         catalog::ConfigSchema::createTableStatements(*catalog::ConfigSchema::find(table), table, conn.Target()))
        conn.Execute(sql);
    // Tells the link which Appts column supplies each part of an appointment. The names must match
    // the columns created in makeDatabase().
    conn.Execute(QStringLiteral(
        "INSERT INTO qzZSystemMasterSettings (qzSettingId, qzUniqueIdColumn, qzDescriptionColumn, "
        "qzStartDateColumn, qzStartTimeColumn, qzDurationHoursColumn, qzCategoryColumn, qzDateHeading) VALUES "
        "(1, 'Id', 'Title', 'Day', 'StartAt', 'Hours', 'CatId', 'Appointments')"));
    // The fields are numbered 1 to 6 in the order of the Appts columns, which is also the order
    // SELECT * returns them in.
    const QStringList lines{bench::catalogLine(QStringLiteral("SELECT * FROM Appts"), {{6, QStringLiteral("1")}}),
                            bench::field(1, "Id", "N"),
                            bench::field(2, "Title", "A"),
                            bench::field(3, "Day", "D"),
                            bench::field(4, "StartAt", "D"),
                            bench::field(5, "Hours", "N"),
                            bench::field(6, "CatId", "N"),
                            QStringLiteral("XA,6,0,0,0,0,0,0")};
    // Shared because the callback given to link.attach() holds a copy of the pointer, which keeps
    // the environment alive as long as that callback.
    auto env = std::make_shared<cCodeEnv>();
    if (!bench::loadCatalog12(conn, lines, *env))
        return 1;
    // The pick list for CatId, read from Cats. Appointment 45 has category 6 (1 + 45 % 20), which
    // is named "Cat 6" with the colour value 6000.
    env->DDAddNext(QStringLiteral("CatId"), 30, 2, 1, QStringLiteral("SELECT Id, Name, Clr FROM Cats ORDER BY Id"),
                   false, QString(), 2, false, QString());

    // Owns the widgets created below as their parent, so they are not deleted by hand. The link is
    // declared later and is therefore destroyed while they still exist.
    QWidget pane;
    pane.resize(1000, 700);
    auto* sched = new Schedule(&pane);
    sched->resize(980, 600);
    auto* grid = new widgets::GridControl(&pane);
    auto* caption = new QLabel(&pane);
    auto* progress = new QProgressBar(&pane);
    CSchedLink link;
    link.attach({sched, grid, nullptr, nullptr, caption, progress}, {[env] { return env.get(); }, {}, {}});
    link.qzTlbSchedSetDefaults(true, 7);
    // The grid gets a recordset of its own; each timed load opens a separate read-only one.
    ado::Recordset bound;
    bound.Open(QStringLiteral("SELECT * FROM Appts"), conn, ado::adOpenKeyset, ado::adLockOptimistic);
    grid->setAdoRecordset(bound);

    long read = 0;
    const double reference = bench::bestOf(
        5,
        [&] {
            ado::Recordset rs;
            rs.Open(QStringLiteral("SELECT * FROM Appts"), conn, ado::adOpenKeyset, ado::adLockReadOnly);
            long n = 0;
            for (; !rs.IsEOF(); rs.MoveNext()) {
                // Reads the six mapped columns. Summing the valid values gives the loop a result
                // to report: 300,000 for 50,000 rows if none is invalid.
                for (int f = 0; f < 6; ++f)
                    n += rs.Fields(f).Value().isValid();
            }
            return n;
        },
        read);
    // The schedule is emptied between runs, outside the timing: a view load follows a clear.
    // A schedule this large is drawn in turns of the event loop: timed to its last row, and
    // the longest turn (the load's own call included) is what the window cannot answer.
    long loaded = 0;
    // 1e300 lets the first run set the minimum. longestTurn starts at 0, which a minimum would
    // never leave, so the first run assigns it instead.
    double load = 1e300, longestTurn = 0;
    for (int run = 0; run < 5; ++run) {
        link.SchedClear();
        QElapsedTimer t;
        t.start();
        // Lives until the end of the run, so it outlasts the drawing loop below.
        ado::Recordset rs;
        rs.Open(QStringLiteral("SELECT * FROM Appts"), conn, ado::adOpenKeyset, ado::adLockReadOnly);
        link.LoadMainSched(&rs);
        // The first turn counts opening the recordset as well as the load call, since the timer
        // started before both.
        double turn = t.nsecsElapsed() / 1e6;
        // Each pass times one processEvents() call and keeps the slowest. The loop relies on
        // isDrawing() turning false once the drawing is done.
        while (link.isDrawing()) {
            QElapsedTimer one;
            one.start();
            QCoreApplication::processEvents();
            turn = std::max(turn, one.nsecsElapsed() / 1e6);
        }
        // Runs from before the open to the end of drawing, so it includes the open just as the
        // reference does.
        load = std::min(load, t.nsecsElapsed() / 1e6);
        // The worst turn within a run, then the best of those over the runs: worst turns of 80, 60
        // and 70 ms would report 60.
        longestTurn = run == 0 ? turn : std::min(longestTurn, turn);
        loaded = long(sched->ScheduleItems()->Count());
    }
    // An incomplete load would look fast, so a wrong count ends the benchmark before any ratio is
    // printed.
    if (loaded != rows) {
        std::fprintf(stderr, "the schedule holds %ld appointments of %d rows: nothing measured\n", loaded, rows);
        return 1;
    }
    // Picks the row that SchedUpdateItem() is measured on, halfway down; the lower bound of 1
    // covers a nearly empty grid.
    grid->setRow(std::max(1, grid->rowCount() / 2));
    long updated = 0;
    const double update = bench::bestOf(
        20,
        [&] {
            link.SchedUpdateItem(*grid);
            return long(link.GetSchedIndexFromGrid());
        },
        updated);

    std::printf("rows                                   %d  (%ld values read, %ld appointments, id %ld updated)\n",
                rows, read, loaded, updated);
    std::printf("open and read the mapped columns (ref) %9.1f ms\n", reference);
    std::printf("LoadMainSched                          %9.1f ms  ratio %.3f  (goal < 3)\n", load, load / reference);
    std::printf("longest turn of the load               %9.1f ms  (goal < 100)\n", longestTurn);
    // The update is compared with the full load, not with the reference: for a load of 400 ms the
    // goal allows 20 ms.
    std::printf("SchedUpdateItem of one row             %9.3f ms  ratio %.4f  (goal < 0.05 of the load)\n", update,
                update / load);
    return 0;
}
