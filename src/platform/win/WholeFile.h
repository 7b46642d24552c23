#pragma once
// A file the program writes for the user is written beside its target under a temporary
// name and put in place only once whole: a kill leaves the old file or none, never half of
// one. Each temporary copy is noted in the program's own folder while it is written, so
// that the copy a kill left is taken away at the next start (or the next write of the file).

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace win {

// The process's file-creation mask (umask), read without changing it.
unsigned FileCreationMask();

// Whether the copy may take the place of a file already under the target's name.
enum class Replacing { Allowed, Never };

// Fills a temporary file beside `path` through `write` (given its name; false when it
// failed) and puts it in place with `mode` (permission bits) when given, else the mode of
// the file it replaces, else the one any new file gets. False when the write or the
// placing failed (with Replacing::Never, also when a file of that name is there by then);
// nothing is left behind then.
bool WriteWhole(const QString& path, const std::function<bool(const QString& temp)>& write,
                Replacing replacing = Replacing::Allowed, std::optional<unsigned> mode = std::nullopt);

// WriteWhole of `bytes`; `error` (when given) tells why it failed.
bool WriteWholeBytes(const QString& path, const QByteArray& bytes, QString* error = nullptr,
                     std::optional<unsigned> mode = std::nullopt, Replacing replacing = Replacing::Allowed);

// The same for a folder of several files: `write` fills a new folder beside `path`, which
// takes its name only when whole (an existing folder of that name is replaced only then,
// and with Replacing::Never is left alone and the write fails).
bool WriteWholeFolder(const QString& path, const std::function<bool(const QString& temp)>& write,
                      Replacing replacing = Replacing::Allowed);

// Notes a temporary copy while this object lives; a kill leaves the note, and
// RemoveKilledCopies takes the copy away (with the journal of a database copy). Only names
// of the program's temporary forms (".<name>-XXXXXX" and "<name>.XXXXXX.TMP") are ever noted
// or removed.
class UnfinishedCopy {
public:
    explicit UnfinishedCopy(const QString& temp);
    ~UnfinishedCopy();
    UnfinishedCopy(const UnfinishedCopy&) = delete;
    UnfinishedCopy& operator=(const UnfinishedCopy&) = delete;

private:
    QString m_note;
};

enum class CopyKind { File, Folder };

// Makes a new, private file or folder at `pattern` with its "XXXXXX" replaced by six random
// letters, noted in `noted` before it exists: a kill at any moment leaves no copy that the
// next start does not find. Its path; empty when it could not be made (errno tells why).
QString MakeNotedCopy(const QString& pattern, CopyKind kind, std::optional<UnfinishedCopy>& noted);

// Removes the copies (files or folders) noted by programs that ended without finishing
// them (a live program's notes stay), and the temporary copies of the settings files that a
// kill left; the number removed. Run at the program's start.
int RemoveKilledCopies();

// The folder of the notes: "unfinished" under the user's data folder of the program.
QString UnfinishedCopiesFolder();

} // namespace win
