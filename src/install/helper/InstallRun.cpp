#include "install/helper/InstallRun.h"

#include "branding/CPackageInfo.h"
#include "install/builder/SetupProfile.h"
#include "install/stub/ProgramStart.h"
#include "platform/zip/Archive.h"
#include "platform/zip/ZipReader.h"

#include "platform/com/Objects.h"
#include "platform/ui/Dialogs.h"
#include "platform/win/Registry.h"
#include "platform/win/WholeFile.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QSet>

#include <algorithm>
#include <functional>
#include <memory>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

namespace qzload {
namespace {

const QLatin1String kDesktopSuffix(".desktop");

QString slotText(const HelperState& s, setupdat::Field f) { return TrimNulls(s.gudtSetupDat.text(f)).trimmed(); }

// A link or file to go: never followed, so a link is removed itself.
void removeEntry(const QString& path) {
    const QFileInfo fi(path);
    if (fi.isSymLink() || fi.isFile())
        QFile::remove(path);
}

// A folder with all it holds; a link to a folder loses only the link.
void removeTree(const QString& path) {
    const QFileInfo fi(path);
    if (fi.isSymLink())
        QFile::remove(path);
    else if (fi.isDir())
        QDir(path).removeRecursively();
}

void stepDone();

void removeIfEmpty(const QString& folder) {
    if (!QFileInfo(folder).isSymLink() && QDir().rmdir(folder))
        stepDone();
}

QString entryValue(QString text) {
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return text.replace(QLatin1Char('\r'), QLatin1String("\\r")).replace(QLatin1Char('\t'), QLatin1String("\\t"));
}

QString iconFor(const HelperState& s) {
    if (!s.gstrIconFile.isEmpty()) {
        const QString icon = s.gstrInstallDir + QLatin1Char('/') + s.gstrInstallDistSubDir + QLatin1Char('/') +
            GetNamePart(s.gstrIconFile);
        if (QFileInfo(icon).isFile())
            return icon;
    }
    return QStringLiteral("application-x-executable");
}

// An installed file the run may act on: a plain file, not a link to somewhere else.
bool isPlainFile(const QString& path) {
    const QFileInfo fi(path);
    return fi.isFile() && !fi.isSymLink();
}

// One package slot's files, when its name and package file are sound.
struct Package {
    QString name;
    QString folder;
};

bool openPackage(HelperState& s, int slot, Package& p) {
    const QString path = slotText(s, setupdat::packagePath(slot));
    p.name = slotText(s, setupdat::packageName(slot));
    if (path.isEmpty() || !IsSingleSegment(p.name) || !IsSingleSegment(GetNamePart(path)))
        return false;
    p.folder = s.gstrInstallDir + QLatin1Char('/') + p.name;
    if (!IsInside(s.gstrInstallDir, p.folder))
        return false;
    const QString file = p.folder + QLatin1Char('/') + GetNamePart(path);
    if (!isPlainFile(file))
        return false;
    ReadPackageFile(s, file);
    return true;
}

// The entry's installed path (in a sub-folder of the package folder when it names one),
// or "" for a name that would leave the package folder (the folder itself was checked to
// lie inside the installation folder).
QString targetOf(const Package& p, const PackageFileEntry& e) {
    const QString file = TrimNulls(e.strFile).trimmed();
    if (!CPackageInfo::IsFileNameInFolder(file))
        return QString();
    const QString target = p.folder + QLatin1Char('/') + file;
    return IsInside(p.folder, target) ? target : QString();
}

// The entry's path below the package folder: "guide.txt", "docs/guide.txt".
QString inPackage(const Package& p, const QString& target) { return target.mid(p.folder.size() + 1); }


QString linkIn(const QString& programsDir, const QString& group, const QString& caption) {
    if (programsDir.isEmpty() || !IsSingleSegment(group) || !IsSingleSegment(caption))
        return QString();
    return programsDir + group + QLatin1Char('/') + caption + kDesktopSuffix;
}

// A start-menu entry in the installation's own programs folder, else in the other one
// (the user's or the system's); false when neither can be written.
bool writeStartMenuEntry(const HelperState& s, const QString& caption, const QStringList& command,
                         const QString& folder) {
    for (const QString& programs : {s.gstrProgramsDir, s.gstrOtherProgramsDir}) {
        const QString link = linkIn(programs, s.gstrStartMenuGroup, caption);
        if (!link.isEmpty() && WriteDesktopEntry(link, caption, command, folder, iconFor(s)))
            return true;
    }
    return false;
}

// The entry at `path` is the one this installation wrote: it runs `command`.
bool entryRuns(const QString& path, const QStringList& command) {
    QFile f(path);
    if (QFileInfo(path).isSymLink() || !f.open(QIODevice::ReadOnly))
        return false;
    return QString::fromUtf8(f.read(64 * 1024))
        .contains(QStringLiteral("\nExec=") + DesktopExec(command) + QLatin1Char('\n'));
}

// An entry that went to the other programs folder goes with its installation; one there
// that runs something else belongs to another installation and stays.
void removeOtherEntry(const HelperState& s, const QString& caption, const QStringList& command) {
    const QString link = linkIn(s.gstrOtherProgramsDir, s.gstrStartMenuGroup, caption);
    if (!link.isEmpty() && entryRuns(link, command))
        removeEntry(link);
}

void shortcutProblem(const QString& target) {
    ui::MsgBox(QStringLiteral("There was a problem creating a shortcut to the file:\r") + target +
                   QStringLiteral("\rYou may want to manually create a shortcut."),
               ui::vbOKOnly | ui::vbInformation, QStringLiteral("Install Wizard"));
}

void makeShortcuts(const HelperState& s, const QString& target, const QString& caption) {
    const QStringList command = OpenCommand(target);
    const QString folder = QFileInfo(target).absolutePath();
    if (!linkIn(s.gstrProgramsDir, s.gstrStartMenuGroup, caption).isEmpty() &&
        !writeStartMenuEntry(s, caption, command, folder))
        shortcutProblem(target);
    if (!s.gblnDesktopIcons) {
        RemoveDesktopShortcut(s, caption);
        return;
    }
    const QString desktop = DesktopLink(s, caption);
    if (desktop.isEmpty())
        return;
    QDir().mkpath(s.gstrDesktopDir);
    if (!WriteDesktopEntry(desktop, caption, command, folder, iconFor(s)))
        shortcutProblem(target);
    else
        QFile::setPermissions(desktop,
                              QFile::permissions(desktop) | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther |
                                  QFile::ReadGroup | QFile::ReadOther);
}

// The helper's own uninstall command, as launchers before the setup program's wrote it.
QStringList helperUninstallCommand(const HelperState& s) {
    return {s.gstrHelperPath, QStringLiteral("UNINSTALL:") + s.gstrInstallDir};
}

QStringList uninstallCommand(const HelperState& s) {
    const QString setup = SetupProgram(s);
    return setup.isEmpty() ? helperUninstallCommand(s) : QStringList{setup, QStringLiteral("UNINSTALL:") + s.gstrInstallDir};
}

QString launcherCaption(const HelperState& s) {
    return QStringLiteral("Uninstall ") + (s.gstrEntryName.isEmpty() ? s.gstrDisplayName : s.gstrEntryName);
}

void writeUninstallLauncher(const HelperState& s) {
    if (UninstallLauncher(s).isEmpty() || s.gstrUninstallString.isEmpty())
        return;
    writeStartMenuEntry(s, launcherCaption(s), uninstallCommand(s), s.gstrInstallDir);
}

// No other application of ours is left on the machine.
bool lastEntryGone() {
    return win::RegistryKey(win::RegistryRoot::LocalMachine,
                            QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"))
        .subKeys()
        .isEmpty();
}


const QLatin1String kPackageFileName("dblic.qzl");

bool isPackageFileName(const QString& name) { return name.compare(kPackageFileName, Qt::CaseInsensitive) == 0; }

// Every SQLite database begins with these 16 bytes (the text and its NUL).
bool isDatabase(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3", 16);
}

// A file that holds what the user did with the application: once there, it is theirs,
// and no run puts the shipped copy over it ("Repairing will not alter any data files").
bool holdsUserData(const QString& path) { return isPackageFileName(GetNamePart(path)) || isDatabase(path); }

QString problemLine(const QString& file, const QString& why) { return file + QStringLiteral(": ") + why; }

// Tests stop an uninstall after a number of steps, as a kill would.
std::function<bool()>& stopHook() {
    static std::function<bool()> hook;
    return hook;
}
struct CutShort {};
void stepDone() {
    if (stopHook() && stopHook()())
        throw CutShort{};
}

// A file or link of the installation goes; one that stays is noted in `left` with why.
void removeOwned(const QString& path, QStringList* left) {
    const QFileInfo fi(path);
    if (!fi.isSymLink() && !fi.isFile())
        return;
    QFile f(path);
    if (!f.remove()) {
        if (left)
            *left << problemLine(path, f.errorString());
        return;
    }
    stepDone();
}

// An installation for every user: every user reads its files and runs its programs, and
// reads and writes its databases, in a folder where SQLite can make its journal beside
// them; the sticky bit keeps anyone from removing or replacing a file not their own.
void shareWithEveryUser(const QString& installDir, const QString& packageFolder, const QStringList& files) {
    const auto add = [](const QString& path, mode_t bits) {
        struct stat st {};
        const QByteArray name = QFile::encodeName(path);
        if (::lstat(name.constData(), &st) == 0 && !S_ISLNK(st.st_mode))
            ::chmod(name.constData(), (st.st_mode & 07777) | bits);
    };
    constexpr mode_t kEnter = S_IRGRP | S_IXGRP | S_IROTH | S_IXOTH;
    add(installDir, kEnter);
    add(packageFolder, kEnter);
    for (const QString& file : files) {
        if (!isPlainFile(file))
            continue;
        const bool program = QFileInfo(file).permissions() & QFile::ExeOwner;
        const bool database = isDatabase(file);
        add(file, S_IRGRP | S_IROTH | (program ? S_IXGRP | S_IXOTH : 0) | (database ? S_IWGRP | S_IWOTH : 0));
        const QString folder = QFileInfo(file).path();
        for (QString up = folder; up.size() > packageFolder.size(); up = QFileInfo(up).path())
            add(up, kEnter);
        if (database)
            add(folder, S_IWGRP | S_IWOTH | S_ISVTX);
    }
}

// A desktop entry goes when it runs one of the installation's commands; one of that name
// that runs something else is another installation's and stays.
void removeOwnEntry(const QString& link, const QList<QStringList>& commands, QStringList* left) {
    if (link.isEmpty())
        return;
    for (const QStringList& command : commands)
        if (entryRuns(link, command)) {
            removeOwned(link, left);
            return;
        }
}

using ArchivePtr = std::unique_ptr<zip::ZipArchive, int (*)(zip::ZipArchive*)>;

ArchivePtr openArchive(const QString& path) { return ArchivePtr(zip::ZipOpenArchive(path), zip::ZipCloseArchive); }

// Writes `target` anew: into a temporary file beside it, given its mode and time, then
// put in its place, so that a running program or a reader never meets half a file (and a
// kill's copy goes at the next start). "" when it is in place, else why not.
QString writeReplacing(const QString& target, mode_t mode, const QDateTime& time,
                       const std::function<QString(QFile&)>& fill) {
    QString error;
    const bool written = win::WriteWhole(
        target,
        [&](const QString& temp) {
            QFile out(temp);
            error = out.open(QIODevice::WriteOnly | QIODevice::Truncate) ? fill(out) : out.errorString();
            if (error.isEmpty() && !out.flush())
                error = out.errorString();
            if (error.isEmpty() && time.isValid() && !out.setFileTime(time, QFileDevice::FileModificationTime))
                error = out.errorString();
            return error.isEmpty();
        },
        win::Replacing::Allowed, unsigned(mode & 0777));
    if (!written && error.isEmpty())
        error = qt_error_string(errno);
    return error;
}

// Puts the archive's entry in place of `target` when the target is missing or differs
// from it in size or time; a file holding the user's data stays. "" when the target is
// as the archive has it, else why it is not.
QString restoreEntry(zip::ZipArchive* archive, const zip::ZipEntryInfo& info, const QString& installDir,
                     const QString& target) {
    const qint64 time = zip::ZipEntryFileTime(info);
    struct stat st {};
    if (::lstat(QFile::encodeName(target).constData(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            return QStringLiteral("not a plain file; left as it is");
        if ((st.st_size == qint64(info.uncompressedSize) && st.st_mtime == time) || holdsUserData(target))
            return QString();
    }
    const QString folder = QFileInfo(target).absolutePath();
    const auto inside = [&] { return folder == QDir::cleanPath(installDir) || IsInside(installDir, folder); };
    if (!inside())
        return QStringLiteral("it would lie outside the installation folder");
    if (const QString notMade = sfx::makeFolders(folder); !notMade.isEmpty())
        return notMade;
    if (!inside())
        return QStringLiteral("it would lie outside the installation folder");
    if (info.encrypted() || zip::ZipOpenEntry(archive, QByteArray()) != zip::ZipOk)
        return QStringLiteral("the installation's copy of it cannot be read");
    const QString error = writeReplacing(
        target, zip::ZipEntryFileMode(info), time >= 0 ? QDateTime::fromSecsSinceEpoch(time) : QDateTime(),
        [&](QFile& out) {
            std::vector<char> chunk(1 << 16);
            qint64 total = 0;
            int n = 0;
            while ((n = zip::ZipReadEntry(archive, chunk.data(), int(chunk.size()))) > 0) {
                if (out.write(chunk.data(), n) != n)
                    return out.errorString();
                total += n;
            }
            const int closed = zip::ZipCloseEntry(archive);
            if (n < 0 || total != qint64(info.uncompressedSize) || closed != zip::ZipOk)
                return QStringLiteral("the installation's copy of it is damaged");
            return QString();
        });
    zip::ZipCloseEntry(archive); // left open when the temporary file could not be made
    return error;
}

// Brings the files the archive at `archivePath` holds up to date: `targetOf` gives each
// stored name's installed path ("" leaves the entry out). The names met go to `found`;
// what could not be put in place goes to `problems`.
void restoreFromArchive(const QString& archivePath, const QString& installDir,
                        const std::function<QString(const QString&)>& targetOf, QSet<QString>& found,
                        QStringList& problems) {
    const ArchivePtr archive = openArchive(archivePath);
    if (!archive) {
        problems << problemLine(archivePath, QStringLiteral("the installation's copy cannot be read"));
        return;
    }
    int rc = zip::ZipGoToFirstEntry(archive.get());
    for (; rc == zip::ZipOk; rc = zip::ZipGoToNextEntry(archive.get())) {
        zip::ZipEntryInfo info;
        QByteArray stored;
        if ((rc = zip::ZipGetEntryInfo(archive.get(), &info, &stored)) != zip::ZipOk)
            break;
        const QString name = QString::fromUtf8(stored);
        // Names the self-extractor refuses were never unpacked.
        if (name.endsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || !zip::isSafeEntryName(name))
            continue;
        const QString target = targetOf(name);
        if (target.isEmpty())
            continue;
        found.insert(name);
        if (const QString why = restoreEntry(archive.get(), info, installDir, target); !why.isEmpty())
            problems << problemLine(target, why);
    }
    if (rc != zip::ZipNoMoreEntries)
        problems << problemLine(archivePath, QStringLiteral("the installation's copy is damaged"));
}

// The folder the RunTime program in `distFolder` unpacked into, inside `installDir`;
// "" when the installation carries no RunTime or its answer file names another place.
QString runtimeFolder(const QString& installDir, const QString& distFolder) {
    if (!isPlainFile(distFolder + QStringLiteral("/zBase.exe")))
        return QString();
    const QString answer =
        setupdat::readProfileSection(distFolder + QStringLiteral("/Setup.iss"), QStringLiteral("Runtime"))
            .value(QStringLiteral("folder"), QStringLiteral("."));
    const QString target = QDir::cleanPath(QDir(installDir).filePath(answer));
    return target == QDir::cleanPath(installDir) || IsInside(installDir, target) ? target : QString();
}

// The self-extractor's settings are never unpacked.
bool isSettingsEntry(const QString& name) { return name.compare(QLatin1String("sfx.ini"), Qt::CaseInsensitive) == 0; }

} // namespace

namespace {

enum class CopyResult { NoSource, Unchanged, Copied, Failed };

CopyResult copyRule(const QString& source, const QString& target, QString* error) {
    // Plain stat calls: a repair compares thousands of unchanged files.
    struct stat src {};
    if (::stat(QFile::encodeName(source).constData(), &src) != 0 || !S_ISREG(src.st_mode))
        return CopyResult::NoSource;
    struct stat tgt {};
    if (::lstat(QFile::encodeName(target).constData(), &tgt) == 0 && S_ISREG(tgt.st_mode) &&
        (tgt.st_mtime == src.st_mtime || holdsUserData(target)))
        return CopyResult::Unchanged;
    const QString why = writeReplacing(target, src.st_mode, QFileInfo(source).lastModified(), [&](QFile& out) {
        QFile in(source);
        if (!in.open(QIODevice::ReadOnly))
            return in.errorString();
        QByteArray chunk;
        while (!(chunk = in.read(1 << 20)).isEmpty())
            if (out.write(chunk) != chunk.size())
                return out.errorString();
        return in.error() == QFileDevice::NoError ? QString() : in.errorString();
    });
    if (error)
        *error = why;
    return why.isEmpty() ? CopyResult::Copied : CopyResult::Failed;
}

} // namespace

bool CopyIfChanged(const QString& source, const QString& target, QString* error) {
    return copyRule(source, target, error) == CopyResult::Copied;
}

QString DesktopExec(const QStringList& arguments) {
    QStringList quoted;
    for (QString a : arguments) {
        a.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
            .replace(QLatin1Char('"'), QLatin1String("\\\""))
            .replace(QLatin1Char('`'), QLatin1String("\\`"))
            .replace(QLatin1Char('$'), QLatin1String("\\$"))
            .replace(QLatin1Char('%'), QLatin1String("%%"));
        quoted << QLatin1Char('"') + a + QLatin1Char('"');
    }
    // The value itself is a string of the entry: its backslashes are escaped once more.
    return entryValue(quoted.join(QLatin1Char(' ')));
}

QStringList OpenCommand(const QString& file) {
    if (QFileInfo(file).isExecutable())
        return {file};
    return {QStringLiteral("xdg-open"), file};
}

bool WriteDesktopEntry(const QString& path, const QString& caption, const QStringList& command, const QString& folder,
                       const QString& icon) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=") + entryValue(caption) +
        QStringLiteral("\nExec=") + DesktopExec(command) + QStringLiteral("\nPath=") + entryValue(folder) +
        QStringLiteral("\nIcon=") + entryValue(icon) + QStringLiteral("\nTerminal=false\n");
    // Put in place whole, over whatever stands there (a link is replaced, never written through).
    return win::WriteWholeBytes(path, text.toUtf8());
}

QString StartMenuLink(const HelperState& s, const QString& group, const QString& caption) {
    return linkIn(s.gstrProgramsDir, group, caption);
}

QString DesktopLink(const HelperState& s, const QString& caption) {
    if (s.gstrDesktopDir.isEmpty() || !IsSingleSegment(caption))
        return QString();
    return s.gstrDesktopDir + QLatin1Char('/') + caption + kDesktopSuffix;
}

void RemoveShortcut(const HelperState& s, const QString& group, const QString& caption) {
    if (const QString link = StartMenuLink(s, group, caption); !link.isEmpty())
        removeEntry(link);
}

void RemoveDesktopShortcut(const HelperState& s, const QString& caption) {
    if (const QString link = DesktopLink(s, caption); !link.isEmpty())
        removeEntry(link);
}

QString UninstallLauncher(const HelperState& s) { return StartMenuLink(s, s.gstrStartMenuGroup, launcherCaption(s)); }

void RegisterFile(const QString& file) {
    if (com::pluginProgIds(file).isEmpty()) {
        ui::MsgBox(QStringLiteral("Unable to register file ") + file, ui::vbCritical);
        return;
    }
    const QString folder = com::userPluginFolder();
    QString why = sfx::makeFolders(folder);
    const QString copy = folder + QLatin1Char('/') + GetNamePart(file);
    if (why.isEmpty() && !CopyIfChanged(file, copy, &why) && why.isEmpty() && !QFileInfo(copy).isFile())
        why = QStringLiteral("it was not copied");
    if (!why.isEmpty())
        ui::MsgBox(QStringLiteral("Error registering file ") + file + QStringLiteral("\rThe plug-in folder ") + folder +
                       QStringLiteral(" cannot take it: ") + why,
                   ui::vbCritical);
}

void UnregisterFile(const QString& file) {
    const QString copy = com::userPluginFolder() + QLatin1Char('/') + GetNamePart(file);
    if (!com::pluginProgIds(copy).isEmpty())
        removeEntry(copy);
}

void CheckDatabaseLibraries() {
    struct Needed {
        const char* library;
        int version;
        const char* package;
    };
    static const Needed needed[] = {{"sqlite3", 0, "libsqlite3-0"}, {"pq", 5, "libpq5"}, {"odbc", 2, "libodbc2"}};
    QStringList missing;
    for (const Needed& n : needed) {
        QLibrary lib(QString::fromLatin1(n.library), n.version);
        if (!lib.load())
            missing << QString::fromLatin1(n.package);
    }
    if (!missing.isEmpty())
        ui::MsgBox(QStringLiteral("The application needs these packages, which are not installed:\r") +
                       missing.join(QStringLiteral(", ")),
                   ui::vbInformation);
}

RunOutcome RunInstall(HelperState& s, QWidget*) {
    RunOutcome outcome;
    if (!SaveUninstallValues(s))
        return outcome;
    if (IsSingleSegment(s.gstrStartMenuGroup))
        QDir().mkpath(s.gstrProgramsDir + s.gstrStartMenuGroup);
    writeUninstallLauncher(s);
    const QString dist = s.gstrInstallDir + QLatin1Char('/') + s.gstrInstallDistSubDir + QLatin1Char('/');
    const bool distSafe = IsSingleSegment(s.gstrInstallDistSubDir) && IsInside(s.gstrInstallDir, dist);
    const QString kept = dist + QLatin1String(setupdat::kDatabaseFilesProgram);
    const bool haveKept = distSafe && isPlainFile(kept);
    if (distSafe)
        RestoreRuntimeFiles(s.gstrInstallDir, s.gstrInstallDir + QLatin1Char('/') + s.gstrInstallDistSubDir,
                            outcome.problems);
    for (int slot = 1; slot <= setupdat::kPackageSlots; ++slot) {
        Package p;
        if (!openPackage(s, slot, p)) {
            // A package file that went missing comes back from the kept copy first: the
            // package's files, links and what to uninstall are all read from it.
            const QString file = GetNamePart(slotText(s, setupdat::packagePath(slot)));
            if (!haveKept || p.folder.isEmpty() || !IsSingleSegment(file) ||
                QFileInfo(p.folder + QLatin1Char('/') + file).exists())
                continue;
            QSet<QString> found;
            const QString stored = p.name + QLatin1Char('/') + file;
            restoreFromArchive(
                kept, s.gstrInstallDir,
                [&](const QString& name) { return name == stored ? p.folder + QLatin1Char('/') + file : QString(); },
                found, outcome.problems);
            if (found.isEmpty())
                outcome.problems << problemLine(p.folder + QLatin1Char('/') + file,
                                                QStringLiteral("missing, and the installation keeps no copy of it"));
            if (!openPackage(s, slot, p))
                continue;
        }
        // The distribution sub-folder's copy of a file comes first; the packages' files
        // themselves come from the database-files program kept there.
        const bool copies = distSafe && p.name.compare(s.gstrInstallDistSubDir, Qt::CaseInsensitive) != 0;
        QHash<QString, QString> fromKept; // stored name -> installed path
        for (const PackageFileEntry& e : s.gPackageFiles) {
            const QString target = targetOf(p, e);
            if (target.isEmpty() || !copies)
                continue;
            const QString name = inPackage(p, target);
            QString error;
            const CopyResult copied =
                isPackageFileName(name) ? CopyResult::NoSource : copyRule(dist + name, target, &error);
            if (copied == CopyResult::NoSource)
                fromKept.insert(p.name + QLatin1Char('/') + name, target);
            else if (copied == CopyResult::Failed)
                outcome.problems << problemLine(target, error);
        }
        QSet<QString> found;
        if (haveKept && !fromKept.isEmpty())
            restoreFromArchive(
                kept, s.gstrInstallDir, [&](const QString& name) { return fromKept.value(name); }, found,
                outcome.problems);
        for (auto it = fromKept.cbegin(); it != fromKept.cend(); ++it)
            if (!found.contains(it.key()) && !QFileInfo(it.value()).exists() && !QFileInfo(it.value()).isSymLink())
                outcome.problems << problemLine(it.value(),
                                                QStringLiteral("missing, and the installation keeps no copy of it"));
        if (!s.gblnPrivateGroup) {
            QStringList files;
            for (const PackageFileEntry& e : s.gPackageFiles)
                if (const QString target = targetOf(p, e); !target.isEmpty())
                    files << target;
            shareWithEveryUser(s.gstrInstallDir, p.folder, files);
        }
        for (const PackageFileEntry& e : s.gPackageFiles) {
            const QString target = targetOf(p, e);
            if (target.isEmpty() || !(e.blnFileSelfReg || e.blnFileStartMenu) || !isPlainFile(target))
                continue;
            if (e.blnFileSelfReg)
                RegisterFile(target);
            if (e.blnFileStartMenu)
                makeShortcuts(s, target, TrimNulls(e.strFileStartMenuCaption).trimmed());
        }
    }
    if (s.gudtSetupDat.flag(setupdat::kIncludeMdac))
        CheckDatabaseLibraries();
    outcome.ran = true;
    return outcome;
}

void RestoreRuntimeFiles(const QString& installDir, const QString& distFolder, QStringList& problems) {
    const QString target = runtimeFolder(installDir, distFolder);
    if (target.isEmpty())
        return;
    QSet<QString> found;
    restoreFromArchive(
        distFolder + QStringLiteral("/zBase.exe"), installDir,
        [&](const QString& name) {
            return isSettingsEntry(name) ? QString() : target + QLatin1Char('/') + name;
        },
        found, problems);
}

namespace {

// The RunTime's files and folders below the folder its program unpacked into; nothing
// when the installation keeps no RunTime program.
struct RuntimeParts {
    QString target;
    QStringList files;
    QStringList folders; // deepest first
};

RuntimeParts runtimeParts(const QString& installDir, const QString& distFolder) {
    RuntimeParts parts;
    parts.target = runtimeFolder(installDir, distFolder);
    if (parts.target.isEmpty())
        return parts;
    const ArchivePtr archive = openArchive(distFolder + QStringLiteral("/zBase.exe"));
    if (!archive)
        return parts;
    QSet<QString> folders;
    for (int rc = zip::ZipGoToFirstEntry(archive.get()); rc == zip::ZipOk; rc = zip::ZipGoToNextEntry(archive.get())) {
        zip::ZipEntryInfo info;
        QByteArray stored;
        if (zip::ZipGetEntryInfo(archive.get(), &info, &stored) != zip::ZipOk)
            break;
        QString name = QString::fromUtf8(stored).replace(QLatin1Char('\\'), QLatin1Char('/'));
        const bool folder = name.endsWith(QLatin1Char('/'));
        while (name.endsWith(QLatin1Char('/')))
            name.chop(1);
        // An unsafe name was never written.
        if (name.isEmpty() || isSettingsEntry(name) || !zip::isSafeEntryName(name))
            continue;
        for (qsizetype at = name.indexOf(QLatin1Char('/')); at > 0; at = name.indexOf(QLatin1Char('/'), at + 1))
            folders.insert(parts.target + QLatin1Char('/') + name.left(at));
        const QString path = parts.target + QLatin1Char('/') + name;
        if (folder)
            folders.insert(path);
        else if (IsInside(installDir, QFileInfo(path).absolutePath()) ||
                 QFileInfo(path).absolutePath() == QDir::cleanPath(installDir))
            parts.files << path; // never through a linked folder to somewhere else
    }
    parts.folders = QStringList(folders.cbegin(), folders.cend());
    std::sort(parts.folders.begin(), parts.folders.end(),
              [](const QString& a, const QString& b) { return a.count(QLatin1Char('/')) > b.count(QLatin1Char('/')); });
    return parts;
}

} // namespace

void RemoveRuntimeFiles(const QString& installDir, const QString& distFolder, QStringList* left) {
    const RuntimeParts parts = runtimeParts(installDir, distFolder);
    for (const QString& file : parts.files)
        removeOwned(file, left);
    // Deepest first, and only what is empty: a file someone added keeps its folder.
    for (const QString& folder : parts.folders)
        removeIfEmpty(folder);
}

void SetUninstallStopHook(std::function<bool()> stopAfterStep) { stopHook() = std::move(stopAfterStep); }

namespace {

// What an uninstall removes after the entry, in this order: the RunTime program goes
// before the texts and settings, the setup program, which starts the rest, last of all.
constexpr const char* kLastDistFiles[] = {"Setup.iss", "zBase.exe"};
constexpr const char* kLastSetupFiles[] = {"_qzInfo.dat", "_lang.ini", "setup.exe"};

// The installation folder holds nothing but what an uninstall removes after the entry,
// and the RunTime the setup program put back to start the helper again.
bool onlyLastSetupFiles(const HelperState& s) {
    QSet<QString> last;
    for (const char* name : kLastSetupFiles)
        last.insert(s.gstrInstallDir + QLatin1Char('/') + QLatin1String(name));
    if (IsSingleSegment(s.gstrInstallDistSubDir)) {
        const QString dist = s.gstrInstallDir + QLatin1Char('/') + s.gstrInstallDistSubDir;
        for (const char* name : kLastDistFiles)
            last.insert(dist + QLatin1Char('/') + QLatin1String(name));
        const RuntimeParts runtime = runtimeParts(s.gstrInstallDir, dist);
        last.unite(QSet<QString>(runtime.files.cbegin(), runtime.files.cend()));
    }
    QDirIterator it(s.gstrInstallDir, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo fi(it.next());
        if (fi.isSymLink() || (!fi.isDir() && !last.contains(fi.filePath())))
            return false;
    }
    return true;
}

// The databases among what is left in `dir`: the question names them, since Yes takes
// them too (the copies a re-install kept among them).
QStringList databasesIn(const QString& dir) {
    QStringList found;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (isPlainFile(file) && isDatabase(file))
            found << QDir::toNativeSeparators(file);
    }
    found.sort();
    return found;
}

void uninstallRun(HelperState& s, QStringList& left) {
    const QString dir = s.gstrInstallDir;
    // An uninstall cut short after its entry went left only the setup's own last files:
    // they go now, with nothing else.
    if (!s.gblnFirst && !s.gblnEntryFound && onlyLastSetupFiles(s))
        s.gblnFirst = true;
    for (int slot = 1; slot <= setupdat::kPackageSlots; ++slot) {
        Package p;
        if (!openPackage(s, slot, p)) {
            if (s.gblnFirst && !p.folder.isEmpty())
                removeIfEmpty(p.folder);
            continue;
        }
        QStringList packageFiles;
        QSet<QString> subFolders;
        const qsizetype leftBefore = left.size();
        for (const PackageFileEntry& e : s.gPackageFiles) {
            const QString target = targetOf(p, e);
            if (target.isEmpty())
                continue;
            // Also the folders of files already gone: a run cut short may have emptied them.
            for (QString folder = QFileInfo(target).path(); s.gblnFirst && folder.size() > p.folder.size();
                 folder = QFileInfo(folder).path())
                subFolders.insert(folder);
            if (!isPlainFile(target))
                continue;
            if (e.blnFileStartMenu) {
                const QString caption = TrimNulls(e.strFileStartMenuCaption).trimmed();
                const QStringList command = OpenCommand(target);
                removeOwnEntry(StartMenuLink(s, s.gstrStartMenuGroup, caption), {command}, &left);
                removeOtherEntry(s, caption, command);
                removeOwnEntry(DesktopLink(s, caption), {command}, &left);
            }
            if (e.blnFileSelfReg)
                UnregisterFile(target);
            if (!s.gblnFirst)
                continue;
            if (isPackageFileName(inPackage(p, target)))
                packageFiles << target;
            else
                removeOwned(target, &left);
        }
        // Deepest first: a sub-folder goes when the package's files leave it empty, before
        // the package file that lists them, which a second run reads again; it stays with
        // a file that could not be removed.
        QStringList emptied(subFolders.cbegin(), subFolders.cend());
        std::sort(emptied.begin(), emptied.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
        for (const QString& folder : emptied)
            removeIfEmpty(folder);
        if (left.size() == leftBefore)
            for (const QString& file : packageFiles)
                removeOwned(file, &left);
        if (s.gblnFirst)
            removeIfEmpty(p.folder);
    }
    // What the setup put beside the packages goes with them: the RunTime it unpacked (the
    // setup program puts it back from zBase.exe for a second run), and its own files (the
    // readme and icon sit in the distribution folder, the licence at the top).
    const bool distSafe = s.gblnFirst && IsSingleSegment(s.gstrInstallDistSubDir);
    const QString dist = dir + QLatin1Char('/') + s.gstrInstallDistSubDir;
    if (distSafe) {
        RemoveRuntimeFiles(dir, dist, &left);
        const QString readMe = GetNamePart(slotText(s, setupdat::kReadMe));
        const QString icon = GetNamePart(TrimNulls(s.gstrIconFile).trimmed());
        for (const QString& name : {QStringLiteral("Setup.exe"), QString::fromLatin1(setupdat::kDatabaseFilesProgram),
                                    readMe, icon})
            if (IsSingleSegment(name))
                removeOwned(dist + QLatin1Char('/') + name, &left);
    }
    if (s.gblnFirst) {
        const QString licence = GetNamePart(slotText(s, setupdat::kLicense));
        for (const char* name : {"/readme.txt", "/license.txt"})
            removeOwned(dir + QLatin1String(name), &left);
        if (IsSingleSegment(licence))
            removeOwned(dir + QLatin1Char('/') + licence, &left);
    }
    // What stays keeps the entry, its launcher and the setup program: once the cause is
    // mended, the same Uninstall finishes it.
    if (!left.isEmpty())
        return;

    // The launcher in the list of programs, then the entry: from here on the
    // application is no longer listed.
    const QList<QStringList> commands{uninstallCommand(s), helperUninstallCommand(s)};
    removeOwnEntry(UninstallLauncher(s), commands, &left);
    for (const QStringList& command : commands)
        removeOtherEntry(s, launcherCaption(s), command);
    if (IsSingleSegment(s.gstrStartMenuGroup))
        for (const QString& programs : {s.gstrProgramsDir, s.gstrOtherProgramsDir})
            if (!programs.isEmpty())
                removeIfEmpty(programs + s.gstrStartMenuGroup);
    if (!DeleteUninstallEntry(s)) {
        left << problemLine(win::RegistryKey::fileOf(win::RegistryRoot::LocalMachine),
                            QStringLiteral("the uninstall entry could not be removed"));
        return;
    }
    stepDone();

    if (s.gblnFirst) {
        if (distSafe) {
            for (const char* name : kLastDistFiles)
                removeOwned(dist + QLatin1Char('/') + QLatin1String(name), &left);
            removeIfEmpty(dist);
        }
        // The setup program last: with it a second run can start.
        for (const char* name : kLastSetupFiles)
            removeOwned(dir + QLatin1Char('/') + QLatin1String(name), &left);
        ui::DoEvents();
        const QFileInfo folder(dir);
        if (folder.isSymLink()) {
            QFile::remove(dir);
        } else if (folder.isDir() && left.isEmpty()) {
            // A file that could not be removed is named below; the question is for what
            // the user or the program put there, and its default keeps it.
            if (QDir(dir).isEmpty(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
                QDir().rmdir(dir);
            } else {
                QString question = ExpandText(s.gstrUnFilesExist, dir);
                if (const QStringList databases = databasesIn(dir); !databases.isEmpty())
                    question += QStringLiteral("\r\rYes also removes these databases:\r") +
                        databases.join(QLatin1Char('\r'));
                if (ui::MsgBox(question, ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2,
                               QString::fromLatin1(kHelperTitle)) == ui::vbYes) {
                    removeTree(dir);
                    if (QFileInfo::exists(dir))
                        left << problemLine(dir, QStringLiteral("the folder could not be removed with all it holds"));
                }
            }
        }
    }
    // The shared folder (the wait picture) goes with the last application of ours, and so
    // does the file that listed them.
    if (lastEntryGone()) {
        removeTree(s.gstrCommonFilesDir + QStringLiteral("Brackenfold"));
        win::RegistryKey::removeScopeIfEmpty(win::RegistryRoot::LocalMachine);
    }
    ui::DoEvents();
}

} // namespace

// The order lets a run cut short be finished by running it again: the entry, its
// launcher, and what the setup program needs to start the helper again (its texts, the
// settings, the RunTime program it puts the helper back from) go last, after every
// other file; a file that stays keeps all of them. Package files go before the package
// file that lists them.
QStringList RunUninstall(HelperState& s, QWidget* window) {
    Q_UNUSED(window);
    QStringList left;
    try {
        uninstallRun(s, left);
    } catch (const CutShort&) {
        // As a kill leaves it: nothing more is done.
    }
    return left;
}

} // namespace qzload
