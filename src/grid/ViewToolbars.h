#pragma once
// The view toolbars of catalog grids: the main window's tools (add, edit, find bar,
// schedule) and a record form's sub-grid strip with its view list, field list, operator
// list and find box laid over its placeholders. Gives them their state for a newly shown
// catalog or sub-grid from the last-used row, and shows or hides the find bars.

#include <QString>

class QComboBox;
class QLineEdit;
class cCodeEnv;
namespace widgets {
class ButtonStrip;
class ToolbarManager;
}

namespace modMain {

// The lists of ID_FINDFIELD (filterable fields) and ID_FINDOPERATOR (the six operators).
void LoadFilterFieldList(widgets::ToolbarManager& tlbMain, const cCodeEnv& oEnv);
void LoadOperatorList(widgets::ToolbarManager& tlbMain);

// The main view toolbar for a newly shown catalog: ID_NEW, ID_EDIT, the find lists, the
// last-used find bar state (value split into the chooser key and the shown text) and
// ID_SHOWSCHED, enabled only when the catalog has schedule settings.
void SetViewToolbarDefaults(widgets::ToolbarManager& tlbMain, const cCodeEnv& oEnv, bool bFilterOn,
                            const QString& strField, const QString& strOperator, const QString& strValue);

// Shows or hides the main find bar (band "TOOL_FILTER"); hiding empties the find value and
// the chooser key and keeps the field and operator.
void ShowMainFindBar(widgets::ToolbarManager& tlbMain, bool bShow);

// The sub-grid twin of SetViewToolbarDefaults.
void SetSingleViewToolbarDefaults(widgets::ButtonStrip& tlbSingle, QLineEdit& txtValue, QComboBox& cboOperator,
                                  QComboBox& cboField, const cCodeEnv& oEnv, bool bFilterOn, const QString& strField,
                                  const QString& strOperator, const QString& strValue, bool bAllowAdd, bool bAllowEdit);

// After a click on the sub-grid's "FINDBUTTON": its find controls follow the button.
void ShowSingleFindBar(widgets::ButtonStrip& tlbSingle, QComboBox& cboField, QComboBox& cboOperator,
                       QLineEdit& txtValue, QComboBox& cboView);

// Button "SHOWGROUPBYBOX": enabled and pressed as given.
void ToggleSingleGroupByBox(widgets::ButtonStrip& tlbSingle, bool bEnabled, bool bPressed);

// Lays the view list, field list, operator list and find box over their placeholders.
void ArrangeSingleToolbar(QComboBox& cboField, QComboBox& cboOperator, QLineEdit& txtValue,
                          widgets::ButtonStrip& tlbSingle, QComboBox& cboView);

} // namespace modMain
