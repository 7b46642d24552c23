// Key flags of a record source's columns, small-integer columns of the layout grid, and
// the copy of a field's definition from an earlier catalog.

#include "catalog/build/KeyColumns.h"

#include "catalog/ConfigSchema.h"
#include "catalog/SqlText.h"
#include "core/ConnectionFiles.h"
#include "core/ValueReaders.h"
#include "platform/ado/Field.h"
#include "platform/ado/SqlDialect.h"

namespace catalog::build {

namespace {

// Lower case makes the match independent of how the schema and the query spell a name: "Orders"
// and "OrderID" give "orders.orderid". Filling and look-up must both go through here.
QString keyOf(const QString& table, const QString& column) { return (table + QLatin1Char('.') + column).toLower(); }

} // namespace

// Every column gets a false flag before any key is read, so the list has one entry per column, in
// the same order, even if the key look-up fails. The later loop relies on this when it sets flags
// by index.
void KeyColumns::Read(const ado::Connection& conn, const QList<ado::ColumnInfo>& columns) {
    m_keyFlags.clear();
    for (const ado::ColumnInfo& c : columns)
        m_keyFlags.append(KeyFlag{c.name, false});
    try {
        const auto kind = ado::ProviderKind(modMain::GetProviderKind(conn.ConnectionString()));
        if (kind == ado::ProviderJet) {
            // Reloaded only for Jet, the one provider for which IsKey consults the table.
            m_primaryKeys.clear();
            ado::Connection schema = conn;
            ado::Recordset keys = schema.OpenSchema(ado::adSchemaPrimaryKeys);
            for (; !keys.IsEOF(); keys.MoveNext())
                m_primaryKeys.insert(keyOf(keys.Fields(QStringLiteral("TABLE_NAME")).Value().toString(),
                                           keys.Fields(QStringLiteral("COLUMN_NAME")).Value().toString()),
                                     true);
            keys.Close();
        }
        for (int i = 0; i < columns.size(); ++i)
            m_keyFlags[i].isKey = IsKey(columns.at(i), kind);
    } catch (const std::exception&) {
        // A source without key facts marks no column as a key; the record builds all the same.
    }
}

// For Jet, Read must have filled m_primaryKeys first. The look-up uses base names, so a column
// renamed in the query is still found, while one without a base table or column, such as an
// expression, is no key.
bool KeyColumns::IsKey(const ado::ColumnInfo& column, ado::ProviderKind kind) const {
    if (kind != ado::ProviderJet)
        return column.key;
    if (modMain::IsBlank(column.baseTable) || modMain::IsBlank(column.baseColumn))
        return false;
    return m_primaryKeys.value(keyOf(column.baseTable, column.baseColumn), false);
}

void SetTinyIntColumns(widgets::GridLayout& grid, const QList<ado::ColumnInfo>& columns) {
    for (const ado::ColumnInfo& c : columns) {
        if (c.type != ado::adTinyInt)
            continue;
        // Columns that have no counterpart in the grid are skipped.
        if (widgets::GridColumn* column = grid.column(c.name)) {
            column->setColumnType(widgets::ColumnCheckBox);
            column->setTextAlignment(widgets::AlignCenter);
            column->setHeaderAlignment(widgets::AlignCenter);
        }
    }
}

// Only fills fields; saving or cancelling the pending row is left to the caller. With namesakes in
// catalogs 3 and 5 and mCat 9, the ascending order puts catalog 3 first and its row is the one
// copied.
bool CopyNamesake(const ado::Connection& conn, long mCat, bool bSystemFileSet, const QString& strFieldName,
                  ado::Recordset& rsDetails) {
    try {
        const ado::SqlTarget target = conn.Target();
        const QString sql = modMain::MakeSelectStatement(
            QStringLiteral("SELECT * FROM %1 WHERE qzCatalogId<%2 AND qzFieldName=%3 ORDER BY qzCatalogId")
                .arg(ConfigSchema::prefix(bSystemFileSet) + QStringLiteral("CatalogDetails"),
                     ado::SqlLiteral(qint64(mCat), target), ado::SqlLiteral(strFieldName, target)));
        ado::Recordset namesake;
        namesake.Open(sql, conn, ado::adOpenKeyset, ado::adLockReadOnly);
        if (namesake.IsEOF())
            return false;
        // By position: everything after qzCatalogId, qzFieldId and qzFieldName.
        const ado::Fields from = namesake.Fields();
        const ado::Fields to = rsDetails.Fields();
        // Matching by position requires both recordsets to list their columns in the same order;
        // the copy stops at the end of the shorter one.
        for (int k = 3; k < from.Count() && k < to.Count(); ++k)
            to.Item(k).setValue(from.Item(k).Value());
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace catalog::build
