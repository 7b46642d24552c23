/*
 * Reads, writes and edits ZIP archives held wholly in memory, by giving minizip file callbacks
 * that work on a byte array. Reading walks the entries in order, checks each header before
 * unpacking its data, and drops the whole result at the first entry it cannot accept. Editing runs
 * a reader and a writer side by side: entries that no edit names are copied in their compressed
 * form, the others are unpacked, changed and packed again. Each entry opened on either side has to
 * be closed before the next one, and both handles are closed on failure too.
 */
#include "platform/zip/Archive.h"
#include "platform/zip/TraditionalCipher.h"
#include "platform/zip/ZipTime.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <QStringDecoder>
#include <algorithm>
#include <cstring>

namespace zip {
namespace {

// A byte array seen by minizip as a file: reads and writes at a position, grows on write.
struct MemoryFile {
    // Borrowed: the array has to outlive the minizip handle that works on it.
    QByteArray* buffer = nullptr;
    // memSeek keeps this between 0 and the array's size, the size itself included, so that
    // appending is possible.
    qint64 pos = 0;
    // Set by a seek out of range and not cleared again, so that one bad seek still fails the
    // archive at its end.
    bool failed = false;
};

// The opaque pointer set in memoryFunctions is the MemoryFile, and it serves as the stream too;
// the file name is ignored.
voidpf ZCALLBACK memOpen(voidpf opaque, const void*, int) { return opaque; }

uLong ZCALLBACK memRead(voidpf, voidpf stream, void* buf, uLong size) {
    auto* f = static_cast<MemoryFile*>(stream);
    // Near the end the read is cut short: at position 8 of 10 bytes, a request for 4 copies 2 and
    // reports 2.
    const qint64 avail = qMax<qint64>(0, f->buffer->size() - f->pos);
    const qint64 n = qMin<qint64>(avail, static_cast<qint64>(size));
    if (n > 0)
        std::memcpy(buf, f->buffer->constData() + f->pos, static_cast<size_t>(n));
    f->pos += n;
    return static_cast<uLong>(n);
}

uLong ZCALLBACK memWrite(voidpf, voidpf stream, const void* buf, uLong size) {
    auto* f = static_cast<MemoryFile*>(stream);
    // A write may overlap the end: 4 bytes at position 8 of 10 replace two and grow the array to
    // 12. minizip also goes back to fill in an entry's CRC and sizes, which must not shorten the
    // array.
    const qint64 end = f->pos + static_cast<qint64>(size);
    if (end > f->buffer->size())
        f->buffer->resize(end);
    std::memcpy(f->buffer->data() + f->pos, buf, size);
    f->pos = end;
    return size;
}

ZPOS64_T ZCALLBACK memTell(voidpf, voidpf stream) {
    return static_cast<ZPOS64_T>(static_cast<MemoryFile*>(stream)->pos);
}

long ZCALLBACK memSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto* f = static_cast<MemoryFile*>(stream);
    qint64 base = 0;
    switch (origin) {
        case ZLIB_FILEFUNC_SEEK_CUR: base = f->pos; break;
        case ZLIB_FILEFUNC_SEEK_END: base = f->buffer->size(); break;
        case ZLIB_FILEFUNC_SEEK_SET: base = 0; break;
        default: return -1;
    }
    // The offset arrives unsigned; the cast turns a wrapped negative one back into a step
    // backwards.
    const qint64 target = base + static_cast<qint64>(offset);
    if (target < 0 || target > f->buffer->size()) {
        f->failed = true;
        return -1;
    }
    f->pos = target;
    return 0;
}

// Nothing is released here, because the array and the MemoryFile belong to the function that
// opened the archive.
int ZCALLBACK memClose(voidpf, voidpf) { return 0; }
int ZCALLBACK memError(voidpf, voidpf stream) { return static_cast<MemoryFile*>(stream)->failed ? 1 : 0; }

zlib_filefunc64_def memoryFunctions(MemoryFile* file) {
    zlib_filefunc64_def def{};
    def.zopen64_file = memOpen;
    def.zread_file = memRead;
    def.zwrite_file = memWrite;
    def.ztell64_file = memTell;
    def.zseek64_file = memSeek;
    def.zclose_file = memClose;
    def.zerror_file = memError;
    def.opaque = file;
    return def;
}

QDateTime fromZipTime(const tm_unz& t) {
    // minizip counts months from 0 but gives the year in full, so only the month is shifted. An
    // impossible date gives an invalid QDateTime, not an error.
    return QDateTime(QDate(static_cast<int>(t.tm_year), static_cast<int>(t.tm_mon) + 1, static_cast<int>(t.tm_mday)),
                     QTime(static_cast<int>(t.tm_hour), static_cast<int>(t.tm_min), static_cast<int>(t.tm_sec)));
}

// Names flagged UTF-8 are read so; older tools wrote 8-bit names, kept as Latin-1
// where the bytes are no valid UTF-8.
QString decodeName(const QByteArray& raw) {
    // Stateless makes a sequence cut off at the end count as an error: a name ending in the single
    // byte E9 therefore falls back to Latin-1 and ends in "é".
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString s = utf8.decode(raw);
    return utf8.hasError() ? QString::fromLatin1(raw) : s;
}

constexpr uLong kUnixHost = 3;
constexpr uLong kFileTypeMask = 0170000;
constexpr uLong kSymlinkType = 0120000;
constexpr uLong kUtf8NameFlag = 0x800;
constexpr uLong kEncryptedFlag = 0x1;

QByteArray& storedLegacyPassword() {
    static QByteArray password("Harbor_Kite_Moss_Lampwic#&#&#");
    return password;
}

QString tooLargeText(const QString& name) {
    return QStringLiteral("Entry larger than %1 MB refused: ").arg(kMaxEntrySize >> 20) + name;
}

void setError(QString* error, const QString& text) {
    if (error)
        *error = text;
}

// Inflating stops at the size limit whatever the entry's header claims.
bool readPlain(unzFile uf, QByteArray& out, bool* tooLarge) {
    if (unzOpenCurrentFile(uf) != UNZ_OK)
        return false;
    char buf[65536];
    int n = 0;
    while ((n = unzReadCurrentFile(uf, buf, sizeof buf)) > 0) {
        // Tested before appending, so `out` never grows past the limit. The close result does not
        // matter here, since the entry is given up anyway.
        if (out.size() + n > kMaxEntrySize) {
            unzCloseCurrentFile(uf);
            out.clear();
            *tooLarge = true;
            return false;
        }
        out.append(buf, n);
    }
    const int closeRc = unzCloseCurrentFile(uf); // reports a bad CRC
    // The loop ends with 0 at the end of the data and with a negative number on an error; only the
    // first, with a matching CRC, counts as read.
    return n == 0 && closeRc == UNZ_OK;
}

QByteArray inflateRaw(const QByteArray& in, qint64 expectedSize, bool* ok) {
    // The buffer has exactly the claimed size. A stream that holds more cannot reach Z_STREAM_END
    // in the single inflate call, and one that holds less fails the total_out test.
    QByteArray out(static_cast<qsizetype>(expectedSize), Qt::Uninitialized);
    z_stream zs{};
    *ok = false;
    // Negative window bits mean bare deflate data, as ZIP stores it, without zlib's own header and
    // checksum.
    if (inflateInit2(&zs, -MAX_WBITS) != Z_OK)
        return {};
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    const int rc = inflate(&zs, Z_FINISH);
    *ok = rc == Z_STREAM_END && zs.total_out == static_cast<uLong>(expectedSize);
    inflateEnd(&zs);
    return out;
}

// minizip as Debian builds it has no traditional decryption: the raw entry is read,
// deciphered and inflated here, and checked against its CRC and size.
bool readEncrypted(unzFile uf, const unz_file_info64& info, const QByteArray& password, QByteArray& out) {
    int method = 0;
    int level = 0;
    // The last argument asks for raw bytes: minizip hands them over still enciphered and
    // compressed, and does not check the CRC. That is why the close result below is not looked at.
    if (unzOpenCurrentFile2(uf, &method, &level, 1) != UNZ_OK)
        return false;
    QByteArray raw;
    char buf[65536];
    int n = 0;
    while ((n = unzReadCurrentFile(uf, buf, sizeof buf)) > 0)
        raw.append(buf, n);
    unzCloseCurrentFile(uf);
    // Deflate cannot expand more than about 1032 times: a larger claimed size is damage.
    const qint64 claimed = static_cast<qint64>(info.uncompressed_size);
    // This has to come before the header byte is read and before inflateRaw allocates the claimed
    // size. With 100 raw bytes, a claim of up to 1032 * 100 + 64 = 103264 passes.
    if (n < 0 || raw.size() < detail::TraditionalCipher::kHeaderSize || (method != 0 && method != Z_DEFLATED) ||
        claimed > 1032 * static_cast<qint64>(raw.size()) + 64)
        return false;
    detail::TraditionalCipher cipher(password);
    // The cipher's keys move on with each byte, so the whole entry is deciphered in order from its
    // first byte, the encryption header included.
    for (char& c : raw)
        c = static_cast<char>(cipher.decrypt(static_cast<uint8_t>(c)));
    // The header's last byte repeats the CRC's top byte (or the time's, for streamed entries).
    const uint8_t check =
        (info.flag & 0x8) ? static_cast<uint8_t>(info.dosDate >> 8) : static_cast<uint8_t>(info.crc >> 24);
    // A CRC of 1A2B3C4D expects 1A here. One byte lets about one wrong password in 256 through, so
    // the size and CRC tests at the end still decide.
    if (static_cast<uint8_t>(raw[detail::TraditionalCipher::kHeaderSize - 1]) != check)
        return false;
    const QByteArray body = raw.mid(detail::TraditionalCipher::kHeaderSize);
    bool ok = true;
    out = method == 0 ? body : inflateRaw(body, claimed, &ok);
    // For a stored entry this is the only test of its size, as inflateRaw did not run.
    return ok && out.size() == static_cast<qsizetype>(info.uncompressed_size) &&
        crc32(0, reinterpret_cast<const Bytef*>(out.constData()), static_cast<uInt>(out.size())) == info.crc;
}


// Opens an entry of the given name and date for writing: raw (its data given as stored,
// `method` and `level` those it was stored with) or to be deflated at `level`.
bool openEntry(zipFile zf, const QString& entryName, const QDateTime& modified, int method, int level, bool raw,
               bool zip64) {
    zip_fileinfo info{};
    // dosDate stays 0, which makes minizip take the date from tmz_date.
    info.tmz_date = detail::toZipTime(modified);
    const QByteArray name = entryName.toUtf8();
    // The flag is set only when a byte lies outside ASCII: "é" becomes C3 A9 and sets it, and
    // readHeader then decodes the name as UTF-8 without guessing.
    const uLong flags =
        std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })
        ? 0
        : kUtf8NameFlag;
    // For a raw entry minizip cannot work out the original size and CRC, so it has to be closed
    // with zipCloseFileInZipRaw64, which is given both.
    return zipOpenNewFileInZip4_64(zf, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, method, level,
                                   raw ? 1 : 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 0, flags,
                                   zip64 ? 1 : 0) == ZIP_OK;
}

// Written in chunks: zipWriteInFileInZip takes an unsigned length.
bool writeData(zipFile zf, const char* data, qsizetype size) {
    // 2.5 MB goes out as 1 MB, 1 MB and 0.5 MB. Empty data makes no call and succeeds, which
    // leaves a valid empty entry.
    for (qsizetype at = 0; at < size;) {
        const unsigned n = static_cast<unsigned>(qMin<qsizetype>(size - at, 1 << 20));
        if (zipWriteInFileInZip(zf, data + at, n) != ZIP_OK)
            return false;
        at += n;
    }
    return true;
}

// Level 0 stores the data without deflating it; a level above 9, such as 12, is brought down to 9.
bool writeEntry(zipFile zf, const Entry& e, int level) {
    return openEntry(zf, e.name, e.modified, level == 0 ? 0 : Z_DEFLATED, qBound(0, level, 9), false, false) &&
        writeData(zf, e.data.constData(), e.data.size()) && zipCloseFileInZip(zf) == ZIP_OK;
}

// The current entry copied as it is stored: its compressed bytes, CRC and sizes.
bool copyStored(unzFile uf, const unz_file_info64& info, zipFile zf, const Entry& e) {
    int method = 0;
    int level = 0;
    if (unzOpenCurrentFile2(uf, &method, &level, 1) != UNZ_OK)
        return false;
    // The classic size fields have 32 bits, and their highest value is reserved to point to the
    // Zip64 fields, hence >=. It must be known before the entry is opened, as it changes the local
    // header.
    const bool zip64 = info.uncompressed_size >= 0xffffffffu || info.compressed_size >= 0xffffffffu;
    bool ok = openEntry(zf, e.name, e.modified, method, level, true, zip64);
    char buf[65536];
    int n = 0;
    // `ok` is tested first, so nothing is read when the new entry could not be opened, and a
    // failed write stops the copying.
    while (ok && (n = unzReadCurrentFile(uf, buf, sizeof buf)) > 0)
        ok = writeData(zf, buf, n);
    unzCloseCurrentFile(uf);
    // The original size and CRC come from the old header, since only packed bytes passed through
    // here.
    return ok && n == 0 && zipCloseFileInZipRaw64(zf, info.uncompressed_size, info.crc) == ZIP_OK;
}

// The current entry's header: its name and date in `e`; why it is refused in `why`.
bool readHeader(unzFile uf, unz_file_info64& info, Entry& e, QString& why) {
    // The name's length first, so that a long name (up to 64 KB) is read whole.
    if (unzGetCurrentFileInfo64(uf, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
        why = QStringLiteral("Damaged archive");
        return false;
    }
    QByteArray rawName(static_cast<qsizetype>(info.size_filename), '\0');
    // The second call fetches just the name, into a buffer of the exact length. An entry with no
    // name leaves it empty, and isSafeEntryName then refuses it.
    if (unzGetCurrentFileInfo64(uf, nullptr, rawName.data(), static_cast<uLong>(rawName.size()), nullptr, 0, nullptr,
                                0) != UNZ_OK) {
        why = QStringLiteral("Damaged archive");
        return false;
    }
    e.name = (info.flag & kUtf8NameFlag) ? QString::fromUtf8(rawName) : decodeName(rawName);
    e.modified = fromZipTime(info.tmu_date);
    // Unix hosts keep the file mode in the upper 16 bits of the external attributes: A1FF0000
    // shifted down is octal 120777, whose type bits 120000 mark a symbolic link.
    if (!isSafeEntryName(e.name))
        why = QStringLiteral("Unsafe entry name: ") + e.name;
    else if ((info.version >> 8) == kUnixHost && ((info.external_fa >> 16) & kFileTypeMask) == kSymlinkType)
        why = QStringLiteral("Link entry refused: ") + e.name;
    // The result rests on `why` alone, so the caller has to pass it in empty.
    return why.isEmpty();
}

} // namespace

bool isSafeEntryName(const QString& name) {
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')))
        return false;
    // The test looks only at the second character, so a name like "a:notes" is refused as well.
    if (name.size() >= 2 && name[1] == QLatin1Char(':'))
        return false; // drive letter
    // openEntry passes the name on as a C string, which would end at the first null character.
    if (name.contains(QChar(0)))
        return false;
    // Backslashes count as separators, so "a\..\b" is refused like "a/../b". Only a whole part
    // equal to ".." matters: "a..b" passes.
    QString normal = name;
    normal.replace(QLatin1Char('\\'), QLatin1Char('/'));
    for (const QString& part : normal.split(QLatin1Char('/')))
        if (part == QLatin1String(".."))
            return false;
    return true;
}

QByteArray writeArchive(const QList<Entry>& entries, int level, QString* error) {
    // All names are checked before the first byte is written, so a bad one costs no compression
    // work.
    for (const Entry& e : entries)
        if (!isSafeEntryName(e.name)) {
            setError(error, QStringLiteral("Unsafe entry name: ") + e.name);
            return {};
        }
    QByteArray out;
    MemoryFile file{&out};
    zlib_filefunc64_def funcs = memoryFunctions(&file);
    zipFile zf = zipOpen2_64("memory", APPEND_STATUS_CREATE, nullptr, &funcs);
    if (!zf) {
        setError(error, QStringLiteral("Cannot create archive"));
        return {};
    }
    bool ok = true;
    for (const Entry& e : entries)
        if (!(ok = writeEntry(zf, e, level)))
            break;
    // Called after a failed entry too, because it releases the handle. It also writes the central
    // directory, without which the archive cannot be read, so its own failure counts.
    if (zipClose(zf, nullptr) != ZIP_OK)
        ok = false;
    if (!ok || file.failed) {
        setError(error, QStringLiteral("Cannot write archive"));
        return {};
    }
    return out;
}

ReadResult readArchive(const QByteArray& bytes, const QByteArray& password) {
    ReadResult result;
    if (bytes.isEmpty()) {
        result.error = QStringLiteral("Not an archive");
        return result;
    }
    // The copy shares its bytes with `bytes` as long as nothing writes to it, and memRead goes
    // through constData, so reading duplicates nothing.
    QByteArray copy = bytes; // minizip reads through a non-const buffer pointer
    MemoryFile file{&copy};
    zlib_filefunc64_def funcs = memoryFunctions(&file);
    unzFile uf = unzOpen2_64("memory", &funcs);
    if (!uf) {
        result.error = QStringLiteral("Not an archive");
        return result;
    }
    // Each failure after opening leaves through here: the handle is closed and the entries already
    // read are dropped, so no caller sees half an archive.
    auto fail = [&](const QString& text) {
        unzClose(uf);
        result.entries.clear();
        result.error = text;
        return result;
    };
    for (int rc = unzGoToFirstFile(uf); rc != UNZ_END_OF_LIST_OF_FILE; rc = unzGoToNextFile(uf)) {
        if (rc != UNZ_OK)
            return fail(QStringLiteral("Damaged archive"));
        unz_file_info64 info{};
        Entry e;
        QString why;
        if (!readHeader(uf, info, e, why))
            return fail(why);
        // This refuses an entry by the size it claims, before any unpacking; readPlain guards
        // against one that claims too little.
        if (static_cast<qint64>(info.uncompressed_size) > kMaxEntrySize)
            return fail(tooLargeText(e.name));
        // Encryption is marked for each entry on its own, so a password given for an archive with
        // plain entries is simply not used for those.
        const bool encrypted = info.flag & kEncryptedFlag;
        if (encrypted && password.isEmpty())
            return fail(QStringLiteral("Password needed"));
        bool tooLarge = false;
        const bool read = encrypted ? readEncrypted(uf, info, password, e.data) : readPlain(uf, e.data, &tooLarge);
        if (tooLarge)
            return fail(tooLargeText(e.name));
        if (!read)
            return fail(encrypted ? QStringLiteral("Wrong password or damaged archive")
                                  : QStringLiteral("Damaged archive"));
        result.entries.append(std::move(e));
    }
    unzClose(uf);
    result.ok = true;
    return result;
}

QByteArray editArchive(const QByteArray& bytes, const QList<std::pair<QString, EntryEdit>>& edits, int level,
                       QString* error) {
    QByteArray copy = bytes; // minizip reads through a non-const buffer pointer
    MemoryFile in{&copy};
    zlib_filefunc64_def inFuncs = memoryFunctions(&in);
    unzFile uf = bytes.isEmpty() ? nullptr : unzOpen2_64("memory", &inFuncs);
    if (!uf) {
        setError(error, QStringLiteral("Not an archive"));
        return {};
    }
    QByteArray out;
    // Leaves a sixteenth and 4096 bytes to spare, so that small changes need no reallocation:
    // 1000000 bytes reserve 1066596.
    out.reserve(bytes.size() + (bytes.size() >> 4) + 4096);
    MemoryFile outFile{&out};
    zlib_filefunc64_def outFuncs = memoryFunctions(&outFile);
    zipFile zf = zipOpen2_64("memory", APPEND_STATUS_CREATE, nullptr, &outFuncs);
    QString why;
    // Marks the edits that met an entry; those left unmarked add new entries after the loop.
    QList<bool> done(edits.size(), false);
    // The name is checked here as well because a new entry's name comes from the caller, not
    // through readHeader. The edit changes only the data, so an existing entry keeps its date.
    const auto edited = [&](Entry& e, qsizetype i) {
        if (!isSafeEntryName(e.name)) {
            why = QStringLiteral("Unsafe entry name: ") + e.name;
            return false;
        }
        if (!edits[i].second(e.data)) {
            why = QStringLiteral("Cannot change entry: ") + e.name;
            return false;
        }
        return writeEntry(zf, e, level);
    };
    bool ok = zf != nullptr;
    for (int rc = unzGoToFirstFile(uf); ok && rc != UNZ_END_OF_LIST_OF_FILE; rc = unzGoToNextFile(uf)) {
        unz_file_info64 info{};
        Entry e;
        // An encrypted entry stops the whole edit, even when no edit names it.
        if (rc != UNZ_OK || !readHeader(uf, info, e, why) || (info.flag & kEncryptedFlag)) {
            if (why.isEmpty())
                why = rc != UNZ_OK ? QStringLiteral("Damaged archive") : QStringLiteral("Password needed");
            ok = false;
            break;
        }
        // The first edit with an equal name is taken. An archive that holds a name twice has the
        // edit applied to both entries.
        qsizetype i = 0;
        while (i < edits.size() && edits[i].first != e.name)
            ++i;
        if (i == edits.size()) {
            ok = copyStored(uf, info, zf, e);
            continue;
        }
        done[i] = true;
        bool tooLarge = false;
        ok = static_cast<qint64>(info.uncompressed_size) <= kMaxEntrySize && readPlain(uf, e.data, &tooLarge);
        if (!ok)
            why = tooLarge || static_cast<qint64>(info.uncompressed_size) > kMaxEntrySize ? tooLargeText(e.name)
                                                                                      : QStringLiteral("Damaged archive");
        else
            ok = edited(e, i);
    }
    // An edit whose name was not found starts from empty data and the current time; its function
    // can still refuse by returning false, which fails the whole call.
    for (qsizetype i = 0; ok && i < edits.size(); ++i)
        if (!done[i]) {
            Entry e{edits[i].first, QByteArray(), QDateTime::currentDateTime()};
            ok = edited(e, i);
        }
    unzClose(uf);
    if (zf && zipClose(zf, nullptr) != ZIP_OK)
        ok = false;
    // `why` is still empty when the writing itself failed, and the general text then stands in.
    if (!ok || outFile.failed) {
        setError(error, why.isEmpty() ? QStringLiteral("Cannot write archive") : why);
        return {};
    }
    return out;
}

// Replaces the value for every later legacyPassword call in the process. readArchive does not
// consult it and deciphers only with the password it is given.
void setLegacyPassword(const QByteArray& password) { storedLegacyPassword() = password; }

QByteArray legacyPassword() { return storedLegacyPassword(); }

QByteArray zipBytes(const QByteArray& bytes) {
    return writeArchive({{QStringLiteral("data.bin"), bytes, QDateTime::currentDateTime()}});
}

QByteArray unzipBytes(const QByteArray& archive) {
    // The entry's name is not looked at, and the error text is dropped: an unreadable archive
    // gives an empty array, just as archived empty data does.
    const ReadResult r = readArchive(archive);
    return r.entries.isEmpty() ? QByteArray() : r.entries.last().data;
}

} // namespace zip
