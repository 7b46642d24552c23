/*
 * Follows a command line from arguments to session values. SetCommandArguments() and
 * CommandLineText() produce one text, SplitCommandLine() cuts it into tokens, ParseCommandLine()
 * stores the option values in the shared Session(), and DecodeCommandLineValues() then deciphers
 * them in place. Session() keeps its values between calls, so each case starts from a new
 * SessionState.
 */
#include "core/CEncr.h"
#include "core/CommandLine.h"
#include "core/SessionState.h"
#include "platform/crypt/Cipher.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Tokens count from 1, so index 0 holds an empty filler: {"-U", "x"} is expected as {"", "-U",
// "x"}.
QStringList tokens(const QStringList& oneToN) { return QStringList{QString()} + oneToN; }

} // namespace

TEST(CommandLine, SplitsAtSeparatorsOutsideQuotes) {
    // max counts tokens without the filler. Quotes may open inside a token and vanish from it, so
    // ab"c d"e becomes "abc de", while the other kind of quote inside them is ordinary text. A
    // zero character ends the whole text.
    struct Case {
        int max;
        QString text;
        QStringList expected;
    } cases[] = {
        {10, QStringLiteral("-U anna -P \"my secret\" -D 'Provider=SQLOLEDB;Data Source=srv'"),
         tokens({"-U", "anna", "-P", "my secret", "-D", "Provider=SQLOLEDB;Data Source=srv"})},
        {10, QString(), tokens({""})},
        {10, QStringLiteral(" -U x"), tokens({"-U", "x"})}, // a leading delimiter is dropped
        {10, QStringLiteral("-U  x"), tokens({"-U", "", "x"})}, // two blanks: an empty token
        {10, QStringLiteral("a\tb "), tokens({"a", "b", ""})}, // a tab separates; a trailing blank ends a token
        {10, QStringLiteral("ab\"c d\"e 'it\"s' \"o'k\""), tokens({"abc de", "it\"s", "o'k"})},
        {3, QStringLiteral("1 2 3 4 5"), tokens({"1", "2", "3"})}, // the rest past the last token is ignored
        {3, QStringLiteral("1 2 '3 4' 5"), tokens({"1", "2", "3 4"})},
        {10, QStringLiteral("a") + QChar(0) + QStringLiteral(" b"), tokens({"a"})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(modMain::SplitCommandLine(c.max, c.text, QStringLiteral(" ")), c.expected) << c.text.toStdString();
}

TEST(CommandLine, ArgumentsComeBackAsOneTokenEach) {
    // These hold all that could break a token apart: blanks, a tab, both kinds of quote and an
    // empty value. CommandLineText() has to quote them so that splitting restores the same list.
    const QStringList args = {"-U", "o'brien", "-P", "my \"big\" secret", "-E", "", "-D", "a\tb"};
    modMain::SetCommandArguments(args);
    EXPECT_EQ(modMain::SplitCommandLine(10, modMain::CommandLineText(), QStringLiteral(" ")), tokens(args));
    modMain::SetCommandArguments({});
}

TEST(CommandLine, OptionsFillTheSession) {
    // A later option replaces an earlier one ("-U a -U b" gives "b"), and unknown options are
    // skipped. In the last line "-U" is the tenth token and "anna" falls past the limit, so no
    // user is set. Only the first line, with a start catalog and key, turns gbInteractive off.
    struct Case {
        QString line;
        bool loggedOff;
        QString user, password, catalog, add, key, conn;
        bool userGiven, sspi, systemLogin, interactive;
    } cases[] = {
        {"-u anna -c 12 -e \"Id = 3\" -d \"Provider=X;Data Source=a b\"", false, "anna", "", "12", "", "Id = 3",
         "Provider=X;Data Source=a b", true, false, false, false},
        {"-A True -P pw", false, "", "pw", "", "True", "", "", false, false, false, true},
        {"-AUTH sspi", false, "", "", "", "", "", "", false, false, false, true}, // the value's case matters
        {"-P old -AUTH SSPI", true, "System", "", "", "", "", "", false, false, true, true},
        {"-U  anna", false, "", "", "", "", "", "", true, false, false, true}, // the empty token is the user
        {"-U a -U b -X y -P", false, "b", "", "", "", "", "", true, false, false, true},
        {"1 2 3 4 5 6 7 8 9 -U anna", false, "", "", "", "", "", "", false, false, false, true},
    };
    for (const Case& c : cases) {
        Session() = SessionState{};
        Session().gbInteractive = true;
        // With "-AUTH SSPI" this flag decides the user: a logged-off session becomes the "System"
        // login with gbSSPI off. Parsing clears the flag.
        Session().gbLoggedOff = c.loggedOff;
        Session().gbSSPI = Session().gbSystemLogin = true; // every reading clears both
        modMain::ParseCommandLine(c.line);
        const SessionState& s = Session();
        SCOPED_TRACE(c.line.toStdString());
        EXPECT_EQ(s.gstrUser, c.user);
        EXPECT_EQ(s.gstrPassword, c.password);
        EXPECT_EQ(s.gstrStartCatalog, c.catalog);
        EXPECT_EQ(s.gstrStartAdd, c.add);
        EXPECT_EQ(s.gstrStartKey, c.key);
        EXPECT_EQ(s.gstrStartConn, c.conn);
        EXPECT_EQ(s.gbUserGiven, c.userGiven);
        EXPECT_EQ(s.gbSSPI, c.sspi);
        EXPECT_EQ(s.gbSystemLogin, c.systemLogin);
        EXPECT_EQ(s.gbInteractive, c.interactive);
        EXPECT_FALSE(s.gbLoggedOff);
    }
}

TEST(CommandLine, SspiTakesTheOperatingSystemUser) {
    Session() = SessionState{};
    // The session is not logged off here, so SSPI takes the system's user name and drops the
    // password given before it.
    modMain::ParseCommandLine(QStringLiteral("-P x -AUTH SSPI"));
    EXPECT_FALSE(Session().gstrUser.isEmpty());
    EXPECT_EQ(Session().gstrUser, modMain::GetWindowsUserName());
    EXPECT_TRUE(Session().gstrPassword.isEmpty());
    EXPECT_TRUE(Session().gbSSPI);
    EXPECT_TRUE(Session().gbUserGiven);
}

TEST(CommandLine, EncipheredConnectionDecodesItsValues) {
    QTemporaryDir dir;
    cipher::setKeyFile(dir.filePath(QStringLiteral("cipher.key")));
    const QString conn = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/x/app.db");
    const QString encConn = CEncr().EncryptString(conn), encPass = CEncr().EncryptString(QStringLiteral("s3cret"));
    // The connection decides for all three values. If it is enciphered, user and password are
    // decoded too; if it is plain, they stay as typed, even when they look encoded. "NotAToken"
    // counts as enciphered, so "pw" is also deciphered and comes out empty.
    struct Case {
        QString line;
        QString user, password, conn;
    } cases[] = {
        {"-D " + encConn + " -P " + encPass + " -U 14E6E616", "Anna", "s3cret", conn},
        {"-D \"" + conn + "\" -P " + encPass + " -U 14E6E616", "14E6E616", encPass, conn}, // plain: unchanged
        {"-D NotAToken -P pw", "", "", ""}, // undecipherable: empty
    };
    for (const Case& c : cases) {
        Session() = SessionState{};
        modMain::ParseCommandLine(c.line);
        // Must follow the parsing, as it works on the values that were stored there.
        modMain::DecodeCommandLineValues();
        EXPECT_EQ(Session().gstrUser, c.user) << c.line.toStdString();
        EXPECT_EQ(Session().gstrPassword, c.password) << c.line.toStdString();
        EXPECT_EQ(Session().gstrStartConn, c.conn) << c.line.toStdString();
    }
    // A password typed in the last session is not "deciphered" when no "-P" came.
    Session() = SessionState{};
    Session().gstrPassword = QStringLiteral("typed");
    modMain::ParseCommandLine("-D " + encConn);
    modMain::DecodeCommandLineValues();
    EXPECT_EQ(Session().gstrPassword, QStringLiteral("typed"));
    // The key file path is process-wide and its folder is about to be deleted.
    cipher::setKeyFile(QString());
}
