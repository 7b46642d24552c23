// Probe verbs of the schema-definition layer.
#include "Probe.h"

#include "platform/ado/Adox.h"

namespace {
QString bit(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

// A property without a value prints as "-", which keeps it distinct from one holding an empty
// text.
QString propertyText(const ado::adox::Column& c, const char* name) {
    const QVariant v = c.Properties().Item(QString::fromLatin1(name)).Value();
    return v.isValid() && !v.isNull() ? v.toString() : QStringLiteral("-");
}

// A column tied to one in another table prints as "name>related", the rest by name alone, in
// collection order: "CustId>Id,Line".
QString columnNames(ado::adox::Columns columns) {
    QStringList out;
    for (int i = 0; i < columns.Count(); ++i) {
        const ado::adox::Column c = columns.Item(i);
        out << (c.RelatedColumn().isEmpty() ? c.Name() : c.Name() + QLatin1Char('>') + c.RelatedColumn());
    }
    return out.join(QLatin1Char(','));
}
} // namespace

// adox.Tables <connection string> [<table>]: per table (or the one given) "table <name> <type>",
// then "column <name> <type code> <defined size> auto=<a> nullable=<n> key=<k> default=<d>",
// "key <type> <name> <related table> <update rule> <delete rule> <columns>" and
// "index <name> pk=<p> unique=<u> clustered=<c> nulls=<n> <columns>"; views are listed by
// "view <name> <text>".
QZ_PROBE("adox.Tables") {
    ado::adox::Catalog cat;
    cat.setActiveConnection(probe::arg(args, 0));
    QStringList out;
    const QString only = args.size() > 1 ? args[1] : QString();
    for (int i = 0; i < cat.Tables().Count(); ++i) {
        const ado::adox::Table t = cat.Tables().Item(i);
        // The name matches regardless of case. System tables are left out even when asked for by
        // name, and a name that matches nothing gives an empty result, not an error.
        if ((!only.isEmpty() && t.Name().compare(ado::adox::PlainName(only), Qt::CaseInsensitive) != 0) ||
            t.Type() == QLatin1String("SYSTEM TABLE"))
            continue;
        out << QStringLiteral("table %1 %2").arg(t.Name(), t.Type());
        if (t.Type() == QLatin1String("VIEW")) {
            // Collapsing the white space keeps a view's text on one output line even when its SQL
            // spans several.
            out << QStringLiteral("view %1 %2").arg(t.Name(), cat.Views().Item(t.Name()).CommandText().simplified());
            // A view ends here, with no column, key or index lines.
            continue;
        }
        for (int c = 0; c < t.Columns().Count(); ++c) {
            const ado::adox::Column col = t.Columns().Item(c);
            // Each arg call fills the lowest-numbered markers still open, so the calls must follow
            // the marker order: name, type and size take 1 to 3, then the last call fills 4 to 7
            // in one go. Filling those together also keeps a "%" sequence inside a default value
            // from being taken for a marker.
            out << QStringLiteral("column %1 %2 %3 auto=%4 nullable=%5 key=%6 default=%7")
                       .arg(col.Name())
                       .arg(col.Type())
                       .arg(col.DefinedSize())
                       .arg(propertyText(col, "Autoincrement"), propertyText(col, "Nullable"),
                            propertyText(col, "Primary Key"), propertyText(col, "Default"));
        }
        for (int k = 0; k < t.Keys().Count(); ++k) {
            const ado::adox::Key key = t.Keys().Item(k);
            // The "-" stands in for a missing related table, so the rules and columns after it
            // stay in the same position for every kind of key.
            out << QStringLiteral("key %1 %2 %3 %4 %5 %6")
                       .arg(key.Type())
                       .arg(key.Name(), key.RelatedTable().isEmpty() ? QStringLiteral("-") : key.RelatedTable())
                       .arg(key.UpdateRule())
                       .arg(key.DeleteRule())
                       .arg(columnNames(key.Columns()));
        }
        // Indexes come after the columns and keys of the same table; expected output in a case
        // file has to follow that order, since the lines are compared in sequence.
        for (int x = 0; x < t.Indexes().Count(); ++x) {
            const ado::adox::Index ix = t.Indexes().Item(x);
            out << QStringLiteral("index %1 pk=%2 unique=%3 clustered=%4 nulls=%5 %6")
                       .arg(ix.Name(), bit(ix.PrimaryKey()), bit(ix.Unique()), bit(ix.Clustered()))
                       .arg(ix.IndexNulls())
                       .arg(columnNames(ix.Columns()));
        }
    }
    return out;
}
