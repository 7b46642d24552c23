/*
 * Logs on to a POP3 mailbox, counts its messages and retrieves them, and turns the outcomes into
 * texts or a count. The work goes through one MailTransfer, which keeps the connection between
 * requests. A flag set by a successful log-on governs the rest: counting and logging off are
 * turned away without it, and a second log-on is turned away while it is set.
 */
#include "platform/mail/CMailPop3.h"

#include "platform/mail/MailTransfer.h"

namespace mail {

namespace {

// Our results as the classic result codes (0 success; 9999: not in the table).
int resultCode(MailResult r) {
    // The three timeouts share code 13. Results without a code become 9999, which GetPopErrMsg
    // shows as "Unknown error".
    switch (r) {
        case MailResult::Ok: return 0;
        case MailResult::CannotConnect: return 1;
        case MailResult::LogonRefused: return 4;
        case MailResult::CannotResolve: return 11;
        case MailResult::Timeout:
        case MailResult::ResolveTimeout:
        case MailResult::SocketTimeout: return 13;
        default: return 9999;
    }
}

} // namespace

CMailPop3::CMailPop3() : m_pop(std::make_unique<MailTransfer>()) {}

CMailPop3::~CMailPop3() {
    // An open log-on is ended with the object, while m_pop still exists.
    if (m_loggedOn)
        DoPopLogout();
}

QString CMailPop3::noEncryptionText() {
    return QStringLiteral("The mail server offers no encrypted connection; log-on refused.");
}

QString CMailPop3::certificateText() { return QStringLiteral("The mail server's certificate could not be verified."); }

QString CMailPop3::GetPopErrMsg(int lngCode) {
    switch (lngCode) {
        case 1: return QStringLiteral("Error connecting to host");
        case 2: return QStringLiteral("Invalid user name");
        case 3: return QStringLiteral("A pending operation is in progress");
        case 4: return QStringLiteral("Invalid user name or password");
        case 6: return QStringLiteral("Already connected to the mail server");
        case 7: return QStringLiteral("The operation was cancelled");
        case 8: return QStringLiteral("Connection lost");
        case 11: return QStringLiteral("Could not resolve host");
        case 12: return QStringLiteral("Timeout while resolving host");
        case 13: return QStringLiteral("Timeout connecting to host");
        case 128: return QStringLiteral("Could not create thread");
        case 1024: return QStringLiteral("No authorization mode");
        default: return QStringLiteral("Unknown error");
    }
}

QString CMailPop3::DoPopLogin(int lngTimeout, const QString& strPopServer, int lngPopPort, const QString& strAccount,
                              const QString& strPassword) {
    if (m_loggedOn)
        return GetPopErrMsg(6);
    m_pop->setServer(MailTransfer::Pop3, strPopServer, lngPopPort, lngTimeout);
    m_pop->setLogon(strAccount, strPassword);
    // The transfer connects and logs on before it sends its command, so NOOP, which changes
    // nothing in the mailbox, is enough to test the account.
    const MailResult r = m_pop->perform({QByteArrayLiteral("NOOP"), {}, {}, nullptr});
    // These two results have no classic code and must be caught before resultCode, which would
    // reduce them to "Unknown error".
    if (r == MailResult::NoEncryption)
        return noEncryptionText();
    if (r == MailResult::Certificate)
        return certificateText();
    m_loggedOn = r == MailResult::Ok;
    return m_loggedOn ? QString() : GetPopErrMsg(resultCode(r));
}

QString CMailPop3::DoPopLogout() {
    if (!m_loggedOn)
        return GetPopErrMsg(1);
    m_pop->close();
    m_loggedOn = false;
    return {};
}

QString CMailPop3::GetPopMessages() {
    // Every waiting message is retrieved and left on the server (nothing is deleted); how
    // the retrieval went is not the caller's concern.
    const int count = GetPopCount();
    // POP3 numbers messages from 1. A count of 0 or -1 skips the loop, and the first failure ends
    // it.
    for (int i = 1; i <= count; ++i) {
        // The final true announces a reply of many lines. The transfer reads the message text and
        // discards it.
        MailTransfer::Request retrieve{QByteArrayLiteral("RETR ") + QByteArray::number(i), {}, {}, nullptr, true};
        if (m_pop->perform(retrieve) != MailResult::Ok)
            break;
    }
    return {};
}

int CMailPop3::GetPopCount() {
    if (!m_loggedOn)
        return -1;
    if (m_pop->perform({QByteArrayLiteral("STAT"), {}, {}, nullptr}) != MailResult::Ok)
        return -1;
    // "+OK <count> <size>" is the last reply.
    for (auto it = m_pop->replies().crbegin(); it != m_pop->replies().crend(); ++it)
        if (it->startsWith("+OK ")) {
            bool ok = false;
            const int n = it->mid(4).split(' ').value(0).toInt(&ok);
            // A first word that is no number, as in "+OK ready", counts as a failure.
            return ok && n >= 0 ? n : -1;
        }
    return -1;
}

} // namespace mail
