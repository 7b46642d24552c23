// Kitwright writing a setup and _qzLoad installing, repairing and uninstalling one, killed
// at random points. The work
// itself runs in a child: this test program started again on one of the KillChild cases
// (disabled in ordinary runs), with the folder in QZ_KILL_FOLDER. Afterwards no
// half-written setup or installed file stands where a whole one belongs, and the next run
// finishes the work.

#include "KillRun.h"

#include "install/builder/BuilderFixture.h"
#include "install/builder/PackageFileWriter.h"
#include "install/builder/SetupDat.h"
#include "install/builder/frmExeMaker.h"
#include "install/helper/HelperForms.h"
#include "install/helper/HelperState.h"
#include "platform/ui/Dialogs.h"
#include "platform/win/Registry.h"
#include "platform/win/WholeFile.h"
#include "platform/zip/ZipFileWriter.h"
#include "platform/zip/ZipReader.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Kills wanted for a test, not runs: a run that ends before its delay does not count, so the loops
// try up to three times as often, 150 runs here.
constexpr int kSetupKillKillPoints = 50;

// The installation helper's machine: data, desktop and registry inside the folder.
void useSandbox(const QString& folder) {
    // The variables and the registry root change only in the process that calls this, which is the
    // child. The tests look for the results under the same registry and data folders, so the paths
    // must match there.
    qputenv("HOME", (folder + QStringLiteral("/home")).toUtf8());
    qputenv("XDG_DATA_HOME", (folder + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (folder + QStringLiteral("/config")).toUtf8());
    QDir().mkpath(folder + QStringLiteral("/home"));
    win::RegistryKey::setRootFolder(folder + QStringLiteral("/registry"));
}

// True when every entry of the archive at the end of the file reads whole (CRCs match).
bool wholeArchive(const QString& path, QString* why) {
    zip::ZipArchive* a = zip::ZipOpenArchive(path);
    if (!a) {
        *why = QStringLiteral("no archive");
        return false;
    }
    bool ok = true;
    int entries = 0;
    // The step to the next entry counts the one just read even when it failed, so entries is the
    // failing entry's number counted from 1: with a bad first entry the message says entry 1.
    for (int rc = zip::ZipGoToFirstEntry(a); ok && rc == zip::ZipOk; rc = zip::ZipGoToNextEntry(a), ++entries) {
        ok = zip::ZipOpenEntry(a, QByteArray()) == zip::ZipOk;
        char buffer[65536];
        int n = 0;
        // Reads the entry to its end, as the CRC covers the whole of it. The loop stops at 0 for
        // the end; a negative n counts as a failure, and the close must report ZipOk too.
        while (ok && (n = zip::ZipReadEntry(a, buffer, sizeof buffer)) > 0) {}
        ok = ok && n == 0 && zip::ZipCloseEntry(a) == zip::ZipOk;
    }
    zip::ZipCloseArchive(a);
    if (!ok)
        *why = QStringLiteral("entry %1 does not read whole").arg(entries);
    // An archive without entries is not a whole one, so a file cut down to an empty archive fails
    // too.
    return ok && entries > 0;
}

} // namespace

// ---- The children ----

TEST(KillChild, DISABLED_KitwrightPrepare) {
    // Declared before the form so that it still answers boxes while the form is being destroyed.
    killtest::GoOnAnswerer answers;
    kitwright::frmExeMaker w(killtest::childFolder());
    w.ShowForm();
    // Run once, to its end, before the builds: those work in new processes on the same folder and
    // rely on what this run leaves there.
    w.AddPackage(QDir(killtest::childFolder()).filePath(QStringLiteral("../sales/dblic.qzl")));
    w.close();
}

TEST(KillChild, DISABLED_KitwrightBuild) {
    killtest::GoOnAnswerer answers;
    kitwright::frmExeMaker w(killtest::childFolder());
    w.ShowForm();
    w.BuildSetup();
    w.close();
}

// The helper's window in the child, worked to its end: OK and close, or Uninstall and close.
void runHelper(const QString& command) {
    killtest::GoOnAnswerer answers;
    useSandbox(killtest::childFolder());
    qzload::HelperState s;
    const QString dir = killtest::childFolder() + QStringLiteral("/inst");
    // The command ends with a colon and the folder follows at once, as in "INSTALL:" +
    // "/tmp/x/inst". After Mode::End there is no window to work.
    if (qzload::StartUp(s, command + dir, {false, QStringLiteral("/opt/helper/_qzLoad")}) == qzload::Mode::End)
        return;
    QDialog* form = qzload::ShowMainForm(s);
    if (auto* f = qobject_cast<qzload::frmConfirm*>(form)) {
        // The first click does the work and the second closes the window; the mode is read after
        // the first click and picks the button that closes.
        f->cmdOK()->click();
        (s.mode == qzload::Mode::Modify ? f->cmdCancel() : f->cmdOK())->click();
    } else if (auto* u = qobject_cast<qzload::frmUninstall*>(form)) {
        u->cmdUninstall()->click();
        u->cmdCancel()->click();
    }
}

TEST(KillChild, DISABLED_QzLoadInstall) { runHelper(QStringLiteral("INSTALL:")); }
TEST(KillChild, DISABLED_QzLoadFirstInstall) { runHelper(QStringLiteral("-first INSTALL:")); }
TEST(KillChild, DISABLED_QzLoadRepair) { runHelper(QStringLiteral("MODIFY:")); }
TEST(KillChild, DISABLED_QzLoadUninstall) { runHelper(QStringLiteral("UNINSTALL:")); }

// Saves the settings again and again, every text of one letter, the letters taking turns.
TEST(KillChild, DISABLED_KitwrightSettings) {
    const QString path = killtest::childFolder() + QStringLiteral("/_qzInfo.dat");
    // Each run starts with a and ends with b (i = 199), so after a whole run the first save of the
    // next one already changes the file. 255 is the length the parent expects back.
    for (int i = 0; i < 200; ++i) {
        setupdat::SetupDatRecord r;
        const QString text(255, QLatin1Char(i % 2 ? 'b' : 'a'));
        for (int t = 0; t < setupdat::kTableEntries; ++t) {
            r.setText(setupdat::text(t), text);
            r.setText(setupdat::text2(t), text);
        }
        ASSERT_TRUE(r.save(path));
    }
}

// ---- The tests ----

TEST(SetupKill, KitwrightLeavesTheLastWholeSetupOrTheNewOne) {
    kwtest::KitFolder kit;
    // Files big enough that the build takes a while to pack them.
    QStringList files{QStringLiteral("qzdata.db"), QStringLiteral("Quillark"), QStringLiteral("dblic.qzl")};
    kwtest::writePackage(kit.parentPath(QStringLiteral("sales")), {QStringLiteral("Sales"), files, 4500, QString()});
    for (const char* name : {"qzdata.db", "Quillark"}) {
        QFile f(kit.parentPath(QStringLiteral("sales/")) + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (int i = 0; i < 256; ++i)
            f.write(QCryptographicHash::hash(QByteArray::number(i), QCryptographicHash::Sha512).repeated(128));
    }
    ASSERT_EQ(killtest::runChild("KitwrightPrepare", kit.program, -1).exitCode, 0);
    // This run has two uses: it leaves a whole setup for the killed builds to fall back on, so the
    // check holds from the first kill, and its length is the upper bound for the delays.
    const killtest::Outcome whole = killtest::runChild("KitwrightBuild", kit.program, -1);
    ASSERT_EQ(whole.exitCode, 0) << whole.output.toStdString();
    const QString setup = kit.path(QStringLiteral("dbsetup.exe"));
    QString why;
    ASSERT_TRUE(wholeArchive(setup, &why)) << why.toStdString();

    killtest::KillPoints points("Kitwright setup build");
    int killed = 0;
    // Goes on until 50 runs were really killed. A run that got to its end narrows the later delays
    // through tally, which makes further misses rarer.
    for (int point = 0; killed < kSetupKillKillPoints && point < 3 * kSetupKillKillPoints; ++point) {
        const int delay = points.delayMs(int(whole.elapsedMs));
        killed += points.tally(killtest::runChild("KitwrightBuild", kit.program, delay));
        const QString where = points.where(point, delay);
        // Checked after runs that ended by themselves as well. Old and new setup are both accepted
        // here; what counts is that the file at the final name reads whole.
        ASSERT_TRUE(wholeArchive(setup, &why))
            << where.toStdString() << ": the setup is not whole: " << why.toStdString();
        setupdat::SetupDatRecord settings;
        ASSERT_EQ(settings.load(kit.settings()), setupdat::SetupDatRecord::Loaded) << where.toStdString();
    }
    EXPECT_GE(killed, kSetupKillKillPoints);
    // The next whole run builds again over whatever a killed one left.
    ASSERT_EQ(killtest::runChild("KitwrightBuild", kit.program, -1).exitCode, 0);
    EXPECT_TRUE(wholeArchive(setup, &why)) << why.toStdString();
    for (const char* working : {"_qzdb.zip", "_qzdb.exe", "dbsetup.exe.qzz"})
        EXPECT_FALSE(QFile::exists(kit.path(QLatin1String(working)))) << working;
    // The name starts with a dot, so Hidden is needed for leftover copies to be listed at all.
    EXPECT_EQ(QDir(kit.program).entryList({QStringLiteral(".dbsetup.exe-*")}, QDir::AllEntries | QDir::Hidden),
              QStringList())
        << "the next build takes away the copies killed ones left";
}

TEST(SetupKill, KitwrightSettingsAreTheOldOrTheNewNeverAMixture) {
    QTemporaryDir root;
    const QString path = root.path() + QStringLiteral("/_qzInfo.dat");
    // The whole run makes sure that a settings file exists, so a load that fails after a kill is a
    // real loss and not a file never written.
    const killtest::Outcome whole = killtest::runChild("KitwrightSettings", root.path(), -1);
    ASSERT_EQ(whole.exitCode, 0) << whole.output.toStdString();
    killtest::KillPoints points("Kitwright settings save");
    int killed = 0;
    for (int point = 0; killed < kSetupKillKillPoints && point < 3 * kSetupKillKillPoints; ++point) {
        const int delay = points.delayMs(int(whole.elapsedMs));
        killed += points.tally(killtest::runChild("KitwrightSettings", root.path(), delay));
        const std::string where = points.where(point, delay).toStdString();
        setupdat::SetupDatRecord r;
        QString error;
        ASSERT_EQ(r.load(path, &error), setupdat::SetupDatRecord::Loaded) << where << ": " << error.toStdString();
        const QString first = r.text(setupdat::text(0));
        // The length is checked first, as texts that are all empty or all cut alike would still
        // equal each other below. Either letter is accepted.
        ASSERT_EQ(first.size(), 255) << where;
        for (int t = 0; t < setupdat::kTableEntries; ++t) {
            ASSERT_EQ(r.text(setupdat::text(t)), first) << where << ": entry " << t;
            ASSERT_EQ(r.text(setupdat::text2(t)), first) << where << ": entry " << t;
        }
    }
    EXPECT_GE(killed, kSetupKillKillPoints);
}

TEST(SetupKill, QzLoadNeverLeavesAHalfInstalledFile) {
    QTemporaryDir root;
    const QString folder = root.path();
    const QString dir = folder + QStringLiteral("/inst");
    setupdat::SetupDatRecord r;
    r.setText(setupdat::caption(4), QStringLiteral("Ok"));
    r.setText(setupdat::caption(5), QStringLiteral("Close"));
    r.setText(setupdat::caption(12), QStringLiteral("Kill Orders"));
    r.setText(setupdat::kDistSubDir, QStringLiteral("Setup"));
    r.setText(setupdat::packagePath(1), QStringLiteral("/build/pkg/dblic.qzl"));
    r.setText(setupdat::packageName(1), QStringLiteral("Orders"));
    QDir().mkpath(dir);
    ASSERT_TRUE(r.save(dir + QStringLiteral("/_qzInfo.dat")));
    QStringList files;
    for (int i = 0; i < 12; ++i)
        files << QStringLiteral("part%1.bin").arg(i);
    kwtest::writePackage(dir + QStringLiteral("/Orders"), {QStringLiteral("Orders"), files}, false);
    QHash<QString, QByteArray> sources;
    for (const QString& name : files) {
        QFile f(dir + QStringLiteral("/Setup/") + name);
        QDir().mkpath(QFileInfo(f).absolutePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 64 * 40000 = 2,560,000 bytes for each of the twelve files, which gives the kills some
        // copying to land in; the digest of the name makes a file under the wrong name differ.
        const QByteArray content = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha512).repeated(40000);
        f.write(content);
        sources.insert(name, content);
    }
    // With all false a missing file passes, as the kill may come before its turn; a file that is
    // there must hold its full contents in both cases.
    const auto installedWhole = [&](bool all, QString* why) {
        for (const QString& name : files) {
            QFile f(dir + QStringLiteral("/Orders/") + name);
            if (!f.exists()) {
                if (all) {
                    *why = name + QStringLiteral(" is missing");
                    return false;
                }
                continue;
            }
            if (!f.open(QIODevice::ReadOnly) || f.readAll() != sources.value(name)) {
                *why = name + QStringLiteral(" is not the whole file");
                return false;
            }
        }
        return true;
    };

    const killtest::Outcome whole = killtest::runChild("QzLoadInstall", folder, -1);
    ASSERT_EQ(whole.exitCode, 0) << whole.output.toStdString();
    QString why;
    ASSERT_TRUE(installedWhole(true, &why)) << why.toStdString() << "\n" << whole.output.toStdString();

    killtest::KillPoints points("_qzLoad install");
    int killed = 0;
    for (int point = 0; killed < kSetupKillKillPoints && point < 3 * kSetupKillKillPoints; ++point) {
        // Each run starts without installed files, so that what is found afterwards was written by
        // this run and not by the one before.
        for (const QString& name : files)
            QFile::remove(dir + QStringLiteral("/Orders/") + name);
        const int delay = points.delayMs(int(whole.elapsedMs));
        killed += points.tally(killtest::runChild("QzLoadInstall", folder, delay));
        ASSERT_TRUE(installedWhole(false, &why))
            << points.where(point, delay).toStdString() << ": " << why.toStdString();
    }
    EXPECT_GE(killed, kSetupKillKillPoints);
    // The helper's next start takes away the copies the killed runs were filling.
    const QByteArray data = qgetenv("XDG_DATA_HOME");
    // RemoveKilledCopies runs in this process, so it needs the data folder that useSandbox gave
    // the children.
    qputenv("XDG_DATA_HOME", (folder + QStringLiteral("/data")).toUtf8());
    win::RemoveKilledCopies();
    qputenv("XDG_DATA_HOME", data);
    // The two lists can differ only by hidden files, so they are equal when no hidden copy is
    // left.
    EXPECT_EQ(QDir(dir + QStringLiteral("/Orders")).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
              QDir(dir + QStringLiteral("/Orders")).entryList(QDir::Files))
        << "a copy left beside the installed files";
    // The next run repairs: every file whole, no temporary file of the copy left as a file of the application.
    ASSERT_EQ(killtest::runChild("QzLoadInstall", folder, -1).exitCode, 0);
    EXPECT_TRUE(installedWhole(true, &why)) << why.toStdString();
}

namespace {

// A file that cannot be opened reads as empty, which differs from the non-empty contents it is
// compared with, so a missing file counts as not whole.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An installation as the setup leaves it: the settings, the package's files kept in the
// database-files program and the RunTime in the distribution folder, the setup program's
// texts at the top. The package's files with their contents.
QHash<QString, QByteArray> writeSetupFolder(const QString& dir) {
    QDir(dir).removeRecursively();
    setupdat::SetupDatRecord r;
    r.setText(setupdat::caption(4), QStringLiteral("Ok"));
    r.setText(setupdat::caption(5), QStringLiteral("Close"));
    // The test looks for this text and the group below later: Kill Orders ends the uninstall
    // entry's key, and Kill names the launchers' folder.
    r.setText(setupdat::caption(12), QStringLiteral("Kill Orders"));
    r.setText(setupdat::kInstallGroup, QStringLiteral("Kill"));
    r.setText(setupdat::kDistSubDir, QStringLiteral("Setup"));
    r.setText(setupdat::packagePath(1), QStringLiteral("/build/pkg/dblic.qzl"));
    r.setText(setupdat::packageName(1), QStringLiteral("Orders"));
    QDir().mkpath(dir + QStringLiteral("/Setup"));
    EXPECT_TRUE(r.save(dir + QStringLiteral("/_qzInfo.dat")));
    // Beside the installation and not inside it: the files are only staged here to be packed, and
    // are removed again so that the helper must take them from the archives.
    const QString staged = dir + QStringLiteral(".staged");
    QDir(staged).removeRecursively();
    QStringList files;
    for (int i = 0; i < 6; ++i)
        files << QStringLiteral("part%1.bin").arg(i);
    // dblic.qzl is part of the package but not of the returned contents, so wholeFiles checks only
    // that it is there.
    kwtest::writePackage(staged + QStringLiteral("/Orders"), {QStringLiteral("Orders"), files + QStringList{
                                                                 QStringLiteral("dblic.qzl")}},
                         false);
    QHash<QString, QByteArray> contents;
    for (const QString& name : files) {
        QFile f(staged + QStringLiteral("/Orders/") + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        const QByteArray content = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha512).repeated(20000);
        f.write(content);
        contents.insert(name, content);
    }
    for (const char* name : {"bin/_qzLoad", "lib/libqz_core.so"}) {
        QFile f(staged + QStringLiteral("/runtime/") + QLatin1String(name));
        QDir().mkpath(QFileInfo(f).absolutePath());
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(name).repeated(1000));
    }
    // The hook hands back stored, captured by reference and set before each addFile, so part0.bin
    // with the prefix Orders/ is kept as Orders/part0.bin and not under its staging path.
    const auto pack = [](const QString& archive, const QString& from, const QString& prefix, const QStringList& names) {
        zip::ZipFileWriter zip;
        EXPECT_TRUE(zip.create(archive, 1));
        QString stored;
        zip.setStoredNameHook([&](const QString&) { return stored; });
        for (const QString& name : names) {
            stored = prefix + name;
            EXPECT_TRUE(zip.addFile(from + QLatin1Char('/') + name));
        }
        EXPECT_TRUE(zip.close());
    };
    pack(dir + QStringLiteral("/Setup/_qzdb.exe"), staged + QStringLiteral("/Orders"), QStringLiteral("Orders/"),
         files + QStringList{QStringLiteral("dblic.qzl")});
    // No prefix: these names are already relative to the installation folder, where wholeFiles
    // looks for them.
    pack(dir + QStringLiteral("/Setup/zBase.exe"), staged + QStringLiteral("/runtime"), QString(),
         {QStringLiteral("bin/_qzLoad"), QStringLiteral("lib/libqz_core.so")});
    QDir(staged).removeRecursively();
    for (const char* name : {"Setup/Setup.iss", "setup.exe", "_lang.ini"}) {
        QFile f(dir + QLatin1Char('/') + QLatin1String(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Runtime]\nFolder=.\n");
    }
    return contents;
}

} // namespace

// A repair or an uninstall killed anywhere is finished by running it again: the repair
// puts every file back whole; the uninstall leaves nothing of the installation (at most
// the empty folder, when the kill came after its last file went), no entry and no
// launcher.
TEST(SetupKill, ARepairOrUninstallKilledAnywhereIsFinishedByRunningItAgain) {
    // Fewer than the 50 elsewhere, as each point takes three child runs: a fresh installation, the
    // killed run and the one that finishes it.
    constexpr int kPoints = 20;
    QTemporaryDir root;
    const QString folder = root.path();
    const QString dir = folder + QStringLiteral("/inst");
    const QString entryKey = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Kill Orders");
    const auto entryThere = [&] {
        // The root folder is a setting of this process: it points at the children's registry for
        // the one lookup and is reset before returning.
        win::RegistryKey::setRootFolder(folder + QStringLiteral("/registry"));
        const bool there = win::RegistryKey(win::RegistryRoot::LocalMachine, entryKey).exists();
        win::RegistryKey::setRootFolder(QString());
        return there;
    };
    QHash<QString, QByteArray> contents;
    const auto installFresh = [&] {
        contents = writeSetupFolder(dir);
        const killtest::Outcome installed = killtest::runChild("QzLoadFirstInstall", folder, -1);
        EXPECT_EQ(installed.exitCode, 0) << installed.output.toStdString();
        return installed;
    };
    const auto wholeFiles = [&](QString* why) {
        // The package's files are compared byte for byte; for the runtime's files and dblic.qzl
        // being a plain file is enough.
        for (auto it = contents.cbegin(); it != contents.cend(); ++it)
            if (readAll(dir + QStringLiteral("/Orders/") + it.key()) != it.value()) {
                *why = it.key() + QStringLiteral(" is not whole");
                return false;
            }
        for (const char* name : {"bin/_qzLoad", "lib/libqz_core.so", "Orders/dblic.qzl"})
            if (!QFileInfo(dir + QLatin1Char('/') + QLatin1String(name)).isFile()) {
                *why = QLatin1String(name) + QStringLiteral(" is missing");
                return false;
            }
        return true;
    };
    QString why;
    installFresh();
    // Shows first that an undisturbed installation passes both checks; otherwise the missing entry
    // after an uninstall would prove nothing.
    ASSERT_TRUE(wholeFiles(&why)) << why.toStdString();
    ASSERT_TRUE(entryThere());

    for (const char* mode : {"QzLoadRepair", "QzLoadUninstall"}) {
        const bool repair = QLatin1String(mode) == QLatin1String("QzLoadRepair");
        // Takes files from both archives, two of the package and one of the runtime, so that a
        // repair has something to put back and can be killed at it.
        const auto damage = [&] {
            for (const char* name : {"Orders/part1.bin", "Orders/part4.bin", "lib/libqz_core.so"})
                QFile::remove(dir + QLatin1Char('/') + QLatin1String(name));
        };
        installFresh();
        if (repair)
            damage();
        const killtest::Outcome whole = killtest::runChild(mode, folder, -1);
        ASSERT_EQ(whole.exitCode, 0) << whole.output.toStdString();
        killtest::KillPoints points(repair ? "_qzLoad repair" : "_qzLoad uninstall");
        int killed = 0;
        for (int point = 0; killed < kPoints && point < 3 * kPoints; ++point) {
            // Needed at each point, since the point before ended with the work finished: repaired,
            // or with nothing left to uninstall.
            installFresh();
            if (repair)
                damage();
            const int delay = points.delayMs(int(whole.elapsedMs));
            killed += points.tally(killtest::runChild(mode, folder, delay));
            const std::string where = points.where(point, delay).toStdString();
            // Runs on the folder just as the kill left it, and also when the first run had ended
            // by itself, so doing the work twice must succeed as well.
            const killtest::Outcome again = killtest::runChild(mode, folder, -1);
            ASSERT_EQ(again.exitCode, 0) << where << "\n" << again.output.toStdString();
            if (repair) {
                ASSERT_TRUE(wholeFiles(&why)) << where << ": " << why.toStdString();
                ASSERT_TRUE(entryThere()) << where;
            } else {
                // Hidden and System make a leftover dot file count; a folder that is gone and one
                // that is empty both pass.
                ASSERT_TRUE(!QFileInfo::exists(dir) ||
                            QDir(dir).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
                    << where << ": left " << QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(',').toStdString();
                ASSERT_FALSE(entryThere()) << where;
                // The installation group Kill under the data folder of useSandbox; it is checked
                // apart because it lies outside dir.
                ASSERT_FALSE(QFileInfo::exists(folder + QStringLiteral("/data/applications/Kill"))) << where;
            }
        }
        EXPECT_GE(killed, kPoints) << mode;
    }
}
