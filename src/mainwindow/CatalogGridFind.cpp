// The catalog grid's filter tabs (in the title strip) and find bar: tab k applies the
// catalog's quick filter k - 1 together with the find bar. The tabs show no message; a
// failing step is passed over.
#include "mainwindow/CatalogGridPane.h"
#include "mainwindow/frmMain.h"

#include "catalog/cCodeEnv.h"
#include "core/SessionState.h"
#include "grid/DropDownGridArray.h"
#include "grid/FilterBuilding.h"
#include "grid/PickLists.h"
#include "grid/ViewToolbars.h"
#include "mainwindow/Quietly.h"
#include "mainwindow/ScheduleLink.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/tabs/TabStrip.h"
#include "platform/widgets/toolbar/ToolbarManager.h"
#include "platform/win/OleColor.h"

#include <QProgressBar>
#include <QSignalBlocker>
#include <memory>

namespace {

bool is(const QString& id, const char* name) { return id.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; }

} // namespace

namespace mainwindow {

void CatalogGridPane::ClearFilterTabs() {
    quietly([&] { m_tabFilters->hide(); });
    quietly([&] { m_tabFilters->setUpdatesEnabled(false); });
    quietly([&] {
        for (int n = m_tabFilters->count(); n >= 2; --n)
            m_tabFilters->removeTab(n);
    });
    quietly([&] { m_tabFilters->setUpdatesEnabled(true); });
}

void CatalogGridPane::LoadFilterTabs() {
    const int last = m_catalogs.env() ? m_catalogs.env()->FiltersCount() : -1;
    QStringList names;
    for (int i = 0; i <= last; ++i)
        quietly([&] { names << m_catalogs.env()->GetFilterName(i); });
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

bool CatalogGridPane::showsFilterTabs(const QStringList& names) const {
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

void CatalogGridPane::tabFilters_TabClick() {
    if (m_catalogs.id() <= 0 || !m_catalogs.env())
        return;
    int tab = 0;
    quietly([&] { tab = selectedFilterTab(); });
    const int resets = m_grid->resetCount();
    // The strip marks the tab whose rows the grid shows: the one left until the new one's are
    // shown (a box saying they are not, or the filter's work, stands over the rows of before).
    const auto mark = [this](int t) {
        quietly([&] {
            const QSignalBlocker quiet(m_tabFilters);
            m_tabFilters->setSelected(t);
        });
    };
    const int left = m_tabLeft;
    mark(left);
    // A Cancel that leaves the rows of before leaves the strip on their tab (also a Cancel of
    // the rows' order, which may come once this has returned).
    const auto back = std::make_shared<bool>(false);
    const auto takenBack = [this, left, mark, back, resets] {
        *back = true;
        mark(left);
        followFilteredRows(resets);
    };
    if (!readAhead())
        return;
    quietly([&] {
        modMain::BuildFilterFromFindBar(*m_grid, *m_window.tlbMain(), *m_catalogs.env(), tab, false, m_catalogs.formInstance(),
                                        m_catalogs.beginTime(), takenBack);
    });
    if (!*back)
        mark(tab);
    followFilteredRows(resets);
    quietly([&] {
        if (m_grid->rowCount() > 0)
            m_grid->update();
    });
}

// ---------------------------------------------------------------- find bar

void CatalogGridPane::reloadPickLists() {
    if (m_catalogs.env())
        modMain::LoadPickList(*m_grid, *m_grDropDown, m_catalogs.formInstance(), *m_catalogs.env(),
                              m_catalogs.beginTime(), 0, nullptr, nullptr);
}

int CatalogGridPane::selectedFilterTab() const {
    return m_catalogs.env() && m_catalogs.env()->FiltersCount() >= 0 ? m_tabFilters->selected() : 0;
}

void CatalogGridPane::loadFindPickList() {
    const std::shared_ptr<cCodeEnv>& env = m_catalogs.env();
    const widgets::Tool* find = m_window.tlbMain()->findTool(QStringLiteral("ID_FINDBUTTON"));
    const widgets::Tool* field = m_window.tlbMain()->findTool(QStringLiteral("ID_FINDFIELD"));
    if (!env || !find || find->checked() != 1 || !field || field->selectedIndex() < 0)
        return;
    const QString name = env->CatDet.qzFieldName(field->entryData(field->selectedIndex()).toInt());
    const widgets::GridColumn* column = m_grid->column(name);
    if (column && !column->dropDown() && env->DDFindName(name) >= 0)
        modMain::LoadPickList(*m_grid, *m_grDropDown, m_catalogs.formInstance(), *env, m_catalogs.beginTime(), 0,
                              nullptr, nullptr, name);
}

void CatalogGridPane::followFilteredRows(int resetsBefore) {
    // Rows the grid never let go of (a filter stopped before it gave any) are those the
    // schedule holds: drawing their millions again would only run the status bar's bar on.
    if (!m_catalogs.env() || m_catalogs.env()->strSchedule().isEmpty() || m_grid->resetCount() == resetsBefore)
        return;
    quietly([&] { m_window.CSchedLink().RebuildSchedItems(*m_grid); });
    m_window.SyncDatePicker();
}

bool CatalogGridPane::readAhead() {
    const int stops = ui::WaitsStopped();
    quietly([&] {
        if (m_catalogs.env() && !m_catalogs.env()->strSchedule().isEmpty())
            m_window.CSchedLink().ReadPickListsAhead(false);
    });
    loadFindPickList();
    return ui::WaitsStopped() == stops;
}

// The grid filtered anew from the tab and the find bar, then the schedule and the picker.
void CatalogGridPane::filterFromFindBar(bool allowChooser, bool withSchedule, std::function<void()> takenBack) {
    if (!m_catalogs.env() || !finishRowChange()) // the rows read again would drop a row's change
        return;
    if (!readAhead()) {
        if (takenBack)
            takenBack();
        return;
    }
    const int resets = m_grid->resetCount();
    const auto back = [this, withSchedule, resets, takenBack = std::move(takenBack)] {
        if (takenBack)
            takenBack();
        if (withSchedule)
            followFilteredRows(resets);
    };
    modMain::BuildFilterFromFindBar(*m_grid, *m_window.tlbMain(), *m_catalogs.env(), selectedFilterTab(), allowChooser,
                                    m_catalogs.formInstance(), m_catalogs.beginTime(), back);
    if (withSchedule && !m_catalogs.env()->strSchedule().isEmpty() && m_grid->resetCount() != resets) {
        m_window.CSchedLink().RebuildSchedItems(*m_grid);
        m_window.SyncDatePicker();
    }
    if (m_grid->rowCount() > 0)
        m_grid->update();
}

void CatalogGridPane::ToggleFindBar(bool on) {
    SessionState& s = Session();
    bool filtered = false;
    if (on) {
        modMain::ShowMainFindBar(*m_window.tlbMain(), true);
    } else {
        widgets::Tool* value = m_window.tlbMain()->findTool(QStringLiteral("ID_FINDVALUE"));
        if (value && !value->text().isEmpty()) {
            // The rows filtered again would drop a row's change: while it is refused the
            // bar stays as it is.
            if (!finishRowChange()) {
                if (widgets::Tool* button = m_window.tlbMain()->findTool(QStringLiteral("ID_FINDBUTTON"))) {
                    const QSignalBlocker quiet(m_window.tlbMain());
                    button->setChecked(1);
                }
                return;
            }
            // Put away first (its value emptied): a Cancel that leaves the rows found shows it again.
            const QString text = value->text(), key = s.gstrFindValuePrefix;
            modMain::ShowMainFindBar(*m_window.tlbMain(), false);
            filterFromFindBar(false, true, [this, text, key] {
                widgets::ToolbarManager* tools = m_window.tlbMain();
                const QSignalBlocker quiet(tools);
                modMain::ShowMainFindBar(*tools, true);
                if (widgets::Tool* box = tools->findTool(QStringLiteral("ID_FINDVALUE")))
                    box->setText(text);
                Session().gstrFindValuePrefix = key;
            });
            filtered = true;
        } else {
            modMain::ShowMainFindBar(*m_window.tlbMain(), false);
        }
    }
    if (!filtered && selectedFilterTab() >= 1 && m_catalogs.env() && finishRowChange())
        modMain::BuildFilterFromFindBar(*m_grid, *m_window.tlbMain(), *m_catalogs.env(), selectedFilterTab(), false,
                                        m_catalogs.formInstance(), m_catalogs.beginTime());
}

void CatalogGridPane::FindNext() {
    try {
        Session().gstrFindValuePrefix.clear();
        filterFromFindBar(true, true);
    } catch (const std::exception&) {
        // The filter reports its own errors; the grid keeps its rows.
    }
}

void CatalogGridPane::tlbMain_TextChange(const QString& id) {
    if (is(id, "ID_FINDVALUE")) {
        Session().gstrFindValuePrefix.clear();
        modMain::ShowFindInForce(*m_window.tlbMain());
    }
}

void CatalogGridPane::tlbMain_KeyPress(const QString& id, int keyAscii) {
    if (is(id, "ID_FINDVALUE") && keyAscii == 13) {
        Session().gstrFindValuePrefix.clear();
        // Once the key is over: the find may say the value is refused, and a box shown from
        // inside the find box's own key would run under it.
        QMetaObject::invokeMethod(this, &CatalogGridPane::FindNext, Qt::QueuedConnection);
    }
}

} // namespace mainwindow
