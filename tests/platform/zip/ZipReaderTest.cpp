/*
 * Checks the entry-by-entry reader on archives that follow a program-like head, the layout of a
 * self-extracting file. An archive is opened once and has a current entry, which is opened, read
 * in pieces and closed before moving on. Most failures are expected at a particular step: a
 * refused archive gives no handle, a wrong password or unusable entry fails on opening, missing
 * data on reading, and a wrong checksum only on closing.
 */
#include "platform/zip/Archive.h"
#include "platform/zip/ZipReader.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zip;

namespace {

// The macro must be a string literal, as it is joined to the slash at compile time. A fixture that
// cannot be read gives no bytes.
QByteArray fixtureBytes(const QString& name) {
    QFile f(QStringLiteral(QZ_STUB_FIXTURES "/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A program-like head followed by the archive, as a self-extracting file is made with cat.
QString appended(const QTemporaryDir& dir, const QByteArray& head, const QByteArray& archive) {
    // The path is the same on each call, so a second file in the same directory replaces the
    // first. Tests that make several let each Reader go out of scope before the next call.
    const QString path = dir.filePath(QStringLiteral("setup"));
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(head);
    f.write(archive);
    return path;
}

// The literal is split because the E would otherwise be read as part of the hex escape. The 70004
// bytes exceed the 65557 that an end record with the longest comment can take, so the head is
// longer than the stretch searched for that record.
const QByteArray kHead = QByteArray("\x7f"
                                    "ELF",
                                    4) +
    QByteArray(70000, 'p');

// Owns the archive handle and closes it at the end of the scope. The handle is null when opening
// was refused, so tests check it before use. A copy would close the same handle twice.
struct Reader {
    explicit Reader(const QString& path) : a(ZipOpenArchive(path)) {}
    ~Reader() { ZipCloseArchive(a); }
    // The whole data of the current entry; `rc` gets the failure that stopped it.
    QByteArray readAll(int* rc) {
        QByteArray out;
        char buf[1000];
        int n = 0;
        // A positive result is a byte count, and anything else ends the loop. The callers set rc
        // to 1 beforehand, a value that this loop cannot leave there.
        while ((n = ZipReadEntry(a, buf, sizeof buf)) > 0)
            out.append(buf, n);
        *rc = n;
        return out;
    }
    ZipArchive* a;
};

} // namespace

TEST(ZipReader, EncryptedEntryBehindAProgram) {
    QTemporaryDir dir;
    Reader r(appended(dir, kHead, fixtureBytes(QStringLiteral("secret.zip"))));
    ASSERT_NE(r.a, nullptr);
    ZipGlobalInfo g;
    EXPECT_EQ(ZipGetGlobalInfo(r.a, &g), ZipOk);
    EXPECT_EQ(g.entries, 1u);
    EXPECT_EQ(ZipBytesInFront(r.a), kHead.size());
    ZipEntryInfo info;
    QByteArray name;
    ASSERT_EQ(ZipGetEntryInfo(r.a, &info, &name), ZipOk);
    EXPECT_EQ(name, "hello.txt");
    EXPECT_TRUE(info.encrypted());

    // An empty password on an encrypted entry is told apart from a wrong one, so a caller can ask
    // for a password first and report a mistake later. Neither failure prevents a later try with
    // the right one.
    EXPECT_EQ(ZipOpenEntry(r.a, ""), ZipNoPassword);
    EXPECT_EQ(ZipOpenEntry(r.a, "wrong"), ZipWrongPassword);
    EXPECT_EQ(ZipReadEntry(r.a, name.data(), 1), ZipBadParameter); // nothing open after a failure
    ASSERT_EQ(ZipOpenEntry(r.a, "secret"), ZipOk);
    int rc = 1;
    EXPECT_EQ(r.readAll(&rc), "hello\n");
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ZipCloseEntry(r.a), ZipOk);
    EXPECT_EQ(ZipCloseEntry(r.a), ZipBadParameter);
    EXPECT_EQ(ZipGoToNextEntry(r.a), ZipNoMoreEntries);
    EXPECT_EQ(ZipGetEntryInfo(r.a, &info, &name), ZipOk); // the last entry stays current
}

TEST(ZipReader, OffsetsAdjustedByZipMinusA) {
    QTemporaryDir dir;
    const QString path = appended(dir, kHead, fixtureBytes(QStringLiteral("secret.zip")));
    // The zip tool must be installed. Its -A option rewrites the stored offsets to count from the
    // start of the whole file, so the reader finds 0 bytes in front although the head is still
    // there.
    ASSERT_EQ(QProcess::execute(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-A"), path}), 0);
    Reader r(path);
    ASSERT_NE(r.a, nullptr);
    EXPECT_EQ(ZipBytesInFront(r.a), 0);
    ASSERT_EQ(ZipOpenEntry(r.a, "secret"), ZipOk);
    int rc = 1;
    EXPECT_EQ(r.readAll(&rc), "hello\n");
    EXPECT_EQ(ZipCloseEntry(r.a), ZipOk);
}

TEST(ZipReader, RefusedArchives) {
    QTemporaryDir dir;
    for (const char* name : {"longcomment.zip", "twodisks.zip"}) {
        Reader r(appended(dir, kHead, fixtureBytes(QString::fromLatin1(name))));
        EXPECT_EQ(r.a, nullptr) << name;
    }
    // The head alone, with no archive behind it, must be refused as well.
    Reader none(appended(dir, kHead, QByteArray()));
    EXPECT_EQ(none.a, nullptr);
    EXPECT_EQ(ZipOpenArchive(dir.filePath(QStringLiteral("missing"))), nullptr);
}

TEST(ZipReader, BadEntries) {
    QTemporaryDir dir;
    {
        Reader r(appended(dir, kHead, fixtureBytes(QStringLiteral("method12.zip"))));
        ASSERT_NE(r.a, nullptr);
        // The archive itself opens; the failure belongs to the entry and appears only when that is
        // opened.
        EXPECT_EQ(ZipOpenEntry(r.a, ""), ZipBadArchive);
    }
    {
        Reader r(appended(dir, kHead, fixtureBytes(QStringLiteral("flipped.zip"))));
        ASSERT_NE(r.a, nullptr);
        ASSERT_EQ(ZipOpenEntry(r.a, ""), ZipOk);
        int rc = 1;
        // All 12 bytes are delivered although they are damaged, since the checksum can be compared
        // only after the last one. A caller must therefore check the result of closing before
        // relying on the data.
        EXPECT_EQ(r.readAll(&rc).size(), 12);
        EXPECT_EQ(ZipCloseEntry(r.a), ZipCrcMismatch);
    }
    {
        // A stored entry whose bytes run out before its size ends with a failure
        // instead of looping: both headers claim 20 bytes of 12.
        QByteArray bytes = fixtureBytes(QStringLiteral("flipped.zip"));
        const quint32 claimed = 20;
        // The sizes are changed before the head is put in front, so 22 counts from the start of
        // the local header. The compressed size is left as it was.
        memcpy(bytes.data() + 22, &claimed, 4);
        memcpy(bytes.data() + bytes.indexOf("PK\x01\x02") + 24, &claimed, 4);
        Reader r(appended(dir, kHead, bytes));
        ASSERT_NE(r.a, nullptr);
        ASSERT_EQ(ZipOpenEntry(r.a, ""), ZipOk);
        int rc = 1;
        r.readAll(&rc);
        EXPECT_EQ(rc, ZipReadFailed);
    }
}

TEST(ZipReader, LongNamesAndLargeDeflatedData) {
    QByteArray big;
    for (int i = 0; i < 200000; ++i)
        big += QByteArray::number(i * 7919 % 100003) + ',';
    // At 300 characters the name is too long for a 256-byte buffer, so its full length shows that
    // it was not cut.
    const QString longName = QString(300, QLatin1Char('n'));
    const QByteArray archive = writeArchive({{longName, "short", {}}, {QStringLiteral("big.csv"), big, {}}});
    QTemporaryDir dir;
    Reader r(appended(dir, kHead, archive));
    ASSERT_NE(r.a, nullptr);
    QByteArray name;
    ZipEntryInfo info;
    ASSERT_EQ(ZipGetEntryInfo(r.a, &info, &name), ZipOk);
    EXPECT_EQ(name.size(), 300);
    ASSERT_EQ(ZipGoToNextEntry(r.a), ZipOk);
    ASSERT_EQ(ZipOpenEntry(r.a, ""), ZipOk);
    int rc = 1;
    // The data is over a megabyte and arrives in pieces of at most 1000 bytes, so the unpacking
    // has to carry its state across more than a thousand calls.
    EXPECT_EQ(r.readAll(&rc), big);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ZipCloseEntry(r.a), ZipOk);
}
