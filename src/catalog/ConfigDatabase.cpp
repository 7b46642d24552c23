/*
 * Compares the tables in an open database with those the configuration schema defines.
 * HasConfigTables stops at the first known name, while AddMissingTables creates absent tables and
 * extends existing ones. Both compare names in lower case, so the case the database reports does
 * not matter.
 */
#include "catalog/ConfigDatabase.h"

#include "catalog/ConfigSchema.h"
#include "platform/ado/Recordset.h"

#include <QSet>

namespace catalog {

QString DefaultFormGenerator() { return QStringLiteral("Default"); }

bool HasConfigTables(ado::Connection& conn) {
    QSet<QString> ours;
    for (const QString& name : ConfigSchema::allTableNames())
        ours.insert(name.toLower());
    // The field properties also live in plain data files that the wizard imported into.
    ours.remove(QStringLiteral("qzzsystemfieldproperty"));
    ado::Recordset tables = conn.OpenSchema(ado::adSchemaTables);
    for (; !tables.IsEOF(); tables.MoveNext())
        if (ours.contains(tables.Fields(QStringLiteral("TABLE_NAME")).Value().toString().toLower()))
            return true;
    return false;
}

void AddMissingTables(ado::Connection& conn) {
    QSet<QString> present;
    ado::Recordset tables = conn.OpenSchema(ado::adSchemaTables);
    for (; !tables.IsEOF(); tables.MoveNext())
        present.insert(tables.Fields(QStringLiteral("TABLE_NAME")).Value().toString().toLower());
    // The name list is complete here, and the schema reader is closed before statements change the
    // tables.
    tables.Close();
    for (const TableDef& table : ConfigSchema::tables()) {
        // A paired table exists once per set, so both its system and user names are checked.
        const QStringList names = table.paired ? QStringList{table.fullName(true), table.fullName(false)}
                                               : QStringList{table.name};
        for (const QString& name : names) {
            if (!present.contains(name.toLower())) {
                for (const QString& statement : ConfigSchema::createTableStatements(table, name, conn.Target()))
                    conn.ExecuteNative(statement);
                continue;
            }
            // A table the database has may lack the columns that came after it was made.
            ado::Recordset rs;
            // The condition is never true, so no rows are fetched, but the recordset still
            // describes the table's columns.
            rs.Open(QStringLiteral("SELECT * FROM ") + name + QStringLiteral(" WHERE 1=0"), conn, ado::adOpenStatic,
                    ado::adLockReadOnly);
            QStringList columns;
            for (int i = 0; i < rs.Fields().Count(); ++i)
                columns << rs.Fields(i).Name();
            // Closed before the column statements run, so this reader is not open on the table
            // being altered.
            rs.Close();
            for (const QString& statement : ConfigSchema::addColumnStatements(table, name, columns, conn.Target()))
                conn.ExecuteNative(statement);
        }
    }
}

} // namespace catalog
