#pragma once
// What the main window asks of the schedule link: fill the schedule from the grid, rebuild
// it, add or update the appointment of the grid's current row, and read that row's
// appointment id. The schedule link itself comes later; until then StandInScheduleLink
// keeps the schedule empty. Each operation reports its own failure.

#include <QString>

class QLabel;
class QProgressBar;
class Schedule;
class cCodeEnv;
namespace ado {
class Recordset;
}
namespace widgets {
class ButtonStrip;
class GridControl;
class ToolbarManager;
}

class ScheduleLink {
public:
    virtual ~ScheduleLink() = default;
    virtual void LoadMainSched(Schedule& sched, const ado::Recordset* rs, widgets::GridControl& grid, cCodeEnv& env,
                               QLabel* caption, QProgressBar* progress, const QString& strFormInstance,
                               double nBeginTime) = 0;
    virtual void RebuildSchedItems(Schedule& sched, widgets::GridControl& grid, QProgressBar* progress, cCodeEnv& env,
                                   QLabel* caption, const QString& strFormInstance, double nBeginTime) = 0;
    virtual void SchedAddItem(widgets::GridControl& grid, Schedule& sched) = 0;
    virtual void SchedUpdateItem(widgets::GridControl& grid, Schedule& sched) = 0;
    // The appointment id of the grid's current row; 0 when none.
    virtual qint32 GetSchedIndexFromGrid(Schedule& sched, widgets::GridControl& grid) = 0;
    // The scheduling toolbar and the schedule for a newly shown catalog.
    virtual void qzTlbSchedSetDefaults(Schedule& sched, widgets::GridControl& grid, widgets::ButtonStrip& tlbSched,
                                       bool bSchedOn, cCodeEnv& env, qint32 lngSchedType,
                                       widgets::ToolbarManager& tlbMain) {}
    // Moves the grid to the record of appointment `id`; false when no row holds it.
    virtual bool SyncGridToSchedItem(widgets::GridControl& grid, qint32 id) { return false; }
    // A scheduling toolbar button: view modes, printing, find.
    virtual void qzProcTlbSched(Schedule& sched, widgets::GridControl& grid, const QString& key,
                                widgets::ButtonStrip& tlbSched) {}
};

class StandInScheduleLink : public ScheduleLink {
public:
    void LoadMainSched(Schedule&, const ado::Recordset*, widgets::GridControl&, cCodeEnv&, QLabel*, QProgressBar*,
                       const QString&, double) override {}
    void RebuildSchedItems(Schedule&, widgets::GridControl&, QProgressBar*, cCodeEnv&, QLabel*, const QString&,
                           double) override {}
    void SchedAddItem(widgets::GridControl&, Schedule&) override {}
    void SchedUpdateItem(widgets::GridControl&, Schedule&) override {}
    qint32 GetSchedIndexFromGrid(Schedule&, widgets::GridControl&) override { return 0; }
};
