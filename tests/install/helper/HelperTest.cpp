// The helper's building blocks: the copy rule, desktop entries, the entry's key name,
// the settings file and the folders it refuses.
#include "HelperFixture.h"

#include <QFileInfo>

namespace qzltest {
namespace {

// Each case builds its folder anew and runs one copy. A target is replaced when it is missing or
// its time differs from the source's in either direction, so an older source also wins. The last
// two cases are the exceptions: a newer target that starts with the SQLite header, or one named
// DBLIC.qzl, keeps its bytes.
TEST_F(HelperTest, CopyRuleComparesTimesToTheSecondAndReplacesAtomically) {
    // The equal times case moves this time to 400 ms within its own second, for example from .900
    // to .400, so the two files may differ in milliseconds and still count as equal.
    const QDateTime older = QDateTime::currentDateTime().addDays(-2);
    const QDateTime newer = QDateTime::currentDateTime().addDays(-1);
    // The length 16 takes in the literal's closing NUL after its 15 characters, which is part of
    // the SQLite file header.
    const QByteArray database = QByteArray("SQLite format 3", 16) + "the user's rows";
    struct Case {
        const char* name;
        QDateTime source, target; // invalid target: none
        bool copies;
        // What the target holds beforehand, and what it must still hold when the copy is skipped.
        QByteArray before = "target";
        const char* file = "dst.bin";
    } cases[] = {
        {"missing target", older, {}, true},
        {"older source over newer target", older, newer, true},
        {"newer source over older target", newer, older, true},
        {"equal times", older, older.addMSecs(400 - older.time().msec()), false},
        {"a database the user works in", older, newer, false, database},
        {"a package file", older, newer, false, "package", "DBLIC.qzl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString src = path("copy/src.bin"), dst = path("copy/") + QLatin1String(c.file);
        QDir(path("copy")).removeRecursively();
        writeFile(src, "source", c.source);
        if (c.target.isValid())
            writeFile(dst, c.before, c.target);
        // The marker tells a skip from a copy: a copy clears the text, a skip leaves it alone.
        // Both a skip and a failure return false, so only the error text separates them.
        QString error = QStringLiteral("untouched");
        EXPECT_EQ(qzload::CopyIfChanged(src, dst, &error), c.copies);
        EXPECT_EQ(error, c.copies ? QString() : QStringLiteral("untouched"));
        EXPECT_EQ(readFile(dst), c.copies ? QByteArray("source") : c.before);
        if (c.copies) {
            // The target takes over the source's time. Otherwise the next run would see different
            // times and copy again.
            EXPECT_EQ(QFileInfo(dst).lastModified().toSecsSinceEpoch(), c.source.toSecsSinceEpoch());
        }
        EXPECT_EQ(QDir(path("copy")).entryList(QDir::Files).size(), 2) << "no temporary file left";
    }
    // A copy that cannot be put in place says why, and leaves nothing behind.
    QFile::remove(path("copy/DBLIC.qzl"));
    // A folder under the target's name blocks the copy. The listing below counts files only, so
    // the folder does not show in it.
    QDir().mkpath(path("copy/folder.bin"));
    QString error;
    EXPECT_FALSE(qzload::CopyIfChanged(path("copy/src.bin"), path("copy/folder.bin"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(QDir(path("copy")).entryList(QDir::Files), QStringList{QStringLiteral("src.bin")});
}

TEST_F(HelperTest, DesktopExecQuotesAndEscapesEveryArgument) {
    EXPECT_EQ(qzload::DesktopExec({QStringLiteral("/srv/My App/run")}), QStringLiteral("\"/srv/My App/run\""));
    EXPECT_EQ(qzload::DesktopExec({QStringLiteral("/a/$x \"q\" 100%"), QStringLiteral("b\\c")}),
              QStringLiteral("\"/a/\\\\$x \\\\\"q\\\\\" 100%%\" \"b\\\\\\\\c\""));
}

TEST_F(HelperTest, SettingsFileIsReadOnlyAndItsVersionChecked) {
    const QString missing = path("nowhere/_qzInfo.dat");
    EXPECT_FALSE(qzload::LoadSetupDat(s, missing));
    ASSERT_EQ(answers.boxes.size(), 1);
    EXPECT_TRUE(
        answers.boxes[0].startsWith(QStringLiteral("Can't open setup dat file: ") + missing + QLatin1Char('\r')));
    EXPECT_FALSE(QFileInfo::exists(missing)) << "the settings file is never created";

    const QString dat = dir + QStringLiteral("/_qzInfo.dat");
    QFile f(dat);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // The version is read from the front of the file, low byte first: b8 0b is 0x0bb8, or 3000.
    f.write(QByteArray::fromHex("b80b")); // 3000
    f.close();
    EXPECT_FALSE(qzload::LoadSetupDat(s, dat));
    // The boxes add up over the test, so index 1 is the second refusal.
    EXPECT_EQ(answers.boxes.value(1), QStringLiteral("Setup Dat File Version Error: ") + dat);
}

TEST_F(HelperTest, UnsafeInstallationFoldersAreRefused) {
    // The result is the reason for refusing, and an empty string means the folder is accepted.
    EXPECT_NE(qzload::InstallDirRefusal(QStringLiteral("/")), QString());
    EXPECT_NE(qzload::InstallDirRefusal(QStringLiteral("/usr")), QString());
    EXPECT_NE(qzload::InstallDirRefusal(QStringLiteral("srv/app")), QString());
    EXPECT_NE(qzload::InstallDirRefusal(path("home")), QString());
    // The path has to be normalised before it is compared, since this spelling leads back to the
    // home folder.
    EXPECT_NE(qzload::InstallDirRefusal(path("home/../home/")), QString());
    EXPECT_NE(qzload::InstallDirRefusal(root.path()), QString()) << "a folder above the home folder";
    EXPECT_EQ(qzload::InstallDirRefusal(QStringLiteral("/srv/My App")), QString());
    EXPECT_EQ(qzload::InstallDirRefusal(dir), QString());
    QFile::link(QStringLiteral("/"), path("toroot"));
    EXPECT_NE(qzload::InstallDirRefusal(path("toroot")), QString()) << "links are resolved";
}

TEST_F(HelperTest, DisplayNameWithSlashStaysOneKey) {
    s.gstrDisplayName = QStringLiteral("Orders/Invoices");
    s.gstrStartMenuGroup = QStringLiteral("Acme");
    qzload::InitUninstallArray(s.UninstallValues);
    ASSERT_TRUE(qzload::SaveUninstallValues(s));
    EXPECT_EQ(entry(QStringLiteral("Orders/Invoices")).value(QStringLiteral("DisplayName")),
              QStringLiteral("Orders/Invoices"));
    // A slash taken as a key separator would put the entry beneath a key named "Orders".
    EXPECT_TRUE(entry(QStringLiteral("Orders")).isEmpty());
    qzload::DeleteUninstallEntry(s);
    EXPECT_TRUE(entry(QStringLiteral("Orders/Invoices")).isEmpty());
}

TEST_F(HelperTest, WrongPackageFormatIsReportedAndReadsNothing) {
    const QString pkg = path("pkg/dblic.qzl");
    writePackageFile(pkg, {{QStringLiteral("a.bin"), false, false, QString()}}, 4400);
    qzload::ReadPackageFile(s, pkg);
    EXPECT_TRUE(s.gPackageFiles.isEmpty());
    // Comparing the whole list also proves that the bad file raised just one box.
    EXPECT_EQ(answers.boxes, QStringList{QStringLiteral("Error opening install package.\rUnknown package format.")});
    writePackageFile(pkg,
                     {{QStringLiteral("a.bin"), false, false, QString()},
                      {QStringLiteral("b.bin"), true, true, QStringLiteral("B")}});
    qzload::ReadPackageFile(s, pkg);
    // Stops the test here on a wrong count, because the next line indexes the second record.
    ASSERT_EQ(s.gPackageFiles.size(), 2);
    EXPECT_TRUE(s.gPackageFiles[1].blnFileSelfReg && s.gPackageFiles[1].blnFileStartMenu);
}

} // namespace
} // namespace qzltest
