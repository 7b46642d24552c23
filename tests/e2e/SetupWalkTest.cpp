// A designer's application to an installed copy, the way the README walks it: the package
// beside the application's files, Kitwright building the setup from the programs the build
// put in build/bin, the setup unpacked into a folder and its bootstrap run as a program of
// its own (the licence, the Quillark RunTime, the database files and the installation
// helper, each a process worked by the walk driver), the installed program reaching its
// libraries there, and the uninstall taking it all away again.
// As root the setup runs as the user nobody, so that the helper installs for a user, into
// the test's folders, and never for the whole machine.
#include "WalkSupport.h"

#include "branding/CPackageInfo.h"
#include "catalog/seed/CreateDatabase.h"
#include "install/builder/SetupPrograms.h"
#include "install/builder/frmExeMaker.h"
#include "install/stub/FolderLock.h"
#include "install/stub/SfxSession.h"
#include "platform/win/Registry.h"
#include "support/TestSupport.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

const QString kBin = QStringLiteral(QZ_TEST_BUILD_DIR "/bin");

QStringList filesUnder(const QString& folder) {
    QStringList files;
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
        files << it.next();
    files.sort();
    return files;
}

// The user in front of the setup program: takes the folder it offers and lets the
// bootstrap it unpacked run to its end, as its own process.
class SetupUser : public sfx::SfxHost {
public:
    explicit SetupUser(QProcessEnvironment env) : m_env(std::move(env)) {}
    bool chooseDestination(sfx::SfxSession& session) override {
        return session.extractTo(session.startDestination()) == 0;
    }
    QString askPassword(const QString&) override { return QString(); }
    int start(const QString& target, const QString& folder) override {
        // Unpacked by us as root: what the user's own setup unpacks is the user's.
        if (geteuid() == 0) {
            QProcess::execute(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("65534:65534"), folder});
            QProcess::execute(QStringLiteral("chmod"), {QStringLiteral("a+rwx"), QFileInfo(folder).absolutePath()});
        }
        // The folder's lock goes down to the setup it starts, as from a real self-extractor.
        QProcessEnvironment env = m_env;
        if (qEnvironmentVariableIsSet(sfx::kFolderLockVariable))
            env.insert(QString::fromLatin1(sfx::kFolderLockVariable), qEnvironmentVariable(sfx::kFolderLockVariable));
        exitCode = runAs(target, {}, folder, env, output);
        return exitCode == 0 ? 0 : 1;
    }
    // A program as the installing user; its exit code, -1 when it did not end.
    static int runAs(const QString& program, const QStringList& arguments, const QString& folder,
                     const QProcessEnvironment& env, QString& output) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(folder);
        p.setProcessChannelMode(QProcess::MergedChannels);
        if (geteuid() == 0)
            p.start(QStringLiteral("setpriv"), QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                                           QStringLiteral("--clear-groups"), program} +
                                                   arguments);
        else
            p.start(program, arguments);
        const bool ended = p.waitForFinished(240000);
        if (!ended)
            p.kill(), p.waitForFinished();
        output += QString::fromUtf8(p.readAll());
        return ended && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    int exitCode = -1;
    QString output;

private:
    QProcessEnvironment m_env;
};

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList walkLines(const QString& output) {
    QStringList lines;
    for (const QString& line : output.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("walk: ")))
            lines << line;
    return lines;
}

// The designer's application folder: the database, its connection file, the program and
// the package listing them, as the branding editor writes it. Sets the package's file.
void makeWorldApplication(const QString& app, QString& packageFile) {
    QDir().mkpath(app);
    catalog::CreateApplicationDatabase(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
                                           QDir(app).filePath(QStringLiteral("world.db")),
                                       qztest::kWalkPassword, QString(), QString(), QStringLiteral("World Reference"));
    {
        QFile trusted(QDir(app).filePath(QStringLiteral("qzTrusted.txt")));
        ASSERT_TRUE(trusted.open(QIODevice::WriteOnly));
        trusted.write("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=world.db");
    }
    ASSERT_TRUE(QFile::copy(kBin + QStringLiteral("/Quillark"), QDir(app).filePath(QStringLiteral("Quillark"))));
    CPackageInfo package;
    package.setStrPackageName(QStringLiteral("World"));
    for (const char* file : {"world.db", "qzTrusted.txt", "Quillark", "dblic.qzl"}) {
        package.setStrFile(QString::fromLatin1(file));
        package.setBlnFileStartMenu(QLatin1String(file) == QLatin1String("Quillark"));
        package.setStrFileStartMenuCaption(QStringLiteral("World Reference"));
        ASSERT_TRUE(package.DataAddRec());
    }
    ASSERT_TRUE(package.SavePackage(app));
    packageFile = package.GetPackageFileName(app);
}

// Kitwright beside the programs the build made for it, in a folder of its own: build/bin
// is shared with every other test and with the build itself, whose links put temporary
// files there at any moment. Kitwright writes only into its own work folder.
void buildWorldSetup(const QString& work, const QString& packageFile, const QString& folder, QString& setup) {
    const QString kitBin = work + QStringLiteral("/bin");
    QDir().mkpath(kitBin);
    QStringList carried{QStringLiteral("zipstub")};
    for (const setupdat::SetupProgram& p : setupdat::kSetupPrograms)
        carried << QLatin1String(p.buildName);
    for (const QString& name : carried)
        ASSERT_TRUE(QFile::copy(kBin + QLatin1Char('/') + name, kitBin + QLatin1Char('/') + name)) << name.toStdString();
    const QStringList programFolder = filesUnder(kitBin);
    const QString kit = work + QStringLiteral("/kitwright");
    qztest::dialogs().clear();
    {
        kitwright::frmExeMaker w(kitBin, nullptr, kit);
        w.ShowForm();
        w.setBoxText(QStringLiteral("txtDisplayName"), QStringLiteral("World Reference"));
        w.setBoxText(QStringLiteral("txtInstallGroup"), QStringLiteral("World"));
        w.setBoxText(QStringLiteral("txtInstallDir"), folder);
        w.AddPackage(packageFile);
        w.BuildSetup();
        EXPECT_TRUE(w.statusText().startsWith(QStringLiteral("  Build Completed "))) << w.statusText().toStdString();
        w.close();
    }
    EXPECT_EQ(qztest::dialogs().messages(), QStringList()) << "every program a setup packs is built";
    EXPECT_EQ(filesUnder(kitBin), programFolder) << "nothing is written into the program folder";
    setup = QDir(kit).filePath(QStringLiteral("dbsetup.exe"));
    ASSERT_TRUE(QFileInfo(setup).isExecutable());
    EXPECT_EQ(filesUnder(kit), (QStringList{QDir(kit).filePath(QStringLiteral("_qzInfo.dat")), setup}));
}

// The installing user's machine: its own home and desktop, the walk driver in every program
// the setup starts, reading its steps from `walk`.
QProcessEnvironment installingUser(const QString& home, const QString& walk) {
    QDir().mkpath(home + QStringLiteral("/Desktop"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(QZ_WALK_PLUGINS));
    env.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("qzwalk:") + walk);
    return env;
}

void writeWalk(const QString& walk, const QByteArray& steps) {
    QFile f(walk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(steps);
}

// A value of the installation's entry in the uninstall list, as the user's registry keeps it.
QString uninstallEntry(const QString& home, const QString& name) {
    win::RegistryKey::setRootFolder(home + QStringLiteral("/.config/Quillark/registry"));
    const QString value = win::RegistryKey(win::RegistryRoot::LocalMachine,
                                           QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
                                                          "World Reference"))
                              .value(name)
                              .data.toString();
    win::RegistryKey::setRootFolder(QString());
    return value;
}

TEST(SetupWalk, KitwrightsSetupInstallsIntoAFolderAndItsUninstallRemovesIt) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    if (geteuid() == 0)
        QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777));
    const QString shots = QStringLiteral(QZ_SCREENSHOT_DIR "/setup");
    QDir(shots).removeRecursively();
    QDir().mkpath(shots);
    if (geteuid() == 0)
        QProcess::execute(QStringLiteral("chmod"), {QStringLiteral("a+rwx"), shots});

    QString packageFile, setup;
    ASSERT_NO_FATAL_FAILURE(makeWorldApplication(dir.filePath(QStringLiteral("world")), packageFile));
    const QString folder = dir.filePath(QStringLiteral("apps/World"));
    ASSERT_NO_FATAL_FAILURE(buildWorldSetup(dir.path(), packageFile, folder, setup));

    const QString home = dir.filePath(QStringLiteral("home"));
    const QString walk = dir.filePath(QStringLiteral("walk.txt"));
    ASSERT_NO_FATAL_FAILURE(
        writeWalk(walk, ("_qzLoad: shots " + shots + "\n_qzLoad: click OK\n_qzLoad: click Close\n").toUtf8()));
    const QProcessEnvironment env = installingUser(home, walk);
    if (geteuid() == 0)
        QProcess::execute(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("a+rwX"), dir.path()});

    // The setup unpacks itself into the folder it offers and starts its bootstrap.
    SetupUser user(env);
    ASSERT_EQ(sfx::SfxSession(setup, QString(), dir.path(), user).run(), 0);
    ASSERT_EQ(user.exitCode, 0) << user.output.toStdString();
    EXPECT_EQ(walkLines(user.output), (QStringList{QStringLiteral("walk: shots ") + shots,
                                                  QStringLiteral("walk: click OK"), QStringLiteral("walk: click Close")}))
        << user.output.toStdString();
    for (const char* file : {"World/world.db", "World/qzTrusted.txt", "World/Quillark", "World/dblic.qzl",
                             "bin/_qzLoad", "bin/Quillark", "lib/libqz_core.so", "_qzInfo.dat", "setup.exe",
                             "Setup/zBase.exe", "Setup/Setup.iss"})
        EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(QLatin1String(file)))) << file;
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("_qzdb.exe"))));
    const QString link = home + QStringLiteral("/.local/share/applications/World/World Reference.desktop");
    EXPECT_TRUE(readFile(link).contains(("Exec=\"" + folder + "/World/Quillark\"").toUtf8()))
        << readFile(link).toStdString();

    // The installed program finds its libraries in the installation folder.
    QString output;
    EXPECT_EQ(SetupUser::runAs(QDir(folder).filePath(QStringLiteral("bin/qzcreatedb")), {}, folder, env, output), 2)
        << output.toStdString();
    EXPECT_TRUE(output.contains(QLatin1String("usage: qzcreatedb"))) << output.toStdString();

    // The setup run again over the installation asks before it replaces the database, and
    // its default keeps the user's.
    const QString db = QDir(folder).filePath(QStringLiteral("World/world.db"));
    {
        QFile f(db);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("the user's rows");
    }
    const QByteArray usersDb = readFile(db);
    ASSERT_NO_FATAL_FAILURE(writeWalk(walk, "setup.exe: click Yes\n_qzLoad: click OK\n_qzLoad: click Close\n"));
    SetupUser again(env);
    ASSERT_EQ(sfx::SfxSession(setup, QString(), dir.path(), again).run(), 0) << again.output.toStdString();
    EXPECT_EQ(walkLines(again.output).size(), 3) << again.output.toStdString();
    EXPECT_EQ(readFile(db), usersDb);
    EXPECT_FALSE(QFileInfo::exists(db + QStringLiteral(".bak")));

    // The uninstall entry's modify command repairs: a file of the package and a program of
    // the RunTime, deleted, come back from what the installation keeps; so does a library
    // the helper itself runs on.
    const QString modify = uninstallEntry(home, QStringLiteral("ModifyPath"));
    ASSERT_EQ(modify, folder + QStringLiteral("/setup.exe \"") + folder + QLatin1Char('"'));
    const QString trusted = QDir(folder).filePath(QStringLiteral("World/qzTrusted.txt"));
    const QByteArray trustedText = readFile(trusted);
    ASSERT_FALSE(trustedText.isEmpty());
    ASSERT_TRUE(QFile::remove(trusted));
    ASSERT_TRUE(QFile::remove(QDir(folder).filePath(QStringLiteral("bin/qzcreatedb"))));
    const QString core = QDir(folder).filePath(QStringLiteral("lib/libqz_core.so"));
    const QByteArray coreBytes = readFile(core);
    ASSERT_TRUE(QFile::remove(core));
    ASSERT_NO_FATAL_FAILURE(
        writeWalk(walk, ("_qzLoad: shots " + shots + "\n_qzLoad: click Repair\n_qzLoad: click Close\n").toUtf8()));
    output.clear();
    EXPECT_EQ(SetupUser::runAs(QDir(folder).filePath(QStringLiteral("setup.exe")), {folder}, folder, env, output), 0)
        << output.toStdString();
    EXPECT_EQ(walkLines(output).size(), 3) << output.toStdString();
    EXPECT_EQ(readFile(trusted), trustedText);
    EXPECT_EQ(readFile(core), coreBytes);
    output.clear();
    EXPECT_EQ(SetupUser::runAs(QDir(folder).filePath(QStringLiteral("bin/qzcreatedb")), {}, folder, env, output), 2)
        << output.toStdString();

    // The uninstall entry's command takes it all away again, the RunTime and the setup's
    // own files with it: nothing is left that the setup did not put there, so nothing is asked.
    ASSERT_NO_FATAL_FAILURE(
        writeWalk(walk, ("_qzLoad: shots " + shots + "\n_qzLoad: click Uninstall\n_qzLoad: click Close\n").toUtf8()));
    // It runs through the setup program, which puts back what the helper needs first.
    const QString uninstall = uninstallEntry(home, QStringLiteral("UninstallString"));
    ASSERT_EQ(uninstall, QLatin1Char('"') + folder + QStringLiteral("/setup.exe\" \"UNINSTALL:") + folder +
                             QLatin1Char('"'));
    ASSERT_TRUE(QFile::remove(core));
    output.clear();
    EXPECT_EQ(SetupUser::runAs(QDir(folder).filePath(QStringLiteral("setup.exe")),
                               {QStringLiteral("UNINSTALL:") + folder}, dir.path(), env, output),
              0)
        << output.toStdString();
    EXPECT_EQ(walkLines(output).size(), 3) << output.toStdString();
    EXPECT_FALSE(output.contains(QLatin1String("Files or Sub Folders Exist"))) << output.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder)) << filesUnder(folder).join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(QFileInfo::exists(link));
    EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/.config/Quillark")))
        << filesUnder(home + QStringLiteral("/.config")).join(QLatin1Char(' ')).toStdString();
}

} // namespace
