#pragma once
// Brings a grid back in step with its recordset without losing the user's place: requery,
// refetch, rebind or position only, each keeping the current row, the first visible row,
// the current column and the group expansion; and the grid's answer to a record form's
// write or delete.

#include "grid/DropDownGridTypes.h"

#include <QString>
#include <QVariant>
#include <optional>
#include <utility>
#include <vector>

namespace widgets {
class GridRowData;
}

namespace modMain {

enum GridRefreshMode { RefreshRequery = 1, RefreshRefetch = 2, RefreshPosition = 3, RefreshRebind = 4 };

// The row data of a displayed row; nothing without a current row, for a row that stands
// for no record or group, or (with bRecordRowsOnly) for a row that is not a record.
std::optional<widgets::GridRowData> GetGridRowData(widgets::GridControl& grid, long nRow, bool bRecordRowsOnly);

// Binds the recordset, keeping the grid's columns.
void BindGridRecordset(widgets::GridControl& grid, const ado::Recordset& rs);

// Refreshes in one of the four modes (any other acts as position only); strNewSource is
// the record source of a requery, empty to keep it. Fails silently, but a requery whose
// rows could not be read again says why in `failure` when given (the grid keeps its rows).
void RefreshGrid(widgets::GridControl& grid, int nMode, const QString& strNewSource = QString(),
                 QString* failure = nullptr);

// The key of the record a grid stands on (its table's key columns and their values): a
// requery starts new bookmarks, and PostgreSQL may give the rows in another order, so the
// record is found again by its key. Empty on a group row, or for rows without a key.
struct GridRowKey {
    std::vector<std::pair<int, QVariant>> values; // 0-based field and its value
    bool empty() const { return values.empty(); }
};
GridRowKey CurrentRowKey(const widgets::GridControl& grid);
// Moves the grid to the record of that key; false when its rows do not hold it (the grid
// stays where it is).
bool MoveToRowKey(widgets::GridControl& grid, const GridRowKey& key);

// Every group expanded or collapsed by the grid's default, the first visible row kept.
void RestoreGridPosition(widgets::GridControl& grid);

// True when the recordset has a column that is no table's column (an expression).
bool HasComputedColumns(const ado::Recordset& rs);

// After a cell of the grid was written: a grid whose source computes columns reads its
// rows again (once the edit is done), so that sums over the changed cell show.
void RereadComputedAfterEdit(widgets::GridControl& grid);

// After a record form wrote (bAdd: a new record) or deleted the record at Bookmark: the
// grid stands on it, its lists are run again and the grid refreshed (read again after an
// edit when the source computes columns). bMoveFailed is set
// when the grid could not move to the bookmark.
void RefreshGridAfterUpdate(const QVariant& Bookmark, bool& bMoveFailed, bool bDelete, bool bAdd,
                            widgets::GridControl& grGrid, cCodeEnv& oEnv, catalog::RecordForm* frmCallingScreen,
                            catalog::RecordForm* frmCur, const QString& strFormInstance, double nBeginTime);

// A closing window's drop-down grids: each unbound and without columns, all but member 0
// unloaded.
void UnloadGridArray(DropDownGridArray& grArray);

} // namespace modMain
