// The main window's panes: the designed arrangement, adding and removing the bar, tree and
// schedule panes, and the content pane that holds the start page or the grid.
#include "mainwindow/PaneArrangement.h"

#include "mainwindow/frmMain.h"

#include "controls/schedule/Schedule.h"
#include "core/SessionState.h"
#include "mainwindow/SchedulePane.h"
#include "mainwindow/TitlePane.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"
#include "platform/widgets/buttonbar/ButtonBar.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/panes/PaneHost.h"
#include "platform/widgets/toolbar/ToolbarManager.h"

#include <QApplication>
#include <QTabWidget>
#include <QTreeWidget>

namespace mainwindow {

namespace {

// The keys name panes, not controls: showGrid() and arrange() put another control in a pane and
// then rename it, so the grid and the start page can use the same place in turn.
const QString kBar = QStringLiteral("Bar");
const QString kTitle = QStringLiteral("Title");
const QString kTree = QStringLiteral("Tree");
const QString kSched = QStringLiteral("Sched");
const QString kGrid = QStringLiteral("Grid");
const QString kStartUp = QStringLiteral("StartUp");

// Runs whatever is queued, user input included, so a layout read before the call may be out of
// date after it.
void processEvents() { QApplication::processEvents(); }

} // namespace

PaneArrangement::PaneArrangement(frmMain& window) : QObject(&window), m_window(window) {
    m_host = new widgets::PaneHost(&window);
    window.setCentralWidget(m_host);
}

PaneArrangement::~PaneArrangement() = default;

// Each pane is placed beside one that must already be there, so the order of the addPane() calls
// matters. The controls must exist as well, since they are attached at the end.
void PaneArrangement::build() {
    m_host->addPane(kTitle);
    m_host->addPane(kTree, kTitle, widgets::PaneSide::Below);
    m_host->addPane(kSched, kTree, widgets::PaneSide::Right);
    m_host->addPane(kGrid, kSched, widgets::PaneSide::Right);
    m_host->addPane(kStartUp, kGrid, widgets::PaneSide::Right);
    m_host->addPane(kBar, kTitle, widgets::PaneSide::Left, true);
    m_host->attach(kBar, m_window.jsbbMain());
    m_host->attach(kTitle, m_window.titlePane().widget());
    m_host->attach(kTree, m_window.tvwCatalog());
    m_host->attach(kSched, m_window.schedulePane().widget());
    m_host->attach(kGrid, m_window.jsgxMain());
    m_host->attach(kStartUp, m_window.tabMain());
    // The schedule and the grid start hidden; arrangeView() shows them once a view needs them.
    m_window.schedulePane().widget()->hide();
    m_window.jsgxMain()->hide();
}

// Takes the control out of a pane but leaves the pane standing, for the caller to remove or to
// fill again. Null when the pane held no control.
QWidget* PaneArrangement::take(const QString& key) {
    QWidget* c = m_host->detach(key);
    if (c) {
        // The window becomes the parent, so the control does not depend on the pane it came from.
        c->setParent(&m_window);
        c->hide();
    }
    return c;
}

// Takes a snapshot of which panes exist and where. Adding or removing a pane can shift the
// indexes, so callers read it again after each such change. After an error it holds the panes
// found up to then.
PaneArrangement::Layout PaneArrangement::current() const {
    Layout p;
    // Each designed key with where its flag and index are kept.
    const struct {
        const QString& key;
        bool Layout::*there;
        int Layout::*index;
    } designed[] = {{kBar, &Layout::bar, &Layout::barIndex},         {kTitle, &Layout::title, &Layout::titleIndex},
                    {kTree, &Layout::tree, &Layout::treeIndex},      {kSched, &Layout::sched, &Layout::schedIndex},
                    {kGrid, &Layout::grid, &Layout::gridIndex},      {kStartUp, &Layout::startUp, &Layout::startUpIndex}};
    try {
        for (int i = 0; i < m_host->count(); ++i) {
            const QString key = m_host->keyAt(i);
            for (const auto& d : designed)
                if (key.compare(d.key, Qt::CaseInsensitive) == 0) {
                    // The member pointers pick the fields: when "Tree" is found at index 2, tree
                    // becomes true and treeIndex becomes 2.
                    p.*d.there = true;
                    p.*d.index = i;
                }
        }
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Error with window panes.\r") + e.description(), ui::vbExclamation);
    }
    return p;
}

void PaneArrangement::showButtonBar() {
    try {
        const Layout p = current();
        // Panes are touched only when the tool's state and the layout disagree, so a repeated call
        // changes nothing.
        const bool wanted = m_window.tlbMain()->tool(QStringLiteral("ID_SHOWBUTTONBAR"))->checked() != 0;
        if (!wanted && p.bar) {
            take(kBar);
            m_host->removePane(kBar);
        } else if (wanted && !p.bar) {
            // The bar runs down the whole left side, beside the title and the panes below it.
            m_host->hide();
            // Both sizes are read before the bar is added, because the new pane takes room from
            // the others.
            const int titleHeight = m_host->heightTwips(kTitle);
            const int treeWidth = p.tree ? m_host->widthTwips(kTree) : 0;
            // The lock is lifted while the bar goes in and set again once the title has its old
            // height back.
            m_host->setHeightLocked(kTitle, false);
            m_host->addPane(kBar, kTitle, widgets::PaneSide::Left, true);
            m_host->attach(kBar, m_window.jsbbMain());
            m_host->setHeightTwips(kTitle, titleHeight);
            m_host->setHeightLocked(kTitle, true);
            setWidth(kBar, designedBarWidth);
            if (p.tree)
                setWidth(kTree, treeWidth);
            // The bar's arrival can shift the indexes, so the ones in p no longer serve for the
            // split.
            const Layout after = current();
            if (after.sched && after.grid)
                splitScheduleAndGrid(after.schedIndex, after.gridIndex);
            m_host->show();
        }
    } catch (const vb::Error& e) {
        // The error may have come while the host was hidden; without this the window would stay
        // empty.
        m_host->show();
        ui::MsgBox(QStringLiteral("Error with button bar pane.\r") + e.description(), ui::vbExclamation);
    }
    processEvents();
}

void PaneArrangement::showFolderList() {
    try {
        const Layout p = current();
        const bool wanted = m_window.tlbMain()->tool(QStringLiteral("ID_SHOWFOLDERLIST"))->checked() == 1;
        if (wanted && !p.tree) {
            // The tree goes to the left of the first content pane there is: the schedule, else the
            // grid, else the start page.
            const QString neighbour = p.sched ? kSched : p.grid ? kGrid : kStartUp;
            // The neighbour's control is out of its pane while the tree is placed, and is put back
            // only if there was one.
            QWidget* control = take(neighbour);
            m_host->addPane(kTree, neighbour, widgets::PaneSide::Left);
            m_host->attach(kTree, m_window.tvwCatalog());
            setWidth(kTree, designedTreeWidth);
            if (control)
                m_host->attach(neighbour, control);
            const Layout after = current();
            if (after.sched && after.grid)
                splitScheduleAndGrid(after.schedIndex, after.gridIndex);
        } else if (!wanted && p.tree) {
            widgets::GridControl* grid = m_window.jsgxMain();
            // Remembered because the grid is hidden while the tree's pane goes and may have been
            // hidden before; it must not appear just because the tree was closed.
            const bool gridShown = grid->isVisible();
            grid->hide();
            take(kTree);
            m_host->removePane(kTree);
            processEvents();
            grid->setVisible(gridShown);
            const Layout after = current();
            if (after.sched && after.grid)
                splitScheduleAndGrid(after.schedIndex, after.gridIndex);
        }
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Error with folder list pane.\r") + e.description(), ui::vbExclamation);
    }
}

// Puts the schedule to the left of the grid, or of the start page when there is no grid pane. On
// an error `shown` is set to false, which tells arrangeView() to keep the schedule hidden.
void PaneArrangement::showSchedule(bool& shown) {
    try {
        const Layout p = current();
        const QString neighbour = p.grid ? kGrid : kStartUp;
        QWidget* control = take(neighbour);
        processEvents();
        m_host->addPane(kSched, neighbour, widgets::PaneSide::Left);
        Schedule* schedule = m_window.SchedMain();
        // The earlier setting is put back afterwards, so a caller that had already switched
        // redrawing off keeps it off.
        const bool redraw = schedule->AutoRedraw();
        schedule->setAutoRedraw(false);
        m_host->attach(kSched, m_window.schedulePane().widget());
        schedule->setAutoRedraw(redraw);
        processEvents();
        if (control)
            m_host->attach(neighbour, control);
        const Layout after = current();
        if (after.grid)
            splitScheduleAndGrid(after.schedIndex, after.gridIndex);
    } catch (const vb::Error& e) {
        shown = false;
        m_sched = false;
        ui::MsgBox(QStringLiteral("Error with schedule pane.\r") + e.description(), ui::vbExclamation);
    }
}

// Turns the start page's pane into the grid's pane, so the grid takes over its place. Grid and
// schedule panes standing beside the start page are removed first; arrangeView() adds the schedule
// again when it is wanted.
void PaneArrangement::showGrid() {
    widgets::GridControl* grid = m_window.jsgxMain();
    try {
        Layout p = current();
        // The grid already has its pane (the view loading laid the panes out first).
        if (p.grid && !p.startUp) {
            grid->setVisible(m_grid);
            return;
        }
        if (p.grid) {
            take(kGrid);
            m_host->removePane(kGrid);
        }
        if (p.sched) {
            take(kSched);
            m_host->removePane(kSched);
        }
        p = current();
        if (p.startUp) {
            take(kStartUp);
            // The grid is attached under the old key, since the pane answers to the new one only
            // after rekey().
            m_host->attach(kStartUp, grid);
            processEvents();
            m_host->rekey(kStartUp, kGrid);
            // take() or an earlier step may have left the grid hidden, so its visibility is set
            // from the wanted state.
            grid->setVisible(m_grid);
        }
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Error with grid pane.\r") + e.description(), ui::vbExclamation);
    }
}

// The three want calls only record what should be on show; the panes move later, in arrange() or
// arrangeView().
void PaneArrangement::wantStartPage() {
    m_startPage = true;
    m_grid = false;
    m_sched = false;
}

// The schedule's flag is left alone here; arrangeView() settles it.
void PaneArrangement::wantGrid() {
    m_startPage = false;
    m_grid = true;
}

// m_startPage keeps its value, so arrange() still goes by the last choice between start page and
// grid.
void PaneArrangement::wantNothing() {
    m_grid = false;
    m_sched = false;
}

// The grid comes first because showGrid() may remove the schedule's pane and showSchedule() looks
// for the grid as its neighbour.
void PaneArrangement::arrangeView(bool schedOn) {
    showGrid();
    // showSchedule() takes the flag by reference and clears it on failure, so the lines below then
    // hide the schedule.
    if (schedOn)
        showSchedule(schedOn);
    m_sched = schedOn;
    m_window.schedulePane().widget()->setVisible(schedOn);
    m_window.Form_Resize();
}

void PaneArrangement::splitScheduleAndGrid(int schedIndex, int gridIndex) {
    try {
        const QString sched = m_host->keyAt(schedIndex), grid = m_host->keyAt(gridIndex);
        const int total = m_host->widthTwips(sched) + m_host->widthTwips(grid);
        // Two thirds go to the schedule and one to the grid. The division comes first and drops
        // the remainder: a total of 10000 gives 6666 and 3333, and at most 2 twips are left over.
        setWidth(sched, total / 3 * 2);
        setWidth(grid, total / 3);
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Error loading main form.\r") + e.description(), ui::vbExclamation);
    }
}

// Only layout requests are delivered here, for all widgets, so unlike processEvents() this lets no
// user input in.
void PaneArrangement::setWidth(const QString& key, int twips) {
    // Panes just added or moved are laid out first, so the width given is the one kept.
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    m_host->setWidthTwips(key, twips);
}

// Brings the panes in line with the wanted flags and does nothing for those that already agree, so
// it can be run again at each resize.
void PaneArrangement::arrange() {
    try {
        Layout p = current();
        if (!m_startPage && p.startUp)
            showGrid();
        // p may be out of date after showGrid(), but that call needs m_startPage false and both
        // branches here need it true.
        if (m_startPage && !p.startUp && p.grid) {
            take(kGrid);
            // The reverse of showGrid(): the tabs go into the grid's pane, which is then renamed.
            m_host->attach(kGrid, m_window.tabMain());
            processEvents();
            m_host->rekey(kGrid, kStartUp);
        } else if (m_startPage && p.startUp && p.grid) {
            // The designed window has both; an empty grid pane beside the start page
            // would only take its room.
            take(kGrid);
            m_host->removePane(kGrid);
        }
        p = current();
        if (!m_sched && p.sched) {
            // Removing the schedule frees room that could widen the tree, so its width is noted
            // first and set again.
            const int treeWidth = p.tree ? m_host->widthTwips(kTree) : 0;
            take(kSched);
            m_host->removePane(kSched);
            if (p.tree)
                setWidth(kTree, treeWidth);
        }
        // A maximized window gets the designed tree width and the two-to-one split again,
        // replacing widths set by hand, but only while schedule and grid are both there.
        if (m_window.isMaximized()) {
            p = current();
            if (p.sched && p.grid) {
                if (p.tree)
                    setWidth(kTree, designedTreeWidth);
                splitScheduleAndGrid(p.schedIndex, p.gridIndex);
            }
        }
    } catch (const vb::Error&) {
        // The panes keep their last arrangement; the next resize tries again.
    }
}

} // namespace mainwindow
