// Probe verbs of the compiled configuration records. The set argument is 1 for the
// system set and 0 for the user set.
#include "Probe.h"

#include "catalog/build/CompiledRecordWriter.h"
#include "catalog/ConfigDatabase.h"
#include "catalog/seed/CreateDatabase.h"
#include "catalog/ConfigReaders.h"
#include "catalog/build/StartupRecord.h"
#include "core/CZipTool.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Error.h"

#include <QFile>

namespace {

bool setArg(const QStringList& args, int i) {
    const QString s = probe::arg(args, i).trimmed();
    if (s != QLatin1String("0") && s != QLatin1String("1"))
        throw vb::Error(5, QStringLiteral("Set must be 1 (system) or 0 (user)"));
    return s == QLatin1String("1");
}

ado::Connection open(const QStringList& args) {
    ado::Connection conn;
    conn.Open(probe::arg(args, 0));
    return conn;
}

QStringList storedLines(const ado::Connection& conn, bool system, long catalog) {
    modMain::OptionalRecordset rs = modMain::OpenCatalogConfig(catalog, conn, system, ado::adLockReadOnly);
    if (!rs || rs->IsEOF())
        throw vb::Error(3021, QStringLiteral("No compiled record for catalog %1").arg(catalog));
    return CZipTool()
        .UnZipData(rs->Fields(QStringLiteral("qzConfig")).Value().toByteArray())
        .split(QStringLiteral("\r\n"));
}

void add(ado::Connection& conn, const QString& table, const QStringList& names, const QVariantList& values) {
    ado::Recordset rs;
    rs.Open(table, conn, ado::adOpenKeyset, ado::adLockOptimistic, ado::adCmdTable);
    rs.AddNew(names, values);
}

} // namespace

// compiled.Fixture <file>: a new SQLite application database holding catalog 12 (type M,
// two fields, a tab, a quick filter) in the user set; prints its connection string.
QZ_PROBE("compiled.Fixture") {
    const QString file = probe::arg(args, 0);
    QFile::remove(file);
    const QString cs = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + file;
    ado::Connection::CreateDatabase(cs);
    ado::Connection conn;
    conn.Open(cs);
    catalog::CreateConfigTables(conn, QStringLiteral("Probe-Pw1"));
    add(conn, "qzUserConfigCatalog",
        {"qzCatalogId", "qzCatalogType", "qzDataSource", "qzDisplayName", "qzTabs", "qzFilter", "qzIconIndex",
         "qzButtonGroup"},
        {12, "M", "SELECT Id,\r\n Name FROM People", "People, all", "Main", "Quick", 3, 1});
    add(conn, "qzUserConfigCatalogDetails", {"qzCatalogId", "qzFieldName", "qzFieldDataType", "qzFieldTabOrder"},
        {12, "Id", "N", 1});
    add(conn, "qzUserConfigCatalogDetails",
        {"qzCatalogId", "qzFieldName", "qzFieldDataType", "qzFieldTabOrder", "qzFieldPrompt"},
        {12, "Name", "A", 2, "Name, full"});
    add(conn, "qzUserConfigCatalogTabs", {"qzTabs", "qzPage", "qzName"}, {"Main", 0, "General"});
    add(conn, "qzUserConfigCatalogFilters", {"qzFilter", "qzOrder", "qzFilterName", "qzFilterExpression"},
        {"Quick", 1, "A's", "[Name] LIKE 'A*'"});
    return cs;
}

// compiled.Write <connection string> <set> <catalog id>: writes the catalog's record and
// prints its text, one line per output line.
QZ_PROBE("compiled.Write") {
    ado::Connection conn = open(args);
    const bool system = setArg(args, 1);
    const long id = long(probe::number(probe::arg(args, 2)));
    const auto settings = catalog::ReadCatalogBuildSettings(conn, system, id);
    if (!settings)
        throw vb::Error(3021, QStringLiteral("No catalog %1").arg(id));
    catalog::CompiledRecordWriter writer(conn, system);
    if (!writer.WriteCatalogConfig(*settings, QByteArray()))
        throw vb::Error(3709, QStringLiteral("The record was not written"));
    return storedLines(conn, system, id);
}

// compiled.Read <connection string> <set> <catalog id>: the lines of the stored record.
QZ_PROBE("compiled.Read") {
    const ado::Connection conn = open(args);
    return storedLines(conn, setArg(args, 1), long(probe::number(probe::arg(args, 2))));
}

// compiled.StartUp <connection string> <set>: rewrites the set's start-up record and
// prints its text.
QZ_PROBE("compiled.StartUp") {
    const ado::Connection conn = open(args);
    const bool system = setArg(args, 1);
    catalog::WriteStartupConfig(system, conn);
    return storedLines(conn, system, -1);
}
