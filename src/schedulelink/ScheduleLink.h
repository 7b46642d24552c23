#pragma once
// What the main window asks of the schedule link: fill the schedule from the grid, rebuild
// it, add or update the appointment of the grid's current row, and read that row's
// appointment id. The link is given the window's schedule pane and the catalog switcher
// once; it reads the catalog on show, the form instance and the begin time from the
// switcher. CSchedLink is the link; StandInScheduleLink keeps the schedule empty for
// tests that want none. Each operation reports its own failure.

#include <QString>

class QLabel;
class QProgressBar;
class Schedule;
namespace ado {
class Recordset;
}
namespace mainwindow {
class CatalogSwitcher;
}
namespace widgets {
class ButtonStrip;
class GridControl;
class ToolbarManager;
} // namespace widgets

class ScheduleLink {
public:
    // The window's parts the link works on.
    struct Panes {
        Schedule* sched = nullptr;
        widgets::GridControl* grid = nullptr; // the catalog grid
        widgets::ButtonStrip* tlbSched = nullptr;
        widgets::ToolbarManager* tlbMain = nullptr;
        QLabel* caption = nullptr;
        QProgressBar* progress = nullptr;
    };

    virtual ~ScheduleLink() = default;
    void attach(const Panes& panes, const mainwindow::CatalogSwitcher& catalogs) {
        m_panes = panes;
        m_catalogs = &catalogs;
    }

    // The schedule filled afresh from the grid's records (a catalog or view newly shown).
    virtual void LoadMainSched(const ado::Recordset* rs) = 0;
    // The schedule rebuilt from `grid` (the catalog grid, or the one a record form wrote to).
    virtual void RebuildSchedItems(widgets::GridControl& grid) = 0;
    virtual void SchedAddItem(widgets::GridControl& grid) = 0;
    virtual void SchedUpdateItem(widgets::GridControl& grid) = 0;
    // The appointment id of the grid's current row; 0 when none.
    virtual qint32 GetSchedIndexFromGrid() = 0;
    // The scheduling toolbar and the schedule for a newly shown catalog.
    virtual void qzTlbSchedSetDefaults(bool bSchedOn, qint32 lngSchedType) {}
    // Moves the grid to the record of appointment `id`; false when no row holds it.
    virtual bool SyncGridToSchedItem(qint32 id) { return false; }
    // A scheduling toolbar button: view modes, printing, find.
    virtual void qzProcTlbSched(const QString& key) {}
    // The scheduling toolbar's buttons, made once at start-up and removed at close.
    virtual void qzApptTlbInit() {}
    virtual void qzApptTlbClear() {}
    // The schedule emptied: appointments and its lists.
    virtual void SchedClear() {}

protected:
    const Panes& panes() const { return m_panes; }
    // The catalog on show, its form instance and begin time.
    const mainwindow::CatalogSwitcher* catalogs() const { return m_catalogs; }

private:
    Panes m_panes;
    const mainwindow::CatalogSwitcher* m_catalogs = nullptr;
};

class StandInScheduleLink : public ScheduleLink {
public:
    void LoadMainSched(const ado::Recordset*) override {}
    void RebuildSchedItems(widgets::GridControl&) override {}
    void SchedAddItem(widgets::GridControl&) override {}
    void SchedUpdateItem(widgets::GridControl&) override {}
    qint32 GetSchedIndexFromGrid() override { return 0; }
};
