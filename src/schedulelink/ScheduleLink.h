#pragma once
// What the main window asks of the schedule link: fill the schedule from the grid, rebuild
// it, add or update the appointment of the grid's current row, and read that row's
// appointment id. The link is given the window's schedule pane and where the catalog on
// show comes from once (the window hands its catalog switcher's answers, so that the link
// does not depend on the window); calls take only what varies. CSchedLink is the link; StandInScheduleLink keeps the schedule empty for
// tests that want none. Each operation reports its own failure.

#include <QString>
#include <functional>

class QLabel;
class cCodeEnv;
class QProgressBar;
class Schedule;
namespace ado {
class Recordset;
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

    // The catalog on show (null for none), the window's form instance and begin time.
    struct Catalog {
        std::function<cCodeEnv*()> env;
        std::function<QString()> formInstance;
        std::function<double()> beginTime;
    };

    virtual ~ScheduleLink() = default;
    void attach(const Panes& panes, Catalog catalog) {
        m_panes = panes;
        m_catalog = std::move(catalog);
    }

    // The pick lists of the catalog on show, read before its rows are opened: on a server
    // the rows come through the same connection, and the schedule is drawn as they come.
    // Not `fresh` (a tab or a find on the rows on show), the lists last read for the catalog
    // serve again: a filter of its rows changes none of them.
    virtual void ReadPickListsAhead(bool fresh = true) { (void)fresh; }
    // The lists last read are read again on the next fill (the catalog refreshed).
    virtual void ForgetPickLists() {}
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
    // Runs `then` once the schedule is drawn: at once, or after the last row of a schedule
    // still being drawn (not at all when that drawing is given up for another).
    virtual void WhenDrawn(std::function<void()> then) { then(); }
    // True while a schedule is being drawn a block of rows per turn of the event loop.
    virtual bool isDrawing() const { return false; }

protected:
    const Panes& panes() const { return m_panes; }
    cCodeEnv* catalogEnv() const { return m_catalog.env ? m_catalog.env() : nullptr; }
    QString formInstance() const { return m_catalog.formInstance ? m_catalog.formInstance() : QString(); }
    double beginTime() const { return m_catalog.beginTime ? m_catalog.beginTime() : 0.0; }

private:
    Panes m_panes;
    Catalog m_catalog;
};

class StandInScheduleLink : public ScheduleLink {
public:
    void LoadMainSched(const ado::Recordset*) override {}
    void RebuildSchedItems(widgets::GridControl&) override {}
    void SchedAddItem(widgets::GridControl&) override {}
    void SchedUpdateItem(widgets::GridControl&) override {}
    qint32 GetSchedIndexFromGrid() override { return 0; }
};
