// Probe verbs of the configuration schema.
#include "Probe.h"

#include "catalog/ConfigSchema.h"
#include "catalog/SqlText.h"
#include "platform/vb/Error.h"

namespace {

const catalog::TableDef& tableArg(const QString& name) {
    const catalog::TableDef* t = catalog::ConfigSchema::find(name);
    if (!t)
        throw vb::Error(3078, QStringLiteral("Unknown table ") + name);
    return *t;
}

} // namespace

// catalog.Columns <table>: the columns in their fixed order, numbered from 1.
QZ_PROBE("catalog.Columns") {
    QStringList out;
    int n = 0;
    for (const QString& c : tableArg(probe::arg(args, 0)).columnNames())
        out << QStringLiteral("%1 %2").arg(++n).arg(c);
    return out;
}

// catalog.Ddl <provider kind 1|2> <full table name>: the statements that create it.
QZ_PROBE("catalog.Ddl") {
    const QString kind = probe::arg(args, 0).trimmed();
    if (kind != QLatin1String("1") && kind != QLatin1String("2"))
        throw vb::Error(5, QStringLiteral("Provider kind must be 1 (Jet) or 2 (SQL Server)"));
    const QString name = probe::arg(args, 1);
    return catalog::ConfigSchema::createTableStatements(
        tableArg(name), name, kind == QLatin1String("1") ? ado::SqlTarget::Sqlite : ado::SqlTarget::Postgres);
}

// modMain.NormalizeWhitespace <text>
QZ_PROBE("modMain.NormalizeWhitespace") { return modMain::NormalizeWhitespace(probe::arg(args, 0)); }
