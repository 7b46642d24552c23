/*
 * Runs an SMTP session whose outcomes reach the caller as texts: a log-on fills the caller's
 * handle, sends go through it and a log-off empties it. Results of log-on and send pass through
 * ErrorText, which picks a text directly or by way of a numeric code; exceptions become texts
 * headed by the method's name. The class keeps no state of its own, so the handle is the whole
 * session. The QVariant overloads unwrap it, run the handle version and store it back.
 */
#include "web/clsEMail.h"

#include "platform/mail/CMailPop3.h"

#include <exception>

namespace web {

// Codes 2, 12 to 14 and 23 have no case and get the default text. So does 0, the code for success,
// which a caller must therefore sort out first.
QString clsEMail::GetSmtpErrMsg(int code) {
    switch (code) {
        case 1: return QStringLiteral("An exception has occurred.");
        case 3: return QStringLiteral("Out of memory.");
        case 4: return QStringLiteral("An error has occurred due to a problem with\rthe message body or attachments.");
        case 5: return QStringLiteral("Error initiating the conversation with the mail server.");
        case 6: return QStringLiteral("Error terminating conversation with SMTP mail server.");
        case 7:
            return QStringLiteral("The from address was not formatted correctly or was rejected\r"
                                  "by the SMTP mail server.  Some mail servers will only accept\r"
                                  "mail from particular addresses or domains.  SMTP mail servers\r"
                                  "may also reject a from address if the server can not\r"
                                  "successfully do a reverse lookup on the from address.");
        case 8:
            return QStringLiteral("An error was reported in response to a recipient address.  The\r"
                                  "SMTP server may refuse to handle mail for unknown recipients.");
        case 9: return QStringLiteral("Error connecting to the mail server.");
        case 10:
            return QStringLiteral("The was an error opening a file.  If you have specified\r"
                                  "attachments, ensure that they exist and that you have \r"
                                  "access to them.");
        case 11:
            return QStringLiteral("There was an error reading a file.  If you have specified\r"
                                  "attachments, ensure that they exist and that you have \r"
                                  "access to them.");
        case 15: return QStringLiteral("No mail server specified.");
        case 16: return QStringLiteral("Connection problem caused a socket error.");
        case 17: return QStringLiteral("Could not resolve host.");
        case 18: return QStringLiteral("Connected but server sent back a bad response.");
        case 19: return QStringLiteral("Could not create thread.");
        case 20: return QStringLiteral("Cancelled.");
        case 21: return QStringLiteral("Timeout resolving the host.");
        case 22: return QStringLiteral("Timeout while connecting.");
        case 24: return QStringLiteral("ESMTP authentication failed.");
        case 25: return QStringLiteral("The ESMTP authentication mode is not supported by the server.");
        case 26: return QStringLiteral("ESMTP authentication protocol error.");
        case 27: return QStringLiteral("Socket Timeout");
        default: return QStringLiteral("Unknown error");
    }
}

// The numbers are those GetSmtpErrMsg switches on, so the two must change together:
// RecipientRefused gives 8, whose text there speaks of a recipient address.
int clsEMail::ResultCode(mail::MailResult r, bool authenticating) {
    using mail::MailResult;
    switch (r) {
        case MailResult::Ok: return 0;
        case MailResult::MessageRefused: return 4;
        case MailResult::SenderRefused: return 7;
        case MailResult::RecipientRefused: return 8;
        case MailResult::CannotConnect: return 9;
        case MailResult::NoServer: return 15;
        case MailResult::SocketError: return 16;
        case MailResult::CannotResolve: return 17;
        case MailResult::ResolveTimeout: return 21;
        case MailResult::Timeout: return 22;
        case MailResult::LogonRefused: return 24;
        case MailResult::AuthNotSupported: return 25;
        // Outside an authenticated log-on the text of 26 would mislead, so the same result gives
        // 2, which the table answers with "Unknown error".
        case MailResult::ProtocolError: return authenticating ? 26 : 2;
        case MailResult::SocketTimeout: return 27;
        // With no default label, a compiler that checks enum switches can report a MailResult left
        // out here. ErrorText answers the first two itself, so of these three only Other arrives
        // from there.
        case MailResult::NoEncryption:
        case MailResult::Certificate:
        case MailResult::Other: break;
    }
    return 2; // "Unknown error"
}

QString clsEMail::ErrorText(mail::MailResult r, bool authenticating) {
    // TLS refusals have texts of their own; the table has no words for them.
    if (r == mail::MailResult::NoEncryption)
        return mail::CMailPop3::noEncryptionText();
    if (r == mail::MailResult::Certificate)
        return mail::CMailPop3::certificateText();
    // Ok must be caught before the lookup: its code 0 would come back as "Unknown error" and read
    // as a failure.
    return r == mail::MailResult::Ok ? QString() : GetSmtpErrMsg(ResultCode(r, authenticating));
}

namespace {

// Makes a fresh session in varSmtp and logs it on; the result's text, or `caller`: and
// the reason when something throws.
QString logOn(SmtpHandle& varSmtp, const mail::SmtpLogon& logon, const char* caller) {
    try {
        // The caller's handle is replaced before the log-on is tried, so a refused log-on still
        // leaves a non-empty handle. The returned text, not the handle, tells whether the log-on
        // succeeded.
        varSmtp = std::make_shared<SmtpMail>();
        return clsEMail::ErrorText(varSmtp->client().logon(logon), logon.authenticate);
    } catch (const std::exception& e) {
        return QLatin1String(caller) + QStringLiteral(": ") + QString::fromUtf8(e.what());
    }
}

} // namespace

QString clsEMail::DoSmtpLogin(SmtpHandle& varSmtp, int lngTimeout, const QString& strMailServer, int lngSmtpPort) {
    mail::SmtpLogon logon;
    logon.server = strMailServer;
    logon.port = lngSmtpPort;
    logon.timeoutSeconds = lngTimeout;
    // The log name is set on each call here, while DoESmtpAuthLogin sets one only on request. The
    // authentication fields keep the defaults of SmtpLogon.
    logon.logName = QStringLiteral("elog.txt");
    return logOn(varSmtp, logon, "DoSmtpLogin");
}

QString clsEMail::DoESmtpAuthLogin(SmtpHandle& varSmtp, int lngTimeout, const QString& strMailServer, int lngSmtpPort,
                                   bool blnAuthLog, const QString& strAccount, const QString& strPassword,
                                   const QString& strDomain, bool blnLog, const QString& strLogName) {
    Q_UNUSED(strDomain) // SASL log-on names no domain of its own
    mail::SmtpLogon logon;
    logon.server = strMailServer;
    logon.port = lngSmtpPort;
    logon.timeoutSeconds = lngTimeout;
    logon.authenticate = blnAuthLog;
    // Without blnAuthLog the account and password are dropped here, even when the caller supplied
    // them.
    if (blnAuthLog) {
        logon.account = strAccount;
        logon.password = strPassword;
    }
    if (blnLog)
        logon.logName = strLogName;
    return logOn(varSmtp, logon, "DoESmtpAuthLogin");
}

namespace {

// Visual Basic's wording for error 91, the use of an object variable that holds nothing.
const QString kNoSession = QStringLiteral("Object variable or With block variable not set");

} // namespace

QString clsEMail::DoSend(SmtpHandle& varSmtp, const QString& strFromEmail, const QString& strSubject,
                         const QString& strLetterHtml, const QString& strLetterPlain, const QString& strSendTo,
                         const QString& strSendToFullName) {
    try {
        // Tested first because calling through an empty handle is undefined behaviour, not an
        // exception the catch below could turn into text.
        if (!varSmtp)
            return QStringLiteral("DoSend: ") + kNoSession;
        mail::MailMessage m;
        m.from = strFromEmail;
        // The string is not split: it becomes one list entry, whatever it contains.
        m.to = QStringList{strSendTo};
        m.toNames = QStringList{strSendToFullName};
        m.subject = strSubject;
        m.body = strLetterHtml;
        m.html = true;
        m.alternative = strLetterPlain;
        // False because the log-on is over: a protocol error now is not an authentication one. A
        // failed send leaves the handle as it was, so the caller still has a session to log off.
        return ErrorText(varSmtp->client().send(m), false);
    } catch (const std::exception& e) {
        return QStringLiteral("DoSend: ") + QString::fromUtf8(e.what());
    }
}

QString clsEMail::DoSmtpLogout(SmtpHandle& varSmtp) {
    try {
        if (!varSmtp)
            return QStringLiteral("DoSmtpLogout: ") + kNoSession;
        // The handle is emptied only after logoff returns; if that throws, the caller keeps it.
        // Called through the QVariant overload, the variant still holds a second reference here,
        // so the session object lives until onVariant overwrites it.
        varSmtp->client().logoff();
        varSmtp.reset();
        return {};
    } catch (const std::exception& e) {
        return QStringLiteral("DoSmtpLogout: ") + QString::fromUtf8(e.what());
    }
}

namespace {

// Runs `call` on the handle a variant holds and puts what the handle then is back.
template <typename Call> QString onVariant(QVariant& varSmtp, Call call) {
    // An Empty variant, or one of an unrelated type, yields an empty handle: a log-on can start
    // from it, while a send or log-off gets the no-session text.
    SmtpHandle handle = varSmtp.value<SmtpHandle>();
    const QString result = call(handle);
    // An empty handle clears the variant only if that could hold a session. After DoSend on a
    // variant holding the number 5, the 5 is still there.
    if (handle)
        varSmtp = QVariant::fromValue(handle);
    else if (varSmtp.canConvert<SmtpHandle>())
        varSmtp = QVariant(); // logged off: Empty
    return result;
}

} // namespace

QString clsEMail::DoSmtpLogin(QVariant& varSmtp, int lngTimeout, const QString& strMailServer, int lngSmtpPort) {
    // The SmtpHandle& argument selects the handle overload, so this does not call itself.
    return onVariant(varSmtp, [&](SmtpHandle& h) { return DoSmtpLogin(h, lngTimeout, strMailServer, lngSmtpPort); });
}

QString clsEMail::DoESmtpAuthLogin(QVariant& varSmtp, int lngTimeout, const QString& strMailServer, int lngSmtpPort,
                                   bool blnAuthLog, const QString& strAccount, const QString& strPassword,
                                   const QString& strDomain, bool blnLog, const QString& strLogName) {
    return onVariant(varSmtp, [&](SmtpHandle& h) {
        return DoESmtpAuthLogin(h, lngTimeout, strMailServer, lngSmtpPort, blnAuthLog, strAccount, strPassword,
                                strDomain, blnLog, strLogName);
    });
}

QString clsEMail::DoSend(QVariant& varSmtp, const QString& strFromEmail, const QString& strSubject,
                         const QString& strLetterHtml, const QString& strLetterPlain, const QString& strSendTo,
                         const QString& strSendToFullName) {
    // Capturing by reference is sound because onVariant runs the lambda before it returns and does
    // not keep it.
    return onVariant(varSmtp, [&](SmtpHandle& h) {
        return DoSend(h, strFromEmail, strSubject, strLetterHtml, strLetterPlain, strSendTo, strSendToFullName);
    });
}

QString clsEMail::DoSmtpLogout(QVariant& varSmtp) {
    // A second log-off on the same variant finds it Empty and returns the no-session text.
    return onVariant(varSmtp, [&](SmtpHandle& h) { return DoSmtpLogout(h); });
}

} // namespace web

#include "moc_clsEMail.cpp"
