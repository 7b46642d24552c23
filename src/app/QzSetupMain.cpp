// qzsetup: the setup bootstrap, carried in every setup as "setup.exe". The self-extractor
// starts it in the folder it unpacked the setup into, the installation folder. It shows
// the licence, unpacks the Quillark RunTime there when the setup carries it, unpacks the
// database files (_qzdb.exe, kept in the distribution sub-folder for repairs) and hands
// over to the installation helper _qzLoad.
// Started with a folder (the uninstall entry's repair command), or with "UNINSTALL:" and
// the folder (its uninstall command), it first puts back the RunTime files the helper
// itself needs, then hands that installation to the helper to be repaired or removed. A database already in the folder stays unless the user says otherwise,
// and is never gone without a copy.
// The texts come from the setup's "_lang.ini", written by Kitwright.
#include "install/builder/InstallationOwner.h"
#include "install/builder/SetupProfile.h"
#include "platform/ui/Dialogs.h"
#include "platform/zip/Archive.h"
#include "platform/zip/ZipReader.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace {

using Profile = QHash<QString, QString>;
using setupdat::readProfileSection;

// Runs a program of the setup to its end; its exit code, or -1 when it could not run
// or did not end by itself (a crash, a kill).
int runAndWait(const QString& program, const QStringList& arguments, const QString& folder) {
    QProcess p;
    p.setProgram(program);
    p.setArguments(arguments);
    p.setWorkingDirectory(folder);
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start();
    if (!p.waitForStarted(-1) || !p.waitForFinished(-1))
        return -1;
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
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

// Unpacks the RunTime program of the distribution folder into the folder its answer file
// names; with `onlyWhenIncomplete`, only when a file of it is missing or damaged. False
// after its box when it could not.
bool unpackRuntime(const Profile& lang, const QString& folder, bool onlyWhenIncomplete) {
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
    if (!inside || !QDir().mkpath(target) || runAndWait(runtime, {}, target) != 0) {
        ui::MsgBox(QStringLiteral("The Quillark RunTime could not be unpacked into ") + QDir::toNativeSeparators(target) +
                       QLatin1Char('.'),
                   ui::vbCritical);
        return false;
    }
    return true;
}

// The helper's run; 0 when it ended well. One that did not end by itself is said, with
// `unfinished`: what is left undone and how to finish it.
int runHelper(const QString& helper, const QStringList& arguments, const QString& folder, const QString& unfinished) {
    const int code = runAndWait(helper, arguments, folder);
    if (code == -1)
        ui::MsgBox(QStringLiteral("The installation helper ended before it had finished: ") + unfinished, ui::vbCritical);
    return code == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString self = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    QString argument = app.arguments().mid(1).join(QLatin1Char(' ')).trimmed();
    if (argument.size() >= 2 && argument.startsWith(QLatin1Char('"')) && argument.endsWith(QLatin1Char('"')))
        argument = argument.mid(1, argument.size() - 2);
    // "UNINSTALL:<folder>" (the uninstall entry's command) or a folder (its repair command).
    const QLatin1String uninstallTag("UNINSTALL:");
    const bool uninstall = argument.startsWith(uninstallTag, Qt::CaseInsensitive);
    if (uninstall)
        argument = argument.mid(uninstallTag.size());
    const bool repair = !uninstall && !argument.isEmpty();
    const QString folder = QDir::cleanPath(repair || uninstall ? argument : QFileInfo(self).absolutePath());

    const Profile lang = readProfileSection(QDir(folder).filePath(QStringLiteral("_lang.ini")), QStringLiteral("Default"));
    ui::setApplicationTitle(lang.value(QStringLiteral("displayname"), QStringLiteral("Setup")));
    if (lang.isEmpty()) {
        ui::MsgBox(QStringLiteral("This folder holds no setup: _lang.ini is missing in ") +
                       QDir::toNativeSeparators(folder) + QLatin1Char('.'),
                   ui::vbCritical);
        return 1;
    }

    if (repair || uninstall) {
        if (const QString owner = setupdat::foreignOwner(folder); !owner.isEmpty()) {
            ui::MsgBox(setupdat::foreignOwnerRefusal(folder, owner,
                                                     uninstall ? QStringLiteral("uninstalled") : QStringLiteral("repaired")),
                       ui::vbCritical);
            return 1;
        }
        // The helper runs on the RunTime's libraries: they come back before it starts.
        if (!unpackRuntime(lang, folder, true))
            return 1;
        const QString helper = findHelper(folder);
        if (helper.isEmpty()) {
            ui::MsgBox(QStringLiteral("The installation helper _qzLoad was not found."), ui::vbCritical);
            return 1;
        }
        const QString where = QDir::toNativeSeparators(folder);
        return uninstall ? runHelper(helper, {QStringLiteral("UNINSTALL:") + folder}, folder,
                                     QStringLiteral("the application in ") + where +
                                         QStringLiteral(" is not completely removed. Uninstall it again to finish."))
                         : runHelper(helper, {QStringLiteral("MODIFY:") + folder}, folder,
                                     QStringLiteral("the repair of ") + where +
                                         QStringLiteral(" is not finished. Repair it again to finish."));
    }

    const QString licence = lang.value(QStringLiteral("license"));
    if (!licence.isEmpty() && !licenceAccepted(lang, QDir(folder).filePath(licence)))
        return 1;

    // The RunTime unpacks itself into the folder its answer file names (the installation
    // folder itself), where the packages' programs find bin/ and lib/.
    if (!unpackRuntime(lang, folder, false))
        return 1;

    // The database files unpack into the installation folder, one sub-folder per package.
    // The installation keeps their program in its distribution sub-folder: a repair puts
    // back from it what went missing.
    const QString databaseFiles = QDir(folder).filePath(QLatin1String(setupdat::kDatabaseFilesProgram));
    const QString dist = QDir(folder).filePath(lang.value(QStringLiteral("distdir")));
    if (QFileInfo(databaseFiles).isFile()) {
        QList<SetAside> aside;
        if (!setDatabasesAside(databaseFiles, folder, aside))
            return 1;
        const bool unpacked = runAndWait(databaseFiles, {}, folder) == 0;
        putDatabasesBack(aside, !unpacked);
        if (!unpacked) {
            ui::MsgBox(QStringLiteral("The application's files could not be unpacked into ") +
                           QDir::toNativeSeparators(folder) + QLatin1Char('.'),
                       ui::vbCritical);
            return 1;
        }
        const QString distName = lang.value(QStringLiteral("distdir"));
        const QString kept = QDir(dist).filePath(QLatin1String(setupdat::kDatabaseFilesProgram));
        const bool plainName = !distName.isEmpty() && distName != QLatin1String(".") &&
            distName != QLatin1String("..") && !distName.contains(QLatin1Char('/')) &&
            !distName.contains(QLatin1Char('\\'));
        QFile::remove(kept);
        if (!plainName || !QDir().mkpath(dist) || !QFile::rename(databaseFiles, kept)) {
            QFile::remove(databaseFiles);
            ui::MsgBox(QStringLiteral("The application's files are installed, but no copy of them could be kept in ") +
                           QDir::toNativeSeparators(dist) + QStringLiteral(": a repair cannot put them back."),
                       ui::vbExclamation);
        }
    }

    const QString helper = findHelper(folder);
    if (helper.isEmpty()) {
        ui::MsgBox(QStringLiteral("The installation helper _qzLoad was not found. Build the setup with "
                                  "\"Include Quillark RunTime?\" checked, or install Quillark on this machine first."),
                   ui::vbCritical);
        return 1;
    }
    return runHelper(helper, {QStringLiteral("-first"), QStringLiteral("INSTALL:") + folder}, folder,
                     QStringLiteral("the application in ") + QDir::toNativeSeparators(folder) +
                         QStringLiteral(" is not completely installed. Run the setup again to finish it."));
}
