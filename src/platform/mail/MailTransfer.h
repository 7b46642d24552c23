#pragma once
// One mail connection over libcurl: the server's URL, the log-on, TLS and the protocol
// log, and transfers that wait with the event loop running (the multi interface), so
// windows stay responsive while a server is slow. The connection stays open between
// transfers and closes (with QUIT) when the object goes.
//
// Whenever a log-on is sent the connection must be encrypted: implicit TLS on the
// protocol's TLS port, STARTTLS or STLS on any other, the peer's certificate and host
// name checked against the system's bundle or the file named in the settings.

#include "platform/mail/MailLog.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace mail {

// What went wrong, in terms both protocols share.
enum class MailResult {
    Ok = 0,
    NoServer, // no server named
    CannotConnect,
    CannotResolve,
    Timeout, // no connection within the time-out
    LogonRefused, // wrong account or password
    AuthNotSupported, // no mechanism both sides know
    ProtocolError, // a reply the client did not expect
    NoEncryption, // credentials would go out in the clear
    Certificate, // the server's certificate or name did not check out
    Other,
    SenderRefused, // the server refused MAIL FROM
    RecipientRefused, // the server refused RCPT TO
    MessageRefused, // the server refused DATA or the message itself
    ResolveTimeout, // the host name was not resolved within the time-out
    SocketTimeout, // connected, but the server stopped answering
    SocketError, // the connection broke off
};

// The certificate bundle to check servers against: the registry's
// "Software\Brackenfold\Quillark\Mail" value "CertificateFile" (user, then machine);
// empty means the system's bundle.
QString certificateFile();

// A server text with its port: "host:port" or "[v6 address]:port" name their own port,
// which counts over `port`; a plain name, IP number or bare IPv6 address keeps `port`.
struct ServerAddress {
    QString host;
    int port = 0;
};
ServerAddress SplitServer(const QString& server, int port);

class MailTransfer {
public:
    enum Protocol { Smtp, Pop3 };

    MailTransfer();
    ~MailTransfer();
    MailTransfer(const MailTransfer&) = delete;
    MailTransfer& operator=(const MailTransfer&) = delete;

    // host may be a name or an IP number, with ":port" (see SplitServer); timeout in
    // seconds (0: none).
    void setServer(Protocol protocol, const QString& host, int port, int timeoutSeconds);
    // Credentials make TLS mandatory; empty account and password: no log-on.
    void setLogon(const QString& account, const QString& password);
    MailLog& log() { return m_log; }

    // Runs one command over the (possibly reused) connection. `custom` is the command
    // (NOOP, STAT, RETR 1); a mail is sent when `upload` is set (SMTP only). A POP3
    // command whose reply carries lines after its status (RETR, LIST) sets `multiLine`;
    // those lines are read and dropped.
    struct Request {
        QByteArray custom;
        QByteArray mailFrom;
        QList<QByteArray> recipients;
        const QByteArray* upload = nullptr;
        bool multiLine = false;
    };
    MailResult perform(const Request& request);

    // The server's reply lines of the last transfer, and curl's own words on a failure.
    const QList<QByteArray>& replies() const { return m_replies; }
    QString detail() const { return m_detail; }

    // Closes the connection (the protocol's QUIT).
    void close();

private:
    // curl's result as ours; a refusal is told by the command the refusing reply answered.
    MailResult mapResult(int code) const;
    static int debugCallback(void* handle, int type, char* data, size_t size, void* self);
    static size_t readCallback(char* buffer, size_t size, size_t items, void* self);
    static size_t discardCallback(char* buffer, size_t size, size_t items, void* self);

    void* m_multi = nullptr;
    void* m_easy = nullptr;
    Protocol m_protocol = Smtp;
    QString m_host;
    int m_port = 0;
    int m_timeout = 0;
    QString m_account, m_password;
    MailLog m_log;
    QList<QByteArray> m_replies;
    QByteArray m_lastCommand; // the last command line sent in this transfer
    QByteArray m_refusedCommand; // the command the transfer's first refusing reply answered
    QString m_detail;
    const QByteArray* m_upload = nullptr;
    qsizetype m_uploadPos = 0;
};

} // namespace mail
