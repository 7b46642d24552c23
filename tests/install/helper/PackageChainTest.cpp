// A packaged application from the maker's machine to the end user's, the whole way: the
// package saved under the maker's key file, Kitwright's setup, the setup extracting itself
// and its database files into the installation folder, _qzLoad installing, and the
// program's start-up and connection code opening the packaged database under the user's
// own key file. The setup bootstrap "setup.exe" lies outside the system; a script stands
// for it and starts the database files program as the real one does.
#include "HelperFixture.h"

#include "branding/CPackageInfo.h"
#include "core/CEncr.h"
#include "core/CommandLine.h"
#include "core/ConnectionFiles.h"
#include "core/SessionState.h"
#include "core/StartUp.h"
#include "install/builder/BuilderFixture.h"
#include "install/stub/SfxSession.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"
#include "platform/crypt/Cipher.h"
#include "platform/vb/Error.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QProcess>

namespace qzltest {
namespace {

constexpr const char* kDatabasePassword = "Pw \"1234\"";

// The user in front of the setup program: takes the folder offered for the installation
// and lets the extracted bootstrap run to its end.
class InstallingUser : public sfx::SfxHost {
public:
    explicit InstallingUser(QString folder) : m_folder(std::move(folder)) {}
    bool chooseDestination(sfx::SfxSession& session) override { return session.extractTo(m_folder) == 0; }
    QString askPassword(const QString&) override { return QString(); }
    int start(const QString& target, const QString& folder) override {
        QProcess p;
        p.setWorkingDirectory(folder);
        p.start(target, {});
        finished = p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        output = p.readAllStandardOutput() + p.readAllStandardError();
        return finished ? 0 : 1;
    }
    bool finished = false;
    QByteArray output;

private:
    QString m_folder;
};

// The program's main window as far as the log-on's connection: the connection string
// chosen and opened as the real window does, then one value read.
class ConnectingWindow : public QWidget, public modMain::MainWindowForm {
public:
    ConnectingWindow() { setAttribute(Qt::WA_DeleteOnClose); }
    void ShowForm() override {
        const QString conn = modMain::ChooseConnectionString();
        modMain::OpenDatabaseConnection(m_connection, conn, QString(), QString());
        opened = m_connection.State() == ado::adStateOpen;
        if (opened)
            customer = m_connection.Execute(QStringLiteral("SELECT Name FROM Customers")).Fields(0).Value().toString();
    }
    QWidget* window() override { return this; }
    static inline bool opened = false;
    static inline QString customer;

private:
    ado::Connection m_connection;
};

class PackageChain : public HelperTest {
protected:
    void SetUp() override {
        HelperTest::SetUp();
        m_cwd = QDir::currentPath();
        Session() = SessionState{};
        ConnectingWindow::opened = false;
        ConnectingWindow::customer.clear();
    }
    void TearDown() override {
        modMain::SetStartUpParts({});
        modMain::SetCommandArguments({});
        Session() = SessionState{};
        cipher::setKeyFile(QString());
        QDir::setCurrent(m_cwd);
        HelperTest::TearDown();
    }

    // The program started from its installed folder, as a desktop entry starts it.
    bool startProgram(const QString& folder) {
        Session().gstrAppPath = folder;
        modMain::SetCommandArguments({});
        modMain::SetStartUpParts(
            {[] { return new ConnectingWindow; }, [] { return std::make_shared<CPackageInfo>(); }, {}});
        modMain::Main();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (dynamic_cast<ConnectingWindow*>(w))
                delete w;
        return ConnectingWindow::opened;
    }

    QString m_cwd;
};

TEST_F(PackageChain, PackagedDatabaseOpensUnderTheUsersOwnKeyFileAfterTheWholeInstallation) {
    // The maker's machine: the application folder with its password-protected database,
    // the connection file naming it beside the program, and the package saved by the
    // branding editor with the password enciphered under the maker's key file.
    kwtest::KitFolder kit;
    const QString app = kit.parentPath(QStringLiteral("sales"));
    QDir().mkpath(app);
    cipher::setKeyFile(kit.parentPath(QStringLiteral("maker.key")));
    const QString database = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
        QDir(app).filePath(QStringLiteral("qzdata.db"));
    ado::Connection::CreateDatabase(database);
    {
        ado::Connection c;
        c.Open(database);
        c.Execute(QStringLiteral("CREATE TABLE Customers (Name TEXT)"));
        c.Execute(QStringLiteral("INSERT INTO Customers VALUES ('Brightwater Mills')"));
        c.SetDatabasePassword(QString::fromLatin1(kDatabasePassword), QString());
    }
    writeFile(QDir(app).filePath(QStringLiteral("qzTrusted.txt")),
              "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=qzdata.db");
    qztest::writeExecutable(QDir(app).filePath(QStringLiteral("Quillark")), "#!/bin/sh\nexit 0\n");
    CPackageInfo package;
    package.setStrPackageName(QStringLiteral("Sales"));
    for (const char* file : {"qzdata.db", "qzTrusted.txt", "Quillark", "dblic.qzl"}) {
        package.setStrFile(QString::fromLatin1(file));
        package.setBlnFileStartMenu(QLatin1String(file) == QLatin1String("Quillark"));
        package.setStrFileStartMenuCaption(QStringLiteral("Sales"));
        ASSERT_TRUE(package.DataAddRec());
    }
    package.setStrPackagePass(CEncr().EncryptString(QString::fromLatin1(kDatabasePassword)));
    ASSERT_FALSE(package.strPackagePass().isEmpty());
    ASSERT_TRUE(package.SavePackage(app));

    // Kitwright builds the setup program on the same machine.
    const QString bootstrap = QStringLiteral("#!/bin/sh\ncd \"$(dirname \"$0\")\" && exec ./_qzdb.exe\n");
    qztest::writeExecutable(kit.parentPath(QStringLiteral("setup.exe")), bootstrap.toUtf8());
    {
        kitwright::frmExeMaker w(kit.program);
        w.ShowForm();
        w.setBoxText(QStringLiteral("txtInstallGroup"), QStringLiteral("Brightwater"));
        w.AddPackage(package.GetPackageFileName(app));
        w.BuildSetup();
        EXPECT_TRUE(w.statusText().startsWith(QStringLiteral("  Build Completed "))) << w.statusText().toStdString();
        w.close();
    }
    // The runtime files this test does not provide; nothing else.
    EXPECT_EQ(answers.boxes,
              (QStringList{kit.path(QStringLiteral("Setup.iss")) + QStringLiteral(" required but not found."),
                           kit.path(QStringLiteral("zBase.exe")) + QStringLiteral(" required but not found.")}));
    answers.boxes.clear();
    const QString setup = kit.path(QStringLiteral("dbsetup.exe"));
    ASSERT_TRUE(QFileInfo(setup).isExecutable());

    // The end user's machine has a key file of its own, which never deciphers the
    // maker's token.
    cipher::setKeyFile(path(QStringLiteral("user.key")));
    EXPECT_TRUE(CEncr().DecryptString(package.strPackagePass()).isEmpty());
    // The setup program extracts itself into the chosen folder and starts the bootstrap,
    // which unpacks the packaged folder.
    const QString folder = path(QStringLiteral("apps/Sales Application"));
    InstallingUser user(folder);
    ASSERT_EQ(sfx::SfxSession(setup, QString(), path(QStringLiteral("home")), user).run(), 0);
    ASSERT_TRUE(user.finished) << user.output.toStdString();
    const QString installed = folder + QStringLiteral("/Sales");
    const QByteArray packed = readFile(installed + QStringLiteral("/dblic.qzl"));
    ASSERT_FALSE(packed.isEmpty());
    EXPECT_FALSE(packed == readFile(package.GetPackageFileName(app))) << "not the copy with the package token";

    // _qzLoad installs, with no box to answer.
    ASSERT_EQ(run(QStringLiteral("-first INSTALL:") + folder, 0), QStringLiteral("INSTALL"));
    EXPECT_EQ(answers.boxes, QStringList());
    const QString link = programs() + QStringLiteral("Brightwater/Sales.desktop");
    EXPECT_TRUE(readFile(link).contains(("Exec=\"" + installed + "/Quillark\"").toUtf8())) << link.toStdString();
    EXPECT_EQ(readFile(installed + QStringLiteral("/dblic.qzl")), packed); // installed as it came

    // Without the password the database stays shut.
    const QString bare =
        QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + installed + QStringLiteral("/qzdata.db");
    EXPECT_THROW(ado::Connection().Open(bare), vb::Error);

    // The program, started from its folder under the user's key file, opens it.
    ASSERT_TRUE(startProgram(installed)) << answers.boxes.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(ConnectingWindow::customer, QStringLiteral("Brightwater Mills"));
    EXPECT_EQ(Session().gstrDbPassword, QString::fromLatin1(kDatabasePassword));
    EXPECT_EQ(answers.boxes, QStringList());
}

} // namespace
} // namespace qzltest
