// Probe verbs of the SQL dialect translator and the field kinds.
#include "Probe.h"

#include "core/FieldKinds.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/SqlDialect.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"

// ado.Translate <provider kind 1|2> <sql> [<connection string> [<setup statement>...]]: the
// text as the engine behind that kind receives it; with a connection string, as that
// database's engine receives it, names resolved against the database (after running the
// setup statements on it, so that an in-memory database has tables to resolve against).
QZ_PROBE("ado.Translate") {
    const QString kind = probe::arg(args, 0).trimmed();
    if (kind != QLatin1String("1") && kind != QLatin1String("2"))
        throw vb::Error(5, QStringLiteral("Provider kind must be 1 (Jet) or 2 (SQL Server)"));
    if (args.size() > 2) {
        ado::Connection conn;
        conn.Open(probe::arg(args, 2));
        for (qsizetype k = 3; k < args.size(); ++k)
            conn.Execute(args[k]);
        return conn.TranslateStatement(probe::arg(args, 1));
    }
    return ado::TranslateSql(probe::arg(args, 1),
                             kind == QLatin1String("1") ? ado::SqlTarget::Sqlite : ado::SqlTarget::Postgres);
}

// modMain.GetFieldKind <data-type letter> [format name]
QZ_PROBE("modMain.GetFieldKind") { return int(modMain::GetFieldKind(probe::arg(args, 0), args.value(1))); }

// ado.Rows <connection string> <sql> [<setup statement>...]: the rows the statement returns
// through the data layer (translated for the database's engine), one a line, the values as
// the runtime writes them separated by " | ". The setup statements run first (an in-memory
// database needs its tables).
QZ_PROBE("ado.Rows") {
    ado::Connection conn;
    conn.Open(probe::arg(args, 0));
    for (qsizetype k = 2; k < args.size(); ++k)
        conn.Execute(args[k]);
    ado::Recordset rs;
    rs.Open(probe::arg(args, 1), conn, ado::adOpenStatic, ado::adLockReadOnly);
    QStringList rows;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        QStringList values;
        for (int c = 0; c < rs.Fields().Count(); ++c) {
            const QVariant v = rs.Fields().Item(c).Value();
            values << (vb::IsNull(v) ? QStringLiteral("Null") : vb::CStr(v));
        }
        rows << values.join(QStringLiteral(" | "));
    }
    return rows;
}
