// The main toolbar's commands: the table of keys, needs and handlers the registry
// dispatches by (without regard to case), the schedule switch, and the commands that open
// the build screens, help, tips and about. The grid pane registers the view commands.
#include "mainwindow/frmMain.h"

#include "branding/editor/frmBrandingEditor.h"
#include "catalog/cCodeEnv.h"
#include "commands/ExternalObjects.h"
#include "commands/MainCommands.h"
#include "controls/schedule/Schedule.h"
#include "core/SessionState.h"
#include "core/ShellLauncher.h"
#include "core/frmAbout.h"
#include "core/frmTipOfTheDay.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/toolbar/ToolbarManager.h"

#include <QApplication>
#include <QPointer>

// The table of the main commands: tool key, what it needs, its handler.
void frmMain::registerMainCommands() {
    using modMain::CommandNeeds;
    using modMain::ToolFollows;
    SessionState& s = Session();
    const CommandNeeds view = CommandNeeds::CatalogView;
    auto checked = [this](const QString& id) { return m_tlbMain->tool(id)->checked() == 1; };
    modMain::MainCommandRegistry& c = m_commands;
    // New and Edit follow the catalog's add and change rights, the schedule switch its own rule.
    c.add(
        QStringLiteral("ID_NEW"), view, [this](const QString&) { ShowEditScreen(true); }, ToolFollows::Window);
    c.add(
        QStringLiteral("ID_EDIT"), view, [this](const QString&) { ShowEditScreen(false); }, ToolFollows::Window);
    m_gridPane->registerCommands(c);
    c.add(QStringLiteral("ID_RESTART"), CommandNeeds::Nothing, [this](const QString&) { Restart(); });
    c.add(QStringLiteral("ID_LOGOFF"), CommandNeeds::Nothing, [this](const QString&) { LogOff(); });
    c.add(QStringLiteral("ID_EXIT"), CommandNeeds::Nothing, [this](const QString&) { close(); });
    c.add(QStringLiteral("ID_SHOWBUTTONBAR"), CommandNeeds::Nothing, [this](const QString&) {
        ShowButtonBarPane();
        Form_Resize();
    });
    c.add(QStringLiteral("ID_SHOWFOLDERLIST"), CommandNeeds::Nothing, [this](const QString&) {
        ShowFolderListPane();
        Form_Resize();
    });
    c.add(
        QStringLiteral("ID_SHOWSCHED"), view,
        [this, checked](const QString& id) {
            m_gridPane->setLayoutChanged(true);
            ToggleSchedulePane(checked(id));
        },
        ToolFollows::Window);
    c.add(QStringLiteral("ID_BUILDLAYOUTS"), CommandNeeds::DesignerRights,
          [this](const QString&) { LoadBuildScreen(); });
    c.add(QStringLiteral("ID_BUILDSYSLAYOUTS"), CommandNeeds::SystemMode,
          [this](const QString&) { qzBuildSystemView(); });
    c.add(QStringLiteral("ID_QUERYBUILDER"), CommandNeeds::SystemMode,
          [&s](const QString&) { modMain::RunQueryDesigner(s.gcolRunning, 0, QString()); });
    c.add(QStringLiteral("ID_BRANDING"), CommandNeeds::SystemMode,
          [this](const QString&) { frmBrandingEditor::ShowForm(this, m_connection); });
    c.add(QStringLiteral("ID_COMPACT"), CommandNeeds::DesignerRights, [this](const QString&) { CompactAndRepair(); });
    c.add(QStringLiteral("ID_HELP"), CommandNeeds::Nothing,
          [this, &s](const QString&) { CShellExecute().LaunchShell(this, s.gstrHelpFile); });
    c.add(QStringLiteral("ID_TIPS"), CommandNeeds::Nothing, [this, &s](const QString&) {
        if (m_tips)
            m_tips->activateWindow();
        else
            m_tips = frmTipOfTheDay::ShowForm(this, m_connection, s.gbSystemMode);
    });
    c.add(QStringLiteral("ID_ABOUT"), CommandNeeds::Nothing, [this, &s](const QString&) {
        if (s.gbDesignerMode) {
            frmAbout about(this);
            about.exec();
        } else {
            frmAboutApp::ShowForm();
        }
    });
}

// What the commands are measured against now; `catalogView` as the caller knows it.
modMain::CommandState frmMain::commandState(bool catalogView) const {
    return {catalogView, m_bSystemUser, Session().gbSystemMode};
}

void frmMain::tlbMain_ToolClick(const QString& id) {
    try {
        // Grid commands act only while a catalog with a view is on show.
        m_commands.run(id, commandState(m_gridPane->grid()->isVisible()));
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Toolbar Error.\r") + QString::fromUtf8(e.what()), ui::vbOKOnly, QString());
    }
}

void frmMain::ToggleSchedulePane(bool on) {
    bool shown = false;
    if (on && !m_schedPane->widget()->isVisible()) {
        shown = true;
        m_panes->setScheduleWanted(true);
        ShowSchedulePane(shown);
        SchedMain()->setAutoRedraw(true);
        SchedMain()->Refresh();
    } else {
        SchedMain()->setAutoRedraw(false);
    }
    m_panes->setScheduleWanted(shown);
    m_schedPane->widget()->setVisible(shown);
    QApplication::processEvents();
    widgets::GridControl* grid = m_gridPane->grid();
    if (grid->viewMode() == widgets::ViewTable) {
        grid->options().previewIndent = shown ? 100 : 2000;
        grid->applyOptions();
    }
    Form_Resize();
}

