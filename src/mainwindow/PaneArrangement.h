#pragma once
// The main window's keyed panes and what each holds: the button bar down the left side,
// the title strip on top, then catalog tree, schedule, grid or start page side by side.
// Which of the start page, grid and schedule should show is kept here; arrange() brings
// the panes in line with it. Widths are in twips.

#include <QObject>
#include <QString>

class QWidget;
class frmMain;
namespace widgets {
class PaneHost;
}

namespace mainwindow {

class PaneArrangement : public QObject {
    Q_OBJECT
public:
    // Which designed panes are there now, and at which index.
    struct Layout {
        bool bar = false, title = false, tree = false, sched = false, grid = false, startUp = false;
        int barIndex = 0, titleIndex = 0, treeIndex = 0, schedIndex = 0, gridIndex = 0, startUpIndex = 0;
    };

    static constexpr int designedBarWidth = 1200; // the button bar pane after a rebuild
    static constexpr int designedTreeWidth = 1800; // the tree pane when added or maximised

    // The pane host becomes the window's central widget.
    explicit PaneArrangement(frmMain& window);
    ~PaneArrangement() override;

    widgets::PaneHost* host() const { return m_host; }
    // The designed panes with the window's controls attached; the first arrange() drops
    // "Sched" while the schedule is hidden.
    void build();

    Layout current() const;
    // The button bar and the tree follow their tools' checks (ID_SHOWBUTTONBAR, ID_SHOWFOLDERLIST).
    void showButtonBar();
    void showFolderList();
    void showSchedule(bool& shown);
    void showGrid();
    void splitScheduleAndGrid(int schedIndex, int gridIndex);
    void setWidth(const QString& key, int twips);
    // The panes as the wanted start page, grid and schedule ask.
    void arrange();

    // What the panes should show.
    bool startPageWanted() const { return m_startPage; }
    bool gridWanted() const { return m_grid; }
    bool scheduleWanted() const { return m_sched; }
    void wantStartPage(); // the start page alone
    void wantGrid(); // the grid, the schedule as it was
    void wantNothing(); // the busy stretch of a switch: no grid, no schedule
    void setScheduleWanted(bool on) { m_sched = on; }
    // The grid pane's view load: the grid takes the start page's pane, then the panes are
    // arranged for the view (with the schedule beside the grid when it is on).
    void arrangeView(bool schedOn);

private:
    // Takes a pane's control out and keeps it hidden under the window.
    QWidget* take(const QString& key);

    frmMain& m_window;
    widgets::PaneHost* m_host = nullptr;
    bool m_startPage = true;
    bool m_grid = false;
    bool m_sched = false;
};

} // namespace mainwindow
