// The catalog switch as the window itself follows it: the busy state and the start page's
// tabs before the switch; once the grid pane has loaded the new catalog's filter tabs and
// view (it follows the switcher itself), the start page, the tool state, the schedule and
// the panes. The tree and bar, and the title, follow the switcher themselves after these.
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

// ---------------------------------------------------------------- the switcher and its followers

void frmMain::connectCatalogSwitcher() {
    using mainwindow::CatalogSwitcher;
    m_catalogs = new CatalogSwitcher(this);
    m_catalogs->setEnvSource([this](long id) { return modMain::GetCodeEnv(m_connection, id, m_bSystemUser); });
    m_catalogs->setOpenGuard([this](CatalogSwitcher::Origin origin) { return mayOpenCatalog(origin); });
    // Before anything moves: the busy stretch and the start page's tabs for the catalog to
    // come (then the title pane sets its caption and the grid pane saves the view left).
    connect(m_catalogs, &CatalogSwitcher::aboutToChange, this, &frmMain::leaveCatalog);
    connect(m_catalogs, &CatalogSwitcher::aboutToChange, this, &frmMain::prepareStartPage);
    // The new catalog's content is in place: the window follows, in this order; then the
    // panes that follow it themselves (tree and bar, title; see createControls).
    connect(m_catalogs, &CatalogSwitcher::shown, this, &frmMain::startPageFollow);
    connect(m_catalogs, &CatalogSwitcher::shown, this, &frmMain::toolStateFollow);
    connect(m_catalogs, &CatalogSwitcher::shown, this, &frmMain::scheduleFollow);
    connect(m_catalogs, &CatalogSwitcher::shown, this, &frmMain::panesFollow);
    connect(m_catalogs, &CatalogSwitcher::failed, this, &frmMain::switchFailed);
}

long frmMain::currentCatalog() const { return m_catalogs->id(); }
long frmMain::currentView() const { return m_catalogs->view(); }
const std::shared_ptr<cCodeEnv>& frmMain::codeEnv() const { return m_catalogs->env(); }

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

    m_panes->wantNothing();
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
    btnHome()->setVisible(startObjects);
}

void frmMain::startPageFollow(long id) {
    if (id != 0)
        return;
    SessionState& s = Session();
    btnHome()->setVisible(s.goBranding && s.goBranding->IsLoaded() && !m_bSystemUser && m_startPage->hasStartPageObjects());
    LoadStartPageTabs();
    m_panes->wantStartPage();
    // The start page takes the grid's pane back now, not at the window's next resize.
    Form_Resize();
}

void frmMain::scheduleFollow(long /*id*/) {
    if (!m_panes->gridWanted() && !m_panes->scheduleWanted())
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

void frmMain::switchFailed() {
    SchedMain()->setAutoRedraw(true);
    SchedMain()->setEventsFrozen(false);
    m_tlbMain->setDrawing(true);
}
