#pragma once
// The loopback mail servers of the tests: an SMTP server (aiosmtpd) and a POP3 server
// of our own, each a short python3 script started on a free port of 127.0.0.1 (or where a
// test says) with a certificate made here by openssl, and stopped when the object goes.
// Their files (command logs, received messages) lie under build/mailtest/.

#include "platform/win/Registry.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qztest {

// A port nobody listens on now.
inline int freeLoopbackPort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(s);
    return port;
}

// Where a server listens.
struct MailEndpoint {
    QString host;
    int port = 0;
};

// Port 25 of a random loopback address (127.x.y.z, never 127.0.0.x, so runs side by side
// and tests expecting nobody at 127.0.0.1:25 are not disturbed), for a mail path that
// always uses port 25. An empty host and the reason in `why` when port 25 cannot be bound
// here: that needs root or CAP_NET_BIND_SERVICE.
inline MailEndpoint loopbackPort25(QString* why) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        QRandomGenerator* r = QRandomGenerator::global();
        const QString host =
            QStringLiteral("127.%1.%2.%3").arg(r->bounded(1, 255)).arg(r->bounded(0, 256)).arg(r->bounded(1, 255));
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        const int on = 1;
        ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(25);
        ::inet_pton(AF_INET, host.toLatin1().constData(), &a.sin_addr);
        const int bound = ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
        const int error = errno;
        ::close(s);
        if (bound == 0)
            return {host, 25};
        if (why)
            *why = QStringLiteral("port 25 of %1 cannot be bound: %2%3")
                       .arg(host, QString::fromLocal8Bit(std::strerror(error)),
                            error == EACCES ? QStringLiteral(" (ports below 1024 need root or CAP_NET_BIND_SERVICE)")
                                            : QString());
        if (error != EADDRINUSE)
            break;
    }
    return {};
}

// A loopback port that takes connections (the kernel completes them) and never answers.
class SilentListener {
public:
    SilentListener() {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(m_socket, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(m_socket, 8) == 0 &&
            ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            m_port = ntohs(a.sin_port);
    }
    ~SilentListener() { ::close(m_socket); }
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;
    int port() const { return m_port; }

private:
    int m_socket = -1;
    int m_port = 0;
};

// One folder per test under build/mailtest: the certificate, the user's data folder
// (where the protocol log goes) and the settings naming the certificate.
class MailTestHome {
public:
    MailTestHome()
        : m_dir(QStringLiteral(QZ_TEST_BUILD_DIR "/mailtest/XXXXXX")), m_oldData(qgetenv("XDG_DATA_HOME")),
          m_hadData(qEnvironmentVariableIsSet("XDG_DATA_HOME")) {
        QDir().mkpath(QStringLiteral(QZ_TEST_BUILD_DIR "/mailtest"));
        m_dir.setAutoRemove(qEnvironmentVariableIsEmpty("QZ_KEEP_MAILTEST"));
        const QString d = m_dir.path();
        qputenv("XDG_DATA_HOME", (d + QStringLiteral("/data")).toUtf8());
        win::RegistryKey::setRootFolder(d + QStringLiteral("/registry"));
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                       QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"), key(),
                       QStringLiteral("-out"), cert(), QStringLiteral("-days"), QStringLiteral("2"),
                       QStringLiteral("-subj"), QStringLiteral("/CN=localhost"), QStringLiteral("-addext"),
                       QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost")});
        openssl.waitForFinished(30000);
        win::RegistryKey k(win::RegistryRoot::CurrentUser, QStringLiteral("Software\\Brackenfold\\Quillark\\Mail"));
        k.setValue(QStringLiteral("CertificateFile"), win::RegistryType::String, cert());
        k.flush();
    }
    // The data folder comes back too: a later test of the same process finds its own.
    ~MailTestHome() {
        win::RegistryKey::setRootFolder(QString());
        if (m_hadData)
            qputenv("XDG_DATA_HOME", m_oldData);
        else
            qunsetenv("XDG_DATA_HOME");
    }
    QString path() const { return m_dir.path(); }
    QString cert() const { return m_dir.path() + QStringLiteral("/cert.pem"); }
    QString key() const { return m_dir.path() + QStringLiteral("/key.pem"); }
    bool certificateMade() const { return QFile::exists(cert()); }
    // The protocol log "elog.txt" as written.
    QByteArray protocolLog() const {
        QFile f(m_dir.path() + QStringLiteral("/data/Quillark/log/elog.txt"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString protocolLogPath() const { return m_dir.path() + QStringLiteral("/data/Quillark/log/elog.txt"); }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldData;
    bool m_hadData;
};

class MailServer {
public:
    enum Kind { Smtp, Pop3 };
    // Addresses an SMTP server answers with 550 at MAIL FROM and RCPT TO.
    struct Refusals {
        QString from, rcpt;
    };
    // tls false: a server that offers no encryption.
    MailServer(const MailTestHome& home, Kind kind, bool tls, const QString& user = QStringLiteral("ann"),
               const QString& password = QStringLiteral("Pa55'word"), int mailboxCount = 3, const Refusals& refuse = {})
        : MailServer(home, kind, tls, MailEndpoint{QStringLiteral("127.0.0.1"), freeLoopbackPort()}, user, password,
                     mailboxCount, refuse) {}
    // At a given address; only the SMTP server listens elsewhere than on 127.0.0.1.
    MailServer(const MailTestHome& home, Kind kind, bool tls, const MailEndpoint& at,
               const QString& user = QStringLiteral("ann"), const QString& password = QStringLiteral("Pa55'word"),
               int mailboxCount = 3, const Refusals& refuse = {})
        : m_host(at.host), m_port(at.port),
          m_out(home.path() + (kind == Smtp ? QStringLiteral("/smtp%1") : QStringLiteral("/pop%1")).arg(m_port)) {
        const QString script = QStringLiteral(QZ_TEST_SUPPORT_DIR) +
            (kind == Smtp ? QStringLiteral("/mail/smtp_server.py") : QStringLiteral("/mail/pop3_server.py"));
        const QString where = m_host == QLatin1String("127.0.0.1")
            ? QString::number(m_port)
            : m_host + QLatin1Char(':') + QString::number(m_port);
        QStringList args{script, where, m_out, tls ? QStringLiteral("tls") : QStringLiteral("plain")};
        if (kind == Pop3 || tls)
            args << home.cert() << home.key() << user << password;
        if (kind == Pop3)
            args << QString::number(mailboxCount);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QZ_SMTP_REFUSE_FROM"), refuse.from);
        env.insert(QStringLiteral("QZ_SMTP_REFUSE_RCPT"), refuse.rcpt);
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral("/usr/bin/python3"), args);
        QByteArray seen;
        while (m_process.waitForReadyRead(20000)) {
            seen += m_process.readAll();
            if (seen.contains("READY")) {
                m_ready = true;
                break;
            }
        }
    }
    ~MailServer() {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    bool ready() const { return m_ready; }
    // How many connections the SMTP server accepted.
    int connections() const {
        QFile f(m_out + QStringLiteral("/connections.txt"));
        return f.open(QIODevice::ReadOnly) ? int(f.readAll().count('\n')) : 0;
    }
    QString host() const { return m_host; }
    int port() const { return m_port; }
    QString folder() const { return m_out; }
    // The commands the server received: "VERB tls=0|1" lines.
    QStringList commands() const {
        QFile f(m_out + QStringLiteral("/commands.txt"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Message n (1-based) as the server saw it; empty when none came.
    QJsonObject message(int n) const {
        QFile f(m_out + QStringLiteral("/msg%1.json").arg(n));
        return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
    }
    QByteArray file(const QString& name) const {
        QFile f(m_out + QLatin1Char('/') + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QString m_host;
    int m_port;
    QString m_out;
    QProcess m_process;
    bool m_ready = false;
};

} // namespace qztest
