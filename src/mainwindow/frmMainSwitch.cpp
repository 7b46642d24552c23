// The catalog switch as the window follows it: the busy state, the title and the start
// page's tabs before the switch; once the grid pane has loaded the new catalog's filter
// tabs and view (it follows the switcher itself), the start page, the tool state, the
// schedule, the panes, the tree, the bar and the title; and the view tools' state.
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
    // Before anything moves: the busy stretch, the title and the start page's tabs for the
    // catalog to come (the grid pane saves the view left after these).
    connect(m_catalogs, &CatalogSwitcher::aboutToChange, this, &frmMain::leaveCatalog);
    connect(m_catalogs, &CatalogSwitcher::aboutToChange, this, &frmMain::titleAboutToChange);
    connect(m_catalogs, &CatalogSwitcher::aboutToChange, this, &frmMain::prepareStartPage);
    // The new catalog's content is in place: the window follows, in this order.
    connect(m_catalogs, &CatalogSwitcher::shown, this, &frmMain::startPageFollow);
    connect(m_catalogs, &CatalogSwitcher::shown, this, &frmMain::toolStateFollow);
    connect(m_catalogs, &CatalogSwitcher::shown, this, &frmMain::scheduleFollow);
    connect(m_catalogs, &CatalogSwitcher::shown, this, &frmMain::panesFollow);
    connect(m_catalogs, &CatalogSwitcher::shown, this, &frmMain::treeFollow);
    connect(m_catalogs, &CatalogSwitcher::shown, this, &frmMain::barFollow);
    connect(m_catalogs, &CatalogSwitcher::shown, this, &frmMain::titleFollow);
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
        const QList<ReportViewer*> viewers = QList<ReportViewer*>{nullptr} + tabMain()->findChildren<ReportViewer*>();
        return !modMain::ReportViewersBusy(true, viewers);
    }
    if (m_catalogs->id() == 0 && modMain::ReportViewersBusy(true, crwViewer()))
        return false;
    // A click that arrives while a switch lets events run would start a second one.
    return m_bToolbarEnabled;
}

// The busy stretch: no drawing, no schedule events, no view tools, no grid.
void frmMain::leaveCatalog(long /*oldId*/, long newId) {
    SchedMain()->setAutoRedraw(false);
    SchedMain()->setEventsFrozen(true);
    SetToolBar(false);

    txpicMainFg()->hide();
    modMain::ChgDirToAppPath();
    m_startPage->setTabMainBackColor(0xFFFFFF);
    // The start page's tab control covers its pane for the busy stretch. While a catalog is
    // on show it has no pane: shown, it would only lie over the window's corner.
    if (tabMain()->parentWidget() != this)
        tabMain()->show();

    m_gridVisible = false;
    m_schedVisible = false;
    m_gridPane->grid()->hide();
    m_schedPane->widget()->hide();
    Form_Resize();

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
            txpicMainFg()->hide();
            LoadStartPageTabs();
            txpicMainFg()->show();
        }
        startObjects = m_startPage->hasStartPageObjects();
    }
    m_btnHome->setVisible(startObjects);
}

void frmMain::titleAboutToChange(long /*oldId*/, long newId) {
    if (const auto* e = m_catalogs->entry(newId); e && e->node) {
        m_lblFront->hide();
        m_lblFront->setText(e->node->text(0));
    }
}

void frmMain::startPageFollow(long id) {
    if (id != 0)
        return;
    SessionState& s = Session();
    m_btnHome->setVisible(s.goBranding && s.goBranding->IsLoaded() && !m_bSystemUser && m_startPage->hasStartPageObjects());
    LoadStartPageTabs();
    m_startPageVisible = true;
    m_gridVisible = false;
    m_schedVisible = false;
    // The start page takes the grid's pane back now, not at the window's next resize.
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
    SchedMain()->setAutoRedraw(true);
    SchedMain()->setEventsFrozen(false);
    if (m_catalogs->env() && !m_catalogs->env()->strSchedule().isEmpty())
        SchedMain()->Refresh();
}

void frmMain::panesFollow(long id) {
    if (id != 0) {
        tabMain()->hide();
    } else {
        m_startPage->setTabMainBackColor(win::vbButtonFace);
        txpicMainFg()->show();
    }
    // What the switch posted (layouts, the grid's own notices) is delivered before the
    // layout counts as unchanged; input waits for the switch to end.
    QCoreApplication::sendPostedEvents();
    m_gridPane->setLayoutChanged(false);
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
    SchedMain()->setAutoRedraw(true);
    SchedMain()->setEventsFrozen(false);
    m_tlbMain->setDrawing(true);
    m_lblFront->show();
}

void frmMain::SetToolBar(bool enable) {
    try {
        // Drawing stops before the tools change: the bars keep the picture they had.
        if (!enable)
            m_tlbMain->setDrawing(false);
        m_gridPane->grid()->setEnabled(enable);
        SchedMain()->setEnabledProperty(enable);
        widgets::Tool* list = m_tlbMain->findTool(QStringLiteral("ID_CBOSTYLE"));
        const bool views = list && list->entryCount() > 0;
        for (const char* id : kViewLists)
            if (widgets::Tool* t = m_tlbMain->findTool(QLatin1String(id)))
                t->setEnabled(views && enable);
        m_commands.applyTo(*m_tlbMain, commandState(views && enable));
        if (widgets::Tool* sched = m_tlbMain->findTool(QStringLiteral("ID_SHOWSCHED")); sched && (!views || !enable))
            sched->setEnabled(false);
        m_gridPane->followToolState(enable);
        m_tlbMain->setDrawing(enable);
        m_bReady = m_bToolbarEnabled = enable;
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Error setting tool bar.\r") + e.description(), ui::vbCritical);
    }
}

void frmMain::setToolVisible(const QString& id, bool visible) {
    if (widgets::Tool* t = m_tlbMain->findTool(id))
        t->setVisible(visible);
}


