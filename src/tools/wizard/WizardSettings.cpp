#include "tools/wizard/WizardSettings.h"

#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"
#include "platform/win/SystemInfo.h"
#include "platform/win/Twips.h"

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

void PlaceTwips(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(win::TwipsToPixels(left), win::TwipsToPixels(top), win::TwipsToPixels(width),
                   win::TwipsToPixels(height));
}

} // namespace qzWizardDB
