#pragma once
// Why a setup's program did not start, in words the person installing can act on, and
// what it ends with when it installed nothing. Header only: the self-extractor and the
// setup bootstrap both use it, without our libraries.

#include <QDir>
#include <QFile>
#include <QString>

#include <cerrno>
#include <sys/stat.h>
#include <sys/statvfs.h>

namespace sfx {

// What the program a self-extractor starts ends with when it did nothing with the
// extracted files (it stopped before installing anything, or could not be started at
// all): the files the extraction made go again, and the self-extractor ends with 1.
inline constexpr int kRunUndone = 3;

// "<program> could not be started: <why>.", naming a folder whose file system lets no
// program run (mounted noexec) as the reason, else `error`.
inline QString notStartedText(const QString& program, const QString& folder, const QString& error) {
    struct statvfs fs {};
    const QString why = ::statvfs(QFile::encodeName(program).constData(), &fs) == 0 && (fs.f_flag & ST_NOEXEC)
        ? QStringLiteral("the file system of %1 lets no program run there (it is mounted noexec)")
              .arg(QDir::toNativeSeparators(folder))
        : error;
    return QStringLiteral("%1 could not be started: %2.").arg(QDir::toNativeSeparators(program), why);
}

// Makes the folder and the missing folders above it; "" when it is there, else why not in
// the system's words with the level that could not be made: "Couldn't create folder
// /mnt/ro/app! Read-only file system."
inline QString makeFolders(const QString& folder) {
    QString level;
    for (const QString& part : QDir::cleanPath(folder).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        level += QLatin1Char('/') + part;
        const QByteArray name = QFile::encodeName(level);
        struct stat st {};
        if (::stat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode))
            continue;
        const int error = ::mkdir(name.constData(), 0777) == 0 ? 0 : errno == EEXIST ? ENOTDIR : errno;
        if (error)
            return QStringLiteral("Couldn't create folder %1! %2.").arg(QDir::toNativeSeparators(level), qt_error_string(error));
    }
    return QString();
}

} // namespace sfx
