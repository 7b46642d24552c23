#include "web/clsEMail.h"

#include "platform/mail/CMailPop3.h"

#include <exception>

namespace web {

QString clsEMail::ErrorText(mail::MailResult r, bool authenticating)
{
    using mail::MailResult;
    switch (r) {
    case MailResult::Ok: return {};
    case MailResult::NoServer: return QStringLiteral("No mail server specified.");
    case MailResult::CannotConnect: return QStringLiteral("Error connecting to the mail server.");
    case MailResult::CannotResolve: return QStringLiteral("Could not resolve host.");
    case MailResult::Timeout: return QStringLiteral("Timeout while connecting.");
    case MailResult::LogonRefused: return QStringLiteral("ESMTP authentication failed.");
    case MailResult::AuthNotSupported:
        return QStringLiteral("The ESMTP authentication mode is not supported by the server.");
    case MailResult::ProtocolError:
        return authenticating ? QStringLiteral("ESMTP authentication protocol error.") : QStringLiteral("Unknown error");
    case MailResult::NoEncryption: return mail::CMailPop3::noEncryptionText();
    case MailResult::Certificate: return QStringLiteral("The mail server's certificate could not be verified.");
    case MailResult::Other: break;
    }
    return QStringLiteral("Unknown error");
}

namespace {

// Makes a fresh session in varSmtp and logs it on; the result's text, or `caller`: and
// the reason when something throws.
QString logOn(SmtpHandle& varSmtp, const mail::SmtpLogon& logon, const char* caller)
{
    try {
        varSmtp = std::make_shared<SmtpMail>();
        return clsEMail::ErrorText(varSmtp->client().logon(logon), logon.authenticate);
    } catch (const std::exception& e) {
        return QLatin1String(caller) + QStringLiteral(": ") + QString::fromUtf8(e.what());
    }
}

} // namespace

QString clsEMail::DoSmtpLogin(SmtpHandle& varSmtp, int lngTimeout, const QString& strMailServer, int lngSmtpPort)
{
    mail::SmtpLogon logon;
    logon.server = strMailServer;
    logon.port = lngSmtpPort;
    logon.timeoutSeconds = lngTimeout;
    logon.logName = QStringLiteral("elog.txt");
    return logOn(varSmtp, logon, "DoSmtpLogin");
}

QString clsEMail::DoESmtpAuthLogin(SmtpHandle& varSmtp, int lngTimeout, const QString& strMailServer,
                                   int lngSmtpPort, bool blnAuthLog, const QString& strAccount,
                                   const QString& strPassword, const QString& strDomain, bool blnLog,
                                   const QString& strLogName)
{
    Q_UNUSED(strDomain) // SASL log-on names no domain of its own
    mail::SmtpLogon logon;
    logon.server = strMailServer;
    logon.port = lngSmtpPort;
    logon.timeoutSeconds = lngTimeout;
    logon.authenticate = blnAuthLog;
    if (blnAuthLog) {
        logon.account = strAccount;
        logon.password = strPassword;
    }
    if (blnLog)
        logon.logName = strLogName;
    return logOn(varSmtp, logon, "DoESmtpAuthLogin");
}

QString clsEMail::DoSmtpLogout(SmtpHandle& varSmtp)
{
    try {
        if (varSmtp)
            varSmtp->client().logoff();
        varSmtp.reset();
        return {};
    } catch (const std::exception& e) {
        return QStringLiteral("DoSmtpLogout: ") + QString::fromUtf8(e.what());
    }
}

} // namespace web
