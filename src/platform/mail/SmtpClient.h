#pragma once
// An SMTP session: log-on (connect, STARTTLS, AUTH when an account is given), sending
// prepared mails over the same connection, and log-off. Every call waits with the event
// loop running and returns what went wrong instead of throwing.

#include "platform/mail/MailMessage.h"
#include "platform/mail/MailTransfer.h"

#include <memory>

namespace mail {

struct SmtpLogon {
    QString server;
    int port = 25;
    int timeoutSeconds = 30;
    bool authenticate = false; // log on with account and password (TLS then required)
    QString account;
    QString password;
    QString logName; // protocol log file name; empty: none
};

class SmtpClient {
public:
    SmtpClient();
    ~SmtpClient();

    MailResult logon(const SmtpLogon& logon);
    bool isConnected() const { return m_connected; }
    // Sends over the logged-on session (logging on again should the server have closed it).
    MailResult send(const MailMessage& message);
    MailResult logoff();

    QString server() const { return m_logon.server; }
    int port() const { return m_logon.port; }
    // curl's words on the last failure.
    QString detail() const { return m_transfer->detail(); }
    QString logFile() const { return m_transfer->log().path(); }

private:
    std::unique_ptr<MailTransfer> m_transfer;
    SmtpLogon m_logon;
    bool m_connected = false;
};

} // namespace mail
