// The main window's count of waiting mail over the accounts, against the loopback POP3
// server of the tests.
#include "../platform/ado/AdoTestDatabase.h"
#include "support/MailAccounts.h"
#include "support/MailServers.h"
#include "support/TestSupport.h"

#include "catalog/UserPasswords.h"
#include "mainwindow/MailCheck.h"
#include "platform/crypt/Cipher.h"

#include <gtest/gtest.h>

// Stores three mail accounts in a SQLite table, runs the count over them once and compares the
// result as a whole. One account logs on and has mail, one has no POP server and one has a wrong
// password, so the single run covers a counted, a skipped and a refused account.
TEST(MailCheck, CountsEveryAccountWithAPopServer) {
    qztest::MailTestHome home;
    qztest::MailServer server(home, qztest::MailServer::Pop3, true);
    ASSERT_TRUE(server.ready());
    cipher::setKeyFile(home.path() + QStringLiteral("/cipher.key"));
    adotest::TestDatabase db(adotest::Engine::Sqlite);
    ado::Connection conn;
    conn.Open(db.connectionString());
    qztest::createMailAccountsTable(conn);
    // WHERE 1=0 opens the recordset without rows, as it is used just to add one; the keyset cursor
    // with optimistic locking makes it writable. The `server` parameter hides the MailServer of
    // the same name inside the lambda.
    const auto add = [&](const QString& description, const QString& server, int port, const QString& password) {
        ado::Recordset rs;
        rs.Open(QStringLiteral("SELECT * FROM qzZSystemWebAccounts WHERE 1=0"), conn, ado::adOpenKeyset,
                ado::adLockOptimistic);
        rs.AddNew();
        rs.Fields(QStringLiteral("qzEmailName")).setValue(description + QStringLiteral("@example.org"));
        rs.Fields(QStringLiteral("qzDescription")).setValue(description);
        rs.Fields(QStringLiteral("qzAccountName")).setValue(QStringLiteral("ann"));
        rs.Fields(QStringLiteral("qzPassword")).setValue(catalog::StoredMailPassword(password));
        rs.Fields(QStringLiteral("qzPopServer")).setValue(server);
        rs.Fields(QStringLiteral("qzPopPort")).setValue(port);
        rs.Update();
    };
    add(QStringLiteral("Office"), QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("Pa55'word"));
    add(QStringLiteral("Send only"), QString(), 0, QString());
    add(QStringLiteral("Home"), QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("wrong"));

    const modMain::MailCount count = modMain::CountWaitingMail(conn);
    // A refused log-on still leaves the count complete: Office gives 3, Home adds its error text
    // to the tip and nothing to the total, and Send only appears nowhere.
    EXPECT_TRUE(count.complete);
    EXPECT_EQ(count.total, 3);
    EXPECT_EQ(count.tip, QStringLiteral("Office 3, Home Invalid user name or password"));
}
