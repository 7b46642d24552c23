// Compiled configuration records for 200 catalogs of 50 fields each, in an SQLite
// application database: every record read back into its configuration object (each round
// after the records were written again, so none comes from the last parse), against
// reading the same configuration rows with plain SELECTs in the same rounds. Goal: at most
// 1.5 times. The writing is printed beside it, without a goal.
#include "BenchTiming.h"

#include "catalog/CodeEnvCollection.h"
#include "catalog/build/CompiledRecordWriter.h"
#include "catalog/ConfigDatabase.h"
#include "catalog/seed/CreateDatabase.h"
#include "platform/ado/Recordset.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int catalogCount = 200;
constexpr int fieldCount = 50;

void fill(ado::Connection& conn) {
    conn.BeginTrans();
    for (int c = 1; c <= catalogCount; ++c) {
        conn.Execute(QStringLiteral("INSERT INTO qzUserConfigCatalog (qzCatalogId, qzCatalogType, qzDataSource, "
                                    "qzDisplayName, qzFormGenerator, qzTabs) VALUES (%1, 'S', 'SELECT * FROM T%1', "
                                    "'Catalog %1, with a comma', 'Default', 'Tabs%1')")
                         .arg(c));
        conn.Execute(QStringLiteral("INSERT INTO qzUserConfigCatalogTabs (qzTabs, qzPage, qzName) VALUES "
                                    "('Tabs%1', 0, 'General')")
                         .arg(c));
        for (int f = 1; f <= fieldCount; ++f)
            conn.Execute(QStringLiteral("INSERT INTO qzUserConfigCatalogDetails (qzCatalogId, qzFieldName, "
                                        "qzFieldPrompt, qzShortPrompt, qzFieldDataType, qzFieldTabOrder, "
                                        "qzFieldMaxChars, qzVisibleInGrid, qzVisibleInEdit) VALUES (%1, 'Field%2', "
                                        "'Prompt of field %2', 'F%2', '%3', %2, 50, 1, 1)")
                             .arg(c)
                             .arg(f)
                             .arg(f % 3 == 0 ? QStringLiteral("N") : QStringLiteral("A")));
    }
    conn.CommitTrans();
}

long readAll(ado::Recordset rs) {
    long values = 0;
    const int columns = rs.Fields().Count();
    for (; !rs.IsEOF(); rs.MoveNext())
        for (int i = 0; i < columns; ++i)
            values += rs.Fields(i).Value().isValid() ? 1 : 0;
    return values;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rounds = bench::roundsFrom(argc, argv);
    QTemporaryDir dir;
    const QString cs = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + dir.filePath("bench.db");
    catalog::CreateApplicationDatabase(cs, QStringLiteral("Bench-Pw1"));
    ado::Connection conn;
    conn.Open(cs);
    fill(conn);

    // Each round writes every record again with a name of its own: a record whose bytes
    // are new is parsed again, as after a rebuild, never handed out from the last parse.
    int round = 0;
    long fields = 0, values = 0;
    const QString loadBefore = bench::loadText();
    const std::vector<bench::Runs> runs = bench::interleaved(
        rounds,
        {[&] {
             ++round;
             conn.Execute(QStringLiteral("UPDATE qzUserConfigCatalog SET qzDisplayName = 'Catalog ' || qzCatalogId "
                                         "|| ', round %1'")
                              .arg(round));
             return bench::timeMs([&] {
                 for (int c = 1; c <= catalogCount; ++c) {
                     const auto settings = catalog::ReadCatalogBuildSettings(conn, false, c);
                     catalog::CompiledRecordWriter(conn, false).WriteCatalogConfig(*settings, QByteArray());
                 }
             });
         },
         [&] {
             modMain::RemoveAllCodeEnvs();
             return bench::timeMs([&] {
                 fields = 0;
                 for (int c = 1; c <= catalogCount; ++c)
                     fields += modMain::GetCodeEnv(conn, c, false)->CatDet.Top() + 1;
             });
         },
         [&] {
             return bench::timeMs([&] {
                 values = 0;
                 for (int c = 1; c <= catalogCount; ++c) {
                     values += readAll(
                         conn.Execute(QStringLiteral("SELECT * FROM qzUserConfigCatalog WHERE qzCatalogId=%1").arg(c)));
                     values += readAll(
                         conn.Execute(QStringLiteral("SELECT * FROM qzUserConfigCatalogDetails WHERE qzCatalogId=%1 "
                                                     "ORDER BY qzFieldTabDialogPage, qzFieldTabOrder")
                                          .arg(c)));
                     values += readAll(conn.Execute(
                         QStringLiteral("SELECT * FROM qzUserConfigCatalogTabs WHERE qzTabs='Tabs%1'").arg(c)));
                     values += readAll(conn.Execute(
                         QStringLiteral("SELECT * FROM qzUserConfigCatalogGenerator WHERE qzFormGenerator='Default'")));
                 }
             });
         }});
    modMain::RemoveAllCodeEnvs();

    std::printf("%d records of %d fields; read into configuration objects: %ld fields; plain SELECTs: %ld values\n",
                catalogCount, fieldCount, fields, values);
    bench::printRounds(rounds, loadBefore);
    std::printf("writing the records (no goal): median %.1f ms (best %.1f)\n", runs[0].median(), runs[0].best());
    // The first round is the process's first read of any record: printed, not judged.
    std::printf("first round: read %.1f ms, SELECTs %.1f ms\n", runs[1].ms.front(), runs[2].ms.front());
    bench::printRatio("the compiled record read", runs[1], "plain SELECTs of the same rows", runs[2], 1.5);
    return fields == long(catalogCount) * fieldCount ? 0 : 1;
}
