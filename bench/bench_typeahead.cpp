// Type-ahead in a pick-replace field over a 50,000-row pick list: one keystroke's
// resolution in the worst case (no row matches, so all three searches run: equal from
// the current row, equal from the first row, prefix from the first row), against one
// plain loop over the same display texts comparing them without regard to case, in the
// same run (goal: at most 2 times). The connection is closed before the keystrokes: a
// search that needed the database would fail.
//   bench_typeahead [rows]   (default 50000)

#include "BenchTiming.h"

#include "core/FieldKinds.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "recordform/form/PickCompletion.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>

namespace {

bool makeDatabase(const QString& path, int rows) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    sqlite3_exec(db, "CREATE TABLE People(PersonId INTEGER PRIMARY KEY, FullName TEXT);", nullptr, nullptr, nullptr);
    // Names of mixed case and length, many sharing their first letters.
    const QByteArray sql = "BEGIN; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
        QByteArray::number(rows) +
        ") INSERT INTO People SELECT i, substr('SmithJonesBrownMillerDavis', 1 + (i % 5) * 5, 5) "
        "|| ', ' || char(65 + i % 26) || lower(hex(i * 7919)) FROM n; COMMIT;";
    sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 50000;
    QTemporaryDir dir;
    const QString path = dir.filePath("bench.db");
    if (!makeDatabase(path, rows)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(path));
        return 1;
    }
    ado::Connection conn;
    conn.Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path);
    ado::Recordset rs;
    rs.Open(QStringLiteral("SELECT PersonId, FullName FROM People ORDER BY PersonId"), conn, ado::adOpenKeyset,
            ado::adLockReadOnly);
    QStringList names;
    names.reserve(rows);
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
        names << rs.Fields(1).Value().toString();
    conn.Close();

    // Shares its first letters with a fifth of the list, matches none.
    const QString typed = QStringLiteral("smith, zq");
    QElapsedTimer first;
    first.start();
    recordform::FindPickRow(rs, 1, modMain::kindAlpha, typed);
    const double firstKey = first.nsecsElapsed() / 1e6;

    long plainFound = 0;
    const double plain = bench::bestOf(
        20,
        [&] {
            long hits = 0;
            for (const QString& name : names)
                if (name.compare(typed, Qt::CaseInsensitive) == 0)
                    ++hits;
            return hits;
        },
        plainFound);
    long keyFound = 0;
    const double key = bench::bestOf(
        20,
        [&] {
            rs.MoveFirst();
            return recordform::FindPickRow(rs, 1, modMain::kindAlpha, typed) ? 1L : 0L;
        },
        keyFound);
    long hitFound = 0;
    const double hit = bench::bestOf(
        20,
        [&] {
            rs.MoveFirst();
            return recordform::FindPickRow(rs, 1, modMain::kindAlpha, QStringLiteral("miller, q")) ? 1L : 0L;
        },
        hitFound);

    std::printf("rows                                   %d  (nothing sent: the connection is closed)\n", rows);
    std::printf("plain case-insensitive loop (ref)      %9.3f ms  (%ld found)\n", plain, plainFound);
    std::printf("keystroke, no match (three searches)   %9.3f ms  ratio %.3f  (goal <= 2)  (%ld found)\n", key,
                key / plain, keyFound);
    std::printf("keystroke, a prefix match              %9.3f ms\n", hit);
    std::printf("first keystroke (folds the column)     %9.3f ms\n", firstKey);
    return 0;
}
