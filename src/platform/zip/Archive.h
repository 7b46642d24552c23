#pragma once
// ZIP archives held in memory: written to and read from byte arrays over minizip,
// never through a temporary file. Entries whose names could escape a target folder
// ("..", absolute paths, drive letters) and symbolic links are refused on both sides.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <utility>

namespace zip {

struct Entry {
    QString name; // '/' separates folders
    QByteArray data;
    QDateTime modified; // local time; an invalid value is stored as the current time
};

struct ReadResult {
    bool ok = false;
    QList<Entry> entries; // in archive order
    QString error; // why reading failed, when !ok
};

// Deflated archive of the entries at `level` (0-9). Empty, with `error` set, when an
// entry name is unsafe or minizip fails. No entries give a valid empty archive.
QByteArray writeArchive(const QList<Entry>& entries, int level = 6, QString* error = nullptr);

// One entry's change: given the entry's data (empty when the archive lacks the entry);
// false when it cannot be made.
using EntryEdit = std::function<bool(QByteArray& data)>;

// The archive again with the named entries changed: each is inflated, handed to its edit
// and deflated at `level`; those the archive lacks are added at its end, in the order
// given. Every other entry is copied as it is stored, never inflated, so a large entry
// costs only its compressed bytes. Empty, with `error` set, when the bytes are no
// archive, an edit fails, or an entry is unsafe, a link or encrypted.
QByteArray editArchive(const QByteArray& bytes, const QList<std::pair<QString, EntryEdit>>& edits, int level = 6,
                       QString* error = nullptr);

// No configuration record, branding record or package comes near this size: an entry
// that claims or inflates to more is damage or a bomb, and is refused.
constexpr qint64 kMaxEntrySize = qint64(256) << 20;

// Every entry of the archive. Entries protected by the traditional ZIP cipher are
// read with `password`. Fails as a whole on bytes that are no archive, on a wrong
// password or bad CRC, on any unsafe entry and on an entry above kMaxEntrySize
// (inflating stops there, whatever its header claims).
ReadResult readArchive(const QByteArray& bytes, const QByteArray& password);

// The password older versions of the system protected their stored archives with;
// readArchive without a password tries it on such entries. Nothing is written with it.
void setLegacyPassword(const QByteArray& password);
QByteArray legacyPassword();
inline ReadResult readArchive(const QByteArray& bytes) { return readArchive(bytes, legacyPassword()); }

// The one-entry archive in which stored bytes (grid layouts, branding) are kept, and
// its reverse: the bytes of the archive's last entry, empty when it is no archive.
QByteArray zipBytes(const QByteArray& bytes);
QByteArray unzipBytes(const QByteArray& archive);

// True when `name` stays inside the folder it is extracted to.
bool isSafeEntryName(const QString& name);

// True when the bytes start like an archive we write (the letters "PK").
inline bool looksZipped(const QByteArray& bytes) { return bytes.startsWith("PK"); }

} // namespace zip
