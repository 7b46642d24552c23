// The wizard's table import of 100,000 rows from one SQLite file into another, against the
// data layer adding the same rows with AddNew and Update inside one transaction, in the
// same run. The import's side is its whole call less the fixed two-second pause it takes
// before opening the new table; every round starts from a new target file (untimed).
// Goal: at most 3 times, judged on the median of interleaved rounds.
//   bench_wizardimport [rounds] [rows]   (default and least 7 rounds, 100000 rows)

#include "BenchAnswerer.h"
#include "BenchTiming.h"

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/ui/Dialogs.h"
#include "tools/wizard/CMenu.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Must equal the pause inside ImportTable, since it is subtracted blindly: a call of 2450 ms
// counts as 450 ms.
constexpr double kPauseMs = 2000;

// Creates the table in the source and in the reference's target; the import's target starts
// without it. The filling INSERT names no columns, so it depends on this column order.
const char* const kTable = "CREATE TABLE Rows (Id INTEGER PRIMARY KEY, Name VARCHAR(40), Amount DOUBLE, Born "
                           "DATETIME, Flag BOOLEAN, Note VARCHAR(80))";

QString jet(const QString& file) { return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + file; }

// Returns the connection string of an empty database, not its path. The file name is the same
// every round, so connections to the previous target must be closed before the call; on the first
// round there is nothing to remove.
QString freshTarget(const QTemporaryDir& dir) {
    const QString file = dir.filePath(QStringLiteral("target.db"));
    QFile::remove(file);
    ado::Connection::CreateDatabase(jet(file));
    return jet(file);
}

// Counts through a connection of its own, so it sees what was really committed to the file.
long count(const QString& cs) {
    ado::Connection c;
    c.Open(cs);
    ado::Recordset rs = c.Execute(QStringLiteral("SELECT COUNT(*) FROM Rows"));
    return rs.Fields(0).Value().toInt();
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::PrintingAnswerer answerer;
    ui::setAnswerer(&answerer);
    const int rounds = bench::roundsFrom(argc, argv);
    // Rows can be given just as the second argument, after the rounds.
    const int rows = argc > 2 ? atoi(argv[2]) : 100000;
    QTemporaryDir dir;
    const QString source = jet(dir.filePath(QStringLiteral("source.db")));
    ado::Connection::CreateDatabase(source);
    {
        ado::Connection c;
        c.Open(source);
        c.ExecuteNative(QString::fromLatin1(kTable));
        // One statement generates all rows: i = 3 gives 'Name 3', 4.5, flag 1 and a NULL note, i =
        // 4 gives 6.0, flag 0 and 'note'. The space in "% 2" and "% 3" keeps arg from taking them
        // for place markers.
        c.ExecuteNative(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                       "INSERT INTO Rows SELECT i, 'Name ' || i, i * 1.5, '2024-01-01 10:00:00', i "
                                       "% 2, CASE WHEN i % 3 = 0 THEN NULL ELSE 'note' END FROM n")
                            .arg(rows));
    }

    long importRows = 0, referenceRows = 0;
    const QString load = bench::loadText();
    const auto runs = bench::interleaved(
        rounds,
        {[&] {
             const QString target = freshTarget(dir);
             {
                 // The reference gets its table before the clock starts, whereas the import's time
                 // includes making its own.
                 ado::Connection c;
                 c.Open(target);
                 c.ExecuteNative(QString::fromLatin1(kTable));
             }
             ado::Connection from, to;
             from.Open(source);
             to.Open(target);
             const double ms = bench::timeMs([&] {
                 // Both recordsets live inside the timed lambda, so opening and releasing them
                 // counts, and they are gone before the target is closed.
                 ado::Recordset in;
                 in.Open(QStringLiteral("SELECT * FROM Rows"), from, ado::adOpenKeyset, ado::adLockReadOnly);
                 ado::Recordset out;
                 out.Open(QStringLiteral("SELECT * FROM Rows"), to, ado::adOpenKeyset, ado::adLockOptimistic);
                 // Fields are matched by position, which works because both tables come from the
                 // same CREATE TABLE.
                 const int n = in.Fields().Count();
                 // All rows share this transaction, so Update does not commit row by row.
                 to.BeginTrans();
                 for (; !in.IsEOF(); in.MoveNext()) {
                     out.AddNew();
                     for (int i = 0; i < n; ++i)
                         out.Fields().Item(i).setValue(in.Fields().Item(i).Value());
                     out.Update();
                 }
                 to.CommitTrans();
             });
             to.Close();
             referenceRows = count(target);
             return ms;
         },
         [&] {
             const QString target = freshTarget(dir);
             qzWizardDB::CMenu menu;
             // The target's kind comes first, then the source's; both are SQLite files here.
             menu.setProviderKinds(1, 1);
             ado::Connection conCur, conExternal;
             conCur.setConnectionString(target);
             qzWizardDB::OpenApp(conCur);
             conExternal.Open(source);
             // Starts at a value other than 0, the one result taken as success below.
             qint32 result = -2;
             const double ms = bench::timeMs([&] {
                 result = menu.ImportTable(QStringLiteral("Rows"), conCur, QStringLiteral("Rows"), conExternal);
             });
             conCur.Close();
             // A failed import reports -1 rows, which can't match the expected number, so the run
             // ends with exit code 1.
             importRows = result == 0 ? count(target) : -1;
             return ms - kPauseMs;
         }});
    std::printf("%d rows: the import copied %ld, AddNew and Update %ld\n", rows, importRows, referenceRows);
    bench::printRounds(rounds, load);
    bench::printRatio("Table import", runs[1], "AddNew and Update in one transaction", runs[0], 3);
    const double ratio = runs[1].median() / runs[0].median();
    // The row counts come from the last round of each side, while a message in any round fails the
    // run.
    return importRows == rows && referenceRows == rows && answerer.messages == 0 && ratio <= 3 ? 0 : 1;
}
