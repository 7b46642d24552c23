#include "platform/win/WholeFile.h"

#include "platform/win/Registry.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win {

namespace {

// What a new file or folder gets: everything `full` allows but what the process's
// file-creation mask takes away.
unsigned newMode(unsigned full) { return full & ~FileCreationMask(); }

// The names the program gives its temporary copies: nothing else is ever removed.
bool temporaryName(const QString& path) {
    static const QRegularExpression forms(QStringLiteral("^(\\..+-[A-Za-z0-9]{6}|.+\\.[A-Za-z0-9]{6}\\.TMP)$"));
    return forms.match(QFileInfo(path).fileName()).hasMatch();
}

QString randomLetters() {
    static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString out(6, QLatin1Char('0'));
    for (QChar& c : out)
        c = QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
    return out;
}

bool processLives(qint64 pid) { return pid == ::getpid() || ::kill(pid_t(pid), 0) == 0 || errno == EPERM; }

struct Note {
    QString file; // the note itself
    QString copy; // what it names
    bool live = false;
};

QList<Note> notes() {
    const QDir folder(UnfinishedCopiesFolder());
    QList<Note> out;
    for (const QString& name : folder.entryList(QDir::Files)) {
        bool numeric = false;
        const qint64 pid = name.section(QLatin1Char('-'), 0, 0).toLongLong(&numeric);
        if (!numeric)
            continue;
        QFile f(folder.filePath(name));
        const QString copy = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
        out.append({f.fileName(), copy, processLives(pid)});
    }
    return out;
}

// A copy of the program's temporary forms, file or folder (never what a link points at).
bool removeCopy(const QString& copy) {
    const QFileInfo info(copy);
    if (!temporaryName(copy) || info.isSymLink())
        return false;
    if (info.isDir())
        return QDir(copy).removeRecursively();
    // A database copy killed while it was filled leaves its journal beside it: the copy's too.
    if (const QFileInfo journal(copy + QStringLiteral("-journal")); journal.isFile() && !journal.isSymLink())
        QFile::remove(journal.filePath());
    return info.isFile() && QFile::remove(copy);
}

// Copies an earlier write of `target` left when it was killed; those another write of it
// is filling now (a thread or a program of its own) stay.
void removeStaleCopies(const QFileInfo& target, const QString& pattern) {
    QStringList live;
    for (const Note& note : notes())
        if (note.live)
            live << QFileInfo(note.copy).absoluteFilePath();
    const QDir folder = target.absoluteDir();
    for (const QString& stale : folder.entryList({pattern + QStringLiteral("??????")},
                                                 QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        if (!live.contains(folder.absoluteFilePath(stale)))
            removeCopy(folder.filePath(stale));
}

// The settings files are written by Qt through a copy "<file>.XXXXXX" where the file
// system cannot write one without a name; a sync lasts moments, so one older than a
// minute was left by a kill.
int removeSettingsCopies() {
    int removed = 0;
    for (const RegistryRoot root : {RegistryRoot::CurrentUser, RegistryRoot::LocalMachine}) {
        const QFileInfo file(RegistryKey::fileOf(root));
        const QDir folder = file.absoluteDir();
        for (const QFileInfo& copy :
             folder.entryInfoList({file.fileName() + QStringLiteral(".??????")}, QDir::Files | QDir::Hidden)) {
            static const QRegularExpression form(QStringLiteral("\\.[A-Za-z0-9]{6}$"));
            if (!copy.isSymLink() && form.match(copy.fileName()).hasMatch() &&
                copy.lastModified().secsTo(QDateTime::currentDateTime()) > 60 && QFile::remove(copy.filePath()))
                ++removed;
        }
    }
    return removed;
}

// Renames `from` to `to` in one step, as `flags` ask: never over a name taken, or swapping two.
bool renameOnce(const QString& from, const QString& to, unsigned flags) {
    return ::renameat2(AT_FDCWD, QFile::encodeName(from).constData(), AT_FDCWD, QFile::encodeName(to).constData(),
                       flags) == 0;
}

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

QString MakeNotedCopy(const QString& pattern, CopyKind kind, std::optional<UnfinishedCopy>& noted) {
    const qsizetype at = pattern.lastIndexOf(QStringLiteral("XXXXXX"));
    int error = EINVAL;
    for (int attempt = 0; at >= 0 && attempt < 100; ++attempt) {
        QString path = pattern;
        path.replace(at, 6, randomLetters());
        // A name another has taken is never left noted as ours.
        noted.reset();
        noted.emplace(path);
        const QByteArray name = QFile::encodeName(path);
        int made = -1;
        if (kind == CopyKind::Folder) {
            made = ::mkdir(name.constData(), 0700);
        } else if (const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
                   fd >= 0) {
            made = ::close(fd);
        }
        if (made == 0)
            return path;
        error = errno;
        if (error != EEXIST)
            break;
    }
    noted.reset();
    errno = error;
    return {};
}

int RemoveKilledCopies() {
    int removed = removeSettingsCopies();
    const QList<Note> all = notes();
    QStringList live;
    for (const Note& note : all)
        if (note.live)
            live << note.copy;
    for (const Note& note : all) {
        if (note.live)
            continue;
        // A name noted by a killed program and then by a live one is the live one's.
        if (!live.contains(note.copy) && removeCopy(note.copy))
            ++removed;
        QFile::remove(note.file);
    }
    return removed;
}

bool WriteWhole(const QString& path, const std::function<bool(const QString& temp)>& write, Replacing replacing,
                std::optional<unsigned> mode) {
    const QFileInfo target(path);
    const QDir folder = target.absoluteDir();
    const QString pattern = QStringLiteral(".%1-").arg(target.fileName());
    removeStaleCopies(target, pattern);
    std::optional<UnfinishedCopy> noted;
    const QString temp = MakeNotedCopy(folder.filePath(pattern + QStringLiteral("XXXXXX")), CopyKind::File, noted);
    if (temp.isEmpty())
        return false;
    bool renamed = false;
    const auto removeTemp = qScopeGuard([&] {
        if (!renamed)
            QFile::remove(temp);
    });
    if (!write(temp))
        return false;
    // The temporary file is the owner's alone: the file takes the mode asked for, else the
    // one of the file it replaces, else the one any new file gets; before it takes the name.
    struct stat replaced {};
    if (!mode)
        mode = ::stat(QFile::encodeName(path).constData(), &replaced) == 0 ? unsigned(replaced.st_mode & 07777)
                                                                           : newMode(0666);
    const QByteArray from = QFile::encodeName(temp), to = QFile::encodeName(path);
    if (::chmod(from.constData(), mode_t(*mode)) != 0)
        return false;
    if (replacing == Replacing::Never) {
        // A second name for the copy, refused when the name is taken: never over another's file.
        if (::link(from.constData(), to.constData()) == 0)
            return true; // the temporary name goes with `removeTemp`
        if (errno == EEXIST || QFileInfo::exists(path))
            return false;
    }
    // One step: the name holds the old file or the new one at every moment.
    renamed = std::rename(from.constData(), to.constData()) == 0;
    return renamed;
}

bool WriteWholeBytes(const QString& path, const QByteArray& bytes, QString* error, std::optional<unsigned> mode,
                     Replacing replacing) {
    QString why;
    const bool written = WriteWhole(
        path,
        [&](const QString& temp) {
            QFile f(temp);
            if (f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size() && f.flush())
                return true;
            why = f.errorString();
            return false;
        },
        replacing, mode);
    if (!written && error)
        *error = why.isEmpty() ? qt_error_string(errno) : why;
    return written;
}

bool WriteWholeFolder(const QString& path, const std::function<bool(const QString& temp)>& write, Replacing replacing) {
    const QFileInfo target(path);
    const QString pattern = QStringLiteral(".%1-").arg(target.fileName());
    removeStaleCopies(target, pattern);
    std::optional<UnfinishedCopy> noted;
    const QString temp =
        MakeNotedCopy(target.absoluteDir().filePath(pattern + QStringLiteral("XXXXXX")), CopyKind::Folder, noted);
    if (temp.isEmpty())
        return false;
    bool renamed = false;
    // Under the temporary name: the unfinished folder, or the old one it replaced.
    const auto removeTemp = qScopeGuard([&] {
        if (!renamed)
            QDir(temp).removeRecursively();
    });
    if (!write(temp) || ::chmod(QFile::encodeName(temp).constData(), mode_t(newMode(0777))) != 0)
        return false;
    if (renameOnce(temp, path, RENAME_NOREPLACE)) {
        renamed = true;
        return true;
    }
    if (errno != EEXIST || replacing == Replacing::Never || !target.isDir() || target.isSymLink())
        return false;
    // The new folder and the old swap names in one step; the old then goes under the
    // temporary name, still noted.
    return renameOnce(temp, path, RENAME_EXCHANGE);
}

} // namespace win
