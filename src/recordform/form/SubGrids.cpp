// The record form's sub-grids: a grid over a sub-catalog on a tab page, loaded the first
// time its page shows and read again at every later showing, with its views list, and
// the copy of its rows that scripts take.
#include "recordform/form/frmSingle.h"

#include "catalog/CodeEnvCollection.h"
#include "catalog/CodeEnvFields.h"
#include "catalog/EventHooks.h"
#include "catalog/GridControlSources.h"
#include "catalog/GridServices.h"
#include "catalog/Placeholders.h"
#include "catalog/ScriptEnvironment.h"
#include "catalog/SqlText.h"
#include "catalog/cCodeEnv.h"
#include "commands/MainTools.h"
#include "commands/SingleToolbar.h"
#include "core/ColourHelpers.h"
#include "core/SessionState.h"
#include "grid/DropDownGridArray.h"
#include "grid/FilterBuilding.h"
#include "grid/GridRefresh.h"
#include "grid/PickLists.h"
#include "grid/RecordSourceLoading.h"
#include "grid/ViewLayouts.h"
#include "grid/ViewToolbars.h"
#include "platform/ado/Recordset.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/inputs/MaskedEdit.h"
#include "platform/widgets/toolbar/ButtonStrip.h"
#include "recordform/layout/FormControls.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

namespace recordform {

namespace {

template <class T> T* element(FormControls* f, const char* array, int nIndex) {
    if (!f)
        return nullptr;
    FormControl* c = f->arrays().control(QString::fromLatin1(array), nIndex);
    return c ? c->as<T>() : nullptr;
}

QString subGridsWithDescription(const QString& sentence, const std::exception& e) {
    return sentence + QLatin1Char('\r') + QString::fromUtf8(e.what());
}

} // namespace

widgets::GridControl* frmSingle::gridEditSingle(int nIndex) const {
    return element<widgets::GridControl>(m_controls.get(), "gridEditSingle", nIndex);
}
QComboBox* frmSingle::Combo1(int nIndex) const { return element<QComboBox>(m_controls.get(), "Combo1", nIndex); }
QComboBox* frmSingle::cboFind(int nIndex) const { return element<QComboBox>(m_controls.get(), "cboFind", nIndex); }
QComboBox* frmSingle::cboOperator(int nIndex) const {
    return element<QComboBox>(m_controls.get(), "cboOperator", nIndex);
}
QLineEdit* frmSingle::txtSearch(int nIndex) const {
    auto* edit = element<widgets::MaskedEdit>(m_controls.get(), "txtSearch", nIndex);
    return edit ? edit->lineEdit() : nullptr;
}
widgets::ButtonStrip* frmSingle::tlbMain(int nIndex) const {
    return element<widgets::ButtonStrip>(m_controls.get(), "tlbMain", nIndex);
}

void frmSingle::InitLoadFlags() {
    for (GridSlot& s : m_gridSlots)
        s = GridSlot();
}

// The grid field of page nIndex + 1 was placed: its slot, toolbar and find controls.
void frmSingle::SetUpSubGrid(qint32 nIndex, qint32 nSubCatalog) {
    if (nIndex < 0 || nIndex >= kGridSlots - 1)
        return;
    m_gridSlots[size_t(nIndex)].nGridCatalog = nSubCatalog;
    if (!m_grSingleDropDown)
        m_grSingleDropDown = std::make_unique<DropDownGridArray>(this);
    widgets::GridControl* grid = gridEditSingle(nIndex);
    widgets::ButtonStrip* strip = tlbMain(nIndex);
    QComboBox* views = Combo1(nIndex);
    QComboBox* field = cboFind(nIndex);
    QComboBox* op = cboOperator(nIndex);
    QLineEdit* find = txtSearch(nIndex);
    // Set up once: a field loaded again keeps its toolbar, views and connections.
    if (!grid || !strip || !views || !field || !op || !find || grid->property("qzSubGrid").isValid())
        return;
    grid->setProperty("qzSubGrid", nIndex);
    grid->setTag(QStringLiteral("0"));
    for (const char* a : {"gridEditSingle", "Combo1", "cboFind", "cboOperator", "txtSearch", "tlbMain"})
        if (FormControl* c = m_controls->arrays().control(QString::fromLatin1(a), nIndex))
            c->setEnabled(true);
    if (FormControl* c = m_controls->arrays().control(QStringLiteral("txtSearch"), nIndex))
        c->setFont(m_dataFont);
    modMain::ClearButtons(*strip);
    QList<QPixmap> images = modMain::ToolbarImages().pictures.mid(0, 10);
    modMain::BuildSingleToolbar(QStringLiteral("FLAT"), *strip, images);
    strip->setButtonEnabled(QStringLiteral("SCHED"), false);
    strip->setButtonVisible(QStringLiteral("SCHED"), false);
    {
        const QSignalBlocker quiet(views);
        views->clear();
        views->setEditable(false);
    }
    // The strip stands on the grid's top edge, as wide as the grid.
    const int height = strip->sizeHint().height();
    strip->setGeometry(grid->x(), qMax(0, grid->y() - height), grid->width(), height);
    strip->raise();
    modMain::ArrangeSingleToolbar(*field, *op, *find, *strip, *views);
    connect(views, &QComboBox::activated, this, [this, nIndex] { Combo1_Click(nIndex); });
    ConnectSubGrid(nIndex);
    ConnectSubGridToolbar(nIndex);
}

void frmSingle::LoadEditGrids(int nIndex) {
    if (nIndex < 0 || nIndex >= kGridSlots - 1)
        return;
    GridSlot& slot = m_gridSlots[size_t(nIndex)];
    if (slot.nGridCatalog <= 0)
        return;
    ui::WaitCursor wait;
    try {
        if (slot.bGridLoaded) {
            RequeryMini(nIndex);
            return;
        }
        widgets::GridControl* grid = gridEditSingle(nIndex);
        widgets::ButtonStrip* strip = tlbMain(nIndex);
        QComboBox* views = Combo1(nIndex);
        if (!grid || !strip || !views || !cboFind(nIndex) || !cboOperator(nIndex) || !txtSearch(nIndex))
            return;
        slot.oGridEnv =
            modMain::GetCodeEnv(m_env->conn(), slot.nGridCatalog, m_env->bSystemMode(), m_env->icoPicture());
        if (!slot.oGridEnv)
            return; // GetCodeEnv has told the user
        slot.bGridLoaded = true;
        modMain::LastUsedView last;
        qint32 k = 0;
        {
            const QSignalBlocker quiet(views);
            k = modMain::LoadViewList(slot.nGridCatalog, slot.oGridEnv->conn(), m_env->bSystemMode(), *views, last);
        }
        modMain::SetSingleViewToolbarDefaults(*strip, *txtSearch(nIndex), *cboOperator(nIndex), *cboFind(nIndex),
                                              *slot.oGridEnv, last.bFilterOn, last.strFilterField,
                                              last.strFilterOperator, last.strFilterValue, slot.oGridEnv->bAllowAdd(),
                                              slot.oGridEnv->bAllowEdit());
        if (views->count() == 0) {
            strip->setEnabled(false);
            grid->clearAdoRecordset();
        } else {
            strip->setEnabled(true);
            {
                const QSignalBlocker quiet(views);
                views->setCurrentIndex(qBound(0, int(k), views->count() - 1));
            }
            Combo1_Click(nIndex);
        }
        grid->refetch();
        grid->setVisible(true);
        slot.bGridLayoutChanged = false;
    } catch (const std::exception& e) {
        ui::ResetWait();
        ui::MsgBox(subGridsWithDescription(QStringLiteral("Error loading edit grids."), e), ui::vbCritical, windowTitle());
    }
}

void frmSingle::Combo1_Click(int nIndex) {
    GridSlot& slot = m_gridSlots.at(size_t(nIndex));
    widgets::GridControl* grid = gridEditSingle(nIndex);
    QComboBox* views = Combo1(nIndex);
    if (!grid || !views)
        return;
    ui::WaitCursor wait;
    grid->setRedraw(false);
    try {
        if (views->currentIndex() >= 0 && slot.oGridEnv) {
            const qint32 oldView = grid->tag().isEmpty() ? 0 : grid->tag().toInt();
            const qint32 newView = views->currentData().toInt();
            if (oldView > 0) {
                modMain::SaveSingleView(oldView, *grid, m_env->conn(), m_env->bSystemMode(), slot.bGridLayoutChanged,
                                        slot.nGridCatalog, nullptr, nullptr, nullptr, nullptr, nullptr);
                grid->clearAdoRecordset();
                modMain::UnloadGrid(*grid);
            }
            if (newView > 0) {
                grid->setTag(QString::number(newView));
                modMain::LoadView(newView, *grid, *m_grSingleDropDown, m_strFormInstance, m_nBeginTime, nIndex + 1,
                                  this, m_frmCallingScreen, *slot.oGridEnv);
                ConnectSubGridDropDowns();
                const bool table = grid->viewMode() == widgets::ViewTable;
                if (widgets::ButtonStrip* strip = tlbMain(nIndex))
                    modMain::ToggleSingleGroupByBox(*strip, table, table && grid->options().groupByBoxVisible);
                ScriptContext ctx = scriptContext(true);
                bool bSet = false;
                QVariant vReturn;
                m_env->qzEvents(EventHooks::On_SelectView, QString::number(nIndex + 1), ctx, true, bSet, vReturn);
                m_frmCallingScreen = ctx.frmCallingScreen;
                slot.strSource = modMain::ApplyViewSqlOverride(bSet, vReturn, slot.oGridEnv->strDataSource());
                QString sql = slot.strSource;
                modMain::LoadSubGridCatalog(*grid, slot.oGridEnv->conn(), this, m_strFormInstance, sql, m_nBeginTime,
                                            *cboFind(nIndex), *cboOperator(nIndex), *txtSearch(nIndex), *slot.oGridEnv);
            }
        }
        modMain::ShowFreeResources();
        grid->setRedraw(true);
    } catch (const std::exception& e) {
        grid->setRedraw(true);
        ui::ResetWait();
        ui::MsgBox(subGridsWithDescription(QStringLiteral("Error loading view."), e), ui::vbOKOnly, windowTitle());
    }
}

void frmSingle::RequeryMini(int nIndex) {
    ui::WaitCursor wait;
    widgets::GridControl* grid = nullptr;
    bool drawing = false;
    try {
        QComboBox* views = nIndex >= 0 && nIndex < kGridSlots ? Combo1(nIndex) : nullptr;
        grid = views ? gridEditSingle(nIndex) : nullptr;
        if (!views || !grid)
            throw vb::Error::subscriptOutOfRange();
        GridSlot& slot = m_gridSlots[size_t(nIndex)];
        const qint32 v = grid->tag().isEmpty() ? 0 : grid->tag().toInt();
        if (views->currentIndex() >= 0 && v > 0 && slot.oGridEnv) {
            drawing = grid->redraw();
            grid->setRedraw(false);
            // A failed rebuild has told the user; the grid keeps its rows and its object.
            if (!modMain::RebuildCodeEnv(slot.oGridEnv)) {
                grid->setRedraw(true);
                return;
            }
            // The view's own source (a view script may have supplied it), not the catalog's.
            QString sql = slot.strSource.isEmpty() ? slot.oGridEnv->strDataSource() : slot.strSource;
            sql = modMain::MakeSelectStatement(sql);
            // Expanded as the first load expands it (the form's fields), values as SQL literals.
            catalog::CodeEnvFields fields(*slot.oGridEnv);
            catalog::GridControlView view(*grid);
            std::optional<ado::SqlTarget> target;
            if (slot.oGridEnv->conn().State() == ado::adStateOpen)
                target = slot.oGridEnv->conn().Target();
            bool complete = true;
            sql = modMain::ExpandPlaceholders(nullptr, nullptr, this, &view, sql, m_strFormInstance,
                                              modMain::kSubGridSourceFromForm, m_nBeginTime, &fields,
                                              modMain::ExpandMode::Sql, &complete, target);
            if (!complete)
                sql.clear(); // the expansion has told the user; nothing shortened runs
            QString unread;
            if (!sql.isEmpty())
                modMain::RefreshGrid(*grid, modMain::RefreshRequery, sql, &unread);
            if (!unread.isEmpty()) // the rows shown are no longer the database's: said, not passed over
                throw vb::Error(-2147217900, unread);
            if (QLineEdit* find = txtSearch(nIndex); find && !find->text().isEmpty())
                modMain::FilterSingleGrid(*grid, *cboFind(nIndex), *cboOperator(nIndex), *find, *slot.oGridEnv, false);
            std::vector<widgets::GridControl*> grids(size_t(nIndex) + 1, nullptr);
            grids[size_t(nIndex)] = grid;
            modMain::ReloadGridPickLists(nIndex, grids, *m_grSingleDropDown, m_strFormInstance, *slot.oGridEnv,
                                         m_nBeginTime, this, m_frmCallingScreen);
            ConnectSubGridDropDowns();
            grid->setRedraw(true);
            if (drawing)
                grid->update();
        }
        modMain::ShowFreeResources();
    } catch (const std::exception& e) {
        if (grid && !grid->redraw())
            grid->setRedraw(true);
        ui::ResetWait();
        ui::MsgBox(subGridsWithDescription(QStringLiteral("Refresh Sub Catalog Error."), e), ui::vbCritical, windowTitle());
    }
}

ado::Recordset frmSingle::GetGridLink(const QString& strCodeExpression) {
    try {
        bool numeric = false;
        const double n = strCodeExpression.trimmed().toDouble(&numeric);
        if (!numeric)
            return ado::Recordset();
        widgets::GridControl* grid = gridEditSingle(qint32(n) - 1);
        if (!grid)
            return ado::Recordset(); // no such grid: nothing to hand back
        const std::optional<ado::Recordset> rs = grid->adoRecordset();
        if (!rs || rs->State() == 0)
            return ado::Recordset();
        return rs->Clone();
    } catch (const std::exception&) {
        return ado::Recordset();
    }
}

// Closing: the layout and last-used view of every sub-grid with a view; the find state
// only when a find text is given.
void frmSingle::SaveSubGridViews() {
    for (int s = 0; s < kGridSlots - 1; ++s) {
        // A grid never made holds no view.
        if (!m_controls->arrays().made(QStringLiteral("gridEditSingle"), s))
            continue;
        widgets::GridControl* grid = gridEditSingle(s);
        if (!grid)
            continue;
        try {
            const qint32 view = grid->tag().isEmpty() ? 0 : grid->tag().toInt();
            if (view <= 0)
                continue;
            const GridSlot& slot = m_gridSlots[size_t(s)];
            QLineEdit* find = txtSearch(s);
            if (find && !find->text().isEmpty())
                modMain::SaveSingleView(view, *grid, m_env->conn(), m_env->bSystemMode(), slot.bGridLayoutChanged,
                                        slot.nGridCatalog, cboFind(s), cboOperator(s), find, tlbMain(s), nullptr);
            else
                modMain::SaveSingleView(view, *grid, m_env->conn(), m_env->bSystemMode(), slot.bGridLayoutChanged,
                                        slot.nGridCatalog, nullptr, nullptr, nullptr, nullptr, nullptr);
            grid->clearAdoRecordset();
            modMain::UnloadGrid(*grid);
        } catch (const std::exception&) {
            // SaveSingleView reports its own failure; the other grids are still stored and unloaded.
        }
    }
}

// Before the record is written: a cell still being edited in a sub-grid is written into
// its row; a row its checks refuse keeps the record from being written.
bool frmSingle::UpdateSubGrids() {
    try {
        for (int s = 0; s < kGridSlots - 1; ++s) {
            if (!m_gridSlots[size_t(s)].bGridLoaded)
                continue;
            widgets::GridControl* grid = gridEditSingle(s);
            if (grid && grid->editPending() && !grid->updatePendingEdit())
                return false;
        }
        return true;
    } catch (const std::exception& e) {
        ui::MsgBox(subGridsWithDescription(QStringLiteral("Grid Update Error."), e), ui::vbCritical, windowTitle());
        return false;
    }
}

void frmSingle::UnloadSubGrids() {
    if (m_grSingleDropDown)
        modMain::UnloadGridArray(*m_grSingleDropDown);
}

// A form opened from a sub-grid saved or deleted a row: every loaded sub-grid of that
// catalog follows, keeping its find.
void frmSingle::OnRecordUpdate(const QVariant& Bookmark, bool bAdd, bool bDelete, widgets::GridControl* grGrid,
                               cCodeEnv* oEnv) {
    if (!oEnv)
        return;
    try {
        for (int s = 0; s < kGridSlots - 1; ++s) {
            GridSlot& slot = m_gridSlots[size_t(s)];
            widgets::GridControl* grid = gridEditSingle(s);
            if (!slot.bGridLoaded || slot.nGridCatalog != oEnv->nCatalog() || !grid || !slot.oGridEnv)
                continue;
            const bool drawing = grid->redraw();
            grid->setRedraw(false);
            bool bMoveFailed = false;
            // The grid the form was opened from is told where the row is; others are read again.
            if (grid == grGrid) {
                modMain::RefreshGridAfterUpdate(Bookmark, bMoveFailed, bDelete, bAdd, *grid, *slot.oGridEnv,
                                                m_frmCallingScreen, this, m_strFormInstance, m_nBeginTime);
                // A row just added has nothing its record source computes (a line's amount)
                // until the source is read again; the grid stays on the new row.
                const std::optional<ado::Recordset> rs = grid->adoRecordset();
                if (bAdd && !bMoveFailed && rs && modMain::HasComputedColumns(*rs))
                    modMain::RefreshGrid(*grid, modMain::RefreshRequery);
            } else
                modMain::RefreshGrid(*grid, modMain::RefreshRequery);
            if (QLineEdit* find = txtSearch(s); find && !find->text().isEmpty()) {
                // Found again, the rows keep the line the grid stands on where they show it.
                const modMain::GridRowKey key = modMain::CurrentRowKey(*grid);
                modMain::FilterSingleGrid(*grid, *cboFind(s), *cboOperator(s), *find, *slot.oGridEnv, false);
                modMain::MoveToRowKey(*grid, key);
            }
            grid->setRedraw(true);
            if (drawing)
                grid->update();
        }
    } catch (const std::exception&) {
        // The rows are saved by the form that sent this; the grid shows them at its next re-read.
    }
    SubRowsChanged();
}

void frmSingle::SubRowsChanged() {
    if (m_cycle->bAddMode() || !m_env || m_cycle->rsForm().State() == 0)
        return;
    try {
        RereadComputedFields();
    } catch (const std::exception&) {
        // The computed fields keep the values they show; the record itself is saved.
    }
    try {
        NotifyOwner(false, false);
    } catch (const std::exception&) {
        // Only a notice to the opener; the opener's grid shows the rows at its next re-read.
    }
}

} // namespace recordform
