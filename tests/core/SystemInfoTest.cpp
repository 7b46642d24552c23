/*
 * Checks the identifiers, machine and user names, temporary files and free names that COSInfo
 * supplies. The results vary from run to run, so the tests check their form, place and side
 * effects instead of fixed values. TMPDIR is pointed at a test folder for the temporary file and
 * put back afterwards.
 */
#include "core/SystemInfo.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(COSInfo, IdentifiersAndNames) {
    const COSInfo info;
    // The groups may be shorter than in a usual GUID, from 1 digit up, so the parts need not be
    // padded with leading zeros.
    const QRegularExpression form(QStringLiteral("^[0-9A-F]{1,8}-[0-9A-F]{1,4}-[0-9A-F]{1,4}-[0-9A-F]{8,16}$"));
    const QString a = info.GUID();
    EXPECT_TRUE(form.match(a).hasMatch()) << a.toStdString();
    EXPECT_NE(info.GUID(), a);
    EXPECT_FALSE(info.ComputerName().isEmpty());
    EXPECT_FALSE(info.UserName().isEmpty());
}

TEST(COSInfo, TemporaryFilesAndFreeNames) {
    QTemporaryDir dir;
    const QByteArray oldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(dir.path()));
    const COSInfo info;
    const QString temp = info.TempFile(QStringLiteral("~qzExport"));
    const QFileInfo fi(temp);
    EXPECT_EQ(fi.absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
    // Of the prefix "~qzExport" just the first three characters are relied on, as with "rptX"
    // below.
    EXPECT_TRUE(fi.fileName().startsWith(QStringLiteral("~qz")) && temp.endsWith(QStringLiteral(".tmp")));
    EXPECT_TRUE(fi.exists() && fi.size() == 0);
    qputenv("TMPDIR", oldTmp);

    QDir(dir.path()).mkdir(QStringLiteral("exports"));
    const QString folder = dir.filePath(QStringLiteral("exports"));
    const QString name = info.GetNextEmptyDir(folder, QStringLiteral("rptX"));
    EXPECT_EQ(QFileInfo(name).absolutePath(), QFileInfo(folder).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(name).fileName().startsWith(QStringLiteral("rpt")));
    EXPECT_FALSE(QFileInfo(name).fileName().contains(QLatin1Char('.')));
    // The routine hands out a name and creates nothing: the folder is still empty, and making the
    // directory is left to the caller.
    EXPECT_TRUE(QDir(folder).isEmpty());

    // A missing parent folder gives a message box and an empty name, which callers have to test
    // for.
    qztest::dialogs().expectMsgBox();
    const QString missing = dir.filePath(QStringLiteral("nowhere"));
    EXPECT_EQ(info.GetNextEmptyDir(missing, QStringLiteral("rpt")), QString());
    EXPECT_TRUE(qztest::dialogs().messages().value(0).startsWith(
        QStringLiteral("Error getting temporary directory in: ") + missing + QLatin1Char('\r')));
}
