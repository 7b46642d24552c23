/*
 * Checks package files by writing them to a temporary folder, loading them with CPackageInfo and
 * comparing the entries, the splash picture and the messages shown. Entries are numbered from 1
 * and pass through one current entry: DataGetRec fills it from the list, while DataAddRec and
 * DataUpdateRec store it in the list. A message box has to be announced with expectMsgBox before
 * the call that shows it, and its text is compared afterwards. Damaged files and the splash
 * endings of the format also go through the installation helper's own reader, which has to agree
 * with CPackageInfo.
 */
#include "PackageFileWriter.h"
#include "PackageFiles.h"
#include "branding/CPackageInfo.h"
#include "install/helper/HelperState.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using kwtest::PackageFile;
using kwtest::writePackage;

TEST(CPackageInfo, ReadsHeaderEntriesAndSplash) {
    QTemporaryDir dir;
    CPackageInfo p;
    p.LoadPackage(writePackage(dir.path(), {QStringLiteral("Sales"), {QStringLiteral("a.db"), QStringLiteral("b")}}));
    EXPECT_TRUE(p.IsLoaded());
    EXPECT_EQ(p.strPackageName(), QStringLiteral("Sales"));
    EXPECT_EQ(p.lngPackageFileCount(), 2);
    EXPECT_EQ(p.strPackagePass(), QStringLiteral("pass"));
    EXPECT_EQ(p.SplashBg(), QByteArray("abc"));
    // Makes the second entry the current one; the getters below read that entry and not the list.
    p.DataGetRec(2);
    EXPECT_EQ(p.strFile(), QStringLiteral("b"));
    EXPECT_TRUE(p.blnFileSelfReg());
    EXPECT_FALSE(p.blnFileStartMenu());
    EXPECT_EQ(p.strFileStartMenuCaption(), QStringLiteral("b caption"));
    p.DataGetRec(3); // not held: the current entry empties
    EXPECT_TRUE(p.strFile().isEmpty());
    EXPECT_FALSE(p.blnFileSelfReg());
}

TEST(CPackageInfo, BlankNameIsApplicationAndMissingFileReadsNothing) {
    QTemporaryDir dir;
    CPackageInfo p;
    p.LoadPackage(writePackage(dir.path(), {QStringLiteral("  "), {}}));
    EXPECT_EQ(p.strPackageName(), QStringLiteral("Application"));
    CPackageInfo none;
    // No box is announced here: a file that does not exist is passed over silently, unlike a
    // damaged one.
    none.LoadPackage(dir.filePath(QStringLiteral("missing.qzl")));
    EXPECT_FALSE(none.IsLoaded());
    EXPECT_EQ(none.strPackageName(), QStringLiteral("Application"));
}

TEST(CPackageInfo, WrongIdentifierKeepsCountButReadsNoEntries) {
    QTemporaryDir dir;
    CPackageInfo p;
    qztest::dialogs().expectMsgBox();
    // The third value is the identifier written to the file, and the message repeats it.
    const QString path = writePackage(dir.path(), {QStringLiteral("X"), {QStringLiteral("a")}, 4000});
    p.LoadPackage(path);
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{QStringLiteral("File License Version Error (4000):\r") + path});
    EXPECT_FALSE(p.IsLoaded());
    // The count comes from the header and stays, although the entries after it are not taken; it
    // is therefore no proof that an entry can be read.
    EXPECT_EQ(p.lngPackageFileCount(), 1);
    p.DataGetRec(1);
    EXPECT_TRUE(p.strFile().isEmpty());
}

TEST(CPackageInfo, FileNamedTwiceIsRefusedLeavingAGapAtTheEnd) {
    QTemporaryDir dir;
    qztest::dialogs().expectMsgBox();
    CPackageInfo p;
    p.LoadPackage(writePackage(dir.path(),
                               {QStringLiteral("X"), {QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("c")}}));
    EXPECT_EQ(qztest::dialogs().messages(),
              QStringList{QStringLiteral("File is already in the list.\rUnable to add.")});
    // The second "a" is left out and takes no number, so "c" moves up from 3 to 2 and number 3
    // holds nothing.
    p.DataGetRec(2);
    EXPECT_EQ(p.strFile(), QStringLiteral("c"));
    p.DataGetRec(3);
    EXPECT_TRUE(p.strFile().isEmpty());
}

// A package is taken whole or not at all. Each case damages a copy of one good file, and both
// readers have to refuse it with the same reason.
TEST(CPackageInfo, ADamagedFileIsRefusedWholeWithItsReason) {
    QTemporaryDir dir;
    const QString path =
        writePackage(dir.path(), {QStringLiteral("Sales"), {QStringLiteral("a"), QStringLiteral("b")}});
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray whole = f.readAll();
    f.close();
    QByteArray flipped = whole;
    // The file ends with four size bytes and the three of "abc", so the fifth byte from the end is
    // the third of the size. The lowest byte comes first, so bit 0x40 there adds 64 * 65536 =
    // 4194304 to a size the file cannot fill.
    flipped[whole.size() - 5] = char(flipped[whole.size() - 5] ^ 0x40); // the splash's size
    QByteArray negative = whole;
    // The count starts at offset 13, after 6 bytes, 2 more and the five letters of "Sales";
    // another package name would move it. Four FF bytes read as a signed number give -1.
    negative.replace(6 + 2 + 5, 4, QByteArray::fromHex("FFFFFFFF")); // the file count
    // The cuts are counted on the same layout: the first 10 bytes end after "Sa" in the name,
    // still inside the header.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"cut in the header", whole.left(10), "its header ends early"},
        {"cut in an entry", whole.left(40), "it ends in file entry 1 of 2"},
        {"cut in the splash", whole.chopped(1), "its splash picture ends early"},
        {"a bit flipped in the splash's size", flipped, "its splash picture ends early"},
        {"bytes after the splash", whole + "zz", "data follows its splash picture (2 bytes)"},
        {"a byte after a picture of three", whole + "z", "data follows its splash picture (1 bytes)"},
        {"two bytes after no picture", whole.chopped(7) + QByteArray::fromHex("00000000") + "zz",
         "data follows its splash picture (2 bytes)"},
        {"a negative count", negative, "its file count is -1"},
    };
    for (const auto& c : cases) {
        // The same path is used for each case because the message names it. Truncating matters
        // since the cases differ in length: what is left of a longer one would count as data after
        // the splash.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        // The messages of the case before have to go, as the list is compared whole.
        qztest::dialogs().clear();
        qztest::dialogs().expectMsgBox();
        CPackageInfo p;
        p.LoadPackage(path);
        EXPECT_FALSE(p.IsLoaded()) << c.name;
        EXPECT_EQ(qztest::dialogs().messages(),
                  QStringList{QStringLiteral("The package file %1 is damaged: %2.").arg(path, QLatin1String(c.reason))})
            << c.name;
        EXPECT_EQ(p.loadError(), qztest::dialogs().messages().value(0)) << c.name;
        // Entries read before the damage was met are dropped too: with the cut in the splash, both
        // entries were still complete in the file.
        p.DataGetRec(1);
        EXPECT_TRUE(p.strFile().isEmpty()) << c.name;
        EXPECT_TRUE(p.SplashBg().isEmpty()) << c.name;
        // The installation helper says the same in its own box.
        qzload::HelperState s;
        // The helper shows a box of its own, so a second one is announced and the first message is
        // cleared.
        qztest::dialogs().clear();
        qztest::dialogs().expectMsgBox();
        qzload::ReadPackageFile(s, path);
        EXPECT_TRUE(s.gPackageFiles.isEmpty()) << c.name;
        EXPECT_EQ(qztest::dialogs().messages(),
                  QStringList{QStringLiteral("Error opening install package.\r") + p.loadError()})
            << c.name;
    }
}

TEST(CPackageInfo, PackageFilesAsTheFormatWritesThemAreReadByEveryReader) {
    QTemporaryDir dir;
    const QStringList files = {QStringLiteral("a.db"), QStringLiteral("b")};
    // Each ending pairs the bytes written after the entries with the picture a reader should make
    // of them.
    for (const kwtest::SplashEnding& ending : kwtest::splashEndingsOfTheFormat()) {
        PackageFile file{QStringLiteral("Sales"), files};
        file.splash = ending.bytes;
        const QString path = writePackage(dir.path(), file, false);
        CPackageInfo p;
        p.LoadPackage(path); // any box would fail the test
        EXPECT_TRUE(p.IsLoaded()) << ending.name << ": " << p.loadError().toStdString();
        EXPECT_EQ(packageFiles(p), files) << ending.name;
        EXPECT_EQ(p.SplashBg(), ending.picture) << ending.name;
        // The installation helper reads the same entries, without a box.
        qzload::HelperState s;
        qzload::ReadPackageFile(s, path);
        // Has to stop the test on a wrong size, as the next line reads index 1. The helper's list
        // counts from 0, so that is the second entry, number 2 in CPackageInfo.
        ASSERT_EQ(s.gPackageFiles.size(), 2) << ending.name;
        EXPECT_EQ(s.gPackageFiles[1].strFile, QStringLiteral("b")) << ending.name;
        // Saved again, it reads back the same.
        QTemporaryDir again;
        ASSERT_TRUE(p.SavePackage(again.path())) << ending.name;
        CPackageInfo back;
        // An object that has loaded nothing gives the same file name as the one that saved, so the
        // name does not depend on the package's contents.
        back.LoadPackage(back.GetPackageFileName(again.path()));
        EXPECT_TRUE(back.IsLoaded()) << ending.name;
        EXPECT_EQ(packageFiles(back), files) << ending.name;
        EXPECT_EQ(back.SplashBg(), ending.picture) << ending.name;
    }
}

namespace {

// Builds a package in memory, without a file. The result of DataAddRec is not looked at, so the
// names have to be ones that it accepts.
CPackageInfo withFiles(const QStringList& names) {
    CPackageInfo p;
    for (const QString& name : names) {
        p.setStrFile(name);
        p.DataAddRec();
    }
    return p;
}

} // namespace

TEST(CPackageInfo, SavedPackageLoadsBackWithLargeSplashAndItsEntries) {
    QTemporaryDir dir;
    // The two names differ only in case and both are kept: names are compared with case when
    // duplicates are looked for.
    CPackageInfo p = withFiles({QStringLiteral("demo.mdb"), QStringLiteral("Demo.mdb")});
    p.setLngPackageFileCount(7);
    // The bytes step by 7 and wrap at 256, so 37 * 7 = 259 is stored as 3. As 7 and 256 share no
    // factor, each byte value occurs, zero included, and a picture shifted or cut at a zero byte
    // would not compare equal.
    QByteArray splash(1000, '\0');
    for (int i = 0; i < splash.size(); ++i)
        splash[i] = char(i * 7);
    p.setSplashBg(splash);
    p.setStrSplashImageType(QStringLiteral("png"));
    p.setStrPackagePass(QStringLiteral("token"));
    ASSERT_TRUE(p.SavePackage(dir.path()));
    QFile file(p.GetPackageFileName(dir.path()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The last 1004 bytes are the size field and the 1000 of the picture. E7 03 is 231 + 3 * 256 =
    // 999: the field holds the last index of the picture, one less than its length.
    EXPECT_EQ(bytes.right(1004).left(4), QByteArray::fromHex("E7030000"));

    CPackageInfo back;
    back.LoadPackage(file.fileName());
    EXPECT_TRUE(back.IsLoaded());
    EXPECT_EQ(back.SplashBg(), splash);
    EXPECT_EQ(back.strPackagePass(), QStringLiteral("token"));
    EXPECT_EQ(back.lngPackageFileCount(), 2); // the count of records held, not what was set
    EXPECT_EQ(packageFiles(back), (QStringList{QStringLiteral("demo.mdb"), QStringLiteral("Demo.mdb")}));
}

TEST(CPackageInfo, DeletingRenumbersAndUpdatingRefusesListedAndUnsafeNames) {
    CPackageInfo p = withFiles({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
    // There are four records, so number 5 is passed over without a box.
    p.DataDelRec(5);
    // The records behind the deleted one move up: "3" becomes number 2 and "4" number 3.
    p.DataDelRec(2);
    EXPECT_EQ(packageFiles(p), (QStringList{QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("4")}));

    qztest::dialogs().expectMsgBox();
    qztest::dialogs().expectMsgBox();
    qztest::dialogs().expectMsgBox();
    // After the deletion "4" is the name of record 3, so record 1 cannot take it.
    p.setStrFile(QStringLiteral("4"));
    EXPECT_FALSE(p.DataUpdateRec(1));
    p.setStrFile(QStringLiteral("a\tb"));
    EXPECT_FALSE(p.DataUpdateRec(1));
    // The name is fine here, but only three records are left, so number 4 does not exist. An
    // update never adds a record.
    p.setStrFile(QStringLiteral("x"));
    EXPECT_FALSE(p.DataUpdateRec(4));
    EXPECT_EQ(qztest::dialogs().messages(),
              (QStringList{QStringLiteral("File is already in the list.\rUnable to add."),
                           QStringLiteral("File name not allowed.\r\"a\tb\": it holds a control character."),
                           QStringLiteral("Dictionary Update Error.\rRecord 4 is not in the list.")}));
    p.setStrFile(QStringLiteral("1")); // its own name again is no duplicate
    EXPECT_TRUE(p.DataUpdateRec(1));
    p.setStrFile(QStringLiteral("new"));
    EXPECT_TRUE(p.DataUpdateRec(1));
    EXPECT_EQ(packageFiles(p), (QStringList{QStringLiteral("new"), QStringLiteral("3"), QStringLiteral("4")}));
}

// A file in a sub-folder of the package's folder is listed with its path from there, beside
// a file of the same name at the top; a path that leads out of the folder is refused.
TEST(CPackageInfo, AFileInASubFolderIsListedWithItsPathAndNoPathLeadsOut) {
    CPackageInfo p = withFiles({QStringLiteral("readme.txt")});
    // The setter turns the backslash into a slash, and the path is part of the name, so this is no
    // duplicate of the readme.txt at the top.
    p.setStrFileInFolder(QStringLiteral("docs\\readme.txt"));
    EXPECT_TRUE(p.DataAddRec());
    EXPECT_EQ(packageFiles(p), (QStringList{QStringLiteral("readme.txt"), QStringLiteral("docs/readme.txt")}));
    for (const char* name : {"a.txt", "docs/a.txt", "a/b/c.db", ".hidden"})
        EXPECT_TRUE(CPackageInfo::IsFileNameInFolder(QLatin1String(name))) << name;
    // The name is judged part by part between slashes: an empty part, "." and ".." are refused
    // wherever they stand, so "a/./b" fails although it stays in the folder. A backslash is
    // refused here too, as only the setter converts it.
    for (const char* name : {"", ".", "..", "../a", "a/../../b", "/etc/passwd", "a//b", "a/", "a\\b", "a/./b", "a\tb"})
        EXPECT_FALSE(CPackageInfo::IsFileNameInFolder(QLatin1String(name))) << name;
    qztest::dialogs().expectMsgBox();
    p.setStrFileInFolder(QStringLiteral("../outside.txt"));
    EXPECT_FALSE(p.DataAddRec());
    EXPECT_EQ(qztest::dialogs().messages(),
              QStringList{QStringLiteral("File name not allowed.\r\"../outside.txt\": it leads out of the package's folder.")});
}

TEST(CPackageInfo, FailedSaveIsReportedAndRemoveAsksFirst) {
    QTemporaryDir dir;
    CPackageInfo p = withFiles({QStringLiteral("a")});
    // Saving does not create the folder, so a path that does not exist makes it fail.
    const QString missing = dir.filePath(QStringLiteral("no/such"));
    qztest::dialogs().expectMsgBox();
    EXPECT_FALSE(p.SavePackage(missing));
    // Has to hold before first() is called, which needs a list that is not empty. Only the start
    // of the message is compared; the text after the line break is left open.
    ASSERT_EQ(qztest::dialogs().messages().size(), 1);
    EXPECT_TRUE(qztest::dialogs().messages().first().startsWith(QStringLiteral("Can't save to file: ") +
                                                                p.GetPackageFileName(missing) + QLatin1Char('\r')));

    ASSERT_TRUE(p.SavePackage(dir.path()));
    const QString path = p.GetPackageFileName(dir.path());
    qztest::dialogs().clear();
    // The argument is the answer given to the question: with No the file stays and the result is
    // false.
    qztest::dialogs().expectMsgBox(ui::vbNo);
    EXPECT_FALSE(p.RemovePackage(dir.path()));
    EXPECT_TRUE(QFile::exists(path));
    qztest::dialogs().expectMsgBox(ui::vbYes);
    EXPECT_TRUE(p.RemovePackage(dir.path()));
    EXPECT_FALSE(QFile::exists(path));
    // The file is gone by now, so this box is a notice and not a question. The result is false as
    // after a No, and only the message tells the two apart.
    qztest::dialogs().expectMsgBox();
    EXPECT_FALSE(p.RemovePackage(dir.path()));
    EXPECT_EQ(qztest::dialogs().messages().last(), QStringLiteral("Package does not exist.\r") + path);
}

// The connection string decides which folder an application's package lives in. The password takes
// no part in that, so changing it does not lose the package, and it never shows in the path.
TEST(CPackageInfo, EachApplicationKeepsItsPackageInTheUsersDataNotTheProgramFolder) {
    QTemporaryDir dir;
    // Points the home folder into the temporary one, so that the folders made below do not land in
    // the real user's data.
    qztest::TestHome home(dir.filePath(QStringLiteral("home")));
    const QString sales = QStringLiteral("Provider=SQLOLEDB;Data Source=db,5432;Initial Catalog=sales;User ID=ann");
    // Each pair gives two connection strings and whether they mean one application. The third
    // changes only the catalog, from sales to stock, and that is enough for a folder of its own.
    const struct {
        QString a, b;
        bool same;
    } cases[] = {
        {sales, sales + QStringLiteral(";Password=one"), true}, // a new password is the same application
        {sales + QStringLiteral(";PWD=one"), sales + QStringLiteral(";pwd=two"), true},
        {sales, QString(sales).replace(QStringLiteral("sales"), QStringLiteral("stock")), false},
        {QString(), QStringLiteral(" "), true},
        {QString(), sales, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a.toStdString() + " | " + c.b.toStdString());
        EXPECT_EQ(PackageDataFolder(c.a) == PackageDataFolder(c.b), c.same);
        EXPECT_TRUE(PackageDataFolder(c.a).startsWith(dir.filePath(QStringLiteral("home"))));
        EXPECT_FALSE(PackageDataFolder(c.a + QStringLiteral(";Password=secret")).contains(QStringLiteral("secret")));
    }

    // Read from the program folder until the application has its own.
    const QString program = dir.filePath(QStringLiteral("program"));
    EXPECT_EQ(PackageReadFolder(sales, program), program);
    // The folder has to be made first, as SavePackage does not create it. An empty package will
    // do, since only the place it is read from is checked.
    QDir().mkpath(PackageDataFolder(sales));
    CPackageInfo p;
    ASSERT_TRUE(p.SavePackage(PackageDataFolder(sales)));
    EXPECT_EQ(PackageReadFolder(sales, program), PackageDataFolder(sales));
    EXPECT_EQ(PackageReadFolder(QString(), program), program) << "another application's package is not this one's";
}
