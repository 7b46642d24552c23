#include "install/bootstrap/SetupBootstrap.h"

#include "install/bootstrap/RunningPrograms.h"
#include "install/builder/InstallationOwner.h"
#include "install/builder/SetupProfile.h"
#include "install/stub/FolderLock.h"
#include "install/stub/ProgramStart.h"
#include "platform/ui/Dialogs.h"
#include "platform/zip/Archive.h"
#include "platform/zip/ZipReader.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>

#include <unistd.h>

namespace {

using Profile = QHash<QString, QString>;
using setupdat::readProfileSection;

// How a program of the setup ran.
struct Ran {
    bool started = false;
    bool ended = false; // by itself, with `code`
    int code = -1;
    QString said; // what an archive program would have shown in its boxes, or why it did not start
};

// Runs a program of the setup to its end. An archive program (`quiet`) says its failure
// on standard error instead of in boxes of its own: this program says it, once.
Ran runAndWait(const QString& program, const QStringList& arguments, const QString& folder, bool quiet = false) {
    QProcess p;
    p.setProgram(program);
    p.setArguments(arguments);
    p.setWorkingDirectory(folder);
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    QTemporaryFile messages;
    if (quiet && messages.open()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QZ_SFX_MESSAGES"), messages.fileName());
        p.setProcessEnvironment(env);
    }
    p.start();
    Ran ran;
    if (!p.waitForStarted(-1)) {
        ran.said = sfx::notStartedText(program, folder, p.errorString());
        return ran;
    }
    ran.started = true;
    ran.ended = p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit;
    ran.code = ran.ended ? p.exitCode() : -1;
    if (quiet)
        ran.said = QString::fromUtf8(messages.readAll()).trimmed().replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (ran.said.isEmpty() && !ran.ended)
        ran.said = QStringLiteral("it ended before it had finished");
    return ran;
}

// The licence screen; true when the user accepts.
bool licenceAccepted(const Profile& lang, const QString& licenceFile) {
    QFile f(licenceFile);
    if (!f.open(QIODevice::ReadOnly))
        return true; // the setup carries none
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("frmLicense"));
    dialog.setWindowTitle(lang.value(QStringLiteral("lictitle")));
    auto* layout = new QVBoxLayout(&dialog);
    auto* message = new QLabel(lang.value(QStringLiteral("licmsg")), &dialog);
    message->setWordWrap(true);
    layout->addWidget(message);
    auto* text = new QPlainTextEdit(QString::fromLocal8Bit(f.readAll()), &dialog);
    text->setReadOnly(true);
    layout->addWidget(text);
    auto* confirm = new QLabel(lang.value(QStringLiteral("licconfirm")), &dialog);
    confirm->setWordWrap(true);
    layout->addWidget(confirm);
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* yes = buttons->addButton(lang.value(QStringLiteral("licbutyes"), QStringLiteral("Yes")),
                                          QDialogButtonBox::AcceptRole);
    buttons->addButton(lang.value(QStringLiteral("licbutno"), QStringLiteral("No")), QDialogButtonBox::RejectRole);
    yes->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.resize(560, 420);
    for (;;) {
        if (dialog.exec() == QDialog::Accepted)
            return true;
        const QString leave = lang.value(QStringLiteral("licexit"));
        if (leave.isEmpty() || ui::MsgBox(leave, ui::vbYesNo | ui::vbQuestion) == ui::vbYes)
            return false;
    }
}

// The installation helper: the RunTime's, else one installed on this machine.
QString findHelper(const QString& folder) {
    const QString inFolder = QDir(folder).filePath(QStringLiteral("bin/_qzLoad"));
    if (QFileInfo(inFolder).isExecutable())
        return inFolder;
    return QStandardPaths::findExecutable(QStringLiteral("_qzLoad"));
}

// A file an archive program (the stub with its archive) writes: where, and how big.
struct ArchiveFile {
    QString path;
    qint64 size = 0;
};

// The files the archive program writes when it runs in `folder`; empty when it cannot
// be read.
QList<ArchiveFile> archiveFiles(const QString& program, const QString& folder) {
    QList<ArchiveFile> files;
    zip::ZipArchive* archive = zip::ZipOpenArchive(program);
    if (!archive)
        return files;
    for (int rc = zip::ZipGoToFirstEntry(archive); rc == zip::ZipOk; rc = zip::ZipGoToNextEntry(archive)) {
        zip::ZipEntryInfo info;
        QByteArray stored;
        if (zip::ZipGetEntryInfo(archive, &info, &stored) != zip::ZipOk)
            break;
        const QString name = QString::fromUtf8(stored);
        if (name.endsWith(QLatin1Char('/')) || !zip::isSafeEntryName(name) ||
            name.compare(QLatin1String("sfx.ini"), Qt::CaseInsensitive) == 0)
            continue;
        files.append({QDir(folder).filePath(name), qint64(info.uncompressedSize)});
    }
    zip::ZipCloseArchive(archive);
    return files;
}

// Every SQLite database begins with these 16 bytes (the text and its NUL).
bool isDatabase(const QString& path) {
    QFile f(path);
    return !QFileInfo(path).isSymLink() && f.open(QIODevice::ReadOnly) &&
        f.read(16) == QByteArray("SQLite format 3", 16);
}

bool renamePath(const QString& from, const QString& to) {
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// A database goes with its journal: SQLite rolls a cut-off change back from it.
bool moveDatabase(const QString& from, const QString& to) {
    if (!renamePath(from, to))
        return false;
    for (const char* companion : {"-journal", "-wal"})
        if (QFileInfo::exists(from + QLatin1String(companion)))
            renamePath(from + QLatin1String(companion), to + QLatin1String(companion));
    QFile::remove(from + QStringLiteral("-shm"));
    return true;
}

// "<file>.bak", else "<file>.bak-2", ...: never over a copy an earlier run kept.
QString freeCopyName(const QString& path) {
    QString name = path + QStringLiteral(".bak");
    for (int n = 2; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++n)
        name = path + QStringLiteral(".bak-%1").arg(n);
    return name;
}

// A database of the installation that the unpack would replace, set aside meanwhile.
struct SetAside {
    QString path;
    QString copy;
    bool keep = true;
};

// The databases to keep (all of them when the unpack failed) take their places again;
// the others stay under their copy names.
void putDatabasesBack(const QList<SetAside>& aside, bool all) {
    for (const SetAside& a : aside) {
        if (!a.keep && !all)
            continue;
        for (const char* companion : {"-journal", "-wal", "-shm"})
            QFile::remove(a.path + QLatin1String(companion));
        if (!moveDatabase(a.copy, a.path))
            ui::MsgBox(QStringLiteral("Your database could not be put back in its place: it is kept as ") +
                           QDir::toNativeSeparators(a.copy) + QStringLiteral(" (") + qt_error_string(errno) +
                           QStringLiteral("). Move it to ") + QDir::toNativeSeparators(a.path) +
                           QStringLiteral(" to use it."),
                       ui::vbExclamation);
    }
}

// Asks about each database the database-files program would replace and moves it aside
// under a free copy name; false (after its box) when one cannot be moved: nothing is
// unpacked then.
bool setDatabasesAside(const QString& program, const QString& folder, QList<SetAside>& aside) {
    for (const ArchiveFile& file : archiveFiles(program, folder)) {
        if (!QFileInfo(file.path).isFile() || !isDatabase(file.path))
            continue;
        SetAside a{file.path, freeCopyName(file.path)};
        a.keep = ui::MsgBox(QDir::toNativeSeparators(a.path) +
                                QStringLiteral(" is already installed and may hold data entered into it.\r\r"
                                               "Keep it? Yes keeps it as it is. No installs the setup's copy in its "
                                               "place and keeps yours as ") +
                                QDir::toNativeSeparators(a.copy) + QLatin1Char('.'),
                            ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton1) != ui::vbNo;
        if (!moveDatabase(a.path, a.copy)) {
            ui::MsgBox(QStringLiteral("The database ") + QDir::toNativeSeparators(a.path) +
                           QStringLiteral(" could not be set aside as ") + QDir::toNativeSeparators(a.copy) +
                           QStringLiteral(": ") + qt_error_string(errno) +
                           QStringLiteral(".\rNothing of the application was installed; it is as it was."),
                       ui::vbCritical);
            putDatabasesBack(aside, true);
            return false;
        }
        aside.append(a);
    }
    return true;
}

// The RunTime's files are all there, as large as the RunTime program has them.
bool runtimeComplete(const QString& runtime, const QString& target) {
    const QList<ArchiveFile> files = archiveFiles(runtime, target);
    return !files.isEmpty() && std::all_of(files.cbegin(), files.cend(), [](const ArchiveFile& f) {
        const QFileInfo fi(f.path);
        return fi.isFile() && fi.size() == f.size;
    });
}

// What an installation run unpacked that was not there before: it goes again when the
// run stops before the helper installed anything.
struct Unpacked {
    QStringList files;
    QStringList folders; // deepest first

    // Notes which of the files `program` writes into `target` (and their folders) are new.
    void noteNew(const QString& program, const QString& target) {
        for (const ArchiveFile& f : archiveFiles(program, target)) {
            if (QFileInfo::exists(f.path) || QFileInfo(f.path).isSymLink())
                continue;
            files << f.path;
            for (QString up = QFileInfo(f.path).path(); up.size() > target.size() && !QFileInfo::exists(up);
                 up = QFileInfo(up).path())
                if (!folders.contains(up))
                    folders << up;
        }
        std::sort(folders.begin(), folders.end(),
                  [](const QString& a, const QString& b) { return a.count(QLatin1Char('/')) > b.count(QLatin1Char('/')); });
    }
    void remove() const {
        for (const QString& file : files)
            if (const QFileInfo fi(file); fi.isFile() || fi.isSymLink())
                QFile::remove(file);
        for (const QString& folder : folders)
            QDir().rmdir(folder);
    }
};

// Unpacks the RunTime program of the distribution folder into the folder its answer file
// names; with `onlyWhenIncomplete`, only when a file of it is missing or damaged. False
// after its box (with why) when it could not; the files it made are noted in `made`.
bool unpackRuntime(const Profile& lang, const QString& folder, bool onlyWhenIncomplete, Unpacked* made = nullptr) {
    const QString dist = QDir(folder).filePath(lang.value(QStringLiteral("distdir")));
    const QString runtime = QDir(dist).filePath(QStringLiteral("zBase.exe"));
    if (lang.value(QStringLiteral("includefiles")).compare(QLatin1String("T"), Qt::CaseInsensitive) != 0 ||
        !QFileInfo(runtime).isFile())
        return true;
    const Profile answers = readProfileSection(QDir(dist).filePath(QStringLiteral("Setup.iss")), QStringLiteral("Runtime"));
    const QString target =
        QDir::cleanPath(QDir(folder).filePath(answers.value(QStringLiteral("folder"), QStringLiteral("."))));
    const bool inside = target == folder || target.startsWith(folder + QLatin1Char('/'));
    if (inside && onlyWhenIncomplete && runtimeComplete(runtime, target))
        return true;
    QString why = QStringLiteral("the folder lies outside the installation");
    if (inside) {
        if (made)
            made->noteNew(runtime, target);
        if (const QString notMade = sfx::makeFolders(target); !notMade.isEmpty()) {
            why = notMade;
        } else {
            const Ran ran = runAndWait(runtime, {}, target, true);
            if (ran.ended && ran.code == 0)
                return true;
            why = ran.said.isEmpty() ? QStringLiteral("it ended with status %1").arg(ran.code) : ran.said;
        }
    }
    ui::MsgBox(QStringLiteral("The Quillark RunTime could not be unpacked into ") + QDir::toNativeSeparators(target) +
                   QStringLiteral(": ") + why,
               ui::vbCritical);
    return false;
}

const QLatin1String kUninstallTag("UNINSTALL:");

// What the uninstall removes last, the setup program last of all, and the work file a
// setup stopped at its question leaves: a folder that holds only these (and no RunTime
// program to start the helper from) is an uninstall cut short after its entry went.
QStringList setupLeftovers(const QString& folder, const QString& distName) {
    QStringList names{QString::fromLatin1(setupdat::kDatabaseFilesProgram), QStringLiteral("_qzInfo.dat"),
                      QStringLiteral("_lang.ini"), QStringLiteral("setup.exe")};
    if (!distName.isEmpty() && !distName.contains(QLatin1Char('/')) && distName != QLatin1String("..") &&
        distName != QLatin1String("."))
        names.prepend(distName + QStringLiteral("/Setup.iss"));
    QStringList paths;
    for (const QString& name : names)
        paths << QDir(folder).filePath(name);
    return paths;
}

// Finishes an uninstall that was cut short after its entry went, where no helper can be
// started any more: true (after its box) when the folder held only the setup's last files.
bool finishCutShortUninstall(const QString& folder, const Profile& lang) {
    const QString distName = lang.value(QStringLiteral("distdir"));
    const QStringList leftovers = setupLeftovers(folder, distName);
    const QString dist = QDir(folder).filePath(distName);
    QDirIterator it(folder, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo fi(it.next());
        const bool ownFolder = fi.isDir() && !fi.isSymLink() && !distName.isEmpty() && fi.filePath() == dist;
        if (!ownFolder && (fi.isSymLink() || !leftovers.contains(fi.filePath())))
            return false;
    }
    QStringList left;
    for (const QString& path : leftovers) {
        QFile f(path);
        if (f.exists() && !f.remove())
            left << QDir::toNativeSeparators(path) + QStringLiteral(": ") + f.errorString();
    }
    if (!distName.isEmpty())
        QDir().rmdir(dist);
    QDir().rmdir(folder);
    if (!left.isEmpty()) {
        ui::MsgBox(QStringLiteral("The uninstall is not complete: these files could not be removed.\r\r") +
                       left.join(QLatin1Char('\r')),
                   ui::vbExclamation);
        return true;
    }
    ui::MsgBox(lang.value(QStringLiteral("displayname"), QStringLiteral("The application")) +
                   QStringLiteral(" is removed from ") + QDir::toNativeSeparators(folder) + QLatin1Char('.'),
               ui::vbInformation);
    return true;
}

// Says who holds the folder when another setup, repair or uninstall runs in it, or why
// it cannot be opened; true when this run holds it.
bool folderTaken(const sfx::FolderLock& lock, const QString& folder) {
    if (lock.taken())
        return true;
    const QString where = QDir::toNativeSeparators(folder);
    if (!lock.error().isEmpty()) {
        ui::MsgBox(QStringLiteral("The folder ") + where + QStringLiteral(" cannot be opened: ") + lock.error() +
                       QStringLiteral(". Nothing was changed."),
                   ui::vbCritical);
        return false;
    }
    ui::MsgBox(lock.busyText(), ui::vbExclamation);
    return false;
}

// Says which of the installation's programs run (a repair, re-install or uninstall would
// change their files under them); true when none does.
bool nothingRunning(const QString& folder, const QString& what) {
    const QStringList running = setupboot::programsRunningIn(folder);
    if (running.isEmpty())
        return true;
    ui::MsgBox(QStringLiteral("The application in ") + QDir::toNativeSeparators(folder) +
                   QStringLiteral(" is running:\r") + running.join(QLatin1Char('\r')) +
                   QStringLiteral("\rClose it, then ") + what + QStringLiteral(" again. Nothing was changed."),
               ui::vbExclamation);
    return false;
}

// The helper's run on an installed application (repair or uninstall); 0 when it ended
// well. One that did not end by itself is said, with `unfinished`, unless `done` finds
// that its work was done all the same.
int runHelper(const QString& helper, const QStringList& arguments, const QString& folder, const QString& unfinished,
              const std::function<bool()>& done = {}) {
    const Ran ran = runAndWait(helper, arguments, folder);
    if (!ran.started) {
        ui::MsgBox(QStringLiteral("The installation helper ") + ran.said + QLatin1Char(' ') + unfinished, ui::vbCritical);
        return 1;
    }
    if (!ran.ended) {
        if (done && done())
            return 0;
        ui::MsgBox(QStringLiteral("The installation helper ended before it had finished: ") + unfinished, ui::vbCritical);
        return 1;
    }
    return ran.code == 0 ? 0 : 1;
}

int repairOrUninstall(const QString& folder, bool uninstall, const Profile& lang) {
    if (const QString owner = setupdat::foreignOwner(folder); !owner.isEmpty()) {
        ui::MsgBox(setupdat::foreignOwnerRefusal(folder, owner,
                                                 uninstall ? QStringLiteral("uninstalled") : QStringLiteral("repaired")),
                   ui::vbCritical);
        return 1;
    }
    const sfx::FolderLock lock(folder);
    if (!folderTaken(lock, folder))
        return 1;
    if (!nothingRunning(folder, uninstall ? QStringLiteral("uninstall it") : QStringLiteral("repair it")))
        return 1;
    // A setup stopped at its question left its work copy of the database files.
    QFile::remove(QDir(folder).filePath(QLatin1String(setupdat::kDatabaseFilesProgram)));
    // The helper runs on the RunTime's libraries: they come back before it starts.
    if (!unpackRuntime(lang, folder, true))
        return 1;
    const QString helper = findHelper(folder);
    if (helper.isEmpty()) {
        if (uninstall && finishCutShortUninstall(folder, lang))
            return QFileInfo::exists(folder) ? 1 : 0;
        ui::MsgBox(QStringLiteral("The installation helper _qzLoad was not found."), ui::vbCritical);
        return 1;
    }
    const QString where = QDir::toNativeSeparators(folder);
    if (uninstall) {
        // The setup's own files go last: when they are gone, so is the rest.
        const auto removed = [folder] {
            return !QFileInfo::exists(QDir(folder).filePath(QStringLiteral("setup.exe"))) &&
                !QFileInfo::exists(QDir(folder).filePath(QStringLiteral("_lang.ini"))) &&
                !QFileInfo::exists(QDir(folder).filePath(QStringLiteral("_qzInfo.dat")));
        };
        return runHelper(helper, {kUninstallTag + folder}, folder,
                         QStringLiteral("the application in ") + where +
                             QStringLiteral(" is not completely removed. Uninstall it again to finish."),
                         removed);
    }
    return runHelper(helper, {QStringLiteral("MODIFY:") + folder}, folder,
                     QStringLiteral("the repair of ") + where + QStringLiteral(" is not finished. Repair it again to finish."));
}

// Unpacks the database files into the installation folder, one sub-folder per package,
// asking first about each database there it would replace. The installation keeps their
// program in its distribution sub-folder: a repair puts back from it what went missing.
// False after its box when the files could not be unpacked.
bool unpackDatabaseFiles(const Profile& lang, const QString& folder, Unpacked& made) {
    const QString databaseFiles = QDir(folder).filePath(QLatin1String(setupdat::kDatabaseFilesProgram));
    const QString dist = QDir(folder).filePath(lang.value(QStringLiteral("distdir")));
    if (!QFileInfo(databaseFiles).isFile())
        return true;
    QList<SetAside> aside;
    if (!setDatabasesAside(databaseFiles, folder, aside))
        return false;
    made.noteNew(databaseFiles, folder);
    const Ran ran = runAndWait(databaseFiles, {}, folder, true);
    const bool unpacked = ran.ended && ran.code == 0;
    putDatabasesBack(aside, !unpacked);
    if (!unpacked) {
        ui::MsgBox(QStringLiteral("The application's files could not be unpacked into ") +
                       QDir::toNativeSeparators(folder) + QStringLiteral(": ") +
                       (ran.said.isEmpty() ? QStringLiteral("it ended with status %1").arg(ran.code) : ran.said),
                   ui::vbCritical);
        return false;
    }
    const QString distName = lang.value(QStringLiteral("distdir"));
    const QString kept = QDir(dist).filePath(QLatin1String(setupdat::kDatabaseFilesProgram));
    const bool plainName = !distName.isEmpty() && distName != QLatin1String(".") && distName != QLatin1String("..") &&
        !distName.contains(QLatin1Char('/')) && !distName.contains(QLatin1Char('\\'));
    if (!QFileInfo::exists(kept)) // a first installation's: it goes when the run stops
        made.files << kept;
    if (!QFileInfo::exists(dist))
        made.folders << dist;
    QFile::remove(kept);
    if (!plainName || !QDir().mkpath(dist) || !QFile::rename(databaseFiles, kept)) {
        QFile::remove(databaseFiles);
        ui::MsgBox(QStringLiteral("The application's files are installed, but no copy of them could be kept in ") +
                       QDir::toNativeSeparators(dist) + QStringLiteral(": a repair cannot put them back."),
                   ui::vbExclamation);
    }
    return true;
}

int install(const QString& folder, const Profile& lang) {
    const QString databaseFiles = QDir(folder).filePath(QLatin1String(setupdat::kDatabaseFilesProgram));
    Unpacked made;
    // Nothing is installed: what this run unpacked goes, and so does what the
    // self-extractor unpacked (it is told by the status).
    const auto undone = [&] {
        made.remove();
        QFile::remove(databaseFiles);
        return sfx::kRunUndone;
    };
    // The self-extractor that unpacked this setup hands its lock down; run by itself, the
    // setup takes its own. Refused, it leaves what is there to the run that holds it.
    const sfx::FolderLock lock(folder);
    if (!folderTaken(lock, folder))
        return 1;
    if (!nothingRunning(folder, QStringLiteral("run the setup")))
        return undone();
    const QString licence = lang.value(QStringLiteral("license"));
    if (!licence.isEmpty() && !licenceAccepted(lang, QDir(folder).filePath(licence)))
        return undone();
    // The RunTime unpacks itself into the folder its answer file names (the installation
    // folder itself), where the packages' programs find bin/ and lib/.
    if (!unpackRuntime(lang, folder, false, &made))
        return undone();
    if (!unpackDatabaseFiles(lang, folder, made))
        return undone();
    const QString helper = findHelper(folder);
    if (helper.isEmpty()) {
        ui::MsgBox(QStringLiteral("The installation helper _qzLoad was not found. Build the setup with "
                                  "\"Include Quillark RunTime?\" checked, or install Quillark on this machine first."),
                   ui::vbCritical);
        return undone();
    }
    const Ran ran = runAndWait(helper, {QStringLiteral("-first"), QStringLiteral("INSTALL:") + folder}, folder);
    if (!ran.started) {
        ui::MsgBox(QStringLiteral("The installation helper ") + ran.said + QStringLiteral(" Nothing was installed."),
                   ui::vbCritical);
        return undone();
    }
    if (!ran.ended) {
        ui::MsgBox(QStringLiteral("The installation helper ended before it had finished: the application in ") +
                       QDir::toNativeSeparators(folder) +
                       QStringLiteral(" is not completely installed. Run the setup again to finish it."),
                   ui::vbCritical);
        return 1;
    }
    return ran.code == 0 ? 0 : 1;
}

} // namespace

namespace setupboot {

int RunSetup(const QString& self, const QString& commandLine) {
    QString argument = commandLine.trimmed();
    if (argument.size() >= 2 && argument.startsWith(QLatin1Char('"')) && argument.endsWith(QLatin1Char('"')))
        argument = argument.mid(1, argument.size() - 2);
    // "UNINSTALL:<folder>" (the uninstall entry's command) or a folder (its repair command).
    const bool uninstall = argument.startsWith(kUninstallTag, Qt::CaseInsensitive);
    if (uninstall)
        argument = argument.mid(kUninstallTag.size());
    const bool repair = !uninstall && !argument.isEmpty();
    // One folder, one installation: a link, a relative path, ".." or a trailing "/" name
    // the folder they lead to, taken once here for the whole run and the helper's.
    const QString folder = sfx::resolvedFolder(repair || uninstall ? argument : QFileInfo(self).absolutePath());

    const Profile lang = readProfileSection(QDir(folder).filePath(QStringLiteral("_lang.ini")), QStringLiteral("Default"));
    ui::setApplicationTitle(lang.value(QStringLiteral("displayname"), QStringLiteral("Setup")));
    // An uninstall cut short after its texts went is still finished.
    if (lang.isEmpty() && !(uninstall && finishCutShortUninstall(folder, lang))) {
        ui::MsgBox(QStringLiteral("This folder holds no setup: _lang.ini is missing in ") +
                       QDir::toNativeSeparators(folder) + QLatin1Char('.'),
                   ui::vbCritical);
        return 1;
    }
    if (lang.isEmpty())
        return QFileInfo::exists(folder) ? 1 : 0;
    if (repair || uninstall)
        return repairOrUninstall(folder, uninstall, lang);
    return install(folder, lang);
}

} // namespace setupboot
