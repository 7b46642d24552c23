/*
 * Builds one SELECT per kind of configuration data and runs it through openReader, which holds the
 * shared cursor type and error handling. The table helper picks the system or user table, and the
 * literal helper writes values in the form the connection's database expects. A query that runs
 * but finds nothing still returns an open recordset, so callers must test for the end of the rows
 * as well as for a missing result.
 */
#include "catalog/ConfigReaders.h"

#include "catalog/ConfigSchema.h"
#include "catalog/SqlText.h"
#include "platform/ado/SqlDialect.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"

namespace modMain {

namespace {

// The connection's target is passed along because literal syntax differs between databases; a
// value must be formatted for the connection that will run it.
QString literal(const QVariant& value, const ado::Connection& conn) { return ado::SqlLiteral(value, conn.Target()); }

// Opens the text; on failure shows context + key, CR and the description.
OptionalRecordset openReader(const QString& sql, const ado::Connection& conn, int lockType,
                             const QString& messageContext) {
    // An exception from Open becomes a message and an empty result, so callers need no handler for
    // a failed open. The vb::Error handler stands first because its description is already a
    // QString, while the general one has to decode what().
    try {
        ado::Recordset rs;
        rs.Open(sql, conn, ado::adOpenKeyset, lockType, ado::adCmdUnspecified);
        return rs;
    } catch (const vb::Error& e) {
        ui::MsgBox(messageContext + QLatin1Char('\r') + e.description(), ui::vbCritical, ui::applicationTitle());
    } catch (const std::exception& e) {
        ui::MsgBox(messageContext + QLatin1Char('\r') + QString::fromLocal8Bit(e.what()), ui::vbCritical,
                   ui::applicationTitle());
    }
    return std::nullopt;
}

QString table(const char* suffix, bool bSystemMode) {
    // The two sets differ only in the prefix, so the suffix must name a table that exists in both.
    return catalog::ConfigSchema::prefix(bSystemMode) + QLatin1String(suffix);
}

} // namespace

// The lock type is the caller's choice: one that edits the definitions must ask for a lock that
// allows updates, since several other readers here are fixed to read-only.
OptionalRecordset OpenCatalogDetails(long nCatalog, const ado::Connection& conn, bool bSystemMode, int lockType) {
    return openReader(QStringLiteral("SELECT * FROM %1 WHERE qzCatalogId=%2 ORDER BY qzFieldTabDialogPage, "
                                     "qzFieldTabOrder")
                          .arg(table("CatalogDetails", bSystemMode), literal(qint64(nCatalog), conn)),
                      conn, lockType, QStringLiteral("Error opening detail information for catalog %1").arg(nCatalog));
}

OptionalRecordset OpenCatalogInfo(long nCatalog, const ado::Connection& conn, bool bSystemMode) {
    return openReader(QStringLiteral("SELECT * FROM %1 WHERE qzCatalogId=%2")
                          .arg(table("Catalog", bSystemMode), literal(qint64(nCatalog), conn)),
                      conn, ado::adLockReadOnly,
                      QStringLiteral("Error opening catalog information for catalog %1").arg(nCatalog));
}

OptionalRecordset OpenCatalogConfig(long nCatalog, const ado::Connection& conn, bool bSystemMode, int lockType) {
    return openReader(QStringLiteral("SELECT * FROM %1 WHERE qzCatalogId=%2")
                          .arg(table("CatalogXe", bSystemMode), literal(qint64(nCatalog), conn)),
                      conn, lockType,
                      QStringLiteral("Error opening catalog configuration for catalog %1").arg(nCatalog));
}

// There is no set argument because the table name is fixed; the same id gives the same row in
// system and user mode.
OptionalRecordset OpenMasterSetting(long settingId, const ado::Connection& conn) {
    return openReader(QStringLiteral("SELECT * FROM qzZSystemMasterSettings WHERE qzSettingId=%1")
                          .arg(literal(qint64(settingId), conn)),
                      conn, ado::adLockReadOnly, QStringLiteral("Error opening schedule Id %1").arg(settingId));
}

// Sorting by qzParamId gives the parameters a stable order that does not depend on how the rows
// are stored.
OptionalRecordset OpenToolParams(long toolId, const ado::Connection& conn, bool bSystemMode) {
    return openReader(QStringLiteral("SELECT * FROM %1 WHERE qzToolId=%2 ORDER BY qzParamId")
                          .arg(table("CatalogToolParams", bSystemMode), literal(qint64(toolId), conn)),
                      conn, ado::adLockReadOnly,
                      QStringLiteral("Error opening tool information for tool Id %1").arg(toolId));
}

OptionalRecordset OpenCatalogFilter(const QString& filterName, const ado::Connection& conn, bool bSystemMode) {
    // Both arguments go into one arg call, which replaces them in a single pass. A filter name
    // that contains "%1" therefore stays as typed; chained calls could replace text inside the
    // name.
    return openReader(QStringLiteral("SELECT * FROM %1 WHERE qzFilter=%2 ORDER BY qzOrder")
                          .arg(table("CatalogFilters", bSystemMode), literal(filterName, conn)),
                      conn, ado::adLockReadOnly,
                      QStringLiteral("Error opening catalog filter information ") + filterName);
}

// The join returns an entry only when its qzCommandId also exists in the events table, so a
// collection entry without a script is left out silently. An empty result can thus mean an unknown
// collection or one whose commands have no events.
OptionalRecordset OpenCatalogCollection(const QString& collectionName, const ado::Connection& conn, bool bSystemMode) {
    if (collectionName.isEmpty())
        return std::nullopt;
    // The whole text is folded to one line, the name with it, so the name is folded
    // before it becomes a literal; the template is expanded before the name goes in.
    const QString sql = catalog::ConfigSchema::expandTemplate(
        QStringLiteral("SELECT %1_CatalogCollection.*, %1_Events.qzCommandName, %1_Events.qzCommand "
                       "FROM %1_CatalogCollection, %1_Events "
                       "WHERE (%1_CatalogCollection.qzCommandId = %1_Events.qzCommandId) AND ( "
                       "((%1_CatalogCollection.qzCollection = @name))) "
                       "ORDER BY %1_CatalogCollection.qzCommandId"),
        bSystemMode);
    QString text = sql;
    // Only the literal in the query uses the folded name; the error message below shows the name
    // as the caller gave it.
    text.replace(QStringLiteral("@name"), literal(NormalizeWhitespace(collectionName), conn));
    return openReader(text, conn, ado::adLockReadOnly,
                      QStringLiteral("Error opening catalog collection ") + collectionName);
}

// Reads just the six columns named here; a caller that needs another column must add it to this
// list or use OpenCatalogInfo.
OptionalRecordset OpenSmallCatalogInfo(long nCatalog, const ado::Connection& conn, bool bSystemMode) {
    return openReader(QStringLiteral("SELECT qzDropDownLinkColumnId, qzDropDownLinkReplaceColumnId, "
                                     "qzFormatRowName, qzDataSource, qzEnforceValidation, qzCatalogType "
                                     "FROM %1 WHERE qzCatalogId=%2")
                          .arg(table("Catalog", bSystemMode), literal(qint64(nCatalog), conn)),
                      conn, ado::adLockReadOnly,
                      QStringLiteral("Error opening catalog information for small catalog %1").arg(nCatalog));
}

OptionalRecordset OpenCellFormat(const ado::Connection& conn, bool bSystemMode, const QString& formatName) {
    // This returns before openReader, so a column without a format causes neither a query nor a
    // message. Callers cannot tell this case from a failed open by the result alone.
    if (formatName.isEmpty())
        return std::nullopt;
    return openReader(QStringLiteral("SELECT * FROM %1 WHERE qzFormatName=%2")
                          .arg(table("Format", bSystemMode), literal(formatName, conn)),
                      conn, ado::adLockReadOnly, QStringLiteral("Error with Cell Format: ") + formatName);
}

// An empty name is queried like another name here, unlike in OpenCellFormat. Since the filter
// leaves a single format name, qzOrder alone decides the row order.
OptionalRecordset OpenRowFormat(const ado::Connection& conn, bool bSystemMode, const QString& formatName) {
    return openReader(QStringLiteral("SELECT * FROM %1 WHERE qzFormatName=%2 ORDER BY qzFormatName, qzOrder")
                          .arg(table("FormatRow", bSystemMode), literal(formatName, conn)),
                      conn, ado::adLockReadOnly, QStringLiteral("Error opening row formatting information."));
}

void RecordFormHook(QObject*) {}

} // namespace modMain
