/*
 * Turns the helper's command line and the settings file of an installation into the single
 * HelperState that the rest of the program works from, and keeps the installation's uninstall
 * entry in the registry. StartUp drives the sequence: parse the arguments, resolve, check and lock
 * the folder, read the settings file, find the entry's name, then load the entry's stored values.
 * The order matters, because the settings need the folder for their "%1" and the entry needs the
 * display name the settings give. Saving, testing and deleting the entry later go through the
 * entry name found there.
 */
#include "install/helper/HelperState.h"

#include "branding/CPackageInfo.h"
#include "core/FileHelpers.h"
#include "install/builder/InstallationOwner.h"
#include "install/stub/FolderLock.h"
#include "platform/ui/Dialogs.h"
#include "platform/win/Registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace qzload {
namespace {

const QString kUninstallKey = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall");
// Line break inside box texts; ExpandText also puts it in for "/n" and "\n".
const QLatin1Char kCr('\r');

bool startsWithNoCase(const QString& text, const char* prefix) {
    return text.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}

// Removes every occurrence of the flag; true when there was one.
bool takeFlag(QString& text, const QString& flag) {
    // Callers pass the flag with its trailing blank, so removing it leaves no gap behind: "-first
    // -reboot GO" becomes "-reboot GO" and then "GO".
    if (!text.contains(flag))
        return false;
    text.remove(flag);
    return true;
}

// The file lies in the distribution sub-folder, wherever the builder took it from.
QString distributedPath(const HelperState& s, const QString& name) {
    // An empty name must stay empty, or the entry would name the distribution folder itself as its
    // read-me or icon.
    if (name.isEmpty())
        return QString();
    // Folders of the builder's machine are dropped, with either separator: "C:\src\readme.txt"
    // becomes "<install folder>/<sub-folder>/readme.txt".
    return s.gstrInstallDir + QLatin1Char('/') + s.gstrInstallDistSubDir + QLatin1Char('/') + GetNamePart(name);
}

// The canonical form of a path that may not exist yet: its nearest existing ancestor
// resolved, the rest appended.
QString resolvedPath(const QString& path) { return sfx::resolvedFolder(path, QStringLiteral("/")); }

// Full key path of this installation's entry. Before FindEntryName has run the entry name is empty
// and the display name stands in. DeleteUninstallEntry makes the same choice and must stay in step
// with this one.
QString entryKey(const HelperState& s) {
    return kUninstallKey + QLatin1Char('\\') +
        UninstallKeyName(s.gstrEntryName.isEmpty() ? s.gstrDisplayName : s.gstrEntryName);
}

} // namespace

QString TrimNulls(const QString& text) { return modMain::TrimAtNul(text); }

// Blanks inside the quotes are kept, since trimming happens before the pair is removed. A text
// that is nothing but one double quote has no partner to remove, so it gives a box and an empty
// result.
QString StripQuotes(const QString& text) {
    const QString t = text.trimmed();
    if (t == QLatin1String("\"")) {
        ui::MsgBox(QStringLiteral("Error checking quotes.\rInvalid procedure call or argument"));
        return QString();
    }
    // The length test keeps one character from counting as both the opening and the closing quote.
    if (t.size() >= 2 && t.startsWith(QLatin1Char('"')) && t.endsWith(QLatin1Char('"')))
        return t.mid(1, t.size() - 2);
    return t;
}

// Without a separator both searches give -1, so the cut starts at 0 and the whole text comes back.
// A path ending in a separator gives an empty name.
QString GetNamePart(const QString& path) {
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return path.mid(cut + 1);
}

QString ExpandText(const QString& text, const QString& installDir) {
    QString t = TrimNulls(text).trimmed();
    t.replace(QLatin1String("/n"), QString(kCr));
    t.replace(QLatin1String("\\n"), QString(kCr));
    t.replace(QLatin1String("%1"), installDir);
    return t;
}

QString StripBackslashes(const QString& text) { return TrimNulls(text).trimmed().remove(QLatin1Char('\\')); }

// Peels the text from the outside in: flags, "-p", quotes, then the keyword. For example, -first
// "INSTALL:/opt/app" sets first, loses its quotes and yields Install with the folder "/opt/app".
// Text that matches no keyword leaves the mode at End, with the flags found still set. The folder
// is handed back as written; StartUp checks it.
CommandLine ParseCommandLine(const QString& arguments) {
    CommandLine cl;
    QString t = TrimNulls(arguments).trimmed();
    if (t.isEmpty())
        return cl;
    cl.first = takeFlag(t, QStringLiteral("-first "));
    cl.reboot = takeFlag(t, QStringLiteral("-reboot "));
    // A blank left after "-p" does no harm, because StripQuotes trims before it looks for quotes.
    if (t.startsWith(QLatin1String("-p")))
        t = t.mid(2);
    t = StripQuotes(t);
    if (startsWithNoCase(t, "INSTALL:")) {
        cl.mode = Mode::Install;
        // The number cut off here and in the branches below is the length of the keyword with its
        // colon: 8, 7 and 10.
        cl.folder = t.mid(8);
    } else if (startsWithNoCase(t, "MODIFY:")) {
        cl.mode = Mode::Modify;
        cl.folder = t.mid(7);
    } else if (startsWithNoCase(t, "UNINSTALL:")) {
        cl.mode = Mode::Uninstall;
        cl.folder = t.mid(10);
    } else if (t.compare(QLatin1String("GO"), Qt::CaseInsensitive) == 0) {
        cl.mode = Mode::Go;
    }
    return cl;
}

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// mode added later.
QString ModeName(Mode mode) {
    switch (mode) {
        case Mode::Install: return QStringLiteral("INSTALL");
        case Mode::Modify: return QStringLiteral("MODIFY");
        case Mode::Uninstall: return QStringLiteral("UNINSTALL");
        case Mode::Go: return QStringLiteral("GO");
        case Mode::End: break;
    }
    return QStringLiteral("END");
}

// NUL is refused too: a QString can hold one, but a file system path ends at it, so the name used
// would differ from the name checked.
bool IsSingleSegment(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
        !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

// Gives the first reason that applies. All tests after the first work on the resolved path, so a
// link pointing at a refused folder is refused as well.
QString InstallDirRefusal(const QString& folder) {
    const QString refused = QStringLiteral("The folder \"%1\" cannot be an installation folder: ").arg(folder);
    // Tested on the text as given, before links are resolved, so a relative path is reported as
    // such.
    if (!folder.startsWith(QLatin1Char('/')))
        return refused + QStringLiteral("it is not a full path.");
    const QString canonical = resolvedPath(folder);
    // A folder whose parent is "/" counts as top-level: "/opt" is refused, "/opt/app" passes.
    if (canonical == QLatin1String("/") || QFileInfo(canonical).path() == QLatin1String("/"))
        return refused + QStringLiteral("it is a top-level folder.");
    const QString home = resolvedPath(QDir::homePath());
    // The added "/" makes the comparison stop at whole segments: with the home "/srv/home/ann",
    // "/srv/home" is refused but "/srv/home/an" is not. Folders below the home folder pass.
    if (canonical == home || home.startsWith(canonical + QLatin1Char('/')))
        return refused + QStringLiteral("it holds the home folder.");
    return QString();
}

// The folder does not count as inside itself. The "/" after the root keeps a sibling out:
// "/opt/app2/x" is not inside "/opt/app".
bool IsInside(const QString& folder, const QString& path) {
    const QString root = resolvedPath(folder);
    return resolvedPath(path).startsWith(root + QLatin1Char('/'));
}

// isFile follows links, so the separate link test is what turns away a "setup.exe" that merely
// points to a program elsewhere.
QString SetupProgram(const HelperState& s) {
    const QFileInfo setup(s.gstrInstallDir + QStringLiteral("/setup.exe"));
    return setup.isFile() && !setup.isSymLink() && setup.isExecutable() ? setup.filePath() : QString();
}

// Built on the first call and destroyed at program exit, so the folder lock it holds stays
// referenced until then.
HelperState& state() {
    static HelperState s;
    return s;
}

// Both branches set the same five fields, so a second call leaves nothing over from the first.
// systemShare must end in "/", because "applications/" is appended to it directly.
void ResolveFolders(HelperState& s, bool systemWide, const QString& systemShare) {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString userPrograms = data + QStringLiteral("/applications/");
    const QString systemPrograms = systemShare + QStringLiteral("applications/");
    if (systemWide) {
        s.gstrProgramsDir = systemPrograms;
        s.gstrOtherProgramsDir = userPrograms;
        s.gstrCommonFilesDir = systemShare;
        // Cleared rather than left alone: an empty desktop folder is the sign that no desktop
        // links are made.
        s.gstrDesktopDir.clear();
        s.gblnPrivateGroup = false;
        return;
    }
    s.gstrProgramsDir = userPrograms;
    s.gstrOtherProgramsDir = systemPrograms;
    s.gstrCommonFilesDir = data + QLatin1Char('/');
    s.gstrDesktopDir = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    s.gblnPrivateGroup = true;
}

// A failed load shows its box and returns before any text field is changed. gstrInstallDir must be
// set beforehand, because the expanded texts take the folder in here.
bool LoadSetupDat(HelperState& s, const QString& path) {
    QString error;
    switch (s.gudtSetupDat.load(path, &error)) {
        case setupdat::SetupDatRecord::CannotOpen:
            ui::MsgBox(QStringLiteral("Can't open setup dat file: ") + path + kCr + error, ui::vbCritical);
            return false;
        case setupdat::SetupDatRecord::WrongVersion:
            ui::MsgBox(QStringLiteral("Setup Dat File Version Error: ") + path, ui::vbCritical);
            return false;
        case setupdat::SetupDatRecord::Truncated:
            ui::MsgBox(QStringLiteral("The setup dat file is damaged: ") + path + kCr + error, ui::vbCritical);
            return false;
        case setupdat::SetupDatRecord::Loaded: break;
    }
    const setupdat::SetupDatRecord& r = s.gudtSetupDat;
    auto text = [&](int i) { return r.text(setupdat::text(i)); };
    auto text2 = [&](int i) { return r.text(setupdat::text2(i)); };
    auto caption = [&](int i) { return r.text(setupdat::caption(i)); };
    auto expanded = [&](const QString& t) { return ExpandText(t, s.gstrInstallDir); };
    s.gstrRepairTitle = text(25);
    s.gstrUnFilesExist = text(27); // expanded when asked: the folder is put in once
    s.gstrRepairPreStatus = expanded(text(28));
    s.gstrRepairPostStatus = text(30);
    s.gstrComments = text(31);
    s.gstrFinalTitle = text(36);
    s.gstrFinalGenHelp = text(37);
    s.gstrFinalGroupHelp = expanded(text(38));
    s.gstrFinalPreInst = text(39);
    s.gstrFinalPostInst = text(40);
    s.gstrFinalDesktop = text(41);
    s.gstrUnTitle = text(42);
    s.gstrUnPreHelp = expanded(text(43));
    s.gstrUnPreStatus = text(45);
    s.gstrUnPostStatus = text(47);
    s.gstrURLInfoAbout = text(48);
    s.gstrHelpLink = text(49);
    s.gstrURLUpdateInfo = text(50);
    // Backslashes are removed so that distributedPath can set the name between two "/".
    s.gstrInstallDistSubDir = StripBackslashes(text2(27));
    s.gstrIconFile = text2(29);
    s.gstrRebootTitle = text2(30);
    s.gstrRebootHelp = expanded(text2(31));
    s.gstrRebootNow = text2(32);
    s.gstrRebootLater = text2(33);
    s.gstrFinalOk = caption(4);
    s.gstrFinalClose = caption(5);
    s.gstrUnButton = caption(6);
    s.gstrUnCompleteButton = caption(7);
    s.gstrUnCancel = caption(8);
    s.gstrRepairButton = caption(9);
    s.gstrRepairCompleteButton = caption(10);
    s.gstrRepairCancel = caption(11);
    // The display name becomes part of a registry key path, where a backslash would split it into
    // nested keys. UninstallKeyName escapes "%" and "/" but not the backslash, so it has to go
    // here.
    s.gstrDisplayName = StripBackslashes(caption(12));
    s.gstrPublisher = caption(13);
    s.gstrContact = caption(14);
    s.gstrHelpTelephone = caption(15);
    s.gstrRebootOk = caption(16);
    return true;
}

// Overwrites just the fields below; the others keep what LoadSetupDat put there. StartUp therefore
// calls it after the load, and before FindEntryName, which needs the display name set here.
void UseBuiltInTexts(HelperState& s) {
    // Kept with its "\n" and "%1" marks like the text from the settings file, so both are expanded
    // at the same later point.
    s.gstrUnFilesExist =
        QStringLiteral("Files or Sub Folders Exist in\\n%1\\n\\nWould you like to remove this folder anyway?");
    s.gstrFinalTitle = QStringLiteral("Select Program Folder");
    s.gstrFinalGenHelp = QStringLiteral("Select Program Folder.");
    s.gstrFinalGroupHelp = QStringLiteral("Setup will add program icons to the Program Folder below. You may "
                                          "type a new folder name, or select one from the existing folder list.");
    s.gstrFinalDesktop = QStringLiteral("Create Desktop Icons?");
    s.gstrUnPreHelp = QStringLiteral("Uninstall Application");
    s.gstrFinalOk = QStringLiteral("Ok");
    s.gstrFinalClose = QStringLiteral("Done");
    s.gstrUnButton = QStringLiteral("Ok");
    s.gstrUnCompleteButton = QStringLiteral("Done");
    s.gstrUnCancel = QStringLiteral("Cancel");
    s.gstrDisplayName = QStringLiteral("Quillark Application");
    s.gstrUninstallString.clear();
    s.gstrModifyPath.clear();
    s.gblnFirst = true;
}

QString UninstallKeyName(const QString& displayName) {
    // The registry splits key paths at "/": escape it so the name stays one key.
    QString name = displayName;
    // "%" must be escaped first, or the "%" brought in by "%2F" would be escaped again. "50%/A"
    // becomes "50%25/A" and then "50%25%2FA".
    name.replace(QLatin1Char('%'), QLatin1String("%25")).replace(QLatin1Char('/'), QLatin1String("%2F"));
    return name;
}

// Looks first for an entry whose location is this folder, so a repair or a repeated installation
// finds its own entry again even under a changed display name. Failing that, it picks a name whose
// key is still free. Nothing is written here.
QString FindEntryName(const QString& displayName, const QString& installDir) {
    const QStringList keys = win::RegistryKey(win::RegistryRoot::LocalMachine, kUninstallKey).subKeys();
    // An entry made through a link or a path with ".." names the same folder.
    const QString folder = resolvedPath(installDir);
    for (const QString& key : keys) {
        const win::RegistryKey entry(win::RegistryRoot::LocalMachine, kUninstallKey + QLatin1Char('\\') + key);
        const QString location = entry.value(QStringLiteral("InstallLocation")).data.toString();
        // An entry with an empty or relative location cannot match. The key is turned back into a
        // name in the reverse order of the escaping: "%2F" first, then "%25". The other way round,
        // a name that really contains "%2F" would come back with a "/".
        if (location.startsWith(QLatin1Char('/')) && resolvedPath(location) == folder)
            return QString(key).replace(QLatin1String("%2F"), QLatin1String("/")).replace(QLatin1String("%25"),
                                                                                         QLatin1String("%"));
    }
    QString name = displayName;
    // The existing keys are escaped, so each candidate is escaped before the comparison. With
    // "App" and "App (2)" taken, the result is "App (3)".
    for (int n = 2; keys.contains(UninstallKeyName(name)); ++n)
        name = displayName + QStringLiteral(" (%1)").arg(n);
    return name;
}

// Each row holds a value name, its value and its type. The row order is a contract:
// SaveUninstallValues fills the values by position, and LoadUninstallValues reads rows 15, 16 and
// 17 for the group, the desktop icons and the first-run flag. A new row means changing those
// places and the count of 18.
void InitUninstallArray(RegistryValueTable& table) {
    static const char* const rows[18][2] = {
        {"Comments", "STRING"},        {"Contact", "STRING"},         {"DisplayName", "STRING"},
        {"DisplayVersion", "STRING"},  {"EstimatedSize", "NUMBER"},   {"HelpLink", "STRING"},
        {"InstallLocation", "STRING"}, {"ModifyPath", "STRING"},      {"Publisher", "STRING"},
        {"Readme", "STRING"},          {"UninstallString", "STRING"}, {"URLInfoAbout", "STRING"},
        {"URLUpdateInfo", "STRING"},   {"DisplayIcon", "STRING"},     {"HelpTelephone", "STRING"},
        {"StartMenuGroup", "STRING"},  {"DeskTopIcons", "NUMBER"},    {"InstalledDB", "NUMBER"},
    };
    table.clear();
    for (const auto& row : rows)
        table.append({QString::fromLatin1(row[0]), QVariant(), QString::fromLatin1(row[1])});
}

bool SaveUninstallValues(HelperState& s) {
    // The loop below writes to 18 rows by index, so a table of another size is rebuilt first.
    if (s.UninstallValues.size() != 18)
        InitUninstallArray(s.UninstallValues);
    // Same order as the rows in InitUninstallArray; a value moved here would be stored under
    // another value's name.
    const QVariant values[18] = {
        s.gstrComments,
        s.gstrContact,
        // A second folder's entry is listed under its own name: "<name> (2)".
        s.gstrEntryName.isEmpty() ? s.gstrDisplayName : s.gstrEntryName,
        s.gudtSetupDat.text(setupdat::kInstallVersion),
        qint32(0),
        s.gstrHelpLink,
        s.gstrInstallDir,
        s.gstrModifyPath,
        s.gstrPublisher,
        distributedPath(s, s.gudtSetupDat.text(setupdat::kReadMe)),
        s.gstrUninstallString,
        s.gstrURLInfoAbout,
        s.gstrURLUpdateInfo,
        distributedPath(s, s.gstrIconFile),
        s.gstrHelpTelephone,
        s.gstrStartMenuGroup,
        qint32(s.gblnDesktopIcons ? 1 : 0),
        qint32(s.gblnFirst ? 1 : 0),
    };
    for (int i = 0; i < 18; ++i)
        s.UninstallValues[i][1] = values[i];
    if (CRegistry().CreateHKEY_LOCAL_MACHINE(entryKey(s), s.UninstallValues))
        return true;
    ui::MsgBox(QStringLiteral("Error saving to the registry.\rPlease reinstall with Administrator privileges.\r") +
               QStringLiteral("The entry could not be written to ") +
               win::RegistryKey::fileOf(win::RegistryRoot::LocalMachine));
    return false;
}

// Needs gstrEntryName and the settings record, so it runs after both are in place. Whether the
// entry exists is noted separately from its values, since an entry may be there without a group.
void LoadUninstallValues(HelperState& s, RegistryValueTable& table) {
    s.gblnEntryFound = UninstallEntryExists(s);
    CRegistry().GetHKEY_LOCAL_MACHINE(entryKey(s), table);
    s.gstrStartMenuGroup = table.size() > 15 ? table[15][1].toString() : QString();
    // An empty group means there is no usable saved choice, so a default is made. For a second
    // folder the entry's suffix is added: display name "App", entry "App (2)" and group "Tools"
    // give "Tools (2)". When the entry has the plain display name, the suffix is empty and the
    // group stays as it is.
    if (s.gstrStartMenuGroup.isEmpty()) {
        s.gstrStartMenuGroup = s.gudtSetupDat.text(setupdat::kInstallGroup);
        // No default group in the settings: the application's name is the group a user expects.
        if (s.gstrStartMenuGroup.isEmpty() && IsSingleSegment(s.gstrDisplayName))
            s.gstrStartMenuGroup = s.gstrDisplayName;
        // A second folder's installation offers a group of its own, so that its shortcuts
        // stand beside the first one's instead of over them.
        if (!s.gstrStartMenuGroup.isEmpty() && s.gstrEntryName.startsWith(s.gstrDisplayName))
            s.gstrStartMenuGroup += s.gstrEntryName.mid(s.gstrDisplayName.size());
        // gblnFirst is left alone on this path and keeps the value set earlier in the start-up.
        s.gblnDesktopIcons = false;
        return;
    }
    s.gblnDesktopIcons = table[16][1].toInt() != 0;
    // The stored flag replaces the one from the command line or the built-in texts.
    s.gblnFirst = table[17][1].toInt() != 0;
}

bool UninstallEntryExists(const HelperState& s) {
    return win::RegistryKey(win::RegistryRoot::LocalMachine, entryKey(s)).exists();
}

// The answer comes from looking again after the deletion, so an entry that was not there to begin
// with also counts as gone.
bool DeleteUninstallEntry(const HelperState& s) {
    CRegistry().DeleteHKEY_LOCAL_MACHINE(
        kUninstallKey, UninstallKeyName(s.gstrEntryName.isEmpty() ? s.gstrDisplayName : s.gstrEntryName));
    return !win::RegistryKey(win::RegistryRoot::LocalMachine, entryKey(s)).exists();
}

void ReadPackageFile(HelperState& s, const QString& path) {
    // Cleared before any test, so every early return leaves an empty list and not the entries of a
    // package read before.
    s.gPackageFiles.clear();
    // A missing package file is no error: the list stays empty and no box appears.
    if (!QFileInfo(path).isFile())
        return;
    CPackageInfo package;
    package.LoadPackage(path, false); // its own message below
    if (!package.IsLoaded()) {
        ui::MsgBox(QStringLiteral("Error opening install package.\r") +
                   (package.loadError().isEmpty() ? QStringLiteral("Unknown package format.") : package.loadError()));
        return;
    }
    // The entries read, not the count announced: a damaged count cannot run past them.
    for (qint32 i = 1; i <= package.lngPackageFileCount(); ++i) {
        package.DataGetRec(i);
        // The first entry without a file name ends the list, even when the count promises more.
        if (package.strFile().isEmpty())
            break;
        s.gPackageFiles.append({package.strFile(), package.blnFileSelfReg(), package.blnFileStartMenu(),
                                package.strFileStartMenuCaption()});
    }
}

Mode StartUp(HelperState& s, const QString& arguments, const StartOptions& options) {
    ui::setApplicationTitle(QString::fromLatin1(kHelperTitle));
    const CommandLine cl = ParseCommandLine(arguments);
    s.mode = cl.mode;
    s.gblnFirst = cl.first;
    s.gblnReboot = cl.reboot;
    // Without a recognised command the run ends quietly, before any folder is touched or locked.
    if (cl.mode == Mode::End)
        return Mode::End;
    // "GO" carries no folder and works on the one the running program lies in.
    const QString given = cl.mode == Mode::Go ? QCoreApplication::applicationDirPath() : cl.folder;
    // Tested before resolving, while it can still be seen that no folder was named.
    if (given.trimmed().isEmpty()) {
        ui::MsgBox(InstallDirRefusal(given), ui::vbCritical);
        return s.mode = Mode::End;
    }
    // Taken once: every step of the run, the entry and the lock name this one path.
    const QString dir = sfx::resolvedFolder(given);
    // Tested on the resolved path, the one the run will really use, so links and ".." cannot lead
    // to a refused folder unnoticed.
    if (const QString refusal = InstallDirRefusal(dir); !refusal.isEmpty()) {
        ui::MsgBox(refusal, ui::vbCritical);
        return s.mode = Mode::End;
    }
    // A folder that cannot be opened holds no settings file either: reading it says why.
    s.folderLock = std::make_shared<sfx::FolderLock>(dir);
    // Not taken and no error text means that another run holds the folder. With an error text the
    // start-up goes on, and LoadSetupDat reports the trouble.
    if (!s.folderLock->taken() && s.folderLock->error().isEmpty()) {
        ui::MsgBox(s.folderLock->busyText(), ui::vbCritical);
        s.gblnRunFailed = true;
        return s.mode = Mode::End;
    }
    // Must be set before LoadSetupDat, which puts this folder into the texts.
    s.gstrInstallDir = dir;
    s.gstrDatFile = dir + QStringLiteral("/_qzInfo.dat");
    s.gstrHelperPath = options.helperPath.isEmpty() ? QCoreApplication::applicationFilePath() : options.helperPath;
    ResolveFolders(s, options.systemWide, options.systemShare);
    // Install and Go runs are not held to this ownership test.
    if (cl.mode == Mode::Modify || cl.mode == Mode::Uninstall) {
        // Its entry and links are in its owner's folders (or the system's): another
        // user's run would find none of them, or make them anew in their own.
        if (const QString owner = setupdat::foreignOwner(dir); !owner.isEmpty()) {
            ui::MsgBox(setupdat::foreignOwnerRefusal(
                           dir, owner, cl.mode == Mode::Modify ? QStringLiteral("repaired") : QStringLiteral("uninstalled")),
                       ui::vbCritical);
            s.gblnRunFailed = true;
            return s.mode = Mode::End;
        }
    }
    if (!LoadSetupDat(s, s.gstrDatFile))
        return s.mode = Mode::End;
    // An empty Ok caption marks a settings file without texts of its own. This branch also leaves
    // the uninstall and modify commands empty.
    if (s.gstrFinalOk.isEmpty() || cl.mode == Mode::Go) {
        UseBuiltInTexts(s);
    } else {
        // Through the setup program when there is one: it puts back the RunTime the
        // helper runs on, so an uninstall cut short can be run again.
        const QString setup = SetupProgram(s);
        // Gives, for example, "/opt/app/setup.exe" "UNINSTALL:/opt/app", with each part quoted so
        // that a folder with blanks stays one argument.
        s.gstrUninstallString = QLatin1Char('"') + (setup.isEmpty() ? s.gstrHelperPath : setup) +
            QStringLiteral("\" \"UNINSTALL:") + dir + QLatin1Char('"');
        s.gstrModifyPath = dir + QStringLiteral("/setup.exe \"") + dir + QLatin1Char('"');
    }
    // The display name is final from here on, either from the settings file or built in. The entry
    // name must be found before the values are loaded, because the key they are read from is made
    // of it.
    s.gstrEntryName = FindEntryName(s.gstrDisplayName, dir);
    InitUninstallArray(s.UninstallValues);
    LoadUninstallValues(s, s.UninstallValues);
    return cl.mode;
}

} // namespace qzload
