/*
 * Checks the writer that builds an archive on disk, and the function that joins a program stub and
 * an archive into one file. A test creates the archive, sets the hooks, adds files or in-memory
 * entries and closes it; only then is the result read back. listing shows names, modes and dates
 * through the entry-by-entry reader, while readArchive checks the contents.
 */
#include "platform/zip/Archive.h"
#include "platform/zip/ZipFileWriter.h"
#include "platform/zip/ZipReader.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A file that cannot be opened gives the same empty result as an empty file.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Permissions are set explicitly at the end, so the modes tested do not depend on the umask, and a
// read-only file can still be filled first.
QString writeFile(const QString& path, const QByteArray& bytes, QFileDevice::Permissions perms) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    f.close();
    f.setPermissions(perms);
    return path;
}

// The mode is the Unix file mode with its type bits. The month counts from 0, as the reader
// reports it.
struct Listed {
    QString name;
    uint32_t mode;
    int year, month, day, hour, minute;
};

// Walks the entries until the reader returns something other than ZipOk. An archive that does not
// open and one without entries both give an empty list, so a test that needs entries must check
// the size first.
QList<Listed> listing(const QString& path) {
    QList<Listed> out;
    zip::ZipArchive* a = zip::ZipOpenArchive(path);
    if (!a)
        return out;
    for (int rc = zip::ZipGoToFirstEntry(a); rc == zip::ZipOk; rc = zip::ZipGoToNextEntry(a)) {
        zip::ZipEntryInfo info;
        QByteArray name;
        zip::ZipGetEntryInfo(a, &info, &name);
        // The Unix mode sits in the upper half of the external attributes.
        out.append({QString::fromUtf8(name), info.externalAttributes >> 16, info.year, info.month, info.day, info.hour,
                    info.minute});
    }
    zip::ZipCloseArchive(a);
    return out;
}

} // namespace

TEST(ZipFileWriter, StreamsFilesUnderHookedNamesWithTheirModes) {
    QTemporaryDir dir;
    // Larger than a block, so it is packed in several pieces.
    QByteArray big;
    // Letters in a repeatable pattern that shifts every seven places: i = 7 gives (217 + 1) % 26 =
    // 10, the letter k.
    for (int i = 0; i < 300000; ++i)
        big.append(char('a' + (i * 31u + i / 7u) % 26u));
    const QString program = writeFile(dir.filePath(QStringLiteral("prog")), "#!/bin/sh\n",
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                          QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    const QString data = writeFile(dir.filePath(QStringLiteral("data.bin")), big, QFile::ReadOwner | QFile::WriteOwner);
    zip::ZipFileWriter w;
    ASSERT_TRUE(w.create(dir.filePath(QStringLiteral("out.zip")), 9));
    // The hook decides the stored name of files added from disk, so it is set before addFile. Its
    // backslash comes out as a slash: Pkg\prog is listed as Pkg/prog. The entry from addEntry
    // keeps the name it was given.
    w.setStoredNameHook(
        [](const QString& proposed) { return QStringLiteral("Pkg\\") + QFileInfo(proposed).fileName(); });
    QStringList progress;
    w.setProgressHook(
        [&](const QString& file, int percent) { progress << QFileInfo(file).fileName() + QString::number(percent); });
    EXPECT_TRUE(w.addFile(program));
    EXPECT_TRUE(w.addFile(data));
    EXPECT_TRUE(w.addEntry(QStringLiteral("sfx.ini"), "[Options]\r\n"));
    ASSERT_TRUE(w.close());
    // Progress begins with a report of 0 percent for the first file.
    EXPECT_EQ(progress.first(), QStringLiteral("prog0"));

    const QList<Listed> entries = listing(dir.filePath(QStringLiteral("out.zip")));
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].name, QStringLiteral("Pkg/prog"));
    // Read, write and execute for the owner and read and execute for the others make 0755; 0100000
    // marks a regular file.
    EXPECT_EQ(entries[0].mode, 0100755u);
    EXPECT_EQ(entries[1].name, QStringLiteral("Pkg/data.bin"));
    EXPECT_EQ(entries[1].mode, 0100600u);
    EXPECT_EQ(entries[2].name, QStringLiteral("sfx.ini"));
    const QDate today = QDate::currentDate();
    // An entry added from memory has no file date, so it is listed with today's date at midnight.
    // The 1 turns the reader's month into the 1 to 12 of QDate.
    EXPECT_EQ(
        std::make_tuple(entries[2].year, entries[2].month + 1, entries[2].day, entries[2].hour, entries[2].minute),
        std::make_tuple(today.year(), today.month(), today.day(), 0, 0));

    const zip::ReadResult r = zip::readArchive(readAll(dir.filePath(QStringLiteral("out.zip"))));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.entries[1].data, big);
    EXPECT_EQ(r.entries[2].data, QByteArray("[Options]\r\n"));
}

TEST(ZipFileWriter, RefusesUnsafeNamesAndUnreadableFiles) {
    QTemporaryDir dir;
    const QString file = writeFile(dir.filePath(QStringLiteral("f")), "x", QFile::ReadOwner | QFile::WriteOwner);
    zip::ZipFileWriter w;
    ASSERT_TRUE(w.create(dir.filePath(QStringLiteral("out.zip")), 1));
    // The hook's answer is checked too, so a name it supplies cannot lead out of the target
    // folder.
    for (const char* bad : {"..\\x", "/abs", "a/../../b", ""}) {
        w.setStoredNameHook([&](const QString&) { return QLatin1String(bad); });
        EXPECT_FALSE(w.addFile(file)) << bad;
    }
    EXPECT_FALSE(w.addEntry(QStringLiteral("\\root"), "x"));
    EXPECT_FALSE(w.addFile(dir.filePath(QStringLiteral("missing"))));
    // A directory is refused like a missing file.
    EXPECT_FALSE(w.addFile(dir.path()));
    // The refusals leave the writer usable: it closes normally and no refused entry is in the
    // archive.
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(listing(dir.filePath(QStringLiteral("out.zip"))).isEmpty());
    // The parent folders are not created, so this path fails at once.
    EXPECT_FALSE(zip::ZipFileWriter().create(dir.filePath(QStringLiteral("no/such/out.zip")), 1));
}

TEST(ZipFileWriter, SelfExtractingProgramIsStubThenArchive) {
    QTemporaryDir dir;
    // The stub may only be read by its owner; the permissions checked below therefore cannot have
    // been copied from it.
    const QString stub = writeFile(dir.filePath(QStringLiteral("stub")), "STUB", QFile::ReadOwner);
    zip::ZipFileWriter w;
    ASSERT_TRUE(w.create(dir.filePath(QStringLiteral("a.zip")), 6));
    w.addEntry(QStringLiteral("x.txt"), "hello");
    w.close();
    const QString program = dir.filePath(QStringLiteral("setup"));
    ASSERT_TRUE(zip::makeSelfExtracting(stub, dir.filePath(QStringLiteral("a.zip")), program));
    // The archive is appended byte for byte, so its offsets still count from its own start. The
    // listing below works because the reader allows for the bytes in front.
    EXPECT_EQ(readAll(program), "STUB" + readAll(dir.filePath(QStringLiteral("a.zip"))));
    const QFileDevice::Permissions mode = QFile(program).permissions();
    EXPECT_TRUE(mode.testFlags(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                               QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    EXPECT_FALSE(mode & (QFile::WriteGroup | QFile::WriteOther));
    ASSERT_EQ(listing(program).size(), 1);

    QString error;
    EXPECT_FALSE(zip::makeSelfExtracting(dir.filePath(QStringLiteral("nostub")), dir.filePath(QStringLiteral("a.zip")),
                                         dir.filePath(QStringLiteral("other")), &error));
    EXPECT_FALSE(error.isEmpty());
    // With no stub to read, the call must not leave a partial program behind.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("other"))));
}
