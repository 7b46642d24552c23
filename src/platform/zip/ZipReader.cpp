/*
 * Reads ZIP archives straight from a file descriptor, without minizip. ZipOpenArchive finds the
 * end record, works out how many foreign bytes precede the archive and moves to the first central
 * record. The ZipGoTo functions then walk the central directory, and ZipOpenEntry, ZipReadEntry
 * and ZipCloseEntry, called in that order, deliver the current entry's data. All of them share the
 * ZipArchive, which holds the position in the directory and at most one open entry. Offsets are
 * kept relative to the archive's start, so `inFront` is added at each read.
 */
#include "platform/zip/ZipReader.h"
#include "platform/zip/TraditionalCipher.h"
#include "platform/win/WholeFile.h"

#include <zlib.h>

#include <QDateTime>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <vector>

namespace zip {

namespace {

// Signatures as le32 gives them: the bytes 50 4B 03 04 ("PK" and two numbers) read as 0x04034b50.
constexpr uint32_t kLocalSignature = 0x04034b50u;
constexpr uint32_t kCentralSignature = 0x02014b50u;
constexpr int kCentralSize = 46;
constexpr int kLocalSize = 30;
constexpr int kEndSize = 22; // the end record without its comment
constexpr qint64 kEndSearchSpan = 65535;
constexpr int kBlockSize = 16384;

uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// Each byte is widened before its shift, since a top byte of 0x80 or more shifted as an int would
// reach the sign bit.
uint32_t le32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
        (static_cast<uint32_t>(p[3]) << 24);
}

// Reads exactly `size` bytes at `pos`; false on a failed read or an early end.
bool readAt(int fd, qint64 pos, void* buffer, size_t size) {
    auto* out = static_cast<char*>(buffer);
    size_t done = 0;
    // pread may deliver less than asked, so it is repeated for the rest. It leaves the
    // descriptor's own offset alone, which lets directory and entry reads mix freely.
    while (done < size) {
        const ssize_t n = ::pread(fd, out + done, size - done, static_cast<off_t>(pos + static_cast<qint64>(done)));
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// The state of one entry being read. It is held by pointer and stays at one address once
// inflateInit2 has run, because zlib's internal state points back at `stream`.
struct OpenEntry {
    std::vector<char> buffer = std::vector<char>(kBlockSize);
    const char* input = nullptr; // unread part of the buffer
    int inputLeft = 0;
    z_stream stream{};
    // Set only when inflateInit2 succeeded, so the destructor never ends a stream that was not
    // started.
    bool inflating = false;
    qint64 nextPos = 0; // archive-relative, past any encryption header
    // Bytes not yet fetched from the file; those waiting in `buffer` are counted by `inputLeft`
    // instead.
    uint32_t compressedLeft = 0;
    uint32_t uncompressedLeft = 0;
    // Running CRC-32 of the data handed out, compared with `expectedCrc` on closing.
    uint32_t crc = 0;
    uint32_t expectedCrc = 0;
    uint32_t method = 0;
    std::optional<detail::TraditionalCipher> cipher;

    ~OpenEntry() {
        if (inflating)
            inflateEnd(&stream);
    }
};

} // namespace

struct ZipArchive {
    int fd = -1;
    uint32_t entries = 0;
    uint32_t commentLength = 0;
    // Length of whatever precedes the archive in the file, such as the stub of a self-extracting
    // program; 0 for a plain archive.
    qint64 inFront = 0;
    uint32_t index = 0;
    qint64 recordPos = 0; // archive-relative
    // True while `current` and `localOffset` match the record at `recordPos`. Moving on and
    // opening an entry both depend on it.
    bool currentValid = false;
    qint64 endPos = 0;
    uint32_t centralSize = 0;
    uint32_t centralOffset = 0;
    ZipEntryInfo current;
    uint32_t localOffset = 0;
    std::unique_ptr<OpenEntry> open;

    ~ZipArchive() {
        open.reset();
        if (fd >= 0)
            ::close(fd);
    }
};

namespace {

// Position of the end record, searched in the file's last 65,535 bytes; the hit nearest
// the end wins. 0 means not found.
qint64 findEndOfCentralDir(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return 0;
    const qint64 size = st.st_size;
    const qint64 span = std::min<qint64>(size, kEndSearchSpan);
    if (span < 4)
        return 0;
    std::vector<unsigned char> tail(static_cast<size_t>(span));
    if (!readAt(fd, size - span, tail.data(), tail.size()))
        return 0;
    // In a file of 100000 bytes the buffer starts at 34465; a hit at index 65513 gives position
    // 99978, which is 22 bytes before the end, where the record lies when there is no comment.
    for (qint64 i = span - 4; i >= 0; --i)
        if (tail[i] == 0x50 && tail[i + 1] == 0x4b && tail[i + 2] == 0x05 && tail[i + 3] == 0x06)
            return size - span + i;
    return 0;
}

// The date is the upper half, the time the lower. 0x586F gives year 44 + 1980 = 2024, month 3 and
// day 15; 0x6DAF gives 13:45:30, as seconds are stored halved. Months are kept from 0, so March
// becomes 2 and an unset month -1.
void breakDownDosTime(ZipEntryInfo& info) {
    const uint32_t date = info.dosDateTime >> 16;
    const uint32_t time = info.dosDateTime & 0xffffu;
    info.day = static_cast<int>(date & 0x1f);
    info.month = static_cast<int>((date >> 5) & 0x0f) - 1;
    info.year = static_cast<int>((date >> 9) & 0x7f) + 1980;
    info.hour = static_cast<int>((time >> 11) & 0x1f);
    info.minute = static_cast<int>((time >> 5) & 0x3f);
    info.second = static_cast<int>(time & 0x1f) * 2;
}

// Reads the current central record; on success fills the outputs that are given.
int readCurrentRecord(ZipArchive* a, ZipEntryInfo* info, uint32_t* localOffset, QByteArray* name) {
    unsigned char r[kCentralSize];
    if (!readAt(a->fd, a->recordPos + a->inFront, r, sizeof r))
        return ZipReadFailed;
    if (le32(r) != kCentralSignature)
        return ZipBadArchive;
    ZipEntryInfo e;
    e.versionMadeBy = le16(r + 4);
    e.versionNeeded = le16(r + 6);
    e.flags = le16(r + 8);
    e.method = le16(r + 10);
    e.dosDateTime = le32(r + 12);
    e.crc = le32(r + 16);
    e.compressedSize = le32(r + 20);
    e.uncompressedSize = le32(r + 24);
    e.nameLength = le16(r + 28);
    e.extraLength = le16(r + 30);
    e.commentLength = le16(r + 32);
    e.diskNumberStart = le16(r + 34);
    e.internalAttributes = le16(r + 36);
    e.externalAttributes = le32(r + 38);
    breakDownDosTime(e);
    QByteArray entryName;
    // The name follows the 46 fixed bytes and costs a second read, made only when the caller asks
    // for it. Nothing is handed out until the reads needed have succeeded.
    if (name) {
        entryName.resize(e.nameLength);
        if (e.nameLength && !readAt(a->fd, a->recordPos + a->inFront + kCentralSize, entryName.data(), e.nameLength))
            return ZipReadFailed;
        *name = entryName;
    }
    if (info)
        *info = e;
    if (localOffset)
        *localOffset = le32(r + 42);
    return ZipOk;
}

int readCurrent(ZipArchive* a) {
    const int rc = readCurrentRecord(a, &a->current, &a->localOffset, nullptr);
    // After a failure `current` still holds the previous record, so this flag alone tells whether
    // it may be used.
    a->currentValid = rc == ZipOk;
    return rc;
}

// Checks the local header against the central record; gives the length of the local
// name and extra field, or a failure.
int checkLocalHeader(ZipArchive* a) {
    unsigned char h[kLocalSize];
    if (!readAt(a->fd, a->localOffset + a->inFront, h, sizeof h))
        return ZipReadFailed;
    const ZipEntryInfo& c = a->current;
    const uint32_t flags = le16(h + 6);
    if (le32(h) != kLocalSignature || le16(h + 8) != c.method || (c.method != 0 && c.method != 8))
        return ZipBadArchive;
    // Flag bit 3 means that the CRC and sizes were unknown when the local header was written and
    // follow the data; only without it must these fields agree with the central record.
    if (!(flags & 8u) &&
        (le32(h + 14) != c.crc || le32(h + 18) != c.compressedSize || le32(h + 22) != c.uncompressedSize))
        return ZipBadArchive;
    if (le16(h + 26) != c.nameLength)
        return ZipBadArchive;
    // The extra field's length comes from the local header, since it may differ from the central
    // one and the data starts after it. The sum is at most 131070 and never negative, which keeps
    // it apart from the failure codes.
    return le16(h + 26) + le16(h + 28);
}

// Reads the encryption header and checks its last byte against the high byte of the
// local CRC-32 or of the DOS time (archives written as a stream carry the time).
int startDecryption(ZipArchive* a, OpenEntry& e, const QByteArray& password, qint64 dataPos) {
    if (password.isEmpty())
        return ZipNoPassword;
    e.cipher.emplace(password);
    unsigned char h[18] = {};
    ::pread(a->fd, h, sizeof h, static_cast<off_t>(a->localOffset + a->inFront)); // short reads count as zeros
    if (le32(h) != kLocalSignature)
        return ZipBadLocalSignature;
    const uint32_t localCrc = le32(h + 14);
    unsigned char header[detail::TraditionalCipher::kHeaderSize];
    const ssize_t n = ::pread(a->fd, header, sizeof header, static_cast<off_t>(dataPos + a->inFront));
    if (n != static_cast<ssize_t>(sizeof header))
        return ZipHeaderTruncated;
    // All twelve bytes go through the cipher although only the last is compared: the entry's data
    // continues the same key stream.
    uint8_t check = 0;
    for (unsigned char byte : header)
        check = e.cipher->decrypt(byte);
    // The DOS time is the low half of the field, so a time of 0x6DAF gives 0x6D.
    const uint8_t timeHigh = static_cast<uint8_t>((a->current.dosDateTime >> 8) & 0xffu);
    // A single byte is compared, so a wrong password can pass by chance; ZipOk does not prove that
    // it is right.
    if (check != static_cast<uint8_t>(localCrc >> 24) && check != timeHigh)
        return ZipWrongPassword;
    return ZipOk;
}

} // namespace

ZipArchive* ZipOpenArchive(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    // From here on the archive owns the descriptor, and each early return closes it.
    auto a = std::make_unique<ZipArchive>();
    a->fd = fd;
    const qint64 endPos = findEndOfCentralDir(fd);
    unsigned char r[kEndSize];
    if (endPos == 0 || !readAt(fd, endPos, r, sizeof r))
        return nullptr;
    const uint16_t disk = le16(r + 4), centralDisk = le16(r + 6);
    const uint16_t onDisk = le16(r + 8), total = le16(r + 10);
    a->centralSize = le32(r + 12);
    a->centralOffset = le32(r + 16);
    a->commentLength = le16(r + 20);
    // Added as 64-bit values, since two 32-bit fields can exceed 32 bits together.
    const qint64 centralEnd = static_cast<qint64>(a->centralOffset) + a->centralSize;
    // Archives split over several disks are refused, and so is a directory said to end behind the
    // end record, which would make `inFront` negative.
    if (disk != 0 || centralDisk != 0 || onDisk != total || endPos < centralEnd)
        return nullptr;
    a->entries = total;
    a->endPos = endPos;
    // The directory ends where the end record begins, so any surplus lies in front. With offset
    // 1000, size 200 and the end record at 51200, it is 50000 bytes.
    a->inFront = endPos - centralEnd;
    // The result is not looked at: an unreadable first record leaves `currentValid` false, and the
    // archive still opens.
    ZipGoToFirstEntry(a.get());
    return a.release();
}

int ZipCloseArchive(ZipArchive* archive) {
    if (!archive)
        return ZipBadParameter;
    // The destructor also ends an entry that is still open and closes the descriptor.
    delete archive;
    return ZipOk;
}

int ZipGetGlobalInfo(ZipArchive* archive, ZipGlobalInfo* info) {
    if (!archive || !info)
        return ZipBadParameter;
    info->entries = archive->entries;
    info->commentLength = archive->commentLength;
    return ZipOk;
}

qint64 ZipBytesInFront(const ZipArchive* archive) { return archive ? archive->inFront : 0; }

int ZipGoToFirstEntry(ZipArchive* archive) {
    if (!archive)
        return ZipBadParameter;
    archive->recordPos = archive->centralOffset;
    archive->index = 0;
    return readCurrent(archive);
}

int ZipGoToNextEntry(ZipArchive* archive) {
    if (!archive)
        return ZipBadParameter;
    // The step is computed from the current record's lengths, so that record must be valid. At the
    // last entry nothing changes and it stays current; after a failed read only ZipGoToFirstEntry
    // can resume the walk.
    if (!archive->currentValid || archive->index + 1 >= archive->entries)
        return ZipNoMoreEntries;
    const ZipEntryInfo& c = archive->current;
    // Records have no fixed length: a name of 8 bytes, an extra field of 24 and no comment make a
    // step of 46 + 32 = 78.
    archive->recordPos += kCentralSize + c.nameLength + c.extraLength + c.commentLength;
    ++archive->index;
    return readCurrent(archive);
}

int ZipGetEntryInfo(ZipArchive* archive, ZipEntryInfo* info, QByteArray* name) {
    if (!archive)
        return ZipBadParameter;
    // Reads the record from the file again and leaves `current` untouched; either output may be
    // null.
    return readCurrentRecord(archive, info, nullptr, name);
}

int ZipOpenEntry(ZipArchive* archive, const QByteArray& password) {
    if (!archive || !archive->currentValid)
        return ZipBadParameter;
    // The CRC result of the entry closed here is dropped; a caller who wants it calls
    // ZipCloseEntry first.
    if (archive->open)
        ZipCloseEntry(archive);
    const int localLength = checkLocalHeader(archive);
    if (localLength < 0)
        return ZipBadArchive;
    std::unique_ptr<OpenEntry> e(new (std::nothrow) OpenEntry);
    if (!e)
        return ZipNoMemory;
    const ZipEntryInfo& c = archive->current;
    e->expectedCrc = c.crc;
    e->method = c.method;
    const qint64 dataPos = static_cast<qint64>(archive->localOffset) + kLocalSize + localLength;
    e->compressedLeft = c.compressedSize;
    if (c.encrypted()) {
        const int rc = startDecryption(archive, *e, password, dataPos);
        if (rc != ZipOk)
            return rc;
        const uint32_t header = detail::TraditionalCipher::kHeaderSize;
        // The stored size includes the encryption header: 112 bytes leave 100 of data. A size
        // below 12 gives 0 instead of wrapping around.
        e->compressedLeft = c.compressedSize > header ? c.compressedSize - header : 0;
    }
    // Negative window bits select raw deflate, as ZIP entries carry no zlib header. If this fails
    // the entry still opens, and ZipReadEntry reports Z_STREAM_ERROR.
    if (c.method == 8)
        e->inflating = inflateInit2(&e->stream, -MAX_WBITS) == Z_OK;
    e->uncompressedLeft = c.uncompressedSize;
    e->nextPos = dataPos + (c.encrypted() ? detail::TraditionalCipher::kHeaderSize : 0);
    // Stored last, so a failure above leaves no entry open. The open entry has its own copy of all
    // it needs, so moving to another record does not disturb its reading.
    archive->open = std::move(e);
    return ZipOk;
}

int ZipReadEntry(ZipArchive* archive, char* buffer, int length) {
    if (!archive || !archive->open)
        return ZipBadParameter;
    OpenEntry& e = *archive->open;
    if (length <= 0)
        return 0;
    // Output is capped at the size the central record claims, so a stream that inflates to more is
    // cut off there. Once that size is reached, calls return 0.
    uint32_t room = std::min<uint32_t>(static_cast<uint32_t>(length), e.uncompressedLeft);
    int placed = 0;
    while (room > 0) {
        // A new block is fetched only when the last one is used up; leftover input stays in the
        // buffer between calls.
        if (e.inputLeft == 0 && e.compressedLeft > 0) {
            const uint32_t block = std::min<uint32_t>(kBlockSize, e.compressedLeft);
            if (!readAt(archive->fd, e.nextPos + archive->inFront, e.buffer.data(), block))
                return ZipReadFailed;
            // Deciphered once, in file order, as soon as it is read: each byte changes the keys
            // for the next.
            if (e.cipher)
                for (uint32_t i = 0; i < block; ++i)
                    e.buffer[i] = static_cast<char>(e.cipher->decrypt(static_cast<uint8_t>(e.buffer[i])));
            e.nextPos += block;
            e.compressedLeft -= block;
            e.input = e.buffer.data();
            e.inputLeft = static_cast<int>(block);
        }
        char* out = buffer + placed;
        if (e.method == 0) {
            // A stored entry whose bytes run out before its size would never finish.
            if (e.inputLeft == 0)
                return ZipReadFailed;
            const uint32_t n = std::min<uint32_t>(room, static_cast<uint32_t>(e.inputLeft));
            std::memcpy(out, e.input, n);
            e.input += n;
            e.inputLeft -= static_cast<int>(n);
            e.crc = static_cast<uint32_t>(crc32(e.crc, reinterpret_cast<const Bytef*>(out), n));
            e.uncompressedLeft -= n;
            room -= n;
            placed += static_cast<int>(n);
            continue;
        }
        if (!e.inflating)
            return Z_STREAM_ERROR;
        // zlib takes a non-const pointer but does not write to its input.
        e.stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(e.input));
        e.stream.avail_in = static_cast<uInt>(e.inputLeft);
        e.stream.next_out = reinterpret_cast<Bytef*>(out);
        e.stream.avail_out = room;
        // When the compressed data has run out too early, inflate can make no progress and returns
        // Z_BUF_ERROR, which ends the loop below.
        const int rc = inflate(&e.stream, Z_SYNC_FLUSH);
        const uint32_t produced = room - e.stream.avail_out;
        // What inflate did not consume is kept for the next round, which may come in a later call.
        e.input = reinterpret_cast<const char*>(e.stream.next_in);
        e.inputLeft = static_cast<int>(e.stream.avail_in);
        e.crc = static_cast<uint32_t>(crc32(e.crc, reinterpret_cast<const Bytef*>(out), produced));
        e.uncompressedLeft -= produced;
        room -= produced;
        placed += static_cast<int>(produced);
        if (rc == Z_STREAM_END)
            return placed;
        if (rc != Z_OK)
            return rc;
    }
    return placed;
}

int ZipCloseEntry(ZipArchive* archive) {
    if (!archive || !archive->open)
        return ZipBadParameter;
    const OpenEntry& e = *archive->open;
    // Computed before the reset, as `e` refers into the open entry. The CRC covers the data read
    // so far, so it can be compared only once the claimed size has been delivered.
    const int rc = e.uncompressedLeft == 0 && e.crc != e.expectedCrc ? ZipCrcMismatch : ZipOk;
    archive->open.reset();
    return rc;
}

qint64 ZipEntryFileTime(const ZipEntryInfo& info) {
    // DOS times carry no zone and are taken as local. QDate counts months from 1, hence the added
    // one; an unset month becomes 0, which is invalid and gives -1.
    const QDateTime when(QDate(info.year, info.month + 1, info.day), QTime(info.hour, info.minute, info.second),
                         Qt::LocalTime);
    return when.isValid() ? when.toSecsSinceEpoch() : -1;
}

unsigned ZipEntryFileMode(const ZipEntryInfo& info) {
    // The mask drops the file type and the set-user-ID, set-group-ID and sticky bits: 0100755
    // becomes 0755.
    const mode_t unixMode = (info.externalAttributes >> 16) & 0777;
    if (info.madeByHost() == 3 && unixMode)
        return unixMode;
    // Without a Unix mode, DOS attribute bit 0 (read-only) decides. A writable file under a mask
    // of 022 gets 0644.
    return ((info.externalAttributes & 0x01u) ? 0444 : 0666) & ~win::FileCreationMask();
}

} // namespace zip
