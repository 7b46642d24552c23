#include "PackageFileWriter.h"
#include "PackageFiles.h"
#include "branding/CPackageInfo.h"
#include "support/TestSupport.h"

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
    none.LoadPackage(dir.filePath(QStringLiteral("missing.qzl")));
    EXPECT_FALSE(none.IsLoaded());
    EXPECT_EQ(none.strPackageName(), QStringLiteral("Application"));
}

TEST(CPackageInfo, WrongIdentifierKeepsCountButReadsNoEntries) {
    QTemporaryDir dir;
    CPackageInfo p;
    qztest::dialogs().expectMsgBox();
    const QString path = writePackage(dir.path(), {QStringLiteral("X"), {QStringLiteral("a")}, 4000});
    p.LoadPackage(path);
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{QStringLiteral("File License Version Error (4000):\r") + path});
    EXPECT_FALSE(p.IsLoaded());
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
    p.DataGetRec(2);
    EXPECT_EQ(p.strFile(), QStringLiteral("c"));
    p.DataGetRec(3);
    EXPECT_TRUE(p.strFile().isEmpty());
}

TEST(CPackageInfo, TruncatedFileIsReadAsFarAsItGoes) {
    QTemporaryDir dir;
    const QString path =
        writePackage(dir.path(), {QStringLiteral("Sales"), {QStringLiteral("a"), QStringLiteral("b")}});
    QFile f(path);
    ASSERT_TRUE(f.resize(40));
    CPackageInfo p;
    p.LoadPackage(path);
    EXPECT_EQ(p.strPackageName(), QStringLiteral("Sales"));
    p.DataGetRec(2);
    EXPECT_TRUE(p.strFile().isEmpty());
}

namespace {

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
    CPackageInfo p = withFiles({QStringLiteral("demo.mdb"), QStringLiteral("Demo.mdb")});
    p.setLngPackageFileCount(7);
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
    p.DataDelRec(5);
    p.DataDelRec(2);
    EXPECT_EQ(packageFiles(p), (QStringList{QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("4")}));

    qztest::dialogs().expectMsgBox();
    qztest::dialogs().expectMsgBox();
    qztest::dialogs().expectMsgBox();
    p.setStrFile(QStringLiteral("4"));
    EXPECT_FALSE(p.DataUpdateRec(1));
    p.setStrFile(QStringLiteral("a\tb"));
    EXPECT_FALSE(p.DataUpdateRec(1));
    p.setStrFile(QStringLiteral("x"));
    EXPECT_FALSE(p.DataUpdateRec(4));
    EXPECT_EQ(qztest::dialogs().messages(),
              (QStringList{QStringLiteral("File is already in the list.\rUnable to add."),
                           QStringLiteral("File name not allowed."),
                           QStringLiteral("Dictionary Update Error.\rRecord 4 is not in the list.")}));
    p.setStrFile(QStringLiteral("1")); // its own name again is no duplicate
    EXPECT_TRUE(p.DataUpdateRec(1));
    p.setStrFile(QStringLiteral("new"));
    EXPECT_TRUE(p.DataUpdateRec(1));
    EXPECT_EQ(packageFiles(p), (QStringList{QStringLiteral("new"), QStringLiteral("3"), QStringLiteral("4")}));
}

TEST(CPackageInfo, FailedSaveIsReportedAndRemoveAsksFirst) {
    QTemporaryDir dir;
    CPackageInfo p = withFiles({QStringLiteral("a")});
    const QString missing = dir.filePath(QStringLiteral("no/such"));
    qztest::dialogs().expectMsgBox();
    EXPECT_FALSE(p.SavePackage(missing));
    ASSERT_EQ(qztest::dialogs().messages().size(), 1);
    EXPECT_TRUE(qztest::dialogs().messages().first().startsWith(QStringLiteral("Can't save to file: ") +
                                                                p.GetPackageFileName(missing) + QLatin1Char('\r')));

    ASSERT_TRUE(p.SavePackage(dir.path()));
    const QString path = p.GetPackageFileName(dir.path());
    qztest::dialogs().clear();
    qztest::dialogs().expectMsgBox(ui::vbNo);
    EXPECT_FALSE(p.RemovePackage(dir.path()));
    EXPECT_TRUE(QFile::exists(path));
    qztest::dialogs().expectMsgBox(ui::vbYes);
    EXPECT_TRUE(p.RemovePackage(dir.path()));
    EXPECT_FALSE(QFile::exists(path));
    qztest::dialogs().expectMsgBox();
    EXPECT_FALSE(p.RemovePackage(dir.path()));
    EXPECT_EQ(qztest::dialogs().messages().last(), QStringLiteral("Package does not exist.\r") + path);
}
