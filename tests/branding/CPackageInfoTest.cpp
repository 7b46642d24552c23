#include "PackageFileWriter.h"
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
    p.DataGetRec(3);  // not held: the current entry empties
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
    p.LoadPackage(writePackage(dir.path(), {QStringLiteral("X"), {QStringLiteral("a")}, 4000}));
    EXPECT_FALSE(p.IsLoaded());
    EXPECT_EQ(p.lngPackageFileCount(), 1);
    p.DataGetRec(1);
    EXPECT_TRUE(p.strFile().isEmpty());
}

TEST(CPackageInfo, FileNamedTwiceIsRefusedLeavingAGapAtTheEnd) {
    QTemporaryDir dir;
    qztest::dialogs().expectMsgBox();
    CPackageInfo p;
    p.LoadPackage(writePackage(dir.path(), {QStringLiteral("X"), {QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("c")}}));
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{QStringLiteral("File is already in the list.\rUnable to add.")});
    p.DataGetRec(2);
    EXPECT_EQ(p.strFile(), QStringLiteral("c"));
    p.DataGetRec(3);
    EXPECT_TRUE(p.strFile().isEmpty());
}

TEST(CPackageInfo, TruncatedFileIsReadAsFarAsItGoes) {
    QTemporaryDir dir;
    const QString path = writePackage(dir.path(), {QStringLiteral("Sales"), {QStringLiteral("a"), QStringLiteral("b")}});
    QFile f(path);
    ASSERT_TRUE(f.resize(40));
    CPackageInfo p;
    p.LoadPackage(path);
    EXPECT_EQ(p.strPackageName(), QStringLiteral("Sales"));
    p.DataGetRec(2);
    EXPECT_TRUE(p.strFile().isEmpty());
}
