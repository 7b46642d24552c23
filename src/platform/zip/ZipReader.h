#pragma once
// Streaming reader of a ZIP archive that may sit at the end of another file (a program
// with an archive appended). Entries are read in blocks straight from the file, so an
// entry may be larger than memory; the in-memory archives of Archive.h are for small data.
// Single disk, 16-bit counts and 32-bit offsets only.

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace zip {

// Every operation gives one of these; negative values are failures. ZipReadEntry
// also passes on zlib's own negative inflate results.
enum ZipResult : int {
    ZipOk = 0,
    ZipReadFailed = -1, // seek or read failed, or the file ended inside a field
    ZipWrongPassword = -10, // the encryption header's check byte does not match
    ZipNoPassword = -11, // encrypted entry, empty password
    ZipHeaderTruncated = -12, // the file ends inside the 12-byte encryption header
    ZipBadLocalSignature = -13, // encrypted path: the local header's signature read again is wrong
    ZipNoMoreEntries = -100,
    ZipBadParameter = -102, // no archive, no valid current entry, or no entry open
    ZipBadArchive = -103, // wrong signature, local header disagrees, or unknown method
    ZipNoMemory = -104,
    ZipCrcMismatch = -105, // read to its end, CRC-32 differs from the central directory's
};

struct ZipEntryInfo {
    uint32_t versionMadeBy = 0;
    uint32_t versionNeeded = 0;
    uint32_t flags = 0;
    uint32_t method = 0;
    uint32_t dosDateTime = 0; // time in the low 16 bits, date in the high 16 bits
    uint32_t crc = 0;
    uint32_t compressedSize = 0;
    uint32_t uncompressedSize = 0;
    uint32_t nameLength = 0;
    uint32_t extraLength = 0;
    uint32_t commentLength = 0;
    uint32_t diskNumberStart = 0;
    uint32_t internalAttributes = 0;
    uint32_t externalAttributes = 0;
    // The DOS date and time broken down.
    int second = 0, minute = 0, hour = 0, day = 0, month = 0 /* 0-11 */, year = 0;

    bool encrypted() const { return flags & 1u; }
    // The host the entry was made on (3 = Unix, whose mode sits in the high 16 attribute bits).
    int madeByHost() const { return static_cast<int>(versionMadeBy >> 8); }
};

// The time an extracted file of the entry is stamped with: its DOS date and time taken
// as local time, in seconds since the epoch; -1 when that date is no date.
qint64 ZipEntryFileTime(const ZipEntryInfo& info);
// The permissions an extracted file of the entry gets: its Unix mode without set-id bits,
// else 0444 or 0666 by the DOS read-only bit, less the umask.
unsigned ZipEntryFileMode(const ZipEntryInfo& info);

struct ZipGlobalInfo {
    uint32_t entries = 0;
    uint32_t commentLength = 0;
};

struct ZipArchive;

// The archive in the file at `path`, its first entry current; nullptr when the file
// cannot be opened or holds no usable archive (no end record in its last 65,535 bytes,
// more than one disk, counts that differ, offsets past the end record).
ZipArchive* ZipOpenArchive(const QString& path);
int ZipCloseArchive(ZipArchive* archive);
int ZipGetGlobalInfo(ZipArchive* archive, ZipGlobalInfo* info);
// Bytes of the file in front of the archive (the program an archive is appended to).
qint64 ZipBytesInFront(const ZipArchive* archive);

int ZipGoToFirstEntry(ZipArchive* archive);
int ZipGoToNextEntry(ZipArchive* archive);
// Reads the current record again. The name comes whole, however long. On failure
// neither `info` nor `name` is touched.
int ZipGetEntryInfo(ZipArchive* archive, ZipEntryInfo* info, QByteArray* name);

// Prepares the current entry for reading; an empty password means none. An entry
// that is open already is closed first.
int ZipOpenEntry(ZipArchive* archive, const QByteArray& password);
// Up to `length` bytes of the entry's data: the count placed, 0 at its end, or a failure.
int ZipReadEntry(ZipArchive* archive, char* buffer, int length);
// 0, ZipCrcMismatch when the data was read to its end and its CRC-32 differs, or
// ZipBadParameter when no entry is open.
int ZipCloseEntry(ZipArchive* archive);

} // namespace zip
