// Compiled configuration records for 200 catalogs of 50 fields each, in an SQLite
// application database: every record written and read back into its configuration
// object, against reading the same configuration rows with plain SELECTs in the same run.
// Prints both times and their ratio.
#include "catalog/CodeEnvCollection.h"
#include "catalog/build/CompiledRecordWriter.h"
#include "catalog/ConfigDatabase.h"
#include "catalog/seed/CreateDatabase.h"
#include "platform/ado/Recordset.h"

#include <QCoreApplication>
#include <QElapsedTimer>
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
    QTemporaryDir dir;
    const QString cs = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + dir.filePath("bench.db");
    catalog::CreateApplicationDatabase(cs, QStringLiteral("Bench-Pw1"));
    ado::Connection conn;
    conn.Open(cs);
    fill(conn);

    QElapsedTimer t;
    t.start();
    long fields = 0;
    for (int c = 1; c <= catalogCount; ++c) {
        const auto settings = catalog::ReadCatalogBuildSettings(conn, false, c);
        catalog::CompiledRecordWriter(conn, false).WriteCatalogConfig(*settings, QByteArray());
    }
    const double writeMs = t.nsecsElapsed() / 1e6;
    t.restart();
    for (int c = 1; c <= catalogCount; ++c)
        fields += modMain::GetCodeEnv(conn, c, false)->CatDet.Top() + 1;
    const double readMs = t.nsecsElapsed() / 1e6;
    modMain::RemoveAllCodeEnvs();

    t.restart();
    long values = 0;
    for (int c = 1; c <= catalogCount; ++c) {
        values +=
            readAll(conn.Execute(QStringLiteral("SELECT * FROM qzUserConfigCatalog WHERE qzCatalogId=%1").arg(c)));
        values += readAll(conn.Execute(QStringLiteral("SELECT * FROM qzUserConfigCatalogDetails WHERE qzCatalogId=%1 "
                                                      "ORDER BY qzFieldTabDialogPage, qzFieldTabOrder")
                                           .arg(c)));
        values +=
            readAll(conn.Execute(QStringLiteral("SELECT * FROM qzUserConfigCatalogTabs WHERE qzTabs='Tabs%1'").arg(c)));
        values += readAll(
            conn.Execute(QStringLiteral("SELECT * FROM qzUserConfigCatalogGenerator WHERE qzFormGenerator='Default'")));
    }
    const double selectMs = t.nsecsElapsed() / 1e6;

    std::printf("write %d records: %.1f ms; read them into configuration objects (%ld fields): %.1f ms\n", catalogCount,
                writeMs, fields, readMs);
    std::printf("plain SELECTs of the same rows (%ld values): %.1f ms\n", values, selectMs);
    std::printf("ratio write+read / SELECTs: %.2f; read alone / SELECTs: %.2f\n", (writeMs + readMs) / selectMs,
                readMs / selectMs);
    return fields == long(catalogCount) * fieldCount ? 0 : 1;
}
