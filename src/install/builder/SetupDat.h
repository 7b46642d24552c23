#pragma once
// The setup settings file "_qzInfo.dat": one fixed record of 30,711 bytes that the
// installer builder writes and the installation helper reads. Texts sit at fixed
// widths, blank-padded, UTF-8 cut at a character boundary; flags are -1 or 0. Bytes no
// field sets keep what was loaded (zero when nothing was), so the record round-trips.

#include <QByteArray>
#include <QString>

namespace setupdat {

constexpr int kRecordSize = 30711;
constexpr qint16 kVersion = 3100;
constexpr int kTableEntries = 51;
constexpr int kPackageSlots = 24;

// A text field: where it starts and how many bytes it holds.
struct Field {
    int offset;
    int width;
};

// Flags (2 bytes each).
constexpr int kIncludeMdac = 2;
constexpr int kIncludeRuntime = 4;
constexpr int kHideProgress = 8;

constexpr Field kInstallTitle{12, 100};
constexpr Field kWelcome{112, 100};
constexpr Field kInstallVersion{212, 50};
constexpr Field kInstallGroup{262, 100};
constexpr Field kInstallDir{362, 255};
constexpr Field kReadMe{29177, 255};
constexpr Field kLicense{29432, 255};

// Entry i (0 to 50) of the three tables.
constexpr Field caption(int i) { return {617 + i * 50, 50}; }
constexpr Field text(int i) { return {3167 + i * 255, 255}; }
constexpr Field text2(int i) { return {16172 + i * 255, 255}; }

// Package slot n (1 to 24): the package file's path and the package's name.
constexpr Field packagePath(int slot) { return text(slot); }
constexpr Field packageName(int slot) { return text2(slot); }

// Setup file name, distribution sub-folder.
constexpr Field kSetupName = text(0);
constexpr Field kDistSubDir = text2(27);

class SetupDatRecord {
public:
    SetupDatRecord() : m_bytes(kRecordSize, '\0') {}

    enum LoadResult { Loaded, CannotOpen, WrongVersion, Truncated };
    // Reads the file (read-only). A wrong format identifier still leaves the bytes read
    // in the record (zero past a short file's end). A file of the right identifier
    // shorter than the record is Truncated and leaves the record as it was. `error`
    // gets the system's description when the file cannot be opened, and what is
    // missing of a truncated one.
    LoadResult load(const QString& path, QString* error = nullptr);
    // Writes the record with identifier 3100 into a new file renamed over the old one
    // (a longer old file's tail kept after it), so that an interrupted save leaves the
    // old file or the new one. False, with `error` set, when it cannot be written.
    bool save(const QString& path, QString* error = nullptr);

    qint16 version() const;
    // True only for -1.
    bool flag(int offset) const;
    void setFlag(int offset, bool on);
    // The bytes up to the first NUL, trimmed of blanks at both ends.
    QString text(Field f) const;
    // The text trimmed, cut to the width at a character boundary, blank-padded.
    void setText(Field f, const QString& value);

    const QByteArray& bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

} // namespace setupdat
