// SMTP replies as report mailing reads them: log-on without an account (so no TLS is
// required and the replies reach every step), one mail sent, log-off, with the protocol
// log written.

#include "FuzzSupport.h"
#include "OneCertificate.h"
#include "ReplyServer.h"

#include "platform/mail/MailMessage.h"
#include "platform/mail/SmtpClient.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::init();
    fuzz::trustOneCertificate();
    const int port = fuzz::ReplyServer::port();
    fuzz::ReplyServer::setReplies(fuzz::bytes(data, size));
    mail::SmtpClient client;
    mail::SmtpLogon logon;
    logon.server = QStringLiteral("127.0.0.1");
    logon.port = port;
    logon.timeoutSeconds = 2;
    logon.logName = QStringLiteral("elog.txt");
    if (client.logon(logon) == mail::MailResult::Ok) {
        mail::MailMessage message;
        message.from = QStringLiteral("from@example.org");
        message.to = QStringList{QStringLiteral("to@example.org")};
        message.subject = QStringLiteral("Report");
        message.body = QStringLiteral("Rows\r\n.\r\nmore");
        client.send(message);
        client.logoff();
    }
    return 0;
}
