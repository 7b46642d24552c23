#include "mainwindow/MailCheck.h"

#include "catalog/UserPasswords.h"
#include "core/ValueReaders.h"
#include "platform/ado/Recordset.h"
#include "platform/mail/CMailPop3.h"

namespace modMain {

MailCount CountWaitingMail(const ado::Connection& conn)
{
    MailCount result;
    ado::Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM qzZSystemWebAccounts"), conn, ado::adOpenKeyset, ado::adLockReadOnly);
    mail::CMailPop3 pop;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const QString server = ReadStringValue(&rs, QStringLiteral("qzPopServer"), QString(), true);
        if (server.isEmpty())
            continue;
        const QString description = ReadStringValue(&rs, QStringLiteral("qzDescription"), QString(), true);
        const QString account = ReadStringValue(&rs, QStringLiteral("qzAccountName"), QString(), true);
        const QString password = catalog::MailPassword(rs.Fields(QStringLiteral("qzPassword")).Value());
        const int port = ReadLongValue(&rs, QStringLiteral("qzPopPort"), 110, true);
        const QString error = pop.DoPopLogin(15, server, port, account, password);
        int count = 0;
        if (error.isEmpty()) {
            count = pop.GetPopCount();
            pop.DoPopLogout();
            if (count < 0)
                return result;
        }
        const QString entry = description + QLatin1Char(' ') + (error.isEmpty() ? QString::number(count) : error);
        result.tip = result.tip.isEmpty() ? entry : result.tip + QStringLiteral(", ") + entry;
        result.total += count;
    }
    result.complete = true;
    return result;
}

} // namespace modMain
