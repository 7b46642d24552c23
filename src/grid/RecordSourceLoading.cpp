#include "grid/RecordSourceLoading.h"

#include "catalog/CodeEnvFields.h"
#include "catalog/GridControlSources.h"
#include "catalog/Placeholders.h"
#include "catalog/cCodeEnv.h"
#include "core/SessionState.h"
#include "grid/FilterBuilding.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/toolbar/ToolbarManager.h"

#include <QLineEdit>
#include <QSet>

namespace modMain {

namespace {

// The columns of the loaded view stay: the new recordset fills them.
void bindOrClear(widgets::GridControl& grid, const std::optional<ado::Recordset>& rs) {
    if (rs)
        grid.setAdoRecordset(*rs);
    else
        grid.clearAdoRecordset();
    // Rows of a table without a key among the fields are shown, never changed in the grid;
    // its tip says why.
    const QString reason = rs && rs->State() == ado::adStateOpen ? rs->ReadOnlyReason() : QString();
    grid.setToolTip(reason);
    if (!reason.isEmpty()) {
        widgets::GridOptions& o = grid.options();
        o.allowEdit = o.allowDelete = o.allowAddNew = false;
        grid.applyOptions();
    }
}

// The catalog's fields that the record source no longer returns (its SQL, or a table
// under it, changed since the build): their columns leave the grid, which would show them
// empty as if the data were lost, and one message per catalog and session names them.
void hideFieldsGoneFromSource(widgets::GridControl& grid, const std::optional<ado::Recordset>& rs,
                              const cCodeEnv& env) {
    if (!rs || rs->State() != ado::adStateOpen)
        return;
    const ado::Fields fields = rs->Fields();
    QStringList gone;
    for (int i = 0; i <= env.CatDet.Top(); ++i) {
        const QString name = env.CatDet.qzFieldName(i);
        // Tab pages ("F") and sub-grids ("G") are rows of the form, not of the source.
        const QString kind = env.CatDet.qzFieldDataType(i);
        if (kind.isEmpty() || kind == QLatin1String("F") || kind == QLatin1String("G") || env.CatDet.qzCalculated(i) ||
            name.isEmpty() || fields.IndexOf(name) >= 0 || gone.contains(name))
            continue;
        gone << name;
        if (widgets::GridColumn* column = grid.column(name))
            column->setVisible(false);
    }
    if (gone.isEmpty())
        return;
    static QSet<QString> told;
    const QString key = env.conn().ConnectionString() + QLatin1Char('|') + QString::number(env.nCatalog()) +
        QLatin1Char('|') + gone.join(QLatin1Char(','));
    if (told.contains(key))
        return;
    told.insert(key);
    QString names = gone.last();
    if (gone.size() > 1)
        names = gone.mid(0, gone.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + names;
    ui::MsgBox(QStringLiteral("Catalog %1: the %2 %3 no longer in its source; build the catalog again.")
                   .arg(env.strScreenName(),
                        gone.size() > 1 ? QStringLiteral("fields ") + names : QStringLiteral("field ") + names,
                        gone.size() > 1 ? QStringLiteral("are") : QStringLiteral("is")),
               ui::vbExclamation, ui::applicationTitle());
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
        Session().gstrFindCriteria.clear(); // rows read afresh are found by nothing yet
        Session().gstrFindValueInForce.clear();
        hideFieldsGoneFromSource(grid, rs, oEnv);
        if (!tlbMain.tool(QStringLiteral("ID_FINDVALUE"))->text().isEmpty() || nTab > 0)
            BuildFilterFromFindBar(grid, tlbMain, oEnv, nTab, false, strFormInstance, nBeginTime);
        ShowFindInForce(tlbMain);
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
        hideFieldsGoneFromSource(grid, rs, oEnv);
        if (!txtValue.text().isEmpty())
            FilterSingleGrid(grid, cboField, cboOperator, txtValue, oEnv, false);
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Error Loading Catalog: ") + strDataSource + QLatin1Char('\r') +
                       QString::fromUtf8(e.what()),
                   ui::vbExclamation, ui::applicationTitle());
    }
}

} // namespace modMain
