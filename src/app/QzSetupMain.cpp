// qzsetup: the setup bootstrap, carried in every setup as "setup.exe". The self-extractor
// starts it in the folder it unpacked the setup into, the installation folder. It shows
// the licence, unpacks the Quillark RunTime there when the setup carries it, unpacks the
// database files (_qzdb.exe, kept in the distribution sub-folder for repairs) and hands
// over to the installation helper _qzLoad.
// Started with a folder (the uninstall entry's repair command) it hands that installation
// to the helper to be repaired.
// The texts come from the setup's "_lang.ini", written by Kitwright.
#include "install/builder/SetupProfile.h"
#include "platform/ui/Dialogs.h"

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

namespace {

using Profile = QHash<QString, QString>;
using setupdat::readProfileSection;

// Runs a program of the setup to its end; its exit code, or -1 when it could not run.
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

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString self = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    QString argument = app.arguments().mid(1).join(QLatin1Char(' ')).trimmed();
    if (argument.size() >= 2 && argument.startsWith(QLatin1Char('"')) && argument.endsWith(QLatin1Char('"')))
        argument = argument.mid(1, argument.size() - 2);
    const bool repair = !argument.isEmpty();
    const QString folder = QDir::cleanPath(repair ? argument : QFileInfo(self).absolutePath());

    const Profile lang = readProfileSection(QDir(folder).filePath(QStringLiteral("_lang.ini")), QStringLiteral("Default"));
    ui::setApplicationTitle(lang.value(QStringLiteral("displayname"), QStringLiteral("Setup")));
    if (lang.isEmpty()) {
        ui::MsgBox(QStringLiteral("This folder holds no setup: _lang.ini is missing in ") +
                       QDir::toNativeSeparators(folder) + QLatin1Char('.'),
                   ui::vbCritical);
        return 1;
    }

    if (repair) {
        const QString helper = findHelper(folder);
        if (helper.isEmpty()) {
            ui::MsgBox(QStringLiteral("The installation helper _qzLoad was not found."), ui::vbCritical);
            return 1;
        }
        return runAndWait(helper, {QStringLiteral("MODIFY:") + folder}, folder) == 0 ? 0 : 1;
    }

    const QString licence = lang.value(QStringLiteral("license"));
    if (!licence.isEmpty() && !licenceAccepted(lang, QDir(folder).filePath(licence)))
        return 1;

    // The RunTime unpacks itself into the folder its answer file names (the installation
    // folder itself), where the packages' programs find bin/ and lib/.
    const QString dist = QDir(folder).filePath(lang.value(QStringLiteral("distdir")));
    const QString runtime = QDir(dist).filePath(QStringLiteral("zBase.exe"));
    if (lang.value(QStringLiteral("includefiles")).compare(QLatin1String("T"), Qt::CaseInsensitive) == 0 &&
        QFileInfo(runtime).isFile()) {
        const Profile answers = readProfileSection(QDir(dist).filePath(QStringLiteral("Setup.iss")), QStringLiteral("Runtime"));
        const QString target =
            QDir::cleanPath(QDir(folder).filePath(answers.value(QStringLiteral("folder"), QStringLiteral("."))));
        if ((target != folder && !target.startsWith(folder + QLatin1Char('/'))) || !QDir().mkpath(target) || runAndWait(runtime, {}, target) != 0) {
            ui::MsgBox(QStringLiteral("The Quillark RunTime could not be unpacked into ") +
                           QDir::toNativeSeparators(target) + QLatin1Char('.'),
                       ui::vbCritical);
            return 1;
        }
    }

    // The database files unpack into the installation folder, one sub-folder per package.
    // The installation keeps their program in its distribution sub-folder: a repair puts
    // back from it what went missing.
    const QString databaseFiles = QDir(folder).filePath(QLatin1String(setupdat::kDatabaseFilesProgram));
    if (QFileInfo(databaseFiles).isFile()) {
        if (runAndWait(databaseFiles, {}, folder) != 0) {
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
    return runAndWait(helper, {QStringLiteral("-first"), QStringLiteral("INSTALL:") + folder}, folder) == 0 ? 0 : 1;
}
