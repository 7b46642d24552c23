#pragma once
// The build of one catalog, a worker without a window: from the catalog's record source
// it derives the field definitions with their record-form geometry and renews the
// tab-page and sub-catalog grid entries; a catalog of type "M" or "S" then gets its
// default grid layout, compiled configuration record and default views. The caller
// makes one per catalog.
//
//   catalog::build::frmBuildProc proc;
//   if (auto s = catalog::ReadCatalogBuildSettings(conn, false, 12))
//       proc.InitializeUserViews(*s, false, conn, formInstance);
//
// The record source is only prepared to learn its columns, never run, so a statement
// that changes data changes nothing. The catalog's rows are written in one transaction.
// Failures are shown in message boxes and never reach the caller; a failure that ends
// the build of the catalog rolls its rows back.

#include "catalog/build/CompiledRecordWriter.h"
#include "catalog/build/DefaultViews.h"
#include "catalog/build/FormLayout.h"
#include "catalog/build/KeyColumns.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/widgets/grid/GridLayout.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

namespace catalog::build {

class frmBuildProc {
public:
    // Builds the catalog (see above). s.strDataSource comes back on one line
    // (NormalizeWhitespace).
    void InitializeUserViews(CatalogBuildSettings& s, bool bSystemFileSet, const ado::Connection& m_conn,
                             const QString& strFormInstance);

    // Renews the entries of one kind: "F" a tab-page entry per tab row, filling
    // lastFields; "G" a grid entry per tab row that names a sub-catalog. nCount is the
    // number of entries written. Failures show "Error '<kind>' with Catalog ...".
    void UpdateTabsAndGrids(ado::Recordset* rsTabs, ado::Recordset& rsDetails, const ado::Recordset* rsGenerator,
                            long mCat, qint32& nCount, const QString& strKind, LastFieldTable& lastFields);

    // The key flags of the record source's columns (KeyColumns.h).
    void ReadKeyColumns(const ado::Connection& conn, const QList<ado::ColumnInfo>& columns) {
        m_keys.Read(conn, columns);
    }
    bool IsKey(const ado::ColumnInfo& column, ado::ProviderKind kind) const { return m_keys.IsKey(column, kind); }

    // The default grid layout from the field rows (page and tab order) and the generator
    // row, saved into layoutBytes as qzLD stores it; empty when none was made.
    void BuildGridLayout(long mCat, widgets::GridLayout& grid, const ado::Recordset* rsGenerator,
                         ado::Recordset& rsDetails, long nLockColumns, const QString& strRowFormat,
                         ado::Recordset* rsRowFormat, const QString& strDefaultGroupBy, const ado::Connection& conn,
                         bool bSystemFileSet, QByteArray& layoutBytes);
    // Entries 1 to 4 of "2,x,9,3,1" group by their column, 5 to 8 add a sort key; entries
    // that name no column are skipped.
    static void SetDefaultGrouping(widgets::GridLayout& grid, const QString& strDefaultGroupBy);
    // One style "Style<n>" per rule row of the row format (exact name), numbered from 1.
    static void SetRowStyles(ado::Recordset* rsRules, const QString& strRowFormat, widgets::GridLayout& grid);
    // The footer the cell format asks for; true when the column got one.
    static bool SetColumnFooter(const ado::Recordset* rsFormat, bool& bFound, widgets::GridColumn& column);
    // The default views (DefaultViews.h), reachable here as the build's own step.
    static void UpdateViews(const ado::Recordset* rsGenerator, long mCat, const ado::Connection& conn,
                            bool bSystemFileSet, const QByteArray& defaultLayout = {}, QStringList* notes = nullptr) {
        build::UpdateViews(rsGenerator, mCat, conn, bSystemFileSet, defaultLayout, notes);
    }
    const QList<KeyFlag>& KeyFlags() const { return m_keys.flags(); }
    // What the build has to tell the designer (stored layouts reset), one line each.
    const QStringList& notes() const { return m_notes; }
    // Why the last InitializeUserViews built nothing; empty when it built the catalog.
    const QString& failure() const { return m_failure; }
    // The columns of plain unbounded text (not declared a memo or long text) whose first
    // rows hold no long or multi-line value, empty ones included: they become one-line
    // fields, not memo boxes.
    static QSet<QString> ShortTextColumns(const QString& strSql, const QList<ado::ColumnInfo>& columns,
                                          const ado::Connection& conn);
    // The fields that schedule settings lngSchedule name and the record source lacks;
    // nothing when no schedule settings row has that number.
    std::optional<QStringList> MissingScheduleFields(long lngSchedule, const ado::Connection& conn) const;
    // Drops a schedule whose fields the record source lacks from s, with a note.
    void KeepScheduleThatFits(CatalogBuildSettings& s, const ado::Connection& conn);
    // The layout grid: one column per result column, captioned, during a build.
    widgets::GridLayout& jsgxUserLayout() { return m_layout; }

private:
    // Steps up to the field rows read back in page and tab order; false when the build
    // of this catalog ends early (refused, or a column without a name).
    bool BuildFields(CatalogBuildSettings& s, bool bSystemFileSet, const ado::Connection& conn);
    void PruneFieldRows(ado::Recordset& rsDetails);
    // Derives, lays out and stores the field of result column i (1-based).
    void BuildField(int i, const CatalogBuildSettings& s, bool bSystemFileSet, const ado::Connection& conn,
                    ado::Recordset& rsDetails, FormLayout& layout);
    // The layout grid's columns from the result columns, classified by their types.
    void BindLayoutColumns(widgets::GridLayout& grid) const;
    void CleanUp();

    QString m_strFormInstance;
    QString m_strLastSql; // what the error message names
    QList<ado::ColumnInfo> m_columns; // the record source's result columns
    KeyColumns m_keys;
    QStringList m_notes;
    QString m_failure;
    QSet<QString> m_shortText; // unbounded text columns shown one-line
    widgets::GridLayout m_layout;
    std::optional<ado::Recordset> m_rsGenerator, m_rsRowFormat, m_rsTabs, m_rsDetails;
};

} // namespace catalog::build
