/*
 * Reads, writes, names and moves whole files, and runs the open and save dialog. Text passes
 * through the ANSI conversion both ways, while the byte functions leave content untouched.
 * Failures are told in different ways: the plain text functions show a box, the line reader
 * throws, and the byte functions report only through their result. The rename builds on the
 * temporary-file maker, and the dialog on the existence test.
 */
#include "core/FileHelpers.h"

#include "core/AnsiText.h"
#include "core/CChgDirToApp.h"
#include "core/CommonDialogs.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"
#include "platform/win/TempFiles.h"
#include "platform/win/WholeFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

namespace {

// Common-dialog flags: the file must exist; the folder must exist and replacing is confirmed.
constexpr int kOpenFlags = 4096;
constexpr int kSaveFlags = 2050;

QString lastSeparatorTail(const QString& path) {
    // A separator that is absent gives -1, so the later of the two wins, and with neither the
    // whole path is returned. In "C:\data/a.txt" the cut is at 7, which leaves "a.txt".
    const qsizetype cut = qMax(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return path.mid(cut + 1);
}

} // namespace

bool CFileExistsEx::FileExistsEx(const QString& path) const {
    const QFileInfo info(path);
    return !path.isEmpty() && info.exists() && !info.isDir();
}

namespace modMain {

void WriteTextFile(const QString& path, const QString& text, bool append) {
    const QByteArray bytes = TextToAnsi(text);
    QString error;
    if (append) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Append) || f.write(bytes) != bytes.size())
            error = f.errorString();
    } else {
        win::WriteWholeBytes(path, bytes, &error);
    }
    // The error text alone decides whether the box appears, so both branches must leave it empty
    // on success.
    if (!error.isEmpty())
        ui::MsgBox(QStringLiteral("Error writing file ") + path + QLatin1Char('\r') + error, ui::vbCritical);
}

QString ReadTextFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        ui::MsgBox(QStringLiteral("Error reading file ") + path + QLatin1Char('\r') + f.errorString(), ui::vbCritical);
        return {};
    }
    return AnsiToText(f.readAll());
}

QString ReadTextFileLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        // Asked only after the open failed, to tell a missing file from one that exists but can't
        // be opened.
        if (!QFileInfo::exists(path))
            throw vb::Error(53, QStringLiteral("File not found"));
        throw vb::Error(75, QStringLiteral("Path/File access error"));
    }
    QString text = AnsiToText(f.readAll());
    // Removing both characters separately covers every mix of line ends: "a", CR, LF, "b" becomes
    // "ab".
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    return text;
}

bool FileExists(const QString& path) { return CFileExistsEx().FileExistsEx(path); }

void ChgDirToAppPath() { CChgDirToApp().ChgDirTo(QCoreApplication::applicationDirPath()); }

QString FileBaseName(const QString& path) { return lastSeparatorTail(path); }

QByteArray ReadFileBytes(const QString& path) {
    if (path.isEmpty())
        return {};
    QFile f(path);
    // No message is shown, so the caller can't tell an unreadable file from an empty one.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool WriteFileBytes(const QByteArray& bytes, const QString& path) {
    if (path.isEmpty())
        return true;
    // Written beside the file and put in place whole, so a failed write never leaves it cut short.
    return win::WriteWholeBytes(path, bytes);
}

QString MakeTempFile(const QString& extension) {
    // The dot is added here, so the extension must be given without one.
    return win::createUniqueFile(win::tempFolder(), QStringLiteral("~qz"), QLatin1Char('.') + extension);
}

QString RenameToTempFile(const QString& path, const QString& extension) {
    const QString temp = MakeTempFile(extension);
    if (!temp.isEmpty()) {
        // Moved over the file just reserved, so the name is never free for another to take.
        bool moved = std::rename(QFile::encodeName(path).constData(), QFile::encodeName(temp).constData()) == 0;
        // errno holds the reason only directly after the failed rename, so no other call may come
        // between.
        if (!moved && errno == EXDEV) { // another file system: copy, then remove
            QFile from(path);
            QFile to(temp);
            // The order matters: the source is removed last, only once all its bytes are written
            // and flushed.
            moved = from.open(QIODevice::ReadOnly) && to.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                to.write(from.readAll()) == from.size() && to.flush() && from.remove();
        }
        // Gives up the reserved name; otherwise the existence test below would return it instead
        // of the old path.
        if (!moved)
            win::removeOwnTempFile(temp);
    }
    if (!temp.isEmpty() && QFileInfo::exists(temp))
        return temp;
    return QFileInfo::exists(path) ? path : QString();
}

QString TrimAtNul(const QString& text) {
    // A NUL in first place gives an empty text.
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

void ShowFileDialog(bool openDialog, const QString& title, const QString& defaultExtension, QWidget* owner,
                    const QString& filter, const QString& initialFile, QString& chosenPath, QString& extension) {
    CComDlg32File dialog;
    dialog.setDialogTitle(title);
    dialog.setFilter(filter);
    dialog.setDefaultExt(defaultExtension);
    dialog.setHWndParent(owner);
    if (openDialog) {
        dialog.setFlags(kOpenFlags);
        if (FileExists(initialFile))
            dialog.setFileName(initialFile);
    } else {
        dialog.setFlags(kSaveFlags);
    }
    if (dialog.Show(openDialog)) {
        const QString chosen = dialog.FileName();
        // For an open dialog, a confirmed name that doesn't exist is treated like a cancel: both
        // outputs keep their values.
        if (!openDialog || FileExists(chosen)) {
            chosenPath = chosen;
            const QString name = lastSeparatorTail(chosen);
            // Searched in the name only, so a dot in a folder doesn't count: "/a.b/readme" gives
            // "", "x.tar.gz" gives "gz".
            const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
            extension = dot < 0 ? QString() : name.mid(dot + 1);
        }
    }
    // Runs after a cancel too, so the program's folder is current again however the dialog ended.
    ChgDirToAppPath();
}

} // namespace modMain
