// The schema rowsets of an SQLite database, from sqlite_master and the table pragmas.

#include "platform/ado/Backend.h"
#include "platform/vb/Variant.h"

namespace ado::detail {

namespace {

const QVariant N = vb::Null();

SchemaRows tables(Backend& e) {
    SchemaRows out;
    for (const QVariantList& r : queryRows(
             e, QStringLiteral("SELECT name, type FROM sqlite_master WHERE type IN ('table', 'view') ORDER BY name"))) {
        const QString name = r[0].toString();
        const QString type = r[1].toString() == QLatin1String("view")        ? QStringLiteral("VIEW")
            : name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive) ? QStringLiteral("SYSTEM TABLE")
                                                                             : QStringLiteral("TABLE");
        out << QVariantList{N, N, name, type, N};
    }
    return out;
}

// The tables and views the pragmas are asked about (the engine's own tables left out).
QStringList tableNames(Backend& e) {
    QStringList out;
    for (const QVariantList& r : tables(e))
        if (r[3].toString() != QLatin1String("SYSTEM TABLE"))
            out << r[2].toString();
    return out;
}

// Every table, or only the one named (when it exists under exactly that name).
QStringList tableNames(Backend& e, const QString& table) {
    if (table.isEmpty())
        return tableNames(e);
    QStringList out;
    for (const QVariantList& r :
         queryRows(e,
                   QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'view') AND name = ? "
                                  "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"),
                   {table}))
        out << r[0].toString();
    return out;
}

SchemaRows columns(Backend& e, const QString& table) {
    SchemaRows out;
    for (const QString& t : tableNames(e, table)) {
        for (const QVariantList& r :
             queryRows(e,
                       QStringLiteral(
                           "SELECT cid, name, type, \"notnull\", dflt_value FROM pragma_table_info(?) ORDER BY cid"),
                       {t})) {
            out << schemaColumnRow(N, t, r[1], r[0].toInt() + 1, r[4], r[3].toInt() == 0, r[2].toString());
        }
    }
    return out;
}

SchemaRows primaryKeys(Backend& e) {
    SchemaRows out;
    for (const QString& t : tableNames(e))
        for (const QVariantList& r :
             queryRows(e, QStringLiteral("SELECT name, pk FROM pragma_table_info(?) WHERE pk > 0 ORDER BY pk"), {t}))
            out << QVariantList{N, N, t, r[0], r[1].toInt(), N};
    return out;
}

SchemaRows foreignKeys(Backend& e, const QString& table) {
    SchemaRows out;
    for (const QString& t : tableNames(e, table)) {
        for (const QVariantList& r :
             queryRows(e,
                       QStringLiteral("SELECT id, seq, \"table\", \"from\", \"to\", on_update, on_delete "
                                      "FROM pragma_foreign_key_list(?) ORDER BY id, seq"),
                       {t})) {
            QVariant pkColumn = r[4];
            if (vb::IsNull(pkColumn)) { // the referenced table's own key
                const SchemaRows pk = queryRows(e, QStringLiteral("SELECT name FROM pragma_table_info(?) WHERE pk = ?"),
                                                {r[2], r[1].toInt() + 1});
                pkColumn = pk.isEmpty() ? N : pk[0][0];
            }
            out << QVariantList{N, N, r[2], pkColumn, N, N, t, r[3], r[1].toInt() + 1, r[5], r[6], N, N};
        }
    }
    return out;
}

SchemaRows views(Backend& e) {
    SchemaRows out;
    for (const QVariantList& r :
         queryRows(e, QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'view' ORDER BY name")))
        out << QVariantList{N, N, r[0], r[1], N, false, N};
    return out;
}

// Indexes by pragma; a primary key is always "PrimaryKey" (a row-id key has no index of
// its own, and the engine's names for the others cannot be used again).
SchemaRows indexes(Backend& e) {
    SchemaRows out;
    const auto row = [](const QString& t, const QVariant& name, bool pk, bool unique, int ordinal,
                        const QVariant& column) {
        return QVariantList{N, N, t, N, N, name, pk, unique, false, pk ? 1 : 0, ordinal, column};
    };
    for (const QString& t : tableNames(e)) {
        bool keyIndexed = false;
        for (const QVariantList& ix : queryRows(
                 e, QStringLiteral("SELECT name, \"unique\", origin FROM pragma_index_list(?) ORDER BY name"), {t})) {
            const bool pk = ix[2].toString() == QLatin1String("pk");
            keyIndexed = keyIndexed || pk;
            for (const QVariantList& c :
                 queryRows(e,
                           QStringLiteral(
                               "SELECT seqno, name FROM pragma_index_info(?) WHERE name IS NOT NULL ORDER BY seqno"),
                           {ix[0]}))
                out << row(t, pk ? QVariant(QStringLiteral("PrimaryKey")) : ix[0], pk, pk || ix[1].toInt() != 0,
                           c[0].toInt() + 1, c[1]);
        }
        if (!keyIndexed)
            for (const QVariantList& c : queryRows(
                     e, QStringLiteral("SELECT name, pk FROM pragma_table_info(?) WHERE pk > 0 ORDER BY pk"), {t}))
                out << row(t, QStringLiteral("PrimaryKey"), true, true, c[1].toInt(), c[0]);
    }
    return out;
}

} // namespace

const SchemaHooks& sqliteSchema() {
    static const SchemaHooks hooks{tables, columns, primaryKeys, foreignKeys, views, indexes};
    return hooks;
}

} // namespace ado::detail
