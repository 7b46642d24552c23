#include "grid/GridRefresh.h"

#include "catalog/GridServices.h"
#include "grid/DropDownGridArray.h"
#include "grid/PickLists.h"
#include "platform/ui/Dialogs.h"
#include "platform/ado/Field.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Variant.h"
#include "platform/widgets/grid/GridControl.h"

#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <algorithm>
#include <memory>

namespace modMain {

std::optional<widgets::GridRowData> GetGridRowData(widgets::GridControl& grid, long nRow, bool bRecordRowsOnly) {
    try {
        if (grid.row() <= 0)
            return std::nullopt;
        widgets::GridRowData data = grid.rowData(int(nRow));
        if (data.status <= 1 || (bRecordRowsOnly && data.rowType != widgets::RowRecord))
            return std::nullopt;
        return data;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void BindGridRecordset(widgets::GridControl& grid, const ado::Recordset& rs) {
    try {
        grid.setAdoRecordset(rs);
    } catch (const std::exception&) {
        // The grid keeps the rows it shows; the next refresh binds again.
    }
}

void RefreshGrid(widgets::GridControl& grid, int nMode, const QString& strNewSource, QString* failure) {
    // A grouped or sorted grid orders the rows read again after: a Cancel of that order goes
    // back to the rows shown before (those of before a requery kept till then).
    const bool reread = nMode == RefreshRequery || nMode == RefreshRefetch || nMode == RefreshRebind;
    const bool ordered = reread && (grid.groupCount() > 0 || grid.sortKeyCount() > 0);
    std::function<void()> back;
    if (ordered)
        grid.beginRowsStep();
    const auto endStep = qScopeGuard([&] {
        if (ordered)
            grid.endRowsStep(std::move(back));
    });
    try {
        int rowIndex = 0, firstRow = 0, column = 0;
        // Read again, the rows are new ones, maybe in another order: the record is found by its key.
        const GridRowKey key = nMode == RefreshRequery ? CurrentRowKey(grid) : GridRowKey();
        if (grid.rowCount() > 0) {
            rowIndex = grid.rowIndex(grid.row());
            firstRow = grid.firstRow();
            column = grid.viewMode() == widgets::ViewCard ? 1 : grid.col();
        }
        const auto restore = [&] {
            if (rowIndex > 0)
                grid.moveToRowIndex(rowIndex);
            if (firstRow > 0)
                grid.setFirstRow(firstRow);
        };
        std::optional<ado::Recordset> before;
        if (ordered && nMode == RefreshRequery)
            if (const std::optional<ado::Recordset> rs = grid.adoRecordset(); rs && !rs->RowsArriving())
                before = rs->CloneView();
        if (nMode == RefreshRequery || nMode == RefreshRefetch)
            grid.refetch();
        else if (nMode == RefreshRebind)
            grid.rebind();
        // The same rows read again.
        back = [g = &grid] { g->refetch(); };
        restore();
        if (nMode == RefreshRequery) {
            back = nullptr;
            if (std::optional<ado::Recordset> rs = grid.adoRecordset()) {
                RequeryRecordset(*rs, strNewSource, 0, failure);
                grid.setAdoRecordset(*rs);
                if (before)
                    back = [g = &grid, rs = *rs, before = *std::move(before)]() mutable {
                        if (g->adoRecordset() != rs)
                            return; // another recordset on the grid meanwhile
                        rs.TakeRows(before);
                        g->setAdoRecordset(rs);
                    };
                restore();
                if (MoveToRowKey(grid, key) && grid.row() > 0)
                    grid.ensureRowVisible(grid.row());
            }
        }
        if (column > 0 && grid.row() > 0)
            grid.setCol(column);
        RestoreGridPosition(grid);
    } catch (const std::exception&) {
        // The grid keeps the rows it shows; only the position is not restored.
    }
}

namespace {

bool sameKeyValue(const QVariant& a, const QVariant& b) {
    if (vb::IsNull(a) || vb::IsNull(b))
        return vb::IsNull(a) && vb::IsNull(b);
    if (vb::IsNumeric(a) && vb::IsNumeric(b))
        return vb::CDbl(a) == vb::CDbl(b);
    return vb::CStr(a) == vb::CStr(b);
}

// The key's values in the row of that bookmark.
bool keyAt(const ado::Recordset& rs, const GridRowKey& key, qint64 bookmark) {
    for (const auto& [field, value] : key.values) {
        QVariant v;
        rs.FieldValuesAt(field, &bookmark, 1, &v);
        if (!sameKeyValue(v, value))
            return false;
    }
    return true;
}

} // namespace

GridRowKey CurrentRowKey(const widgets::GridControl& grid) {
    GridRowKey key;
    try {
        const std::optional<ado::Recordset> rs = grid.adoRecordset();
        const int row = grid.row();
        if (!rs || row <= 0 || grid.rowIndex(row) <= 0)
            return key;
        const qint64 bookmark = qint64(grid.rowBookmark(row));
        const ado::Fields fields = rs->Fields();
        for (int i = 0; i < fields.Count(); ++i)
            if (fields.Item(i).Properties(QStringLiteral("KEYCOLUMN")).toBool()) {
                QVariant v;
                rs->FieldValuesAt(i, &bookmark, 1, &v);
                if (vb::IsNull(v))
                    return {};
                key.values.emplace_back(i, v);
            }
    } catch (const std::exception&) {
        return {};
    }
    return key;
}

bool MoveToRowKey(widgets::GridControl& grid, const GridRowKey& key) {
    if (key.empty())
        return false;
    try {
        const std::optional<ado::Recordset> rs = grid.adoRecordset();
        if (!rs)
            return false;
        // Mostly the record stands where it stood.
        if (grid.row() > 0 && grid.rowIndex(grid.row()) > 0 && keyAt(*rs, key, qint64(grid.rowBookmark(grid.row()))))
            return true;
        if (grid.rowsArriving()) {
            // Its row may be among those still to come: looked for once they are in, unless
            // the user has moved meanwhile.
            const int rowNow = grid.row();
            auto once = std::make_shared<QMetaObject::Connection>();
            *once = QObject::connect(&grid, &widgets::GridControl::arrivingChanged, &grid,
                                     [g = &grid, key, rowNow, once](bool arriving) {
                                         if (arriving)
                                             return;
                                         QObject::disconnect(*once);
                                         if (g->row() == rowNow && MoveToRowKey(*g, key) && g->row() > 0)
                                             g->ensureRowVisible(g->row());
                                     });
            return false;
        }
        // A cursor of its own: the grid's stays where the grid has it.
        ado::Recordset look = rs->CloneView(ado::adLockReadOnly);
        const auto& [field, value] = key.values.front();
        for (long start = 1;;) {
            if (!look.FindValue({field, false, value, start, true}))
                return false;
            const qint64 bookmark = qint64(vb::CDbl(look.Bookmark()));
            if (keyAt(look, key, bookmark))
                return grid.moveToBookmark(double(bookmark));
            start = look.AbsolutePosition() + 1;
        }
    } catch (const std::exception&) {
        return false;
    }
}

void RestoreGridPosition(widgets::GridControl& grid) {
    try {
        if (grid.rowCount() <= 0 || grid.viewMode() != widgets::ViewTable || grid.groupCount() < 1)
            return;
        const int first = grid.firstRow();
        grid.applyGroupExpansion();
        if (grid.firstRow() != first)
            grid.setFirstRow(first);
    } catch (const std::exception&) {
        // Groups stay as they are drawn; no rows are touched.
    }
}

bool HasComputedColumns(const ado::Recordset& rs) {
    const ado::Fields fields = rs.Fields();
    for (int i = 0; i < fields.Count(); ++i)
        if (vb::IsNull(fields.Item(i).Properties(QStringLiteral("BASETABLENAME"))))
            return true;
    return false;
}

void RereadComputedAfterEdit(widgets::GridControl& grid) {
    const std::optional<ado::Recordset> rs = grid.adoRecordset();
    if (!rs || !HasComputedColumns(*rs))
        return;
    // Not while the edit that raised this is still being finished.
    QTimer::singleShot(0, &grid, [g = QPointer<widgets::GridControl>(&grid)] {
        if (g && !g->editPending())
            RefreshGrid(*g, RefreshRequery);
    });
}

void RefreshGridAfterUpdate(const QVariant& Bookmark, bool& bMoveFailed, bool bDelete, bool bAdd,
                            widgets::GridControl& grGrid, cCodeEnv& oEnv, catalog::RecordForm* frmCallingScreen,
                            catalog::RecordForm* frmCur, const QString& strFormInstance, double nBeginTime) {
    bMoveFailed = false;
    try {
        std::optional<ado::Recordset> rs = grGrid.adoRecordset();
        if (!rs)
            return;
        // A record deleted through another cursor (the form's) leaves the grid reading the
        // rows after it one place up under the order it shows, and one empty row at the end:
        // the grid takes the rows as they are now before anything draws, reads or orders them,
        // and stays at the deleted record's place, on the row that followed it there.
        if (bDelete) {
            const int place = grGrid.rowIndex(grGrid.row());
            grGrid.refetch();
            if (place > 0 && grGrid.recordCount() > 0)
                grGrid.moveToRowIndex(std::min(place, grGrid.recordCount()));
        }
        ui::DoEvents();
        if (bAdd)
            grGrid.refetch();
        if (vb::IsNumeric(Bookmark)) {
            const double bookmark = vb::CDbl(Bookmark);
            if (!grGrid.moveToBookmark(bookmark))
                bMoveFailed = true;
            else if (!bDelete)
                grGrid.refreshRowByBookmark(bookmark);
        }
        RecalculateGridPickLists(grGrid, oEnv, &*rs, frmCallingScreen, frmCur, strFormInstance, nBeginTime, 0);
        // A column the record source computes (a sum over other rows, say) changes with
        // the edit only when the source is read again.
        const bool computed = !bAdd && !bDelete && !bMoveFailed && HasComputedColumns(*rs);
        const int mode = bAdd         ? RefreshPosition
            : bMoveFailed || computed ? RefreshRequery
            : bDelete                 ? RefreshRebind
                                      : RefreshRefetch;
        RefreshGrid(grGrid, mode);
        // Keeping the first visible row may push the record just written (a new one at the
        // bottom) partly out of sight: the user sees the record the grid stands on.
        if (!bDelete && !bMoveFailed && grGrid.row() > 0)
            grGrid.ensureRowVisible(grGrid.row());
    } catch (const std::exception&) {
        // The grid keeps the rows it shows; the write itself has already been reported or made.
    }
}

void UnloadGridArray(DropDownGridArray& grArray) {
    for (const int i : grArray.indexes()) {
        try {
            if (widgets::GridControl* g = grArray.item(i)) {
                g->clearAdoRecordset();
                g->clearFields();
            }
            if (i > 0)
                grArray.Unload(i);
        } catch (const std::exception&) {
            // A grid that cannot be emptied goes with its window.
        }
    }
}

} // namespace modMain
