/*
 * Creates folders and files below an open folder descriptor, walking down one level at a time. A
 * file is first written under a temporary name by createFile, then either renamed into place by
 * commitFile or deleted by removeFile, both given the same levels. m_temp and m_noted describe one
 * file at a time, so each file must be settled before the next is created.
 */
#include "install/stub/SfxOutput.h"

#include "platform/zip/Archive.h"

#include <QFile>
#include <QRandomGenerator>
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
    // An empty name splits into a single empty level, which is kept here so that the loop refuses
    // it.
    if (parts.size() > 1 && parts.last().isEmpty())
        parts.removeLast(); // "docs/" names the folder docs
    for (const QString& p : parts)
        if (p.isEmpty() || p == QLatin1String(".") || p == QLatin1String(".."))
            return false;
    *levels = parts;
    return true;
}

OutputFolder::OutputFolder(const QString& path)
    : m_path(path), m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}

OutputFolder::~OutputFolder() {
    if (m_fd >= 0)
        ::close(m_fd);
}

// On Ok the caller owns *fd and must close it; on failure *fd is untouched. A count of 0 gives a
// duplicate of the destination's own descriptor.
OutputStatus OutputFolder::openFolder(const QStringList& levels, qsizetype count, int* fd) {
    // The loop closes each folder as it moves on; the duplicate keeps it from closing m_fd.
    int current = ::dup(m_fd);
    if (current < 0)
        return OutputStatus::Failed;
    for (qsizetype i = 0; i < count; ++i) {
        const QByteArray level = QFile::encodeName(levels[i]);
        // EEXIST says only that the name is taken, perhaps by a link or a file; the openat below
        // decides which it is.
        if (::mkdirat(current, level.constData(), 0777) != 0 && errno != EEXIST) {
            const int error = errno; // why, for the message
            ::close(current);
            errno = error;
            return OutputStatus::Failed;
        }
        const int next = ::openat(current, level.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const int error = errno;
        ::close(current);
        // close may change errno, which createFile's callers read for their message.
        errno = error;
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

// `levels` must hold at least the file's name. For "a/b/c.txt" the folders a and b are made and
// the file is created in b.
OutputStatus OutputFolder::createFile(const QStringList& levels, int* fd) {
    int folder = -1;
    const OutputStatus status = openFolder(levels, levels.size() - 1, &folder);
    if (status != OutputStatus::Ok)
        return status;
    // A new name of the program's temporary form, beside the file's own: never one that is
    // there already (nor a link or FIFO planted under it).
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    int file = -1;
    int error = 0;
    QStringList path = levels;
    // Only a name already taken is worth another try; any other error ends the loop at once.
    for (int attempt = 0; attempt < 100 && file < 0; ++attempt) {
        QByteArray suffix(6, '0');
        for (char& c : suffix)
            c = kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)];
        // "setup.bin" becomes something like ".setup.bin-aB3xY9", in the same folder so that
        // commitFile needs only a rename.
        m_temp = '.' + QFile::encodeName(levels.last()) + '-' + suffix;
        // Noted before it exists: a kill at any moment leaves nothing the next start misses.
        path.last() = QFile::decodeName(m_temp);
        m_noted.reset();
        m_noted = std::make_unique<win::UnfinishedCopy>(m_path + QLatin1Char('/') + path.join(QLatin1Char('/')));
        // Mode 0600 keeps the contents to the owner until the session sets the entry's own mode.
        file = ::openat(folder, m_temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        error = errno;
        if (file < 0 && error != EEXIST)
            break;
    }
    ::close(folder);
    if (file < 0) {
        m_noted.reset();
        errno = error;
        return OutputStatus::Failed;
    }
    *fd = file;
    return OutputStatus::Ok;
}

bool OutputFolder::commitFile(const QStringList& levels) {
    int folder = -1;
    if (levels.isEmpty() || openFolder(levels, levels.size() - 1, &folder) != OutputStatus::Ok)
        return false;
    // Whatever stands under the name (a link too) is replaced, never written through.
    const bool placed =
        ::renameat(folder, m_temp.constData(), folder, QFile::encodeName(levels.last()).constData()) == 0;
    const int error = errno; // why it was not placed, for the message
    if (!placed)
        ::unlinkat(folder, m_temp.constData(), 0);
    ::close(folder);
    m_noted.reset();
    errno = error;
    return placed;
}

void OutputFolder::removeFile(const QStringList& levels) {
    int folder = -1;
    if (levels.isEmpty() || openFolder(levels, levels.size() - 1, &folder) != OutputStatus::Ok)
        return;
    ::unlinkat(folder, m_temp.constData(), 0);
    ::close(folder);
    m_noted.reset();
}

// Removing a folder that still holds something fails, and that is ignored: callers rely on it to
// spare what others put there.
void OutputFolder::removeEntry(const QStringList& levels, bool folder) {
    int parent = -1;
    if (levels.isEmpty() || openFolder(levels, levels.size() - 1, &parent) != OutputStatus::Ok)
        return;
    ::unlinkat(parent, QFile::encodeName(levels.last()).constData(), folder ? AT_REMOVEDIR : 0);
    ::close(parent);
}

} // namespace sfx
