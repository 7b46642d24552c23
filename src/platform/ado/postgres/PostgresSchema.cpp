// The schema rowsets of a PostgreSQL database, from information_schema (every schema but
// the server's own).

#include "platform/ado/Backend.h"
#include "platform/vb/Variant.h"

#include <QRegularExpression>

namespace ado::detail {

namespace {

// Stands in every row slot these queries have no value for, the catalog slot first among them.
// Rows are read by position, so an unknown value needs this null and its slot can't be dropped.
const QVariant PgNull = vb::Null();
// The tail of a condition, not a whole one: the SQL before it must end with the schema column and
// a space, as in "WHERE table_schema ". Further conditions are appended with a leading " AND".
const QString userSchemas = QStringLiteral("NOT IN ('pg_catalog', 'information_schema', 'pg_toast')");

// Only the server's 'VIEW' comes out as VIEW. Other kinds, such as 'BASE TABLE' or 'FOREIGN', all
// become TABLE.
SchemaRows pgTables(Backend& e) {
    SchemaRows out;
    for (const QVariantList& r :
         queryRows(e,
                   QStringLiteral("SELECT table_schema, table_name, table_type FROM information_schema.tables "
                                  "WHERE table_schema ") +
                       userSchemas + QStringLiteral(" ORDER BY table_name")))
        out << QVariantList{PgNull, r[0], r[1],
                            r[2].toString() == QLatin1String("VIEW") ? QStringLiteral("VIEW") : QStringLiteral("TABLE"),
                            PgNull};
    return out;
}

// The check that holds a citext column's length (the type has none of its own), matched
// against the column named by the SQL expression `name`; its one group is the length.
QString citextLengthPattern(const QString& name) {
    // The result is an SQL expression, not a finished pattern: the server joins in the quoted
    // column name for each row. For a column code, "CHECK ((char_length((code)::text) <= 20))"
    // matches and yields 20. The optional cast sits in a non-capturing group because substring()
    // returns the first capturing one, which must stay the number. The anchors at both ends keep
    // out a check that tests anything more.
    return QStringLiteral("('^CHECK \\(\\(char_length\\(\\(?' || quote_ident(%1) || "
                          "'(?:\\)::text)?\\) <= ([0-9]+)\\)\\)$')")
        .arg(name);
}

// An empty table name means the columns of all tables. The condition with $1 and the bound value
// both hang on table.isEmpty(), so they appear or vanish together; change one and the other must
// follow. The last step overwrites slot 9 of the row just appended, so that index depends on the
// order schemaColumnRow gives its values.
SchemaRows pgColumns(Backend& e, const QString& table) {
    SchemaRows out;
    // The subquery looks only at checks whose conkey is this one column, and min() skips those the
    // pattern doesn't match, taking the smallest length if several do. Columns of other types get
    // null in r[12] without the lookup. r[11] is null unless the column is generated, and that
    // null also decides the computed flag.
    for (
        const QVariantList& r : queryRows(
            e,
            QStringLiteral(
                "SELECT table_schema, table_name, column_name, ordinal_position, column_default, is_nullable, data_type, udt_name, "
                "character_maximum_length, numeric_precision, numeric_scale, "
                "CASE WHEN is_generated = 'ALWAYS' THEN generation_expression END, "
                "CASE WHEN udt_name = 'citext' THEN (SELECT min(substring(pg_get_constraintdef(k.oid) FROM ") +
                citextLengthPattern(QStringLiteral("column_name")) +
                QStringLiteral(
                    ")::int) FROM pg_constraint k WHERE k.contype = 'c' AND k.conkey = ARRAY[ordinal_position::int2] "
                    "AND k.conrelid = (quote_ident(table_schema) || '.' || quote_ident(table_name))::regclass) END "
                    "FROM information_schema.columns WHERE table_schema ") +
                userSchemas + (table.isEmpty() ? QString() : QStringLiteral(" AND table_name::text = $1")) +
                QStringLiteral(" ORDER BY table_name, ordinal_position"),
            table.isEmpty() ? QVariantList{} : QVariantList{table})) {
        // udt_name for a domain or extension type, and for real, which is single precision here.
        QString declared = r[6].toString() == QLatin1String("USER-DEFINED") || r[6].toString() == QLatin1String("real")
            ? r[7].toString()
            : r[6].toString();
        // The first length that applies wins: character varying with r[8] = 50 gives "character
        // varying(50)", and citext with a check of 20 gives "citext(20)". Precision is added for
        // numeric alone, since integer types report one too: numeric(10,2) gives "numeric(10,2)",
        // while numeric declared without precision stays bare.
        if (!vb::IsNull(r[8]))
            declared += QStringLiteral("(%1)").arg(r[8].toLongLong());
        else if (!vb::IsNull(r[12])) // a citext column's length, held by its check
            declared += QStringLiteral("(%1)").arg(r[12].toLongLong());
        else if (declared == QLatin1String("numeric") && !vb::IsNull(r[9]))
            declared += QStringLiteral("(%1,%2)").arg(r[9].toInt()).arg(r[10].toInt());
        // citext is the text that compares without regard to case.
        const QVariant collation = r[7].toString() == QLatin1String("citext") ? QVariant(QStringLiteral("NOCASE"))
                                                                              : PgNull;
        // The server keeps every computed column stored.
        out << schemaColumnRow(r[0], r[1], r[2], r[3].toInt(), r[4], r[5].toString() == QLatin1String("YES"), declared,
                               collation, r[11], !vb::IsNull(r[11]));
        // A citext column without a check on its length holds texts of any length.
        if (r[7].toString() == QLatin1String("citext") && vb::IsNull(r[12]))
            out.last()[9] = PgNull;
    }
    return out;
}

// A key of two columns gives two rows, with ordinals 1 and 2. The join compares schema and table
// as well as the constraint name, because in PostgreSQL constraints on different tables can share
// a name.
SchemaRows pgPrimaryKeys(Backend& e) {
    SchemaRows out;
    for (
        const QVariantList& r : queryRows(
            e,
            QStringLiteral(
                "SELECT tc.table_schema, tc.table_name, kcu.column_name, kcu.ordinal_position, tc.constraint_name "
                "FROM information_schema.table_constraints tc JOIN information_schema.key_column_usage kcu "
                "ON kcu.constraint_name = tc.constraint_name AND kcu.table_schema = tc.table_schema AND kcu.table_name = tc.table_name "
                "WHERE tc.constraint_type = 'PRIMARY KEY' AND tc.table_schema ") +
                userSchemas + QStringLiteral(" ORDER BY tc.table_name, kcu.ordinal_position")))
        out << QVariantList{PgNull, r[0], r[1], r[2], r[3].toInt(), r[4]};
    return out;
}

// kf is the referencing side, kp the referenced one, and a given table name filters on kf. Columns
// pair through position_in_unique_constraint, not through their order in the foreign key: if (x,
// y) references (b, a) of a key declared (a, b), x has position 2 and meets b, y has position 1
// and meets a.
SchemaRows pgForeignKeys(Backend& e, const QString& table) {
    SchemaRows out;
    // The CASE must test initially_deferred first: such a constraint is deferrable too, and would
    // otherwise yield 2 instead of 1. One that can't be deferred yields 3. The %1 takes either
    // nothing or the whole WHERE clause, whose trailing space keeps it apart from ORDER BY.
    for (
        const QVariantList& r : queryRows(
            e,
            QStringLiteral(
                "SELECT kp.table_schema, kp.table_name, kp.column_name, kf.table_schema, kf.table_name, kf.column_name, "
                "kf.ordinal_position, rc.update_rule, rc.delete_rule, rc.unique_constraint_name, rc.constraint_name, "
                "CASE WHEN tc.initially_deferred = 'YES' THEN 1 WHEN tc.is_deferrable = 'YES' THEN 2 ELSE 3 END "
                "FROM information_schema.referential_constraints rc "
                "JOIN information_schema.table_constraints tc ON tc.constraint_name = rc.constraint_name "
                "AND tc.constraint_schema = rc.constraint_schema "
                "JOIN information_schema.key_column_usage kf ON kf.constraint_name = rc.constraint_name AND kf.constraint_schema = rc.constraint_schema "
                "JOIN information_schema.key_column_usage kp ON kp.constraint_name = rc.unique_constraint_name "
                "AND kp.constraint_schema = rc.unique_constraint_schema AND kp.ordinal_position = kf.position_in_unique_constraint "
                "%1ORDER BY kf.table_name, rc.constraint_name, kf.ordinal_position")
                .arg(table.isEmpty() ? QString() : QStringLiteral("WHERE kf.table_name::text = $1 ")),
            table.isEmpty() ? QVariantList{} : QVariantList{table}))
        out << QVariantList{PgNull, r[0], r[1], r[2], PgNull, r[3], r[4], r[5], r[6].toInt(), r[7], r[8], r[9], r[10],
                            r[11].toInt()};
    return out;
}

// The definition is null for a view whose owner's rights the connected user doesn't hold, as
// information_schema hides it. is_updatable arrives as the text YES or NO and is turned into a
// boolean.
SchemaRows pgViews(Backend& e) {
    SchemaRows out;
    for (const QVariantList& r :
         queryRows(e,
                   QStringLiteral("SELECT table_schema, table_name, view_definition, is_updatable "
                                  "FROM information_schema.views WHERE table_schema ") +
                       userSchemas + QStringLiteral(" ORDER BY table_name")))
        out << QVariantList{PgNull, r[0], r[1], r[2], PgNull, r[3].toString() == QLatin1String("YES"), PgNull};
    return out;
}

// One row per key part (the columns an index only carries along are none): a column by
// name, or an expression as the server writes it; its order; the index's WHERE.
SchemaRows pgIndexes(Backend& e) {
    SchemaRows out;
    // ord counts from 1 but indoption from 0, hence ord - 1; its lowest bit marks a descending
    // part. An expression has attnum 0, so the LEFT JOIN keeps its row with a null name. An index
    // on (a, lower(b) DESC) INCLUDE (c) gives two rows: a ascending, then lower(b) descending; c
    // has ord 3, beyond indnkeyatts = 2.
    for (
        const QVariantList& r : queryRows(
            e,
            QStringLiteral(
                "SELECT n.nspname, t.relname, i.relname, x.indisprimary, x.indisunique, x.indisclustered, k.ord, a.attname, "
                "CASE WHEN k.attnum = 0 THEN pg_get_indexdef(x.indexrelid, k.ord::int, true) END, "
                "(x.indoption[k.ord - 1] & 1) = 1, pg_get_expr(x.indpred, x.indrelid, true) "
                "FROM pg_index x JOIN pg_class t ON t.oid = x.indrelid JOIN pg_class i ON i.oid = x.indexrelid "
                "JOIN pg_namespace n ON n.oid = t.relnamespace "
                "CROSS JOIN LATERAL unnest(x.indkey::smallint[]) WITH ORDINALITY AS k(attnum, ord) "
                "LEFT JOIN pg_attribute a ON a.attrelid = t.oid AND a.attnum = k.attnum AND k.attnum > 0 "
                "WHERE k.ord <= x.indnkeyatts AND n.nspname ") +
                userSchemas + QStringLiteral(" ORDER BY t.relname, i.relname, k.ord"))) {
        // Takes a boolean either as the server's text "t" or as the "true" a QVariant bool turns
        // into; whatever else comes counts as false.
        const auto truth = [](const QVariant& v) {
            const QString t = v.toString().toLower();
            return t == QLatin1String("t") || t == QLatin1String("true") || t == QLatin1String("1");
        };
        // The schema fills two slots, for the table and for the index, since PostgreSQL keeps an
        // index in its table's schema. The WHERE text, r[10], goes out ahead of the expression,
        // r[8], unlike their order in the query.
        const bool pk = truth(r[3]);
        out << QVariantList{PgNull,      r[0],       r[1],         PgNull, r[0],  r[2], pk,         truth(r[4]),
                            truth(r[5]), pk ? 1 : 0, r[6].toInt(), r[7],   r[10], r[8], truth(r[9])};
    }
    return out;
}

// The CHECK constraints, each clause without "CHECK (...)" around it. A citext column's length,
// held by a check of its own, belongs to its type and is left out.
SchemaRows pgChecks(Backend& e, const QString& table) {
    SchemaRows out;
    // Uses the same pattern as pgColumns, so a check read there as a length is the one dropped
    // here. A citext check of another form, such as one on a minimum length, stays in the list.
    for (const QVariantList& r : queryRows(
             e,
             QStringLiteral(
                 "SELECT n.nspname, k.conname, pg_get_constraintdef(k.oid), t.relname FROM pg_constraint k "
                 "JOIN pg_class t ON t.oid = k.conrelid JOIN pg_namespace n ON n.oid = t.relnamespace "
                 "WHERE k.contype = 'c' AND n.nspname ") +
                 userSchemas +
                 QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM pg_attribute a WHERE a.attrelid = t.oid "
                                "AND k.conkey = ARRAY[a.attnum] AND format_type(a.atttypid, NULL) = 'citext' "
                                "AND pg_get_constraintdef(k.oid) ~ ") +
                 citextLengthPattern(QStringLiteral("a.attname")) + QStringLiteral(")") +
                 (table.isEmpty() ? QString() : QStringLiteral(" AND t.relname::text = $1")) +
                 QStringLiteral(" ORDER BY t.relname, k.conname"),
             table.isEmpty() ? QVariantList{} : QVariantList{table})) {
        QString clause = r[2].toString();
        // Must come before the test for the closing parenthesis, which a trailing NOT VALID would
        // make fail.
        clause.remove(QRegularExpression(QStringLiteral("\\s+NOT VALID$")));
        // The prefix takes 7 characters and the last parenthesis 1, hence size - 8: "CHECK ((qty >
        // 0))" has 17, and mid(7, 9) leaves "(qty > 0)". Text of another shape passes through
        // whole.
        if (clause.startsWith(QLatin1String("CHECK (")) && clause.endsWith(QLatin1Char(')')))
            clause = clause.mid(7, clause.size() - 8);
        out << QVariantList{PgNull, r[0], r[1], clause, PgNull, r[3]};
    }
    return out;
}

// Here the table is required: $1 is bound in every case, so an empty name finds nothing. Internal
// triggers, such as those that enforce foreign keys, are skipped. The function's definition comes
// along because a PostgreSQL trigger only names the function that holds its body.
SchemaRows pgTriggers(Backend& e, const QString& table) {
    SchemaRows out;
    for (const QVariantList& r : queryRows(
             e,
             QStringLiteral("SELECT t.tgname, pg_get_triggerdef(t.oid), p.proname, pg_get_functiondef(p.oid) "
                            "FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid "
                            "JOIN pg_namespace n ON n.oid = c.relnamespace JOIN pg_proc p ON p.oid = t.tgfoid "
                            "WHERE NOT t.tgisinternal AND c.relname::text = $1 AND n.nspname ") +
                 userSchemas + QStringLiteral(" ORDER BY t.tgname"),
             {table}))
        out << QVariantList{r[0], r[1], r[2], r[3]};
    return out;
}

// Fills its place among the hooks without a query: no table has traits to report.
QStringList pgTableTraits(Backend&, const QString&) { return {}; }

} // namespace

// The hooks are matched by position, and several share a signature, so two swapped entries could
// still compile. The table is built once, on the first call, and the reference stays good for the
// rest of the program.
const SchemaHooks& postgresSchema() {
    static const SchemaHooks hooks{pgTables,  pgColumns, pgPrimaryKeys, pgForeignKeys, pgViews,
                                   pgIndexes, pgChecks,  pgTriggers,    pgTableTraits};
    return hooks;
}

} // namespace ado::detail
