#pragma once
// The checks that guard a grid row before it is written (must-input fields, minimum and
// maximum values, the catalog's write-event script), the rule check that decides whether
// a cell may be edited, the position synchronisation between a grid and its recordset,
// and the key builder of the open-forms collection.

#include <QString>
#include <QVariant>

class QObject;
class cCodeEnv;
namespace ado {
class Recordset;
}
namespace catalog {
class GridView;
class RecordForm;
}
namespace widgets {
class GridControl;
}

namespace modMain {

// True when a must-input field of the current row is blank (the write is to be refused),
// after one box listing them all.
bool CheckGridMustInput(widgets::GridControl& grid, const QString& strFormInstance, cCodeEnv& oEnv);
// True when a numeric value of the current row lies outside its range, after one box
// listing every field that does, in field order.
bool CheckGridRangeValues(widgets::GridControl& grid, const QString& strFormInstance, cCodeEnv& oEnv);
// The range message of field nField for the value, "" when it is acceptable. Only the type
// "Numeric" is checked; the bounds and the message may hold placeholders.
QString CheckFieldRange(const QVariant& vValue, int nField, const QString& strType, bool bFromForm,
                        const QString& strFormInstance, cCodeEnv& oEnv, const ado::Recordset* rsCur,
                        catalog::RecordForm* frmCallingScreen, catalog::RecordForm* frmCur, catalog::GridView* grGrid,
                        double nBeginTime);
// The rule with the bounds and the message already expanded (bounds that are no numbers
// count as absent).
QString RangeMessage(const QVariant& vValue, const QString& strType, const QString& strMinimum,
                     const QString& strMaximum, const QString& strPrompt, const QString& strValidationMessage);

// Raises "On_ValidateAdd" (bAdd, or a grid whose recordset is adding the row) or
// "On_ValidateChange"; a text the scripts hand back is shown and refuses the write. A grid
// row that cannot be found among the records is refused too. True when the write may go on.
bool ValidateWriteEvent(cCodeEnv& oEnv, const QString& strFormInstance, double nBeginTime, catalog::RecordForm*& frmCur,
                        const ado::Recordset* rsCur, catalog::RecordForm*& frmCallingScreen, bool bAdd,
                        widgets::GridControl* grGrid, const QString& strTitle, QObject* frmParentShow);

// True when the enable and disable rules of the column's field forbid editing it now.
bool CheckEditCancel(qint16 nColumn, widgets::GridControl& grid, cCodeEnv& oEnv);
// The current row's value of a column as text; "" when it has none.
QString GetGridCellText(widgets::GridControl& grid, int nColumn);

// The grid's recordset moved to the grid's current row; false for a group row or no row.
bool SyncRecordsetToGrid(widgets::GridControl& grid);
// The grid's current row moved to its recordset's current record.
void SyncGridToRecordset(widgets::GridControl& grid);

// prefix & "-" & value; a Null value takes the next number of a counter kept for the session.
QString MakeNullSafeKey(const QString& strPrefix, const QVariant& vValue);
// The text followed by blanks up to the width.
QString PadRight(const QString& strText, qint32 nWidth);

} // namespace modMain
