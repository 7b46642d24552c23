#pragma once
// What the engines write differently when tables are created: a column's declared type
// (texts with what makes them compare without regard to case), an identity key, a
// Boolean default, what runs before any table, the triggers that keep a named row, and
// moving identity numbers past keys written explicitly. Each engine fills its hooks, as it
// does for the schema rowsets; shared code asks DdlFor(target), never which engine it is.

#include "platform/ado/SqlTarget.h"

#include <QString>
#include <QStringList>

namespace ado {

// The column types of tables the program defines itself.
enum class DdlType { Integer, Boolean, Text, Memo, DateTime, Double, Binary };

// A row that may be neither deleted nor renamed: its table, key column and value, the
// name its triggers are made from, and the refusals' texts.
struct RowGuard {
    QString table, column, value, trigger, deleted, renamed;
};

struct DdlHooks {
    // The declared type: size is a Text column's characters; typedKey asks an integer
    // key column to keep its declared type rather than become the engine's row id.
    QString (*columnType)(DdlType type, int size, bool typedKey);
    // An identity column's type, and what makes it the table's single key. Identities
    // never hand a number out twice.
    QString identityColumn;
    QString identityKey;
    // A Boolean column's default, written 0 or 1 in the definition.
    QString (*booleanDefault)(const QString& written);
    // Run once before the first table of a new database.
    QStringList prologue;
    QStringList (*guardRow)(const RowGuard& guard);
    QStringList (*dropGuard)(const RowGuard& guard);
    // A trigger named name (quoted) that runs statement (ending in ";") after each row
    // deleted from table (quoted).
    QStringList (*afterDelete)(const QString& name, const QString& table, const QString& statement);
    // Moves the identity of the column past the table's highest key (never back); empty
    // where the engine's numbering follows the rows by itself.
    QStringList (*resyncIdentity)(const QString& table, const QString& column);
};

const DdlHooks& DdlFor(SqlTarget target);

namespace detail {
const DdlHooks& sqliteDdl();
const DdlHooks& postgresDdl();
} // namespace detail

} // namespace ado
