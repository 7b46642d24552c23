// The one-second timer: every 300th tick the waiting mail of every POP3 account, every
// 60th the memory panel. Everything runs in the tick; gbTimerBusy keeps a second tick,
// and the window's close, out while a server answers.
#include "mainwindow/frmMain.h"

#include "catalog/UserPasswords.h"
#include "core/ColourHelpers.h"
#include "core/ConnectionFiles.h"
#include "core/SessionState.h"
#include "core/ValueReaders.h"
#include "mainwindow/MailCheck.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Error.h"
#include "platform/widgets/statusbar/PanelStatusBar.h"

namespace mainwindow {

namespace {
Pop3CheckFactory& factory() {
    static Pop3CheckFactory f;
    return f;
}
} // namespace

void SetPop3CheckFactory(Pop3CheckFactory f) { factory() = std::move(f); }

std::unique_ptr<Pop3Check> MakePop3Check() {
    if (factory())
        return factory()();
    return MakeLibraryPop3Check();
}

} // namespace mainwindow

void frmMain::TimerProc_Timer() {
    SessionState& s = Session();
    m_dblTicks += 1;
    if (s.gbToolbarsBusy || s.gbTimerBusy || !isVisible())
        return;
    const qint64 tick = qint64(m_dblTicks);
    std::unique_ptr<mainwindow::Pop3Check> pop;
    try {
        bool memory = tick % 60 == 0;
        if (tick % 300 == 0) {
            s.gbTimerBusy = true;
            if (m_connection.State() != ado::adStateOpen)
                modMain::OpenDatabaseConnection(m_connection, m_connection.ConnectionString(), s.gstrUser, s.gstrPassword);
            ado::Recordset rs;
            rs.Open(QStringLiteral("SELECT * FROM qzZSystemWebAccounts"), m_connection, ado::adOpenKeyset,
                    ado::adLockReadOnly);
            long total = 0;
            QString tip;
            bool ended = false;
            for (; !rs.IsEOF() && !ended; rs.MoveNext()) {
                const QString server = modMain::ReadStringValue(&rs, QStringLiteral("qzPopServer"), QString(), true);
                if (server.isEmpty())
                    continue;
                const QString description = modMain::ReadStringValue(&rs, QStringLiteral("qzDescription"), QString(), true);
                const QString account = modMain::ReadStringValue(&rs, QStringLiteral("qzAccountName"), QString(), true);
                const QString password = catalog::MailPassword(rs.Fields(QStringLiteral("qzPassword")).Value());
                int port = modMain::ReadLongValue(&rs, QStringLiteral("qzPopPort"), 110, true);
                if (port <= 0)
                    port = 110;
                if (!pop)
                    pop = mainwindow::MakePop3Check();
                if (!pop)
                    break;
                const QString result = pop->DoPopLogin(15, server, port, account, password);
                int count = 0;
                if (result.isEmpty()) {
                    count = pop->GetPopCount();
                    pop->DoPopLogout();
                }
                if (count < 0) {
                    // The count ends here; the panel keeps what it showed.
                    ended = true;
                    memory = false;
                    break;
                }
                const QString entry = description + QLatin1Char(' ') + (result.isEmpty() ? QString::number(count) : result);
                tip = tip.isEmpty() ? entry : tip + QStringLiteral(", ") + entry;
                total += count;
            }
            if (rs.State() == ado::adStateOpen)
                rs.Close();
            if (!ended) {
                const QString notify = QStringLiteral("Notify");
                if (total != 0) {
                    m_status->setPanelVisible(notify, true);
                    m_status->setText(notify, QString::number(total));
                    m_status->setToolTip(notify, tip);
                } else {
                    m_status->setToolTip(notify, QString());
                    m_status->setText(notify, QString());
                    m_status->setPanelVisible(notify, false);
                }
            }
        }
        if (memory) {
            s.gbTimerBusy = true;
            modMain::ShowFreeResources();
        }
    } catch (const vb::Error&) {
        // A failed tick says nothing; the next one tries again.
    }
    pop.reset();
    s.gbTimerBusy = false;
}
