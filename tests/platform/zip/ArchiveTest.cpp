/*
 * Checks writing, reading and editing of zip archives held as byte arrays. Input comes either from
 * writeArchive itself or from foreignArchive, which uses minizip directly to make entries with
 * names, attributes or encryption that other tools may write. rawDeflate serves twice: it supplies
 * the body that foreignArchive encrypts, and the bytes expected to survive an edit untouched. The
 * refusals are checked through the result as well as the error text, so several messages here are
 * part of what the functions must keep.
 */
#include "platform/zip/Archive.h"
#include "platform/zip/TraditionalCipher.h"
#include "support/TestSupport.h"

#include <minizip/zip.h>

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Packs the data in one pass as a bare deflate stream, the form zip entries hold; the negative
// window bits leave out the zlib header and checksum. The editing test looks for these bytes
// inside an archive made by writeArchive, so level, memory level and strategy must stay equal to
// the ones used there.
QByteArray rawDeflate(const QByteArray& data) {
    // The buffer is sized for the worst case because deflate is called just once with Z_FINISH and
    // has no loop to supply more room.
    QByteArray out(static_cast<qsizetype>(compressBound(static_cast<uLong>(data.size()))) + 64, Qt::Uninitialized);
    z_stream zs{};
    deflateInit2(&zs, 6, Z_DEFLATED, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(static_cast<qsizetype>(zs.total_out));
    deflateEnd(&zs);
    return out;
}

// An archive made by minizip's own file functions as older or foreign tools write
// them: unchecked names, any host and attributes, and optionally the traditional cipher.
QByteArray foreignArchive(const QByteArray& name, const QByteArray& data, const QByteArray& password = {},
                          uLong versionMadeBy = 0, uLong externalAttributes = 0) {
    // The directory and the archive in it are deleted when the function returns, so the bytes are
    // read back into memory before that.
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("a.zip")));
    zipFile zf = zipOpen64(path.constData(), APPEND_STATUS_CREATE);
    zip_fileinfo info{};
    info.external_fa = externalAttributes;
    // The checksum covers the plain data, not the packed or encrypted form. It is needed for the
    // cipher header and again when a raw entry is closed.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(data.constData()), static_cast<uInt>(data.size()));
    // An empty password means no encryption. With one, the entry is written raw, so minizip stores
    // the prepared bytes without packing them again.
    const bool raw = !password.isEmpty();
    // The password argument stays null because the encryption is done below. The 1 passed after
    // versionMadeBy sets the flag bit that marks the entry as encrypted.
    zipOpenNewFileInZip4_64(zf, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6, raw ? 1 : 0,
                            -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, versionMadeBy, raw ? 1 : 0, 0);
    if (raw) {
        // The cipher puts a 12-byte header before the packed data: ten filler bytes, then the two
        // high bytes of the checksum. For a checksum of 0x12345678 these are 0x34 and 0x12, and a
        // reader compares the last one to detect a wrong password. The fixed filler keeps the
        // archive the same from run to run.
        QByteArray body = QByteArray(10, '\x5a') + char(crc >> 16) + char(crc >> 24) + rawDeflate(data);
        zip::detail::TraditionalCipher cipher(password);
        // The cipher's keys change with each byte, so header and data must pass through the same
        // object in this order.
        for (char& c : body)
            c = static_cast<char>(cipher.encrypt(static_cast<uint8_t>(c)));
        zipWriteInFileInZip(zf, body.constData(), static_cast<unsigned>(body.size()));
        // In raw mode minizip has seen neither the plain size nor the checksum, so both are handed
        // over here.
        zipCloseFileInZipRaw(zf, static_cast<uLong>(data.size()), crc);
    } else {
        zipWriteInFileInZip(zf, data.constData(), static_cast<unsigned>(data.size()));
        zipCloseFileInZip(zf);
    }
    zipClose(zf, nullptr);
    QFile f(QString::fromLocal8Bit(path));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace

TEST(Archive, RoundTripsEntriesOfEveryKind) {
    const QByteArray allBytes = [] {
        QByteArray b;
        for (int i = 0; i < 256; ++i)
            b.append(static_cast<char>(i));
        return b;
    }();
    // The entries cover no data, line ends that must not be converted, each byte value followed by
    // trailing zeros, a name outside Latin-1 with well-packing data, and a path of 1508 characters
    // (300 times 5, plus 8).
    const QList<zip::Entry> entries = {
        {QStringLiteral("empty.dat"), QByteArray(), {}},
        {QStringLiteral("lines.txt"), QByteArray("a\r\nb\r\n"), {}},
        {QStringLiteral("bytes.bin"), allBytes + QByteArray(3, '\0'), {}},
        {QStringLiteral("sub/\u03b1\u03b2\u4e2d.txt"), QByteArray(100000, 'x'), {}},
        {QStringLiteral("deep/").repeated(300) + QStringLiteral("long.txt"), QByteArray("far down"), {}},
    };
    const QByteArray archive = zip::writeArchive(entries);
    ASSERT_TRUE(zip::looksZipped(archive));
    EXPECT_TRUE(archive.startsWith(QByteArray("PK\x03\x04", 4)));
    // The long name is stored twice, in the local header and in the central directory, which takes
    // 3016 bytes. The 100000 equal characters must therefore shrink to well under 2000.
    EXPECT_LT(archive.size(), 5000); // deflated
    const zip::ReadResult r = zip::readArchive(archive);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_EQ(r.entries.size(), entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(r.entries[i].name, entries[i].name);
        EXPECT_EQ(r.entries[i].data, entries[i].data) << entries[i].name.toStdString();
    }
}

TEST(Archive, KeepsTheDateOfAnEntry) {
    // Zip times count in steps of two seconds, so a time with even seconds comes back exactly.
    const QDateTime when(QDate(2003, 12, 31), QTime(0, 0));
    const auto r = zip::readArchive(zip::writeArchive({{QStringLiteral("cat.dat"), "x", when}}));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.entries[0].modified, when);
}

TEST(Archive, GarbageAndDamageGiveAFailureNotACrash) {
    const QByteArray good = zip::writeArchive({{QStringLiteral("cat.dat"), QByteArray(5000, 'q'), {}}});
    QByteArray flipped = good;
    flipped[60] = static_cast<char>(flipped[60] ^ 0x55); // inside the deflated data
    // The half archive has lost the central directory at its end. The 70000 bytes are more than
    // the 65557 that an end record with the longest comment can fill, so a search for that record
    // finds nothing in its whole range.
    const QList<QByteArray> bad = {
        QByteArray(), QByteArray("PK"),         QByteArray("not an archive at all"), good.left(good.size() / 2),
        flipped,      QByteArray(70000, '\xff')};
    for (const QByteArray& b : bad) {
        const auto r = zip::readArchive(b);
        EXPECT_FALSE(r.ok) << b.left(20).toHex().toStdString();
        // A failure must not hand out the entries read before the damage was met.
        EXPECT_TRUE(r.entries.isEmpty());
        EXPECT_FALSE(r.error.isEmpty());
    }
}

// The names climb out with either kind of slash, start at a root, name a drive or are empty. The
// writer must refuse them, and the reader must do so on its own, since foreignArchive writes names
// unchecked.
TEST(Archive, UnsafeNamesAreRefusedBothWays) {
    const QStringList unsafe = {
        QStringLiteral("../x"), QStringLiteral("a/../../x"), QStringLiteral("..\\x"), QStringLiteral("/etc/passwd"),
        QStringLiteral("\\x"),  QStringLiteral("C:x"),       QStringLiteral("")};
    for (const QString& name : unsafe) {
        QString error;
        EXPECT_TRUE(zip::writeArchive({{name, "x", {}}}, 6, &error).isEmpty()) << name.toStdString();
        EXPECT_FALSE(error.isEmpty());
        if (!name.isEmpty()) {
            EXPECT_FALSE(zip::readArchive(foreignArchive(name.toUtf8(), "x")).ok) << name.toStdString();
        }
    }
    // Dots are harmless as part of a longer component; these names guard against a check that
    // merely looks for two dots.
    for (const char* fine : {"a..b", "..x/y", "dir/file.txt", "x."})
        EXPECT_TRUE(zip::isSafeEntryName(QString::fromLatin1(fine))) << fine;
}

TEST(Archive, LinkEntriesAreRefused) {
    // The high byte of the version field names the host system, and 3 is Unix. The upper 16 bits
    // of the attributes are then a Unix file mode: 0120777 is a symbolic link, 0100644 a regular
    // file.
    const uLong unixHost = 3u << 8;
    const auto link = zip::readArchive(foreignArchive("link", "/etc/passwd", {}, unixHost, 0120777u << 16));
    EXPECT_FALSE(link.ok);
    const auto plain = zip::readArchive(foreignArchive("file", "data", {}, unixHost, 0100644u << 16));
    EXPECT_TRUE(plain.ok);
}

TEST(Archive, TraditionallyEncryptedArchivesNeedTheRightPassword) {
    // The empty text still has the 12-byte cipher header in front of its data, and the long one
    // consists of bytes that are negative as signed char.
    for (const QByteArray& text : {QByteArray("secret text"), QByteArray(), QByteArray(20000, '\x80')}) {
        const QByteArray archive = foreignArchive("cat.dat", text, "pw#1");
        EXPECT_FALSE(zip::readArchive(archive, QByteArray()).ok);
        EXPECT_FALSE(zip::readArchive(archive, "wrong").ok);
        EXPECT_FALSE(zip::readArchive(archive).ok); // the legacy password is another
        const auto r = zip::readArchive(archive, "pw#1");
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(r.entries.value(0).data, text);
    }
}

// The byte 0xE9 followed by a dot is not valid UTF-8, so the name is taken as Latin-1, where it is
// é.
TEST(Archive, EightBitNamesOfOlderToolsAreKept) {
    const auto r = zip::readArchive(foreignArchive("caf\xe9.txt", "x"));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.entries[0].name, QStringLiteral("caf\u00e9.txt"));
}

// A bomb: a megabyte of zeros whose headers claim a gibibyte, and one that tells the truth
// about a size just past the limit. Both are refused before anything that large is inflated.
TEST(Archive, EntriesPastTheSizeLimitAreRefused) {
    const QByteArray archive = zip::writeArchive({{QStringLiteral("bomb.bin"), QByteArray(1 << 20, '\0'), {}}});
    // Overwrites the uncompressed size, lowest byte first, in both headers, so that they agree on
    // the false value. A gibibyte, 0x40000000, is written as 00 00 00 40. Searching for the first
    // central record is enough because the archive has one entry.
    const auto claim = [&](quint32 size) {
        QByteArray b = archive;
        const auto put = [&](qsizetype at) {
            for (int k = 0; k < 4; ++k)
                b[at + k] = static_cast<char>(size >> (8 * k));
        };
        put(22); // local header
        put(b.indexOf(QByteArray("PK\x01\x02", 4)) + 24); // central directory
        return b;
    };
    for (const quint32 size : {quint32(1) << 30, quint32(zip::kMaxEntrySize + 1)}) {
        const auto r = zip::readArchive(claim(size));
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.entries.isEmpty());
        EXPECT_TRUE(r.error.startsWith(QStringLiteral("Entry larger than 256 MB refused: bomb.bin")))
            << r.error.toStdString();
    }
    // Writing the true size by the same route must leave a readable archive, which shows that the
    // refusals above come from the size and not from the patching.
    EXPECT_TRUE(zip::readArchive(claim(1 << 20)).ok);
}

// Editing changes the named entries, adds those missing in the order given and copies every
// other entry as it is stored (its compressed bytes appear unchanged in the new archive).
TEST(Archive, EditingChangesNamedEntriesAndCopiesTheOthersAsStored) {
    const QDateTime when(QDate(2003, 12, 31), QTime(10, 20));
    QByteArray big;
    // Gives scattered but repeatable numbers: i = 13 gives 102947 % 100003 = 2944. The largest
    // product, 199999 * 7919, still fits a 32-bit int.
    for (int i = 0; i < 200000; ++i)
        big += QByteArray::number(i * 7919 % 100003) + ',';
    const QByteArray archive = zip::writeArchive({{QStringLiteral("sheet.xml"), big, when},
                                                  {QStringLiteral("book.xml"), "<book></book>", when},
                                                  {QStringLiteral("bin/\u00e9t\u00e9.bin"), QByteArray(300, '\0'), when}});
    const QByteArray stored = rawDeflate(big);
    ASSERT_TRUE(archive.contains(stored)); // the same deflate settings give the same bytes
    // Builds an edit that adds text to the data and accepts the result by returning true. The text
    // is captured by value, as the edit runs after this call has returned. For an entry not yet
    // there the data starts empty, so new/one.xml ends up as just "1".
    const auto append = [](const QByteArray& text) {
        return [text](QByteArray& data) {
            data += text;
            return true;
        };
    };
    QString error;
    // The change to book.xml stands between the two additions on purpose: it must stay at its old
    // place, while the new entries follow the old ones in the order given.
    const QByteArray edited = zip::editArchive(
        archive, {{QStringLiteral("new/one.xml"), append("1")}, {QStringLiteral("book.xml"), append("<x/>")},
                  {QStringLiteral("new/two.xml"), append("2")}},
        6, &error);
    ASSERT_FALSE(edited.isEmpty()) << error.toStdString();
    EXPECT_TRUE(edited.contains(stored));
    const zip::ReadResult r = zip::readArchive(edited);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    QStringList names;
    for (const zip::Entry& e : r.entries)
        names << e.name;
    EXPECT_EQ(names, QStringList({"sheet.xml", "book.xml", "bin/\u00e9t\u00e9.bin", "new/one.xml", "new/two.xml"}));
    EXPECT_EQ(r.entries[0].data, big);
    EXPECT_EQ(r.entries[1].data, QByteArray("<book></book><x/>"));
    EXPECT_EQ(r.entries[2].data, QByteArray(300, '\0'));
    EXPECT_EQ(r.entries[3].data, QByteArray("1"));
    // These are the three old entries; book.xml keeps its date although its data was changed.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(r.entries[i].modified, when) << i;

    // A failed edit, garbage, an encrypted entry and an unsafe new name give no archive.
    const zip::EntryEdit refuse = [](QByteArray&) { return false; };
    // The encrypted archive is refused although the edit only adds b.txt and does not touch the
    // encrypted a.txt.
    const struct {
        QByteArray bytes;
        QString name;
        zip::EntryEdit edit;
        const char* why;
    } failures[] = {
        {archive, QStringLiteral("book.xml"), refuse, "Cannot change entry: book.xml"},
        {QByteArray("no archive"), QStringLiteral("book.xml"), append("x"), "Not an archive"},
        {foreignArchive("a.txt", "secret", "pw"), QStringLiteral("b.txt"), append("x"), "Password needed"},
        {archive, QStringLiteral("../out.xml"), append("x"), "Unsafe entry name: ../out.xml"},
    };
    for (const auto& f : failures) {
        QString why;
        EXPECT_TRUE(zip::editArchive(f.bytes, {{f.name, f.edit}}, 6, &why).isEmpty()) << f.why;
        EXPECT_EQ(why, QString::fromLatin1(f.why));
    }
}
