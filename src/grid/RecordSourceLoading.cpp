#include "grid/RecordSourceLoading.h"

#include "catalog/CodeEnvFields.h"
#include "catalog/GridControlSources.h"
#include "catalog/Placeholders.h"
#include "catalog/cCodeEnv.h"
#include "grid/FilterBuilding.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/toolbar/ToolbarManager.h"

#include <QLineEdit>

namespace modMain {

namespace {

// The columns of the loaded view stay: the new recordset fills them.
void bindOrClear(widgets::GridControl& grid, const std::optional<ado::Recordset>& rs) {
    if (rs)
        grid.setAdoRecordset(*rs);
    else
        grid.clearAdoRecordset();
}

} // namespace

void LoadMainCatalog(widgets::GridControl& grid, QString& strFormInstance, QString& strDataSource, double nBeginTime,
                     widgets::ToolbarManager& tlbMain, cCodeEnv& oEnv, int nTab) {
    ui::WaitCursor wait;
    try {
        const catalog::CodeEnvFields fields(oEnv);
        const std::optional<ado::Recordset> rs =
            OpenExpandedRecordset(nullptr, nullptr, nullptr, nullptr, strDataSource, oEnv.conn(), strFormInstance,
                                  nBeginTime, false, ado::adLockOptimistic, &fields);
        bindOrClear(grid, rs);
        if (!tlbMain.tool(QStringLiteral("ID_FINDVALUE"))->text().isEmpty() || nTab > 0)
            BuildFilterFromFindBar(grid, tlbMain, oEnv, nTab, false, strFormInstance, nBeginTime);
    } catch (const std::exception& e) {
        wait.reset();
        ui::MsgBox(QStringLiteral("Error Loading: ") + strDataSource + QLatin1Char('\r') + QString::fromUtf8(e.what()),
                   ui::vbExclamation, ui::applicationTitle());
    }
}

void LoadSubGridCatalog(widgets::GridControl& grid, const ado::Connection& conn, catalog::RecordForm* frmCur,
                        QString& strFormInstance, QString& strDataSource, double nBeginTime, QComboBox& cboField,
                        QComboBox& cboOperator, QLineEdit& txtValue, cCodeEnv& oEnv) {
    try {
        const catalog::CodeEnvFields fields(oEnv);
        catalog::GridControlView view(grid);
        const std::optional<ado::Recordset> rs =
            OpenExpandedRecordset(nullptr, nullptr, frmCur, &view, strDataSource, conn, strFormInstance, nBeginTime,
                                  kSubGridSourceFromForm, ado::adLockOptimistic, &fields);
        bindOrClear(grid, rs);
        if (!txtValue.text().isEmpty())
            FilterSingleGrid(grid, cboField, cboOperator, txtValue, oEnv, false);
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Error Loading Catalog: ") + strDataSource + QLatin1Char('\r') +
                       QString::fromUtf8(e.what()),
                   ui::vbExclamation, ui::applicationTitle());
    }
}

} // namespace modMain
