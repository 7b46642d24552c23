// Verbs over the seed of a new database.
#include "Probe.h"

#include "catalog/seed/SeedDump.h"
#include "catalog/seed/SeedFiles.h"
#include "platform/ado/Connection.h"

// seed.Dump <connection string>: the canonical dump of the database's system set.
QZ_PROBE("seed.Dump") {
    ado::Connection conn;
    conn.Open(probe::arg(args, 0));
    return catalog::seed::Dump(conn);
}

// seed.Split <name> <text>: the statements of a seed file's text ("\n" for line ends),
// one line each as "<section>: <statement>" with line ends shown as "/".
QZ_PROBE("seed.Split") {
    const catalog::seed::SeedFile f = catalog::seed::ParseSeedFile(
        probe::arg(args, 0), QString(probe::arg(args, 1)).replace(QStringLiteral("\\n"), QStringLiteral("\n")));
    QStringList out;
    for (const QString& s : f.rows)
        out << QStringLiteral("rows: ") + QString(s).replace(QLatin1Char('\n'), QLatin1Char('/'));
    for (const QString& s : f.fields)
        out << QStringLiteral("fields: ") + QString(s).replace(QLatin1Char('\n'), QLatin1Char('/'));
    return out;
}
