/*
 * Holds the fixed tables behind the builder's tabs: the tab captions, one row per text box, and
 * the texts boxes can be filled with. The box name, such as "txtLicYes", ties the tables together:
 * every name in the default and first-start lists is also the first value of a row in the box
 * table. Nothing here reads or changes a box; the functions only hand out data, and the caller
 * applies it. A box that is renamed must therefore be renamed in each list that mentions it, since
 * the compiler does not compare these strings.
 */
#include "install/builder/ExeMakerFields.h"

#include <QStringList>

namespace kitwright {

using namespace setupdat;

// Uses the enumerator's number as an index, so the captions must stand in the order of the Tab
// enumerators. The cast is not range-checked: the caller must pass a real tab, never a count or a
// number read from elsewhere.
QString tabCaption(Tab tab) {
    // The array size is kTabCount: one caption too many does not compile, but one too few does,
    // and leaves a null pointer in the last place. A new tab therefore needs its caption added
    // here by hand.
    static const char* const captions[kTabCount] = {"Setup",      "Support Info", "Welcome Text", "License Text",
                                                    "Final Text", "Reboot Text",  "Repair Text",  "Uninstall Text"};
    return QLatin1String(captions[static_cast<int>(tab)]);
}

// Each row ties a box to its label, its tab and the place its value is stored under. No two rows
// share a place: caption(0) to caption(16) and text(25) to text(50) each occur once, and a
// repeated one would make two boxes share a value. The numbers don't follow the tabs: text(27)
// belongs to Uninstall while 26 and 28 belong to Repair. Labels are no key either, as "Window
// Title" stands on both the Welcome and the Reboot tab; the box name is unique.
const QList<BoxSpec>& boxSpecs() {
    // Built on the first call and kept until the program ends, so the returned reference and
    // pointers to its rows stay valid. Values are matched by position: the four filename rows that
    // name a button must write out the 1 before it, which the other single rows leave to the
    // default.
    static const QList<BoxSpec> specs = {
        {"txtDisplayName", "Display Name", Tab::Setup, caption(12), 50},
        {"txtInstallTitle", "Setup Box Window Title", Tab::Setup, kInstallTitle, 100},
        {"txtInstallGroup", "Default Installation Group", Tab::Setup, kInstallGroup, 100},
        {"txtInstallDir", "Default Installation Directory", Tab::Setup, kInstallDir, 255},
        {"txtInstallDistSubDir", "Distributed Files Sub Directory", Tab::Setup, kDistSubDir, 50},
        {"txtIconFile", "Uninstall Icon Filename", Tab::Setup, text2(29), 255, 1, "cmdIconFile"},
        {"txtLicense", "License Filename", Tab::Setup, kLicense, 255, 1, "cmdLicense"},
        {"txtSetupName", "Setup  Filename to Create", Tab::Setup, kSetupName, 255, 1, "cmdSelectZip"},

        {"txtInstallVersion", "Display Version", Tab::SupportInfo, kInstallVersion, 50},
        {"txtPublisher", "Publisher", Tab::SupportInfo, caption(13), 50},
        {"txtContact", "Contact", Tab::SupportInfo, caption(14), 50},
        {"txtHelpTelephone", "Support Telephone", Tab::SupportInfo, caption(15), 50},
        {"txtReadMe", "Readme Filename", Tab::SupportInfo, kReadMe, 255, 1, "cmdReadMe"},
        {"txtURLInfoAbout", "URL Publisher", Tab::SupportInfo, text(48), 255},
        {"txtHelpLink", "URL Support Information", Tab::SupportInfo, text(49), 255},
        {"txtURLUpdateInfo", "URL Product Updates", Tab::SupportInfo, text(50), 255},
        {"txtComments", "Comments", Tab::SupportInfo, text(31), 255},

        {"txtBoxOk", "Setup Box OK Button", Tab::Welcome, caption(0), 50},
        {"txtBoxCancel", "Setup Box Cancel Button", Tab::Welcome, caption(1), 50},
        {"txtWelcome", "Installation Directory Prompt", Tab::Welcome, kWelcome, 100},
        {"txtNotes", "Installation Notes", Tab::Welcome, text(32), 255, 2},
        {"txtPleaseWait", "Window Title", Tab::Welcome, text(35), 255},
        {"txtPleaseWaitCopy", "Copying Files Message", Tab::Welcome, text2(25), 255},
        {"txtPleaseWaitReg", "Registering Files Message", Tab::Welcome, text2(26), 255},

        {"txtLicYes", "License Yes Button", Tab::License, caption(2), 50},
        {"txtLicNo", "License No Button", Tab::License, caption(3), 50},
        {"txtLicTitle", "License Window Title", Tab::License, text(33), 255},
        {"txtLicExit", "License Not Accepted", Tab::License, text(34), 255},
        {"txtLicMsg", "License Message", Tab::License, text(46), 255},
        {"txtLicConfirm", "Confirm License", Tab::License, text(44), 255, 3},

        {"txtFinalOk", "Final OK Button", Tab::Final, caption(4), 50},
        {"txtFinalClose", "Final Close Button", Tab::Final, caption(5), 50},
        {"txtFinalTitle", "Final Install Window Title", Tab::Final, text(36), 255},
        {"txtFinalGenHelp", "Final Install General Help", Tab::Final, text(37), 255},
        {"txtFinalGroupHelp", "Final Install Group Help", Tab::Final, text(38), 255, 2},
        {"txtFinalPreInst", "Final Install Pre-Instruction", Tab::Final, text(39), 255},
        {"txtFinalPostInst", "Final Install Post-Instruction", Tab::Final, text(40), 255},
        {"txtFinalDesktop", "Final Install Desktop Prompt", Tab::Final, text(41), 255},

        {"txtRebootOk", "Ok Button", Tab::Reboot, caption(16), 50},
        {"txtRebootTitle", "Window Title", Tab::Reboot, text2(30), 255},
        {"txtRebootHelp", "Reboot Help", Tab::Reboot, text2(31), 255, 3},
        {"txtRebootNow", "Reboot Now Option", Tab::Reboot, text2(32), 255},
        {"txtRebootLater", "Reboot Later Option", Tab::Reboot, text2(33), 255},

        {"txtRepairButton", "Repair Button", Tab::Repair, caption(9), 50},
        {"txtRepairCompleteButton", "Repair Complete Button", Tab::Repair, caption(10), 50},
        {"txtRepairCancel", "Repair Cancel Button", Tab::Repair, caption(11), 50},
        {"txtRepairTitle", "Repair Window Title", Tab::Repair, text(25), 255},
        {"txtRepairPreHelp", "Repair System Help", Tab::Repair, text(26), 255, 3},
        {"txtRepairPreStatus", "Repair Application Help", Tab::Repair, text(28), 255, 2},
        {"txtRepairInProgStatus", "Repair System Message", Tab::Repair, text(29), 255},
        {"txtRepairPostStatus", "Repair Application Complete", Tab::Repair, text(30), 255},

        {"txtUnButton", "UnInstall Button", Tab::Uninstall, caption(6), 50},
        {"txtUnCompleteButton", "UnInstall Complete Button", Tab::Uninstall, caption(7), 50},
        {"txtUnCancel", "Uninstall Cancel Button", Tab::Uninstall, caption(8), 50},
        {"txtUnTitle", "UnInstall Window Title", Tab::Uninstall, text(42), 255},
        {"txtUnPreHelp", "UnInstall Help", Tab::Uninstall, text(43), 255},
        {"txtUnPreStatus", "UnInstall Extra Help", Tab::Uninstall, text(45), 255},
        {"txtUnPostStatus", "UnInstall Complete", Tab::Uninstall, text(47), 255},
        {"txtUnFilesExist", "Uninstall Files Special Case", Tab::Uninstall, text(27), 255, 2},
    };
    return specs;
}

// Builds a fresh list on each call, so a caller may change its copy freely. Each text travels with
// its box name, so the order here need not be that of the box table. For License, Reboot, Final,
// Repair and Uninstall the list covers every box of the tab; a box added to one of them needs a
// text here to keep that so.
QList<DefaultText> screenDefaults(Tab tab) {
    switch (tab) {
        case Tab::Welcome:
            // The one box of this tab without a text here is txtWelcome, whose starting text comes
            // from firstStartValues() instead. Applying this list leaves the directory prompt as
            // it is.
            return {{"txtBoxOk", "Install"},
                    {"txtBoxCancel", "Cancel"},
                    {"txtNotes",
                     "Note: The directory will be created if it does not exist. WARNING: Re-Installing "
                     "overwrites existing database files."},
                    {"txtPleaseWait", "Please Wait While The Application Is Installed On Your Computer."},
                    {"txtPleaseWaitCopy", "Copying application files."},
                    {"txtPleaseWaitReg", "Updating and registering system files."}};
        case Tab::License:
            // The confirm text tells the user what choosing "No" does, so it depends on the
            // caption given to txtLicNo above it. Change the two together.
            return {{"txtLicYes", "Yes"},
                    {"txtLicNo", "No"},
                    {"txtLicTitle", "License Agreement"},
                    {"txtLicMsg", "Please read the following License Agreement carefully."},
                    {"txtLicConfirm",
                     "Do you accept all the terms of the preceeding License Agreement?  If you choose "
                     "No, the setup will close.  To continue with the installation you must accept "
                     "this agreement."},
                    {"txtLicExit", "Do you really want to exit?"}};
        case Tab::Reboot:
            return {{"txtRebootOk", "OK"},
                    {"txtRebootTitle", "Computer Restart Required"},
                    {"txtRebootHelp",
                     "One or more locked files were installed, and registry entries have been made. "
                     "This requires your system be restarted before running the application."},
                    {"txtRebootNow", "Restart Now"},
                    {"txtRebootLater", "Restart Manually Later"}};
        case Tab::Final:
            // txtFinalPreInst names the OK button by its caption, so it has to change along with
            // txtFinalOk.
            return {{"txtFinalOk", "OK"},
                    {"txtFinalClose", "Close"},
                    {"txtFinalTitle", "Select Program Folder"},
                    {"txtFinalGenHelp", "Select Program Folder."},
                    {"txtFinalGroupHelp",
                     "Setup will add program icons to the Program Folder below. You may type a new "
                     "folder name, or select one from the existing folder list."},
                    {"txtFinalPreInst", "Press OK to continue."},
                    {"txtFinalPostInst", "The application installation is complete!"},
                    {"txtFinalDesktop", "Create Desktop Shortcuts?"}};
        case Tab::Repair:
            // Both help texts tell the user to press Repair, and the second also names Cancel;
            // they must match the captions of txtRepairButton and txtRepairCancel.
            return {{"txtRepairButton", "Repair"},
                    {"txtRepairCompleteButton", "Close"},
                    {"txtRepairCancel", "Cancel"},
                    {"txtRepairTitle", "Detect And Repair"},
                    {"txtRepairPreHelp",
                     "Please close any other running programs, including virus scanners, disk "
                     "utilities, and programs in your Windows Start folder, before continuing with "
                     "this repair.  When ready, press Repair to begin."},
                    {"txtRepairPreStatus",
                     "Press Repair to reset application components, or press Cancel to continue. "
                     "(Repairing will not alter any data files.)"},
                    {"txtRepairInProgStatus", "Reloading and registering system files."},
                    {"txtRepairPostStatus", "Done."}};
        case Tab::Uninstall:
            // In txtUnFilesExist the doubled backslashes put a backslash and the letter n into the
            // value, not a line break, so the stored text stays on one line. The %1 is likewise
            // still in the text when it leaves here.
            return {{"txtUnButton", "Uninstall"},
                    {"txtUnCompleteButton", "Close"},
                    {"txtUnCancel", "Cancel"},
                    {"txtUnTitle", "Uninstall Application"},
                    {"txtUnPreHelp", "Press Uninstall to begin."},
                    {"txtUnPreStatus", "Warning: Database files and the application will be removed."},
                    {"txtUnPostStatus", "Uninstall Is Complete."},
                    {"txtUnFilesExist",
                     "Files or Sub Folders Exist in\\n%1\\n\\nWould you like to remove this folder anyway?"}};
        // These two tabs have no standard texts. They are named instead of being caught by a
        // default label, so a compiler that checks switches over enumerations can warn when a new
        // tab is not handled.
        case Tab::Setup:
        case Tab::SupportInfo: break;
    }
    // Reached for Setup and Support Info, and for a value that is no enumerator: the caller gets
    // an empty list and has nothing to fill in.
    return {};
}

// Starting values for four Setup boxes and, from the Welcome tab, txtWelcome. None of the five
// appears in screenDefaults(), so asking for a tab's defaults does not bring these back.
QList<DefaultText> firstStartValues() {
    // The stub takes a folder without a separator under its current folder.
    return {{"txtInstallTitle", "Welcome To This Installation Wizard"},
            {"txtInstallDir", "MyApp"},
            {"txtInstallDistSubDir", "Setup"},
            {"txtSetupName", "dbsetup.exe"},
            {"txtWelcome", "Where can Setup install this application?"}};
}

// Names only, since the value is empty for each: three boxes of the Setup tab and two of Support
// Info. No name is also in firstStartValues(), so the two lists can be applied in either order;
// keep them apart, or the later one would win. txtDisplayName is in neither list.
QStringList firstStartEmptied() {
    return {QStringLiteral("txtInstallVersion"), QStringLiteral("txtInstallGroup"), QStringLiteral("txtIconFile"),
            QStringLiteral("txtLicense"), QStringLiteral("txtReadMe")};
}

} // namespace kitwright
