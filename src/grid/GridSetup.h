#pragma once
// A pick-list entry of a catalog turned into a ready drop-down grid: its record source
// opened and bound to one member of a drop-down array, its columns shaped from the
// entry's pick columns, and the grid sized to its columns and rows.

#include "grid/DropDownGridTypes.h"

#include <QString>

namespace modMain {

// Sets up member nMember of the array (loaded when the array does not reach it) as the
// drop-down grid of pick-list entry nIndex; its tag becomes "owner,entry,catalog". With
// bPopUp the grid shows by itself and keeps its bound and replace columns. A failure
// shows the error and "Drop down catalog <nCatDD>"; the grid stays as far as it got.
// True when the set-up ran to its end.
bool SetupGridFromRecordset(long& nCatDD, int nIndex, DropDownGridArray& grArray, int& nMember, qint32 nMaxWidth,
                            catalog::RecordForm*& frmCur, bool& bPopUp, const ado::Recordset* rsCur,
                            catalog::RecordForm*& frmCallingScreen, const QString& strSQLDD, long& nLinkCol,
                            long& nLinkRep, cCodeEnv& oEnv, const QString& strFormInstance, double nBeginTime,
                            widgets::GridControl* grGrid, int nOwner);

// Width from the columns (capped at nMaxWidth), height for up to 15 rows plus the header;
// a list that scrolls gets 240 twips more for its scroll bar.
void SizeDropDownToColumns(widgets::GridControl& grid, qint32 nMaxWidth);

// A text pick column's grid format: every "#", "A" and "?" becomes "@".
QString TextPickFormat(const QString& strGridFormat);

} // namespace modMain
