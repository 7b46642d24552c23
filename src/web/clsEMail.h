#pragma once
// The SMTP wrapper: log-on (plain or authenticated) and log-off of an SMTP session held
// in a handle the caller keeps and sends through. Every operation returns "" on success
// or an error text, and throws nothing.

#include "web/SmtpMail.h"

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariant>

namespace web {

class clsEMail : public QObject {
    Q_OBJECT
public:
    // Connects to the server; the protocol log goes to "elog.txt".
    QString DoSmtpLogin(SmtpHandle& varSmtp, int lngTimeout, const QString& strMailServer, int lngSmtpPort);
    // As DoSmtpLogin; with blnAuthLog logs on with the account (TLS required), with blnLog
    // writes the protocol log to strLogName (in the per-user log folder).
    QString DoESmtpAuthLogin(SmtpHandle& varSmtp, int lngTimeout, const QString& strMailServer, int lngSmtpPort,
                             bool blnAuthLog, const QString& strAccount, const QString& strPassword,
                             const QString& strDomain, bool blnLog, const QString& strLogName);
    // One message over the session: the HTML text with the plain one as its alternative,
    // to one recipient ("Full Name <address>"). "DoSend: ..." without a session.
    QString DoSend(SmtpHandle& varSmtp, const QString& strFromEmail, const QString& strSubject,
                   const QString& strLetterHtml, const QString& strLetterPlain, const QString& strSendTo,
                   const QString& strSendToFullName);
    // Ends the session; the handle is then empty. "DoSmtpLogout: ..." when there is none.
    QString DoSmtpLogout(SmtpHandle& varSmtp);

    // The same members for callers by name ("qzWeb.clsEMail"): the session travels in a
    // variant holding the SmtpHandle, emptied by a successful log-off.
    Q_INVOKABLE QString DoSmtpLogin(QVariant& varSmtp, int lngTimeout, const QString& strMailServer, int lngSmtpPort);
    Q_INVOKABLE QString DoESmtpAuthLogin(QVariant& varSmtp, int lngTimeout, const QString& strMailServer,
                                         int lngSmtpPort, bool blnAuthLog, const QString& strAccount,
                                         const QString& strPassword, const QString& strDomain, bool blnLog,
                                         const QString& strLogName);
    Q_INVOKABLE QString DoSend(QVariant& varSmtp, const QString& strFromEmail, const QString& strSubject,
                               const QString& strLetterHtml, const QString& strLetterPlain, const QString& strSendTo,
                               const QString& strSendToFullName);
    Q_INVOKABLE QString DoSmtpLogout(QVariant& varSmtp);

    // The text of a result code; lines joined by CR; "Unknown error" outside the table.
    static QString GetSmtpErrMsg(int code);
    // A mail result as its code in that table; `authenticating` makes a protocol error
    // the log-on's (26).
    static int ResultCode(mail::MailResult r, bool authenticating);
    // The text of a mail result: GetSmtpErrMsg of its code, or the TLS refusals' own texts.
    static QString ErrorText(mail::MailResult r, bool authenticating);
};

} // namespace web

Q_DECLARE_METATYPE(web::SmtpHandle)
