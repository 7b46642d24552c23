#include "platform/win/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace win {

namespace {

// Read and write for everyone but what the process's file-creation mask takes away.
QFileDevice::Permissions newFileMode() {
    const unsigned mask = FileCreationMask();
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

// The names the program gives its temporary copies: nothing else is ever removed.
bool temporaryName(const QString& path) {
    static const QRegularExpression forms(QStringLiteral("^(\\..+-[A-Za-z0-9]{6}|.+\\.[A-Za-z0-9]{6}\\.TMP)$"));
    return forms.match(QFileInfo(path).fileName()).hasMatch();
}

bool processLives(qint64 pid) { return pid == ::getpid() || ::kill(pid_t(pid), 0) == 0 || errno == EPERM; }

} // namespace

unsigned FileCreationMask() {
    // Read from the kernel's own account: setting the mask to learn it would leave it 0 for a
    // moment, and a file another thread made then would be open to everyone.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const unsigned mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mask;
            }
    return 022;
}

QString UnfinishedCopiesFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Quillark/unfinished");
}

UnfinishedCopy::UnfinishedCopy(const QString& temp) {
    if (!temporaryName(temp) || !QDir().mkpath(UnfinishedCopiesFolder()))
        return;
    const QString note = QStringLiteral("%1/%2-%3")
                             .arg(UnfinishedCopiesFolder())
                             .arg(::getpid())
                             .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
    QFile f(note);
    const QByteArray name = QFileInfo(temp).absoluteFilePath().toUtf8();
    if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly) && f.write(name) == name.size() && f.flush())
        m_note = note;
}

UnfinishedCopy::~UnfinishedCopy() {
    if (!m_note.isEmpty())
        QFile::remove(m_note);
}

int RemoveKilledCopies() {
    const QDir folder(UnfinishedCopiesFolder());
    int removed = 0;
    for (const QString& note : folder.entryList(QDir::Files)) {
        bool numeric = false;
        const qint64 pid = note.section(QLatin1Char('-'), 0, 0).toLongLong(&numeric);
        if (!numeric || processLives(pid))
            continue;
        QFile f(folder.filePath(note));
        const QString copy = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
        f.close();
        if (temporaryName(copy) && QFileInfo(copy).isFile() && QFile::remove(copy))
            ++removed;
        f.remove();
    }
    return removed;
}

bool WriteWhole(const QString& path, const std::function<bool(const QString& temp)>& write, Replacing replacing) {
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
    const UnfinishedCopy noted(temp.fileName());
    if (!write(temp.fileName()))
        return false;
    // The temporary file is the owner's alone: the file takes the mode of the one it
    // replaces, else the one any new file gets.
    const QFileDevice::Permissions mode = target.exists() ? QFile::permissions(path) : newFileMode();
    const QByteArray from = QFile::encodeName(temp.fileName()), to = QFile::encodeName(path);
    if (replacing == Replacing::Never) {
        // A second name for the copy, refused when the name is taken: never over another's file.
        if (::link(from.constData(), to.constData()) == 0) {
            QFile::setPermissions(path, mode);
            return true; // the temporary name goes with `temp`
        }
        if (errno == EEXIST || QFileInfo::exists(path))
            return false;
    }
    // One step: the name holds the old file or the new one at every moment.
    if (std::rename(from.constData(), to.constData()) != 0)
        return false;
    temp.setAutoRemove(false);
    QFile::setPermissions(path, mode);
    return true;
}

} // namespace win
