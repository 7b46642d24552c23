#pragma once
// The main window's catalog grid as a pane of its own: the grid with its drop-down grids
// and the view loaded into it, the filter tabs of the title strip, the find bar, the two
// custom editors laid over a cell, and the grid's printing. It follows the catalog
// switcher itself (the view left is saved; the new catalog's filter tabs and view load)
// and registers the view commands in the window's command registry.
//
// The window keeps the panes: where the grid is attached, and when it shows. What the pane
// asks of the window (its tools, status bar, title, schedule, pane arrangement, the record
// form) goes through frmMain's public members.

#include "commands/MainCommands.h"
#include "mainwindow/CatalogSwitcher.h"

#include <QElapsedTimer>
#include <QObject>
#include <QRect>
#include <QVariant>
#include <functional>
#include <memory>

class DropDownGridArray;
class QLineEdit;
class QMimeData;
class QWidget;
class cCodeEnv;
class frmMain;
namespace TnColorCombo {
class ColorCombo;
}
namespace ado {
class Recordset;
}
namespace catalog {
class GridControlView;
}
namespace widgets {
class GridControl;
class GridLayout;
class GridRowData;
class TabStrip;
} // namespace widgets

namespace mainwindow {

class CatalogGridPane : public QObject {
    Q_OBJECT
public:
    // The grid and its custom editors are made as children of the window (the window
    // attaches the grid to its pane); the filter tabs go into `tabsParent`. The pane
    // follows `catalogs` from here on.
    CatalogGridPane(frmMain& window, CatalogSwitcher& catalogs, QWidget* tabsParent);
    ~CatalogGridPane() override;

    widgets::GridControl* grid() const { return m_grid; }
    widgets::TabStrip* tabFilters() const { return m_tabFilters; }
    TnColorCombo::ColorCombo* cboColorPicker() const { return m_cboColorPicker; }
    QLineEdit* fpTxtPassword() const { return m_fpTxtPassword; }
    // The layout was changed by the user since the view loaded: the view is saved on leave.
    bool layoutChanged() const { return m_bLayoutChanged; }
    void setLayoutChanged(bool on) { m_bLayoutChanged = on; }
    // The grid moves its rows from code (a refresh, the schedule's selection): the schedule
    // does not follow the selection then.
    bool refreshing() const { return m_bGridRefresh; }
    void setRefreshing(bool on) { m_bGridRefresh = on; }
    // The millisecond clock the click that completes a double click is measured on.
    void setMillisecondClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

    // The view commands (print, fields, sort, group, format, find, …) in the registry.
    void registerCommands(modMain::MainCommandRegistry& commands);

    // Saves the view on show and loads the one chosen in ID_CBOSTYLE (its combo change).
    void LoadSelectedView();
    void RefreshCatalog();
    // Opens the record form of the grid's current record, or of a new one.
    void ShowEditScreen(bool bAdd);
    // The grid's row change written before the rows are read again or the catalog or the
    // window is left. False, and nothing is to be left, while the row's write is refused:
    // its own message says why, or, refused already, the grid's words on a started change.
    bool finishRowChange();
    // A record form of the catalog on show wrote or deleted a record. Never reports.
    void OnRecordUpdate(const QVariant& Bookmark, bool bAdd, bool bDelete, widgets::GridControl* grGrid,
                        cCodeEnv* oEnv);
    // The grid follows the window's ready state: enabled, painting, its position restored.
    void followToolState(bool enable);
    // Saves the view on show (unless `store` is false) and unloads the grid and its drop-down
    // grids.
    void UnloadViewOnClose(bool store = true);

    // ---- filter tabs and find bar ----
    void LoadFilterTabs();
    void ClearFilterTabs();
    void tabFilters_TabClick();
    int selectedFilterTab() const;
    void FindNext();
    void ToggleFindBar(bool on);
    void tlbMain_TextChange(const QString& id);
    void tlbMain_KeyPress(const QString& id, int keyAscii);

    // ---- printing ----
    // The grid printed (0 all rows, 1 the selected ones) or sent to the report output.
    void PrintGrid(int mode);
    void PrintPreviewGrid();

    // The drop-down grid template's error and row-format events.
    void grDropDown_Error(int index, const QString& description, bool* showOwnMessage);
    void grDropDown_RowFormat(int index, widgets::GridRowData& row);
    void bindDropDownEvents();

private:
    // ---- following the switcher ----
    void leaveView(long oldId, long newId);
    void follow(long id);
    void viewFollow(long id);

    void reloadPickLists();
    // Loads the catalog's schedule from the grid's rows (rebuilt from the grid when the
    // tools are on), at once or, while rows arrive, once the last is in.
    void loadScheduleWithRows(bool rebuild);
    // `takenBack`: see BuildFilterFromFindBar; the schedule follows the rows shown again.
    void filterFromFindBar(bool allowChooser, bool withSchedule, std::function<void()> takenBack = {});
    // The schedule and its picker drawn from the grid's rows again, when the catalog has one,
    // unless the grid took no rows in since it counted `resetsBefore` resets.
    void followFilteredRows(int resetsBefore = -1);
    // What a tab or a find needs from the database beyond the rows (the schedule's pick
    // lists, the find field's), read before anything changes: false when the user stopped a
    // wait for it, and the step is then not taken.
    bool readAhead();
    // The find field's pick list, when the view hides its column: the find looks names up.
    void loadFindPickList();
    // Whether the filter strip is on show with exactly these tab captions.
    bool showsFilterTabs(const QStringList& names) const;
    // "A change has been started in the current row." with how to finish or cancel it.
    void showRowChangeStarted();
    // The view list shows the view loaded again (another one was chosen, and not loaded).
    void showViewOnShow();
    void sayRowsUnread(bool unread);
    // The tools that follow the view on show: its table or card style, the catalog's rights.
    void followViewTools();
    // A Cancel of the order of the view switched to: the view left shows again with its
    // layout and its rows as they were (their order is the grid's to give back).
    void showViewLeft(long view, const widgets::GridLayout& layout, const ado::Recordset& rows);
    // The same when the view left could not be kept whole: it is loaded again, its rows read
    // again, once the Cancel is done.
    void loadViewLeft(long view);

    // ---- the grid's events (CatalogGridEvents.cpp) ----
    void connectGridEvents();
    void jsgxMain_BeforeColEdit(int column, bool* cancel);
    void jsgxMain_DropDownOpening(int column);
    void jsgxMain_NotInList(int column, const QVariant& value, bool* refuse);
    void jsgxMain_CustomEditorStart(int column, bool* cancel);
    void jsgxMain_CustomEditorPlace(int column, const QRect& cell, bool show);
    void jsgxMain_CustomEditorEnd(int column);
    void jsgxMain_BeforeUpdate(bool* cancel);
    void jsgxMain_AfterUpdate();
    void jsgxMain_AfterDelete();
    void jsgxMain_Error(const QString& description, bool* showOwnMessage);
    void jsgxMain_CurrentCellChanged(int previousRow, int previousColumn);
    void jsgxMain_Click();
    void jsgxMain_DblClick();
    void jsgxMain_KeyDown(int* keyCode, int shift);
    void jsgxMain_ColumnHeaderClick(int column);
    void jsgxMain_GroupHeaderClick(int level);
    void jsgxMain_GroupChange(int column, int code);
    void jsgxMain_RowFormat(widgets::GridRowData& row);
    void jsgxMain_SelectionChange();
    void jsgxMain_BeforePrintPage(int page, int pageCount);
    void jsgxMain_DragStart(Qt::DropActions* allowed);
    void jsgxMain_DragData(QMimeData* data);
    // The custom editors finish: the value goes into the cell.
    void endCustomEditor(bool commit);
    bool isTableView() const;

    frmMain& m_window;
    CatalogSwitcher& m_catalogs;
    widgets::GridControl* m_grid = nullptr;
    std::unique_ptr<DropDownGridArray> m_grDropDown;
    std::unique_ptr<catalog::GridControlView> m_gridView; // what row formats and cells read
    widgets::TabStrip* m_tabFilters = nullptr;
    int m_tabLeft = 0; // the filter tab selected before the last click on another
    TnColorCombo::ColorCombo* m_cboColorPicker = nullptr;
    QLineEdit* m_fpTxtPassword = nullptr;
    bool m_bLayoutChanged = false;
    bool m_bGridRefresh = false;
    bool m_gridPaintHeld = false;
    bool m_bPaintFailureShown = false; // the view load's first failure while painting went to "Status"
    // Said in "Status" while the view's rows are not there because the user stopped waiting
    // for them; empty otherwise.
    QString m_rowsUnread;
    std::function<qint64()> m_clock;
    QElapsedTimer m_monotonic;
    qint64 m_cellChangeTime = 0;
};

} // namespace mainwindow
