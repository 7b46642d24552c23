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

#include <iostream>
#include <memory>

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
                         "#!/bin/sh\necho \"$@\" >> '" + path("helper-calls").toUtf8() + "'\nexit 0\n"},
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

} // namespace
} // namespace qzltest
