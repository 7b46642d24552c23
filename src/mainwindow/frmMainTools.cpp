// The view tools' state: enabled with the grid, the view list and the command table
// while a catalog is ready, all off for the busy stretch of a switch; New and Edit only
// where there is a catalog.
#include "mainwindow/frmMain.h"

#include "controls/schedule/Schedule.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/toolbar/ToolbarManager.h"

namespace {

// The view tools that are no commands (the view list and the expand/collapse drop-down);
// the commands' tools follow the command table, ID_SHOWSCHED is handled apart.
const char* const kViewLists[] = {"ID_CBOSTYLE", "ID_EXPCOL"};

} // namespace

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


