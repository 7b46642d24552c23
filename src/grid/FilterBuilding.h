#pragma once
// The filter of a catalog grid: the expression of the selected filter tab and the find
// bar's criterion ([field] operator literal), joined with " AND " and handed to the
// recordset's own filter, which is evaluated in memory (find input never reaches SQL).
// A find on a pick-list column is first resolved to the key of the matching pick-list
// row; several matches open the clarification chooser on an explicit find.

#include <QString>

#include <functional>

class QComboBox;
class QLineEdit;
class cCodeEnv;
namespace widgets {
class GridColumn;
class GridControl;
class ToolbarManager;
}

namespace modMain {

// No-match literals: no record holds them, so a criterion that cannot be built shows no rows.
inline const QString kNoMatchString = QStringLiteral("'^N-O^-^M^A^T^C^H^'");
inline const QString kNoMatchDate = QStringLiteral("#12/12/1897#");
inline const QString kNoMatchNumeric = QStringLiteral("0.000000000001232100013");

// The criterion for a type class ("STRING", "DATE", "NUMERIC"), an operator, a value and
// a field name; "" for any other type class. Text loses ' * % _ , and is matched as
// "*text*" (LIKE for "="); dates are written #m/d/yyyy# (with the time when there is one).
void BuildCriteriaText(const QString& strType, QString strOperator, const QString& strValue,
                       const QString& strFieldName, QString& strCriteria);

// The type class of a column by its sort type (2 NUMERIC; 3, 4, 5 DATE; else STRING), from
// the override column when one is given, and the message when the value does not fit it.
void ValidateCriteria(const widgets::GridColumn* column, const QString& strValue, QString& strType, QString& strMessage,
                      const widgets::GridColumn* overrideColumn);

// The criterion of one find: strChosenKey is the pick-list key chosen before (used instead
// of a lookup) and comes back with the key this find resolved to. *pbRefused is set when
// the value did not fit the column's type (or its pick list's shown column) and its message
// was shown: the finds then leave the rows as they were.
QString LookupFindValue(const QString& strValue, QString& strChosenKey, widgets::GridColumn* column,
                        widgets::GridControl& grid, const QString& strOperator, bool bAllowChooser,
                        bool* pbRefused = nullptr);

// Filters the main grid from filter tab nTab (1-based; 0 for none) and the main toolbar's
// find bar. The filter is set, and the grid re-bound, only when its text changed. A value
// that does not fit a plain find column's type is emptied in its box after the message.
// `takenBack` is called when a Cancel leaves the grid on the rows of before (of the filter's
// own work, or later of the order of the rows filtered): what shows the filter goes back too.
void BuildFilterFromFindBar(widgets::GridControl& grid, widgets::ToolbarManager& tlbMain, cCodeEnv& oEnv, int nTab,
                            bool bAllowChooser, const QString& strFormInstance, double nBeginTime,
                            const std::function<void()>& takenBack = {});
// The find bar's value marked as not in force (in italics, its tip saying so) while it is
// not the value whose find filters the main grid (SessionState::gstrFindValueInForce).
void ShowFindInForce(widgets::ToolbarManager& tlbMain);
// The main grid filtered again once its rows were read again (a record saved, F5): the tab's
// filter afresh, with the find in effect (the last one run from the bar, as
// SessionState::gstrFindCriteria holds it), never with a value typed into the bar since and
// not run: that may be half typed, and stays in its box unsaid. The grid stays on its record
// where the filter shows it. True when the filter was set anew (the rows shown changed).
bool FilterMainGridAgain(widgets::GridControl& grid, cCodeEnv& oEnv, int nTab, const QString& strFormInstance,
                         double nBeginTime);

// Filters a sub-grid from its own find controls, on every call.
void FilterSingleGrid(widgets::GridControl& grid, QComboBox& cboField, QComboBox& cboOperator, QLineEdit& txtValue,
                      cCodeEnv& oEnv, bool bAllowChooser);

// The filterable, grid-visible, not calculated fields (short prompts, field index as item
// data), in field order, the first selected.
void InitFilterFieldList(QComboBox& list, const cCodeEnv& oEnv);
// "=", ">", "<", ">=", "<=", "<>" with item data 1 to 6, "=" selected.
void InitOperatorList(QComboBox& list);

// The six find operators in list order.
const QStringList& FindOperators();
// True when a field definition belongs in a find field list.
bool IsFindField(const cCodeEnv& oEnv, int nField);

// True while a filter is being handed to a grid's recordset (grid events may ignore it).
bool IsSettingFilter();

// A filter over at least this many rows (or rows still arriving) is worked out on a thread,
// the window answering, with its progress and Cancel over the grid.
void SetFilterAsideRows(long rows);

} // namespace modMain
