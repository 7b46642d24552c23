// Whole runs of the helper's windows on a scratch machine: install, repair, modify,
// uninstall, the restart question and the unsafe requests.
#include "HelperFixture.h"

#include "install/builder/PackageFileWriter.h"

#include "install/builder/InstallationOwner.h"
#include "platform/com/Objects.h"
#include "platform/zip/ZipFileWriter.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>

#include <functional>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qzltest {
namespace {

// Drives the helper through its public steps against a made-up installation in a scratch folder,
// then checks what is left on disk, in the uninstall entry, in the shortcut folders and in the
// boxes shown. SetUp lays down a package list under Orders and loose copies of its files under
// Setup; a test then changes that state and starts a run with an argument such as "INSTALL:" plus
// the folder. Later runs in the same test build on what earlier ones left, so the order of runs
// matters. The recorded boxes pile up in `answers`, which is why tests clear them before a run
// whose boxes they count. `dir` decides where the path helpers point and can be moved to a second
// folder.
class HelperRunTest : public HelperTest {
protected:
    // The base set-up has to come first: it provides the scratch folder that `dir` and `path`
    // refer to, and writeInstallation writes into it.
    void SetUp() override {
        HelperTest::SetUp();
        writeInstallation();
    }
    // The package's files and the setup's copies of them in `dir`.
    void writeInstallation() {
        // The entries cover the cases a run must tell apart. The first flag asks for registration,
        // the second for a shortcut with the text as its title: two ordinary files with shortcuts,
        // a plug-in to register, the package file listing itself, and a name that climbs out of
        // the folder. From Orders, "../../victim" leads to the parent of `dir`.
        writePackageFile(dir + QStringLiteral("/Orders/dblic.qzl"),
                         {{QStringLiteral("orders.bin"), false, true, QStringLiteral("Acme Orders")},
                          {QStringLiteral("notes.txt"), false, true, QStringLiteral("Notes")},
                          {QStringLiteral("plugin.so"), true, false, QString()},
                          {QStringLiteral("dblic.qzl"), false, false, QString()},
                          {QStringLiteral("../../victim"), false, true, QStringLiteral("Victim")}});
        // The copies share one time in the past, so a file a test rewrites later is clearly newer
        // than its source.
        writeFile(setup("orders.bin"), "#!/bin/sh\n", sourceTime);
        // The execute bit makes this one a program; notes.txt stays a plain document, and its
        // shortcut has to open it through another program.
        QFile::setPermissions(setup("orders.bin"), QFile::permissions(setup("orders.bin")) | QFile::ExeOwner);
        writeFile(setup("notes.txt"), "notes", sourceTime);
        // A decoy under the package file's own name. Its text differs from the real list, so a run
        // that copied it over Orders/dblic.qzl would be noticed.
        writeFile(setup("dblic.qzl"), "not the package file", sourceTime);
        // Bait for the climbing entry: the source stands under the bare name, while the file
        // outside holds other text, so an overwrite shows in the content.
        writeFile(setup("victim"), "from the archive", sourceTime);
        QFile::copy(QStringLiteral(QZ_MARKER_PLUGIN), setup("plugin.so"));
        writeFile(path("victim"), "outside");
    }
    QString setup(const QString& name) const { return dir + QStringLiteral("/Setup/") + name; }
    // Takes away the distribution folder's copies of the package's files, which a real
    // setup does not leave there: an uninstall then has nothing to ask about.
    void dropSetupCopies() {
        // QFile::remove just returns false for a name that is not there, so this may be called
        // after a test has removed some of the copies itself.
        for (const char* name : {"orders.bin", "notes.txt", "dblic.qzl", "victim", "plugin.so"})
            QFile::remove(setup(QLatin1String(name)));
        // rmdir takes an empty folder only. If a setup file such as zBase.exe still stands in
        // Setup, the folder stays with it.
        QDir().rmdir(dir + QStringLiteral("/Setup"));
    }
    // An empty name gives the package folder itself with a slash at the end, which several tests
    // use to remove it, change its rights or list it.
    QString installed(const QString& name) const { return dir + QStringLiteral("/Orders/") + name; }
    // Sorted by name, so that tests can compare with a fixed list. A group folder that does not
    // exist gives an empty list, not an error.
    QStringList groupEntries() const {
        return QDir(programs() + QStringLiteral("Acme")).entryList(QDir::Files, QDir::Name);
    }

    // Fixed when the fixture object is built, before SetUp runs, so repeated calls of
    // writeInstallation in one test stamp the same time.
    const QDateTime sourceTime = QDateTime::currentDateTime().addDays(-3);
};

TEST_F(HelperRunTest, FirstInstallWritesEntryLinksAndRegistersWithoutLoading) {
    ASSERT_EQ(run(QStringLiteral("-first INSTALL:") + dir, -1, "qzload_install"), QStringLiteral("INSTALL"));
    EXPECT_EQ(answers.boxes, QStringList());
    const auto e = entry();
    // The count catches a value added to or dropped from the entry that the checks by name below
    // would not notice.
    EXPECT_EQ(e.size(), 18);
    EXPECT_EQ(e.value(QStringLiteral("Readme")), dir + QStringLiteral("/Setup/readme.txt"));
    EXPECT_EQ(e.value(QStringLiteral("DisplayIcon")), dir + QStringLiteral("/Setup/app.ico"));
    EXPECT_EQ(e.value(QStringLiteral("StartMenuGroup")), QStringLiteral("Acme"));
    EXPECT_EQ(e.value(QStringLiteral("EstimatedSize")), QStringLiteral("0"));
    EXPECT_EQ(e.value(QStringLiteral("DeskTopIcons")), QStringLiteral("0"));
    // "1" records that this run was started with -first. Later runs read it back, and the
    // uninstall goes by it when it decides whether the installed files may go.
    EXPECT_EQ(e.value(QStringLiteral("InstalledDB")), QStringLiteral("1"));
    EXPECT_EQ(e.value(QStringLiteral("DisplayVersion")), QStringLiteral("2.1"));
    // The program and its argument are quoted separately, because the folder in the argument may
    // contain spaces.
    EXPECT_EQ(e.value(QStringLiteral("UninstallString")),
              QStringLiteral("\"/opt/helper/_qzLoad\" \"UNINSTALL:") + dir + QLatin1Char('"'));
    EXPECT_EQ(e.value(QStringLiteral("ModifyPath")), dir + QStringLiteral("/setup.exe \"") + dir + QLatin1Char('"'));

    EXPECT_EQ(readFile(installed("orders.bin")), QByteArray("#!/bin/sh\n"));
    // Holds when the target is missing or has other content; it fails only if the decoy from Setup
    // has landed in Orders.
    EXPECT_FALSE(QFileInfo::exists(installed("dblic.qzl")) &&
                 readFile(installed("dblic.qzl")) == "not the package file");
    // Two places are checked for the climbing entry: the file in the scratch root keeps its text,
    // and nothing appears in the folder above the installation.
    EXPECT_EQ(readFile(path("victim")), QByteArray("outside"));
    EXPECT_FALSE(QFileInfo::exists(path("inst/victim")));

    // Of the five package entries three ask for a shortcut, but "Victim" gets none as its path
    // leaves the folder. The two others and the launcher for the uninstall make three.
    EXPECT_EQ(groupEntries(),
              (QStringList{QStringLiteral("Acme Orders.desktop"), QStringLiteral("Notes.desktop"),
                           QStringLiteral("Uninstall Acme Orders.desktop")}));
    // A text file cannot be run directly, so its shortcut hands the quoted path to xdg-open.
    const QString notes = QString::fromUtf8(readFile(programs() + QStringLiteral("Acme/Notes.desktop")));
    EXPECT_TRUE(notes.contains(QStringLiteral("Exec=\"xdg-open\" \"") + installed("notes.txt") + QLatin1Char('"')))
        << notes.toStdString();
    // The validator is an optional tool: where it is not installed the check is left out and the
    // test can still pass.
    const QString validate = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (!validate.isEmpty()) {
        for (const QString& name : groupEntries()) {
            QProcess p;
            p.start(validate, {programs() + QStringLiteral("Acme/") + name});
            ASSERT_TRUE(p.waitForFinished());
            EXPECT_EQ(p.exitCode(), 0) << name.toStdString() << p.readAll().toStdString();
        }
    }
    // The class must be findable after the run although its library was not loaded; the next check
    // relies on the marker file that loading would leave behind.
    EXPECT_FALSE(com::pluginFileOf(QStringLiteral("QzTest.Marker")).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path("marker"))) << "registering never loads the plug-in";
}

TEST_F(HelperRunTest, APackageLoadedAndSavedAgainInstalls) {
    // Any package without a picture, as a writer of the format saves it after loading it.
    const kwtest::SplashEnding ending = kwtest::splashEndingsOfTheFormat().last();
    // Replaces the list SetUp wrote. The new one names two of the files, so the other copies in
    // Setup are not part of this installation.
    writePackageFile(dir + QStringLiteral("/Orders/dblic.qzl"),
                     {{QStringLiteral("orders.bin"), false, true, QStringLiteral("Acme Orders")},
                      {QStringLiteral("notes.txt"), false, true, QStringLiteral("Notes")}},
                     4500, ending.bytes);
    ASSERT_EQ(run(QStringLiteral("-first INSTALL:") + dir, 0), QStringLiteral("INSTALL"));
    EXPECT_EQ(answers.boxes, QStringList());
    EXPECT_EQ(readFile(installed("notes.txt")), QByteArray("notes"));
    EXPECT_EQ(groupEntries(),
              (QStringList{QStringLiteral("Acme Orders.desktop"), QStringLiteral("Notes.desktop"),
                           QStringLiteral("Uninstall Acme Orders.desktop")}));
}

TEST_F(HelperRunTest, RepairCopiesNothingAndDesktopChoiceFollowsTheTickBox) {
    run(QStringLiteral("-first INSTALL:") + dir);
    const QDateTime installedTime = QFileInfo(installed("orders.bin")).lastModified();
    // The new content carries the present time, three days after the source. A repair that
    // replaced only older targets would leave it standing, so this shows that a differing time is
    // enough.
    writeFile(installed("notes.txt"), "changed by the user"); // newer than its source
    // The 1 ticks the box for desktop shortcuts and the 0 further down clears it; both choices end
    // up in DeskTopIcons.
    ASSERT_EQ(run(QStringLiteral("MODIFY:") + dir, 1, "qzload_repair"), QStringLiteral("MODIFY"));
    EXPECT_EQ(entry().value(QStringLiteral("DeskTopIcons")), QStringLiteral("1"));
    EXPECT_EQ(entry().value(QStringLiteral("InstalledDB")), QStringLiteral("1")) << "read back without -first";
    EXPECT_EQ(QFileInfo(installed("orders.bin")).lastModified(), installedTime) << "equal times copy nothing";
    EXPECT_EQ(readFile(installed("notes.txt")), QByteArray("notes")) << "an older source replaces a newer target";
    const QFileInfo link(desktop() + QStringLiteral("Acme Orders.desktop"));
    ASSERT_TRUE(link.isFile());
    // Some desktops start a .desktop file lying on the desktop only when it is marked executable.
    EXPECT_TRUE(link.permissions() & QFile::ExeOwner);
    EXPECT_TRUE(QFileInfo::exists(desktop() + QStringLiteral("Notes.desktop")));

    // The second repair shows that the choice works both ways: clearing the box takes away the
    // shortcut the first repair made and updates the entry.
    run(QStringLiteral("MODIFY:") + dir, 0);
    EXPECT_FALSE(QFileInfo::exists(desktop() + QStringLiteral("Acme Orders.desktop")));
    EXPECT_EQ(entry().value(QStringLiteral("DeskTopIcons")), QStringLiteral("0"));
}

// "setup" and "Setup" differ only in case. The helper treats a package folder of that name as the
// distribution folder, so there is nothing to copy, while shortcuts are still made for files that
// exist.
TEST_F(HelperRunTest, PackageNamedLikeTheDistributionFolderCopiesNothingButGetsLinks) {
    writeSetup(QStringLiteral("setup"));
    writePackageFile(dir + QStringLiteral("/setup/dblic.qzl"),
                     {{QStringLiteral("tool.bin"), false, true, QStringLiteral("Tool")},
                      {QStringLiteral("absent.bin"), false, true, QStringLiteral("Absent")}});
    // The two texts tell the folders apart on a file system that heeds case, which this test
    // needs; elsewhere the second write would replace the first.
    writeFile(dir + QStringLiteral("/setup/tool.bin"), "tool");
    writeFile(setup("tool.bin"), "newer tool");
    run(QStringLiteral("INSTALL:") + dir);
    EXPECT_EQ(readFile(dir + QStringLiteral("/setup/tool.bin")), QByteArray("tool"));
    // "Absent" asks for a shortcut too, but its file is in neither folder, so it gets none and
    // brings no box.
    EXPECT_EQ(groupEntries(),
              (QStringList{QStringLiteral("Tool.desktop"), QStringLiteral("Uninstall Acme Orders.desktop")}));
}

// With this one text emptied the run differs from an ordinary one in three ways the checks show:
// the entry goes under a general name, it counts as a first installation without -first, and it
// holds no uninstall or modify command.
TEST_F(HelperRunTest, SettingsWithoutTextsRunLikeGoAndOnlyPlugInsRegister) {
    setupdat::SetupDatRecord r;
    ASSERT_EQ(r.load(dir + QStringLiteral("/_qzInfo.dat")), setupdat::SetupDatRecord::Loaded);
    r.setText(setupdat::caption(4), QString());
    ASSERT_TRUE(r.save(dir + QStringLiteral("/_qzInfo.dat")));
    // notes.txt is marked for registration although it is a text, which gives the failure expected
    // below; it has no shortcut flag.
    writePackageFile(dir + QStringLiteral("/Orders/dblic.qzl"),
                     {{QStringLiteral("orders.bin"), false, true, QStringLiteral("Acme Orders")},
                      {QStringLiteral("notes.txt"), true, false, QString()}});
    run(QStringLiteral("INSTALL:") + dir);
    // The failed registration costs one box and does not stop the run: the entry and the shortcut
    // for orders.bin are still written.
    EXPECT_EQ(answers.boxes, QStringList{QStringLiteral("Unable to register file ") + installed("notes.txt")});
    const auto e = entry(QStringLiteral("Quillark Application"));
    EXPECT_EQ(e.value(QStringLiteral("InstalledDB")), QStringLiteral("1"));
    EXPECT_EQ(e.value(QStringLiteral("UninstallString")), QString());
    EXPECT_EQ(e.value(QStringLiteral("ModifyPath")), QString());
    // A launcher for the uninstall would run the UninstallString, which is empty here, so the
    // group holds the program's shortcut alone.
    EXPECT_EQ(groupEntries(), QStringList{QStringLiteral("Acme Orders.desktop")}) << "no uninstall command to launch";
}

// Blank text and a name with a path in it fall back to the offered group "Acme"; "Acme Tools" is a
// single folder name and is taken, space included.
TEST_F(HelperRunTest, ATypedGroupThatIsBlankOrNoSingleFolderKeepsTheGroupShown) {
    for (const QString& typed : {QStringLiteral("   "), QStringLiteral("../Elsewhere"), QStringLiteral("Acme Tools")}) {
        SCOPED_TRACE(typed.toStdString());
        // A fresh state for each round, so that the group or mode of the round before does not
        // carry over.
        s = qzload::HelperState();
        ASSERT_EQ(qzload::StartUp(s, QStringLiteral("INSTALL:") + dir, {}), qzload::Mode::Install);
        auto* form = qobject_cast<qzload::frmConfirm*>(qzload::ShowMainForm(s));
        ASSERT_TRUE(form);
        // The text has to go in between showing the window and the first click, as that click
        // carries out the run; the second one closes the window.
        form->groupEdit()->setText(typed);
        form->cmdOK()->click();
        form->cmdOK()->click();
        const bool taken = typed == QLatin1String("Acme Tools");
        EXPECT_EQ(entry().value(QStringLiteral("StartMenuGroup")), taken ? typed : QStringLiteral("Acme"));
        EXPECT_TRUE(QFileInfo::exists(programs() + (taken ? typed : QStringLiteral("Acme")) +
                                      QStringLiteral("/Notes.desktop")));
        // Removes this round's entry, so that the next round starts without an earlier
        // installation to find.
        qzload::DeleteUninstallEntry(s);
    }
    // Where "../Elsewhere" would have landed if it had been joined to the programs folder as
    // typed.
    EXPECT_FALSE(QFileInfo::exists(path("data/Elsewhere")));
}

// Once an entry says "0", -first on a later run cannot turn it into a first installation.
// Otherwise a repair could give a later uninstall leave to remove files it did not install.
TEST_F(HelperRunTest, AnEntryThatIsNoFirstInstallationWins) {
    run(QStringLiteral("INSTALL:") + dir);
    EXPECT_EQ(entry().value(QStringLiteral("InstalledDB")), QStringLiteral("0"));
    run(QStringLiteral("-first MODIFY:") + dir);
    EXPECT_FALSE(s.gblnFirst);
    EXPECT_EQ(entry().value(QStringLiteral("InstalledDB")), QStringLiteral("0"));
}

TEST_F(HelperRunTest, UninstallOfAFirstInstallationRemovesEverythingItInstalled) {
    // The ticked box gives the uninstall desktop shortcuts to remove as well, and -first lets it
    // take the files.
    run(QStringLiteral("-first INSTALL:") + dir, 1);
    ASSERT_FALSE(com::pluginFileOf(QStringLiteral("QzTest.Marker")).isEmpty());
    // A folder shared between applications, outside the installation. It may go here because no
    // other application is left.
    writeFile(path("data/Brackenfold/wait.gif"), "gif");
    for (const char* name : {"readme.txt", "setup.exe"})
        writeFile(dir + QLatin1Char('/') + QLatin1String(name), "x");
    // Clears Setup so that the rmdir below succeeds. Leftover copies there would otherwise count
    // as files to ask about.
    for (const char* name :
         {"zBase.exe", "Setup.exe", "Setup.iss", "orders.bin", "notes.txt", "dblic.qzl", "victim", "plugin.so"})
        QFile::remove(setup(QLatin1String(name)));
    QDir().rmdir(dir + QStringLiteral("/Setup"));
    ASSERT_EQ(run(QStringLiteral("UNINSTALL:") + dir, -1, "qzload_uninstall"), QStringLiteral("UNINSTALL"));
    EXPECT_EQ(answers.boxes, QStringList());
    EXPECT_FALSE(QFileInfo::exists(dir)) << QDir(dir).entryList().join(QLatin1Char(',')).toStdString();
    EXPECT_FALSE(QFileInfo::exists(programs() + QStringLiteral("Acme")));
    EXPECT_TRUE(QDir(desktop()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(entry().isEmpty());
    EXPECT_TRUE(com::pluginFileOf(QStringLiteral("QzTest.Marker")).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path("data/Brackenfold"))) << "the last application takes the shared folder";
    // The list still names "../../victim" when the uninstall reads it, so this also shows that the
    // climbing path is not followed for removal.
    EXPECT_EQ(readFile(path("victim")), QByteArray("outside"));
}

TEST_F(HelperRunTest, AShortcutTheProgramsFolderRefusesGoesToTheOtherOneElseTheBoxSaysSo) {
    // Files where the group folders would be: neither programs folder takes an entry.
    const QString system = systemShare() + QStringLiteral("applications/Acme");
    // A plain file in place of the folder makes creating the group fail even for root, which
    // taking away write permission would not.
    writeFile(programs() + QStringLiteral("Acme"), "not a folder");
    writeFile(system, "not a folder either");
    run(QStringLiteral("-first INSTALL:") + dir, 1);
    // One box for each file that asks for a shortcut and could not have one, in the order of the
    // package list. The launcher for the uninstall fails as well but has no box of its own.
    QStringList expected;
    for (const char* file : {"orders.bin", "notes.txt"})
        expected << QStringLiteral("There was a problem creating a shortcut to the file:\r") + installed(file) +
                QStringLiteral("\rYou may want to manually create a shortcut.");
    EXPECT_EQ(answers.boxes, expected);
    EXPECT_EQ(answers.titles, (QStringList{QStringLiteral("Install Wizard"), QStringLiteral("Install Wizard")}));
    EXPECT_TRUE(QFileInfo::exists(desktop() + QStringLiteral("Notes.desktop"))) << "the desktop took its shortcut";

    // The other folder can take them now: the repair puts them there, without a word.
    QFile::remove(system);
    answers.boxes.clear();
    // The file in the user's programs folder still blocks that group, so the repair falls back to
    // the system one.
    run(QStringLiteral("MODIFY:") + dir, 0);
    EXPECT_EQ(answers.boxes, QStringList());
    EXPECT_EQ(QDir(system).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("Acme Orders.desktop"), QStringLiteral("Notes.desktop"),
                           QStringLiteral("Uninstall Acme Orders.desktop")}));

    // The uninstall takes them; an entry of that name that runs something else is another
    // installation's and stays.
    writeFile(system + QStringLiteral("/Notes.desktop"), "[Desktop Entry]\nExec=other\n");
    // Ownership goes by what a shortcut runs, not by its name: Notes.desktop now has a foreign
    // Exec line and survives, while the two others go.
    run(QStringLiteral("UNINSTALL:") + dir);
    EXPECT_EQ(QDir(system).entryList(QDir::Files), QStringList{QStringLiteral("Notes.desktop")});
    // The plain file that stood in the way is not the helper's either and is left untouched.
    EXPECT_EQ(readFile(programs() + QStringLiteral("Acme")), QByteArray("not a folder"));
}

// The setup unpacked the RunTime beside the packages and left its own texts: they are
// the installation's, so the uninstall takes them all. Only a file the user put among the
// RunTime's stays, with its folder, and brings the question.
TEST_F(HelperRunTest, UninstallTakesTheRuntimeTheSetupUnpackedAndItsTexts) {
    run(QStringLiteral("-first INSTALL:") + dir, 1);
    {
        // The names in this archive tell the uninstall which files beside the packages are the
        // RunTime's. Without it the files in bin and lib would look like the user's own.
        zip::ZipFileWriter runtime;
        ASSERT_TRUE(runtime.create(setup(QStringLiteral("zBase.exe")), 6));
        for (const char* name : {"sfx.ini", "bin/_qzLoad", "lib/libqz_core.so", "lib/quillark/plugin.so"})
            ASSERT_TRUE(runtime.addEntry(QLatin1String(name), "x"));
        ASSERT_TRUE(runtime.close());
    }
    // "." places the RunTime in the installation folder itself, so the archive's "bin/_qzLoad"
    // stands for bin/_qzLoad directly under `dir`.
    writeFile(setup(QStringLiteral("Setup.iss")), "[Runtime]\r\nFolder=.\r\n");
    for (const char* name : {"bin/_qzLoad", "lib/libqz_core.so", "lib/quillark/plugin.so", "setup.exe", "_lang.ini",
                             "Setup/readme.txt", "Setup/app.ico"})
        writeFile(dir + QLatin1Char('/') + QLatin1String(name), "x");
    // Shares a folder with RunTime files but is in no archive, so it has to be kept.
    writeFile(dir + QStringLiteral("/lib/mine.so"), "the user's");
    // zBase.exe and Setup.iss are left in place on purpose: the uninstall needs them to recognise
    // the RunTime, and must then remove them too.
    for (const char* name : {"Setup.exe", "orders.bin", "notes.txt", "dblic.qzl", "victim", "plugin.so"})
        QFile::remove(setup(QLatin1String(name)));
    // Answers No to the question about the remaining files.
    answers.yes = false;
    run(QStringLiteral("UNINSTALL:") + dir);
    EXPECT_EQ(answers.boxes.size(), 1);
    // Setup, Orders and bin are gone with their contents, and so is lib/quillark; lib survives
    // only because mine.so is in it.
    EXPECT_EQ(QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("lib")});
    EXPECT_EQ(QDir(dir + QStringLiteral("/lib")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("mine.so")});
}

// Packs the files under `from` into an archive as the setup's programs hold them, each
// under `prefix` and its name.
void keep(const QString& archive, const QString& from, const QString& prefix, const QStringList& names) {
    zip::ZipFileWriter zip;
    ASSERT_TRUE(zip.create(archive, 6));
    QString stored;
    // The hook ignores the name it is handed and returns `stored`, captured by reference; that
    // variable must therefore be set before each addFile.
    zip.setStoredNameHook([&](const QString&) { return stored; });
    for (const QString& name : names) {
        stored = prefix + name;
        ASSERT_TRUE(zip.addFile(from + QLatin1Char('/') + name)) << zip.error().toStdString();
    }
    ASSERT_TRUE(zip.close());
}

// The installation keeps the database-files program and the RunTime in its distribution
// sub-folder. Install and repair bring every file up to date from them: what is missing
// or damaged comes back as it was packed, the database the user works in stays as it is,
// and what cannot come back is named with why, and the run never calls itself complete.
TEST_F(HelperRunTest, RepairPutsBackWhatIsMissingFromTheKeptProgramsAndNamesWhatItCannot) {
    const QList<FileEntry> files{{QStringLiteral("orders.bin"), false, true, QStringLiteral("Acme Orders")},
                                 {QStringLiteral("notes.txt")},
                                 {QStringLiteral("world.db")},
                                 {QStringLiteral("dblic.qzl")}};
    writePackageFile(installed("dblic.qzl"), files);
    // With the loose copies gone the archives built below are the only source, so whatever the
    // runs put in place must have come from them.
    for (const char* name : {"orders.bin", "notes.txt", "dblic.qzl", "victim", "plugin.so"})
        QFile::remove(setup(QLatin1String(name)));
    // The classic time field of a ZIP entry counts seconds in steps of two. 54 is even, so the
    // time comes back unchanged and can be compared for equality.
    const QDateTime packed(QDate(2025, 3, 14), QTime(9, 26, 54)); // a time the archive holds exactly
    // The text has 15 characters; the length 16 takes in the closing zero byte, which belongs to
    // the header of an SQLite file.
    const QByteArray sqlite("SQLite format 3", 16);
    writeFile(path("staged/orders.bin"), "#!/bin/sh\n", packed);
    writeFile(path("staged/notes.txt"), "notes", packed);
    writeFile(path("staged/world.db"), sqlite + "shipped rows", packed);
    writeFile(path("runtime/bin/qzcreatedb"), "#!/bin/sh\n", packed);
    writeFile(path("runtime/lib/libqz_core.so"), "library", packed);
    // The execute bit has to be set before packing, because the tests below expect it on the
    // unpacked files without setting it there.
    for (const QString& program : {path("staged/orders.bin"), path("runtime/bin/qzcreatedb")})
        QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner);
    QFile::copy(installed("dblic.qzl"), path("staged/dblic.qzl"));
    // The names in the archive are relative to the installation folder, hence the prefix for the
    // package's folder. The RunTime archive needs none, as its names already start with bin or
    // lib.
    keep(setup("_qzdb.exe"), path("staged"), QStringLiteral("Orders/"),
         {QStringLiteral("orders.bin"), QStringLiteral("notes.txt"), QStringLiteral("world.db"),
          QStringLiteral("dblic.qzl")});
    keep(setup("zBase.exe"), path("runtime"), QString(),
         {QStringLiteral("bin/qzcreatedb"), QStringLiteral("lib/libqz_core.so")});
    writeFile(setup("Setup.iss"), "[Runtime]\r\nFolder=.\r\n");

    // The window's run, and the text it ends with.
    const auto runWindow = [&](const QString& arguments) {
        s = qzload::HelperState();
        EXPECT_NE(qzload::StartUp(s, arguments, {false, QStringLiteral("/opt/helper/_qzLoad"), systemShare()}),
                  qzload::Mode::End);
        auto* form = qobject_cast<qzload::frmConfirm*>(qzload::ShowMainForm(s));
        // Without the window there is no text; the empty string then fails the caller's comparison
        // instead of a null pointer being used.
        if (!form)
            return QString();
        form->cmdOK()->click();
        // Read between the two clicks: the first carries out the run, the second closes the
        // window. After a repair the closing button is Cancel, otherwise OK.
        const QString text = form->finalText();
        (s.mode == qzload::Mode::Modify ? form->cmdCancel() : form->cmdOK())->click();
        return text;
    };
    const QString runtimeProgram = dir + QStringLiteral("/bin/qzcreatedb");
    // The time is checked beside the content: a file with the right bytes but the present time
    // would not have been restored as it was packed.
    const auto asPacked = [&](const QString& file, const QByteArray& content) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_EQ(readFile(file), content);
        EXPECT_EQ(QFileInfo(file).lastModified(), packed);
    };

    // The install unpacks nothing itself here: the kept programs give it every file.
    EXPECT_EQ(runWindow(QStringLiteral("-first INSTALL:") + dir), QStringLiteral("Acme Orders is installed."));
    EXPECT_EQ(answers.boxes, QStringList());
    EXPECT_FALSE(s.gblnRunFailed);
    asPacked(installed("orders.bin"), "#!/bin/sh\n");
    asPacked(dir + QStringLiteral("/lib/libqz_core.so"), "library");
    EXPECT_TRUE(QFileInfo(runtimeProgram).isExecutable());

    // A file gone, one damaged, a RunTime program and folder gone, the package file gone,
    // and the user's rows in the database.
    QFile::remove(installed("notes.txt"));
    // Both the length and the time now differ from the packed file, so the damage can be seen
    // either way.
    writeFile(installed("orders.bin"), "#!/bin/sh\nbroken");
    QFile::remove(installed("dblic.qzl"));
    QFile::remove(runtimeProgram);
    QDir(dir + QStringLiteral("/lib")).removeRecursively();
    // The database differs from the packed one just as orders.bin does, yet it must not be
    // replaced, as that would lose the user's rows.
    writeFile(installed("world.db"), sqlite + "the user's rows");
    EXPECT_EQ(runWindow(QStringLiteral("MODIFY:") + dir), QStringLiteral("Acme Orders is repaired."));
    EXPECT_EQ(answers.boxes, QStringList());
    EXPECT_FALSE(s.gblnRunFailed);
    asPacked(installed("notes.txt"), "notes");
    asPacked(installed("orders.bin"), "#!/bin/sh\n");
    asPacked(runtimeProgram, "#!/bin/sh\n");
    asPacked(dir + QStringLiteral("/lib/libqz_core.so"), "library");
    EXPECT_TRUE(QFileInfo(installed("orders.bin")).isExecutable());
    EXPECT_TRUE(QFileInfo(runtimeProgram).isExecutable());
    // Compared by content alone: the staged package file was made with QFile::copy and was not
    // given the `packed` time.
    EXPECT_EQ(readFile(installed("dblic.qzl")), readFile(path("staged/dblic.qzl")));
    EXPECT_EQ(readFile(installed("world.db")), sqlite + "the user's rows");
    EXPECT_TRUE(QDir(installed("")).entryList({QStringLiteral("~qz*")}).isEmpty()) << "no temporary file left";

    // What cannot come back is said, file by file.
    writePackageFile(installed("dblic.qzl"), files + QList<FileEntry>{{QStringLiteral("gone.txt")}});
    QFile::remove(installed("notes.txt"));
    // A folder under the file's name: the repair must not clear it away to make room, since it
    // could hold something of the user's.
    QDir().mkpath(installed("notes.txt"));
    // The two are notes.txt, blocked by the folder, and gone.txt, which has no source. The box
    // repeats this sentence and then names them in the order of the package list.
    const QString undone = QStringLiteral("The repair is not complete: 2 files could not be put in place.");
    EXPECT_EQ(runWindow(QStringLiteral("MODIFY:") + dir), undone);
    EXPECT_EQ(answers.boxes, QStringList{undone + QStringLiteral("\r\r") + installed("notes.txt") +
                                         QStringLiteral(": not a plain file; left as it is\r") + installed("gone.txt") +
                                         QStringLiteral(": missing, and the installation keeps no copy of it")});
    EXPECT_TRUE(s.gblnRunFailed);

    // The uninstall takes the kept programs with the rest, and the registry file that
    // listed the application.
    QDir().rmdir(installed("notes.txt"));
    answers.boxes.clear();
    run(QStringLiteral("UNINSTALL:") + dir);
    EXPECT_EQ(answers.boxes, QStringList());
    EXPECT_FALSE(QFileInfo::exists(dir)) << QDir(dir).entryList().join(QLatin1Char(',')).toStdString();
    EXPECT_FALSE(QFileInfo::exists(path("registry"))) << "an empty registry goes with its folder";
}

// The same application in a second folder: its own entry, listed under its own name, and
// its own program group, so that its shortcuts stand beside the first one's; each
// uninstall takes only what is its own.
TEST_F(HelperRunTest, ASecondFolderGetsItsOwnEntryAndEachUninstallTakesOnlyItsOwn) {
    const QString first = dir;
    run(QStringLiteral("-first INSTALL:") + first);
    dropSetupCopies();
    // From here setup(), installed() and the two write calls work on the second folder; `first`
    // keeps the old path for the runs and checks on the first one.
    dir = path("inst/Second Copy");
    writeSetup();
    writeInstallation();
    const QString second = dir;
    run(QStringLiteral("-first INSTALL:") + second);
    dropSetupCopies();
    EXPECT_EQ(answers.boxes, QStringList());
    EXPECT_EQ(entry().value(QStringLiteral("InstallLocation")), first);
    EXPECT_EQ(entry().value(QStringLiteral("DisplayName")), QStringLiteral("Acme Orders"));
    EXPECT_EQ(entry(QStringLiteral("Acme Orders (2)")).value(QStringLiteral("InstallLocation")), second);
    EXPECT_EQ(entry(QStringLiteral("Acme Orders (2)")).value(QStringLiteral("DisplayName")),
              QStringLiteral("Acme Orders (2)"));
    EXPECT_EQ(entry(QStringLiteral("Acme Orders (2)")).value(QStringLiteral("StartMenuGroup")), QStringLiteral("Acme (2)"));
    const QStringList firstGroup{QStringLiteral("Acme Orders.desktop"), QStringLiteral("Notes.desktop"),
                                 QStringLiteral("Uninstall Acme Orders.desktop")};
    // The program shortcuts keep their titles, since the group already separates them. The
    // uninstall launcher takes the listed name, with "(2)", and so tells which installation it
    // removes.
    const QStringList secondGroup{QStringLiteral("Acme Orders.desktop"), QStringLiteral("Notes.desktop"),
                                  QStringLiteral("Uninstall Acme Orders (2).desktop")};
    const auto group = [&](const char* name) {
        return QDir(programs() + QLatin1String(name)).entryList(QDir::Files, QDir::Name);
    };
    EXPECT_EQ(group("Acme"), firstGroup);
    EXPECT_EQ(group("Acme (2)"), secondGroup);
    // The names of the shortcuts are the same in both groups, so the path inside shows which
    // installation each one opens.
    EXPECT_TRUE(readFile(programs() + QStringLiteral("Acme/Notes.desktop")).contains(first.toUtf8()));
    EXPECT_TRUE(readFile(programs() + QStringLiteral("Acme (2)/Notes.desktop")).contains(second.toUtf8()));
    // A repair of either finds its own entry and group again.
    run(QStringLiteral("MODIFY:") + first);
    run(QStringLiteral("MODIFY:") + second);
    EXPECT_EQ(group("Acme"), firstGroup);
    EXPECT_EQ(group("Acme (2)"), secondGroup);
    EXPECT_EQ(entry().value(QStringLiteral("InstallLocation")), first);

    // The one without a number goes first: the second must keep its name, group and files after
    // that and still be found under "(2)".
    run(QStringLiteral("UNINSTALL:") + first);
    EXPECT_EQ(answers.boxes, QStringList());
    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_TRUE(entry().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(programs() + QStringLiteral("Acme")));
    EXPECT_EQ(entry(QStringLiteral("Acme Orders (2)")).value(QStringLiteral("InstallLocation")), second);
    EXPECT_EQ(readFile(second + QStringLiteral("/Orders/notes.txt")), QByteArray("notes"));
    EXPECT_EQ(group("Acme (2)"), secondGroup);

    run(QStringLiteral("UNINSTALL:") + second);
    EXPECT_EQ(answers.boxes, QStringList());
    EXPECT_FALSE(QFileInfo::exists(second));
    EXPECT_TRUE(entry(QStringLiteral("Acme Orders (2)")).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(programs() + QStringLiteral("Acme (2)")));
}

// An uninstall cut short is finished by running it again: while the entry is there it runs
// as the first one did; once the entry is gone, only the setup's own last files can be
// left, and they go. Anything else in such a folder keeps it as it is.
TEST_F(HelperRunTest, AnUninstallCutShortIsFinishedByRunningItAgain) {
    // Leaves a finished installation with the setup's own files around it, so that each case
    // starts from the same state. The files are written after dropSetupCopies, which would
    // otherwise meet a Setup folder still in use; zBase.exe holds one letter here and is no
    // archive.
    const auto install = [&] {
        run(QStringLiteral("-first INSTALL:") + dir);
        dropSetupCopies();
        for (const char* name : {"setup.exe", "_lang.ini"})
            writeFile(dir + QLatin1Char('/') + QLatin1String(name), "x");
        for (const char* name : {"zBase.exe", "Setup.iss"})
            writeFile(setup(QLatin1String(name)), "x");
    };
    struct Case {
        const char* what;
        std::function<void()> cut; // what the killed run had done
        // True when the second uninstall is expected to remove the folder, false when it must
        // leave the folder standing.
        bool finished;
    };
    const Case cases[] = {
        {"package files gone, entry there",
         [&] {
             for (const char* name : {"orders.bin", "notes.txt", "plugin.so"})
                 QFile::remove(installed(QLatin1String(name)));
         },
         true},
        {"the package file gone, entry there", [&] { QDir(installed(QString())).removeRecursively(); }, true},
        {"entry gone, the setup's last files left",
         [&] {
             QDir(installed(QString())).removeRecursively();
             QDir(programs() + QStringLiteral("Acme")).removeRecursively();
             // `s` still describes the installation that install() has just made, so this takes
             // away that entry and not another one.
             qzload::DeleteUninstallEntry(s);
         },
         true},
        {"entry gone, a file of the user's there",
         [&] {
             QDir(installed(QString())).removeRecursively();
             qzload::DeleteUninstallEntry(s);
             // One file that is not the setup's is enough. Without an entry nothing else tells
             // whose folder this is, so the run leaves it whole and does not ask.
             writeFile(dir + QStringLiteral("/mine.txt"), "the user's");
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew in each round, since the end of the round before removed the folder with
        // everything in it.
        writeSetup();
        writeInstallation();
        install();
        c.cut();
        answers.boxes.clear();
        run(QStringLiteral("UNINSTALL:") + dir);
        EXPECT_EQ(answers.boxes, QStringList());
        EXPECT_FALSE(s.gblnRunFailed);
        EXPECT_TRUE(entry().isEmpty());
        EXPECT_EQ(QFileInfo::exists(dir), !c.finished)
            << QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(QLatin1Char(',')).toStdString();
        if (!c.finished) {
            // Shows that the folder was left as a whole: the setup's own file, which the third
            // case loses, is still there with its content.
            EXPECT_FALSE(readFile(dir + QStringLiteral("/_qzInfo.dat")).isEmpty());
        }
        // Needed for the last case, where the folder stays; after the others there is nothing left
        // to remove.
        QDir(dir).removeRecursively();
    }
}

// A repair or an uninstall belongs to the user who installed: another user's try is
// refused before anything changes, and the exit status says so.
TEST_F(HelperRunTest, AnotherUsersRepairOrUninstallIsRefused) {
    // Changing a file's owner to another user takes root's rights. The test therefore runs as
    // root, and shows that even root's try is refused.
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to give the installation to another user";
    run(QStringLiteral("-first INSTALL:") + dir);
    const auto before = entry();
    // Giving away this one file is enough: foreignOwner then reports another user for the whole
    // folder, and an empty result would mean there is none.
    ASSERT_EQ(::chown(QFile::encodeName(dir + QStringLiteral("/_qzInfo.dat")).constData(), 65534, 65534), 0);
    const QString owner = setupdat::foreignOwner(dir);
    ASSERT_FALSE(owner.isEmpty());
    // Pairs the argument with the word the box uses for it. Both modes must stop at the start,
    // with "end" as the result and the failure noted in the state.
    for (const auto& [mode, what] : {std::pair{"MODIFY:", "repaired"}, std::pair{"UNINSTALL:", "uninstalled"}}) {
        answers.boxes.clear();
        EXPECT_EQ(run(QLatin1String(mode) + dir), QStringLiteral("end")) << mode;
        EXPECT_TRUE(s.gblnRunFailed) << mode;
        EXPECT_EQ(answers.boxes, QStringList{QStringLiteral("The installation in ") + dir +
                                             QStringLiteral(" belongs to the user ") + owner +
                                             QStringLiteral(": it can be ") + QLatin1String(what) +
                                             QStringLiteral(" only by that user. Nothing was changed.")})
            << mode;
    }
    EXPECT_EQ(entry(), before);
    EXPECT_EQ(readFile(installed("notes.txt")), QByteArray("notes"));
}

// What the uninstall could not remove is named, it is not called complete, and the entry,
// its launcher and the setup's files stay: the same Uninstall finishes it later.
TEST_F(HelperRunTest, AnUninstallThatCannotRemoveAFileKeepsItsEntryAndFinishesLater) {
    run(QStringLiteral("-first INSTALL:") + dir);
    dropSetupCopies();
    writeFile(dir + QStringLiteral("/setup.exe"), "x");
    // Root removes files from a read-only folder, but not a file something is mounted on.
    const QString folder = installed(QString());
    // Each way of blocking the removal fits one kind of user: root ignores folder permissions, and
    // an ordinary user may not mount.
    const bool root = geteuid() == 0;
    // Binds the outside file over notes.txt. Linux refuses to unlink a mount point, even for root,
    // so exactly this file stays.
    if (root)
        ASSERT_EQ(::mount(QFile::encodeName(path("victim")).constData(),
                          QFile::encodeName(installed("notes.txt")).constData(), nullptr, MS_BIND, nullptr),
                  0);
    else
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    run(QStringLiteral("UNINSTALL:") + dir);
    // Undone before the first ASSERT below, which could end the test early and leave a mount or a
    // locked folder behind. MNT_DETACH takes the mount away even while it is still in use.
    if (root)
        ::umount2(QFile::encodeName(installed("notes.txt")).constData(), MNT_DETACH);
    else
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(s.gblnRunFailed);
    ASSERT_EQ(answers.boxes.size(), 1);
    // Start, middle and end are checked separately because the list between them varies: for root
    // notes.txt is the file held back, while in a folder without write permission the others in it
    // cannot be removed either.
    EXPECT_TRUE(answers.boxes[0].startsWith(QStringLiteral("The uninstall is not complete: ")))
        << answers.boxes[0].toStdString();
    EXPECT_TRUE(answers.boxes[0].contains(installed("notes.txt") + QStringLiteral(": "))) << answers.boxes[0].toStdString();
    EXPECT_TRUE(answers.boxes[0].endsWith(QStringLiteral("run its Uninstall again once these can be removed.")));
    EXPECT_TRUE(QFileInfo::exists(installed("notes.txt")));
    EXPECT_EQ(entry().value(QStringLiteral("InstallLocation")), dir);
    // Without the entry and this launcher the user would have no way to start the second
    // uninstall, so both have to outlast a failed one.
    EXPECT_TRUE(groupEntries().contains(QStringLiteral("Uninstall Acme Orders.desktop")));
    for (const char* name : {"setup.exe", "_qzInfo.dat"})
        EXPECT_TRUE(QFileInfo::exists(dir + QLatin1Char('/') + QLatin1String(name))) << name;

    answers.boxes.clear();
    // Nothing is put back in between: the same command picks up the remaining files and, with the
    // obstacle gone, finishes without a box.
    run(QStringLiteral("UNINSTALL:") + dir);
    EXPECT_EQ(answers.boxes, QStringList());
    EXPECT_FALSE(s.gblnRunFailed);
    EXPECT_FALSE(QFileInfo::exists(dir));
    EXPECT_TRUE(entry().isEmpty());
}

// Installed for every user: all read the files and run the programs, and write the
// databases, in a folder where no one replaces a file that is not theirs.
TEST_F(HelperRunTest, AnInstallationForEveryUserLetsEveryUserUseItsDatabase) {
    QList<FileEntry> files;
    for (const char* name : {"orders.bin", "notes.txt", "world.db", "dblic.qzl"})
        files.append({QLatin1String(name), false, false, QString()});
    writePackageFile(installed("dblic.qzl"), files);
    writeFile(installed("world.db"), QByteArray("SQLite format 3", 16) + "rows");
    // Starts closed to everyone but the owner, so the wider rights checked below must come from
    // the run.
    QFile::setPermissions(installed("world.db"), QFile::ReadOwner | QFile::WriteOwner);
    s = qzload::HelperState();
    // Goes through StartUp directly to pass true as the first option, the one that asks for an
    // installation for all users.
    ASSERT_EQ(qzload::StartUp(s, QStringLiteral("-first INSTALL:") + dir,
                              {true, QStringLiteral("/opt/helper/_qzLoad"), systemShare()}),
              qzload::Mode::Install);
    auto* form = qobject_cast<qzload::frmConfirm*>(qzload::ShowMainForm(s));
    ASSERT_TRUE(form);
    form->cmdOK()->click();
    form->cmdOK()->click();
    // Returns the permission bits together with the set-id and sticky bits. A file that cannot be
    // read gives 0, which fails the checks below.
    const auto mode = [](const QString& file) {
        struct stat st {};
        return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0u;
    };
    EXPECT_EQ(mode(installed("world.db")) & 0666u, 0666u);
    // SQLite creates its journal beside the database, so everyone needs to write to the folder.
    // The sticky bit, 01000, then keeps users from deleting or renaming files that belong to
    // others.
    EXPECT_EQ(mode(installed(QString())) & 01777u, 01777u);
    EXPECT_EQ(mode(installed("orders.bin")) & 0555u, 0555u);
    // The mask takes the three read bits and the write bit for others. 0644 gives 0444 and passes;
    // 0646 gives 0446 and fails.
    EXPECT_EQ(mode(installed("notes.txt")) & 0446u, 0444u) << "others read it, and only read it";
    EXPECT_EQ(mode(dir) & 0755u, 0755u);
}

// A package's file in a sub-folder is installed there, put back there by a repair, and the
// uninstall takes the sub-folder with it.
TEST_F(HelperRunTest, AFileInASubFolderOfThePackageIsInstalledAndRemovedThere) {
    writePackageFile(installed("dblic.qzl"),
                     {{QStringLiteral("notes.txt"), false, false, QString()},
                      {QStringLiteral("docs/guide.txt"), false, true, QStringLiteral("Guide")},
                      {QStringLiteral("dblic.qzl"), false, false, QString()}});
    dropSetupCopies();
    // dropSetupCopies may have removed the folder along with the copies, and the archive below is
    // created inside it.
    QDir().mkpath(dir + QStringLiteral("/Setup"));
    const QDateTime packed(QDate(2025, 3, 14), QTime(9, 26, 54));
    writeFile(path("staged/notes.txt"), "notes", packed);
    writeFile(path("staged/docs/guide.txt"), "the guide", packed);
    QFile::copy(installed("dblic.qzl"), path("staged/dblic.qzl"));
    // With the prefix the nested file is stored as "Orders/docs/guide.txt", so its sub-folder is
    // part of the name.
    keep(setup("_qzdb.exe"), path("staged"), QStringLiteral("Orders/"),
         {QStringLiteral("notes.txt"), QStringLiteral("docs/guide.txt"), QStringLiteral("dblic.qzl")});
    run(QStringLiteral("-first INSTALL:") + dir);
    EXPECT_EQ(answers.boxes, QStringList());
    EXPECT_EQ(readFile(installed("docs/guide.txt")), QByteArray("the guide"));
    EXPECT_TRUE(readFile(programs() + QStringLiteral("Acme/Guide.desktop")).contains(installed("docs/guide.txt").toUtf8()));
    // Takes the folder and not just the file, so the repair has to create docs again before it can
    // put guide.txt back.
    QDir(installed("docs")).removeRecursively();
    run(QStringLiteral("MODIFY:") + dir);
    EXPECT_EQ(readFile(installed("docs/guide.txt")), QByteArray("the guide"));
    run(QStringLiteral("UNINSTALL:") + dir);
    EXPECT_EQ(answers.boxes, QStringList());
    EXPECT_FALSE(QFileInfo::exists(dir)) << QDir(dir).entryList().join(QLatin1Char(',')).toStdString();
}

TEST_F(HelperRunTest, WithoutADefaultGroupTheApplicationsNameIsOffered) {
    setupdat::SetupDatRecord r;
    ASSERT_EQ(r.load(dir + QStringLiteral("/_qzInfo.dat")), setupdat::SetupDatRecord::Loaded);
    r.setText(setupdat::kInstallGroup, QString());
    ASSERT_TRUE(r.save(dir + QStringLiteral("/_qzInfo.dat")));
    run(QStringLiteral("-first INSTALL:") + dir);
    EXPECT_EQ(entry().value(QStringLiteral("StartMenuGroup")), QStringLiteral("Acme Orders"));
    EXPECT_TRUE(QFileInfo::exists(programs() + QStringLiteral("Acme Orders/Notes.desktop")));
}

// What the user or the program put in the folder is kept unless the user says otherwise:
// the question's default is No, and it names the databases Yes would take with it.
TEST_F(HelperRunTest, AForeignFileBringsTheQuestionAndNoKeepsTheFolder) {
    run(QStringLiteral("-first INSTALL:") + dir);
    writeFile(installed("mine.doc"), "the user's");
    // Its name does not end in .db, but its content starts as an SQLite file does. That start gets
    // it listed in the question, while mine.doc is not.
    writeFile(installed("world.db.bak"), QByteArray("SQLite format 3", 16) + "the user's rows");
    answers.yes = false;
    run(QStringLiteral("UNINSTALL:") + dir);
    ASSERT_EQ(answers.boxes.size(), 1);
    EXPECT_EQ(answers.boxes[0], QStringLiteral("Files or Sub Folders Exist in\r") + dir +
                                    QStringLiteral("\r\rRemove it anyway?\r\rYes also removes these databases:\r") +
                                    installed("world.db.bak"));
    EXPECT_EQ(answers.flags[0] & ui::vbDefaultButton2, ui::vbDefaultButton2) << "No is the default";
    EXPECT_EQ(readFile(installed("mine.doc")), QByteArray("the user's"));
    EXPECT_TRUE(QFileInfo::exists(installed("world.db.bak")));
    // No keeps what is foreign, not the application: the package's files and the entry are gone
    // all the same.
    EXPECT_FALSE(QFileInfo::exists(installed("orders.bin")));
    EXPECT_TRUE(entry().isEmpty());
}

// Run without -first, so InstalledDB is "0" and the files count as somebody else's. The box for
// desktop shortcuts is ticked to give the uninstall shortcuts to remove in both places.
TEST_F(HelperRunTest, UninstallOfAnInstallationItDidNotMakeRemovesOnlyLinksAndEntry) {
    run(QStringLiteral("INSTALL:") + dir, 1);
    run(QStringLiteral("UNINSTALL:") + dir);
    EXPECT_EQ(answers.boxes, QStringList());
    EXPECT_TRUE(QFileInfo::exists(installed("orders.bin")));
    EXPECT_TRUE(QFileInfo::exists(setup("orders.bin")));
    EXPECT_FALSE(QFileInfo::exists(programs() + QStringLiteral("Acme")));
    EXPECT_TRUE(QDir(desktop()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(entry().isEmpty());
}

TEST_F(HelperRunTest, AnEntryThatCannotBeWrittenStopsTheRunWithABox) {
    // A folder cannot be created below a plain file, not even by root, so the write of the entry
    // is certain to fail.
    writeFile(path("blocked"), "a file where the registry folder would be");
    win::RegistryKey::setRootFolder(path("blocked/registry"));
    s = qzload::HelperState();
    // -reboot is given so that the last check means something: without the flag there would be no
    // question in any case.
    ASSERT_EQ(qzload::StartUp(s, QStringLiteral("-reboot -first INSTALL:") + dir,
                              {false, QStringLiteral("/opt/helper/_qzLoad"), systemShare()}),
              qzload::Mode::Install);
    auto* form = qobject_cast<qzload::frmConfirm*>(qzload::ShowMainForm(s));
    ASSERT_TRUE(form);
    form->cmdOK()->click();
    EXPECT_EQ(form->finalText(),
              QStringLiteral("The installation is not complete: the uninstall entry could not be written."));
    EXPECT_TRUE(s.gblnRunFailed);
    form->cmdOK()->click();
    ASSERT_EQ(answers.boxes.size(), 1);
    EXPECT_TRUE(answers.boxes[0].startsWith(
        QStringLiteral("Error saving to the registry.\rPlease reinstall with Administrator privileges.\r")));
    // Neither files nor shortcuts exist, which shows the order of the run: the entry is written
    // first, and its failure stops the rest. Otherwise files could be installed with nothing to
    // uninstall them by.
    EXPECT_FALSE(QFileInfo::exists(installed("orders.bin")));
    EXPECT_FALSE(QFileInfo::exists(programs() + QStringLiteral("Acme")));
    EXPECT_FALSE(answers.rebootAsked) << "no restart offer after a run that did not happen";
}

TEST_F(HelperRunTest, HomeAndRootAreRefusedBeforeAnythingChanges) {
    run(QStringLiteral("-first INSTALL:") + dir);
    const auto before = entry();
    // "/" is the machine's real root folder, while the home folder is the scratch one. The refusal
    // has to come at the start, before anything is removed.
    for (const QString& target : {QStringLiteral("/"), path("home")}) {
        answers.boxes.clear();
        EXPECT_EQ(run(QStringLiteral("UNINSTALL:") + target), QStringLiteral("end"));
        EXPECT_EQ(answers.boxes.size(), 1);
    }
    EXPECT_EQ(entry(), before);
    EXPECT_TRUE(QFileInfo::exists(installed("orders.bin")));
}

TEST_F(HelperRunTest, RestartIsAskedOnlyWithTheFlagAndLaterMakesNoCall) {
    int calls = 0;
    // Stands in for the real restart, counts the requests and answers false, which the helper
    // reports as refused.
    qzload::setRebootRequester([&] {
        ++calls;
        return false;
    });
    run(QStringLiteral("INSTALL:") + dir);
    EXPECT_FALSE(answers.rebootAsked);
    // The question comes, but `answers.rebootNow` has not been set yet, so it is answered with
    // later and the requester is not called.
    run(QStringLiteral("-reboot MODIFY:") + dir);
    EXPECT_TRUE(answers.rebootAsked);
    EXPECT_EQ(calls, 0);
    answers.rebootNow = true;
    run(QStringLiteral("-reboot MODIFY:") + dir);
    EXPECT_EQ(calls, 1);
    // The false from the requester turns into this one box; the two runs before it added none.
    EXPECT_EQ(answers.boxes, QStringList{QStringLiteral("The restart was refused.")});
    // The dialog is built here by itself with texts filled in by hand, since no start-up has read
    // them from a settings file.
    qzload::HelperState shown;
    shown.gstrRebootTitle = QStringLiteral("Restart");
    shown.gstrRebootHelp = QStringLiteral("A restart is needed before the application runs.");
    shown.gstrRebootNow = QStringLiteral("Restart now");
    shown.gstrRebootLater = QStringLiteral("Restart Manually Later");
    shown.gstrRebootOk = QStringLiteral("OK");
    qzload::frmReboot dialog(shown);
    dialog.show();
    shoot(&dialog, "qzload_restart");
    // Nothing has been clicked yet, so this checks that restarting now is the choice already
    // selected when the dialog opens.
    EXPECT_TRUE(dialog.restartNow());
}

} // namespace
} // namespace qzltest
