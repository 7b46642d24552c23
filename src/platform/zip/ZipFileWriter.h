#pragma once
// Streaming writer of a ZIP archive file: files are deflated from disk in 64 KB blocks,
// so no file is ever held whole in memory. Names are stored with "/" ("\" is turned
// into it) and refused when they could leave the folder they are extracted to. Each
// entry carries its Unix mode, so an extracted program stays executable.

#include <QByteArray>
#include <QString>
#include <functional>

namespace zip {

class ZipFileWriter {
public:
    // Gives the name a file added from disk is stored under; it gets the proposed name
    // (the file's path).
    using StoredNameHook = std::function<QString(const QString& proposed)>;
    // Called while a file is packed, at most every 50 ms: the file's path and how much
    // of it is done, 0 to 100.
    using ProgressHook = std::function<void(const QString& file, int percent)>;

    ZipFileWriter() = default;
    ~ZipFileWriter();
    ZipFileWriter(const ZipFileWriter&) = delete;
    ZipFileWriter& operator=(const ZipFileWriter&) = delete;

    // Creates (or replaces) the archive at `path`; every later entry is deflated at
    // `level` (0 stores). False, with error() set, when the file cannot be made.
    bool create(const QString& path, int level);
    bool isOpen() const { return m_zip != nullptr; }

    void setStoredNameHook(StoredNameHook hook) { m_nameHook = std::move(hook); }
    void setProgressHook(ProgressHook hook) { m_progress = std::move(hook); }

    // Packs the file at `path` under the name the hook gives (the file's name without
    // a hook), dated with the file's time. False when the file cannot be read, the
    // name is unsafe or writing fails.
    bool addFile(const QString& path);
    // An entry of the given bytes, dated today at midnight, mode 0644.
    bool addEntry(const QString& name, const QByteArray& data);
    // Completes the archive. False when it could not be finished.
    bool close();

    QString error() const { return m_error; }

private:
    bool fail(const QString& text);

    void* m_zip = nullptr;
    int m_level = 6;
    StoredNameHook m_nameHook;
    ProgressHook m_progress;
    QString m_error;
};

// Writes `stubPath`'s bytes followed by the archive at `archivePath` to `programPath`,
// mode 0755: a program that extracts the archive. False, with `error` set, when a file
// cannot be read or written; a half-written program is removed.
bool makeSelfExtracting(const QString& stubPath, const QString& archivePath, const QString& programPath,
                        QString* error = nullptr);

// The stored form of a name: "\" becomes "/".
QString storedEntryName(const QString& name);

} // namespace zip
