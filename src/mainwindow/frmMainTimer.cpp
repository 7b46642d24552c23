// The one-second timer: every 300th tick the waiting mail of every POP3 account, every
// 60th the memory panel. Everything runs in the tick; gbTimerBusy keeps a second tick,
// and the window's close, out while a server answers.
#include "mainwindow/frmMain.h"

#include "core/ColourHelpers.h"
#include "core/ConnectionFiles.h"
#include "core/SessionState.h"
#include "mainwindow/MailCheck.h"
#include "platform/widgets/statusbar/PanelStatusBar.h"

#include <QTimer>

void frmMain::createTimer() {
    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &frmMain::TimerProc_Timer);
}

void frmMain::TimerProc_Timer() {
    SessionState& s = Session();
    m_dblTicks += 1;
    if (s.gbToolbarsBusy || s.gbTimerBusy || !isVisible())
        return;
    const qint64 tick = qint64(m_dblTicks);
    try {
        bool memory = tick % 60 == 0;
        if (tick % 300 == 0) {
            s.gbTimerBusy = true;
            // A connection a failed maintenance command left closed is opened again.
            if (m_connection.State() != ado::adStateOpen)
                modMain::OpenDatabaseConnection(m_connection, m_connection.ConnectionString(), s.gstrUser,
                                                s.gstrPassword);
            const modMain::MailCount mail = modMain::CountWaitingMail(m_connection);
            if (mail.complete) {
                const QString notify = QStringLiteral("Notify");
                m_status->setPanelVisible(notify, mail.total != 0);
                m_status->setText(notify, mail.total ? QString::number(mail.total) : QString());
                m_status->setToolTip(notify, mail.total ? mail.tip : QString());
            } else {
                // A failed count ends the tick; the panel keeps what it showed.
                memory = false;
            }
        }
        if (memory) {
            s.gbTimerBusy = true;
            modMain::ShowFreeResources();
        }
    } catch (const std::exception&) {
        // A failed tick says nothing; the next one tries again.
    }
    s.gbTimerBusy = false;
}
