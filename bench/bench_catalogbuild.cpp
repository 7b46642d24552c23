// The field pass of a catalog build over a record source of 200 columns (its rows made
// by a first build), against updating the same 200 field rows with plain single-row
// statements in the same run (goal: under 2 times).
//   bench_catalogbuild [columns]   (default 200)

#include "BenchTiming.h"

#include "catalog/build/CompiledRecordWriter.h"
#include "catalog/ConfigDatabase.h"
#include "catalog/seed/CreateDatabase.h"
#include "catalog/build/frmBuildProc.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Without an argument, 200 columns; zero, a negative number or text that is not a number
    // becomes 1.
    const int columns = argc > 1 ? std::max(1, atoi(argv[1])) : 200;
    QTemporaryDir dir;
    const QString cs = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + dir.filePath("bench.db");
    catalog::CreateApplicationDatabase(cs, QStringLiteral("Bench-Pw1"));
    ado::Connection conn;
    conn.Open(cs);

    // The types repeat every six columns, starting at the second entry: Col1 is INTEGER, Col5
    // FLOAT, Col6 VARCHAR(40), and Col200 is DATE because 200 % 6 is 2.
    static const char* const kTypes[] = {"VARCHAR(40)", "INTEGER", "DATE", "TEXT", "BOOLEAN", "FLOAT"};
    QStringList create, names;
    for (int i = 1; i <= columns; ++i) {
        names << QStringLiteral("Col%1").arg(i);
        create << names.back() + QLatin1Char(' ') + QString::fromLatin1(kTypes[i % 6]);
    }
    conn.Execute(
        QStringLiteral("CREATE TABLE Wide (Id INTEGER PRIMARY KEY, %1)").arg(create.join(QStringLiteral(", "))));
    // The source names only the generated columns and leaves Id out, so the build is expected to
    // make exactly one field row per column.
    conn.Execute(QStringLiteral("INSERT INTO qzUserConfigCatalog (qzCatalogId, qzCatalogType, qzDataSource, "
                                "qzFormGenerator) VALUES (1, 'M', 'SELECT %1 FROM Wide', 'Default')")
                     .arg(names.join(QStringLiteral(", "))));

    // The settings are read afresh on every run, so their cost is part of the measured pass.
    const auto buildOnce = [&]() -> long {
        auto s = catalog::ReadCatalogBuildSettings(conn, false, 1);
        catalog::build::frmBuildProc().InitializeUserViews(*s, false, conn, QString());
        return columns;
    };
    long result = 0;
    buildOnce(); // the rows exist from here on, as in every later build

    // Collected before any timing, so the reference pays only for its updates and can address each
    // row by its id.
    QList<qint64> ids;
    for (ado::Recordset rs =
             conn.Execute(QStringLiteral("SELECT qzFieldId FROM qzUserConfigCatalogDetails WHERE qzCatalogId=1"));
         !rs.IsEOF(); rs.MoveNext())
        ids << rs.Fields(0).Value().toLongLong();
    // With another number of rows the two sides would do unequal work and the ratio would mean
    // nothing, so the run ends with exit code 1.
    if (ids.size() != columns) {
        std::fprintf(stderr, "expected %d field rows, found %lld\n", columns, qint64(ids.size()));
        return 1;
    }
    // Rewrites the layout values of each row in its own statement, with no transaction opened
    // around them. Positions follow the running number: the third row gets qzFieldY 900,
    // qzFieldPromptY 950 and tab order 3. No rows are added, so every repeat does the same work.
    const auto plainUpdates = [&]() -> long {
        int n = 0;
        for (qint64 id : ids) {
            ++n;
            conn.Execute(QStringLiteral("UPDATE qzUserConfigCatalogDetails SET qzFieldDataType='A', "
                                        "qzFieldControlType='QZ.Text.1', qzFieldMaxChars=40, qzFieldX=2000, "
                                        "qzFieldY=%1, qzFieldWidth=3600, qzFieldHeight=300, qzFieldPromptX=100, "
                                        "qzFieldPromptY=%2, qzFieldPromptWidth=1850, qzFieldPromptHeight=300, "
                                        "qzFieldTabOrder=%3, qzFieldTabDialogPage=0 WHERE qzFieldId=%4")
                             .arg(n * 300)
                             .arg(n * 300 + 50)
                             .arg(n)
                             .arg(id));
        }
        return n;
    };

    // Five runs of the updates come first, then five of the build, both on the rows made by the
    // first build.
    const double reference = bench::bestOf(5, plainUpdates, result);
    const double pass = bench::bestOf(5, buildOnce, result);
    // The goal is only printed; a ratio above it does not change the exit code.
    std::printf("field pass of %d columns: %.2f ms; %d single-row updates: %.2f ms; ratio %.2f (goal < 2)\n", columns,
                pass, columns, reference, pass / reference);
    return 0;
}
