#pragma once
// The main window's count of waiting mail: every account of qzZSystemWebAccounts that
// names a POP3 server is asked for its count (15 seconds each, over TLS). The tool tip
// names each account with its count or the reason its log-on failed.

#include "platform/ado/Connection.h"

#include <QString>

namespace modMain {

struct MailCount {
    bool complete = false;  // false: a count failed and the check stopped (show nothing new)
    int total = 0;
    QString tip;            // "Office 3, Home Invalid user name or password"
};

MailCount CountWaitingMail(const ado::Connection& conn);

} // namespace modMain
