// The main toolbar's commands: one dispatch by identifier (without regard to case, first
// match in the table's order), the find bar and its value box, the schedule switch, and
// the commands that open the view dialogs, the build screens, help, tips and about.
#include "mainwindow/frmMain.h"

#include "catalog/cCodeEnv.h"
#include "commands/ExternalObjects.h"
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

void frmMain::tlbMain_ToolClick(const QString& id) {
    SessionState& s = Session();
    try {
        // Grid commands act only while a catalog with a view is on show.
        const bool grid = m_grid->isVisible();
        if (is(id, "ID_NEW")) {
            if (grid)
                ShowEditScreen(true);
        } else if (is(id, "ID_EDIT")) {
            if (grid)
                ShowEditScreen(false);
        } else if (is(id, "ID_PAGESETUP")) {
            if (grid)
                m_grid->pageSetup();
        } else if (is(id, "ID_PRINTPREVIEW")) {
            if (grid)
                PrintPreviewGrid();
        } else if (is(id, "ID_PRINT")) {
            if (grid)
                PrintGrid(0);
        } else if (is(id, "ID_PRINTSELECTED")) {
            if (grid)
                PrintGrid(1);
        } else if (is(id, "ID_RESTART")) {
            Restart();
        } else if (is(id, "ID_LOGOFF")) {
            LogOff();
        } else if (is(id, "ID_EXIT")) {
            close();
        } else if (is(id, "ID_FLDSHOW")) {
            if (grid) {
                m_bLayoutChanged = true;
                frmShowfields().ShowFields(*m_grid);
                reloadPickLists();
            }
        } else if (is(id, "ID_SORT")) {
            if (grid) {
                m_bLayoutChanged = true;
                frmSort().SortGrid(*m_grid);
            }
        } else if (is(id, "ID_GROUPBY")) {
            if (grid) {
                m_bLayoutChanged = true;
                frmGroupBy().GroupGrid(*m_grid);
            }
        } else if (is(id, "ID_FORMAT")) {
            if (grid) {
                m_bLayoutChanged = true;
                if (m_grid->viewMode() != widgets::ViewTable)
                    frmCardView().FormatGrid(*m_grid);
                else
                    frmTableview().FormatGrid(*m_grid);
            }
        } else if (is(id, "ID_SUMMARY")) {
            if (grid) {
                m_bLayoutChanged = true;
                frmSummary().ShowSummary(*m_grid);
                reloadPickLists();
            }
        } else if (is(id, "ID_SHOWBUTTONBAR")) {
            ShowButtonBarPane();
            Form_Resize();
        } else if (is(id, "ID_SHOWFOLDERLIST")) {
            ShowFolderListPane();
            Form_Resize();
        } else if (is(id, "ID_SHOWGROUPBYBOX")) {
            if (grid) {
                m_bLayoutChanged = true;
                m_grid->options().groupByBoxVisible = m_tlbMain->tool(id)->checked() == 1;
                m_grid->applyOptions();
            }
        } else if (is(id, "ID_SHOWSCHED")) {
            if (grid) {
                m_bLayoutChanged = true;
                ToggleSchedulePane(m_tlbMain->tool(id)->checked() == 1);
            }
        } else if (is(id, "ID_EXPALL")) {
            if (grid) {
                m_bLayoutChanged = true;
                m_grid->options().defaultGroupExpansion = 0;
                m_grid->expandAll();
            }
        } else if (is(id, "ID_COLALL")) {
            if (grid) {
                m_bLayoutChanged = true;
                m_grid->options().defaultGroupExpansion = 1;
                m_grid->collapseAll();
            }
        } else if (is(id, "ID_BUILDLAYOUTS")) {
            LoadBuildScreen();
        } else if (is(id, "ID_BUILDSYSLAYOUTS")) {
            qzBuildSystemView();
        } else if (is(id, "ID_QUERYBUILDER")) {
            modMain::RunQueryDesigner(s.gcolRunning, 0, QString());
        } else if (is(id, "ID_BRANDING")) {
            // The branding editor is a later work: only SYSTEM could open it.
        } else if (is(id, "ID_COMPACT")) {
            CompactAndRepair();
        } else if (is(id, "ID_HELP")) {
            CShellExecute().LaunchShell(this, s.gstrHelpFile);
        } else if (is(id, "ID_TIPS")) {
            if (m_tips)
                m_tips->activateWindow();
            else
                m_tips = frmTipOfTheDay::ShowForm(this, m_connection, s.gbSystemMode);
        } else if (is(id, "ID_ABOUT")) {
            if (s.gbDesignerMode) {
                frmAbout about(this);
                about.exec();
            } else {
                frmAboutApp::ShowForm();
            }
        } else if (is(id, "ID_FINDBUTTON")) {
            ToggleFindBar(m_tlbMain->tool(id)->checked() == 1);
        } else if (is(id, "ID_FINDNEXT")) {
            FindNext();
        }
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

// The grid filtered anew from the tab and the find bar, then the schedule and the picker.
void frmMain::filterFromFindBar(bool allowChooser, bool withSchedule) {
    if (!m_catalogs->env())
        return;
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
