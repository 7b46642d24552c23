// The window's show after log-on: the user's stored layout (bar and tree shown, their
// widths, the catalog last open) read and given to the panes, the tips and the one-second
// timer started; on close the layout is stored again.
#include "mainwindow/frmMain.h"

#include "branding/editor/StartPageObjects.h"
#include "core/CLang.h"
#include "core/SessionState.h"
#include "core/WindowSettings.h"
#include "core/frmTipOfTheDay.h"
#include "controls/schedule/Schedule.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"
#include "platform/widgets/panes/PaneHost.h"
#include "platform/widgets/richtext/RichTextEdit.h"
#include "platform/widgets/toolbar/ToolbarManager.h"
#include "platform/win/Twips.h"

#include <QLabel>
#include <QMenuBar>
#include <QTimer>

#include <utility>

// Runs the start in a fixed order: log-on, stored layout, tips and timer, pane widths, then the
// catalog last open or none. The m_stored record carries the layout through all three methods:
// ShowForm fills it, showEvent applies its start widths a second time, and SaveSettingsOnClose
// writes back what the window shows by then. Log-on comes first because the settings are looked up
// under the application title and user name it may change.
void frmMain::ShowForm() {
    SessionState& s = Session();
    try {
        txpicMainFg()->ResetContents();
        modMain::ClearTextControl(txpicMainFg());
        SchedMain()->setAutoRedraw(false);
        Form_Resize();
        if (!StartUpApplication()) {
            close();
            return;
        }
        // The handler below reads this mark: an error before it closes the window with the refused
        // status, a later one still opens the window.
        m_loggedOn = true;
        modMain::InitRegistryArray(m_stored.table, m_stored.key, s.gstrAppTitle, s.gstrUser);
        modMain::LoadWindowSettings(m_stored.table, m_stored.key, this, m_stored.activeCat, m_stored.treeShown, m_stored.iconBarShown,
                                    m_stored.iconBarWidth, m_stored.treeWidth, s.glngLastOutputType, s.gbLastEmailOn,
                                    s.gvLastEmailData);
        // Set only once the settings are read, so that a window closed earlier cannot write its
        // empty layout over the stored one.
        m_stored.loaded = true;
        // A stored width of zero or less cannot be used, so the designed one takes its place; the
        // same goes for the tree.
        if (m_stored.iconBarWidth <= 0)
            m_stored.iconBarWidth = mainwindow::PaneArrangement::designedBarWidth;
        if (m_stored.treeWidth <= 0)
            m_stored.treeWidth = mainwindow::PaneArrangement::designedTreeWidth;
        if (s.gbTipsExist && !s.gbTipsOff)
            frmTipOfTheDay::ShowForm(this, m_connection, s.gbSystemMode);

        m_dblTicks = 0;
        m_timer->setInterval(1000);
        if (s.gbInteractive)
            m_timer->start();
        modMain::ApplyMenuFont(m_tlbMain->menuBar());
        widgets::PaneHost* panes = m_panes->host();
        panes->setHeightLocked(QStringLiteral("Title"), true);

        // The panes are laid out against the window's real size, so it is laid out first.
        panes->resize(centralWidget()->size());
        // Starts as the full width in twips and loses each side pane that is shown; the rest goes
        // to the last pane. With 15000 twips, a bar of 1500 and a tree of 3000, 10500 remain.
        int w = win::PixelsToTwips(panes->width());
        m_tlbMain->tool(QStringLiteral("ID_SHOWBUTTONBAR"))->setChecked(m_stored.iconBarShown ? 1 : 0);
        if (m_stored.iconBarShown)
            w -= m_stored.iconBarWidth;
        m_tlbMain->tool(QStringLiteral("ID_SHOWFOLDERLIST"))->setChecked(m_stored.treeShown ? 1 : 0);
        if (m_stored.treeShown)
            w -= m_stored.treeWidth;
        ShowButtonBarPane();
        ShowFolderListPane();
        m_stored.startWidths.clear();
        // With both side panes hidden the list stays empty and showEvent has nothing to repeat.
        if (w > 0 && (m_stored.iconBarShown || m_stored.treeShown))
            m_stored.startWidths.append({panes->keyAt(panes->count() - 1), w});
        if (m_stored.iconBarShown)
            m_stored.startWidths.append({panes->keyAt(0), m_stored.iconBarWidth});
        // The tree's position depends on the bar: index 2 when the bar is shown, 1 when it is not.
        // SaveSettingsOnClose counts the same way, so the two must change together.
        if (m_stored.treeShown)
            m_stored.startWidths.append({panes->keyAt(m_stored.iconBarShown ? 2 : 1), m_stored.treeWidth});
        for (const auto& [key, twips] : m_stored.startWidths)
            m_panes->setWidth(key, twips);
        lblfront()->setFont(lblfront()->font());
        picTitle_Resize();

        if (m_stored.activeCat < 1) {
            lblfront()->setText(s.gstrAppTitle);
            SetNewCatalog(0);
            ShowOrOpenDirect();
        } else {
            SelectCatalogNode(m_stored.activeCat, true);
        }
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Error showing main form.\r") + e.description(), ui::vbExclamation);
        // Nobody has logged on yet (no user table, say): nobody works here, and the start
        // ends as refused.
        if (!m_loggedOn) {
            modMain::SetExitStatus(modMain::kExitStartRefused);
            close();
            return;
        }
        ShowOrOpenDirect();
    }
}

void frmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The start's widths were set before the window had its size; once it is laid out
    // they are given again.
    if (!m_stored.startWidths.isEmpty())
        QTimer::singleShot(0, this, [this] {
            // Taking the list empties it, so the widths are applied once and a later show leaves
            // the panes as the user has set them.
            const auto widths = std::exchange(m_stored.startWidths, {});
            // The turn of events in between may have removed a pane, so each key is looked up
            // again.
            for (const auto& [key, twips] : widths)
                if (m_panes->host()->hasPane(key))
                    m_panes->setWidth(key, twips);
        });
}

// Clearing the loaded mark on entry makes a second call do nothing, as does a close before the
// settings were read.
void frmMain::SaveSettingsOnClose() {
    if (!std::exchange(m_stored.loaded, false))
        return;
    SessionState& s = Session();
    int iconBarWidth = 0, treeWidth = 0;
    bool iconBar = false, tree = false;
    try {
        iconBar = m_tlbMain->tool(QStringLiteral("ID_SHOWBUTTONBAR"))->checked() != 0;
        tree = m_tlbMain->tool(QStringLiteral("ID_SHOWFOLDERLIST"))->checked() == 1;
        if (iconBar)
            iconBarWidth = m_panes->host()->widthTwips(m_panes->host()->keyAt(0));
        if (tree)
            treeWidth = m_panes->host()->widthTwips(m_panes->host()->keyAt(iconBar ? 2 : 1));
    } catch (const vb::Error&) {
        return; // the stored values stay
    }
    modMain::InitRegistryArray(m_stored.table, m_stored.key, s.gstrAppTitle, s.gstrUser);
    // A hidden pane is passed on with width 0.
    modMain::SaveWindowSettings(m_stored.table, m_stored.key, this, int(m_catalogs->id()), tree, iconBar, iconBarWidth,
                                treeWidth, s.glngLastOutputType, s.gbLastEmailOn, s.gvLastEmailData);
}
