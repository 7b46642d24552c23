#pragma once
// The SMTP wrapper: log-on (plain or authenticated) and log-off of an SMTP session held
// in a handle the caller keeps and sends through. Every operation returns "" on success
// or an error text, and throws nothing.

#include "web/SmtpMail.h"

#include <QString>

namespace web {

class clsEMail {
public:
    // Connects to the server; the protocol log goes to "elog.txt".
    QString DoSmtpLogin(SmtpHandle& varSmtp, int lngTimeout, const QString& strMailServer, int lngSmtpPort);
    // As DoSmtpLogin; with blnAuthLog logs on with the account (TLS required), with blnLog
    // writes the protocol log to strLogName (in the per-user log folder).
    QString DoESmtpAuthLogin(SmtpHandle& varSmtp, int lngTimeout, const QString& strMailServer, int lngSmtpPort,
                             bool blnAuthLog, const QString& strAccount, const QString& strPassword,
                             const QString& strDomain, bool blnLog, const QString& strLogName);
    // Ends the session; the handle is then empty.
    QString DoSmtpLogout(SmtpHandle& varSmtp);

    // The text of a mail result; `authenticating` picks the log-on wording of protocol errors.
    static QString ErrorText(mail::MailResult r, bool authenticating);
};

} // namespace web
