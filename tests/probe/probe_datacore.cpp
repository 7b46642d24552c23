// Probe verbs of the data layer's connections and the value and number helpers.
#include "Probe.h"

#include "core/ValueReaders.h"
#include "platform/ado/Connection.h"
#include "platform/vb/Variant.h"

// modMain.RoundValue <decimals> <number>
QZ_PROBE("modMain.RoundValue") {
    return modMain::RoundValue(qint16(probe::number(probe::arg(args, 0))), probe::number(probe::arg(args, 1)));
}

// modMain.TruncateTwoDecimals <number>
QZ_PROBE("modMain.TruncateTwoDecimals") { return modMain::TruncateTwoDecimals(probe::number(probe::arg(args, 0))); }

// modMain.FormatByteSize <bytes>
QZ_PROBE("modMain.FormatByteSize") { return modMain::FormatByteSize(qint64(probe::number(probe::arg(args, 0)))); }

// modMain.IsBlank [value]: no argument is Empty, "Null" is Null, a number is a number, else text.
QZ_PROBE("modMain.IsBlank") {
    QVariant v;
    if (!args.isEmpty()) {
        bool ok = false;
        const double d = args[0].toDouble(&ok);
        v = args[0] == QLatin1String("Null") ? vb::Null() : ok ? QVariant(d) : QVariant(args[0]);
    }
    return modMain::IsBlank(v);
}

// ado.Describe <connection string> <sql>: one line per result column, from preparing the
// statement: name, type, defined size, base table, base column, key flag, auto-increment flag.
QZ_PROBE("ado.Describe") {
    ado::Connection conn;
    conn.Open(probe::arg(args, 0));
    QStringList out;
    const auto text = [](const QString& s) { return s.isEmpty() ? QStringLiteral("Null") : s; };
    const auto flag = [](bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); };
    for (const ado::ColumnInfo& c : conn.DescribeColumns(probe::arg(args, 1)))
        out << QStringLiteral("%1, %2, %3, %4, %5, %6, %7")
                   .arg(c.name)
                   .arg(c.type)
                   .arg(c.definedSize)
                   .arg(text(c.baseTable), text(c.baseColumn), flag(c.key), flag(c.autoIncrement));
    return out;
}
