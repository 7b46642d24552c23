/*
 * Gathers the parts of a mail on one object and passes them to its SMTP client in one step.
 * Recipients and attachments build up through the adding calls, while sender, subject and body are
 * public fields that can change until sending. Send copies them into a fresh message and clears
 * nothing but the last error, so a second call sends the same mail again.
 */
#include "web/SmtpMail.h"

#include "core/AnsiText.h"
#include "web/clsEMail.h"
#include "web/frmNewMessage.h"

#include <QFile>
#include <QFileInfo>

namespace web {

namespace {

bool readFile(const QString& path, QByteArray& out) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    out = f.readAll();
    return true;
}

} // namespace

// A blank address is dropped silently; any kind but 3, even an unknown one, joins the To list.
void SmtpMail::AddRecipient(const QString& name, const QString& address, int kind) {
    Q_UNUSED(name)
    if (address.trimmed().isEmpty())
        return;
    (kind == RecipientBcc ? m_bcc : m_to) << address.trimmed();
}

int SmtpMail::AddAttachment(const QString& path, int options) {
    Q_UNUSED(options)
    mail::MailAttachment a;
    a.fileName = QFileInfo(path).fileName();
    // Read before the append, so a failure leaves the list unchanged.
    if (!readFile(path, a.content))
        return 1;
    m_attachments << a;
    return 0;
}

int SmtpMail::ImportBodyText(const QString& path) {
    QByteArray bytes;
    if (!readFile(path, bytes))
        return 1;
    // BodyFormat stays as it was: a caller importing HTML sets it separately.
    BodyText = modMain::AnsiToText(bytes);
    return 0;
}

int SmtpMail::ImportBodyTextEx(const QString& path, int options) {
    Q_UNUSED(options)
    return ImportBodyText(path);
}

QStringList SmtpMail::attachmentNames() const {
    QStringList names;
    for (const mail::MailAttachment& a : m_attachments)
        names << a.fileName;
    return names;
}

int SmtpMail::DoSendDlg(int hWnd, const QString& title, int flags) {
    Q_UNUSED(hWnd)
    Q_UNUSED(flags)
    frmNewMessage dlg(*this);
    dlg.setWindowTitle(title);
    return dlg.exec() == QDialog::Accepted ? SendChosen : SendCancelled;
}

int SmtpMail::Send() {
    m_lastError.clear();
    mail::MailMessage m;
    m.from = FromAddr;
    m.to = m_to;
    m.bcc = m_bcc;
    m.subject = Subject;
    m.body = BodyText;
    m.html = BodyFormat == BodyHtml;
    m.attachments = m_attachments;
    // Refused before the client is asked to send.
    if (m.recipients().isEmpty()) {
        m_lastError = QStringLiteral("No recipient.");
        return 1;
    }
    const mail::MailResult r = m_client.send(m);
    if (r == mail::MailResult::Ok)
        return 0;
    m_lastError = clsEMail::ErrorText(r, false);
    if (r == mail::MailResult::Other && !m_client.detail().isEmpty())
        m_lastError += QLatin1Char('\n') + m_client.detail();
    return 1;
}

} // namespace web
