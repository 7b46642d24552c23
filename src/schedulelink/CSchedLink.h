#pragma once
// The link between a catalog grid and the schedule control: fills the schedule from the
// grid's rows and keeps the two in step. Until the link is built the main window's calls
// reach this stand-in, which fills nothing and finds no row.

#include <QString>

class Schedule;
class cCodeEnv;
class QLabel;
class QProgressBar;
namespace widgets { class ButtonStrip; class GridControl; class ToolbarManager; }

class CSchedLink {
public:
    // Prepares the scheduling toolbar and the schedule for a newly shown catalog.
    void qzTlbSchedSetDefaults(Schedule*, widgets::GridControl*, widgets::ButtonStrip*, bool /*bSchedOn*/,
                               const cCodeEnv*, int /*lngSchedType*/, widgets::ToolbarManager*) {}
    // Rebuilds the schedule's items from the grid's (filtered) rows.
    void RebuildSchedItems(Schedule*, widgets::GridControl*, QProgressBar*, const cCodeEnv*, QLabel*,
                           const QString& /*strFormInstance*/, double /*nBeginTime*/) {}
    // Moves the grid to the record of appointment `id`; false when no row holds it.
    bool SyncGridToSchedItem(widgets::GridControl*, int /*id*/) { return false; }
    // A scheduling toolbar button: view modes, printing, find.
    void qzProcTlbSched(Schedule*, widgets::GridControl*, const QString& /*key*/, widgets::ButtonStrip*) {}
};
