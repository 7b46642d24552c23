/*
 * Hands out new temporary files, with the kernel deciding in one call whether a name is free, and
 * deletes them again after checking what the name stands for.
 */
#include "platform/win/TempFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win {

QString tempFolder() { return QDir::tempPath(); }

QString createUniqueFile(const QString& folder, const QString& prefix, const QString& suffix) {
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return {};
    const QDir dir(folder);
    for (int attempt = 0; attempt < 200; ++attempt) {
        // Setting the lowest bit keeps the number from being zero: a draw of 0x1A2 becomes 1A3 in
        // the name.
        const quint32 number = QRandomGenerator::global()->generate() | 1u;
        const QString path = dir.absoluteFilePath(prefix + QString::number(number, 16).toUpper() + suffix);
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                              S_IRUSR | S_IWUSR);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        // Only a taken name is worth another draw.
        if (errno != EEXIST)
            return {};
    }
    return {};
}

bool removeOwnTempFile(const QString& path) {
    if (!QFileInfo(path).fileName().startsWith(QLatin1String("~qz")))
        return false;
    const QByteArray native = QFile::encodeName(path);
    // lstat describes a link itself, not its target, so a link fails S_ISREG.
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    return ::unlink(native.constData()) == 0;
}

} // namespace win
