// The main toolbar's commands: the table of keys, needs and handlers the registry
// dispatches by (without regard to case), the find bar and its value box, the schedule
// switch, and the commands that open the view dialogs, the build screens, help, tips and about.
#include "mainwindow/frmMain.h"

#include "branding/editor/frmBrandingEditor.h"
#include "catalog/cCodeEnv.h"
#include "commands/ExternalObjects.h"
#include "commands/MainCommands.h"
#include "controls/schedule/Schedule.h"
#include "core/SessionState.h"
#include "core/ShellLauncher.h"
#include "core/frmAbout.h"
#include "core/frmTipOfTheDay.h"
#include "grid/DropDownGridArray.h"
#include "grid/FilterBuilding.h"
#include "grid/PickLists.h"
#include "grid/ViewToolbars.h"
#include "grid/frmCardView.h"
#include "grid/frmGroupBy.h"
#include "grid/frmShowfields.h"
#include "grid/frmSummary.h"
#include "mainwindow/ScheduleLink.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/tabs/TabStrip.h"
#include "platform/widgets/toolbar/ToolbarManager.h"

#include <QApplication>
#include <QPointer>

namespace {

bool is(const QString& id, const char* name) { return id.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; }

} // namespace

// The table of the main commands: tool key, what it needs, its handler. A view command
// marks the layout changed before it acts.
void frmMain::registerMainCommands() {
    using modMain::CommandNeeds;
    using modMain::ToolFollows;
    SessionState& s = Session();
    const CommandNeeds view = CommandNeeds::CatalogView;
    auto marking = [this](std::function<void()> act) {
        return [this, act = std::move(act)](const QString&) {
            m_bLayoutChanged = true;
            act();
        };
    };
    auto checked = [this](const QString& id) { return m_tlbMain->tool(id)->checked() == 1; };
    modMain::MainCommandRegistry& c = m_commands;
    // New and Edit follow the catalog's add and change rights, the schedule switch its own rule.
    c.add(
        QStringLiteral("ID_NEW"), view, [this](const QString&) { ShowEditScreen(true); }, ToolFollows::Window);
    c.add(
        QStringLiteral("ID_EDIT"), view, [this](const QString&) { ShowEditScreen(false); }, ToolFollows::Window);
    c.add(QStringLiteral("ID_PAGESETUP"), view, [this](const QString&) { m_grid->pageSetup(); });
    c.add(QStringLiteral("ID_PRINTPREVIEW"), view, [this](const QString&) { PrintPreviewGrid(); });
    c.add(QStringLiteral("ID_PRINT"), view, [this](const QString&) { PrintGrid(0); });
    c.add(QStringLiteral("ID_PRINTSELECTED"), view, [this](const QString&) { PrintGrid(1); });
    c.add(QStringLiteral("ID_RESTART"), CommandNeeds::Nothing, [this](const QString&) { Restart(); });
    c.add(QStringLiteral("ID_LOGOFF"), CommandNeeds::Nothing, [this](const QString&) { LogOff(); });
    c.add(QStringLiteral("ID_EXIT"), CommandNeeds::Nothing, [this](const QString&) { close(); });
    c.add(QStringLiteral("ID_FLDSHOW"), view, marking([this] {
              frmShowfields().ShowFields(*m_grid);
              reloadPickLists();
          }));
    c.add(QStringLiteral("ID_SORT"), view, marking([this] { frmSort().SortGrid(*m_grid); }));
    c.add(QStringLiteral("ID_GROUPBY"), view, marking([this] { frmGroupBy().GroupGrid(*m_grid); }));
    c.add(QStringLiteral("ID_FORMAT"), view, marking([this] {
              if (m_grid->viewMode() != widgets::ViewTable)
                  frmCardView().FormatGrid(*m_grid);
              else
                  frmTableview().FormatGrid(*m_grid);
          }));
    c.add(QStringLiteral("ID_SUMMARY"), view, marking([this] {
              frmSummary().ShowSummary(*m_grid);
              reloadPickLists();
          }));
    c.add(QStringLiteral("ID_SHOWBUTTONBAR"), CommandNeeds::Nothing, [this](const QString&) {
        ShowButtonBarPane();
        Form_Resize();
    });
    c.add(QStringLiteral("ID_SHOWFOLDERLIST"), CommandNeeds::Nothing, [this](const QString&) {
        ShowFolderListPane();
        Form_Resize();
    });
    c.add(QStringLiteral("ID_SHOWGROUPBYBOX"), view, [this, checked](const QString& id) {
        m_bLayoutChanged = true;
        m_grid->options().groupByBoxVisible = checked(id);
        m_grid->applyOptions();
    });
    c.add(
        QStringLiteral("ID_SHOWSCHED"), view,
        [this, checked](const QString& id) {
            m_bLayoutChanged = true;
            ToggleSchedulePane(checked(id));
        },
        ToolFollows::Window);
    c.add(QStringLiteral("ID_EXPALL"), view, marking([this] {
              m_grid->options().defaultGroupExpansion = 0;
              m_grid->expandAll();
          }));
    c.add(QStringLiteral("ID_COLALL"), view, marking([this] {
              m_grid->options().defaultGroupExpansion = 1;
              m_grid->collapseAll();
          }));
    c.add(QStringLiteral("ID_BUILDLAYOUTS"), CommandNeeds::DesignerRights,
          [this](const QString&) { LoadBuildScreen(); });
    c.add(QStringLiteral("ID_BUILDSYSLAYOUTS"), CommandNeeds::SystemMode,
          [this](const QString&) { qzBuildSystemView(); });
    c.add(QStringLiteral("ID_QUERYBUILDER"), CommandNeeds::SystemMode,
          [&s](const QString&) { modMain::RunQueryDesigner(s.gcolRunning, 0, QString()); });
    c.add(QStringLiteral("ID_BRANDING"), CommandNeeds::SystemMode,
          [this](const QString&) { frmBrandingEditor::ShowForm(this, m_connection); });
    c.add(QStringLiteral("ID_COMPACT"), CommandNeeds::DesignerRights, [this](const QString&) { CompactAndRepair(); });
    c.add(QStringLiteral("ID_HELP"), CommandNeeds::Nothing,
          [this, &s](const QString&) { CShellExecute().LaunchShell(this, s.gstrHelpFile); });
    c.add(QStringLiteral("ID_TIPS"), CommandNeeds::Nothing, [this, &s](const QString&) {
        if (m_tips)
            m_tips->activateWindow();
        else
            m_tips = frmTipOfTheDay::ShowForm(this, m_connection, s.gbSystemMode);
    });
    c.add(QStringLiteral("ID_ABOUT"), CommandNeeds::Nothing, [this, &s](const QString&) {
        if (s.gbDesignerMode) {
            frmAbout about(this);
            about.exec();
        } else {
            frmAboutApp::ShowForm();
        }
    });
    c.add(QStringLiteral("ID_FINDBUTTON"), view, [this, checked](const QString& id) { ToggleFindBar(checked(id)); });
    c.add(QStringLiteral("ID_FINDNEXT"), CommandNeeds::Nothing, [this](const QString&) { FindNext(); });
}

// What the commands are measured against now; `catalogView` as the caller knows it.
modMain::CommandState frmMain::commandState(bool catalogView) const {
    return {catalogView, m_bSystemUser, Session().gbSystemMode};
}

void frmMain::tlbMain_ToolClick(const QString& id) {
    try {
        // Grid commands act only while a catalog with a view is on show.
        m_commands.run(id, commandState(m_grid->isVisible()));
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Toolbar Error.\r") + QString::fromUtf8(e.what()), ui::vbOKOnly, QString());
    }
}

void frmMain::reloadPickLists() {
    if (m_catalogs->env())
        modMain::LoadPickList(*m_grid, *m_grDropDown, m_catalogs->formInstance(), *m_catalogs->env(),
                              m_catalogs->beginTime(), 0, nullptr, nullptr);
}

int frmMain::selectedFilterTab() const {
    return m_catalogs->env() && m_catalogs->env()->FiltersCount() >= 0 ? m_tabFilters->selected() : 0;
}

void frmMain::loadFindPickList() {
    const std::shared_ptr<cCodeEnv>& env = m_catalogs->env();
    const widgets::Tool* find = m_tlbMain->findTool(QStringLiteral("ID_FINDBUTTON"));
    const widgets::Tool* field = m_tlbMain->findTool(QStringLiteral("ID_FINDFIELD"));
    if (!env || !find || find->checked() != 1 || !field || field->selectedIndex() < 0)
        return;
    const QString name = env->CatDet.qzFieldName(field->entryData(field->selectedIndex()).toInt());
    const widgets::GridColumn* column = m_grid->column(name);
    if (column && !column->dropDown() && env->DDFindName(name) >= 0)
        modMain::LoadPickList(*m_grid, *m_grDropDown, m_catalogs->formInstance(), *env, m_catalogs->beginTime(), 0,
                              nullptr, nullptr, name);
}

// The grid filtered anew from the tab and the find bar, then the schedule and the picker.
void frmMain::filterFromFindBar(bool allowChooser, bool withSchedule) {
    if (!m_catalogs->env())
        return;
    loadFindPickList();
    modMain::BuildFilterFromFindBar(*m_grid, *m_tlbMain, *m_catalogs->env(), selectedFilterTab(), allowChooser,
                                    m_catalogs->formInstance(), m_catalogs->beginTime());
    if (withSchedule && !m_catalogs->env()->strSchedule().isEmpty()) {
        CSchedLink().RebuildSchedItems(*m_grid);
        SyncDatePicker();
    }
    if (m_grid->rowCount() > 0)
        m_grid->update();
}

void frmMain::ToggleFindBar(bool on) {
    SessionState& s = Session();
    bool filtered = false;
    if (on) {
        modMain::ShowMainFindBar(*m_tlbMain, true);
    } else {
        widgets::Tool* value = m_tlbMain->findTool(QStringLiteral("ID_FINDVALUE"));
        if (value && !value->text().isEmpty()) {
            value->setText(QString());
            s.gstrFindValuePrefix.clear();
            filterFromFindBar(false, true);
            filtered = true;
        }
        modMain::ShowMainFindBar(*m_tlbMain, false);
    }
    if (!filtered && selectedFilterTab() >= 1 && m_catalogs->env())
        modMain::BuildFilterFromFindBar(*m_grid, *m_tlbMain, *m_catalogs->env(), selectedFilterTab(), false,
                                        m_catalogs->formInstance(), m_catalogs->beginTime());
}

void frmMain::FindNext() {
    try {
        Session().gstrFindValuePrefix.clear();
        filterFromFindBar(true, true);
    } catch (const std::exception&) {
        // The filter reports its own errors; the grid keeps its rows.
    }
}

void frmMain::ToggleSchedulePane(bool on) {
    bool shown = false;
    if (on && !m_sched->isVisible()) {
        shown = true;
        m_schedVisible = true;
        ShowSchedulePane(shown);
        m_schedMain->setAutoRedraw(true);
        m_schedMain->Refresh();
    } else {
        m_schedMain->setAutoRedraw(false);
    }
    m_schedVisible = shown;
    m_sched->setVisible(shown);
    QApplication::processEvents();
    if (m_grid->viewMode() == widgets::ViewTable) {
        m_grid->options().previewIndent = shown ? 100 : 2000;
        m_grid->applyOptions();
    }
    Form_Resize();
}

void frmMain::tlbMain_TextChange(const QString& id) {
    if (is(id, "ID_FINDVALUE"))
        Session().gstrFindValuePrefix.clear();
}

void frmMain::tlbMain_KeyPress(const QString& id, int keyAscii) {
    if (is(id, "ID_FINDVALUE") && keyAscii == 13) {
        Session().gstrFindValuePrefix.clear();
        FindNext();
    }
}
