/*
 * Sends texts and bytes through CZipTool and back, reads a password-protected archive and feeds in
 * broken input. Texts are stored in an entry named "cat.dat", which UnZipData() looks for;
 * ZipUpBytes() uses another name, so its archives hold no text for UnZipData(). Failures give
 * empty results, which a caller cannot tell from empty content.
 */
#include "core/CZipTool.h"
#include "platform/zip/Archive.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// An archive an older version wrote: entry "cat.dat" under the traditional ZIP password.
const QByteArray kLegacyArchive = QByteArray::fromHex(
    "504B030414000100080000002000DD3668CD2100000013000000070000006361742E6461744DDFDC8AE736A0CCE077D6D3444C71"
    "89914AC94F4398A6A27B11A24D32052EB834504B0102000014000100080000002000DD3668CD21000000130000000700000000000000"
    "000000000000000000006361742E646174504B0506000000000100010035000000460000000000");
} // namespace

TEST(CZipTool, TextsAndBytesRoundTrip) {
    CZipTool zip;
    for (const QString& text :
         {QString(), QStringLiteral("XC,1,2"), QStringLiteral("a\r\nb\r\n\r\n"), QString(50000, QLatin1Char('7')),
          QStringLiteral("\u0391\u03b8\u03ae\u03bd\u03b1 \u5317\u4eac")}) {
        const QByteArray archive = zip.ZipUpData(text);
        EXPECT_TRUE(archive.startsWith("PK"));
        EXPECT_EQ(zip.UnZipData(archive), text);
        EXPECT_EQ(zip.UnZipData(zip.ZipUpBytes(text.toUtf8())), QString()); // no entry "cat.dat"
    }
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(static_cast<char>(i));
    // Covers every byte value, zeros and line ends, since bytes must come back without any text
    // conversion.
    for (const QByteArray& bytes : {QByteArray(), QByteArray(10, '\0'), all, QByteArray("\r\n")}) {
        const QByteArray archive = zip.ZipUpBytes(bytes);
        EXPECT_TRUE(archive.startsWith("PK"));
        EXPECT_EQ(zip.UnZipBytes(archive), bytes);
    }
}

TEST(CZipTool, OlderPasswordProtectedArchivesStillRead) {
    CZipTool zip;
    EXPECT_EQ(zip.UnZipData(kLegacyArchive), QStringLiteral("XC,1,Legacy\r\nXD,2\r\n"));
    EXPECT_EQ(zip.UnZipBytes(kLegacyArchive), QByteArray("XC,1,Legacy\r\nXD,2\r\n"));
    EXPECT_FALSE(zip.ZipUpData(QStringLiteral("x")).contains(zip::legacyPassword()));
}

TEST(CZipTool, BadInputGivesEmptyResultsAndLeavesNoFiles) {
    QTemporaryDir tmp;
    const QByteArray oldTmp = qgetenv("TMPDIR");
    // Qt takes its temporary folder from TMPDIR on Unix, so files left behind would show up in
    // this empty folder.
    qputenv("TMPDIR", QFile::encodeName(tmp.path()));
    CZipTool zip;
    // The last input starts like a real archive but is cut off before the directory that a ZIP
    // file carries at its end.
    for (const QByteArray& bad :
         {QByteArray(), QByteArray("PK\x03\x04garbage"), QByteArray("plain text"), kLegacyArchive.left(60)}) {
        EXPECT_EQ(zip.UnZipData(bad), QString());
        EXPECT_EQ(zip.UnZipBytes(bad), QByteArray());
    }
    for (int i = 0; i < 250; ++i) {
        zip.UnZipData(zip.ZipUpData(QString::number(i)));
        zip.UnZipBytes(zip.ZipUpBytes(QByteArray::number(i)));
    }
    EXPECT_TRUE(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_TRUE(QDir(QDir::tempPath()).entryList({QStringLiteral("~qz*")}, QDir::Files).isEmpty());
    qputenv("TMPDIR", oldTmp);
}
