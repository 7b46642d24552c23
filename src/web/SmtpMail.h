#pragma once
// The SMTP object a log-on hands back: the connected session and the mail being
// prepared on it (sender, recipients, subject, body, attachments), sent with Send or
// through the "New Message" window (DoSendDlg).

#include "platform/mail/SmtpClient.h"

#include <QString>
#include <QStringList>

#include <memory>

class QWidget;

namespace web {

class SmtpMail {
public:
    // Recipient kinds of AddRecipient.
    enum RecipientKind { RecipientTo = 1, RecipientCc = 2, RecipientBcc = 3 };
    // Body formats.
    enum { BodyPlain = 0, BodyHtml = 1 };
    // DoSendDlg's answer when the user chose Send.
    static constexpr int SendChosen = 10;
    static constexpr int SendCancelled = 2;

    QString FromAddr;
    QString Subject;
    int BodyFormat = BodyPlain;
    QString BodyText;

    // Kind 2 (copy) is sent like 1; 3 stays out of the headers.
    void AddRecipient(const QString& name, const QString& address, int kind);
    // Attaches the file's bytes as they are now; 0 on success, 1 when it cannot be read.
    int AddAttachment(const QString& path, int options);
    // The file's text as the body (options ignored); 0 on success, 1 when it cannot be read.
    int ImportBodyText(const QString& path);
    int ImportBodyTextEx(const QString& path, int options);
    // The "New Message" window over the prepared mail: SendChosen once the user sent it
    // (edits kept; the window sends, and stays open after a failed send), SendCancelled
    // when the user left without a mail sent.
    int DoSendDlg(int hWnd, const QString& title, int flags);
    // Sends the prepared mail; 0 on success, else 1 with the reason in LastError().
    int Send();
    QString LastError() const { return m_lastError; }

    QStringList toRecipients() const { return m_to; }
    void setToRecipients(const QStringList& to) { m_to = to; }
    QStringList bccRecipients() const { return m_bcc; }
    QStringList attachmentNames() const;

    mail::SmtpClient& client() { return m_client; }

private:
    mail::SmtpClient m_client;
    QStringList m_to, m_bcc;
    QList<mail::MailAttachment> m_attachments;
    QString m_lastError;
};

using SmtpHandle = std::shared_ptr<SmtpMail>;

} // namespace web
