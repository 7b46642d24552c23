#pragma once
// Key flags of a record source's columns, small-integer columns of the layout grid, and
// the copy of a field's definition from an earlier catalog: the pieces of a catalog build
// that read the source's keys and the earlier catalogs.

#include "catalog/build/CompiledRecordWriter.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/widgets/grid/GridLayout.h"

#include <QHash>
#include <QList>
#include <QString>

namespace catalog::build {

class KeyColumns {
public:
    // The key flags of the columns: from the primary keys of the database for the
    // embedded file, else from what the server reports. Silent; failures leave false.
    void Read(const ado::Connection& conn, const QList<ado::ColumnInfo>& columns);
    bool IsKey(const ado::ColumnInfo& column, ado::ProviderKind kind) const;
    const QList<KeyFlag>& flags() const { return m_keyFlags; }
    void clear() { m_keyFlags.clear(); }

private:
    QList<KeyFlag> m_keyFlags;
    QHash<QString, bool> m_primaryKeys; // "table.column" in lower case, embedded file only
};

// Columns over one-byte signed integers show centred with the check-box column kind.
void SetTinyIntColumns(widgets::GridLayout& grid, const QList<ado::ColumnInfo>& columns);
// Fills the current (new) row of rsDetails from the field of the same name in the
// catalog of the smallest id below mCat; false when there is none or it fails.
bool CopyNamesake(const ado::Connection& conn, long mCat, bool bSystemFileSet, const QString& strFieldName,
                  ado::Recordset& rsDetails);

} // namespace catalog::build
