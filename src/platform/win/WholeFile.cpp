#include "platform/win/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <sys/stat.h>
#include <utility>

namespace win {

namespace {

// Read and write for everyone but what the process's file-creation mask takes away.
QFileDevice::Permissions newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const std::pair<mode_t, QFileDevice::Permissions> bits[] = {
        {S_IRUSR, QFileDevice::ReadOwner | QFileDevice::ReadUser},
        {S_IWUSR, QFileDevice::WriteOwner | QFileDevice::WriteUser},
        {S_IRGRP, QFileDevice::ReadGroup},
        {S_IWGRP, QFileDevice::WriteGroup},
        {S_IROTH, QFileDevice::ReadOther},
        {S_IWOTH, QFileDevice::WriteOther}};
    QFileDevice::Permissions mode;
    for (const auto& [bit, permission] : bits)
        if (!(mask & bit))
            mode |= permission;
    return mode;
}

} // namespace

bool WriteWhole(const QString& path, const std::function<bool(const QString& temp)>& write) {
    const QFileInfo target(path);
    const QDir folder = target.absoluteDir();
    const QString pattern = QStringLiteral(".%1-").arg(target.fileName());
    // A copy an earlier write of this file left when it was killed.
    for (const QString& stale : folder.entryList({pattern + QStringLiteral("??????")}, QDir::Files | QDir::Hidden))
        QFile::remove(folder.filePath(stale));
    QTemporaryFile temp(folder.filePath(pattern + QStringLiteral("XXXXXX")));
    if (!temp.open())
        return false;
    temp.close();
    if (!write(temp.fileName()))
        return false;
    // The temporary file is the owner's alone: the file takes the mode of the one it
    // replaces, else the one any new file gets.
    const QFileDevice::Permissions mode = target.exists() ? QFile::permissions(path) : newFileMode();
    QFile::remove(path);
    if (!temp.rename(path))
        return false;
    temp.setAutoRemove(false);
    QFile::setPermissions(path, mode);
    return true;
}

} // namespace win
