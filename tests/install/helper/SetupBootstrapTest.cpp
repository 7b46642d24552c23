// The setup program ("setup.exe") with the self-extracting programs it runs and a
// stand-in helper: what it says and leaves when a step cannot run, and an uninstall cut
// short at each of its steps and run again to its end through it and the helper.
#include "HelperFixture.h"

#include "install/ScratchMount.h"
#include "install/bootstrap/SetupBootstrap.h"
#include "install/stub/ProgramStart.h"
#include "platform/zip/ZipFileWriter.h"

#include <QDirIterator>
#include <QProcess>
#include <QThread>

#include <iostream>
#include <memory>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace qzltest {
namespace {

using Entries = QList<std::pair<QString, QByteArray>>;

class SetupBootstrap : public HelperTest {
protected:
    void SetUp() override {
        HelperTest::SetUp();
        writeCopy();
    }

    // A program of the setup: the self-extractor with an archive of `entries` that
    // unpacks where it is started, as Kitwright and the RunTime build make them.
    void writeProgram(const QString& program, const Entries& entries) {
        const QString staged = path("staged");
        QDir(staged).removeRecursively();
        zip::ZipFileWriter zip;
        ASSERT_TRUE(zip.create(path("program.zip"), 0));
        ASSERT_TRUE(zip.addEntry(QStringLiteral("sfx.ini"),
                                 "[Options]\r\nDefaultDir=.\\\r\nPromptDir=0\r\nRun=\r\nExtractAll=1\r\nDoneBox=0\r\n"));
        QString stored;
        zip.setStoredNameHook([&](const QString&) { return stored; });
        for (const auto& [name, bytes] : entries) {
            writeFile(staged + QLatin1Char('/') + name, bytes);
            if (bytes.startsWith("#!"))
                QFile::setPermissions(staged + QLatin1Char('/') + name, QFile::ReadOwner | QFile::WriteOwner |
                                                                            QFile::ExeOwner);
            stored = name;
            ASSERT_TRUE(zip.addFile(staged + QLatin1Char('/') + name)) << zip.error().toStdString();
        }
        ASSERT_TRUE(zip.close());
        QDir().mkpath(QFileInfo(program).path());
        ASSERT_TRUE(zip::makeSelfExtracting(QStringLiteral(QZ_ZIPSTUB), path("program.zip"), program));
    }

    // What the setup program unpacked into the folder: its texts, the RunTime program with
    // a stand-in helper that notes how it was started, the database files.
    void writeCopy(const Entries& extraRuntime = {}) {
        writeFile(dir + QStringLiteral("/_lang.ini"),
                  "[Default]\r\ndisplayname=Acme Orders\r\ndistdir=Setup\r\nincludefiles=T\r\n");
        writeFile(dir + QStringLiteral("/setup.exe"), "the setup program");
        writeFile(dir + QStringLiteral("/Setup/Setup.iss"), "[Runtime]\r\nFolder=.\r\n");
        Entries runtime{{QStringLiteral("bin/_qzLoad"),
                         "#!/bin/sh\necho \"$@\" >> '" + path("helper-calls").toUtf8() +
                             "'\nsleep \"${QZ_TEST_HELPER_SLEEP:-0}\"\nexit 0\n"},
                        {QStringLiteral("lib/libqz_core.so"), "the core"}};
        writeProgram(dir + QStringLiteral("/Setup/zBase.exe"), runtime + extraRuntime);
        writePackageFile(path("pkg/dblic.qzl"),
                         {{QStringLiteral("orders.bin"), false, true, QStringLiteral("Acme Orders")},
                          {QStringLiteral("docs/guide.txt"), false, true, QStringLiteral("Guide")},
                          {QStringLiteral("dblic.qzl"), false, false, QString()}});
        writeProgram(dir + QStringLiteral("/_qzdb.exe"),
                     {{QStringLiteral("Orders/orders.bin"), "#!/bin/sh\nsleep 30\n"},
                      {QStringLiteral("Orders/docs/guide.txt"), "the guide"},
                      {QStringLiteral("Orders/dblic.qzl"), readFile(path("pkg/dblic.qzl"))}});
    }

    // setup.exe with `arguments`; when it started the helper, the helper's run as that
    // command asked.
    int setup(const QString& arguments) {
        QFile::remove(path("helper-calls"));
        const int rc = setupboot::RunSetup(dir + QStringLiteral("/setup.exe"), arguments);
        const QString call = QString::fromUtf8(readFile(path("helper-calls"))).trimmed();
        if (!call.isEmpty())
            run(call);
        return rc;
    }

    QStringList listing(const QString& folder) const {
        QStringList out;
        QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            out << QDir(folder).relativeFilePath(it.next());
        out.sort();
        return out;
    }

    // What the self-extractor unpacked, before setup.exe ran.
    const QStringList unpacked{QStringLiteral("Setup"),     QStringLiteral("Setup/Setup.iss"),
                               QStringLiteral("Setup/zBase.exe"), QStringLiteral("_lang.ini"),
                               QStringLiteral("_qzInfo.dat"), QStringLiteral("setup.exe")};
};

TEST_F(SetupBootstrap, InstallsThroughTheHelperAndKeepsTheDatabaseFilesForRepairs) {
    EXPECT_EQ(setup(QString()), 0);
    EXPECT_EQ(answers.boxes, QStringList());
    EXPECT_EQ(readFile(dir + QStringLiteral("/Orders/docs/guide.txt")), QByteArray("the guide"));
    EXPECT_TRUE(QFileInfo::exists(dir + QStringLiteral("/Setup/_qzdb.exe")));
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/_qzdb.exe")));
    EXPECT_EQ(entry().value(QStringLiteral("InstallLocation")), dir);
}

// A step that cannot run is said with its reason in one box, the status says nothing was
// installed, and what the run unpacked is gone: only what the self-extractor unpacked is
// left, for it to take away.
TEST_F(SetupBootstrap, AStepThatCannotRunIsSaidInOneBoxAndLeavesNothingItUnpacked) {
    struct Case {
        const char* what;
        const char* mountOptions; // root only; nullptr: a stand-in for anyone
        std::function<void()> prepare;
        QString box; // %1: the folder
    };
    // The disk takes the setup's programs and half of the RunTime's big file.
    QByteArray big(4 * 1024 * 1024, '\0');
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = char((i * 7919) >> 3);
    const QByteArray fullDisk =
        "size=" + QByteArray::number((2 * QFileInfo(QStringLiteral(QZ_ZIPSTUB)).size() + big.size() * 3 / 2) / 1024) + "k";
    const Case cases[] = {
        {"the disk fills up while the RunTime unpacks", fullDisk.constData(),
         [&] { writeCopy({{QStringLiteral("lib/libbig.so"), big}}); },
         QStringLiteral("The Quillark RunTime could not be unpacked into %1: Couldn't write file lib/libbig.so! ") +
             qt_error_string(ENOSPC) + QLatin1Char('.')},
        {"a folder stands where a RunTime file goes", nullptr,
         [&] {
             writeCopy();
             QDir().mkpath(dir + QStringLiteral("/bin/_qzLoad"));
         },
         QStringLiteral("The Quillark RunTime could not be unpacked into %1: Couldn't write file bin/_qzLoad! ") +
             qt_error_string(EISDIR) + QLatin1Char('.')},
        {"the folder is mounted noexec", "noexec", [&] { writeCopy(); },
         QStringLiteral("The Quillark RunTime could not be unpacked into %1: %1/Setup/zBase.exe could not be started: "
                        "the file system of %1 lets no program run there (it is mounted noexec).")},
        {"the helper cannot start", nullptr,
         [&] {
             writeCopy();
             writeFile(dir + QStringLiteral("/_lang.ini"), "[Default]\r\ndisplayname=Acme Orders\r\ndistdir=Setup\r\n");
             QDir().mkpath(dir + QStringLiteral("/bin/_qzLoad")); // no program, but "executable"
         },
         QStringLiteral("The installation helper %1/bin/_qzLoad could not be started: ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir = path(QStringLiteral("inst/%1/My App").arg(c.what));
        std::unique_ptr<qztest::ScratchMount> mount;
        if (c.mountOptions) {
            mount = std::make_unique<qztest::ScratchMount>(QFileInfo(dir).path(), c.mountOptions);
            if (!mount->mounted()) {
                std::cout << "skipped (needs root to mount): " << c.what << '\n';
                continue;
            }
        }
        writeSetup();
        c.prepare();
        QStringList before = listing(dir);
        before.removeAll(QStringLiteral("_qzdb.exe"));
        answers.boxes.clear();
        EXPECT_EQ(setup(QString()), sfx::kRunUndone);
        ASSERT_EQ(answers.boxes.size(), 1) << answers.boxes.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(answers.boxes[0].startsWith(c.box.arg(dir))) << answers.boxes[0].toStdString();
        EXPECT_EQ(listing(dir), before) << "the database files program goes with what this run unpacked";
        EXPECT_TRUE(entry().isEmpty());
    }
}

// An uninstall killed after any of its steps is finished by running the same Uninstall
// again: setup.exe puts back the helper, or finishes alone once only its own files are left.
TEST_F(SetupBootstrap, AnUninstallKilledAfterAnyStepIsFinishedByRunningItAgain) {
    int killedAfter = 0;
    for (int step = 1;; ++step) {
        SCOPED_TRACE(step);
        writeSetup();
        writeCopy();
        ASSERT_EQ(setup(QString()), 0);
        writeFile(dir + QStringLiteral("/readme.txt"), "read me");
        answers.boxes.clear();
        int steps = 0;
        qzload::SetUninstallStopHook([&] { return ++steps == step; });
        run(QStringLiteral("UNINSTALL:") + dir);
        qzload::SetUninstallStopHook({});
        if (steps < step)
            break; // the run came to its end: every step has been cut once
        killedAfter = step;
        const QStringList cut = listing(dir);
        if (QFileInfo::exists(dir + QStringLiteral("/setup.exe"))) {
            EXPECT_EQ(setup(QStringLiteral("UNINSTALL:") + dir), 0) << cut.join(QLatin1Char(',')).toStdString();
        }
        for (const QString& box : std::as_const(answers.boxes)) // when setup.exe finished alone
            EXPECT_TRUE(box.endsWith(QStringLiteral(" is removed from ") + dir + QLatin1Char('.'))) << box.toStdString();
        // Cut between its last file and its folder, an empty folder is all that is left.
        EXPECT_TRUE(!QFileInfo::exists(dir) || (cut.isEmpty() && listing(dir).isEmpty()))
            << "after a cut leaving " << cut.join(QLatin1Char(',')).toStdString() << ": "
            << listing(dir).join(QLatin1Char(',')).toStdString();
        EXPECT_TRUE(entry().isEmpty());
        EXPECT_FALSE(QFileInfo::exists(programs() + QStringLiteral("Acme")));
        QDir(dir).removeRecursively();
    }
    EXPECT_GT(killedAfter, 10);
}

// Before a repair or an uninstall: a program of the installation that runs is named and
// nothing changes; a second setup, repair or uninstall of the folder at the same time is
// refused; a work file a setup stopped at its question left goes.
TEST_F(SetupBootstrap, ARunningProgramOrASecondRunIsSaidAndNothingChanges) {
    ASSERT_EQ(setup(QString()), 0);
    const auto before = listing(dir);
    QProcess running;
    QFile::copy(QStringLiteral("/bin/sleep"), dir + QStringLiteral("/Orders/sleeper"));
    QFile::setPermissions(dir + QStringLiteral("/Orders/sleeper"), QFile::ReadOwner | QFile::ExeOwner);
    running.start(dir + QStringLiteral("/Orders/sleeper"), {QStringLiteral("30")});
    ASSERT_TRUE(running.waitForStarted());
    answers.boxes.clear();
    EXPECT_EQ(setup(QStringLiteral("UNINSTALL:") + dir), 1);
    EXPECT_EQ(answers.boxes, QStringList{QStringLiteral("The application in ") + dir + QStringLiteral(" is running:\r") +
                                         dir + QStringLiteral("/Orders/sleeper (process %1)").arg(running.processId()) +
                                         QStringLiteral("\rClose it, then uninstall it again. Nothing was changed.")});
    running.kill();
    running.waitForFinished();
    QFile::remove(dir + QStringLiteral("/Orders/sleeper"));
    EXPECT_EQ(listing(dir), before);

    const int held = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    answers.boxes.clear();
    EXPECT_EQ(setup(dir), 1);
    ::close(held);
    EXPECT_EQ(answers.boxes, QStringList{QStringLiteral("A setup, repair or uninstall of ") + dir +
                                         QStringLiteral(" is running now. Wait for it to end, then run this one again. "
                                                        "Nothing was changed.")});
    EXPECT_EQ(listing(dir), before);

    writeFile(dir + QStringLiteral("/_qzdb.exe"), "a setup's work copy");
    answers.boxes.clear();
    EXPECT_EQ(setup(dir), 0);
    EXPECT_EQ(answers.boxes, QStringList());
    EXPECT_EQ(listing(dir), before);
}

// The entries of the uninstall key: one per installation folder.
QStringList entryNames() {
    return win::RegistryKey(win::RegistryRoot::LocalMachine,
                            QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"))
        .subKeys();
}

// Installed into "lnk/app" with lnk -> real: the setup, the helper, the entry, the check
// for running programs and the lock all work on "real/app", whichever path a repair or
// uninstall names it by, through setup.exe or the helper itself.
TEST_F(SetupBootstrap, OneFolderIsOneInstallationWhateverPathNamesIt) {
    ASSERT_TRUE(QDir().mkpath(path("real")));
    ASSERT_TRUE(QFile::link(path("real"), path("lnk")));
    dir = path("lnk/app");
    writeSetup();
    writeCopy();
    ASSERT_EQ(setup(QString()), 0);
    const QString real = path("real/app");
    dir = real;
    EXPECT_EQ(readFile(path("helper-calls")).trimmed(), "-first INSTALL:" + real.toUtf8());
    ASSERT_EQ(entryNames(), QStringList{QStringLiteral("Acme Orders")});
    EXPECT_EQ(entry().value(QStringLiteral("InstallLocation")), real);
    const QStringList installed = listing(real);
    const QStringList groups = QDir(programs()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    EXPECT_EQ(groups, QStringList{QStringLiteral("Acme")});

    const QString cwd = QDir::currentPath();
    QDir::setCurrent(path("inst"));
    const struct {
        const char* what;
        QString folder;
    } forms[] = {
        {"the link", path("lnk/app")},
        {"a trailing slash", path("lnk/app/")},
        {"\"..\" after the link", path("lnk/app/../app")},
        {"a relative path", QStringLiteral("../lnk/app")},
    };
    QProcess running;
    QFile::copy(QStringLiteral("/bin/sleep"), real + QStringLiteral("/Orders/sleeper"));
    QFile::setPermissions(real + QStringLiteral("/Orders/sleeper"), QFile::ReadOwner | QFile::ExeOwner);
    running.start(real + QStringLiteral("/Orders/sleeper"), {QStringLiteral("60")});
    ASSERT_TRUE(running.waitForStarted());
    const auto runningBox = [&](const char* what) {
        return QStringLiteral("The application in ") + real + QStringLiteral(" is running:\r") + real +
            QStringLiteral("/Orders/sleeper (process %1)\rClose it, then %2 it again. Nothing was changed.")
                .arg(running.processId())
                .arg(QLatin1String(what));
    };
    for (const auto& f : forms) {
        SCOPED_TRACE(f.what);
        answers.boxes.clear();
        // With the program running, neither a repair nor an uninstall changes anything.
        EXPECT_EQ(setup(f.folder), 1);
        EXPECT_EQ(setup(QStringLiteral("UNINSTALL:") + f.folder), 1);
        EXPECT_EQ(answers.boxes, (QStringList{runningBox("repair"), runningBox("uninstall")}));
        QStringList withSleeper = QStringList(installed) << QStringLiteral("Orders/sleeper");
        withSleeper.sort();
        EXPECT_EQ(listing(real), withSleeper);
        // The repair through setup.exe and the helper's own run name the one folder.
        running.kill();
        running.waitForFinished();
        answers.boxes.clear();
        EXPECT_EQ(setup(f.folder), 0);
        EXPECT_EQ(readFile(path("helper-calls")).trimmed(), "MODIFY:" + real.toUtf8());
        EXPECT_EQ(run(QStringLiteral("MODIFY:") + f.folder), QStringLiteral("MODIFY"));
        EXPECT_EQ(s.gstrInstallDir, real);
        EXPECT_EQ(answers.boxes, QStringList());
        EXPECT_EQ(entryNames(), QStringList{QStringLiteral("Acme Orders")});
        EXPECT_EQ(entry().value(QStringLiteral("InstallLocation")), real);
        EXPECT_EQ(QDir(programs()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), groups);
        running.start(real + QStringLiteral("/Orders/sleeper"), {QStringLiteral("60")});
        ASSERT_TRUE(running.waitForStarted());
    }
    running.kill();
    running.waitForFinished();
    QFile::remove(real + QStringLiteral("/Orders/sleeper"));

    // An entry made through the link by an earlier version names the same folder.
    win::RegistryKey made(win::RegistryRoot::LocalMachine,
                          QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Acme Orders"));
    made.setValue(QStringLiteral("InstallLocation"), win::RegistryType::String, path("lnk/app/"));
    ASSERT_TRUE(made.flush());
    EXPECT_EQ(setup(QStringLiteral("UNINSTALL:") + forms[3].folder), 0);
    QDir::setCurrent(cwd);
    EXPECT_FALSE(QFileInfo::exists(real));
    EXPECT_TRUE(QFileInfo(path("lnk")).isSymLink()) << "the link and the folder it leads to stay";
    EXPECT_EQ(entryNames(), QStringList());
    EXPECT_EQ(QDir(programs()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
}

// Setups as the user runs them: setup.exe from the installation folder, in processes of
// their own, each box written to a file and answered with its default.
class SetupProcesses : public SetupBootstrap {
protected:
    void SetUp() override {
        SetupBootstrap::SetUp();
        ASSERT_EQ(setup(QString()), 0);
        QFile::remove(dir + QStringLiteral("/setup.exe"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(QZ_SCRIPTED_SETUP), dir + QStringLiteral("/setup.exe")));
        QFile::setPermissions(dir + QStringLiteral("/setup.exe"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::remove(path("helper-calls"));
    }
    // Starts setup.exe with `argument` as a group of its own (its helper and that one's
    // program in it), the helper taking `helperSeconds`.
    std::unique_ptr<QProcess> start(const QString& argument, int helperSeconds, const QString& boxes,
                                    int boxSeconds = 0) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QZ_TEST_BOXES"), path(boxes));
        env.insert(QStringLiteral("QZ_TEST_HELPER_SLEEP"), QString::number(helperSeconds));
        env.insert(QStringLiteral("QZ_TEST_BOX_SECONDS"), QString::number(boxSeconds));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedChannels);
        p->start(QStringLiteral("setsid"), {dir + QStringLiteral("/setup.exe"), argument});
        EXPECT_TRUE(p->waitForStarted());
        return p;
    }
    static int finish(QProcess& p) {
        EXPECT_TRUE(p.waitForFinished(30000));
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    int helperRuns() const { return int(readFile(path("helper-calls")).count('\n')); }
    void waitForHelper(int runs) const {
        for (int i = 0; i < 200 && helperRuns() < runs; ++i)
            QThread::msleep(25);
        ASSERT_EQ(helperRuns(), runs);
    }
    QString boxes(const QString& name) const { return QString::fromUtf8(readFile(path(name))).trimmed(); }
};

// Two uninstalls started together: exactly one goes ahead, the other is refused naming
// the run that holds the folder; the refused one, still showing its box, is no "running
// program" of the first.
TEST_F(SetupProcesses, OfTwoUninstallsStartedTogetherExactlyOneGoesAhead) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        QFile::remove(path("helper-calls"));
        QFile::remove(path("boxes-a"));
        QFile::remove(path("boxes-b"));
        auto a = start(QStringLiteral("UNINSTALL:") + dir, 1, QStringLiteral("boxes-a"), 2);
        auto b = start(QStringLiteral("UNINSTALL:") + dir, 1, QStringLiteral("boxes-b"), 2);
        const qint64 pa = a->processId(), pb = b->processId();
        const int ra = finish(*a), rb = finish(*b);
        EXPECT_EQ(QList<int>({std::min(ra, rb), std::max(ra, rb)}), QList<int>({0, 1}));
        EXPECT_EQ(helperRuns(), 1);
        const QString refused = boxes(ra == 0 ? QStringLiteral("boxes-b") : QStringLiteral("boxes-a"));
        const qint64 holder = ra == 0 ? pa : pb;
        EXPECT_TRUE(refused.startsWith(QStringLiteral("A setup, repair or uninstall of ") + dir +
                                       QStringLiteral(" is running now:|")))
            << refused.toStdString();
        EXPECT_TRUE(refused.contains(dir + QStringLiteral("/setup.exe (process %1)").arg(holder))) << refused.toStdString();
        EXPECT_TRUE(refused.endsWith(QStringLiteral("|Wait for it to end, then run this one again. Nothing was changed.")));
        EXPECT_EQ(boxes(ra == 0 ? QStringLiteral("boxes-a") : QStringLiteral("boxes-b")), QString());
    }
}

// A run killed at any moment leaves nothing that refuses the next one: the lock goes with
// the last process that held it. Killed while its helper goes on, the helper still holds
// the folder and the next run is refused naming it, until it ends too.
TEST_F(SetupProcesses, AKilledRunNeverRefusesTheNextOne) {
    for (int afterMs : {0, 20, 60, 150, 400, 900}) {
        SCOPED_TRACE(afterMs);
        QFile::remove(path("helper-calls"));
        auto killed = start(dir, 1, QStringLiteral("boxes-killed"));
        const pid_t pid = pid_t(killed->processId());
        ASSERT_GT(pid, 0);
        QThread::msleep(afterMs);
        ::kill(pid, SIGKILL); // the run with all it started
        ::kill(-pid, SIGKILL);
        killed->waitForFinished();
        QFile::remove(path("boxes-next"));
        auto next = start(dir, 0, QStringLiteral("boxes-next"));
        EXPECT_EQ(finish(*next), 0) << boxes(QStringLiteral("boxes-next")).toStdString();
        EXPECT_EQ(boxes(QStringLiteral("boxes-next")), QString());
    }

    // Only setup.exe killed: its helper goes on and holds the folder.
    QFile::remove(path("helper-calls"));
    auto killed = start(QStringLiteral("UNINSTALL:") + dir, 3, QStringLiteral("boxes-killed"));
    const pid_t group = pid_t(killed->processId());
    ASSERT_GT(group, 0);
    waitForHelper(1);
    ::kill(group, SIGKILL);
    killed->waitForFinished();
    QFile::remove(path("boxes-next"));
    auto refused = start(QStringLiteral("UNINSTALL:") + dir, 0, QStringLiteral("boxes-next"));
    EXPECT_EQ(finish(*refused), 1);
    EXPECT_TRUE(boxes(QStringLiteral("boxes-next")).startsWith(QStringLiteral("A setup, repair or uninstall of ") + dir +
                                                               QStringLiteral(" is running now:|")))
        << boxes(QStringLiteral("boxes-next")).toStdString();
    ::kill(-group, SIGKILL); // the helper and its program
    QFile::remove(path("boxes-next"));
    auto after = start(QStringLiteral("UNINSTALL:") + dir, 0, QStringLiteral("boxes-next"));
    EXPECT_EQ(finish(*after), 0) << boxes(QStringLiteral("boxes-next")).toStdString();
    EXPECT_EQ(helperRuns(), 2);
}

} // namespace
} // namespace qzltest
