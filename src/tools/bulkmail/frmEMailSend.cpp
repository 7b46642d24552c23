// The send run of the bulk mailer window: "&Send" mails the chosen letter to each
// remaining subscriber through the SMTP wrapper and records every delivery; "&Cancel"
// stops the run between messages, "&Close" closes the window.
#include "catalog/UserPasswords.h"
#include "platform/ado/RecordsetCleanup.h"
#include "platform/ui/Dialogs.h"
#include "tools/bulkmail/frmEMail.h"
#include "tools/bulkmail/modEMail.h"
#include "web/clsEMail.h"

#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <exception>

using modEMail::ReadLongValue;
using modEMail::ReadStringValue;
using modEMail::ShowMessage;

namespace {

// The caption doubles as state. During a run cmdCancel_Click compares the button's text with
// kCancel to tell a first press from a later one, so every change of caption has to use these two
// constants.
const QString kClose = QStringLiteral("&Close");
const QString kCancel = QStringLiteral("&Cancel");

QString eMailSendDescribe(const std::exception& e) { return QString::fromUtf8(e.what()); }

} // namespace

// Switching the run off gives back the two combo boxes but leaves Send disabled. cmdSend_Click
// sets that button itself afterwards, because its state depends on how the run ended.
void frmEMail::setRunning(bool running) {
    m_sending = running;
    cboLetter->setEnabled(!running);
    cboFrom->setEnabled(!running);
    if (running)
        cmdSend->setEnabled(false);
}

// Sets the stop flag on a yes, but leaves m_closeAfterRun to the caller. The run sits lower on the
// call stack while the box is open, so it goes on only after the answer.
bool frmEMail::AskStopAndClose() {
    const int answer = ui::MsgBox(QStringLiteral("A send is in progress. Stop after the current message?"), ui::vbYesNo,
                                  modEMail::Title());
    if (answer != ui::vbYes)
        return false;
    mblnStop = true;
    cmdCancel->setText(kClose);
    return true;
}

// Logs on, stamps the letter, then works through the Remaining list from the top. Errors end up in
// a message box instead of leaving the handler, and the paths after setRunning(true) meet again at
// setRunning(false), so the controls are unlocked however the run ends.
void frmEMail::cmdSend_Click() {
    if (m_sending)
        return; // no second run on top of the first
    if (cboFrom->currentIndex() < 0 || cboLetter->currentIndex() < 0) {
        cmdCancel->setText(kClose);
        ShowMessage(QStringLiteral("Error, Letter Or 'From' not selected."));
        return;
    }
    cmdCancel->setText(kCancel);
    // Both flags may still be set from earlier: an idle press of the button sets mblnStop too, and
    // a leftover true would end this run after its first message.
    mblnStop = false;
    m_closeAfterRun = false;
    // Read before setRunning disables the button. A failed logon or an exception puts this state
    // back.
    const bool sendWas = cmdSend->isEnabled();
    setRunning(true);
    bool sendEnabled = sendWas;
    web::SmtpHandle session;
    try {
        const AccountInfo a = GetAccountInfo(cboFrom->currentData().toInt());
        const qint32 letterId = cboLetter->currentData().toInt();
        web::clsEMail mailer;
        // The domain name picks the logon. Without one, the account name and password are not
        // passed at all.
        const QString logOn = a.strDomainName.isEmpty()
            ? mailer.DoSmtpLogin(session, 30, a.strSmtpServer, a.lngSmtpPort)
            : mailer.DoESmtpAuthLogin(session, 30, a.strSmtpServer, a.lngSmtpPort, true, a.strAccountName,
                                      a.strPassword, a.strDomainName, true, QStringLiteral("elog.txt"));
        // The mailer's calls report by text: empty means success, anything else is the error to
        // show.
        if (!logOn.isEmpty()) {
            cmdCancel->setText(kClose);
            session.reset();
            ShowMessage(QStringLiteral("Error connecting to the SMTP server.\r") + logOn);
        } else {
            UpdateDateSent(letterId);
            const QString subject = txtSubject->text();
            const int count = lvwRemaining->count();
            bool failed = false;
            // The list shrinks as the loop runs, so the index only counts passes and the row taken
            // is always item 0. With three subscribers, i goes 0, 1, 2 while each success moves
            // the next one to the top. The second test keeps item(0) from being null.
            for (int i = 0; i < count && lvwRemaining->count() > 0; ++i) {
                const QString key = lvwRemaining->item(0)->data(Qt::UserRole).toString();
                // The key is one leading character followed by the subscriber's number, so a key
                // ending in 57 after that character gives 57.
                const qint32 nameId = key.mid(1).toInt();
                QString sendTo, fullName;
                GetSendToInfo(nameId, sendTo, fullName);
                const QString result =
                    mailer.DoSend(session, a.strEmailName, subject, mstrLetterHtml, mstrLetterPlain, sendTo, fullName);
                if (!result.isEmpty()) {
                    cmdCancel->setText(kClose);
                    ShowMessage(QStringLiteral("Error sending to the SMTP server.\rEmail name: ") + sendTo +
                                QStringLiteral("\r") + result);
                    const QString logOff = mailer.DoSmtpLogout(session);
                    if (!logOff.isEmpty())
                        ShowMessage(QStringLiteral("Error logging out of the SMTP server.\r") + logOff);
                    session.reset();
                    sendEnabled = true; // the failed subscriber is still first under Remaining
                    failed = true;
                    break;
                }
                // takeItem hands the item over to the caller, hence the delete. The key was copied
                // out earlier and is reused for the Sent row.
                delete lvwRemaining->takeItem(0);
                ui::DoEvents();
                // update only schedules a repaint; the DoEvents after it lets the repaint happen
                // before the database write.
                lvwRemaining->update();
                ui::DoEvents();
                AddSentRow(nameId, letterId);
                auto* done = new QListWidgetItem(sendTo);
                done->setData(Qt::UserRole, key);
                lvwSent->addItem(done);
                ui::DoEvents();
                // Clicks on Cancel arrive inside the DoEvents calls, but the flag is tested only
                // here, after AddSentRow, so a stop does not skip recording a message already
                // sent.
                if (mblnStop)
                    break;
            }
            // The failure branch has already logged out and reset the session. A completed or
            // cancelled run does so here and leaves Send disabled.
            if (!failed) {
                sendEnabled = false;
                cmdCancel->setText(kClose);
                const QString logOff = mailer.DoSmtpLogout(session);
                session.reset();
                if (!logOff.isEmpty())
                    ShowMessage(QStringLiteral("Error logging out of the SMTP server.\r") + logOff);
            }
        }
    } catch (const std::exception& e) {
        cmdCancel->setText(kClose);
        session.reset();
        ShowMessage(QStringLiteral("Error sending.\r") + eMailSendDescribe(e));
    }
    setRunning(false);
    cmdSend->setEnabled(sendEnabled);
    // Comes last, once m_sending is false, because closing unloads and deletes the window; no
    // member may be touched after it.
    if (m_closeAfterRun)
        close();
}

void frmEMail::cmdCancel_Click() {
    try {
        if (m_sending) {
            if (cmdCancel->text() == kCancel) {
                // The run finishes the message it is on, then stops.
                mblnStop = true;
                cmdCancel->setText(kClose);
            } else if (AskStopAndClose()) {
                // Only noted here, since the run still uses the window; cmdSend_Click closes it at
                // its end.
                m_closeAfterRun = true;
            }
            return;
        }
        mblnStop = true;
        close();
    } catch (const std::exception& e) {
        ShowMessage(QStringLiteral("Error unloading.\r") + eMailSendDescribe(e));
    }
}

frmEMail::AccountInfo frmEMail::GetAccountInfo(qint32 lngAccountId) {
    AccountInfo a;
    ado::Recordset rs;
    try {
        rs.Open(QStringLiteral("SELECT * FROM qzZSystemWebAccounts WHERE qzAccountId=?"), mconCur, ado::adOpenKeyset,
                ado::adLockReadOnly, QVariantList{lngAccountId});
        // Without a row the texts stay empty and the port stays 0.
        if (!rs.IsEOF()) {
            a.strEmailName = ReadStringValue(&rs, QStringLiteral("qzEmailName"), QString());
            a.strAccountName = ReadStringValue(&rs, QStringLiteral("qzAccountName"), QString());
            a.strPassword = catalog::MailPassword(rs.Fields(QStringLiteral("qzPassword")).Value());
            a.strSmtpServer = ReadStringValue(&rs, QStringLiteral("qzSmtpServer"), QString());
            // ReadLongValue treats 0 like a missing value, so a Null or 0 port becomes 25, the
            // standard SMTP port.
            a.lngSmtpPort = ReadLongValue(&rs, QStringLiteral("qzSmtpPort"), 25);
            a.strDomainName = ReadStringValue(&rs, QStringLiteral("qzDomainName"), QString());
        }
        rs.Close();
    } catch (const std::exception& e) {
        ado::AbandonAndClose(rs);
        ShowMessage(QStringLiteral("Error getting email information.\r") + eMailSendDescribe(e));
    }
    return a;
}

void frmEMail::GetSendToInfo(qint32 lngNameId, QString& strSendTo, QString& strSendToFullName) {
    // Empty until read: a failed read never sends to the previous subscriber's address.
    strSendTo.clear();
    strSendToFullName.clear();
    ado::Recordset rs;
    try {
        rs.Open(QStringLiteral("SELECT * FROM qzZSystemWebMailingList WHERE qzNameId=?"), mconCur, ado::adOpenKeyset,
                ado::adLockReadOnly, QVariantList{lngNameId});
        // No end-of-rows test is needed: ReadStringValue gives the empty default when no row
        // matches.
        const QString email = ReadStringValue(&rs, QStringLiteral("qzEmail"), QString());
        const QString fullName = ReadStringValue(&rs, QStringLiteral("qzFullName"), QString());
        strSendTo = email;
        strSendToFullName = fullName;
        rs.Close();
    } catch (const std::exception& e) {
        ado::AbandonAndClose(rs);
        // Cleared again because Close comes after the assignments and may throw as well.
        strSendTo.clear();
        strSendToFullName.clear();
        ShowMessage(QStringLiteral("Error getting 'send to' information.\r") + eMailSendDescribe(e));
    }
}

// Called once per run, after the logon and before the first message. A failure is shown and the
// run goes on.
void frmEMail::UpdateDateSent(qint32 lngLetterId) {
    ado::Recordset rs;
    try {
        rs.Open(QStringLiteral("SELECT * FROM qzZSystemWebMailingListLetters WHERE qzLetterId=?"), mconCur,
                ado::adOpenKeyset, ado::adLockOptimistic, QVariantList{lngLetterId});
        if (!rs.IsEOF()) {
            rs.Fields(QStringLiteral("qzDateSent")).setValue(QDateTime::currentDateTime());
            rs.Update();
        }
        rs.Close();
    } catch (const std::exception& e) {
        ado::AbandonAndClose(rs);
        ShowMessage(QStringLiteral("Error updating date sent.\r") + eMailSendDescribe(e));
    }
}

void frmEMail::AddSentRow(qint32 lngNameId, qint32 lngLetterId) {
    ado::Recordset rs;
    try {
        // The condition matches no row, so the recordset opens empty and serves just to add one.
        rs.Open(QStringLiteral("SELECT * FROM qzZSystemWebMailingListSent WHERE 1=0"), mconCur, ado::adOpenKeyset,
                ado::adLockOptimistic);
        rs.AddNew();
        rs.Fields(QStringLiteral("qzNameId")).setValue(lngNameId);
        rs.Fields(QStringLiteral("qzLetterId")).setValue(lngLetterId);
        rs.Fields(QStringLiteral("qzDateSent")).setValue(QDateTime::currentDateTime());
        rs.Update();
        rs.Close();
    } catch (const std::exception& e) {
        ado::AbandonAndClose(rs);
        ShowMessage(QStringLiteral("Error updating sent information.WARNING: The message was sent but the sent list "
                                   "was not updated.\rThe nameId in question is: ") +
                    QString::number(lngNameId) + QStringLiteral("\r") + eMailSendDescribe(e));
    }
}
