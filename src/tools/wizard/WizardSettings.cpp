#include "tools/wizard/WizardSettings.h"

#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"
#include "platform/win/SystemInfo.h"
#include "platform/win/Twips.h"
#include "platform/win/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QWidget>

namespace qzWizardDB {
namespace {
QString& folderOverride() {
    static QString folder;
    return folder;
}
} // namespace

LibrarySettings& Settings() {
    static LibrarySettings settings;
    return settings;
}

QString LibraryFolder() {
    if (!folderOverride().isEmpty())
        return folderOverride();
    // The code of this function lies in the plug-in when the program loaded it.
    return win::moduleFolder(reinterpret_cast<const void*>(&LibraryFolder));
}

QFont LibraryFont() {
    QFont font;
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    font.setPointSizeF(8.25);
    return font;
}

void FailBox(const QString& sentence, const vb::Error& e) {
    ui::MsgBox(sentence + QLatin1Char('\r') + e.description(), ui::vbOKOnly, LibraryTitle());
}

void setLibraryFolder(const QString& folder) { folderOverride() = folder; }

QString DataLinkFolder() {
    if (!folderOverride().isEmpty())
        return folderOverride();
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Quillark/wizard");
}

QString PrepareDataLinkFile() {
    const QString name = QStringLiteral("dbother.udl");
    const QString file = QDir(DataLinkFolder()).filePath(name);
    if (QFileInfo(file).isFile())
        return file;
    if (!QDir().mkpath(DataLinkFolder()))
        return QString();
    QByteArray content = "[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n";
    QFile installed(QDir(LibraryFolder()).filePath(name));
    if (installed.open(QIODevice::ReadOnly))
        content = installed.read(64 * 1024);
    // A saved password may come to stand in it: the owner alone reads it. Put in place whole
    // and only where no file is (another run may have made it meanwhile).
    win::WriteWholeBytes(file, content, nullptr, 0600, win::Replacing::Never);
    return QFileInfo(file).isFile() ? file : QString();
}

void PlaceTwips(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(win::TwipsToPixels(left), win::TwipsToPixels(top), win::TwipsToPixels(width),
                   win::TwipsToPixels(height));
}

} // namespace qzWizardDB
