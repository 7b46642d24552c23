// "Email Settings": the stored senders, a new sender, and the SMTP log-on against the
// loopback server of the tests, on SQLite and PostgreSQL.
#include "../platform/ado/AdoTestDatabase.h"
#include "support/MailAccounts.h"
#include "support/MailServers.h"
#include "support/TestSupport.h"

#include "catalog/UserPasswords.h"
#include "core/SessionState.h"
#include "platform/crypt/Cipher.h"
#include "reports/frmEmailFrom.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using adotest::Engine;
using reports::frmEmailFrom;

namespace {

// The default password of add(). LogsOnWithTheStoredAccount later searches the protocol log for
// exactly this text and for its Base64 form.
const QString kPassword = QStringLiteral("Pa55'word");

// One engine's test database, holding the mail accounts table, with a connection to it. The
// members are destroyed in reverse order, so the connection goes before the database it is open
// on.
struct AccountsDb {
    std::unique_ptr<adotest::TestDatabase> db;
    ado::Connection conn;

    // The key file is set before anything else because add() enciphers its password. The table is
    // created here, so a test starts with no senders.
    bool open(Engine engine, const QString& keyFolder) {
        cipher::setKeyFile(keyFolder + QStringLiteral("/cipher.key"));
        db = std::make_unique<adotest::TestDatabase>(engine);
        // An empty connection string means there is no database for this engine. db stays set all
        // the same, because SetUp() reads the reason from db->error().
        if (db->connectionString().isEmpty())
            return false;
        conn.Open(db->connectionString());
        qztest::createMailAccountsTable(conn);
        return true;
    }
    // A stored sender; the password enciphered as the program stores it.
    void add(const QString& address, const QString& server, const QVariant& port, const QString& domain,
             const QString& password = kPassword) {
        ado::Recordset rs;
        rs.Open(QStringLiteral("SELECT * FROM qzZSystemWebAccounts WHERE 1=0"), conn, ado::adOpenKeyset,
                ado::adLockOptimistic);
        rs.AddNew();
        rs.Fields(QStringLiteral("qzEmailName")).setValue(address);
        rs.Fields(QStringLiteral("qzAccountName")).setValue(QStringLiteral("ann"));
        rs.Fields(QStringLiteral("qzPassword")).setValue(catalog::StoredMailPassword(password));
        rs.Fields(QStringLiteral("qzSmtpServer")).setValue(server);
        // A QVariant, so that a test can store Null (a default QVariant) as well as the number 0.
        rs.Fields(QStringLiteral("qzSmtpPort")).setValue(port);
        rs.Fields(QStringLiteral("qzDomainName")).setValue(domain);
        rs.Update();
        rs.Close();
    }
    // Reads through a recordset of its own, so it sees what the form has written and not an
    // earlier copy. With no matching row the result is an invalid QVariant, whose toString() is
    // empty just like that of an empty column; rows() tells the two apart.
    QVariant value(const QString& address, const QString& column) {
        ado::Recordset rs;
        rs.Open(QStringLiteral("SELECT * FROM qzZSystemWebAccounts WHERE qzEmailName=?"), conn, ado::adOpenStatic,
                ado::adLockReadOnly, QVariantList{address});
        return rs.IsEOF() ? QVariant() : rs.Fields(column).Value();
    }
    int rows() {
        ado::Recordset rs;
        rs.Open(QStringLiteral("SELECT qzAccountId FROM qzZSystemWebAccounts"), conn, ado::adOpenStatic,
                ado::adLockReadOnly);
        return int(rs.RecordCount());
    }
};

// Each test runs once for each engine, on a fresh folder and database. home is declared before db,
// so the folder with the cipher key outlives the connection.
class EmailFrom : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        // A fatal failure in SetUp() makes GoogleTest skip the test body, so the tests can use
        // db.conn without checking it.
        ASSERT_TRUE(db.open(GetParam(), home.path())) << db.db->error().toStdString();
        Session().gstrAppTitle = QStringLiteral("Acme");
    }
    qztest::MailTestHome home;
    AccountsDb db;
};

} // namespace

// With no stored sender there is nothing to pick, so Prepare() switches to manual entry and
// disables the list.
TEST_P(EmailFrom, EmptyTableOpensOnANewSender) {
    frmEmailFrom form;
    form.Prepare(QString(), db.conn);
    EXPECT_TRUE(form.optManual->isChecked());
    EXPECT_FALSE(form.cboFrom->isEnabled());
    EXPECT_TRUE(form.txtServer->isEnabled());
    form.txtServer->setText(QStringLiteral("mail.example.org"));
    form.txtEmailName->setText(QStringLiteral("ann@example.org"));
    form.show();
    // QPixmap::save() creates no folders, so the path is made first.
    QDir().mkpath(QStringLiteral(QZ_SCREENSHOT_DIR));
    form.grab().save(QStringLiteral(QZ_SCREENSHOT_DIR "/email_settings.png"));

    // Nothing typed: asked for the values, the dialog stays.
    form.txtServer->clear();
    // The answer is queued before the click because the box opens and closes inside cmdOk_Click().
    // The address is still filled in here: the blank server alone is enough to bring the box.
    qztest::dialogs().expectMsgBox();
    form.cmdOk_Click();
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{QStringLiteral("Please enter required mail values.")});
    EXPECT_FALSE(form.ok());
    EXPECT_TRUE(form.cmdOk->isEnabled());
}

// Bob is added first, so finding Ann shows a real match and not the fallback to the first entry.
// The list shows the address in its stored spelling, not the one asked for.
TEST_P(EmailFrom, PreselectsWithoutRegardToCaseElseTheFirst) {
    db.add(QStringLiteral("bob@example.org"), QStringLiteral("h"), 25, QString());
    db.add(QStringLiteral("Ann@Example.org"), QStringLiteral("h"), 25, QString());
    frmEmailFrom form;
    form.Prepare(QStringLiteral("ann@example.ORG"), db.conn);
    EXPECT_TRUE(form.optPreset->isChecked());
    EXPECT_TRUE(form.cboFrom->isEnabled());
    EXPECT_FALSE(form.txtServer->isEnabled());
    EXPECT_EQ(form.cboFrom->currentText(), QStringLiteral("Ann@Example.org"));
    // A second Prepare() on the same form fills the list anew: the count stays 2 instead of
    // growing to 4.
    form.Prepare(QStringLiteral("nobody@example.org"), db.conn);
    EXPECT_EQ(form.cboFrom->currentIndex(), 0);
    EXPECT_EQ(form.cboFrom->count(), 2);
}

// A new sender is stored once it logs on, or after a failed log-on when the user says so;
// its server may name the port. An apostrophe in the address is just a letter.
TEST_P(EmailFrom, ANewSenderIsSavedOnceItLogsOnOrWhenTheUserSaysSo) {
    // The server runs without TLS. It still serves here because the sender typed below has a blank
    // account and password; a stored account is refused on such a server, as
    // LogsOnWithTheStoredAccount shows.
    qztest::MailServer plain(home, qztest::MailServer::Smtp, false);
    ASSERT_TRUE(plain.ready());
    const int dead = qztest::freeLoopbackPort();
    const QString address = QStringLiteral("o'neil@example.org");
    // Server, port and domain all differ from what is typed below, so each column shows whether
    // the row was overwritten.
    db.add(address, QStringLiteral("old.example.org"), 587, QStringLiteral("example.org"));
    frmEmailFrom form;
    form.Prepare(QString(), db.conn);
    form.optManual->setChecked(true);
    form.txtEmailName->setText(address);
    form.txtServer->setText(QStringLiteral("127.0.0.1:%1").arg(dead));
    form.txtDisplayName->setText(QStringLiteral("O'Neil"));

    // Nobody at that port: said with the port typed; No keeps the stored row as it was.
    qztest::dialogs().expectMsgBox(ui::vbNo);
    form.cmdOk_Click();
    // A reference, not a snapshot: after clear() and the second click it shows the two new boxes.
    const auto& calls = qztest::dialogs().calls();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].title, QStringLiteral("Server Error"));
    // The second button, No, is the default, so pressing Enter does not store a sender that failed
    // to log on.
    EXPECT_EQ(calls[0].flags, ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2);
    EXPECT_TRUE(calls[0].text.endsWith(
        QStringLiteral("\r\nServer: 127.0.0.1\r\nPort: %1\r\n\r\nSave this sender anyway?").arg(dead)))
        << calls[0].text.toStdString();
    EXPECT_FALSE(form.ok());
    EXPECT_TRUE(form.cmdOk->isEnabled());
    EXPECT_EQ(db.value(address, QStringLiteral("qzSmtpServer")).toString(), QStringLiteral("old.example.org"));

    // Yes, then No to overwriting the stored row: still as it was.
    qztest::dialogs().clear();
    // The answers are used in the order queued: Yes to saving despite the failed log-on, No to
    // overwriting.
    qztest::dialogs().expectMsgBox(ui::vbYes);
    qztest::dialogs().expectMsgBox(ui::vbNo);
    form.cmdOk_Click();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[1].text, QStringLiteral("Email Name Already Exists.\r\nOverwrite Existing Data?"));
    EXPECT_EQ(calls[1].title, QStringLiteral("Email Settings"));
    EXPECT_EQ(db.value(address, QStringLiteral("qzSmtpPort")).toInt(), 587);
    EXPECT_EQ(db.rows(), 1);

    // A server that answers: logged on, then asked before the row is overwritten, with
    // blank account and password, no domain, and the port typed.
    form.txtServer->setText(QStringLiteral("127.0.0.1:%1").arg(plain.port()));
    qztest::dialogs().clear();
    // One answer is enough this time: the log-on succeeds, so only the overwrite question is left.
    qztest::dialogs().expectMsgBox(ui::vbYes);
    form.cmdOk_Click();
    ASSERT_TRUE(form.ok()) << qztest::dialogs().messages().join('|').toStdString();
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{"Email Name Already Exists.\r\nOverwrite Existing Data?"});
    EXPECT_EQ(form.session()->FromAddr, address);
    // Still one row: overwriting must not leave a second one with the same address.
    EXPECT_EQ(db.rows(), 1);
    EXPECT_EQ(db.value(address, QStringLiteral("qzSmtpServer")).toString(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(db.value(address, QStringLiteral("qzSmtpPort")).toInt(), plain.port());
    EXPECT_EQ(db.value(address, QStringLiteral("qzDescription")).toString(), QStringLiteral("O'Neil"));
    EXPECT_EQ(db.value(address, QStringLiteral("qzDomainName")).toString(), QString());
    EXPECT_EQ(db.value(address, QStringLiteral("qzAccountName")).toString(), QString());
    // EmailLogoff() clears the handle it is given, so it gets a named copy. It returns an error
    // text, empty when all went well.
    web::SmtpHandle session = form.session();
    EXPECT_EQ(modMain::EmailLogoff(session), QString());

    // A new address that cannot log on and No: no row at all.
    frmEmailFrom other;
    other.Prepare(QString(), db.conn);
    other.optManual->setChecked(true);
    other.txtEmailName->setText(QStringLiteral("new@example.org"));
    other.txtServer->setText(QStringLiteral("127.0.0.1:%1").arg(dead));
    qztest::dialogs().clear();
    qztest::dialogs().expectMsgBox(ui::vbNo);
    other.cmdOk_Click();
    EXPECT_EQ(db.rows(), 1);
    form.Prepare(address, db.conn);
    EXPECT_EQ(form.cboFrom->currentText(), address);
}

// Port 0 and Null both read back as 25, while 2525 is kept. The addresses a, b, c were added in
// alphabetical order, so the expected list fits either ordering of the senders.
TEST_P(EmailFrom, StoredPortZeroOrNullIsTwentyFive) {
    db.add(QStringLiteral("a@example.org"), QStringLiteral("h"), 0, QString());
    db.add(QStringLiteral("b@example.org"), QStringLiteral("h"), QVariant(), QString());
    db.add(QStringLiteral("c@example.org"), QStringLiteral("h"), 2525, QString());
    frmEmailFrom form;
    form.Prepare(QString(), db.conn);
    QList<int> ports;
    // The item data of each entry is the account id that ReadAccount() looks up.
    for (int i = 0; i < form.cboFrom->count(); ++i)
        ports << frmEmailFrom::ReadAccount(db.conn, form.cboFrom->itemData(i).toInt()).smtpPort;
    EXPECT_EQ(ports, (QList<int>{25, 25, 2525}));
    // An id with no row gives an empty account with port 0, not 25: the default is for a stored
    // row without a port.
    const reports::MailAccount none = frmEmailFrom::ReadAccount(db.conn, 999);
    EXPECT_EQ(none.smtpPort, 0);
    EXPECT_TRUE(none.address.isEmpty());
}

TEST_P(EmailFrom, LogsOnWithTheStoredAccount) {
    qztest::MailServer tls(home, qztest::MailServer::Smtp, true);
    qztest::MailServer plain(home, qztest::MailServer::Smtp, false);
    ASSERT_TRUE(tls.ready() && plain.ready());
    db.add(QStringLiteral("ann@example.org"), QStringLiteral("127.0.0.1"), tls.port(), QStringLiteral("example.org"));
    db.add(QStringLiteral("bad@example.org"), QStringLiteral("127.0.0.1"), tls.port(), QStringLiteral("example.org"),
           QStringLiteral("wrong"));
    db.add(QStringLiteral("plain@example.org"), QStringLiteral("127.0.0.1"), plain.port(),
           QStringLiteral("example.org"));
    // The server names its port; the stored one (the default 25) gives way.
    db.add(QStringLiteral("port@example.org"), QStringLiteral("127.0.0.1:%1").arg(tls.port()), 25,
           QStringLiteral("example.org"));

    // port is the number the error box must name; the cases that log on do not compare it.
    const struct {
        QString address;
        QString message; // "" when the log-on succeeds
        int port;
    } cases[] = {
        {QStringLiteral("bad@example.org"), QStringLiteral("ESMTP authentication failed."), tls.port()},
        {QStringLiteral("plain@example.org"),
         QStringLiteral("The mail server offers no encrypted connection; log-on refused."), plain.port()},
        {QStringLiteral("ann@example.org"), QString(), tls.port()},
        {QStringLiteral("port@example.org"), QString(), tls.port()},
    };
    for (const auto& c : cases) {
        qztest::dialogs().clear();
        frmEmailFrom form;
        form.Prepare(c.address, db.conn);
        // Only a failing case queues an answer. The box for a stored sender has no question about
        // saving, unlike the one for a typed sender.
        if (!c.message.isEmpty())
            qztest::dialogs().expectMsgBox();
        form.cmdOk_Click();
        EXPECT_EQ(form.ok(), c.message.isEmpty()) << c.address.toStdString();
        if (c.message.isEmpty()) {
            ASSERT_TRUE(form.session());
            EXPECT_EQ(form.session()->FromAddr, c.address);
            EXPECT_EQ(form.chosenAddress(), c.address);
            web::SmtpHandle session = form.session();
            EXPECT_EQ(modMain::EmailLogoff(session), QString());
            EXPECT_FALSE(session);
            continue;
        }
        ASSERT_EQ(qztest::dialogs().calls().size(), 1);
        EXPECT_EQ(qztest::dialogs().calls()[0].title, QStringLiteral("Server Error"));
        // The whole text is compared here, so nothing may follow the port number.
        EXPECT_EQ(qztest::dialogs().calls()[0].text,
                  c.message + QStringLiteral("\r\nServer: 127.0.0.1\r\nPort: ") + QString::number(c.port));
        EXPECT_TRUE(form.cmdOk->isEnabled());
    }
    // The password travels only inside TLS and is nowhere in the clear.
    bool authed = false;
    // The server ends each AUTH entry with its TLS state. Without the authed flag, a run with no
    // AUTH command at all would pass this loop unchecked.
    for (const QString& c : tls.commands()) {
        if (c.startsWith(QLatin1String("AUTH "))) {
            authed = true;
            EXPECT_TRUE(c.endsWith(QLatin1String("tls=1")));
        }
    }
    EXPECT_TRUE(authed);
    // The log must hold something, or the two searches after it would pass on nothing. AUTH LOGIN
    // sends a password in Base64, hence the second form.
    const QByteArray log = home.protocolLog();
    EXPECT_FALSE(log.isEmpty());
    EXPECT_FALSE(log.contains(kPassword.toUtf8()));
    EXPECT_FALSE(log.contains(kPassword.toUtf8().toBase64()));
    EXPECT_NE(db.value(QStringLiteral("ann@example.org"), QStringLiteral("qzPassword")).toString(), kPassword);
}

// The engine name becomes the end of the test name; GoogleTest wants such names unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Engines, EmailFrom, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         [](const auto& info) { return adotest::engineName(info.param).toStdString(); });
