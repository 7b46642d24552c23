#pragma once
// The process-wide values of the main program: how it was started, who is logged on,
// which connection is in use, the application's title and folder, and a few values
// several windows share. One instance for the process, reached through Session();
// the values outlive a log-off or restart unless a writer resets them.

#include "platform/vb/Collection.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class CLang;
class BrandingInfo;
class PackageInfo;

struct SessionState {
    // Start and command line
    bool gbInteractive = false; // normal start; false for a single-catalog start ("-C")
    int glngLoginAttempts = 0; // 3 when interactive, else 1
    bool gbUserGiven = false; // user already known: no log-on dialog
    bool gbSSPI = false; // operating-system log-on: no password check
    bool gbLoggedOff = false; // the last session ended by a log-off
    bool gbSystemLogin = false; // the log-on dialog shows "System" locked
    QString gstrStartCatalog; // "-C"
    QString gstrStartAdd; // "-A", read as a Boolean
    QString gstrStartKey; // "-E"
    QString gstrStartConn; // "-D", deciphered
    bool gbRunningFromIDE = false; // a developer run (QZ_DEVELOPER)

    // User and connection
    QString gstrUser;
    QString gstrPassword;
    QString gstrDbPassword; // deciphered database password of a packaged application
    bool gbSecure = false; // connection string from the secured file
    bool gbAppRole = false; // the secured text began with "ROLE"
    QString gstrConn; // the session's connection string, database password appended
    int glngCursorLocation = 0;
    int glngGridCursorLocation = 0;

    // Application
    QString gstrAppPath; // set once per process
    QString gstrAppTitle;
    QString gstrCompanyName;
    QString gstrHelpFile;
    QString gstrDefaultRepFormat;
    bool gbSystemMode = false;
    bool gbDesignerMode = false;
    QString gstrTrustedFile;
    QString gstrSecuredFile;

    // Shared objects: the main window's unload releases them.
    std::shared_ptr<CLang> goLang;
    vb::Collection<QPointer<QObject>> gcolRunning; // open record forms and running tools
    std::shared_ptr<PackageInfo> goPackage; // new at each entry of the start procedure
    std::shared_ptr<BrandingInfo> goBranding;
    vb::Collection<int> gdicSmallIcons; // image-list index by icon key
    vb::Collection<int> gdicLargeIcons;
    vb::Collection<QVariant> gdicUserViews; // views each catalog offers the user
    int gintIconMax = 0;
    int glngFormCount = 0;

    // User-interface state
    QString gstrEditMode; // "A" or "C" while a record form's opening event runs
    QString gstrFindValuePrefix;
    // The main find bar's criterion in effect on the main grid (the last find run from it), to
    // filter by again when the grid's rows are read again; empty for none.
    QString gstrFindCriteria;
    // The bar's value that found it (empty for none): a value typed since is not in force.
    QString gstrFindValueInForce;
    bool gbToolbarsBusy = false;
    bool gbTimerBusy = false;
    bool gbStartTabsDone = false;
    int glngLastOutputType = 0; // read from the window settings (1 when none is stored)
    bool gbLastEmailOn = false;
    QString gvLastEmailData;
    bool gbTipsOff = false;
    int glngTipNextDeve = 0;
    int glngTipNextUser = 0;
    bool gbTipsExist = false;
};

// The one session of the process.
SessionState& Session();
