// POP3 counting and the protocol log, against the loopback POP3 server of the tests.
#include "platform/mail/CMailPop3.h"
#include "platform/mail/MailLog.h"
#include "platform/mail/MailTransfer.h"
#include "support/MailServers.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>

using mail::CMailPop3;

// A port is split off when digits follow a single colon or a bracketed address. Unbracketed text
// with several colons is taken whole as an IPv6 address, so "fe80::1:25" keeps its last group and
// gets the default 25. A number too large for a port does not fall back to the default: 70000
// comes back as typed and 99999999 as -1.
TEST(MailTransfer, AServerTextMayNameItsPort) {
    const struct {
        const char* server;
        const char* host;
        int port;
    } cases[] = {
        {"127.0.0.1:2525", "127.0.0.1", 2525}, {" mail.example.org : 587 ", "mail.example.org", 587},
        {"mail.example.org", "mail.example.org", 25}, {"[::1]:2525", "::1", 2525},
        {"::1", "::1", 25},                      {"fe80::1:25", "fe80::1:25", 25},
        {"host:", "host:", 25},                  {"host:smtp", "host:smtp", 25},
        {":2525", ":2525", 25},                  {"host:99999999", "host", -1},
        {"host:70000", "host", 70000},           {"", "", 25},
    };
    for (const auto& c : cases) {
        const mail::ServerAddress a = mail::SplitServer(QString::fromLatin1(c.server), 25);
        EXPECT_EQ(a.host, QString::fromLatin1(c.host)) << c.server;
        EXPECT_EQ(a.port, c.port) << c.server;
    }
}

TEST(MailLog, LogOnDataNeverReachesTheLog) {
    mail::MailLog log;
    // Masking works by command and by content. The NOOP case is masked because it holds this text,
    // so the secret has to be added before any line is checked.
    log.addSecret(QStringLiteral("Pa55'word"));
    struct Case {
        const char* line;
        const char* logged;
    } cases[] = {
        {"AUTH PLAIN AGFubgBQYTU1J3dvcmQ=", "AUTH PLAIN ****"},
        {"AUTH LOGIN", "AUTH LOGIN"},
        {"PASS Pa55'word", "PASS ****"},
        {"MAIL FROM:<ann@example.org>", "MAIL FROM:<ann@example.org>"},
        {"NOOP Pa55'word", "NOOP ****"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(log.maskOutgoing(c.line), QByteArray(c.logged)) << c.line;

    // Answers to a server challenge are log-on data whatever they hold.
    qztest::MailTestHome home;
    // The steps up to parent folders must not move the log: it has to stay in the folder of the
    // test home.
    log.open(QStringLiteral("..\\..\\elog.txt"));
    EXPECT_EQ(QFileInfo(log.path()).absolutePath(), QFileInfo(home.protocolLogPath()).absolutePath());
    // The order matters: a 334 reply is a challenge, and the client line after it carries neither
    // a command nor the secret added above, so only the exchange so far can tell the log to mask
    // it. True marks a line from the server, false one from the client.
    log.write(true, "334 VXNlcm5hbWU6\r\n");
    log.write(false, "YW5u\r\n");
    log.write(true, "235 2.7.0 Authentication successful\r\n");
    // Closed before the file is read back.
    log.close();
    const QByteArray written = home.protocolLog();
    // Looked for as well as the missing answer below, which an empty log would also satisfy.
    EXPECT_TRUE(written.contains("> ****")) << written.constData();
    EXPECT_FALSE(written.contains("YW5u"));
    // The log names accounts and servers, so group and others get no read access.
    EXPECT_EQ(QFileInfo(home.protocolLogPath()).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
}

class Pop3Test : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture for each test, so each starts with its own home. A server
    // declared in a test body is destroyed before the home it was given.
    qztest::MailTestHome home;
};

// Runs one whole session, then checks what the server recorded. Each recorded command ends in
// tls=0 or tls=1, which shows whether it came before or after the switch to TLS.
TEST_F(Pop3Test, CountsTheMailboxOverStls) {
    ASSERT_TRUE(home.certificateMade());
    qztest::MailServer server(home, qztest::MailServer::Pop3, true);
    ASSERT_TRUE(server.ready());
    CMailPop3 pop;
    EXPECT_LT(pop.GetPopCount(), 0) << "no count without a log-on";
    // An empty text means success; a failure would come back as its message.
    EXPECT_EQ(pop.DoPopLogin(15, QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("ann"),
                             QStringLiteral("Pa55'word")),
              QString());
    EXPECT_EQ(pop.GetPopCount(), 3);
    EXPECT_EQ(pop.GetPopMessages(), QString());
    // The messages were retrieved whole, the connection still answers, and all stay waiting.
    EXPECT_EQ(pop.GetPopCount(), 3);
    EXPECT_EQ(pop.DoPopLogout(), QString());
    EXPECT_LT(pop.GetPopCount(), 0);
    EXPECT_EQ(pop.GetPopMessages(), QString()) << "no retrieval without a log-on, and no failure either";
    const QStringList commands = server.commands();
    // The pattern is anchored at both ends, so it counts retrievals made under TLS and nothing
    // else: one for each of the three messages.
    EXPECT_EQ(commands.filter(QRegularExpression(QStringLiteral("^RETR tls=1$"))).size(), 3)
        << commands.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(commands.filter(QStringLiteral("DELE")).isEmpty());
    // STLS itself has to travel in the clear, as it is the request to start encrypting.
    const int stls = commands.indexOf(QStringLiteral("STLS tls=0"));
    ASSERT_GE(stls, 0) << commands.join(QLatin1Char(',')).toStdString();
    for (const QString& c : commands) {
        if (c.startsWith(QLatin1String("USER")) || c.startsWith(QLatin1String("PASS"))) {
            EXPECT_EQ(c.right(5), QStringLiteral("tls=1"));
        }
    }
}

TEST_F(Pop3Test, FailuresComeBackAsTexts) {
    qztest::MailServer server(home, qztest::MailServer::Pop3, true);
    ASSERT_TRUE(server.ready());
    {
        // The scope ends the refused session before the next client starts.
        CMailPop3 pop;
        EXPECT_EQ(pop.DoPopLogin(15, QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("ann"),
                                 QStringLiteral("wrong")),
                  QStringLiteral("Invalid user name or password"));
        EXPECT_LT(pop.GetPopCount(), 0);
    }
    CMailPop3 pop;
    // The port comes from the helper for free ports, so nothing is expected to listen there and
    // the connection itself fails.
    EXPECT_EQ(pop.DoPopLogin(15, QStringLiteral("127.0.0.1"), qztest::freeLoopbackPort(), QStringLiteral("ann"),
                             QStringLiteral("x")),
              QStringLiteral("Error connecting to host"));
    // A name with a blank and a slash cannot resolve, so this fails a step earlier, before any
    // connection.
    EXPECT_EQ(pop.DoPopLogin(15, QStringLiteral("no host/with slash"), 110, QStringLiteral("ann"), QStringLiteral("x")),
              QStringLiteral("Could not resolve host"));
}

TEST_F(Pop3Test, AServerWithoutStlsNeverSeesThePassword) {
    // False leaves STLS out of what the server offers.
    qztest::MailServer server(home, qztest::MailServer::Pop3, false);
    ASSERT_TRUE(server.ready());
    CMailPop3 pop;
    EXPECT_EQ(pop.DoPopLogin(15, QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("ann"),
                             QStringLiteral("Pa55'word")),
              CMailPop3::noEncryptionText());
    // Checked from the server's side: the client has to give up before it sends even the user
    // name, not fall back to an open log-on.
    for (const QString& c : server.commands()) {
        EXPECT_FALSE(c.startsWith(QLatin1String("PASS"))) << c.toStdString();
        EXPECT_FALSE(c.startsWith(QLatin1String("USER"))) << c.toStdString();
    }
}

TEST_F(Pop3Test, AnUntrustedCertificateIsNamedAsSuch) {
    ASSERT_TRUE(home.certificateMade());
    qztest::MailServer server(home, qztest::MailServer::Pop3, true);
    ASSERT_TRUE(server.ready());
    // The system's bundle, which does not hold the test server's own certificate.
    win::RegistryKey k(win::RegistryRoot::CurrentUser, QStringLiteral("Software\\Brackenfold\\Quillark\\Mail"));
    k.setValue(QStringLiteral("CertificateFile"), win::RegistryType::String, QString());
    k.flush();
    CMailPop3 pop;
    EXPECT_EQ(pop.DoPopLogin(15, QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("ann"),
                             QStringLiteral("Pa55'word")),
              CMailPop3::certificateText());
    for (const QString& c : server.commands())
        EXPECT_FALSE(c.startsWith(QLatin1String("PASS"))) << c.toStdString();
}

TEST(Pop3, ASilentServerTimesOutWhileTheWindowsStayLive) {
    // A listener that never greets: the connection opens, no reply ever comes.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    // The port is left at 0, so the system picks a free one and getsockname tells which.
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    // The system completes connections to a listening socket without accept, so the client
    // connects and then waits for a greeting.
    ASSERT_EQ(::listen(s, 4), 0);
    ASSERT_EQ(::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len), 0);
    int ticks = 0;
    QTimer timer;
    // The timer fires only while events are being processed, so ticks grow during the log-on only
    // if its wait keeps the event loop running.
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(50);
    CMailPop3 pop;
    EXPECT_EQ(
        pop.DoPopLogin(2, QStringLiteral("127.0.0.1"), ntohs(a.sin_port), QStringLiteral("ann"), QStringLiteral("x")),
        QStringLiteral("Timeout connecting to host"));
    // Eleven ticks at 50 ms take over half a second, so a single pass through the event loop would
    // not be enough.
    EXPECT_GT(ticks, 10) << "the event loop ran while the server was silent";
    ::close(s);
}
