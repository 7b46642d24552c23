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

#include <memory>

namespace sfx {
class FolderLock;
}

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
    bool gblnRunFailed = false; // a run was refused or left something undone: the exit code says so
    // The folder's lock, held from the start-up to the end of the program (handed down by
    // the setup program that started it, else its own).
    std::shared_ptr<sfx::FolderLock> folderLock;

    // The installation's own entry: each folder gets one, so a second installation of the
    // same application never takes over the first one's ("<Display Name>", else
    // "<Display Name> (2)", ...). Empty before the start-up: the display name's key.
    QString gstrEntryName;
    bool gblnEntryFound = false; // the entry was there at the start-up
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

// The installation's setup program ("<folder>/setup.exe"), which starts the helper after
// putting back the RunTime it runs on; "" when the folder has none.
QString SetupProgram(const HelperState& s);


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
// The name of the entry for the installation folder: the one whose InstallLocation is
// that folder, else the display name, else the display name with the first free " (n)".
QString FindEntryName(const QString& displayName, const QString& installDir);
void InitUninstallArray(RegistryValueTable& table);
// False after its box when the entry could not be stored.
bool SaveUninstallValues(HelperState& s);
void LoadUninstallValues(HelperState& s, RegistryValueTable& table);
bool UninstallEntryExists(const HelperState& s);
// True when the entry is gone.
bool DeleteUninstallEntry(const HelperState& s);

// Reads a package file's entries into gPackageFiles; a wrong or damaged file gives the
// box "Error opening install package." and an empty list.
void ReadPackageFile(HelperState& s, const QString& path);

struct StartOptions {
    bool systemWide = false;
    QString helperPath; // empty: this program
    QString systemShare = QStringLiteral("/usr/local/share/"); // the system's shared data, ends in "/"
};
// The start-up: parses, resolves the folders, reads the settings and the entry. The
// installation folder is the one path of the folder named (links, "..", a relative path
// and a trailing "/" resolved), its lock taken for the whole run. The mode is End when
// the program is to end (after its box, if any). A run while another setup, repair or
// uninstall holds the folder, and a repair or uninstall of an installation another user
// owns, are refused with a box and gblnRunFailed.
Mode StartUp(HelperState& s, const QString& arguments, const StartOptions& options);

} // namespace qzload
