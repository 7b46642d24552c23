// The view on show when the window closes: saved like a switch leaves it, then the grid and
// its drop-down grids let go of their records and columns.
#include "mainwindow/frmMain.h"

#include "catalog/GridServices.h"
#include "catalog/cCodeEnv.h"
#include "controls/schedule/Schedule.h"
#include "core/SessionState.h"
#include "grid/DropDownGridArray.h"
#include "grid/GridRefresh.h"
#include "grid/ViewLayouts.h"
#include "platform/widgets/grid/GridControl.h"

void frmMain::UnloadViewOnClose() {
    // The start page, or a view that never got its records, has nothing to save.
    if (!m_grid->adoRecordset())
        return;
    const long view = m_grid->tag().isEmpty() ? 0 : m_grid->tag().toLong();
    if (view > 0 && m_catalogs->env())
        modMain::SaveMainView(qint32(view), *m_grid, m_catalogs->env()->conn(), m_bSystemUser, m_tlbMain,
                              m_bLayoutChanged, qint32(m_catalogs->id()), m_schedMain);
    m_grid->clearAdoRecordset();
    modMain::UnloadGrid(*m_grid);
    m_grid->setTag(QStringLiteral("0"));
    if (m_grDropDown)
        modMain::UnloadGridArray(*m_grDropDown);
}
