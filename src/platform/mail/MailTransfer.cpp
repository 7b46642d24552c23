/*
 * Runs one mail upload or one POP3 or SMTP command at a time through libcurl and reports the
 * outcome as a MailResult. The server and log-on are stored first; perform then sets up the reused
 * easy handle, drives it on the multi handle and has curl's code translated. During the transfer
 * the debug callback collects replies, notes the first refused command and feeds the log, and the
 * translation relies on those notes. The connection stays cached in the multi handle between calls
 * until close or a change of server drops it. Waiting runs the event loop, so other program code
 * can run before perform returns.
 */
#include "platform/mail/MailTransfer.h"

#include "platform/win/Registry.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <curl/curl.h>

namespace mail {

namespace {

CURL* easy(void* p) { return static_cast<CURL*>(p); }
CURLM* multi(void* p) { return static_cast<CURLM*>(p); }

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

bool validHost(const QString& host) {
    // The host becomes part of a URL, so characters such as "/", "@" or "?" that would change its
    // meaning are refused. Colons pass only among hex digits and dots, as in "fe80::1".
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9._-]+$|^\\[?[0-9A-Fa-f:.]+\\]?$"));
    return re.match(host).hasMatch();
}

} // namespace

QString certificateFile() {
    const QString key = QStringLiteral("Software\\Brackenfold\\Quillark\\Mail");
    // The user's setting wins over the machine's. With neither, perform leaves curl's default
    // certificates in use.
    for (win::RegistryRoot root : {win::RegistryRoot::CurrentUser, win::RegistryRoot::LocalMachine}) {
        const QString file = win::RegistryKey(root, key).value(QStringLiteral("CertificateFile")).data.toString();
        if (!file.isEmpty())
            return file;
    }
    return {};
}

MailTransfer::MailTransfer() {
    // A static local, so curl's global set-up runs once, before the first handle is made.
    static CurlGlobal global;
    m_multi = curl_multi_init();
    m_easy = curl_easy_init();
}

MailTransfer::~MailTransfer() {
    // Ends the cached connections. It leaves a fresh multi handle, which is cleaned up below after
    // the easy handle.
    close();
    if (m_easy)
        curl_easy_cleanup(easy(m_easy));
    if (m_multi)
        curl_multi_cleanup(multi(m_multi));
}

ServerAddress SplitServer(const QString& server, int port) {
    const QString s = server.trimmed();
    const qsizetype colon = s.lastIndexOf(QLatin1Char(':'));
    // One colon, or a bracketed address before the last: more would be a bare IPv6 address.
    const bool bracketed = s.startsWith(QLatin1Char('[')) && colon > 0 && s[colon - 1] == QLatin1Char(']');
    // "mail.example.org:2525" is split. "fe80::1" has several colons and "[::1]" has no "]" before
    // its last one, so both come back whole with the given port.
    if (colon <= 0 || (!bracketed && s.indexOf(QLatin1Char(':')) != colon))
        return {s, port};
    const QString digits = s.mid(colon + 1).trimmed();
    bool ok = !digits.isEmpty();
    for (const QChar c : digits)
        ok = ok && c.isDigit();
    if (!ok)
        return {s, port};
    QString host = s.left(colon).trimmed();
    // "[::1]:110" yields the host "::1"; perform puts the brackets back for the URL.
    if (bracketed)
        host = host.mid(1, host.size() - 2);
    // Too many digits for a port: a port outside 0-65535, which fails to connect.
    return {host, digits.size() > 6 ? -1 : digits.toInt()};
}

void MailTransfer::setServer(Protocol protocol, const QString& server, int port, int timeoutSeconds) {
    const ServerAddress a = SplitServer(server, port);
    // Compared after the split, so "host:110" and "host" with port 110 count as the same server
    // and keep the connection. A new timeout alone does not close it.
    if (protocol != m_protocol || a.host != m_host || a.port != m_port)
        close();
    m_protocol = protocol;
    m_host = a.host;
    m_port = a.port;
    m_timeout = timeoutSeconds;
}

void MailTransfer::setLogon(const QString& account, const QString& password) {
    m_account = account;
    m_password = password;
    // Registered before a transfer can send the password, so the log can mask it.
    m_log.addSecret(password);
}

void MailTransfer::close() {
    // Cleaning the multi handle closes its cached connections politely (QUIT); a fresh
    // one serves the next transfer.
    if (m_multi) {
        curl_multi_cleanup(multi(m_multi));
        m_multi = curl_multi_init();
    }
}

MailResult MailTransfer::mapResult(int code) const {
    // A refusing reply (4xx, 5xx) while sending a mail: which step it refused.
    if (code != CURLE_OK && !m_refusedCommand.isEmpty() && m_protocol == Smtp) {
        const QByteArray command = m_refusedCommand.toUpper();
        if (command.startsWith("MAIL FROM"))
            return MailResult::SenderRefused;
        if (command.startsWith("RCPT TO"))
            return MailResult::RecipientRefused;
        if (command.startsWith("DATA") || command == ".")
            return MailResult::MessageRefused;
    }
    switch (code) {
        case CURLE_OK: return MailResult::Ok;
        case CURLE_COULDNT_CONNECT: return MailResult::CannotConnect;
        case CURLE_COULDNT_RESOLVE_HOST: return MailResult::CannotResolve;
        case CURLE_OPERATION_TIMEDOUT: {
            // Which step ran out of time: resolving, connecting or waiting for a reply.
            curl_off_t lookup = 0, connect = 0;
            curl_easy_getinfo(easy(m_easy), CURLINFO_NAMELOOKUP_TIME_T, &lookup);
            curl_easy_getinfo(easy(m_easy), CURLINFO_CONNECT_TIME_T, &connect);
            // A reply proves there was a connection, even a reused one, so the wait was for the
            // server's next answer.
            if (connect > 0 || !m_replies.isEmpty())
                return MailResult::SocketTimeout;
            static const QRegularExpression number(QStringLiteral("^[0-9]+(\\.[0-9]+){3}$|:"));
            return lookup == 0 && !number.match(m_host).hasMatch() ? MailResult::ResolveTimeout : MailResult::Timeout;
        }
        case CURLE_LOGIN_DENIED: return MailResult::LogonRefused;
        case CURLE_AUTH_ERROR: return MailResult::AuthNotSupported;
        case CURLE_WEIRD_SERVER_REPLY: return MailResult::ProtocolError;
        case CURLE_USE_SSL_FAILED: return MailResult::NoEncryption;
        // A failed TLS handshake and an unreadable certificate file are reported as a certificate
        // failure too.
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CONNECT_ERROR: return MailResult::Certificate;
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING: return MailResult::SocketError;
        default: return MailResult::Other;
    }
}

int MailTransfer::debugCallback(void*, int type, char* data, size_t size, void* self) {
    auto* t = static_cast<MailTransfer*>(self);
    // The data has no terminating null, so its length comes from size.
    const QByteArray block(data, qsizetype(size));
    // Only protocol lines are handled. Curl's own remarks and the mail text come under other types
    // and stay out of the log.
    if (type == CURLINFO_HEADER_IN) {
        for (QByteArray line : block.split('\n')) {
            if (line.endsWith('\r'))
                line.chop(1);
            if (line.isEmpty())
                continue;
            // The first refusal (4xx, 5xx) and the command it answered; curl's QUIT
            // afterwards must not hide it.
            if (t->m_refusedCommand.isEmpty() && (line.startsWith('4') || line.startsWith('5')))
                t->m_refusedCommand = t->m_lastCommand.isEmpty() ? QByteArray("?") : t->m_lastCommand;
            t->m_replies << line;
        }
        t->m_log.write(true, block);
    } else if (type == CURLINFO_HEADER_OUT) {
        const QByteArray line = block.trimmed();
        // When a block holds several lines, the last is the command a reply is matched with.
        if (!line.isEmpty())
            t->m_lastCommand = line.split('\n').last().trimmed();
        t->m_log.write(false, block);
    }
    return 0;
}

size_t MailTransfer::readCallback(char* buffer, size_t size, size_t items, void* self) {
    auto* t = static_cast<MailTransfer*>(self);
    if (!t->m_upload)
        return 0;
    // Hands out the mail piece by piece: 40000 bytes through a 16384-byte buffer go as 16384,
    // 16384 and 7232. A further call returns 0, which means the end.
    const qsizetype n = qMin(qsizetype(size * items), t->m_upload->size() - t->m_uploadPos);
    memcpy(buffer, t->m_upload->constData() + t->m_uploadPos, size_t(n));
    t->m_uploadPos += n;
    return size_t(n);
}

// Reports all bytes as taken; a smaller number would make curl abort the transfer.
size_t MailTransfer::discardCallback(char*, size_t size, size_t items, void*) { return size * items; }

MailResult MailTransfer::perform(const Request& request) {
    // Notes of the previous request would otherwise be read as this one's, also on the early
    // returns below.
    m_replies.clear();
    m_lastCommand.clear();
    m_refusedCommand.clear();
    m_detail.clear();
    if (m_host.isEmpty())
        return MailResult::NoServer;
    // A host name that cannot go into a URL is told as one that cannot be resolved; missing curl
    // handles give Other.
    if (!m_easy || !m_multi || !validHost(m_host))
        return m_easy && m_multi ? MailResult::CannotResolve : MailResult::Other;
    // No server listens on such a port (a typing slip in the account): told as a failed
    // connection, not left to the URL parser's unnamed failure. 0 stays the protocol's own.
    if (m_port < 0 || m_port > 65535)
        return MailResult::CannotConnect;

    CURL* e = easy(m_easy);
    // Clears the last request's options, or an upload's settings would leak into a following
    // command. Cached connections survive.
    curl_easy_reset(e);
    // On these ports TLS starts with the connection, which the "smtps" and "pop3s" schemes select.
    // On other ports it is negotiated after connecting.
    const bool implicitTls = (m_protocol == Smtp && m_port == 465) || (m_protocol == Pop3 && m_port == 995);
    // POP3 always logs on, so it always counts as having credentials.
    const bool credentials = !m_account.isEmpty() || !m_password.isEmpty() || m_protocol == Pop3;
    const QString scheme = QLatin1String(m_protocol == Smtp ? "smtp" : "pop3") + (implicitTls ? "s" : "");
    const QString host = m_host.contains(QLatin1Char(':')) && !m_host.startsWith(QLatin1Char('['))
        ? QLatin1Char('[') + m_host + QLatin1Char(']')
        : m_host;
    const QByteArray url =
        (scheme + QStringLiteral("://") + host + QLatin1Char(':') + QString::number(m_port) + QLatin1Char('/'))
            .toUtf8();
    curl_easy_setopt(e, CURLOPT_URL, url.constData());
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // With credentials, curl must reach TLS before logging on or give up, which mapResult reports
    // as NoEncryption. SMTP without an account asks for no upgrade.
    curl_easy_setopt(e, CURLOPT_USE_SSL, long(credentials ? CURLUSESSL_ALL : CURLUSESSL_NONE));
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 requires the certificate to name the host connected to.
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray ca = certificateFile().toUtf8();
    if (!ca.isEmpty())
        curl_easy_setopt(e, CURLOPT_CAINFO, ca.constData());
    const QByteArray user = m_account.toUtf8(), pass = m_password.toUtf8();
    if (credentials) {
        curl_easy_setopt(e, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(e, CURLOPT_PASSWORD, pass.constData());
    }
    // These limit the connecting and the wait for each reply, not the whole transfer, so a long
    // upload may outlast them. Zero or less keeps curl's defaults.
    if (m_timeout > 0) {
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, long(m_timeout));
        curl_easy_setopt(e, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(m_timeout));
    }
    // Curl calls the debug callback only in verbose mode. The replies and the refused command
    // depend on it, not just the log.
    curl_easy_setopt(e, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(e, CURLOPT_DEBUGFUNCTION, &MailTransfer::debugCallback);
    curl_easy_setopt(e, CURLOPT_DEBUGDATA, this);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &MailTransfer::discardCallback);
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorBuffer);

    // Each address is copied into the list, but curl keeps only a pointer to the list itself, so
    // it is freed after the transfer.
    curl_slist* rcpt = nullptr;
    for (const QByteArray& r : request.recipients)
        rcpt = curl_slist_append(rcpt, r.constData());
    if (request.upload) {
        m_upload = request.upload;
        m_uploadPos = 0;
        curl_easy_setopt(e, CURLOPT_MAIL_FROM, request.mailFrom.constData());
        curl_easy_setopt(e, CURLOPT_MAIL_RCPT, rcpt);
        curl_easy_setopt(e, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(e, CURLOPT_READFUNCTION, &MailTransfer::readCallback);
        curl_easy_setopt(e, CURLOPT_READDATA, this);
        curl_easy_setopt(e, CURLOPT_INFILESIZE_LARGE, curl_off_t(request.upload->size()));
    } else {
        // Replaces the command curl would send by default.
        curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, request.custom.constData());
        // STAT and NOOP answer with one line. Without this option curl would wait for the closing
        // "." line that only replies of many lines have.
        if (m_protocol == Pop3 && !request.multiLine)
            curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    }

    // Wait with the event loop running: the window stays live, its close can ask.
    CURLcode code = CURLE_OK;
    bool done = false;
    curl_multi_add_handle(multi(m_multi), e);
    while (!done) {
        int running = 0;
        curl_multi_perform(multi(m_multi), &running);
        int queued = 0;
        // A finished transfer's result comes only through this queue, so it is read after every
        // step.
        while (CURLMsg* m = curl_multi_info_read(multi(m_multi), &queued))
            if (m->msg == CURLMSG_DONE && m->easy_handle == e) {
                code = m->data.result;
                done = true;
            }
        if (done || running == 0)
            break;
        // Returns on network traffic or after 20 ms, so window events wait only briefly even when
        // the server is silent.
        curl_multi_poll(multi(m_multi), nullptr, 0, 20, nullptr);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // Detaches the easy handle for the next request. The connection stays with the multi handle,
    // so a STAT can follow a log-on without a new one.
    curl_multi_remove_handle(multi(m_multi), e);
    curl_slist_free_all(rcpt);
    // The mail belongs to the caller and is not kept past the call.
    m_upload = nullptr;
    // Curl's specific message is preferred; its general text for the code serves when the buffer
    // stayed empty.
    if (code != CURLE_OK)
        m_detail = QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(code));
    return mapResult(code);
}

} // namespace mail
