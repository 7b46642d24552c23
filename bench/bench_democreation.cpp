// The demo database made in full (the system set and the demo, both compiled, with the
// sample rows) against a new database with the system set alone, in the same run.
// Goal: at most 1.5 times.
//   bench_democreation [runs]   (default 3)

#include "BenchTiming.h"

#include "catalog/seed/CreateDatabase.h"
#include "catalog/seed/DemoApplication.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    QTemporaryDir dir;
    const QString file = dir.filePath("new.db");
    const QString cs = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + file;
    long result = 0;
    const double demo = bench::bestOf(
        runs,
        [&] {
            QFile::remove(file);
            catalog::CreateDemoDatabase(cs, QStringLiteral("Bench-Pw1"));
            return 1L;
        },
        result);
    const double system = bench::bestOf(
        runs,
        [&] {
            QFile::remove(file);
            catalog::CreateApplicationDatabase(cs, QStringLiteral("Bench-Pw1"));
            return 1L;
        },
        result);
    const double ratio = demo / system;
    std::printf("demo creation: %.1f ms; system set alone: %.1f ms; ratio %.2f (goal <= 1.5)\n", demo, system, ratio);
    return ratio <= 1.5 ? 0 : 1;
}
