#pragma once
// Views of a catalog grid: the view list a user may choose from with the user's last-used
// row (view, find bar and schedule state), loading a view's stored layout (or the
// catalog's default layout with the view's table, card or header style) into a grid, and
// saving the changed layout and the last-used row when a view is left.
// Layouts are stored through the grid's stored-layout container (zipped UTF-16LE, "PK").

#include <QString>
#include <QVariant>
#include <functional>

class QComboBox;
class QLineEdit;
class QObject;
class cCodeEnv;
class DropDownGridArray;
namespace ado {
class Connection;
}
namespace catalog {
class RecordForm;
}
namespace widgets {
class ButtonStrip;
class GridControl;
class Tool;
class ToolbarManager;
}

namespace modMain {

// The last-used row of a user and catalog, as the find bars and the schedule pane take it.
struct LastUsedView {
    bool bFilterOn = false;
    QString strFilterField;
    QString strFilterOperator;
    QString strFilterValue;
    bool bSchedOn = false;
    qint32 lngSchedType = 0;
};

// Fills a view list with the catalog's views from the user view dictionary (names, view
// ids as item data) and reads the last-used row. The result is the list position of the
// last-used view; when that view is not offered any more, 0 and a fresh LastUsedView.
qint32 LoadViewList(qint32 nCatalog, const ado::Connection& conn, bool bSystemMode, QComboBox& list,
                    LastUsedView& last);
qint32 LoadViewList(qint32 nCatalog, const ado::Connection& conn, bool bSystemMode, widgets::Tool& list,
                    LastUsedView& last);

// Loads view nView into the grid: its stored layout as stored, or the catalog's default
// layout with the view's style; then the interface fonts and the pick lists (owner 0 for
// the main grid, the sub-grid index + 1 in a record form).
void LoadView(qint32 nView, widgets::GridControl& grid, DropDownGridArray& grArray, const QString& strFormInstance,
              double nBeginTime, int nOwner, catalog::RecordForm* frmCur, catalog::RecordForm* frmCallingScreen,
              cCodeEnv& oEnv);

// Card styles: "C" cards captioned "Card: ", 3750 twips wide, no groups, no preview row;
// "H" the same captioned "Header: " showing only the description column (1-based).
// SetHeaderViewTexts leaves painting suspended for its caller to resume.
void SetCardViewTexts(widgets::GridControl& grid);
void SetHeaderViewTexts(widgets::GridControl& grid, qint32 nDescColumn);

// The layout bytes as stored: the grid's layout without its "Color" styles, zipped UTF-16LE.
QByteArray ViewLayoutBytes(widgets::GridControl& grid);

// Leaving the main grid's view: the layout when it changed, and always the last-used row
// with the main toolbar's find bar and the schedule's state (SchedMain may be null; its
// "ViewMode" property is the schedule view type). Nothing for tag "0" or view 0.
void SaveMainView(qint32 nView, widgets::GridControl& grid, const ado::Connection& conn, bool bSystemMode,
                  widgets::ToolbarManager* tlbMain, bool bLayoutChanged, qint32 nCatalog, const QObject* SchedMain);

// Leaving a sub-grid's view: as above with the sub-grid's own find controls; without a
// toolbar the find bar counts as off with empty values.
void SaveSingleView(qint32 nView, widgets::GridControl& grid, const ado::Connection& conn, bool bSystemMode,
                    bool bLayoutChanged, qint32 nCatalog, QComboBox* cboField, QComboBox* cboOperator,
                    QLineEdit* txtValue, widgets::ButtonStrip* tlbSingle, const QObject* SchedMain);

} // namespace modMain
