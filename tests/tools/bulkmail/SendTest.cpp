// The send run against the loopback aiosmtpd server of the tests, on SQLite and
// PostgreSQL: a full run, Cancel between messages, a refused recipient, no server, the
// authenticated log-on over STARTTLS, and closing the window during a run.
#include "BulkMailFixture.h"
#include "support/MailServers.h"
#include "support/TestSupport.h"

#include "tools/bulkmail/frmEMail.h"
#include "tools/bulkmail/modEMail.h"
#include "web/clsEMail.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

using adotest::Engine;
using bulkmailtest::keys;
using qztest::MailServer;

namespace {

// Given both to the account and to the server, which must agree for the log-on to succeed; the
// protocol log is also searched for this text.
const QString kPassword = QStringLiteral("Pa55'word");
const QString kLetter = QStringLiteral("<p>Dear reader,</p><p>The <b>summer</b> news.</p>");
// What kLetter must become as plain text: the paragraph break turns into one line feed and the
// bold tags vanish.
const QString kPlain = QStringLiteral("Dear reader,\nThe summer news.");
constexpr qint32 kLetterId = 7;

// Every test runs once for each engine. The server, the database and the window all live in this
// process's reach, so a test can change rows behind the open window and then compare three records
// of a run: messages received, delivery rows and the two lists.
class SendTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.certificateMade());
        ASSERT_TRUE(db.open(GetParam(), home.path())) << db.error().toStdString();
        // The old sending date is a marker: a run that starts must replace it, and a run that
        // finds no server must leave it alone.
        db.addLetter(kLetterId, 3, QStringLiteral("Summer"), kLetter, QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)));
    }
    void TearDown() override { qztest::closeAllWindows(); }

    // Subscribers 11, 12, ... of list 3, "s1@x.test", ... (named "Subscriber 1", ...).
    void subscribers(int n) {
        for (int i = 1; i <= n; ++i)
            db.addSubscriber(10 + i, 3, address(i), QStringLiteral("Subscriber %1").arg(i));
    }
    static QString address(int i) { return QStringLiteral("s%1@x.test").arg(i); }

    // The account "news@x.test" on `server` and `n` subscribers, the window opened over them.
    frmEMail* openWith(const MailServer& server, int n) {
        // No domain, account or password is given, which makes this an account that sends without
        // authenticating. The rows are added before the window opens because it reads accounts and
        // subscribers while loading.
        db.addAccount(QStringLiteral("news@x.test"), QStringLiteral("127.0.0.1"), server.port());
        subscribers(n);
        return open();
    }

    frmEMail* open() {
        frmEMail* form = bulkmailtest::OpenMailer(db.connectionString(), QStringLiteral("3"));
        // Does not stop the test, so each caller still has to check for null before using the
        // window.
        EXPECT_NE(form, nullptr);
        return form;
    }
    // The recipients of the messages the server received, in order.
    static QStringList received(const MailServer& server) {
        QStringList out;
        // Messages are numbered from 1, and an empty object marks the end. Each message goes to
        // one recipient, so the first envelope address is enough.
        for (int n = 1; !server.message(n).isEmpty(); ++n)
            out << server.message(n).value(QStringLiteral("rcpt_tos")).toArray().first().toString();
        return out;
    }

    // Declared before the database, whose files lie in this folder, so that it is destroyed after
    // it.
    qztest::MailTestHome home;
    bulkmailtest::MailingDb db;
};

TEST_P(SendTest, SendsTheLetterToEveryRemainingSubscriberAndRecordsIt) {
    MailServer server(home, MailServer::Smtp, false);
    ASSERT_TRUE(server.ready());
    frmEMail* form = openWith(server, 3);
    ASSERT_TRUE(form && form->lvwRemaining->count() == 3);
    // Differs from the letter's name "Summer", so the messages show whether the subject is taken
    // from the field or from the table.
    form->txtSubject->setText(QStringLiteral("Summer, typed"));
    // The address is read afresh for each message.
    db.setEmail(13, QStringLiteral("new3@x.test"));
    // One second of slack in case the stored time has lost its fraction: a run begun at 10:00:05.7
    // and stored as 10:00:05 still passes against 10:00:04.7.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);

    // The handler returns only when the run is over, so the checks can follow directly without
    // waiting.
    form->cmdSend_Click();

    EXPECT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join('|').toStdString();
    EXPECT_EQ(received(server), (QStringList{address(1), address(2), QStringLiteral("new3@x.test")}));
    for (int n = 1; n <= 3; ++n) {
        const QJsonObject m = server.message(n);
        EXPECT_EQ(m.value(QStringLiteral("subject")).toString(), QStringLiteral("Summer, typed"));
        EXPECT_EQ(m.value(QStringLiteral("mail_from")).toString(), QStringLiteral("news@x.test"));
        EXPECT_EQ(m.value(QStringLiteral("plain")).toString().trimmed(), kPlain);
        EXPECT_TRUE(m.value(QStringLiteral("body")).toString().contains(QStringLiteral("<b>summer</b>")));
        EXPECT_FALSE(m.value(QStringLiteral("authenticated")).toBool());
    }
    // The header carries the subscriber's full name with the address, whereas the envelope
    // recipient checked above is the bare address.
    EXPECT_EQ(server.message(2).value(QStringLiteral("to")).toString(), QStringLiteral("Subscriber 2 <s2@x.test>"));

    const QList<bulkmailtest::Delivery> rows = db.deliveries(kLetterId);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].nameId, 11);
    EXPECT_EQ(rows[2].nameId, 13);
    const QDateTime started = db.letterDateSent(kLetterId).toDateTime();
    EXPECT_GE(started, before);
    // The letter's date is taken at the start of the run, so it may equal the first delivery's
    // time but never follow it.
    EXPECT_LE(started, rows[0].sent);

    EXPECT_EQ(form->lvwRemaining->count(), 0);
    EXPECT_EQ(keys(form->lvwSent), (QStringList{QStringLiteral("K11"), QStringLiteral("K12"), QStringLiteral("K13")}));
    EXPECT_EQ(form->lvwSent->item(2)->text(), QStringLiteral("new3@x.test"));
    EXPECT_FALSE(form->cmdSend->isEnabled());
    EXPECT_EQ(form->cmdCancel->text(), QStringLiteral("&Close"));
    EXPECT_TRUE(form->cboLetter->isEnabled() && form->cboFrom->isEnabled());
}

TEST_P(SendTest, CancelStopsBetweenMessagesAndTheRestGoNextTime) {
    MailServer server(home, MailServer::Smtp, false);
    ASSERT_TRUE(server.ready());
    frmEMail* form = openWith(server, 5);
    ASSERT_TRUE(form && form->lvwRemaining->count() == 5);

    // Pressed while message 1 goes out: the press waits for the run's first pause.
    QString captionWhenPressed;
    // Queued now, but it can fire only when the run lets events through. That happens after
    // message 1, so exactly one message is out when the button is pressed, and the caption read
    // there is the one shown during a run.
    QTimer::singleShot(0, form, [&] {
        captionWhenPressed = form->cmdCancel->text();
        form->cmdCancel->click();
    });
    form->cmdSend_Click();
    EXPECT_EQ(captionWhenPressed, QStringLiteral("&Cancel"));
    EXPECT_EQ(received(server), QStringList{address(1)});
    EXPECT_EQ(db.deliveries(kLetterId).size(), 1);
    EXPECT_EQ(form->lvwRemaining->count(), 4);
    // Send stays off after a cancelled run even though four subscribers remain; choosing the
    // letter again is what turns it back on.
    EXPECT_FALSE(form->cmdSend->isEnabled());
    EXPECT_TRUE(form->isVisible());

    // The letter chosen again: the other four remain, and go.
    form->cboLetter_Click();
    EXPECT_TRUE(form->cmdSend->isEnabled());
    form->cmdSend_Click();
    // The server's record covers both runs. Address 1 appears once, which shows that the second
    // run skipped the subscriber already recorded.
    EXPECT_EQ(received(server), (QStringList{address(1), address(2), address(3), address(4), address(5)}));
    EXPECT_EQ(db.deliveries(kLetterId).size(), 5);
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join('|').toStdString();
}

// Subscriber 1 is accepted and recorded, subscriber 2 is refused, and subscriber 3 is not tried.
// The refused one gets no delivery row, so it stays in the remaining list and would be first in
// the next run.
TEST_P(SendTest, ARefusedRecipientEndsTheRunAndStaysFirst) {
    MailServer server(home, MailServer::Smtp, false, QStringLiteral("ann"), kPassword, 3, {QString(), address(2)});
    ASSERT_TRUE(server.ready());
    frmEMail* form = openWith(server, 3);
    ASSERT_NE(form, nullptr);
    qztest::dialogs().expectMsgBox();
    form->cmdSend_Click();

    ASSERT_EQ(qztest::dialogs().calls().size(), 1);
    const ui::DialogCall& box = qztest::dialogs().calls().first();
    // The reason is fetched from the same function the program has for it, so this fixes which
    // error number is reported and not its wording.
    EXPECT_EQ(box.text,
              QStringLiteral("Error sending to the SMTP server.\rEmail name: s2@x.test\r") +
                  web::clsEMail::GetSmtpErrMsg(8));
    EXPECT_EQ(box.title, QStringLiteral("qzEMail"));
    EXPECT_EQ(box.flags, 0);
    EXPECT_EQ(received(server), QStringList{address(1)});
    ASSERT_EQ(db.deliveries(kLetterId).size(), 1);
    EXPECT_EQ(db.deliveries(kLetterId)[0].nameId, 11);
    EXPECT_EQ(keys(form->lvwRemaining), (QStringList{QStringLiteral("K12"), QStringLiteral("K13")}));
    // Unlike after Cancel, Send stays available here, so the run can be repeated without choosing
    // the letter again.
    EXPECT_TRUE(form->cmdSend->isEnabled());
    EXPECT_EQ(form->cmdCancel->text(), QStringLiteral("&Close"));
}

TEST_P(SendTest, ASubscriberGoneSinceLoadingGetsNoOnesAddress) {
    MailServer server(home, MailServer::Smtp, false);
    ASSERT_TRUE(server.ready());
    frmEMail* form = openWith(server, 3);
    ASSERT_NE(form, nullptr);
    // The row goes after the window has loaded, so K12 is still listed but its address can no
    // longer be found when its turn comes.
    db.conn().Execute(QStringLiteral("DELETE FROM qzZSystemWebMailingList WHERE qzNameId = 12"));
    qztest::dialogs().expectMsgBox();
    form->cmdSend_Click();

    ASSERT_EQ(qztest::dialogs().messages().size(), 1);
    EXPECT_TRUE(qztest::dialogs().messages().first().startsWith(
        QStringLiteral("Error sending to the SMTP server.\rEmail name: \r")))
        << qztest::dialogs().messages().first().toStdString();
    EXPECT_EQ(received(server), QStringList{address(1)});
    EXPECT_EQ(db.deliveries(kLetterId).size(), 1);
    EXPECT_EQ(keys(form->lvwRemaining), (QStringList{QStringLiteral("K12"), QStringLiteral("K13")}));
}

TEST_P(SendTest, NoServerWritesNothing) {
    // Nothing listens on this port, so the connection fails before any message is tried.
    db.addAccount(QStringLiteral("news@x.test"), QStringLiteral("127.0.0.1"), qztest::freeLoopbackPort());
    subscribers(2);
    const QVariant startedBefore = db.letterDateSent(kLetterId);
    frmEMail* form = open();
    ASSERT_NE(form, nullptr);
    qztest::dialogs().expectMsgBox();
    form->cmdSend_Click();
    EXPECT_EQ(
        qztest::dialogs().messages(),
        QStringList{QStringLiteral("Error connecting to the SMTP server.\rError connecting to the mail server.")});
    EXPECT_TRUE(db.deliveries(kLetterId).isEmpty());
    // Still the date from SetUp: the connection has to succeed before the letter is marked as
    // started.
    EXPECT_EQ(db.letterDateSent(kLetterId).toDateTime(), startedBefore.toDateTime());
    EXPECT_EQ(form->lvwRemaining->count(), 2);
    EXPECT_TRUE(form->cmdSend->isEnabled());
    EXPECT_EQ(form->cmdCancel->text(), QStringLiteral("&Close"));
}

// The run refuses only a missing letter or sender: a letter with no text goes as it is.
TEST_P(SendTest, ALetterWithoutTextIsSentAsItIs) {
    MailServer server(home, MailServer::Smtp, false);
    ASSERT_TRUE(server.ready());
    // Only a non-breaking space, a blank and a line break, so the letter has markup but no words.
    // It is added before the window opens, because the letters are read then.
    db.addLetter(8, 3, QStringLiteral("Blank"), QStringLiteral("<p>&nbsp;</p><p> </p><br>"));
    frmEMail* form = openWith(server, 2);
    ASSERT_NE(form, nullptr);
    // Picked by name, so the test does not depend on which letter the window chose on opening.
    form->cboLetter->setCurrentIndex(form->cboLetter->findText(QStringLiteral("Blank")));
    form->cboLetter_Click();
    ASSERT_TRUE(form->cmdSend->isEnabled());
    // Drops whatever was noted while loading and choosing, so the next check covers the run alone.
    qztest::dialogs().clear();
    form->cmdSend_Click();
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join('|').toStdString();
    EXPECT_EQ(received(server), (QStringList{address(1), address(2)}));
    EXPECT_EQ(db.deliveries(8).size(), 2);
    EXPECT_EQ(form->lvwRemaining->count(), 0);
}

// Two accounts on two servers show that the account's own settings decide the log-on: the one with
// a domain encrypts and authenticates, the one without does neither.
TEST_P(SendTest, AnAccountWithADomainAuthenticatesAfterStarttls) {
    MailServer tls(home, MailServer::Smtp, true);
    MailServer plain(home, MailServer::Smtp, false);
    ASSERT_TRUE(tls.ready() && plain.ready());
    // Sorted by address: "a-auth" is chosen first.
    db.addAccount(QStringLiteral("a-auth@x.test"), QStringLiteral("127.0.0.1"), tls.port(), QStringLiteral("x.test"),
                  QStringLiteral("ann"), kPassword);
    db.addAccount(QStringLiteral("b-plain@x.test"), QStringLiteral("127.0.0.1"), plain.port());
    subscribers(1);
    frmEMail* form = open();
    ASSERT_NE(form, nullptr);
    form->cmdSend_Click();
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join('|').toStdString();
    EXPECT_TRUE(tls.message(1).value(QStringLiteral("authenticated")).toBool());
    const QStringList commands = tls.commands();
    const int starttls = commands.indexOf(QStringLiteral("STARTTLS tls=0"));
    const int auth = commands.indexOf(QStringLiteral("AUTH tls=1"));
    EXPECT_GE(starttls, 0) << commands.join(',').toStdString();
    // indexOf gives -1 for a missing command, so this one comparison fails both when AUTH is
    // absent and when it comes before STARTTLS. The "tls" suffix shows the state at that moment: 0
    // before the switch, 1 for the log-on.
    EXPECT_GT(auth, starttls) << commands.join(',').toStdString();
    // An empty log would let the search for the password below pass without proving anything.
    EXPECT_FALSE(home.protocolLog().isEmpty());
    EXPECT_FALSE(home.protocolLog().contains(kPassword.toUtf8()));

    // The other account, the letter chosen again for a second subscriber: a plain log-on.
    db.addSubscriber(20, 3, QStringLiteral("late@x.test"));
    // Index 1 is "b-plain", second in the sorted list. Subscriber 11 was served by the first run,
    // so reloading the letter leaves only the late one.
    form->cboFrom->setCurrentIndex(1);
    form->cboLetter_Click();
    form->cmdSend_Click();
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join('|').toStdString();
    EXPECT_EQ(received(plain), QStringList{QStringLiteral("late@x.test")});
    EXPECT_FALSE(plain.message(1).value(QStringLiteral("authenticated")).toBool());
    for (const QString& c : plain.commands())
        EXPECT_FALSE(c.startsWith(QLatin1String("AUTH")) || c.startsWith(QLatin1String("STARTTLS"))) << c.toStdString();
}

TEST_P(SendTest, ClosingDuringARunAsksAndClosesAfterTheCurrentMessage) {
    MailServer server(home, MailServer::Smtp, false);
    ASSERT_TRUE(server.ready());
    frmEMail* form = openWith(server, 4);
    ASSERT_NE(form, nullptr);
    // Becomes null when the window is deleted; `form` must not be touched after the deferred
    // deletions near the end.
    QPointer<frmEMail> alive(form);

    // "No" first: the run goes on. Then the second press of the button ("&Close" after
    // the first) and the close box ask again; "Yes" closes once the message is done.
    qztest::dialogs().expectMsgBox(ui::vbNo);
    // Answers are used in the order they are queued, so the first question gets "No" and the
    // second "Yes".
    qztest::dialogs().expectMsgBox(ui::vbYes);
    int pauses = 0;
    bool visibleAfterYes = false, lockedDuringRun = false;
    QTimer ticker;
    // With an interval of 0 this fires whenever the run lets events through, which makes each tick
    // a pause of the run.
    QObject::connect(&ticker, &QTimer::timeout, form, [&] {
        ++pauses;
        if (pauses == 1) {
            lockedDuringRun =
                !form->cboLetter->isEnabled() && !form->cboFrom->isEnabled() && !form->cmdSend->isEnabled();
            form->close(); // asked, "No"
        } else if (pauses == 2) {
            form->close(); // asked, "Yes"
            // After "Yes" the window is still there: the close is put off until the current
            // message is finished.
            visibleAfterYes = form->isVisible();
            // Another tick would ask a third question, for which no answer is queued.
            ticker.stop();
        }
    });
    ticker.start(0);
    form->cmdSend_Click();
    ticker.stop();
    const QString question = QStringLiteral("A send is in progress. Stop after the current message?");
    EXPECT_EQ(qztest::dialogs().messages(), (QStringList{question, question}));
    EXPECT_EQ(qztest::dialogs().calls().first().flags, int(ui::vbYesNo));
    EXPECT_TRUE(lockedDuringRun);
    EXPECT_TRUE(visibleAfterYes);
    // Whatever went out was recorded, and the run stopped before the last subscriber.
    const int sent = received(server).size();
    EXPECT_GE(sent, 1);
    // The exact number depends on how the ticks fall between messages, so one to three are
    // accepted. What must match exactly is the number of delivery rows.
    EXPECT_LT(sent, 4);
    EXPECT_EQ(db.deliveries(kLetterId).size(), sent);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    // This state is shared beyond the window, so it has to be cleared once the window is gone.
    EXPECT_FALSE(modEMail::Settings().IsRunning);
}

// The last argument names each variant after its engine instead of a bare index, so a failure
// shows which database it concerns.
INSTANTIATE_TEST_SUITE_P(Engines, SendTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         [](const ::testing::TestParamInfo<Engine>& info) {
                             return adotest::engineName(info.param).toStdString();
                         });

} // namespace
