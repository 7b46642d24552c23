#include "grid/PickLists.h"

#include "catalog/CodeEnvFields.h"
#include "catalog/GridControlSources.h"
#include "catalog/Placeholders.h"
#include "catalog/SqlText.h"
#include "catalog/cCodeEnv.h"
#include "grid/DropDownGridArray.h"
#include "grid/GridRefresh.h"
#include "grid/GridSetup.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"
#include "platform/widgets/grid/GridControl.h"

#include <QGuiApplication>
#include <QScreen>

namespace modMain {

namespace {

qint32 screenWidthTwips() {
    const QScreen* s = QGuiApplication::primaryScreen();
    return win::PixelsToTwips(s ? s->geometry().width() : 1024);
}

} // namespace

void LoadPickList(widgets::GridControl& grGrid, DropDownGridArray& grArray, const QString& strFormInstance,
                  cCodeEnv& oEnv, double nBeginTime, int nOwner, catalog::RecordForm* frmCur,
                  catalog::RecordForm* frmCallingScreen, const QString& strAlsoField) {
    QString strFieldName;
    long nCatDD = 0;
    try {
        for (int nIndex = 0; nIndex <= oEnv.DDCount(); ++nIndex) {
            long nLinkRep = 0, nLinkCol = 0, nColorCol = 0;
            QString strSQLDD, strFormatRow;
            bool bEnforce = false, blnUnderSort = false;
            oEnv.DDGet(nIndex, strFieldName, nCatDD, nLinkRep, nLinkCol, strSQLDD, bEnforce, strFormatRow, nColorCol,
                       blnUnderSort);
            widgets::GridColumn* col = grGrid.column(strFieldName);
            if (!col) {
                ui::MsgBox(QStringLiteral("Error loading pick list for field ") + strFieldName +
                               QStringLiteral("\rThe configuration is not valid.\rPlease rebuild the views for this "
                                              "catalog ( catalog ") +
                               QString::number(oEnv.nCatalog()) + QStringLiteral(" )."),
                           ui::vbExclamation, ui::applicationTitle());
                return;
            }
            if (!col->visible() && !col->isGrouped() &&
                (strAlsoField.isEmpty() || strFieldName.compare(strAlsoField, Qt::CaseInsensitive) != 0))
                continue;
            int nMember = int(FindDropDownIndex(grArray, nOwner, nIndex, oEnv.nCatalog()));
            catalog::RecordForm* form = frmCur;
            catalog::RecordForm* calling = frmCallingScreen;
            bool bPopUp = false;
            if (nMember >= 0)
                SetupGridFromRecordset(nCatDD, nIndex, grArray, nMember, screenWidthTwips(), form, bPopUp, nullptr,
                                       calling, strSQLDD, nLinkCol, nLinkRep, oEnv, strFormInstance, nBeginTime,
                                       &grGrid, nOwner);
            // The set-up may have added columns; look the column up again.
            col = grGrid.column(strFieldName);
            if (col && col->editType() != widgets::EditNone)
                col->setEditType(widgets::EditDropDown);
            // An under-sorted list leaves the column ordered by its stored values.
            if (nMember >= 0 && col)
                col->setDropDown(grArray.item(nMember), blnUnderSort);
            else
                ui::MsgBox(QStringLiteral("Drop down link error."), ui::vbCritical, ui::applicationTitle());
        }
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Error loading pick list. Catalog %1. Field %2.\r").arg(nCatDD).arg(strFieldName) +
                       QString::fromUtf8(e.what()),
                   ui::vbExclamation, ui::applicationTitle());
    }
}

long FindDropDownIndex(const DropDownGridArray& grArray, int nOwner, int nIndex, long nCatalog) {
    const int count = grArray.Count();
    if (count <= 0)
        return count;
    long untagged = -1;
    for (const int i : grArray.indexes()) {
        const widgets::GridControl* g = grArray.item(i);
        if (!g)
            continue;
        const QString tag = g->tag();
        if (!tag.contains(QLatin1Char(','))) {
            // A free member: the first one is taken unless one already serves this list.
            if (untagged < 0)
                untagged = i;
            continue;
        }
        const QStringList parts = tag.split(QLatin1Char(','));
        bool ok1 = false, ok2 = false, ok3 = false;
        if (parts.size() >= 3 && parts[0].toInt(&ok1) == nOwner && parts[1].toInt(&ok2) == nIndex &&
            parts[2].toLong(&ok3) == nCatalog && ok1 && ok2 && ok3)
            return i;
    }
    if (untagged >= 0)
        return untagged;
    // A new member after the highest one loaded.
    return std::max(count, grArray.UBound() + 1);
}

void ReloadGridPickLists(int nGrid, const std::vector<widgets::GridControl*>& gridArray, DropDownGridArray& grArray,
                         const QString& strFormInstance, cCodeEnv& oEnv, double nBeginTime, catalog::RecordForm* frmCur,
                         catalog::RecordForm* frmCallingScreen) {
    if (nGrid < 0 || size_t(nGrid) >= gridArray.size() || !gridArray[size_t(nGrid)])
        return;
    widgets::GridControl& grid = *gridArray[size_t(nGrid)];
    try {
        // Holds nest: take one only when painting was on, so that one release ends it.
        const bool wasOn = grid.redraw();
        if (wasOn)
            grid.setRedraw(false);
        for (int c = 1; c <= grid.columnCount(); ++c)
            if (grid.column(c)->dropDown())
                grid.column(c)->setDropDown(nullptr);
        if (wasOn)
            grid.setRedraw(true);
        ui::DoEvents();
    } catch (const std::exception&) {
        // Drop-downs that stay attached are replaced by the next load.
    }
    LoadPickList(grid, grArray, strFormInstance, oEnv, nBeginTime, nGrid + 1, frmCur, frmCallingScreen);
}

void RecalculateGridPickLists(widgets::GridControl& grGrid, cCodeEnv& oEnv, const ado::Recordset* rsCur,
                              catalog::RecordForm* frmCallingScreen, catalog::RecordForm* frmCur,
                              const QString& strFormInstance, double nBeginTime, qint16 nColumn) {
    try {
        const catalog::CodeEnvFields fields(oEnv);
        catalog::GridControlView view(grGrid);
        const int first = nColumn == 0 ? 1 : nColumn;
        const int last = nColumn == 0 ? grGrid.columnCount() : nColumn;
        for (int c = first; c <= last; ++c) {
            widgets::GridColumn* col = grGrid.column(c);
            if (!col)
                throw vb::Error::subscriptOutOfRange();
            widgets::GridControl* dd = col->dropDown();
            if (!dd || !dd->adoRecordset())
                continue;
            const int entry = oEnv.DDFindName(col->dataField());
            if (entry < 0)
                continue;
            QString strFieldName, strSQLDD, strFormatRow;
            long nCatDD = 0, nLinkRep = 0, nLinkCol = 0, nColorCol = 0;
            bool bEnforce = false, blnUnderSort = false;
            oEnv.DDGet(entry, strFieldName, nCatDD, nLinkRep, nLinkCol, strSQLDD, bEnforce, strFormatRow, nColorCol,
                       blnUnderSort);
            const QString sql =
                ExpandPlaceholders(rsCur, frmCallingScreen, frmCur, &view, MakeSelectStatement(strSQLDD),
                                   strFormInstance, frmCur != nullptr, nBeginTime, &fields, ExpandMode::Sql);
            RefreshGrid(*dd, 1, sql);
            SizeDropDownToColumns(*dd, 640 * win::PixelsToTwips(1));
        }
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Error recalculating grid pick lists.\r") + QString::fromUtf8(e.what()),
                   ui::vbCritical, ui::applicationTitle());
    }
}

} // namespace modMain
