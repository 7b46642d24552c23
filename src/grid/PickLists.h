#pragma once
// The drop-down grids of a catalog grid: every pick-list entry of the catalog gets a
// member of the window's drop-down array hung under its column; lists whose record source
// reads the current record are run again when that record changes.

#include "grid/DropDownGridTypes.h"

#include <QString>
#include <vector>

namespace modMain {

// Loads the list of every entry whose column is visible or grouped, and of the field
// strAlsoField whatever its column shows (a find on it looks its names up), and hangs it
// under the column; an editable column becomes a drop-down list (edit type 5). An entry
// whose field has no column stops the loading with the "rebuild the views" message.
void LoadPickList(widgets::GridControl& grGrid, DropDownGridArray& grArray, const QString& strFormInstance,
                  cCodeEnv& oEnv, double nBeginTime, int nOwner, catalog::RecordForm* frmCur,
                  catalog::RecordForm* frmCallingScreen, const QString& strAlsoField = QString());

// The member to use for a list: the one tagged "owner,entry,catalog", else the first
// member without a tag, else a new member at Count. -1 when the array cannot tell.
long FindDropDownIndex(const DropDownGridArray& grArray, int nOwner, int nIndex, long nCatalog);

// A record form's sub-grid nGrid: its columns let go of their lists, which load again
// with the owner number nGrid + 1.
void ReloadGridPickLists(int nGrid, const std::vector<widgets::GridControl*>& gridArray, DropDownGridArray& grArray,
                         const QString& strFormInstance, cCodeEnv& oEnv, double nBeginTime, catalog::RecordForm* frmCur,
                         catalog::RecordForm* frmCallingScreen);

// Runs the lists of the grid's columns again with the current placeholder values; column
// 0 means every column, another number only the column at that 1-based position.
void RecalculateGridPickLists(widgets::GridControl& grGrid, cCodeEnv& oEnv, const ado::Recordset* rsCur,
                              catalog::RecordForm* frmCallingScreen, catalog::RecordForm* frmCur,
                              const QString& strFormInstance, double nBeginTime, qint16 nColumn);

} // namespace modMain
