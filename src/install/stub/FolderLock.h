#pragma once
// One installation folder, one run at a time, whatever path names it. Header only: the
// self-extractor, the setup bootstrap and the installation helper all use it, the first
// two without our libraries.
//
// The lock is the kernel's flock on the folder itself: taken in one step, and let go by
// the kernel when the last process holding it ends, however it ends, so a killed run
// leaves nothing behind that could refuse the next one. A run hands it down to the
// programs it starts (the setup program to the helper), so that it holds for as long as
// any of them still works in the folder.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace sfx {

// The folder's one path: absolute (a relative one taken from `currentFolder`), with
// ".", "..", a trailing "/" and every symbolic link resolved. A folder not made yet gets
// its nearest existing ancestor's resolved path with the rest appended.
inline QString resolvedFolder(const QString& path, const QString& currentFolder = QDir::currentPath()) {
    const QString absolute = QDir(currentFolder).absoluteFilePath(path);
    // ".." after a link leads where the system takes it: from the link's target.
    if (const QString existing = QFileInfo(absolute).canonicalFilePath(); !existing.isEmpty())
        return existing;
    QString head = QDir::cleanPath(absolute);
    QString tail;
    while (!QFileInfo::exists(head)) {
        const QFileInfo fi(head);
        if (fi.path() == head)
            break;
        tail = QLatin1Char('/') + fi.fileName() + tail;
        head = fi.path();
    }
    const QString canonical = QFileInfo(head).canonicalFilePath();
    return QDir::cleanPath((canonical.isEmpty() ? head : canonical) + tail);
}

// The environment variable through which a run hands its lock to the programs it starts.
inline constexpr const char* kFolderLockVariable = "QZ_SETUP_FOLDER_LOCK";

class FolderLock {
public:
    // Takes the lock on `folder` (a resolved path): the one the program that started
    // this one handed down when it is on that folder, else a lock of its own.
    explicit FolderLock(const QString& folder) : m_folder(folder) {
        struct stat want {};
        if (::stat(QFile::encodeName(folder).constData(), &want) != 0 || !S_ISDIR(want.st_mode)) {
            m_error = errno ? errno : ENOTDIR;
            return;
        }
        m_dev = want.st_dev;
        m_ino = want.st_ino;
        bool number = false;
        const int handed = qEnvironmentVariable(kFolderLockVariable).toInt(&number);
        struct stat got {};
        if (number && handed > 2 && !opened().contains(handed) && ::fstat(handed, &got) == 0 && got.st_dev == m_dev &&
            got.st_ino == m_ino && ::flock(handed, LOCK_EX | LOCK_NB) == 0) {
            m_fd = handed; // its starter's; closed when this program ends
            m_taken = true;
            return;
        }
        // Not close-on-exec: the programs this run starts hold it with it.
        m_fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
        if (m_fd < 0) {
            m_error = errno;
            return;
        }
        m_taken = ::flock(m_fd, LOCK_EX | LOCK_NB) == 0;
        m_error = m_taken ? 0 : errno;
        if (m_taken) {
            m_own = true;
            opened().insert(m_fd);
            qputenv(kFolderLockVariable, QByteArray::number(m_fd));
        }
    }
    ~FolderLock() {
        if (m_own) {
            qunsetenv(kFolderLockVariable);
            opened().remove(m_fd);
            ::close(m_fd);
        } else if (!m_taken && m_fd >= 0) {
            ::close(m_fd);
        }
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool taken() const { return m_taken; }
    // Why it could not be taken when the folder could not be opened ("" when another run
    // holds it).
    QString error() const { return m_error && m_error != EWOULDBLOCK ? qt_error_string(m_error) : QString(); }

    // "<program> (process <pid>)" for each process that holds the folder's lock now, as
    // far as this user may see them.
    QStringList holders() const {
        QStringList found;
        const QString wanted = QStringLiteral("%1:%2:%3")
                                   .arg(::major(m_dev), 2, 16, QLatin1Char('0'))
                                   .arg(::minor(m_dev), 2, 16, QLatin1Char('0'))
                                   .arg(qulonglong(m_ino));
        const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& pid : pids) {
            bool number = false;
            if (pid.toLongLong(&number) == ::getpid() || !number)
                continue;
            const QString fds = QStringLiteral("/proc/%1/fdinfo").arg(pid);
            for (const QString& fd : QDir(fds).entryList(QDir::Files)) {
                QFile info(fds + QLatin1Char('/') + fd);
                if (!info.open(QIODevice::ReadOnly))
                    continue;
                const QString text = QString::fromLatin1(info.readAll());
                if (text.contains(QLatin1String("FLOCK")) && text.contains(QLatin1Char(' ') + wanted + QLatin1Char(' '))) {
                    QString program = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
                    found << QStringLiteral("%1 (process %2)")
                                 .arg(program.isEmpty() ? QStringLiteral("a program") : QDir::toNativeSeparators(program),
                                      pid);
                    break;
                }
            }
        }
        found.sort();
        return found;
    }

    // The box that refuses a run while another holds the folder, naming its programs.
    QString busyText() const {
        const QStringList running = holders();
        return QStringLiteral("A setup, repair or uninstall of ") + QDir::toNativeSeparators(m_folder) +
            QStringLiteral(" is running now") +
            (running.isEmpty() ? QStringLiteral(". ")
                               : QStringLiteral(":\r") + running.join(QLatin1Char('\r')) + QLatin1Char('\r')) +
            QStringLiteral("Wait for it to end, then run this one again. Nothing was changed.");
    }

private:
    // The locks this process took itself: a second run inside the same process (a test's)
    // is refused by them as one in another process is, never handed them.
    static QSet<int>& opened() {
        static QSet<int> fds;
        return fds;
    }

    QString m_folder;
    dev_t m_dev = 0;
    ino_t m_ino = 0;
    int m_fd = -1;
    int m_error = 0;
    bool m_taken = false;
    bool m_own = false;
};

} // namespace sfx
