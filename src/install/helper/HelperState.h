#pragma once
// The installation helper's program-wide state, its command line, the text helpers it
// shares, the setup settings it reads and the uninstall entry it keeps.
//
// Folders are Linux ones: the programs folder is an "applications" folder of desktop
// entries, the common files folder a data folder; paths use "/".

#include "core/CRegistry.h"
#include "install/builder/SetupDat.h"

#include <QList>
#include <QString>

namespace qzload {

// The box title of everything the helper shows without a title of its own.
inline constexpr const char* kHelperTitle = "qzInstallHelper";

enum class Mode { End, Install, Modify, Uninstall, Go };

struct CommandLine {
    Mode mode = Mode::End;
    QString folder;
    bool first = false;
    bool reboot = false;
};

// The arguments joined by blanks: flags "-first " and "-reboot ", a leading "-p",
// quotes, then "INSTALL:", "MODIFY:", "UNINSTALL:" (any case) or "GO".
CommandLine ParseCommandLine(const QString& arguments);
QString ModeName(Mode mode);

QString TrimNulls(const QString& text);
// Trimmed, and without one pair of double quotes around it.
QString StripQuotes(const QString& text);
// After the last "\" or "/".
QString GetNamePart(const QString& path);
// Cut at NUL, trimmed; "/n" and "\n" become CR before "%1" becomes the folder, so a
// folder holding "/n" stays whole.
QString ExpandText(const QString& text, const QString& installDir);
QString StripBackslashes(const QString& text);

// A name that may stand as one path segment: not empty, no "/" or "\", not "." or "..".
bool IsSingleSegment(const QString& name);
// Why the folder cannot be an installation folder (relative, "/", a top-level folder,
// the home folder or one above it); "" when it can.
QString InstallDirRefusal(const QString& folder);
// True when `path` (existing or not) lies inside `folder`, links resolved.
bool IsInside(const QString& folder, const QString& path);

struct PackageFileEntry {
    QString strFile;
    bool blnFileSelfReg = false;
    bool blnFileStartMenu = false;
    QString strFileStartMenuCaption;
};

struct HelperState {
    Mode mode = Mode::End;
    QString gstrInstallDir;
    QString gstrDatFile;
    bool gblnFirst = false;
    bool gblnReboot = false;
    QString gstrProgramsDir; // ends in "/"
    bool gblnPrivateGroup = true;
    // The programs folder of the other kind (the system's for a user's installation, the
    // user's for the system's), where a start-menu entry goes when its own cannot be written.
    QString gstrOtherProgramsDir; // ends in "/
    QString gstrCommonFilesDir; // ends in "/"
    QString gstrDesktopDir; // "" when no desktop links are made
    QString gstrHelperPath; // this program, for the uninstall command
    bool gblnRunFailed = false; // an install or repair run left something undone: the exit code says so

    RegistryValueTable UninstallValues;
    QString gstrUninstallString;
    QString gstrModifyPath;
    QString gstrStartMenuGroup;
    bool gblnDesktopIcons = false;

    setupdat::SetupDatRecord gudtSetupDat;
    QList<PackageFileEntry> gPackageFiles;

    QString gstrRepairTitle, gstrUnFilesExist, gstrRepairPreStatus, gstrRepairPostStatus, gstrComments;
    QString gstrFinalTitle, gstrFinalGenHelp, gstrFinalGroupHelp, gstrFinalPreInst, gstrFinalPostInst;
    QString gstrFinalDesktop, gstrUnTitle, gstrUnPreHelp, gstrUnPreStatus, gstrUnPostStatus;
    QString gstrURLInfoAbout, gstrHelpLink, gstrURLUpdateInfo, gstrInstallDistSubDir, gstrIconFile;
    QString gstrRebootTitle, gstrRebootHelp, gstrRebootNow, gstrRebootLater;
    QString gstrFinalOk, gstrFinalClose, gstrUnButton, gstrUnCompleteButton, gstrUnCancel;
    QString gstrRepairButton, gstrRepairCompleteButton, gstrRepairCancel;
    QString gstrDisplayName, gstrPublisher, gstrContact, gstrHelpTelephone, gstrRebootOk;
};

// The one state of the running helper.
HelperState& state();

// Programs, common files and desktop folders: the user's data folders, or the system's
// under systemShare (no desktop links) when run as root.
void ResolveFolders(HelperState& s, bool systemWide,
                    const QString& systemShare = QStringLiteral("/usr/local/share/"));

// Reads the settings file read-only into the record and the texts. False after the
// box "Can't open setup dat file: <path>" or "Setup Dat File Version Error: <path>".
bool LoadSetupDat(HelperState& s, const QString& path);
// Puts the built-in texts in force (a "GO" run, or a file without texts of its own).
void UseBuiltInTexts(HelperState& s);

// The uninstall entry: 18 rows under the machine scope's uninstall key.
QString UninstallKeyName(const QString& displayName);
void InitUninstallArray(RegistryValueTable& table);
// False after its box when the entry could not be stored.
bool SaveUninstallValues(HelperState& s);
void LoadUninstallValues(HelperState& s, RegistryValueTable& table);
void DeleteUninstallEntry(const HelperState& s);

// Reads a package file's entries into gPackageFiles; a wrong or damaged file gives the
// box "Error opening install package." and an empty list.
void ReadPackageFile(HelperState& s, const QString& path);

struct StartOptions {
    bool systemWide = false;
    QString helperPath; // empty: this program
    QString systemShare = QStringLiteral("/usr/local/share/"); // the system's shared data, ends in "/"
};
// The start-up: parses, resolves the folders, reads the settings and the entry. The
// mode is End when the program is to end (after its box, if any).
Mode StartUp(HelperState& s, const QString& arguments, const StartOptions& options);

} // namespace qzload
