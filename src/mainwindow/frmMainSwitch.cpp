// The catalog switch as the window follows it: the switcher's signals reach the busy
// state, the title, the filter tabs, the start page, the view load, the tool state, the
// schedule, the panes, the tree and the bar, in that order; and the view tools' state.
#include "mainwindow/frmMain.h"

#include "catalog/CodeEnvCollection.h"
#include "catalog/cCodeEnv.h"
#include "controls/schedule/Schedule.h"
#include "core/BrandingInfo.h"
#include "core/FileHelpers.h"
#include "core/Icons.h"
#include "core/PictureBox.h"
#include "core/SessionState.h"
#include "grid/GridRefresh.h"
#include "grid/ViewLayouts.h"
#include "grid/ViewToolbars.h"
#include "catalog/GridServices.h"
#include "mainwindow/CatalogSwitcher.h"
#include "branding/editor/StartPageObjects.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"
#include "platform/widgets/buttonbar/ButtonBar.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/richtext/RichTextEdit.h"
#include "platform/widgets/statusbar/PanelStatusBar.h"
#include "platform/widgets/tabs/TabStrip.h"
#include "platform/widgets/toolbar/ToolbarManager.h"
#include "platform/win/OleColor.h"
#include "mainwindow/ScheduleLink.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

void mainSwitchProcessEvents() { QApplication::processEvents(); }

// The view tools that are no commands (the view list and the expand/collapse drop-down);
// the commands' tools follow the command table, ID_SHOWSCHED is handled apart.
const char* const kViewLists[] = {"ID_CBOSTYLE", "ID_EXPCOL"};

} // namespace

// ---------------------------------------------------------------- the switcher and its followers

void frmMain::connectCatalogSwitcher() {
    using mainwindow::CatalogSwitcher;
    m_catalogs = new CatalogSwitcher(this);
    m_catalogs->setEnvSource([this](long id) { return modMain::GetCodeEnv(m_connection, id, m_bSystemUser); });
    m_catalogs->setOpenGuard([this](CatalogSwitcher::Origin origin) { return mayOpenCatalog(origin); });
    // Before anything moves: the busy stretch, the view left saved, the title and the
    // start page's tabs for the catalog to come.
    connect(m_catalogs, &CatalogSwitcher::aboutToChange, this, &frmMain::leaveCatalog);
    connect(m_catalogs, &CatalogSwitcher::aboutToChange, this, &frmMain::titleAboutToChange);
    connect(m_catalogs, &CatalogSwitcher::aboutToChange, this, &frmMain::prepareStartPage);
    // The new catalog, in this order.
    connect(m_catalogs, &CatalogSwitcher::changed, this, &frmMain::filterTabsFollow);
    connect(m_catalogs, &CatalogSwitcher::changed, this, &frmMain::startPageFollow);
    connect(m_catalogs, &CatalogSwitcher::changed, this, &frmMain::viewFollow);
    connect(m_catalogs, &CatalogSwitcher::changed, this, &frmMain::toolStateFollow);
    connect(m_catalogs, &CatalogSwitcher::changed, this, &frmMain::scheduleFollow);
    connect(m_catalogs, &CatalogSwitcher::changed, this, &frmMain::panesFollow);
    connect(m_catalogs, &CatalogSwitcher::changed, this, &frmMain::treeFollow);
    connect(m_catalogs, &CatalogSwitcher::changed, this, &frmMain::barFollow);
    connect(m_catalogs, &CatalogSwitcher::changed, this, &frmMain::titleFollow);
    connect(m_catalogs, &CatalogSwitcher::failed, this, &frmMain::switchFailed);
}

long frmMain::currentCatalog() const { return m_catalogs->id(); }
long frmMain::currentView() const { return m_catalogs->view(); }
const std::shared_ptr<cCodeEnv>& frmMain::codeEnv() const { return m_catalogs->env(); }

void frmMain::tvwCatalog_NodeClick(QTreeWidgetItem* node) {
    if (node)
        m_tree->setCurrentItem(node);
    OpenCatalogNode(node);
}

void frmMain::OpenCatalogNode(QTreeWidgetItem* node) { m_catalogs->openNode(node ? m_tree->currentItem() : nullptr); }

void frmMain::jsbbMain_ButtonClick(const QString& key) { m_catalogs->openButton(key); }

void frmMain::SetNewCatalog(long id) { m_catalogs->activate(id); }

bool frmMain::mayOpenCatalog(mainwindow::CatalogSwitcher::Origin origin) {
    if (origin == mainwindow::CatalogSwitcher::Origin::Bar) {
        if (!m_bToolbarEnabled)
            return false;
        // The start page's viewers after the empty template place.
        const QList<ReportViewer*> viewers = QList<ReportViewer*>{nullptr} + m_tabMain->findChildren<ReportViewer*>();
        return !modMain::ReportViewersBusy(true, viewers);
    }
    if (m_catalogs->id() == 0 && modMain::ReportViewersBusy(true, m_crwViewer))
        return false;
    // A click that arrives while a switch lets events run would start a second one.
    return m_bToolbarEnabled;
}

// The busy stretch: no drawing, no schedule events, no view tools; the view left is saved.
void frmMain::leaveCatalog(long oldId, long newId) {
    m_schedMain->setAutoRedraw(false);
    m_schedMain->setEventsFrozen(true);
    SetToolBar(false);

    m_page->hide();
    modMain::ChgDirToAppPath();
    setTabMainBackColor(0xFFFFFF);
    // The start page's tab control covers its pane for the busy stretch. While a catalog is
    // on show it has no pane: shown, it would only lie over the window's corner.
    if (m_tabMain->parentWidget() != this)
        m_tabMain->show();

    m_gridVisible = false;
    m_schedVisible = false;
    m_grid->hide();
    m_sched->hide();
    Form_Resize();

    m_catalogs->setView(m_grid->tag().isEmpty() ? 0 : m_grid->tag().toLong());
    if (m_catalogs->view() > 0) {
        modMain::SaveMainView(qint32(m_catalogs->view()), *m_grid, m_connection, m_bSystemUser, m_tlbMain,
                              m_bLayoutChanged, qint32(oldId), m_schedMain);
        m_grid->clearAdoRecordset();
        modMain::UnloadGrid(*m_grid);
    }
    setToolVisible(QStringLiteral("ID_NEW"), newId != 0);
    setToolVisible(QStringLiteral("ID_EDIT"), newId != 0);
}

// A catalog of a branded session keeps the start page's tabs ready for the home button.
void frmMain::prepareStartPage(long /*oldId*/, long newId) {
    if (newId == 0)
        return;
    SessionState& s = Session();
    bool startObjects = false;
    if (s.goBranding && s.goBranding->IsLoaded() && !m_bSystemUser) {
        if (!s.gbStartTabsDone) {
            m_page->hide();
            LoadStartPageTabs();
            m_page->show();
        }
        startObjects = hasStartPageObjects();
    }
    m_btnHome->setVisible(startObjects);
}

void frmMain::titleAboutToChange(long /*oldId*/, long newId) {
    if (const auto* e = m_catalogs->entry(newId); e && e->node) {
        m_lblFront->hide();
        m_lblFront->setText(e->node->text(0));
    }
}

void frmMain::filterTabsFollow(long id) {
    if (id == 0)
        ClearFilterTabs();
    else
        LoadFilterTabs();
}

void frmMain::startPageFollow(long id) {
    if (id != 0)
        return;
    SessionState& s = Session();
    m_btnHome->setVisible(s.goBranding && s.goBranding->IsLoaded() && !m_bSystemUser && hasStartPageObjects());
    LoadStartPageTabs();
    m_startPageVisible = true;
}

// The view list and the last-used view (or a start-page link's find bar), the view tools,
// the schedule link's defaults, then the view itself and the panes it needs.
void frmMain::viewFollow(long id) {
    m_grid->setTag(QStringLiteral("0"));
    if (id == 0) {
        m_catalogs->setView(0);
        if (widgets::Tool* list = m_tlbMain->findTool(QStringLiteral("ID_CBOSTYLE"))) {
            const QSignalBlocker quiet(m_tlbMain);
            list->clearEntries();
        }
        if (m_tlbMain->hasBand(QStringLiteral("TOOL_FILTER")))
            m_tlbMain->setBandVisible(QStringLiteral("TOOL_FILTER"), false);
        m_gridVisible = false;
        m_schedVisible = false;
        // The start page takes the grid's pane back now, not at the window's next resize.
        Form_Resize();
        return;
    }
    const cCodeEnv& env = *m_catalogs->env();
    modMain::LastUsedView last;
    qint32 position = 0;
    widgets::Tool* list = m_tlbMain->findTool(QStringLiteral("ID_CBOSTYLE"));
    if (list) {
        const QSignalBlocker quiet(m_tlbMain);
        position = modMain::LoadViewList(qint32(id), m_connection, m_bSystemUser, *list, last);
    }
    if (const mainwindow::FindPreset& preset = m_catalogs->findPreset(); preset.pending) {
        last.bFilterOn = preset.bFilterOn;
        last.strFilterField = preset.strField;
        last.strFilterOperator = preset.strOperator;
        last.strFilterValue = preset.strValue;
    }
    modMain::SetViewToolbarDefaults(*m_tlbMain, env, last.bFilterOn, last.strFilterField, last.strFilterOperator,
                                    last.strFilterValue);
    CSchedLink().qzTlbSchedSetDefaults(last.bSchedOn, last.lngSchedType);
    bool schedOn = last.bSchedOn;
    m_startPageVisible = false;
    m_gridVisible = true;
    if (list && list->entryCount() > 0) {
        // Selected from code the list may or may not announce the change; the view is
        // loaded here, once.
        {
            const QSignalBlocker quiet(m_tlbMain);
            list->setSelectedIndex(qBound(0, int(position), list->entryCount() - 1));
        }
        LoadSelectedView();
    }
    ShowGridPane();
    if (schedOn)
        ShowSchedulePane(schedOn);
    m_schedVisible = schedOn;
    m_sched->setVisible(schedOn);
    Form_Resize();
}

void frmMain::toolStateFollow(long id) {
    // A catalog that could not be made left the start page on show.
    setToolVisible(QStringLiteral("ID_NEW"), id != 0);
    setToolVisible(QStringLiteral("ID_EDIT"), id != 0);
    if (id == 0) {
        m_bReady = m_bToolbarEnabled = true;
        m_tlbMain->setDrawing(true);
    } else {
        SetToolBar(true);
    }
}

void frmMain::scheduleFollow(long /*id*/) {
    if (!m_gridVisible && !m_schedVisible)
        return;
    m_schedMain->setAutoRedraw(true);
    m_schedMain->setEventsFrozen(false);
    if (m_catalogs->env() && !m_catalogs->env()->strSchedule().isEmpty())
        m_schedMain->Refresh();
}

void frmMain::panesFollow(long id) {
    if (id != 0) {
        m_tabMain->hide();
    } else {
        setTabMainBackColor(win::vbButtonFace);
        m_page->show();
    }
    // The window shows its new state once, at the end of the switch.
    mainSwitchProcessEvents();
    m_bLayoutChanged = false;
    if (Session().gbRunningFromIDE)
        m_status->setText(QStringLiteral("Status"),
                          QStringLiteral("SetNewCatalog: ") + QString::number(m_catalogs->switchSeconds()));
}

void frmMain::treeFollow(long id) {
    if (const auto* e = m_catalogs->entry(id); e && e->node && m_tree->currentItem() != e->node)
        m_tree->setCurrentItem(e->node);
}

// The catalog's button pressed and its large icon in the title; the program's icon for
// the start page.
void frmMain::barFollow(long id) {
    if (id == 0) {
        m_bar->clearPressed();
        modMain::ShowProgramIcon(m_picIcon, m_imgCat);
        return;
    }
    const auto* e = m_catalogs->entry(id);
    if (!e)
        return;
    QString found;
    if (e->group >= 1 && e->group <= m_bar->groupCount())
        for (const QString& button : m_bar->buttonKeys(e->group))
            if (button.compare(e->button, Qt::CaseInsensitive) == 0)
                found = button;
    if (found.isEmpty()) {
        ui::MsgBox(QStringLiteral("Application responded inappropriately.  Please restart."), ui::vbCritical);
        return;
    }
    m_bar->setPressed(found);
    const int image = m_bar->buttonLargeImage(found);
    if (image >= 1 && image <= m_iml32.size())
        m_imgCat->setPixmap(m_iml32.at(image - 1));
}

void frmMain::titleFollow(long /*id*/) {
    LayoutTitlePane();
    m_lblFront->show();
}

void frmMain::switchFailed() {
    m_schedMain->setAutoRedraw(true);
    m_schedMain->setEventsFrozen(false);
    m_tlbMain->setDrawing(true);
    m_lblFront->show();
}

void frmMain::SetToolBar(bool enable) {
    try {
        // Drawing stops before the tools change: the bars keep the picture they had.
        if (!enable)
            m_tlbMain->setDrawing(false);
        m_grid->setEnabled(enable);
        m_schedMain->setEnabledProperty(enable);
        widgets::Tool* list = m_tlbMain->findTool(QStringLiteral("ID_CBOSTYLE"));
        const bool views = list && list->entryCount() > 0;
        for (const char* id : kViewLists)
            if (widgets::Tool* t = m_tlbMain->findTool(QLatin1String(id)))
                t->setEnabled(views && enable);
        m_commands.applyTo(*m_tlbMain, commandState(views && enable));
        if (widgets::Tool* sched = m_tlbMain->findTool(QStringLiteral("ID_SHOWSCHED")); sched && (!views || !enable))
            sched->setEnabled(false);
        // The grid's painting follows the flag; it is suspended once, however often asked.
        if (enable != !m_gridPaintHeld) {
            m_gridPaintHeld = !enable;
            m_grid->setRedraw(enable);
        }
        if (enable) {
            m_bGridRefresh = true;
            modMain::RestoreGridPosition(*m_grid);
            m_bGridRefresh = false;
        }
        m_tlbMain->setDrawing(enable);
        m_bReady = m_bToolbarEnabled = enable;
    } catch (const vb::Error& e) {
        m_bGridRefresh = false;
        ui::MsgBox(QStringLiteral("Error setting tool bar.\r") + e.description(), ui::vbCritical);
    }
}

void frmMain::setToolVisible(const QString& id, bool visible) {
    if (widgets::Tool* t = m_tlbMain->findTool(id))
        t->setVisible(visible);
}

bool frmMain::hasStartPageObjects() const {
    return m_startTextCount > 0 || m_startReportCount > 0 || m_startButtonCount > 0;
}


void frmMain::setTabMainBackColor(win::OleColor color) {
    QPalette p = m_tabMain->palette();
    p.setColor(QPalette::Window, win::OleToColor(color));
    m_tabMain->setPalette(p);
    m_tabMain->setAutoFillBackground(true);
}
