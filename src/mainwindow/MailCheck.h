#pragma once
// The main window's count of waiting mail: every account of qzZSystemWebAccounts that
// names a POP3 server is asked for its count (15 seconds each, over TLS). The tool tip
// names each account with its count or the reason its log-on failed. The checks are the
// mail library's CMailPop3; tests put a fake in its place.

#include "platform/ado/Connection.h"

#include <QString>
#include <functional>
#include <memory>

namespace mainwindow {

class Pop3Check {
public:
    virtual ~Pop3Check() = default;
    // "" when logged on, else the error text.
    virtual QString DoPopLogin(int lngTimeout, const QString& strPopServer, int lngPopPort, const QString& strAccount,
                               const QString& strPassword) = 0;
    // Messages waiting; negative without a log-on or after a failure.
    virtual int GetPopCount() = 0;
    virtual QString DoPopLogout() = 0;
};

using Pop3CheckFactory = std::function<std::unique_ptr<Pop3Check>()>;
// The checks made from now on; an empty factory restores the mail library's.
void SetPop3CheckFactory(Pop3CheckFactory factory);
std::unique_ptr<Pop3Check> MakePop3Check();

} // namespace mainwindow

namespace modMain {

struct MailCount {
    bool complete = false; // false: a count failed and the check stopped (show nothing new)
    int total = 0;
    QString tip; // "Office 3, Home Invalid user name or password"
};

MailCount CountWaitingMail(const ado::Connection& conn);

} // namespace modMain
