// The tables the program defines, as SQLite declares them: texts COLLATE NOCASE, identities
// AUTOINCREMENT, guarded rows by a trigger per refusal.

#include "platform/ado/SchemaDdl.h"

namespace ado::detail {

namespace {

QString sqliteColumnType(DdlType type, int size, bool typedKey) {
    switch (type) {
        // INTEGER alone would make the column the row id.
        case DdlType::Integer: return typedKey ? QStringLiteral("INT") : QStringLiteral("INTEGER");
        case DdlType::Boolean: return QStringLiteral("BOOLEAN");
        case DdlType::Text: return QStringLiteral("VARCHAR(%1) COLLATE NOCASE").arg(size);
        case DdlType::Memo: return QStringLiteral("TEXT COLLATE NOCASE");
        case DdlType::DateTime: return QStringLiteral("DATETIME");
        case DdlType::Double: return QStringLiteral("DOUBLE");
        case DdlType::Binary: return QStringLiteral("BLOB");
    }
    return QString();
}

QString sqliteBoolean(const QString& written) { return written; }

QStringList sqliteGuardRow(const RowGuard& g) {
    // BINARY: a change of case is a rename too.
    return {QStringLiteral("CREATE TRIGGER %1Delete BEFORE DELETE ON %2 WHEN upper(OLD.%3) = '%4' "
                           "BEGIN SELECT RAISE(ABORT, '%5'); END")
                .arg(g.trigger, g.table, g.column, g.value, g.deleted),
            QStringLiteral("CREATE TRIGGER %1Rename BEFORE UPDATE OF %3 ON %2 WHEN upper(OLD.%3) = '%4' "
                           "AND NEW.%3 IS NOT OLD.%3 COLLATE BINARY BEGIN SELECT RAISE(ABORT, '%5'); END")
                .arg(g.trigger, g.table, g.column, g.value, g.renamed)};
}

QStringList sqliteDropGuard(const RowGuard& g) {
    return {QStringLiteral("DROP TRIGGER IF EXISTS %1Delete").arg(g.trigger),
            QStringLiteral("DROP TRIGGER IF EXISTS %1Rename").arg(g.trigger)};
}

QStringList sqliteAfterDelete(const QString& name, const QString& table, const QString& statement) {
    return {
        QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 FOR EACH ROW BEGIN %3 END").arg(name, table, statement)};
}

// AUTOINCREMENT keeps the highest number ever used by itself.
QStringList sqliteResyncIdentity(const QString&, const QString&) { return {}; }

} // namespace

const DdlHooks& sqliteDdl() {
    static const DdlHooks hooks{sqliteColumnType,
                                QStringLiteral("INTEGER"),
                                QStringLiteral(" PRIMARY KEY AUTOINCREMENT"),
                                sqliteBoolean,
                                QStringList(),
                                sqliteGuardRow,
                                sqliteDropGuard,
                                sqliteAfterDelete,
                                sqliteResyncIdentity};
    return hooks;
}

} // namespace ado::detail
