// What the record form does with its sub-grids' events: layout changes, edits and row
// writes, opening record forms for their rows, keys, page texts and dragging rows out.
#include "recordform/form/frmSingle.h"

#include "catalog/EventHooks.h"
#include "catalog/GridControlSources.h"
#include "catalog/GridServices.h"
#include "catalog/ScriptEnvironment.h"
#include "catalog/cCodeEnv.h"
#include "commands/RecordFormLaunch.h"
#include "core/CLang.h"
#include "core/SessionState.h"
#include "grid/CellDisplay.h"
#include "grid/DropDownGridArray.h"
#include "grid/GridColumns.h"
#include "grid/GridRefresh.h"
#include "grid/PickLists.h"
#include "grid/RecordChecks.h"
#include "grid/frmZoom.h"
#include "platform/ado/Recordset.h"
#include "platform/ui/Dialogs.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/tabs/TabStrip.h"
#include "platform/win/Keys.h"

#include <QApplication>
#include <QDateTime>
#include <QTimer>

namespace recordform {

namespace {

qint64 millisecondTimer() { return QDateTime::currentMSecsSinceEpoch(); }

// The first click of a double click opens the row's form: its second press and the
// double click itself belong to the same gesture.
bool rowFormJustOpened(const frmSingle::GridSlot& slot) {
    // With a double-click interval of 400 ms, a form opened at 1000 holds off further openings
    // until 1400.
    return millisecondTimer() - slot.nRowFormOpenTime < QApplication::doubleClickInterval();
}

QString withDescription(const QString& sentence, const std::exception& e) {
    return sentence + QLatin1Char('\r') + QString::fromUtf8(e.what());
}

} // namespace

// Wires one sub-grid to the form. Call it once per grid: connections to lambdas are not recognised
// as duplicates, so a second call would run every handler twice. Handlers that take a pointer
// answer the grid through it and must therefore run directly, before the signal returns.
void frmSingle::ConnectSubGrid(qint32 nIndex) {
    widgets::GridControl* grid = gridEditSingle(nIndex);
    if (!grid)
        return;
    using G = widgets::GridControl;
    // The handlers below keep this reference, so the slot must stay at the same address for as
    // long as the grid can signal.
    GridSlot& slot = m_gridSlots[size_t(nIndex)];
    auto changed = [&slot] { slot.bGridLayoutChanged = true; };
    connect(grid, &G::layoutChanged, this, changed);
    connect(grid, &G::columnHeaderClick, this, changed);
    connect(grid, &G::groupHeaderClick, this, [&slot, grid] {
        slot.bGridLayoutChanged = true;
        ui::WaitCursor wait;
        grid->applyGroupExpansion();
    });
    connect(grid, &G::groupChange, this,
            [grid](int column, int code) { modMain::ApplyGroupChange(grid->layout(), column, code); });
    // If the check throws, the edit is not cancelled here; the row still has to pass
    // SubGridBeforeUpdate before it is written.
    connect(grid, &G::beforeColEdit, this, [this, &slot, grid](int column, bool* cancel) {
        try {
            if (slot.oGridEnv)
                *cancel = modMain::CheckEditCancel(qint16(column), *grid, *slot.oGridEnv);
        } catch (const std::exception& e) {
            ui::MsgBox(withDescription(QStringLiteral("Edit Error"), e), ui::vbOKOnly, windowTitle());
        }
    });
    // The list is worked out again just before it opens, for the opening column only, because its
    // entries may depend on other values. A grid without a recordset passes null.
    connect(grid, &G::dropDownOpening, this, [this, &slot, grid](int column) {
        try {
            if (!slot.oGridEnv)
                return;
            const std::optional<ado::Recordset> rs = grid->adoRecordset();
            modMain::RecalculateGridPickLists(*grid, *slot.oGridEnv, rs ? &*rs : nullptr, m_frmCallingScreen, this,
                                              m_strFormInstance, m_nBeginTime, qint16(column));
        } catch (const std::exception&) {
            // The drop-down shows its list as last computed; the cell's value is untouched.
        }
    });
    // The typed value itself plays no part: whether it is refused depends only on the column's
    // pick list being an enforced one, looked up by the column's key.
    connect(grid, &G::notInList, this, [&slot, grid](int column, const QVariant&, bool* refuse) {
        widgets::GridColumn* c = grid->column(column);
        if (slot.oGridEnv && c)
            *refuse = slot.oGridEnv->DDGetEnforce(slot.oGridEnv->DDFindName(c->key()));
    });
    connect(grid, &G::beforeUpdate, this, [this, nIndex](bool* cancel) { SubGridBeforeUpdate(nIndex, cancel); });
    // Computed values are read again first, so they are current when the owner hears of the
    // change. The timer has the form as its context, so the call is dropped if the form is
    // destroyed before it runs.
    connect(grid, &G::afterUpdate, this, [this, grid] {
        modMain::RereadComputedAfterEdit(*grid);
        // Once the edit that wrote the row is finished: telling the owner lets events run.
        QTimer::singleShot(0, this, [this] { SubRowsChanged(); });
    });
    connect(grid, &G::afterDelete, this, [this] { SubRowsChanged(); });
    // The time is noted only when the row or column really differs. SubGridClick compares it with
    // the time of the click to recognise a double click that the cell's editor took.
    connect(grid, &G::currentCellChanged, this, [&slot, grid](int previousRow, int previousColumn) {
        if (previousRow != grid->row() || previousColumn != grid->col())
            slot.nGridCellMoveTime = millisecondTimer();
    });
    connect(grid, &G::click, this, [this, nIndex] { SubGridClick(nIndex); });
    // The opening time is set before the form is shown, so a click of the same gesture that
    // arrives meanwhile already finds it and opens no second form.
    connect(grid, &G::dblClick, this, [this, &slot, nIndex] {
        if (slot.oGridEnv && slot.oGridEnv->bAllowEdit() && !rowFormJustOpened(slot)) {
            slot.nRowFormOpenTime = millisecondTimer();
            ShowSubEditScreen(nIndex, false);
        }
    });
    connect(grid, &G::beforeKeyDown, this,
            [this, nIndex](int* keyCode, int shift) { SubGridKeyDown(nIndex, keyCode, shift); });
    connect(grid, &G::rowFormat, this, [this, &slot, grid](widgets::GridRowData& row) {
        try {
            if (slot.oGridEnv)
                modMain::FormatGridRow(row, *grid, *slot.oGridEnv,
                                       m_bHasTabStrip ? m_tabStrip->caption(m_tabStrip->selected()) : QString(),
                                       nullptr, m_strFormInstance, m_nBeginTime);
        } catch (const std::exception&) {
            // Row colours only: the row is shown unformatted.
        }
    });
    // The message is shown here under the form's title, and the flag is cleared so that the grid
    // does not show it a second time.
    connect(grid, &G::error, this, [this](const QString& description, bool* showMessage) {
        ui::MsgBox(description, ui::vbExclamation, windowTitle());
        *showMessage = false;
    });
    connect(grid, &G::beforePrintPage, this, [this, grid](int page, int pageCount) {
        try {
            grid->setPrintFooterPart(3, QString::number(page) + QStringLiteral(" / ") + QString::number(pageCount));
        } catch (const std::exception& e) {
            ui::MsgBox(withDescription(QStringLiteral("Before sub grid print error."), e), ui::vbOKOnly, windowTitle());
        }
    });
    // Rows are dragged out as plain text only.
    connect(grid, &G::dragStart, this, [](Qt::DropActions* allowed) { *allowed = Qt::CopyAction; });
}

// The drop-down grids of the sub-grids' pick-list columns: their errors under the
// application's title, colour cells shown in their colour.
void frmSingle::ConnectSubGridDropDowns() {
    if (!m_grSingleDropDown)
        return;
    for (int i = 0; i <= m_grSingleDropDown->UBound(); ++i) {
        widgets::GridControl* dd = m_grSingleDropDown->item(i);
        // The property marks a drop-down that is already connected. This lets the method run again
        // after more drop-downs were added, without one error raising two boxes.
        if (!dd || dd->property("qzSubDropDown").isValid())
            continue;
        dd->setProperty("qzSubDropDown", true);
        connect(dd, &widgets::GridControl::error, this, [](const QString& description, bool* showMessage) {
            ui::MsgBox(description, ui::vbExclamation, Session().gstrAppTitle);
            *showMessage = false;
        });
        connect(dd, &widgets::GridControl::rowFormat, this, [dd](widgets::GridRowData& row) {
            try {
                modMain::FormatColorCells(*dd, row);
            } catch (const std::exception&) {
                // Cell colours only: the row is shown unformatted.
            }
        });
    }
}

// Decides whether an edited row may be written. Must-input comes first, then ranges, then the
// validate event, and the first refusal ends the run, so later events do not see a row that failed
// an earlier check. Without a grid or its environment, cancel is left as it came.
void frmSingle::SubGridBeforeUpdate(int nIndex, bool* cancel) {
    GridSlot& slot = m_gridSlots.at(size_t(nIndex));
    widgets::GridControl* grid = gridEditSingle(nIndex);
    if (!grid || !slot.oGridEnv)
        return;
    try {
        // These two checks return true when they refuse the row, while ValidateWriteEvent below
        // returns true when it accepts it.
        if (modMain::CheckGridMustInput(*grid, m_strFormInstance, *slot.oGridEnv) ||
            modMain::CheckGridRangeValues(*grid, m_strFormInstance, *slot.oGridEnv)) {
            *cancel = true;
            return;
        }
        const std::optional<ado::Recordset> rs = grid->adoRecordset();
        catalog::RecordForm* frmCur = this;
        catalog::RecordForm* calling = nullptr;
        if (!modMain::ValidateWriteEvent(*slot.oGridEnv, m_strFormInstance, m_nBeginTime, frmCur, rs ? &*rs : nullptr,
                                         calling, false, grid, windowTitle(), this)) {
            *cancel = true;
            return;
        }
        // This event belongs to the form's own environment, not the sub-grid's, and is keyed by
        // the grid's index as text. Its result is not read, so it can stop the write only by
        // throwing. The calling screen is taken back from the context because the event may have
        // replaced it.
        if (m_env) {
            ScriptContext ctx = scriptContext(true);
            // The view lives on the stack and the context only points to it, so it is valid just
            // for the duration of the event.
            catalog::GridControlView view(*grid);
            ctx.grGrid = &view;
            bool bSet = false;
            QVariant v;
            m_env->qzEvents(EventHooks::On_CatalogSubBefore, QString::number(nIndex), ctx, false, bSet, v);
            m_frmCallingScreen = ctx.frmCallingScreen;
        }
    } catch (const std::exception& e) {
        // A check that fails must not let an unchecked row through.
        *cancel = true;
        ui::MsgBox(withDescription(QStringLiteral("Before sub form record update error."), e), ui::vbExclamation,
                   windowTitle());
    }
}

void frmSingle::SubGridClick(int nIndex) {
    GridSlot& slot = m_gridSlots.at(size_t(nIndex));
    widgets::GridControl* grid = gridEditSingle(nIndex);
    if (!grid || !slot.oGridEnv)
        return;
    // A click right after the current cell moved that finds the cell being edited, nothing
    // typed yet, is the second click of a double click the cell's editor took: it opens the
    // row. A single click that only moves to another cell opens nothing.
    const bool soon = double(millisecondTimer() - slot.nGridCellMoveTime) / 1000.0 < 0.5;
    // With the cell move noted at 10000, a click at 10300 counts as soon (0.3 s) and one at 10500
    // no longer does. A pending row change or typed text rules the opening out, so a click never
    // discards input.
    if (grid->viewMode() == widgets::ViewTable && grid->selectedCount() == 1 && grid->cellEditing() &&
        !grid->rowChangePending() && !grid->editorModified() && soon && slot.oGridEnv->bAllowEdit() && !rowFormJustOpened(slot)) {
        // The editor holds nothing typed: it closes without a change, so the row opens.
        if (!grid->updatePendingEdit())
            return;
        // Noted here as in the double-click handler, so that a double-click event following this
        // click does not open the row again.
        slot.nRowFormOpenTime = millisecondTimer();
        ShowSubEditScreen(nIndex, false);
    }
}

// Rewrites keys before the grid acts on them, by changing the code behind the pointer; 0 stands
// for a key already dealt with. F2 edits the cell and Shift+F2 opens the zoom window in any view,
// while the arrow keys are changed in table view only, where Down is passed on as Return.
void frmSingle::SubGridKeyDown(int nIndex, int* keyCode, int shift) {
    widgets::GridControl* grid = gridEditSingle(nIndex);
    if (!grid)
        return;
    const bool table = grid->viewMode() == widgets::ViewTable;
    constexpr int F2 = win::vbKeyF1 + 1;
    if (*keyCode == F2 && !(shift & win::vbShiftMask)) {
        grid->editCurrentCell();
        *keyCode = 0;
    } else if (*keyCode == F2) {
        modMain::frmZoom::ShowForm(this, grid);
        *keyCode = 0;
    } else if (table && *keyCode == win::vbKeyDown) {
        *keyCode = win::vbKeyReturn;
    } else if (table && *keyCode == win::vbKeyUp) {
        // Row 1 is the upper limit: from row 3 Up goes to row 2, and on row 1 it does nothing, but
        // the key is used up either way.
        if (grid->row() > 1)
            grid->setRow(grid->row() - 1);
        *keyCode = 0;
    }
}

// Opens the record form for the grid's current row, or for a new one when bAdd is set. Both click
// handlers end here after checking that editing is allowed; this method does not check that
// itself, so a new caller has to.
void frmSingle::ShowSubEditScreen(int nIndex, bool bAdd) {
    const GridSlot& slot = m_gridSlots.at(size_t(nIndex));
    widgets::GridControl* grid = gridEditSingle(nIndex);
    if (slot.nGridCatalog == 0 || !grid || !slot.oGridEnv)
        return;
    try {
        const CLang& lang = modMain::Lang();
        // An unwritten edit must be finished first, or the form would open over a row whose stored
        // values differ from what the grid shows.
        if (grid->editPending()) {
            ui::MsgBox(lang.GetLang(168) + QLatin1Char('\r') + lang.GetLang(169) + QLatin1Char('\r') +
                           lang.GetLang(170),
                       ui::vbInformation, windowTitle());
            return;
        }
        // Several selected rows leave open which one is meant. A new row needs no selection, so
        // adding skips this test.
        if (!bAdd && grid->options().multiSelect && grid->selectedCount() > 1) {
            ui::MsgBox(lang.GetLang(171), ui::vbInformation, windowTitle());
            return;
        }
        ui::WaitCursor wait;
        // The recordset has to stand on the grid's row before it is handed over, or the form would
        // show another record. If that fails, nothing opens. Adding needs no position.
        if (!bAdd && !modMain::SyncRecordsetToGrid(*grid))
            return;
        const std::optional<ado::Recordset> rs = grid->adoRecordset();
        if (!rs)
            return;
        modMain::EditFormSingle(slot.oGridEnv, *rs, grid, bAdd, this, m_strFormInstance, m_nBeginTime, this);
    } catch (const std::exception& e) {
        // The wait cursor is cleared before the box, so the user does not have to answer it under
        // an hourglass.
        ui::ResetWait();
        ui::MsgBox(withDescription(QStringLiteral("Error showing sub edit screen."), e), ui::vbExclamation,
                   windowTitle());
    }
}

} // namespace recordform
