#pragma once
// The one definition of every configuration and service table of an application
// database: names, columns in their fixed order, types, keys, defaults. Creation,
// readers and anyone who needs a table's columns look them up here.
//
//   const catalog::TableDef* t = catalog::ConfigSchema::find("qzUserConfigCatalogDetails");
//   t->columns[2].name == "qzFieldName"; t->columnIndex("qzFieldTabOrder") == 11;
//
// Paired tables exist once per table set: "qzZSystemConfig" + suffix (system set, the
// designer's own screens) and "qzUserConfig" + suffix (the application's screens).

#include "platform/ado/SqlDialect.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace catalog {

enum class ColumnType {
    Integer, // 32-bit signed
    Boolean, // BOOLEAN: a number on SQLite (0 false, other true), boolean on PostgreSQL
    Text, // short text, `size` characters at most
    Memo, // long text
    DateTime,
    Double,
    Binary,
};

struct ColumnDef {
    QString name;
    ColumnType type = ColumnType::Text;
    int size = 0; // characters of a Text column
    QString defaultValue; // SQL literal valid on every backend; empty = no default
    bool identity = false; // numbered by the database, never reusing a number
    bool typedKey = false; // an integer key the user types: never the row id on SQLite
};

// A column that comes with a later version goes at the end of its table's definition: an
// older database gains it there (ConfigSchema::addColumnStatements).
struct TableDef {
    QString name; // suffix for a paired table, the full name otherwise
    bool paired = false;
    std::vector<ColumnDef> columns;
    QStringList primaryKey;
    QStringList naturalOrder; // the order readers of "all rows" rely on
    QList<QStringList> indexes;

    // Full name for the set (a table that exists once ignores the flag).
    QString fullName(bool bSystemMode) const;
    // 0-based position of a column (case-insensitive), -1 when absent.
    int columnIndex(const QString& column) const;
    const ColumnDef* column(const QString& column) const;
    QStringList columnNames() const;
    // " ORDER BY ..." over naturalOrder (names as the configuration writes them, for the
    // dialect translator); empty when none. Readers of all rows append it so that the
    // rows come in the same order on every backend.
    QString orderByClause() const;
};

namespace ConfigSchema {

// "qzZSystemConfig" when bSystemMode, else "qzUserConfig".
QString prefix(bool bSystemMode);

// Every table, paired ones once (by suffix), in creation order.
const std::vector<TableDef>& tables();

// A table by full name ("qzUserConfigCatalog"), by suffix ("Catalog") or by its own
// name ("qzGroup"); case-insensitive; nullptr when unknown.
const TableDef* find(const QString& name);

// Every table name the database holds: paired tables under both prefixes.
QStringList allTableNames();

// Replaces every "%1_" (exact, case-sensitive) by the set's prefix.
QString expandTemplate(const QString& sql, bool bSystemMode);

// CREATE statements (tables then indexes) for every table on the target. The
// PostgreSQL list begins with the citext extension and the functions translated
// statements call (ado::SchemaFunctionStatements).
QStringList createStatements(ado::SqlTarget target);

// The triggers that refuse to delete or rename the user SYSTEM and the group System,
// whatever asks; in the engine's own language (Connection::ExecuteNative). Every new
// database gets them after createStatements; the upgrade adds them to older ones.
QStringList protectionStatements(ado::SqlTarget target);
// Drops those triggers where they exist, so that they can be made again.
QStringList dropProtectionStatements(ado::SqlTarget target);

// CREATE statements of one table under one of its full names.
QStringList createTableStatements(const TableDef& table, const QString& fullName, ado::SqlTarget target);
// The statements that give a table made by an older version the columns that came later,
// with their indexes: those of its definition after the last of `present` (its columns
// now). Empty when none is missing, or when one missing lies before a present one, whose
// place an added column could not take.
QStringList addColumnStatements(const TableDef& table, const QString& fullName, const QStringList& present,
                                ado::SqlTarget target);

// Statements that move every identity past the highest key present, after rows were
// added with explicit keys (seeding); PostgreSQL only, empty for SQLite, whose
// AUTOINCREMENT follows explicit keys by itself.
QStringList resyncIdentityStatements(ado::SqlTarget target);
// The same for one table under one of its full names (or a table of an application).
QStringList resyncIdentityStatements(const TableDef& table, const QString& fullName, ado::SqlTarget target);

} // namespace ConfigSchema

} // namespace catalog
