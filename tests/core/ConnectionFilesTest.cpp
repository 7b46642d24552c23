/*
 * These tests follow a connection string from its source to an open connection.
 * ChooseConnectionString() takes it from the start option, the secured file or the trusted file,
 * in that order, deciphers it if needed, adds passwords, and leaves the result and its flags in
 * Session(); OpenDatabaseConnection() then opens it by those flags. The fixture gives each of its
 * tests an own folder, key file and fresh session, since all of these are otherwise shared by the
 * process. A test that expects a message box queues it before the call. The last test needs a
 * running PostgreSQL server.
 */
#include "core/CEncr.h"
#include "core/ConnectionFiles.h"
#include "core/PackageInfo.h"
#include "core/SessionState.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/crypt/Cipher.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Ends right after "Data Source=", so a test appends the path of a database file. Used alone it is
// a string that names no file, which one case below relies on.
const QString kSqlite = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=");

// A loaded package that supplies nothing but its password. The text handed in is the enciphered
// token, not the clear password; deciphering is left to the code under test.
class PasswordPackage : public EmptyPackageInfo {
public:
    explicit PasswordPackage(QString pass) : m_pass(std::move(pass)) {}
    bool IsLoaded() const override { return true; }
    QString strPackagePass() const override { return m_pass; }

private:
    QString m_pass;
};

// Holds the folder in which the connection files and the key live. GoogleTest builds a new object
// for each test, so no file carries over from one test to the next.
class ConnectionFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The key lies in the test's own folder, so tokens made in a test can be read only with
        // that key, and a test may delete it. It has to be set before anything is enciphered.
        cipher::setKeyFile(m_dir.filePath(QStringLiteral("cipher.key")));
        m_previous = QDir::currentPath();
        // The whole session is reset first and the paths are filled in after it; the other way
        // round they would be wiped.
        Session() = SessionState{};
        Session().gstrAppPath = m_dir.path();
        // Both names are relative. They are found because ChooseConnectionString() makes the
        // application path the current folder before it looks for them.
        Session().gstrSecuredFile = QStringLiteral("./qzSecured.txt");
        Session().gstrTrustedFile = QStringLiteral("./qzTrusted.txt");
    }
    // Leaves the temporary folder before the member m_dir is destroyed and deletes it, and lets go
    // of the key path inside it.
    void TearDown() override {
        QDir::setCurrent(m_previous);
        cipher::setKeyFile(QString());
    }
    // Replaces a file that already exists. The content is on disk when the function returns,
    // because the file is closed as it goes out of scope. A failed open ends only this helper, not
    // the test that called it.
    void write(const QString& name, const QByteArray& text) {
        QFile f(m_dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QTemporaryDir m_dir;
    QString m_previous;
};

} // namespace

TEST(ProviderKind, LaterMatchWins) {
    // The kinds are 1 for Jet, 2 for SQLOLEDB, 3 for MSDASQL and 0 for none. Upper and lower case
    // do not matter, and a string that names both Jet and MSDASQL gets 3, because the later check
    // overrides the earlier one.
    struct Case {
        const char* text;
        int kind;
    } cases[] = {{"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=x.mdb", 1},
                 {"provider=sqloledb;data source=h", 2},
                 {"Provider=MSDASQL;DSN=x", 3},
                 {"Provider=Microsoft.Jet.OLEDB.4.0;Extended=MSDASQL", 3},
                 {"DSN=x", 0},
                 {"", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(modMain::GetProviderKind(QString::fromLatin1(c.text)), c.kind) << c.text;
}

TEST_F(ConnectionFiles, NeitherFileNamesBothAndTheFolder) {
    qztest::dialogs().expectMsgBox();
    EXPECT_EQ(modMain::ChooseConnectionString(), QString());
    // Asserted, not just expected, because the next line takes the first entry of the list.
    ASSERT_EQ(qztest::dialogs().calls().size(), 1);
    const ui::DialogCall& box = qztest::dialogs().calls().first();
    EXPECT_EQ(box.text,
              QStringLiteral("Can not find ./qzTrusted.txt or ./qzSecured.txt.\rCurrent Directory Is ") +
                  QDir::toNativeSeparators(m_dir.path()));
    EXPECT_EQ(box.title, QStringLiteral("Quillark"));
    // The current folder is reported with symbolic links resolved, and the temporary folder may be
    // reached through one, so the canonical path is compared.
    EXPECT_EQ(QDir::currentPath(), QDir(m_dir.path()).canonicalPath());
}

TEST_F(ConnectionFiles, SourcesAndRoles) {
    const QByteArray plain = (kSqlite + QStringLiteral("/data/app.db")).toUtf8();
    // The marker ROLE is enciphered together with the string, so it can be recognised only after
    // deciphering. The first case has the same marker in clear text.
    const QByteArray token = CEncr().EncryptString(QStringLiteral("ROLE") + QString::fromUtf8(plain)).toUtf8();
    struct Case {
        // A null array means that the file does not exist. This is why the loop tests isNull(): an
        // empty file would be a different case.
        QByteArray secured, trusted;
        QString startConn;
        QString conn;
        // secure tells that the string came from the secured file, role that ROLE stood in front
        // of a string. ROLE with nothing after it is no marker: it comes back as the string itself
        // and role is false.
        bool secure, role;
    } cases[] = {
        {"ROLE" + plain, plain, {}, QString::fromUtf8(plain), true, true},
        {token.left(10) + "\r\n" + token.mid(10),
         {},
         {},
         QString::fromUtf8(plain),
         true,
         true}, // lines joined, then deciphered
        {CEncr().EncryptString(QStringLiteral("ROLE")).toUtf8(), {}, {}, QStringLiteral("ROLE"), true, false},
        {{}, plain, {}, QString::fromUtf8(plain), false, false},
        {plain, plain, QStringLiteral("Provider=SQLOLEDB;Data Source=h"),
         QStringLiteral("Provider=SQLOLEDB;Data Source=h"), false, false},
    };
    for (const Case& c : cases) {
        // The files of the case before have to go first. A secured file left behind would win over
        // the trusted one and hide it.
        QFile::remove(m_dir.filePath(QStringLiteral("qzSecured.txt")));
        QFile::remove(m_dir.filePath(QStringLiteral("qzTrusted.txt")));
        if (!c.secured.isNull())
            write(QStringLiteral("qzSecured.txt"), c.secured);
        if (!c.trusted.isNull())
            write(QStringLiteral("qzTrusted.txt"), c.trusted);
        // A string given at the start wins over both files, even when both exist, and is not
        // treated as secured.
        Session().gstrStartConn = c.startConn;
        // Starts as true so that the cases without a role show that the flag is cleared, not
        // merely left alone.
        Session().gbAppRole = true;
        SCOPED_TRACE(c.secured.toStdString());
        EXPECT_EQ(modMain::ChooseConnectionString(), c.conn);
        EXPECT_EQ(Session().gstrConn, c.conn);
        EXPECT_EQ(Session().gbSecure, c.secure);
        EXPECT_EQ(Session().gbAppRole, c.role);
    }
}

TEST_F(ConnectionFiles, AFileThatGivesNoStringIsNamedWithTheReason) {
    // The seed is fixed, so the same bytes come on every run. The array is filled in units of four
    // bytes, so size must be a multiple of 4, or the last bytes would stay uninitialised.
    const auto noise = [](qsizetype size) {
        QByteArray bytes(size, Qt::Uninitialized);
        QRandomGenerator random(92);
        random.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
        return bytes;
    };
    // 57 characters long. The half used below is the first 28, "Provider=Microsoft.Jet.OLEDB",
    // which still names a known provider but has lost its data source; the cut at "Microsoft.Je"
    // loses the provider as well.
    const QByteArray plain = (kSqlite + QStringLiteral("/data/app.db")).toUtf8();
    const QString token = CEncr().EncryptString(QString::fromUtf8(plain));
    QByteArray damaged = token.toUtf8();
    // Changes one character in the middle to another letter, and the test for 'A' makes sure that
    // it really differs. The token keeps its form and fails only when deciphered, unlike the one
    // with '!' in it, which is already refused for its form.
    damaged[damaged.size() / 2] = damaged[damaged.size() / 2] == 'A' ? 'B' : 'A';
    const struct {
        const char* name;
        QByteArray content;
        // Only a part of the message, searched for anywhere in it. It tells the refusals apart, so
        // each damage must be met by its own check.
        const char* reason;
    } cases[] = {
        {"empty", "\r\n", "it is empty."},
        {"not a token", "garbage-not-a-token", "it holds neither a connection string"},
        {"ROLE alone", "ROLE", "it holds neither a connection string"},
        {"damaged token", damaged, "it does not decipher with this installation's key file"},
        {"token with a sign in it", token.toUtf8().insert(20, '!'),
         "it begins as an enciphered connection string but is damaged"},
        {"plain, cut in half", plain.left(plain.size() / 2), "it names no database file (\"Data Source=...\")"},
        {"plain, cut after Data Source=", kSqlite.toUtf8(), "it names no database file"},
        {"plain, cut in the provider", "Provider=Microsoft.Je", "it names no provider this program knows"},
        // Upper-casing this one whole took minutes: it is refused by its size at once.
        {"3.2 M of \xDF", QByteArray(3200000, '\xDF'), "it holds 3200000 bytes; a connection file holds at most"},
        {"valid, then 16 MiB of noise", plain + noise(16 * 1024 * 1024), "a connection file holds at most 65536"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a secured file the trusted one is read, so the message has to name the trusted
        // file.
        QFile::remove(m_dir.filePath(QStringLiteral("qzSecured.txt")));
        write(QStringLiteral("qzTrusted.txt"), c.content);
        qztest::dialogs().clear();
        qztest::dialogs().expectMsgBox();
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(modMain::ChooseConnectionString(), QString());
        // The limit is generous for a small file, but would be missed if the large ones were
        // converted or searched before their size was checked.
        EXPECT_LT(timer.elapsed(), 3000);
        ASSERT_EQ(qztest::dialogs().messages().size(), 1);
        const QString text = qztest::dialogs().messages().first();
        // The message gives the full path with the separators of the system, not the "./" name
        // held in the session.
        EXPECT_TRUE(text.startsWith(QStringLiteral("The connection file ") +
                                    QDir::toNativeSeparators(m_dir.filePath(QStringLiteral("qzTrusted.txt")))))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String(c.reason))) << text.toStdString();
    }
    // Enciphered, but the key it was made with is gone.
    write(QStringLiteral("qzTrusted.txt"), token.toUtf8());
    // The token is intact and its key was there when it was made. Removing the key afterwards
    // leaves the missing file as the only possible reason, and it must not be reported as a
    // damaged token.
    QFile::remove(cipher::keyFile());
    qztest::dialogs().clear();
    qztest::dialogs().expectMsgBox();
    EXPECT_EQ(modMain::ChooseConnectionString(), QString());
    ASSERT_EQ(qztest::dialogs().messages().size(), 1);
    EXPECT_TRUE(qztest::dialogs().messages().first().contains(QStringLiteral("key file ") +
                                                              QDir::toNativeSeparators(cipher::keyFile()) +
                                                              QStringLiteral(" is missing")));
}

TEST_F(ConnectionFiles, PackagePasswordIsAppendedQuoted) {
    // The file itself is in clear text and has no password; what is added to the string comes from
    // the package alone.
    write(QStringLiteral("qzSecured.txt"), "Provider=SQLOLEDB;Data Source=h");
    // This installation's token, and the token of a package built elsewhere.
    for (const QString& token :
         {CEncr().EncryptString(QStringLiteral("p\"w;x")), cipher::encryptForPackage(QStringLiteral("p\"w;x"))}) {
        // Both kinds of token must give the same string. The second is made by
        // encryptForPackage(), so the deciphering has to try more than one form.
        Session().goPackage = std::make_shared<PasswordPackage>(token);
        EXPECT_EQ(modMain::ChooseConnectionString(),
                  QStringLiteral("Provider=SQLOLEDB;Data Source=h;Jet OLEDB:Database Password=\"p\"\"w;x\";"));
        // The session keeps the password as it was before quoting. In the string it stands in
        // quotes, because its semicolon would otherwise end the value, and the quote inside it is
        // doubled.
        EXPECT_EQ(Session().gstrDbPassword, QStringLiteral("p\"w;x"));
    }
}

TEST_F(ConnectionFiles, AServerStringNotSecuredTakesTheServerPasswordFromTheEnvironment) {
    const QString server = QStringLiteral("Provider=SQLOLEDB;Data Source=h;Initial Catalog=d;User ID=qz");
    // The password a "b";c becomes "a ""b"";c" in the string: quotes around the whole and each
    // inner quote doubled.
    const QString withPassword = server + QStringLiteral(";Password=\"a \"\"b\"\";c\";");
    const struct {
        // Decides where the string is placed for the case. The same server string gets the
        // password from the start option or the trusted file, but not from the secured file; a
        // database file never gets it, nor does a server when the variable is empty.
        const char* source; // "-D", "trusted" or "secured"
        QString conn;
        const char* password;
        QString expected;
    } cases[] = {
        {"-D", server, "a \"b\";c", withPassword},
        {"trusted", server, "a \"b\";c", withPassword},
        {"-D", server, "", server},
        // The secured file's server asks for the user's own password; a file has no server.
        {"secured", server, "a \"b\";c", server},
        {"-D", kSqlite + QStringLiteral("x.db"), "a \"b\";c", kSqlite + QStringLiteral("x.db")},
    };
    for (const auto& c : cases) {
        QFile::remove(m_dir.filePath(QStringLiteral("qzTrusted.txt")));
        QFile::remove(m_dir.filePath(QStringLiteral("qzSecured.txt")));
        // Must be empty for the two file cases, since a start string would be taken before any
        // file is read.
        Session().gstrStartConn = qstrcmp(c.source, "-D") == 0 ? c.conn : QString();
        if (qstrcmp(c.source, "trusted") == 0)
            write(QStringLiteral("qzTrusted.txt"), c.conn.toUtf8());
        if (qstrcmp(c.source, "secured") == 0)
            write(QStringLiteral("qzSecured.txt"), c.conn.toUtf8());
        // Set in every case, also where it must be ignored, so that an unchanged string is a
        // decision and not a lack of a password.
        qputenv("QZ_DB_PASSWORD", c.password);
        EXPECT_EQ(modMain::ChooseConnectionString(), c.expected) << c.source << " " << c.password;
        EXPECT_EQ(Session().gstrConn, c.expected);
    }
    // The environment is shared by the process. A value left here would be added to the server
    // strings of later tests.
    qunsetenv("QZ_DB_PASSWORD");
}

TEST_F(ConnectionFiles, OpensByTheSessionRules) {
    const QString file = m_dir.filePath(QStringLiteral("app.db"));
    ado::Connection::CreateDatabase(kSqlite + file);
    {
        // A scope of its own, so this connection is gone before the ones below open the same file
        // with its new password.
        ado::Connection c;
        c.Open(kSqlite + file);
        c.SetDatabasePassword(QStringLiteral("dbpw"), QString());
    }
    const QString withPassword = modMain::AppendDatabasePassword(kSqlite + file, QStringLiteral("dbpw"));

    // Trusted and secured open, also when the file's string ends in ";"; a role is
    // refused on a database file.
    for (const QString& conn : {withPassword, modMain::AppendDatabasePassword(kSqlite + file + ";", "dbpw")}) {
        // Two spellings of the string, each with the flag off and on, give four opens. In the
        // secured rounds the user's name and password are not those of the file, and it must open
        // all the same.
        for (const bool secure : {false, true}) {
            Session().gbSecure = secure;
            ado::Connection c;
            modMain::OpenDatabaseConnection(c, conn, QStringLiteral("anna"), QStringLiteral("pw"));
            EXPECT_EQ(c.State(), ado::adStateOpen) << conn.toStdString();
        }
    }
    // An application role exists on a server only. The file and its password are right here, so
    // the role alone can be the reason for the refusal.
    Session().gbSecure = true;
    Session().gbAppRole = true;
    qztest::dialogs().expectMsgBox();
    ado::Connection role;
    modMain::OpenDatabaseConnection(role, withPassword, QStringLiteral("anna"), QStringLiteral("pw"));
    EXPECT_EQ(role.State(), ado::adStateClosed);
    ASSERT_EQ(qztest::dialogs().calls().size(), 1);
    EXPECT_TRUE(qztest::dialogs().calls()[0].text.startsWith(QStringLiteral("Connection Error.\r")));
    EXPECT_TRUE(qztest::dialogs().calls()[0].text.contains(QStringLiteral("role")));
    // The title of the box is the name of the user who tried to log on.
    EXPECT_EQ(qztest::dialogs().calls()[0].title, QStringLiteral("anna"));
    EXPECT_EQ(qztest::dialogs().calls()[0].flags, int(ui::vbExclamation));

    // A wrong database password fails, and the message holds no secret.
    Session().gbAppRole = false;
    Session().gbSSPI = true; // dropped: the string has no integrated security
    qztest::dialogs().expectMsgBox();
    ado::Connection wrong;
    // The same wrong text serves as database password and as user password, so one search of the
    // message is enough to show that neither of them appears in it.
    modMain::OpenDatabaseConnection(wrong, modMain::AppendDatabasePassword(kSqlite + file, QStringLiteral("guess-pw")),
                                    QStringLiteral("anna"), QStringLiteral("guess-pw"));
    EXPECT_EQ(wrong.State(), ado::adStateClosed);
    EXPECT_FALSE(Session().gbSSPI);
    // The log was not cleared after the role was refused, so the box of this attempt is the second
    // one.
    ASSERT_EQ(qztest::dialogs().calls().size(), 2);
    EXPECT_FALSE(qztest::dialogs().calls()[1].text.contains(QStringLiteral("guess-pw")));
    EXPECT_FALSE(qztest::dialogs().calls()[1].text.contains(QStringLiteral("Database Password")));
}

TEST(PeerConnection, DropsCredentialsAndUsesTheLocalSocket) {
    // PostgreSQL's client library takes a host that begins with a slash as the folder of a local
    // socket. The variable is set to such a folder, and the local names are expected to be
    // replaced by it.
    qputenv("PGHOST", "/tmp/pgsock");
    // "(local)" and "localhost" give way to the socket folder, and a port after the comma stays:
    // "localhost,5433" becomes the folder followed by ",5433". Another computer's name is kept.
    // User, password and integrated security are dropped in each case where they occur.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"Provider=SQLOLEDB;Data Source=(local);Initial Catalog=app;Integrated Security=SSPI;User ID=x;Password=y",
         "Provider=SQLOLEDB;Data Source=/tmp/pgsock;Initial Catalog=app"},
        {"Provider=SQLOLEDB;Data Source=localhost,5433;Integrated Security=SSPI",
         "Provider=SQLOLEDB;Data Source=/tmp/pgsock,5433"},
        {"Provider=SQLOLEDB;Data Source=db.example.org;Integrated Security=SSPI",
         "Provider=SQLOLEDB;Data Source=db.example.org"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(modMain::PeerConnectionString(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
    // Removed again because the client library reads this variable for connections that name no
    // host, and later tests run in the same process.
    qunsetenv("PGHOST");
}

// A log-on to a server that is not running: the box says so in the program's words, the
// client library's own under its details only.
TEST_F(ConnectionFiles, AServerThatIsNotRunningIsSaidInTheProgramsWords) {
    Session().gbSecure = true;
    // One box for one failed log-on. The size is checked below before the entry is read.
    qztest::dialogs().expectMsgBox();
    ado::Connection c;
    // Nothing listens on port 1 of the loopback: the server refuses at once.
    modMain::OpenDatabaseConnection(c, QStringLiteral("Provider=SQLOLEDB;Data Source=127.0.0.1,1;Initial Catalog=app"),
                                    QStringLiteral("anna"), QStringLiteral("pw"));
    EXPECT_EQ(c.State(), ado::adStateClosed);
    ASSERT_EQ(qztest::dialogs().calls().size(), 1);
    const ui::DialogCall& box = qztest::dialogs().calls()[0];
    EXPECT_EQ(box.text, QStringLiteral("Connection Error.\rThe database server cannot be reached: it may be stopped, "
                                       "or the connection names another computer or port. Try again when it runs, "
                                       "or ask its administrator."));
    // The library's own text may change with its release, so only the words for a refused
    // connection are looked for, and only in the details.
    EXPECT_TRUE(box.details.contains(QStringLiteral("Connection refused"))) << box.details.toStdString();
    EXPECT_EQ(box.title, QStringLiteral("anna"));
}

TEST_F(ConnectionFiles, ApplicationRoleLogsOnAsTheRoleOnTheServer) {
    const QString host = qEnvironmentVariable("QZ_TEST_PG_HOST"), port = qEnvironmentVariable("QZ_TEST_PG_PORT");
    // Fails when no server is configured, instead of skipping, so that a run without a server is
    // not taken for a success.
    ASSERT_FALSE(host.isEmpty() || port.isEmpty()) << "QZ_TEST_PG_HOST/PORT are not set (scripts/services start)";
    // Roles are made with psql: the program itself never creates one.
    const auto psql = [&](const QString& sql) {
        // Runs one command as the administrative user, in a process of its own and apart from the
        // connection under test.
        QProcess p;
        p.start(QStringLiteral("psql"),
                {QStringLiteral("-h"), host, QStringLiteral("-p"), port, QStringLiteral("-U"),
                 qEnvironmentVariable("QZ_TEST_PG_USER"), QStringLiteral("-d"), QStringLiteral("postgres"),
                 QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-c"), sql});
        // True only if psql ended within 30 seconds with exit code 0. ON_ERROR_STOP makes an SQL
        // error show in that code.
        return p.waitForFinished(30000) && p.exitCode() == 0;
    };
    // The role may be left over from a run that stopped early, so it is dropped before it is
    // created. Without IF EXISTS the first run would fail here.
    ASSERT_TRUE(
        psql(QStringLiteral("DROP ROLE IF EXISTS qz_approle; CREATE ROLE qz_approle LOGIN PASSWORD 'role-pw'")));
    const QString conn = QStringLiteral("Provider=SQLOLEDB;Data Source=%1,%2;Initial Catalog=postgres").arg(host, port);
    // Both flags are needed: together they make the name and password passed below the log-on of
    // the role itself. The same pair was refused for a database file above.
    Session().gbSecure = true;
    Session().gbAppRole = true;
    ado::Connection c;
    modMain::OpenDatabaseConnection(c, conn, QStringLiteral("qz_approle"), QStringLiteral("role-pw"));
    ASSERT_EQ(c.State(), ado::adStateOpen);
    // The session authorization is the role that logged on. It does not change with SET ROLE, so
    // this tells a real log-on as the role from a switch made after logging on as someone else.
    ado::Recordset rs = c.Execute(QStringLiteral("SELECT current_setting('session_authorization')"));
    EXPECT_EQ(rs.Fields(0).Value().toString(), QStringLiteral("qz_approle"));
    c.Close();
    EXPECT_TRUE(psql(QStringLiteral("DROP ROLE qz_approle")));
}
