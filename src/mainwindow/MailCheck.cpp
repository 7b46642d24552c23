/*
 * Counts waiting mail by logging on to each account's server in turn and adding up the answers.
 * CountWaitingMail() gets its client from MakePop3Check(), which uses the factory set by
 * SetPop3CheckFactory() or else a thin wrapper around the mail library. One client serves all
 * accounts of a run, so each log-on that succeeds is followed by a count and a log-out before the
 * next account.
 */
#include "mainwindow/MailCheck.h"

#include "catalog/UserPasswords.h"
#include "core/ValueReaders.h"
#include "platform/ado/Recordset.h"
#include "platform/mail/CMailPop3.h"

namespace mainwindow {

namespace {

class LibraryPop3Check : public Pop3Check {
public:
    QString DoPopLogin(int lngTimeout, const QString& strPopServer, int lngPopPort, const QString& strAccount,
                       const QString& strPassword) override {
        return m_pop.DoPopLogin(lngTimeout, strPopServer, lngPopPort, strAccount, strPassword);
    }
    int GetPopCount() override { return m_pop.GetPopCount(); }
    QString DoPopLogout() override { return m_pop.DoPopLogout(); }

private:
    mail::CMailPop3 m_pop;
};

Pop3CheckFactory& factory() {
    // Built on first use, so a factory can be set at any time, even while other static objects are
    // being made.
    static Pop3CheckFactory f;
    return f;
}

} // namespace

void SetPop3CheckFactory(Pop3CheckFactory f) { factory() = std::move(f); }

std::unique_ptr<Pop3Check> MakePop3Check() {
    if (factory())
        return factory()();
    return std::make_unique<LibraryPop3Check>();
}

} // namespace mainwindow

namespace modMain {

MailCount CountWaitingMail(const ado::Connection& conn) {
    MailCount result;
    ado::Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM qzZSystemWebAccounts"), conn, ado::adOpenKeyset, ado::adLockReadOnly);
    // Made at the first account that names a server, so a table without one needs no client.
    std::unique_ptr<mainwindow::Pop3Check> pop;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const QString server = ReadStringValue(&rs, QStringLiteral("qzPopServer"), QString(), true);
        if (server.isEmpty())
            continue;
        const QString description = ReadStringValue(&rs, QStringLiteral("qzDescription"), QString(), true);
        const QString account = ReadStringValue(&rs, QStringLiteral("qzAccountName"), QString(), true);
        const QString password = catalog::MailPassword(rs.Fields(QStringLiteral("qzPassword")).Value());
        int port = ReadLongValue(&rs, QStringLiteral("qzPopPort"), 110, true);
        // A stored port of 0 or below is replaced by 110 as well.
        if (port <= 0)
            port = 110;
        if (!pop)
            pop = mainwindow::MakePop3Check();
        const QString error = pop->DoPopLogin(15, server, port, account, password);
        int count = 0;
        if (error.isEmpty()) {
            count = pop->GetPopCount();
            pop->DoPopLogout();
            // The early return leaves complete false, though total and tip may already hold the
            // accounts counted before this one.
            if (count < 0)
                return result;
        }
        // A failed log-on puts its error text in the tip and adds 0, and the loop goes on: with 3
        // messages in one account and a failed second one, total is 3 and complete still becomes
        // true.
        const QString entry = description + QLatin1Char(' ') + (error.isEmpty() ? QString::number(count) : error);
        result.tip = result.tip.isEmpty() ? entry : result.tip + QStringLiteral(", ") + entry;
        result.total += count;
    }
    result.complete = true;
    return result;
}

} // namespace modMain
