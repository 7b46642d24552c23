// The window's close: the grid's row change written (refused, the window stays), a mail
// check still running waited for, the record forms still open
// closed (each asks about its own changes), the layout stored, the session let go; log-off
// and restart close first. A record form closing leaves the open-forms list.
#include "mainwindow/frmMain.h"

#include "commands/RecordFormHost.h"
#include "commands/RecordFormLaunch.h"
#include "core/ColourHelpers.h"
#include "catalog/CodeEnvCollection.h"
#include "commands/ExternalObjects.h"
#include "controls/schedule/Schedule.h"
#include "core/CLang.h"
#include "core/SessionState.h"
#include "core/StartUp.h"
#include "mainwindow/ScheduleLink.h"
#include "platform/ado/Backend.h"
#include "platform/ado/EngineFaults.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/panes/PaneHost.h"
#include "platform/widgets/toolbar/ToolbarManager.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QTimer>
#include <functional>

void frmMain::UnloadForm(const QString& formKey) {
    try {
        modMain::UnloadRunningForm(formKey);
        modMain::ShowFreeResources();
    } catch (const vb::Error&) {
        // A form that is already gone has nothing left to unload.
    }
}

QVariant frmMain::FindControlValue(const QString&, qint32&, bool) { return QString(); }

bool frmMain::AskToCloseRunningForms() {
    SessionState& s = Session();
    modMain::PruneExternalObjects(s.gcolRunning);
    if (s.gcolRunning.Count() == 0)
        return true;
    CLang& lang = modMain::Lang();
    // "Please close these screens first." Yes closes them, No (or the close box) stays, as
    // a user reads the buttons; staying is the default.
    if (ui::MsgBox(lang.GetLang(164) + QLatin1Char('\r') + lang.GetLang(165), ui::vbYesNo | ui::vbDefaultButton2) !=
        ui::vbYes)
        return false;
    // Each record form closes through its own close, so one with changes asks its own
    // question; a form that stays open keeps the window open too.
    QList<QPointer<QWidget>> forms;
    for (const QPointer<QObject>& item : s.gcolRunning) {
        if (!item)
            continue;
        QString key;
        try {
            key = modMain::RunningItemKey(item);
        } catch (const vb::Error&) {
            // An item without a key is a form like any other and closes below.
        }
        if (key.left(6).compare(QLatin1String("Extern"), Qt::CaseInsensitive) == 0)
            continue;
        if (auto* w = qobject_cast<QWidget*>(item.data()))
            forms << w;
    }
    bool allClosed = true;
    for (const QPointer<QWidget>& w : forms)
        if (w && !w->close())
            allClosed = false;
    return allClosed;
}

void frmMain::closeEvent(QCloseEvent* event) {
    SessionState& s = Session();
    // A grid row whose change cannot be written keeps the window open, and what was typed;
    // while the server is away the user may leave without it.
    if (m_loggedOn && m_gridPane && !m_gridPane->finishRowChange() &&
        (!serverAway() ||
         ui::MsgBox(QStringLiteral("The change to the row cannot be saved while the database server cannot be "
                                   "reached. Close anyway and drop it?"),
                    ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2) != ui::vbYes)) {
        event->ignore();
        return;
    }
    // A mail check still runs: wait, asking every so often whether to go on waiting.
    QElapsedTimer waited;
    waited.start();
    while (s.gbTimerBusy) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        if (waited.elapsed() > m_mailWaitMs) {
            const QString question =
                QStringList{QStringLiteral("Pop mail checker module can not unload due to network socket"),
                            QStringLiteral("error, or because of delays conversing with the mail server."),
                            QString(),
                            QStringLiteral("Press Ok to wait another 30 seconds, or Cancel to attempt"),
                            QStringLiteral("a hard unload.  After unloading you should manually kill the"),
                            QStringLiteral("process if you find the program is still running invisibly."),
                            QStringLiteral("Press control-alt-delete to manually manage processes.")}
                    .join(QLatin1Char('\r'));
            if (ui::MsgBox(question, ui::vbCritical | ui::vbOKCancel, s.gstrAppTitle) == ui::vbCancel)
                s.gbTimerBusy = false;
            waited.restart();
        }
    }
    if (m_loggedOn && !AskToCloseRunningForms()) {
        event->ignore();
        return;
    }
    try {
        m_timer->stop();
        m_gridPane->grid()->setRedraw(false);
        SchedMain()->setAutoRedraw(false);
        if (m_tlbMain->menuBar())
            m_tlbMain->menuBar()->setEnabled(false);
        // What leaving stores in the database is let go while its server is away: leaving
        // never waits for it, nor tells of it.
        const bool away = serverAway();
        const auto unlessAway = [away](const std::function<void()>& store) {
            try {
                if (!away)
                    store();
            } catch (const vb::Error& e) {
                if (e.number() != ado::detail::ErrConnectionLost && e.number() != ado::detail::ErrConnectionLostUnsure)
                    throw;
            }
        };
        unlessAway([this] { SaveSettingsOnClose(); });
        m_gridPane->UnloadViewOnClose(!away);
        s.glngFormCount = 0;
        modMain::RemoveAllCodeEnvs();
        m_catalogs->releaseEnv();
        s.goPackage.reset();
        s.goBranding.reset();
        s.gdicSmallIcons.Clear();
        s.gdicLargeIcons.Clear();
        s.gdicUserViews.Clear();
        m_nav->clear();
        statusBar()->hide();
        SSSplitter()->hide();
        CSchedLink().qzApptTlbClear();
        modMain::ClearToolbars(*m_tlbMain);
        if (m_connection.State() == ado::adStateOpen)
            m_connection.Close();
        s.goLang.reset();
    } catch (const vb::Error& e) {
        ui::MsgBox(e.description());
    }
    event->accept();
}

// A close the user cancels (open record forms) leaves the session as it is.
void frmMain::LogOff() {
    if (!close())
        return;
    Session().gbUserGiven = false;
    Session().gbLoggedOff = true;
    modMain::RequestNewSession();
}

bool frmMain::serverAway(bool* stopped) {
    // A database file has no server to lose: nothing to try.
    if (m_connection.State() != ado::adStateOpen || m_connection.Target() == ado::SqlTarget::Sqlite)
        return false;
    try {
        m_connection.Execute(QStringLiteral("SELECT 1"));
    } catch (const vb::Error& e) {
        // A server the user stopped waiting for is away for what he asked: going on would
        // wait for it again, or go round it on a new link after he cancelled.
        if (e.number() == ado::detail::ErrWaitStopped) {
            if (stopped)
                *stopped = true;
            return true;
        }
        return e.number() == ado::detail::ErrConnectionLost; // other faults are told where they matter
    }
    return false;
}

bool frmMain::fileLocked(bool* stopped, QString* why) {
    if (m_connection.State() != ado::adStateOpen || m_connection.Target() != ado::SqlTarget::Sqlite ||
        m_connection.TransactionLevel() > 0)
        return false;
    try {
        // The write lock taken and let go at once: it waits where the work would have.
        m_connection.ExecuteNative(QStringLiteral("BEGIN IMMEDIATE"));
        m_connection.ExecuteNative(QStringLiteral("ROLLBACK"));
    } catch (const vb::Error& e) {
        if (e.number() == ado::detail::ErrWaitStopped) {
            *stopped = true;
            return true;
        }
        // Other faults (a file only to be read) are told where they matter. The lock's text
        // up to the file's name: "Another program is writing to ".
        static const QString locked = ado::FaultText(ado::Fault::Locked, QStringLiteral("\x01")).section(u'\x01', 0, 0);
        if (!e.description().startsWith(locked))
            return false;
        *why = e.description();
        return true;
    }
    return false;
}

bool frmMain::databaseReachable() {
    bool stopped = false;
    QString why;
    // Rows still arriving from the file say it answers; the probe would wait for them.
    const bool arriving = m_gridPane && m_gridPane->grid()->rowsArriving();
    if (!arriving && fileLocked(&stopped, &why)) {
        if (!stopped)
            ui::MsgBox(why, ui::vbExclamation);
        return false;
    }
    if (!serverAway(&stopped))
        return true;
    if (!stopped) // the user's own Cancel needs no word
        ui::MsgBox(ado::detail::connectionLostText(), ui::vbExclamation);
    return false;
}

// A new session needs its database: while the server is away the window stays usable as it is.
void frmMain::Restart() {
    if (!databaseReachable() || !close())
        return;
    Session().gbUserGiven = true;
    modMain::RequestNewSession();
}
