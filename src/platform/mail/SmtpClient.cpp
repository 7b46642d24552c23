#include "platform/mail/SmtpClient.h"

namespace mail {

SmtpClient::SmtpClient() : m_transfer(std::make_unique<MailTransfer>()) {}

SmtpClient::~SmtpClient() {
    if (m_connected)
        logoff();
}

MailResult SmtpClient::logon(const SmtpLogon& logon) {
    m_logon = logon;
    const ServerAddress address = SplitServer(logon.server, logon.port);
    m_logon.server = address.host;
    m_logon.port = address.port;
    m_connected = false;
    m_transfer->close();
    m_transfer->log().open(logon.logName);
    m_transfer->setServer(MailTransfer::Smtp, logon.server, logon.port, logon.timeoutSeconds);
    if (logon.authenticate)
        m_transfer->setLogon(logon.account, logon.password);
    else
        m_transfer->setLogon(QString(), QString());
    // NOOP proves the connection and the log-on; the connection then stays open.
    const MailResult r = m_transfer->perform({QByteArrayLiteral("NOOP"), {}, {}, nullptr});
    m_connected = r == MailResult::Ok;
    return r;
}

MailResult SmtpClient::send(const MailMessage& message) {
    if (!m_connected)
        return MailResult::CannotConnect;
    const QByteArray mime = message.toMime();
    MailTransfer::Request request;
    // Line breaks inside an address would start SMTP commands of their own.
    auto envelope = [](QString a) { return a.remove(QLatin1Char('\r')).remove(QLatin1Char('\n')).trimmed().toUtf8(); };
    request.mailFrom = envelope(message.from);
    for (const QString& r : message.recipients())
        if (!envelope(r).isEmpty())
            request.recipients << envelope(r);
    // Without a recipient the transfer would send no mail and still report success.
    if (request.recipients.isEmpty())
        return MailResult::RecipientRefused;
    request.upload = &mime;
    return m_transfer->perform(request);
}

MailResult SmtpClient::logoff() {
    m_transfer->close();
    m_transfer->log().close();
    m_connected = false;
    return MailResult::Ok;
}

} // namespace mail
