#pragma once
// Whole text and binary files, the existence test, file names, private temporary files
// and the open/save dialog. Text files are "ANSI" as the rest of the system: UTF-8
// written, UTF-8 read with a Latin-1 fallback (see AnsiText.h). Stored paths may
// separate folders with "\" as well as "/".

#include <QByteArray>
#include <QString>

class QWidget;

// The existence test behind modMain::FileExists: true for an existing file, false for
// a folder or nothing.
class CFileExistsEx {
public:
    bool FileExistsEx(const QString& path) const;
};

namespace modMain {

// Writes the text unchanged (no line break added), appending or replacing the file;
// a missing file is created. A replaced file is written beside and renamed over, so a
// failure never leaves half a file. Failure: the box "Error writing file <path>".
void WriteTextFile(const QString& path, const QString& text, bool append);

// The whole file; "" after the box "Error reading file <path>" when it cannot be read.
QString ReadTextFile(const QString& path);

// The file's lines joined with nothing between them (no line break remains).
// Throws vb::Error 53 (missing) or 75 (unreadable) to the caller.
QString ReadTextFileLines(const QString& path);

bool FileExists(const QString& path);

// Makes the program's folder the current folder again.
void ChgDirToAppPath();

// The name after the last folder separator ("\" or "/"); "" for a path ending in one.
QString FileBaseName(const QString& path);

// The file's bytes; empty for the empty path or a file that cannot be read.
QByteArray ReadFileBytes(const QString& path);

// The file then holds exactly the bytes, or keeps what it held when writing fails
// (false). The empty path writes nothing.
bool WriteFileBytes(const QByteArray& bytes, const QString& path);

// A new, empty, private file "~qz<hex>.<extension>" in the user's temporary folder;
// "" when none could be made.
QString MakeTempFile(const QString& extension);

// The text up to, not including, its first NUL character; the whole text without one.
QString TrimAtNul(const QString& text);

// Moves the file to a new temporary name with the extension and returns that name; the
// old path when the file could not be moved; "" when there is no such file.
QString RenameToTempFile(const QString& path, const QString& extension);

// One open or save dialog. Only when the user confirms (and, for open, the file
// exists) are `chosenPath` and `extension` (after the name's last dot) set. An open
// dialog starts at `initialFile` when it exists; a save dialog never does, asks before
// replacing a file and adds `defaultExtension` to a name without one.
void ShowFileDialog(bool openDialog, const QString& title, const QString& defaultExtension, QWidget* owner,
                    const QString& filter, const QString& initialFile, QString& chosenPath, QString& extension);

} // namespace modMain
