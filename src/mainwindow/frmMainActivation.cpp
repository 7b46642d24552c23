// The main window's catalog activation: selecting a catalog node (the home button's too),
// the direct start of "-C"; with the window's small events (F5).

#include "mainwindow/frmMain.h"

#include "catalog/EventHooks.h"
#include "catalog/GridControlSources.h"
#include "catalog/GridServices.h"
#include "catalog/ScriptEnvironment.h"
#include "catalog/SqlText.h"
#include "catalog/cCodeEnv.h"
#include "commands/RecordFormLaunch.h"
#include "controls/schedule/Schedule.h"
#include "core/ColourHelpers.h"
#include "core/FileHelpers.h"
#include "core/SessionState.h"
#include "core/StartUp.h"
#include "grid/CellDisplay.h"
#include "grid/DropDownGridArray.h"
#include "grid/FilterBuilding.h"
#include "grid/GridRefresh.h"
#include "grid/RecordChecks.h"
#include "grid/RecordSourceLoading.h"
#include "grid/ViewLayouts.h"
#include "mainwindow/ScheduleLink.h"
#include "branding/editor/StartPageObjects.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/inputs/DateTimePicker.h"
#include "platform/widgets/richtext/RichTextEdit.h"
#include "platform/widgets/tabs/TabStrip.h"
#include "platform/widgets/buttonbar/ButtonBar.h"
#include "platform/widgets/toolbar/ToolbarManager.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEventLoop>
#include <QProgressBar>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// "-A" read as a Boolean; a text that is none counts as False.
bool startAddFlag(const QString& text) {
    try {
        return !text.trimmed().isEmpty() && vb::CBool(text);
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

// ---------------------------------------------------------------- catalog nodes

void frmMain::SelectCatalogNode(long id, bool showFirst) {
    try {
        const auto* entry = m_catalogs->entry(id);
        if (QTreeWidgetItem* node = entry ? entry->node : nullptr) {
            if (showFirst)
                ShowOrOpenDirect();
            tvwCatalog()->setCurrentItem(node);
            tvwCatalog_NodeClick(node);
        } else {
            // A catalog that is gone, or no longer granted: the start page.
            SetNewCatalog(0);
            if (showFirst)
                ShowOrOpenDirect();
        }
    } catch (const std::exception&) {
        // The switch and the start page report their own errors.
    }
}

void frmMain::btnHome_Click() {
    if (m_bSystemUser || m_catalogs->id() == 0)
        return;
    SelectCatalogNode(0, false);
}

bool frmMain::CatalogNodeExists(long id) const {
    const auto* entry = m_catalogs->entry(id);
    return entry && entry->node;
}

void frmMain::ShowOrOpenDirect() {
    SessionState& s = Session();
    try {
        if (vb::IsNumeric(s.gstrStartCatalog)) {
            // Direct start: the record form is the window the user sees. A script that
            // started it learns from the exit status when it was refused.
            const bool add = startAddFlag(s.gstrStartAdd);
            const QString condition = add ? QString() : s.gstrStartKey;
            const bool opened =
                modMain::OpenLinkedRecord(long(vb::CDbl(s.gstrStartCatalog)), m_connection, m_bSystemUser,
                                          m_catalogs->beginTime(), m_catalogs->formInstance(), false, nullptr,
                                          ado::Recordset(), nullptr, this, s.gstrAppTitle, add, QIcon(), 0, condition);
            if (!opened)
                modMain::SetExitStatus(modMain::kExitDirectStartRefused);
            return;
        }
        if (s.gbInteractive) {
            show();
            // The keys work at once, and the user sees where: the grid has the focus, else
            // the way to the catalogs (the tree, or the bar's first catalog).
            activateWindow();
            QWidget* work = nullptr;
            if (m_panes->gridWanted())
                work = m_gridPane->grid()->tableView();
            else if (tvwCatalog() && tvwCatalog()->isVisible())
                work = tvwCatalog();
            else if (m_nav->bar() && m_nav->bar()->isVisible())
                for (QToolButton* b : m_nav->bar()->findChildren<QToolButton*>())
                    if (b->isVisible() && b->isEnabled()) {
                        work = b;
                        break;
                    }
            if (!work)
                work = txpicMainFg();
            if (work && work->isVisible()) {
                work->setFocus(Qt::TabFocusReason);
                // The style frames the focused part only after keyboard focus moves: say it did.
                setAttribute(Qt::WA_KeyboardFocusChange);
            }
            return;
        }
        // A single-catalog start by name: modal over frmBase until the work ends, with the
        // start's hourglass over.
        ui::ResetWait();
        if (modMain::frmBase())
            setParent(modMain::frmBase(), Qt::Window);
        setWindowModality(Qt::ApplicationModal);
        QEventLoop loop;
        connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
        show();
        loop.exec();
    } catch (const std::exception& e) {
        ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical);
    }
}

// ---------------------------------------------------------------- small events

void frmMain::Form_KeyDown(int keyCode, int /*shift*/) {
    if (keyCode == 116)
        RefreshCatalog();
}

