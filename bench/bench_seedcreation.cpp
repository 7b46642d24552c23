// A new SQLite application database made in full (tables, seed, the system set compiled
// twice) against the same database with tables and base rows only, in the same run.
// Goal: the full creation under 10 seconds.
//   bench_seedcreation [runs]   (default 3)

#include "BenchTiming.h"

#include "catalog/seed/CreateDatabase.h"
#include "platform/ado/Connection.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    QTemporaryDir dir;
    const QString cs = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + dir.filePath("new.db");
    long result = 0;
    const double full = bench::bestOf(
        runs,
        [&] {
            QFile::remove(dir.filePath("new.db"));
            catalog::CreateApplicationDatabase(cs, QStringLiteral("Bench-Pw1"));
            return 1L;
        },
        result);
    const double tables = bench::bestOf(
        runs,
        [&] {
            QFile::remove(dir.filePath("new.db"));
            ado::Connection::CreateDatabase(cs);
            ado::Connection conn;
            conn.Open(cs);
            catalog::CreateConfigTables(conn, QStringLiteral("Bench-Pw1"));
            return 1L;
        },
        result);
    std::printf("full creation: %.1f ms (goal < 10000); tables and base rows only: %.1f ms; ratio %.1f\n", full, tables,
                full / tables);
    return full < 10000 ? 0 : 1;
}
