// The filter tabs of the title strip: tab k applies the catalog's quick filter k - 1
// together with the find bar. Nothing here shows a message; a failing step is passed over.
#include "mainwindow/frmMain.h"

#include "catalog/cCodeEnv.h"
#include "grid/FilterBuilding.h"
#include "mainwindow/Quietly.h"
#include "mainwindow/ScheduleLink.h"
#include "platform/vb/Error.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/tabs/TabStrip.h"
#include "platform/win/OleColor.h"

#include <QProgressBar>
#include <QSignalBlocker>

using mainwindow::quietly;

void frmMain::ClearFilterTabs() {
    quietly([&] { m_tabFilters->hide(); });
    quietly([&] { m_tabFilters->setUpdatesEnabled(false); });
    quietly([&] {
        for (int n = m_tabFilters->count(); n >= 2; --n)
            m_tabFilters->removeTab(n);
    });
    quietly([&] { m_tabFilters->setUpdatesEnabled(true); });
}

void frmMain::LoadFilterTabs() {
    const int last = m_catalogs->env() ? m_catalogs->env()->FiltersCount() : -1;
    QStringList names;
    for (int i = 0; i <= last; ++i)
        quietly([&] { names << m_catalogs->env()->GetFilterName(i); });
    const auto colours = [&] {
        quietly([&] {
            m_tabFilters->setForeColor(win::vbButtonText);
            m_tabFilters->setBackColor(win::vbButtonFace);
        });
    };
    // A strip already showing these very tabs (the catalog left had the same quick filters)
    // stays as it is, back on its first tab as emptying and refilling it would leave it.
    if (last >= 0 && showsFilterTabs(names)) {
        colours();
        quietly([&] {
            const QSignalBlocker quiet(m_tabFilters);
            m_tabFilters->setSelected(1);
        });
        return;
    }
    ClearFilterTabs();
    quietly([&] { m_tabFilters->setUpdatesEnabled(false); });
    if (last == -1) {
        quietly([&] { m_tabFilters->hide(); });
        quietly([&] { m_tabFilters->setUpdatesEnabled(true); });
        return;
    }
    colours();
    for (qsizetype i = 0; i < names.size(); ++i)
        quietly([&] {
            // The strip owns its first tab; a fresh strip has none yet.
            if (i == 0 && m_tabFilters->count() >= 1)
                m_tabFilters->setCaption(1, names[i]);
            else
                m_tabFilters->addTab(names[i]);
        });
    quietly([&] { m_tabFilters->setUpdatesEnabled(true); });
    quietly([&] { m_tabFilters->show(); });
}

bool frmMain::showsFilterTabs(const QStringList& names) const {
    if (m_tabFilters->isHidden() || m_tabFilters->count() != names.size())
        return false;
    for (qsizetype i = 0; i < names.size(); ++i) {
        bool same = false;
        quietly([&] { same = m_tabFilters->caption(int(i) + 1) == names[i]; });
        if (!same)
            return false;
    }
    return true;
}

void frmMain::tabFilters_TabClick() {
    if (m_catalogs->id() <= 0 || !m_catalogs->env())
        return;
    int tab = 0;
    quietly([&] { tab = selectedFilterTab(); });
    quietly([&] {
        modMain::BuildFilterFromFindBar(*m_grid, *m_tlbMain, *m_catalogs->env(), tab, false, m_catalogs->formInstance(),
                                        m_catalogs->beginTime());
    });
    if (!m_catalogs->env()->strSchedule().isEmpty()) {
        quietly([&] { CSchedLink().RebuildSchedItems(*m_grid); });
        SyncDatePicker();
    }
    quietly([&] {
        if (m_grid->rowCount() > 0)
            m_grid->update();
    });
}
