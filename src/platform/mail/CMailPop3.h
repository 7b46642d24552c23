#pragma once
// How many messages wait on a POP3 server for one account. Operations report failure as
// a text (or a negative count) and never throw; texts follow the classic result codes.
// The log-on always goes over TLS (POP3S on 995, STLS on any other port): a server that
// offers neither is refused before the password leaves.

#include <QString>

#include <memory>

namespace mail {

class MailTransfer;

class CMailPop3 {
public:
    CMailPop3();
    ~CMailPop3();

    // "" when connected and logged on; else the text of the result code.
    QString DoPopLogin(int lngTimeout, const QString& strPopServer, int lngPopPort, const QString& strAccount,
                       const QString& strPassword);
    // "" on success.
    QString DoPopLogout();
    // Retrieves the waiting messages (they stay on the server); "" whether or not it worked.
    QString GetPopMessages();
    // The server's STAT count; negative without a log-on or on a failure.
    int GetPopCount();

    // The result codes' texts: 1 "Error connecting to host", 4 "Invalid user name or
    // password", ... "Unknown error" for codes not in the table.
    static QString GetPopErrMsg(int lngCode);

    // Text given when the server offers no encrypted connection.
    static QString noEncryptionText();
    // Text given when the server's certificate or name does not check out.
    static QString certificateText();

private:
    std::unique_ptr<MailTransfer> m_pop;
    bool m_loggedOn = false;
};

} // namespace mail
