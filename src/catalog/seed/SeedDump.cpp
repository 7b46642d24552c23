/*
 * Turns the system set of a database into text lines that can be compared with those of another
 * database. Dump first collects the catalogs' ids, types and tab sets, then queries the rows
 * belonging to each catalog in turn, adds its decoded compiled record, and closes with the
 * start-up record. Row values pass through one escaping helper, so a row stays on one line and its
 * separators can be told from its data. Compiled records are unzipped, split at CRLF and at
 * commas, and only then decoded. The database is only read, through SELECTs and read-only
 * recordsets.
 */
#include "catalog/seed/SeedDump.h"

#include "catalog/CompiledValues.h"
#include "catalog/ConfigReaders.h"
#include "catalog/ConfigSchema.h"
#include "core/CZipTool.h"
#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/SqlDialect.h"
#include "platform/vb/Variant.h"

#include <QRegularExpression>

namespace catalog::seed {

namespace {

// A value as one line: Booleans as 0/1 on every backend, line ends and "|" escaped.
QString text(const QVariant& v) {
    // Null, an invalid value and an empty string all come out as an empty column, so the dump does
    // not tell them apart.
    if (vb::IsNull(v) || !v.isValid())
        return QString();
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    QString s = v.toString();
    // The order matters. Backslashes are doubled first, or those added by the later steps would be
    // doubled too. CRLF goes before the single characters, so that it gives one \n like a bare
    // line feed instead of \r\n. The value a|b, CRLF, c becomes a\|b\nc on one line.
    s.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('|'), QLatin1String("\\|"))
        .replace(QLatin1String("\r\n"), QLatin1String("\\n"))
        .replace(QLatin1Char('\n'), QLatin1String("\\n"))
        .replace(QLatin1Char('\r'), QLatin1String("\\r"));
    return s;
}

// Reduces each run of white space, line breaks included, to one blank, so that SQL differing only
// in its layout dumps alike. Blanks inside quoted literals are folded as well, which is why the
// result serves for comparison and not for execution.
QString folded(const QString& sql) {
    static const QRegularExpression space(QStringLiteral("\\s+"));
    return QString(sql).replace(space, QStringLiteral(" ")).trimmed();
}

// Takes the columns from the schema, so a column added there shows up in the dump by itself. The
// table is named without its prefix and must be known to ConfigSchema, because the result of find
// is used directly.
QStringList columnsExcept(const QString& table, const QStringList& left) {
    QStringList names = ConfigSchema::find(table)->columnNames();
    for (const QString& n : left)
        names.removeAll(n);
    return names;
}

// One line per row: the prefix and the listed columns joined by "|".
QStringList rows(ado::Connection& conn, const QString& prefix, const QStringList& columns, const QString& from) {
    QStringList out;
    // The from argument carries the WHERE and ORDER BY clauses too. Fields are read by position
    // below, so the SELECT list has to keep the order of the columns list.
    ado::Recordset rs = conn.Execute(QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), from));
    for (; !rs.IsEOF(); rs.MoveNext()) {
        QStringList values{prefix};
        for (int i = 0; i < columns.size(); ++i) {
            const QVariant v = rs.Fields(i).Value();
            values << (columns.at(i) == QLatin1String("qzDataSource") ? text(folded(v.toString())) : text(v));
        }
        out << values.join(QLatin1Char('|'));
    }
    return out;
}

// Splits at the commas before decoding, so that a comma inside a decoded text cannot shift the
// parts. Parts before the index from are copied as they stand: with from = 2, "XC,7,a,b" gives XC,
// 7 and then the decoded a and b, joined by "|".
QString decodedLine(const QString& line, int from) {
    QStringList parts = line.split(QLatin1Char(','));
    for (int i = from; i < parts.size(); ++i)
        parts[i] = text(compiled::decodeText(parts.at(i)));
    return parts.join(QLatin1Char('|'));
}

// Reduces a compiled record to its decoded XC line and one XD line that gathers the field names;
// lines with another prefix are left out. A catalog with no record yields a marker line, so its
// absence is visible in a comparison.
QStringList compiledLines(ado::Connection& conn, long id) {
    modMain::OptionalRecordset rs = modMain::OpenCatalogConfig(id, conn, true, ado::adLockReadOnly);
    if (!rs || rs->IsEOF())
        return {QStringLiteral("  compiled|none")};
    const QString record = CZipTool().UnZipData(rs->Fields(QStringLiteral("qzConfig")).Value().toByteArray());
    QStringList out, fields;
    for (const QString& line : record.split(QStringLiteral("\r\n"))) {
        if (line.startsWith(QLatin1String("XC,")))
            out << QStringLiteral("  ") + decodedLine(line, 2);
        else if (line.startsWith(QLatin1String("XD,")))
            fields << compiled::decodeText(line.section(QLatin1Char(','), 4, 4));
    }
    // Sorted: rows of one page and tab order (tab and grid entries) come in either order.
    fields.sort();
    out << QStringLiteral("  XD|") + fields.join(QLatin1Char('|'));
    return out;
}

// The SC line with its captions and names decoded, one line per catalog; the SI line.
QStringList startupLines(ado::Connection& conn) {
    modMain::OptionalRecordset rs = modMain::OpenCatalogConfig(-1, conn, true, ado::adLockReadOnly);
    if (!rs || rs->IsEOF())
        return {QStringLiteral("startup|none")};
    const QString record = CZipTool().UnZipData(rs->Fields(QStringLiteral("qzConfig")).Value().toByteArray());
    QStringList out;
    for (const QString& line : record.split(QStringLiteral("\r\n"))) {
        const QStringList p = line.split(QLatin1Char(','));
        if (p.first() == QLatin1String("SC") && p.size() >= 3) {
            out << QStringLiteral("SC|") + p.at(2);
            // From index 3 on, the SC line holds six values per catalog, the last two encoded.
            // With 15 parts the loop runs for i = 3 and i = 9, since 9 + 5 = 14 is still inside;
            // an incomplete group at the end is not printed.
            for (int i = 3; i + 5 < p.size(); i += 6)
                out << QStringLiteral("SC|%1|%2|%3|%4|%5|%6")
                           .arg(p.at(i), p.at(i + 1), p.at(i + 2), p.at(i + 3), text(compiled::decodeText(p.at(i + 4))),
                                text(compiled::decodeText(p.at(i + 5))));
        } else if (!line.isEmpty()) {
            out << p.join(QLatin1Char('|'));
        }
    }
    return out;
}

} // namespace

QStringList Dump(ado::Connection& conn) {
    const QStringList catalogCols = ConfigSchema::find(QStringLiteral("Catalog"))->columnNames();
    // Id columns are left out here, although the tab query below still sorts by qzTabId to settle
    // rows that share a page.
    const QStringList tabCols = columnsExcept(QStringLiteral("CatalogTabs"), {QStringLiteral("qzTabId")});
    const QStringList fieldCols =
        columnsExcept(QStringLiteral("CatalogDetails"), {QStringLiteral("qzCatalogId"), QStringLiteral("qzFieldId")});
    const QStringList grantCols{QStringLiteral("qzGroup"), QStringLiteral("qzSelect")};
    const QStringList viewCols{QStringLiteral("qzGroup"), QStringLiteral("qzUserId"), QStringLiteral("qzViewStyle"),
                               QStringLiteral("qzDisplayName")};
    QStringList out{QStringLiteral("# catalog|") + catalogCols.join(QLatin1Char('|')),
                    QStringLiteral("#   tab|") + tabCols.join(QLatin1Char('|')),
                    QStringLiteral("#   field|") + fieldCols.join(QLatin1Char('|')),
                    QStringLiteral("#   grant|") + grantCols.join(QLatin1Char('|')),
                    QStringLiteral("#   view|") + viewCols.join(QLatin1Char('|')),
                    QStringLiteral("#   XC|the compiled catalog line, decoded; XD|its field names, sorted")};

    // Three parallel lists, one entry per catalog at the same index. They are filled completely
    // before the queries per catalog start on the same connection.
    QList<long> ids;
    QStringList types, tabSets;
    ado::Recordset rs = conn.Execute(
        QStringLiteral("SELECT qzCatalogId, qzCatalogType, qzTabs FROM qzZSystemConfigCatalog ORDER BY qzCatalogId"));
    for (; !rs.IsEOF(); rs.MoveNext()) {
        ids << long(rs.Fields(0).Value().toInt());
        types << rs.Fields(1).Value().toString();
        // A null tab set becomes an empty string, which skips the tab query for that catalog
        // further down.
        tabSets << (vb::IsNull(rs.Fields(2).Value()) ? QString() : rs.Fields(2).Value().toString());
    }
    const ado::SqlTarget target = conn.Target();
    for (int i = 0; i < ids.size(); ++i) {
        const QString id = QString::number(ids.at(i));
        out << rows(conn, QStringLiteral("catalog"), catalogCols,
                    QStringLiteral("qzZSystemConfigCatalog WHERE qzCatalogId = ") + id);
        if (!tabSets.at(i).isEmpty())
            out << rows(conn, QStringLiteral("  tab"), tabCols,
                        QStringLiteral("qzZSystemConfigCatalogTabs WHERE qzTabs = %1 ORDER BY qzPage, qzTabId")
                            .arg(ado::SqlLiteral(tabSets.at(i), target)));
        out << rows(conn, QStringLiteral("  field"), fieldCols,
                    QStringLiteral("qzZSystemConfigCatalogDetails WHERE qzCatalogId = %1 "
                                   "ORDER BY qzFieldTabDialogPage, qzFieldTabOrder, qzFieldName")
                        .arg(id));
        out << rows(conn, QStringLiteral("  grant"), grantCols,
                    QStringLiteral("qzZSystemConfigCatalogGroups WHERE qzCatalogId = %1 ORDER BY qzGroup").arg(id));
        out << rows(conn, QStringLiteral("  view"), viewCols,
                    QStringLiteral("qzZSystemConfigCatalogViews WHERE qzCatalogId = %1 "
                                   "ORDER BY qzGroup, qzUserId, qzViewStyle, qzDisplayName")
                        .arg(id));
        // Catalogs of type C are expected to have no compiled record, as CheckSystemSet also
        // demands, so no "none" line is written for them.
        if (types.at(i) != QLatin1String("C"))
            out << compiledLines(conn, ids.at(i));
    }
    out << startupLines(conn);
    return out;
}

} // namespace catalog::seed
