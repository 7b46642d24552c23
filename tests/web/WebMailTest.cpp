// The SMTP wrapper against the loopback aiosmtpd server of the tests.
#include "platform/com/Objects.h"
#include "support/MailServers.h"
#include "support/TestSupport.h"
#include "web/clsEMail.h"
#include "web/WebClasses.h"
#include "web/frmNewMessage.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

using web::clsEMail;
using web::SmtpHandle;

namespace {

// The password used where a test logs on as ann with success. The log checks search for it raw, in
// Base64 and inside the AUTH PLAIN token, so the server's accepted password and those searches
// must stay the same value.
const QString kPassword = QStringLiteral("Pa55'word");

// Repeatable bytes rather than truly random ones: a failing comparison can be run again with the
// same data. The step 7919 is 239 modulo 256, so the series starts 13, 252, 235; as the step is
// odd, 256 bytes in a row hold each byte value once, zero, CR and LF among them. The int product
// would overflow a little above 271,000 bytes.
QByteArray randomBytes(int n) {
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = char((i * 7919 + 13) % 256);
    return b;
}

} // namespace

// GoogleTest builds a new fixture for each test, so each test starts with its own home. The
// servers are locals of the test body and are destroyed before the home they were given.
class SmtpTest : public ::testing::Test {
protected:
    qztest::MailTestHome home;
};

TEST_F(SmtpTest, AuthenticatedMailGoesOutOverStarttls) {
    // The encrypted log-on below depends on the certificate, so the test stops here if it could
    // not be made.
    ASSERT_TRUE(home.certificateMade());
    qztest::MailServer server(home, qztest::MailServer::Smtp, true);
    ASSERT_TRUE(server.ready());
    SmtpHandle smtp;
    // An empty text means success. The handle is filled through the reference and carries the
    // session until the log-off.
    ASSERT_EQ(clsEMail().DoESmtpAuthLogin(smtp, 30, QStringLiteral("127.0.0.1"), server.port(), true,
                                          QStringLiteral("ann"), kPassword, QStringLiteral("example.org"), true,
                                          QStringLiteral("elog.txt")),
              QString());
    ASSERT_TRUE(smtp);
    const QString attachment = home.path() + QStringLiteral("/B.pdf");
    const QByteArray bytes = randomBytes(70000);
    QFile f(attachment);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    // Closing flushes QFile's buffer, so all 70000 bytes are on disk before the mail reads the
    // file.
    f.close();

    smtp->FromAddr = QStringLiteral("ann@example.org");
    smtp->AddRecipient(QString(), QStringLiteral("office@example.org"), web::SmtpMail::RecipientBcc);
    smtp->AddRecipient(QString(), QStringLiteral("bob@example.org"), web::SmtpMail::RecipientTo);
    EXPECT_EQ(smtp->AddAttachment(attachment, 0), 0);
    smtp->Subject = QStringLiteral("Orders, März");
    smtp->BodyText = QStringLiteral("See the report.");
    ASSERT_EQ(smtp->Send(), 0) << smtp->LastError().toStdString();
    // The log-off takes the handle by reference and leaves it empty, so it cannot be used for
    // another send by mistake.
    EXPECT_EQ(clsEMail().DoSmtpLogout(smtp), QString());
    EXPECT_FALSE(smtp);

    // Messages are numbered from 1, in the order the server took them.
    const QJsonObject m = server.message(1);
    EXPECT_TRUE(m.value(QStringLiteral("authenticated")).toBool());
    EXPECT_EQ(m.value(QStringLiteral("mail_from")).toString(), QStringLiteral("ann@example.org"));
    EXPECT_EQ(m.value(QStringLiteral("to")).toString(), QStringLiteral("bob@example.org"));
    // The blind copy must show only in the envelope: the header stays empty while rcpt_tos below
    // holds both office and bob.
    EXPECT_EQ(m.value(QStringLiteral("bcc_header")).toString(), QString());
    const QJsonArray rcpt = m.value(QStringLiteral("rcpt_tos")).toArray();
    EXPECT_EQ(rcpt.size(), 2);
    EXPECT_TRUE(rcpt.contains(QStringLiteral("office@example.org")));
    EXPECT_EQ(m.value(QStringLiteral("subject")).toString(), QStringLiteral("Orders, März"));
    EXPECT_EQ(m.value(QStringLiteral("body")).toString().trimmed(), QStringLiteral("See the report."));
    const QJsonArray atts = m.value(QStringLiteral("attachments")).toArray();
    ASSERT_EQ(atts.size(), 1);
    EXPECT_EQ(atts[0].toObject().value(QStringLiteral("name")).toString(), QStringLiteral("B.pdf"));
    // The received file is compared byte for byte with what was written, so a lost zero byte or a
    // changed line end would fail here.
    EXPECT_EQ(server.file(atts[0].toObject().value(QStringLiteral("file")).toString()), bytes);

    // AUTH only after STARTTLS; the log holds the exchange but no password in any form.
    const QStringList commands = server.commands();
    // Each recorded command ends with the state of the connection when it came. STARTTLS itself
    // must still read tls=0, as it is the command that asks for the encryption.
    const int starttls = commands.indexOf(QStringLiteral("STARTTLS tls=0"));
    ASSERT_GE(starttls, 0) << commands.join(QLatin1Char(',')).toStdString();
    for (int i = 0; i < commands.size(); ++i) {
        // Each AUTH line is checked, not just the first: it has to stand after STARTTLS and carry
        // tls=1.
        if (commands[i].startsWith(QLatin1String("AUTH "))) {
            EXPECT_TRUE(i > starttls && commands[i].endsWith(QLatin1String("tls=1"))) << commands[i].toStdString();
        }
    }
    const QByteArray log = home.protocolLog();
    // This goes first, because the three searches below would also pass on an empty log.
    EXPECT_TRUE(log.contains("AUTH")) << log.constData();
    EXPECT_FALSE(log.contains(kPassword.toUtf8()));
    EXPECT_FALSE(log.contains(kPassword.toUtf8().toBase64()));
    // AUTH PLAIN sends a zero byte, the user, a zero byte and the password as one Base64 text. The
    // length 5 is needed because the literal starts with a zero byte and would otherwise be read
    // as empty. The Base64 of the password alone would not find this form, since the bytes in
    // front of it shift the encoding.
    EXPECT_FALSE(log.contains(QByteArray("\0ann\0", 5).append(kPassword.toUtf8()).toBase64()));
}

// One handle goes through the failures and then a successful log-on, so a failed attempt must
// leave it fit for the next one.
TEST_F(SmtpTest, LogOnFailuresAreTexts) {
    qztest::MailServer tls(home, qztest::MailServer::Smtp, true);
    qztest::MailServer plain(home, qztest::MailServer::Smtp, false);
    ASSERT_TRUE(tls.ready() && plain.ready());
    const QString host = QStringLiteral("127.0.0.1");
    const QString user = QStringLiteral("ann");
    const QString elog = QStringLiteral("elog.txt");
    SmtpHandle s;
    clsEMail m;
    // The server offers TLS here, so the attempt gets as far as the password and fails on that
    // alone.
    EXPECT_EQ(m.DoESmtpAuthLogin(s, 30, host, tls.port(), true, user, QStringLiteral("wrong"), QStringLiteral("d"),
                                 true, elog),
              QStringLiteral("ESMTP authentication failed."));
    // The password is right this time. The log-on is refused because encryption was asked for and
    // this server has none.
    EXPECT_EQ(m.DoESmtpAuthLogin(s, 30, host, plain.port(), true, user, kPassword, QStringLiteral("d"), true, elog),
              QStringLiteral("The mail server offers no encrypted connection; log-on refused."));
    // The refusal has to come before any AUTH command; otherwise the password would already have
    // gone out in clear text.
    for (const QString& c : plain.commands())
        EXPECT_FALSE(c.startsWith(QLatin1String("AUTH"))) << c.toStdString();
    // Nothing listens on a free port, so this is the plain case of a connection refused.
    EXPECT_EQ(m.DoSmtpLogin(s, 30, host, qztest::freeLoopbackPort()),
              QStringLiteral("Error connecting to the mail server."));
    // A port no server can have (typed into the account's SMTP Port) is no "Unknown error".
    for (const int port : {-1, 65536, 99999})
        EXPECT_EQ(m.DoSmtpLogin(s, 30, host, port), QStringLiteral("Error connecting to the mail server.")) << port;
    // The empty host name has its own text, different from that of a host which cannot be reached.
    EXPECT_EQ(m.DoSmtpLogin(s, 30, QString(), 25), QStringLiteral("No mail server specified."));
    // Without an account the log-on is plain: no TLS asked for.
    EXPECT_EQ(m.DoSmtpLogin(s, 30, host, plain.port()), QString());
    EXPECT_EQ(m.DoSmtpLogout(s), QString());
}

// The window sends the mail itself: a refused send is said and the window stays with what
// was typed; sent again, the mail goes with the edits; Cancel sends nothing.
TEST_F(SmtpTest, NewMessageSendsKeepsTheEditsAndStaysOpenWhenTheSendFails) {
    qztest::MailServer server(home, qztest::MailServer::Smtp, false, QStringLiteral("ann"), kPassword, 3,
                              {QString(), QStringLiteral("nobody@example.org")});
    ASSERT_TRUE(server.ready());
    SmtpHandle mail;
    // The session must be open before the dialog is shown, as the dialog sends over it.
    ASSERT_EQ(clsEMail().DoSmtpLogin(mail, 30, QStringLiteral("127.0.0.1"), server.port()), QString());
    mail->FromAddr = QStringLiteral("ann@example.org");
    mail->AddRecipient(QString(), QStringLiteral("office@example.org"), web::SmtpMail::RecipientBcc);
    mail->Subject = QStringLiteral("Orders");
    mail->BodyText = QStringLiteral("Hello");
    QStringList seen;
    // DoSendDlg does not return until the window is closed, so the steps that work the window are
    // queued beforehand and run from its event loop. The list is captured by reference, which is
    // sound because it outlives the dialog call.
    QTimer::singleShot(0, [&seen] {
        auto* dlg = qobject_cast<web::frmNewMessage*>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        EXPECT_EQ(dlg->txtBcc->text(), QStringLiteral("office@example.org"));
        EXPECT_TRUE(dlg->txtBcc->isReadOnly());
        dlg->txtTo->setText(QStringLiteral("nobody@example.org"));
        dlg->txtSubject->setText(QStringLiteral("Orders of May"));
        dlg->txtBody->setPlainText(QStringLiteral("Hello Bob"));
        QDir().mkpath(QStringLiteral(QZ_SCREENSHOT_DIR));
        dlg->grab().save(QStringLiteral(QZ_SCREENSHOT_DIR "/new_message.png"));
        // The message box opens during the click, so it has to be announced before it.
        qztest::dialogs().expectMsgBox();
        // click() runs the send directly; when it returns, the refusal has already been shown and
        // the fields can be checked.
        dlg->cmdSend->click();
        // Refused: said, and everything typed is still there.
        seen = qztest::dialogs().messages();
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_EQ(dlg->txtTo->text(), QStringLiteral("nobody@example.org"));
        EXPECT_EQ(dlg->txtSubject->text(), QStringLiteral("Orders of May"));
        EXPECT_EQ(dlg->txtBody->toPlainText(), QStringLiteral("Hello Bob"));
        // The semicolon separates two recipients. This second send is accepted and closes the
        // window, which lets DoSendDlg return.
        dlg->txtTo->setText(QStringLiteral("bob@example.org; eve@example.org"));
        dlg->cmdSend->click();
    });
    EXPECT_EQ(mail->DoSendDlg(0, QStringLiteral("New Message"), 32), web::SmtpMail::SendChosen);
    // Exactly one message: the refused send spoke once and the accepted one said nothing.
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen[0].startsWith(QStringLiteral("Send Error\r"))) << seen[0].toStdString();
    EXPECT_EQ(mail->toRecipients(), (QStringList{QStringLiteral("bob@example.org"), QStringLiteral("eve@example.org")}));
    // The refused attempt takes no number, so the accepted mail is message 1.
    const QJsonObject m = server.message(1);
    EXPECT_EQ(m.value(QStringLiteral("subject")).toString(), QStringLiteral("Orders of May"));
    EXPECT_EQ(m.value(QStringLiteral("body")).toString().trimmed(), QStringLiteral("Hello Bob"));
    // Three envelope recipients: bob and eve from the window, and office from the blind copy set
    // before it opened.
    EXPECT_EQ(m.value(QStringLiteral("rcpt_tos")).toArray().size(), 3);

    // The same mail object opens a second window. After Cancel the session must still be able to
    // log off.
    QTimer::singleShot(0, [] {
        if (auto* dlg = qobject_cast<web::frmNewMessage*>(QApplication::activeModalWidget()))
            dlg->cmdCancel->click();
    });
    EXPECT_EQ(mail->DoSendDlg(0, QStringLiteral("New Message"), 32), web::SmtpMail::SendCancelled);
    EXPECT_EQ(clsEMail().DoSmtpLogout(mail), QString());
}

namespace {

// Calls a member of a "qzWeb.clsEMail" by name, the session variant by reference.
QString callByName(QObject* mail, const char* member, QVariant& session, QVariantList more = {}) {
    // The list holds a copy of the session, so a change made by the called method lands in args[0]
    // and is copied back afterwards. The further arguments are appended one by one, not as a
    // nested list.
    QVariantList args{session};
    args << more;
    const QString result = com::CallMethodByRef(mail, QString::fromLatin1(member), args).toString();
    session = args[0];
    return result;
}

} // namespace

TEST_F(SmtpTest, ThreeLettersGoOverOneConnectionAndTheLogOffEmptiesTheSession) {
    qztest::MailServer server(home, qztest::MailServer::Smtp, false);
    ASSERT_TRUE(server.ready());
    // The registration comes before the object is created by its name.
    modMain::RegisterWebUtilities();
    const std::unique_ptr<QObject> mail = com::CreateObject(QStringLiteral("qzWeb.clsEMail"));
    QVariant session;
    ASSERT_EQ(callByName(mail.get(), "DoSmtpLogin", session, {30, QStringLiteral("127.0.0.1"), server.port()}),
              QString());
    // The caller's variant now holds the live handle; the sends below pass it on.
    ASSERT_TRUE(session.value<SmtpHandle>());
    for (int i = 1; i <= 3; ++i)
        ASSERT_EQ(callByName(mail.get(), "DoSend", session,
                             {QStringLiteral("news@example.test"), QStringLiteral("Letter %1").arg(i),
                              QStringLiteral("<p>Hello Bob, letter %1</p>").arg(i),
                              QStringLiteral("Hello Bob, letter %1").arg(i), QStringLiteral("bob@example.test"),
                              QStringLiteral("Bob Smith")}),
                  QString())
            << i;
    EXPECT_EQ(callByName(mail.get(), "DoSmtpLogout", session), QString());
    // A by-name caller sees the log-off in its own variant, which no longer holds a handle.
    EXPECT_FALSE(session.isValid()) << "the variant is Empty after the log-off";
    // With an empty session the methods do not throw; the returned text starts with the name of
    // the method that failed.
    EXPECT_TRUE(callByName(mail.get(), "DoSmtpLogout", session).startsWith(QLatin1String("DoSmtpLogout: ")));
    EXPECT_TRUE(callByName(mail.get(), "DoSend", session,
                           {QStringLiteral("news@example.test"), QString(), QString(), QString(),
                            QStringLiteral("bob@example.test"), QString()})
                    .startsWith(QLatin1String("DoSend: ")));

    // Three letters and one connection: DoSend must not log on again for each letter.
    EXPECT_EQ(server.connections(), 1);
    for (int i = 1; i <= 3; ++i) {
        const QJsonObject m = server.message(i);
        EXPECT_EQ(m.value(QStringLiteral("mail_from")).toString(), QStringLiteral("news@example.test"));
        EXPECT_EQ(m.value(QStringLiteral("rcpt_tos")).toArray(), QJsonArray{QStringLiteral("bob@example.test")});
        EXPECT_EQ(m.value(QStringLiteral("to")).toString(), QStringLiteral("Bob Smith <bob@example.test>"));
        EXPECT_EQ(m.value(QStringLiteral("subject")).toString(), QStringLiteral("Letter %1").arg(i));
        // The order matters: in a multipart/alternative mail the preferred form comes last, so
        // HTML follows plain text.
        EXPECT_EQ(m.value(QStringLiteral("parts")).toArray(),
                  (QJsonArray{QStringLiteral("text/plain"), QStringLiteral("text/html")}));
        EXPECT_EQ(m.value(QStringLiteral("plain")).toString().trimmed(), QStringLiteral("Hello Bob, letter %1").arg(i));
        EXPECT_EQ(m.value(QStringLiteral("body")).toString().trimmed(),
                  QStringLiteral("<p>Hello Bob, letter %1</p>").arg(i));
    }
    // The DoSend after the log-off must not have reached the server.
    EXPECT_TRUE(server.message(4).isEmpty());
}

TEST_F(SmtpTest, RefusalsGiveTheTextOfTheirStep) {
    // Spam is refused as a sender and nobody as a recipient, which lets one server produce both
    // failures.
    qztest::MailServer server(home, qztest::MailServer::Smtp, false, QStringLiteral("ann"), QStringLiteral("Pa55'word"),
                              3, {QStringLiteral("spam@example.test"), QStringLiteral("nobody@example.test")});
    ASSERT_TRUE(server.ready());
    // Code 0 marks the success. It stands last on purpose: the same session must still deliver
    // after three refusals, with nothing left over from them.
    const struct {
        QString from, to;
        int code;
    } cases[] = {
        {QStringLiteral("spam@example.test"), QStringLiteral("bob@example.test"), 7},
        {QStringLiteral("news@example.test"), QStringLiteral("nobody@example.test"), 8},
        // No address at all: nothing goes out, and that is no success.
        {QStringLiteral("news@example.test"), QStringLiteral(" "), 8},
        {QStringLiteral("news@example.test"), QStringLiteral("bob@example.test"), 0},
    };
    clsEMail m;
    SmtpHandle s;
    ASSERT_EQ(m.DoSmtpLogin(s, 30, QStringLiteral("127.0.0.1"), server.port()), QString());
    for (const auto& c : cases)
        EXPECT_EQ(m.DoSend(s, c.from, QStringLiteral("Hi"), QStringLiteral("<b>Hi</b>"), QStringLiteral("Hi"), c.to,
                           QStringLiteral("Bob")),
                  c.code ? clsEMail::GetSmtpErrMsg(c.code) : QString())
            << c.from.toStdString() << " " << c.to.toStdString();
    EXPECT_EQ(m.DoSmtpLogout(s), QString());
    // The first message the server kept is the good one, and it has bob alone as recipient, not
    // the refused address of an earlier case.
    EXPECT_EQ(server.message(1).value(QStringLiteral("rcpt_tos")).toArray(),
              QJsonArray{QStringLiteral("bob@example.test")});

    EXPECT_EQ(m.DoSmtpLogin(s, 30, QStringLiteral("127.0.0.1"), qztest::freeLoopbackPort()),
              QStringLiteral("Error connecting to the mail server."));
    // Connected, but no greeting comes.
    qztest::SilentListener silent;
    // The timeout is 1 instead of 30, so the test does not wait long for a greeting.
    EXPECT_EQ(m.DoSmtpLogin(s, 1, QStringLiteral("127.0.0.1"), silent.port()), QStringLiteral("Socket Timeout"));
}

TEST(SmtpErrors, TheTableJoinsLinesWithCarriageReturnsAndKnowsNoOtherCode) {
    EXPECT_EQ(clsEMail::GetSmtpErrMsg(8),
              QStringLiteral("An error was reported in response to a recipient address.  The\r"
                             "SMTP server may refuse to handle mail for unknown recipients."));
    EXPECT_EQ(clsEMail::GetSmtpErrMsg(27), QStringLiteral("Socket Timeout"));
    // The list mixes gaps inside the range of codes with values outside it: 0, a negative one, 28
    // just past the last known code, and 1000.
    for (int code : {2, 12, 13, 14, 23, 0, -1, 28, 1000})
        EXPECT_EQ(clsEMail::GetSmtpErrMsg(code), QStringLiteral("Unknown error")) << code;
    // Each failure the transfer tells apart reads as its code's text.
    using mail::MailResult;
    const QList<QPair<MailResult, int>> codes{
        {MailResult::MessageRefused, 4},    {MailResult::SenderRefused, 7}, {MailResult::RecipientRefused, 8},
        {MailResult::CannotConnect, 9},     {MailResult::NoServer, 15},     {MailResult::CannotResolve, 17},
        {MailResult::ResolveTimeout, 21},   {MailResult::Timeout, 22},      {MailResult::LogonRefused, 24},
        {MailResult::AuthNotSupported, 25}, {MailResult::SocketTimeout, 27}};
    for (const auto& [r, code] : codes)
        EXPECT_EQ(clsEMail::ErrorText(r, true), clsEMail::GetSmtpErrMsg(code)) << code;
    // An answer that fits none of the cases above reads as code 26.
    EXPECT_EQ(clsEMail::ErrorText(MailResult::ProtocolError, true), clsEMail::GetSmtpErrMsg(26));
}
