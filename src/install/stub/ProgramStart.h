#pragma once
// Why a setup's program did not start, in words the person installing can act on, and
// what it ends with when it installed nothing. Header only: the self-extractor and the
// setup bootstrap both use it, without our libraries.

#include <QDir>
#include <QFile>
#include <QString>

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

} // namespace sfx
