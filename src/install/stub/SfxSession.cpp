/*
 * Carries out a self-extraction from reading the settings to the exit code. run() loads the
 * options from the program's own archive, then reaches extractTo directly or through the host's
 * dialog. extractTo prepares and locks the destination and calls extractAll, which reads the
 * archive through once to check it before it writes. m_destination, m_failed and the lists of made
 * files and folders bring the outcome back to run(), which uses them to find the program to start,
 * choose its return value and undo the extraction.
 */
#include "install/stub/SfxSession.h"

#include "install/stub/FolderLock.h"
#include "install/stub/SfxOutput.h"
#include "platform/ui/Dialogs.h"
#include "platform/zip/ZipReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sfx {

namespace {

// "sfx.ini" is a few lines; more than this is not read.
constexpr qsizetype kMaxSettingsSize = 1 << 20;
// 64 KiB, the size of the buffer in both the checking and the writing pass.
constexpr int kChunkSize = 1 << 16;

// unique_ptr calls this only for a pointer that is not null, so an archive that failed to open is
// not closed.
struct ArchiveCloser {
    void operator()(zip::ZipArchive* a) const { zip::ZipCloseArchive(a); }
};
using ArchivePtr = std::unique_ptr<zip::ZipArchive, ArchiveCloser>;

// The whole name is compared: "SFX.INI" at the root matches, while "docs/sfx.ini" is an entry like
// the others and is extracted.
bool isSettingsEntry(const QString& name) { return name.compare(QLatin1String("sfx.ini"), Qt::CaseInsensitive) == 0; }

QString entryName(const QByteArray& stored) { return QString::fromUtf8(stored); }

// Unix file types other than a regular file or a folder (links, devices, FIFOs, sockets).
constexpr uint32_t kUnixTypeMask = 0170000;
// Host 3 is Unix in the ZIP format, where the upper 16 bits of the attributes hold the file mode.
// A link with mode 0120777 has type 0120000 and is special; type 0 means none was recorded and
// passes as an ordinary entry. For other hosts those bits are not consulted.
bool isUnixSpecial(const zip::ZipEntryInfo& info) {
    if (info.madeByHost() != 3)
        return false;
    const uint32_t type = (info.externalAttributes >> 16) & kUnixTypeMask;
    return type != 0 && type != 0100000 && type != 0040000;
}

// One sign is enough: the DOS directory attribute (0x10), a trailing slash, or a Unix mode of type
// folder.
bool isFolderEntry(const zip::ZipEntryInfo& info, const QString& name) {
    return (info.externalAttributes & 0x10u) || name.endsWith(QLatin1Char('/')) ||
        (info.madeByHost() == 3 && ((info.externalAttributes >> 16) & kUnixTypeMask) == 0040000);
}

void setFileTimes(int fd, const zip::ZipEntryInfo& info) {
    // A negative time means there is none to set, and the file keeps the time it was written. A
    // failing futimens is ignored as well: a wrong date does not fail an extraction.
    const qint64 when = zip::ZipEntryFileTime(info);
    if (when < 0)
        return;
    timespec times[2];
    times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(when);
    times[0].tv_nsec = times[1].tv_nsec = 0;
    ::futimens(fd, times);
}

// write may take less than it was given: after 4096 of 65536 bytes the loop goes on with the
// remaining 61440. On false, errno tells the caller why.
bool writeAll(int fd, const char* data, qsizetype size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes sets no errno, so one is supplied; otherwise the message would
        // show a stale reason.
        if (n == 0)
            errno = EIO;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

// A central record that cannot be read stops the pass.
int recordFailure(int rc) {
    sfxMessage(rc == zip::ZipBadArchive ? QStringLiteral("ZIP file format error!") : QStringLiteral("Read error"));
    return rc;
}

} // namespace

QString sfxTitle() { return QStringLiteral("ZIP self-extractor"); }

// With QZ_SFX_MESSAGES naming a file, each message is appended there as a line and no box waits
// for an answer. If the file cannot be opened, the box is shown after all. Trimming drops the line
// break some messages end with.
void sfxMessage(const QString& text) {
    if (const QString to = qEnvironmentVariable("QZ_SFX_MESSAGES"); !to.isEmpty()) {
        QFile f(to);
        if (f.open(QIODevice::WriteOnly | QIODevice::Append)) {
            f.write(text.trimmed().toUtf8() + '\n');
            return;
        }
    }
    ui::MsgBox(text, ui::vbOKOnly, sfxTitle());
}

// A value with a slash or backslash is taken as a path, and anything else names a folder below the
// current one: "Games" with "/home/u" gives "/home/u/Games". A relative path such as "a/b" is
// returned as it is, and extractTo later resolves it against the current folder.
QString startDestination(const SfxOptions& options, const QString& currentFolder, const QString& commandLine,
                         const QString& tempFolder) {
    QString dir = options.DefaultDir;
    if (dir.isEmpty())
        return currentFolder;
    if (dir.compare(QLatin1String("TEMP"), Qt::CaseInsensitive) == 0)
        dir = tempFolder;
    else if (dir.compare(QLatin1String("PARAM"), Qt::CaseInsensitive) == 0)
        dir = commandLine;
    if (dir.contains(QLatin1Char('/')) || dir.contains(QLatin1Char('\\')))
        return dir;
    return currentFolder.endsWith(QLatin1Char('/')) ? currentFolder + dir : currentFolder + QLatin1Char('/') + dir;
}

// Returns the real path of the program to start, or a null string unless it is an existing regular
// file below the destination.
QString runTarget(const QString& destination, const QString& run) {
    QString name = run;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // entryLevels refuses "." as a level, so a leading "./" has to go first: ".\bin\setup" becomes
    // "./bin/setup" and then "bin/setup".
    while (name.startsWith(QLatin1String("./")))
        name.remove(0, 2);
    QStringList levels;
    if (!entryLevels(name, &levels))
        return {};
    const QString root = QFileInfo(destination).canonicalFilePath();
    const QFileInfo target(QDir(destination).filePath(levels.join(QLatin1Char('/'))));
    const QString real = target.canonicalFilePath();
    // canonicalFilePath is empty for a missing path and resolves links on the way, so a linked
    // folder leading out of the destination is noticed. The added slash keeps "/opt/app2/x" from
    // passing as below "/opt/app".
    if (root.isEmpty() || real.isEmpty() || !real.startsWith(root + QLatin1Char('/')) || target.isSymLink() ||
        !QFileInfo(real).isFile())
        return {};
    return real;
}

SfxSession::SfxSession(const QString& programPath, const QString& commandLine, const QString& currentFolder,
                       SfxHost& host)
    : m_programPath(programPath), m_commandLine(commandLine), m_currentFolder(currentFolder), m_host(host) {}

QString SfxSession::startDestination() const {
    QString temp = QDir::tempPath();
    if (!temp.endsWith(QLatin1Char('/')))
        temp += QLatin1Char('/');
    return sfx::startDestination(m_options, m_currentFolder, m_commandLine, temp);
}

// False means that the archive cannot be opened or has no entries. Without a settings entry the
// result is still true and m_options stays as it was.
bool SfxSession::loadOptions() {
    ArchivePtr archive(zip::ZipOpenArchive(m_programPath));
    zip::ZipGlobalInfo global;
    if (!archive || zip::ZipGetGlobalInfo(archive.get(), &global) != zip::ZipOk || global.entries == 0)
        return false;
    // Read in memory: a settings file in a shared temporary folder could be swapped by another user.
    for (int rc = zip::ZipGoToFirstEntry(archive.get()); rc == zip::ZipOk; rc = zip::ZipGoToNextEntry(archive.get())) {
        QByteArray name;
        if (zip::ZipGetEntryInfo(archive.get(), nullptr, &name) != zip::ZipOk)
            break;
        if (!isSettingsEntry(entryName(name)))
            continue;
        QByteArray text;
        if (zip::ZipOpenEntry(archive.get(), QByteArray()) == zip::ZipOk) {
            char buffer[2048];
            int n = 0;
            while (text.size() < kMaxSettingsSize && (n = zip::ZipReadEntry(archive.get(), buffer, sizeof buffer)) > 0)
                text.append(buffer, n);
            zip::ZipCloseEntry(archive.get());
        }
        // A settings entry that would not open arrives here as empty text and gets the values for
        // missing keys. The first matching entry counts; later ones are not looked at.
        m_options = readSfxOptions(text);
        break;
    }
    return true;
}

// Returns -1 when the archive cannot be used, 2 when the program to start is not found, 1 when the
// extraction failed or was undone, and otherwise 0 or the started program's own code.
int SfxSession::run() {
    if (!loadOptions()) {
        sfxMessage(QStringLiteral("Corrupted file! Exiting...\n"));
        return -1;
    }
    m_failed = false;
    const bool done =
        m_options.promptForFolder() ? m_host.chooseDestination(*this) : extractTo(startDestination()) == 0;
    // A script or an installer that ran this must learn that the files are not all there,
    // or that the program meant to go on from them was not started.
    if (done && !m_options.Run.isEmpty()) {
        const QString target = runTarget(m_destination, m_options.Run);
        if (target.isEmpty()) {
            sfxMessage(QStringLiteral("%1 is not a file extracted into %2; it was not started.")
                           .arg(m_options.Run, QDir::toNativeSeparators(m_destination)));
            return 2;
        }
        const int code = m_host.start(target, m_destination);
        // kRunUndone asks for the extraction to be taken back; any other code is passed on to
        // whoever ran this program.
        if (code != kRunUndone)
            return code;
        removeMade();
        return 1;
    }
    // m_failed decides, not `done`: a dialog left without an extraction being tried ends with 0.
    return m_failed ? 1 : 0;
}

bool SfxSession::lockDestination() {
    // The old lock is let go before the new one is taken. A plain assignment would build the new
    // FolderLock first, while this session still held the old one.
    m_lock.reset();
    m_lock = std::make_unique<FolderLock>(m_destination);
    return m_lock->taken();
}

// Defined here because deleting the FolderLock needs its complete type, which this file includes.
SfxSession::~SfxSession() = default;

// Undoes the last extraction as far as it made things that were new. Files it replaced are not in
// the lists and are not brought back.
void SfxSession::removeMade() {
    OutputFolder out(m_destination);
    if (!out.isOpen())
        return;
    for (const QStringList& file : std::as_const(m_madeFiles))
        out.removeEntry(file, false);
    // The folders come deepest first from MadeByExtraction::folders(), and the destination's own
    // levels below are in that order too. Each must be empty before it can go, so files, folders
    // and levels have to keep this sequence.
    for (const QStringList& folder : std::as_const(m_madeFolders))
        out.removeEntry(folder, true);
    for (const QString& folder : std::as_const(m_madeLevels))
        QDir().rmdir(folder);
    m_madeFiles.clear();
    m_madeFolders.clear();
    m_madeLevels.clear();
}

// Returns 0 when everything was extracted and sets m_failed to match. It may be called again after
// a failure, so m_destination, m_madeLevels and the lock are set anew on the way.
int SfxSession::extractTo(const QString& destinationText) {
    m_host.setStatus(QString());
    QString text = destinationText;
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // An emptied destination is the current folder, never the root.
    const QString destination =
        QDir::cleanPath(QDir(m_currentFolder).absoluteFilePath(text.isEmpty() ? QStringLiteral(".") : text));
    // Create each missing level; one that cannot be made or entered stops here rather
    // than letting files land in its parent.
    QString level = QStringLiteral("/");
    // Filled from the front, so the deepest comes first: with only /opt there, "/opt/a/b" gives
    // /opt/a/b, then /opt/a, the order in which rmdir can remove them.
    QStringList made; // the levels this extraction created
    for (const QString& part : destination.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        level = QDir(level).filePath(part);
        const QByteArray name = QFile::encodeName(level);
        struct stat st {};
        int error = 0;
        // stat follows links, so a link to a folder is accepted as a level. If mkdir then finds
        // the name taken, it belongs to something that is not a folder, and ENOTDIR makes a
        // clearer message than "file exists".
        if (::stat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            if (::mkdir(name.constData(), 0777) == 0)
                made.prepend(level);
            else
                error = errno == EEXIST ? ENOTDIR : errno;
        }
        // Search permission is what it takes to go below a folder; one that exists but cannot be
        // entered stops the extraction here.
        if (!error && ::access(name.constData(), X_OK) != 0)
            error = errno;
        if (error) {
            sfxMessage(QStringLiteral("Couldn't create folder %1! %2.").arg(level, qt_error_string(error)));
            m_failed = true;
            return -1;
        }
    }
    // The folder's one path, whatever named it: the setup it starts finds itself there.
    m_destination = resolvedFolder(destination);
    // A setup holds its folder from the extraction to the end of the program it starts,
    // which it hands the lock down to: a second one into the same folder, or an uninstall
    // or repair of it, is refused meanwhile.
    if (m_options.promptForFolder() && !lockDestination()) {
        const QStringList holders = m_lock->holders();
        sfxMessage(QStringLiteral("Another setup is installing into %1 now%2. Wait for it to end, then run this one again.")
                       .arg(QDir::toNativeSeparators(m_destination),
                            holders.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(holders.join(QStringLiteral(", ")))));
        m_failed = true;
        return -1;
    }
    const int rc = extractAll();
    m_failed = rc != 0;
    m_madeLevels = made;
    // A failed extraction leaves no folder of its own making that it left empty.
    if (m_failed)
        for (const QString& folder : std::as_const(made))
            QDir().rmdir(folder);
    return rc;
}

// Has three outcomes: a nonzero result was already reported and ends the pass; 0 with empty
// `levels` means skip this entry; 0 with `levels` filled means use it. Callers pass a fresh list
// for each entry, since a skipped one leaves it untouched. Both passes choose their entries
// through this method, so they agree on what is extracted.
int SfxSession::readEntry(zip::ZipArchive* a, int rc, zip::ZipEntryInfo& info, QString& name, QStringList& levels) {
    QByteArray stored;
    if (rc != zip::ZipOk || (rc = zip::ZipGetEntryInfo(a, &info, &stored)) != zip::ZipOk)
        return recordFailure(rc);
    name = entryName(stored);
    // With ExtractAll "0" only the entry named by Run gets past this, in any case of letters. The
    // settings entry is left out in either mode.
    if ((!m_options.extractAll() && name.compare(m_options.Run, Qt::CaseInsensitive) != 0) || isSettingsEntry(name))
        return 0;
    if (!entryLevels(name, &levels) || isUnixSpecial(info)) {
        sfxMessage(QStringLiteral("Unsafe file name %1!").arg(name));
        // entryLevels may have filled the list before the entry turned out to be a link or device.
        levels.clear();
        return -1;
    }
    return 0;
}

// Reads each chosen file to its end and throws the data away, so that a wrong size or checksum
// shows before the destination is touched. Unacceptable names are found here too, through
// readEntry.
int SfxSession::checkArchive(zip::ZipArchive* a) {
    std::vector<char> chunk(kChunkSize);
    for (int rc = zip::ZipGoToFirstEntry(a);; rc = zip::ZipGoToNextEntry(a)) {
        if (rc == zip::ZipNoMoreEntries)
            return 0;
        zip::ZipEntryInfo info;
        QString name;
        QStringList levels;
        if (const int read = readEntry(a, rc, info, name, levels); read != 0)
            return read;
        if (levels.isEmpty())
            continue;
        // An enciphered entry is read only with its password, in the extraction itself.
        if (info.encrypted() || isFolderEntry(info, name))
            continue;
        const int opened = zip::ZipOpenEntry(a, QByteArray());
        if (opened != zip::ZipOk) {
            sfxMessage(opened == zip::ZipBadArchive || opened == zip::ZipBadLocalSignature
                           ? QStringLiteral("ZIP file format error!")
                           : QStringLiteral("Read error"));
            return opened;
        }
        qint64 entryBytes = 0;
        int n = 0;
        while ((n = zip::ZipReadEntry(a, chunk.data(), kChunkSize)) > 0)
            entryBytes += n;
        // Closed before the results are judged, because the next entry is opened on the same
        // archive. The close also reports the checksum.
        const int closed = zip::ZipCloseEntry(a);
        // Tested ahead of the checksum: an entry that is too short is a read error, and only one
        // of full length can be called a CRC error.
        if (n < 0 || entryBytes != qint64(info.uncompressedSize)) {
            sfxMessage(QStringLiteral("Read error"));
            return zip::ZipReadFailed;
        }
        if (closed != zip::ZipOk) {
            sfxMessage(QStringLiteral("CRC error in file %1!").arg(name));
            return closed;
        }
    }
}

namespace {

// What an extraction made that was not there before, taken away again when it fails:
// a half-installed setup is worse than none.
class MadeByExtraction {
public:
    // Holds a reference to `out`, so it must be declared after it: locals are destroyed in reverse
    // order, and the destructor still needs the open folder.
    MadeByExtraction(OutputFolder& out, const QString& destination) : m_out(out), m_destination(destination) {}
    ~MadeByExtraction() {
        if (m_kept)
            return;
        for (const QStringList& file : m_files)
            m_out.removeEntry(file, false);
        for (const QStringList& folder : folders())
            m_out.removeEntry(folder, true);
    }
    // Deepest first: a folder goes only when it is left empty.
    QList<QStringList> folders() const {
        QList<QStringList> order = m_folders;
        // Folders of equal depth cannot contain each other, so their order among themselves does
        // not matter.
        std::sort(order.begin(), order.end(), [](const QStringList& a, const QStringList& b) { return a.size() > b.size(); });
        return order;
    }
    const QList<QStringList>& files() const { return m_files; }
    // Notes the folders of `levels` that are not there yet, and the file when it is new.
    void noteBefore(const QStringList& levels, bool isFile) {
        // Has to run before anything of the entry is created, or nothing would look new. In an
        // empty destination "bin/tool" notes the folder bin and the file bin/tool; a following
        // "bin/lib" notes only its file, because bin exists by then.
        QString path = m_destination;
        for (qsizetype i = 0; i < levels.size(); ++i) {
            path += QLatin1Char('/') + levels[i];
            const QFileInfo fi(path);
            // exists() is false for a link whose target is missing, yet the link was there before,
            // so it is tested separately.
            if (fi.exists() || fi.isSymLink())
                continue;
            if (i + 1 < levels.size() || !isFile)
                m_folders.append(levels.mid(0, i + 1));
            else
                m_files.append(levels);
        }
    }
    void keep() { m_kept = true; }

private:
    OutputFolder& m_out;
    QString m_destination;
    QList<QStringList> m_files;
    QList<QStringList> m_folders;
    bool m_kept = false;
};

} // namespace

// Returns 0 only when each chosen entry was written. From the making of `made` on, a return
// without keep() removes what this call newly created.
int SfxSession::extractAll() {
    // An earlier attempt's lists must not lead removeMade to files this one did not make.
    m_madeFiles.clear();
    m_madeFolders.clear();
    ArchivePtr archive(zip::ZipOpenArchive(m_programPath));
    zip::ZipArchive* a = archive.get();
    zip::ZipGlobalInfo global;
    if (!a || zip::ZipGetGlobalInfo(a, &global) != zip::ZipOk || global.entries == 0) {
        sfxMessage(QStringLiteral("Corrupted file! Exiting...\n"));
        return -1;
    }
    OutputFolder out(m_destination);
    if (!out.isOpen()) {
        sfxMessage(QStringLiteral("Couldn't create folder %1! %2.").arg(m_destination, qt_error_string(errno)));
        return -1;
    }
    // A damaged setup is found before it writes anything.
    if (const int checked = checkArchive(a); checked != 0)
        return checked;
    MadeByExtraction made(out, m_destination);

    // The bar's total counts every entry, skipped ones included.
    qint64 total = 0;
    for (int rc = zip::ZipGoToFirstEntry(a);; rc = zip::ZipGoToNextEntry(a)) {
        if (rc == zip::ZipNoMoreEntries)
            break;
        zip::ZipEntryInfo info;
        if (rc != zip::ZipOk || (rc = zip::ZipGetEntryInfo(a, &info, nullptr)) != zip::ZipOk)
            return recordFailure(rc);
        total += info.uncompressedSize;
    }

    qint64 written = 0;
    // No percentage equals -1, so the first chunk reports its 0.
    int shownPercent = -1;
    bool unopened = false; // a file that could not be made: the others are still extracted
    std::vector<char> chunk(kChunkSize);
    for (int rc = zip::ZipGoToFirstEntry(a);; rc = zip::ZipGoToNextEntry(a)) {
        if (rc == zip::ZipNoMoreEntries)
            break;
        zip::ZipEntryInfo info;
        QString name;
        QStringList levels;
        if (const int read = readEntry(a, rc, info, name, levels); read != 0)
            return read;
        if (levels.isEmpty())
            continue;
        m_host.setStatus(name);

        QByteArray password;
        if (info.encrypted()) {
            // One password serves all encrypted entries and is asked for at the first. Cancelling
            // gives a null string and leaves m_havePassword unset; an empty text that was
            // confirmed counts as an answer.
            if (!m_havePassword) {
                const QString typed = m_host.askPassword(name);
                if (!typed.isNull()) {
                    m_password = typed;
                    m_havePassword = true;
                }
            }
            password = m_password.toUtf8();
        }
        const int opened = zip::ZipOpenEntry(a, password);
        switch (opened) {
            case zip::ZipOk: break;
            // The user's own stop: what is extracted stays, as it does for a file that could
            // not be made; a failure of the setup itself takes away what it made.
            case zip::ZipWrongPassword: made.keep(); sfxMessage(QStringLiteral("Wrong password!")); return opened;
            case zip::ZipNoPassword: made.keep(); sfxMessage(QStringLiteral("No password!")); return opened;
            case zip::ZipBadArchive:
            case zip::ZipBadLocalSignature: sfxMessage(QStringLiteral("ZIP file format error!")); return opened;
            default: sfxMessage(QStringLiteral("Read error")); return opened;
        }

        if (isFolderEntry(info, name)) {
            zip::ZipCloseEntry(a);
            // Noted before makeFolders, which would make the folders look as if they had been
            // there all along.
            made.noteBefore(levels, false);
            if (out.makeFolders(levels) == OutputStatus::Unsafe) {
                sfxMessage(QStringLiteral("Unsafe file name %1!").arg(name));
                return -1;
            }
            continue;
        }
        int fd = -1;
        made.noteBefore(levels, true);
        const OutputStatus created = out.createFile(levels, &fd);
        if (created != OutputStatus::Ok) {
            // Closing the entry may change errno, and the message below needs the one createFile
            // left.
            const int error = errno;
            zip::ZipCloseEntry(a);
            errno = error;
            if (created == OutputStatus::Unsafe) {
                sfxMessage(QStringLiteral("Unsafe file name %1!").arg(name));
                return -1;
            }
            sfxMessage(QStringLiteral("Couldn't open output file %1! %2.").arg(name, qt_error_string(errno)));
            unopened = true;
            continue;
        }
        qint64 entryBytes = 0;
        int n = 0;
        while ((n = zip::ZipReadEntry(a, chunk.data(), kChunkSize)) > 0) {
            // Taken before the chunk is added: with a total of 200000, the second chunk of a first
            // file shows 65536 * 100 / 200000 = 32. The test for 0 avoids a division by zero when
            // the recorded sizes add up to nothing.
            const int percent = total > 0 ? static_cast<int>(written * 100 / total) : 0;
            if (percent != shownPercent)
                m_host.setProgress(shownPercent = percent);
            if (!writeAll(fd, chunk.data(), n)) {
                const int error = errno;
                ::close(fd);
                zip::ZipCloseEntry(a);
                out.removeFile(levels);
                sfxMessage(QStringLiteral("Couldn't write file %1! %2.").arg(name, qt_error_string(error)));
                return -1;
            }
            written += n;
            entryBytes += n;
        }
        ::fchmod(fd, static_cast<mode_t>(zip::ZipEntryFileMode(info)));
        // Set after the last write, which would otherwise move the modification time. Mode and
        // times are applied while the file still has its temporary name, so it appears under its
        // own name complete.
        setFileTimes(fd, info);
        ::close(fd);
        const int closed = zip::ZipCloseEntry(a);
        // A file that did not read whole is no file of the archive: it goes.
        if (n < 0 || entryBytes != info.uncompressedSize) {
            out.removeFile(levels);
            sfxMessage(QStringLiteral("Read error"));
            return zip::ZipReadFailed;
        }
        if (closed != zip::ZipOk) {
            out.removeFile(levels);
            sfxMessage(QStringLiteral("CRC error in file %1!").arg(name));
            return closed;
        }
        // Reached only with the full size and a matching checksum; until then a file already
        // standing under this name is left as it was.
        if (!out.commitFile(levels)) {
            sfxMessage(QStringLiteral("Couldn't write file %1! %2.").arg(name, qt_error_string(errno)));
            return -1;
        }
    }
    archive.reset();
    made.keep();
    // Kept beyond this call for removeMade, in case the program started next asks for the
    // extraction to be undone.
    m_madeFiles = made.files();
    m_madeFolders = made.folders();
    // Comes after keep(): the files that could be made stay, while the nonzero result lets
    // extractTo record the failure.
    if (unopened)
        return -1;
    if (m_options.doneBox())
        sfxMessage(QStringLiteral("%1 files extracted!").arg(global.entries));
    return 0;
}

} // namespace sfx
