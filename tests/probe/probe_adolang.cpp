// Probe verbs of the SQL dialect translator and the field kinds.
#include "Probe.h"

#include "core/FieldKinds.h"
#include "platform/ado/SqlDialect.h"
#include "platform/vb/Error.h"

// ado.Translate <provider kind 1|2> <sql>: the text as the engine behind that kind receives it.
QZ_PROBE("ado.Translate") {
    const QString kind = probe::arg(args, 0).trimmed();
    if (kind != QLatin1String("1") && kind != QLatin1String("2"))
        throw vb::Error(5, QStringLiteral("Provider kind must be 1 (Jet) or 2 (SQL Server)"));
    return ado::TranslateSql(probe::arg(args, 1), kind == QLatin1String("1") ? ado::SqlTarget::Sqlite
                                                                              : ado::SqlTarget::Postgres);
}

// modMain.GetFieldKind <data-type letter> [format name]
QZ_PROBE("modMain.GetFieldKind") {
    return int(modMain::GetFieldKind(probe::arg(args, 0), args.value(1)));
}
