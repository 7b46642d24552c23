#pragma once
// A small file system of its own for a test (root only): mounted noexec, or so small that
// it fills up. Unmounted when the test ends.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <sys/mount.h>
#include <unistd.h>

namespace qztest {

class ScratchMount {
public:
    // Mounts a tmpfs at `folder` (made when missing) with `options` ("noexec", "ro",
    // "size=64k"); mounted() says whether it could.
    ScratchMount(const QString& folder, const char* options) : m_folder(folder) {
        QDir().mkpath(folder);
        // "noexec" is a flag of the mount, the rest the file system's own options.
        QList<QByteArray> data = QByteArray(options).split(',');
        const bool noexec = data.removeAll("noexec") > 0;
        const bool readOnly = data.removeAll("ro") > 0;
        m_mounted = ::geteuid() == 0 &&
            ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs",
                    (noexec ? MS_NOEXEC : 0) | (readOnly ? MS_RDONLY : 0), data.join(',').constData()) == 0;
    }
    ~ScratchMount() {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    }
    ScratchMount(const ScratchMount&) = delete;
    ScratchMount& operator=(const ScratchMount&) = delete;
    bool mounted() const { return m_mounted; }

private:
    QString m_folder;
    bool m_mounted = false;
};

} // namespace qztest
