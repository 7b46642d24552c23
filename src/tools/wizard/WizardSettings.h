#pragma once
// What the wizard library keeps for all its entry objects of the process: the settings the
// caller gives, the running flag, the library's own folder, and the user's folder of the data
// link file "dbother.udl".
// Nothing here is cleared when the wizard window unloads.

#include <QFont>
#include <QString>

class QWidget;

namespace vb {
class Error;
}

namespace qzWizardDB {

struct LibrarySettings {
    bool running = false;
    QString strConn;
    QString User;
    QString Password;
    bool Secure = false;
    QString CompanyName;
    QString ParamOne;
    QString ParamTwo;
    QString DisplayName;
    QString CurAppPath;
};

LibrarySettings& Settings();

// The library's folder: the plug-in's own, unless a test has set another.
QString LibraryFolder();
void setLibraryFolder(const QString& folder);

// The folder of the data link file "dbother.udl": the user's own data folder, as the file
// the designer saves is the designer's, and the program folder is no place to write; a
// test's library folder when one is set.
QString DataLinkFolder();
// The data link file in DataLinkFolder(), made there first (from the one installed beside
// the library, else empty) when it is missing; its path, or "" when it cannot be made.
QString PrepareDataLinkFile();

// The library's windows' font: Tahoma 8.25, or a face of the same width where it is missing,
// so that the texts stay inside their places.
QFont LibraryFont();

// Places a control of the library's windows, given in twips.
void PlaceTwips(QWidget* w, int left, int top, int width, int height);

// The title of the library's message boxes.
inline QString LibraryTitle() { return QStringLiteral("Application Wizard"); }

// The failure box of the library's windows: the fixed sentence, a carriage return and the
// error's description, an OK button and no icon.
void FailBox(const QString& sentence, const vb::Error& e);

} // namespace qzWizardDB
