#include "install/stub/SfxOutput.h"

#include "platform/zip/Archive.h"

#include <QFile>
#include <QStringList>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sfx {

bool entryLevels(const QString& name, QStringList* levels) {
    if (!zip::isSafeEntryName(name) || name.contains(QLatin1Char('\\')))
        return false;
    QStringList parts = name.split(QLatin1Char('/'));
    if (parts.size() > 1 && parts.last().isEmpty())
        parts.removeLast(); // "docs/" names the folder docs
    for (const QString& p : parts)
        if (p.isEmpty() || p == QLatin1String(".") || p == QLatin1String(".."))
            return false;
    *levels = parts;
    return true;
}

OutputFolder::OutputFolder(const QString& path)
    : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}

OutputFolder::~OutputFolder() {
    if (m_fd >= 0)
        ::close(m_fd);
}

OutputStatus OutputFolder::openFolder(const QStringList& levels, qsizetype count, int* fd) {
    int current = ::dup(m_fd);
    if (current < 0)
        return OutputStatus::Failed;
    for (qsizetype i = 0; i < count; ++i) {
        const QByteArray level = QFile::encodeName(levels[i]);
        if (::mkdirat(current, level.constData(), 0777) != 0 && errno != EEXIST) {
            ::close(current);
            return OutputStatus::Failed;
        }
        const int next = ::openat(current, level.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const int error = errno;
        ::close(current);
        if (next < 0)
            return error == ELOOP || error == ENOTDIR ? OutputStatus::Unsafe : OutputStatus::Failed;
        current = next;
    }
    *fd = current;
    return OutputStatus::Ok;
}

OutputStatus OutputFolder::makeFolders(const QStringList& levels) {
    int fd = -1;
    const OutputStatus status = openFolder(levels, levels.size(), &fd);
    if (status == OutputStatus::Ok)
        ::close(fd);
    return status;
}

OutputStatus OutputFolder::createFile(const QStringList& levels, int* fd) {
    int folder = -1;
    const OutputStatus status = openFolder(levels, levels.size() - 1, &folder);
    if (status != OutputStatus::Ok)
        return status;
    // O_NONBLOCK: a FIFO planted under the name must not hang the open.
    const int file = ::openat(folder, QFile::encodeName(levels.last()).constData(),
                              O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    const int error = errno;
    ::close(folder);
    if (file < 0)
        return error == ELOOP || error == ENXIO ? OutputStatus::Unsafe : OutputStatus::Failed;
    struct stat st {};
    if (::fstat(file, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(file);
        return OutputStatus::Unsafe;
    }
    ::fcntl(file, F_SETFL, ::fcntl(file, F_GETFL) & ~O_NONBLOCK);
    *fd = file;
    return OutputStatus::Ok;
}

void OutputFolder::removeFile(const QStringList& levels) {
    int folder = -1;
    if (levels.isEmpty() || openFolder(levels, levels.size() - 1, &folder) != OutputStatus::Ok)
        return;
    ::unlinkat(folder, QFile::encodeName(levels.last()).constData(), 0);
    ::close(folder);
}

} // namespace sfx
