#pragma once
// The records of a catalog grid after its view was loaded: the record source (as the
// view-change script left it) opened on the catalog's connection with its placeholders
// expanded, bound to the grid's columns, and the filter in force applied again.

#include <QString>

class QComboBox;
class QLineEdit;
class cCodeEnv;
namespace ado {
class Connection;
}
namespace catalog {
class RecordForm;
}
namespace widgets {
class GridControl;
class ToolbarManager;
}

namespace modMain {

// Binds the main grid and re-applies filter tab nTab and the main find bar (only when
// the find value is not empty or a tab is selected). An open failure is reported once by
// the opening itself and leaves the grid without records.
void LoadMainCatalog(widgets::GridControl& grid, QString& strFormInstance, QString& strDataSource, double nBeginTime,
                     widgets::ToolbarManager& tlbMain, cCodeEnv& oEnv, int nTab);

// A sub-grid's record source is expanded in the grid context with its record form as the
// form: {X} reads the form's field X (the parent's current value, as the child's
// `WHERE ParentKey = {ParentKey}` expects), {{X}} the sub-grid's own current row. The
// first load and every re-read expand it alike.
inline constexpr bool kSubGridSourceFromForm = false;

// Binds a record form's sub-grid (placeholders read the form's current record) and
// re-applies its find box when it holds a text; the chooser is never opened here.
void LoadSubGridCatalog(widgets::GridControl& grid, const ado::Connection& conn, catalog::RecordForm* frmCur,
                        QString& strFormInstance, QString& strDataSource, double nBeginTime, QComboBox& cboField,
                        QComboBox& cboOperator, QLineEdit& txtValue, cCodeEnv& oEnv);

} // namespace modMain
