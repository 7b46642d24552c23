#pragma once
// Link texts and their execution. A link text is "MODE,item,item,..." (split at every
// comma, items trimmed, the mode in any case); ParseLink turns it into the fixed positions
// of the link arguments:
//   0  EDIT: the selector; WIZ/WIZM: the identifier; DOC/MAIL/DIR/URL: the start folder
//   1  the mode, upper case
//   2  ADD/EDIT: the catalog
//   3  WIZ/WIZM: the first argument          (a record form's tools: first pair's name)
//   4  PROG/PROG_BLOCK/DOC/MAIL/DIR/URL: the target        (first pair's value)
//   5… WIZ/WIZM: further arguments; PROG/PROG_BLOCK: the program's arguments; an unknown
//      mode: every item, the mode included; always an even count (one empty filler).
// ExecuteLink performs such an array: record forms (ADD, EDIT), tools (WIZ, WIZM), the
// calling form's report output (VIEW) and desktop launches (the rest).

#include <QIcon>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/ado/Recordset.h"

class QObject;
class QWidget;
class cCodeEnv;
class ScriptRecordForm;

namespace modMain {

// Where a link comes from.
struct LinkContext {
    QWidget* hWnd = nullptr; // parent of desktop launches
    long lngTool = 0; // calling tool, 0 for none
    QString strDisplayName; // caption of the calling tool, catalog or window
    ado::Recordset rsCur; // the caller's record source
    ScriptRecordForm* frmCur = nullptr; // the calling record form
    ScriptRecordForm* frmCallingScreen = nullptr; // the form that opened frmCur
    QString strFormInstance;
    bool bFromForm = false; // names are resolved from frmCur
    double nBeginTime = 0;
    cCodeEnv* oEnv = nullptr; // the calling catalog
    QObject* frmParentShow = nullptr;
    long lngDefIndex = -1; // report output definition (VIEW)
    QIcon icoPicture; // icon of a catalog opened by ADD or EDIT
};

void ParseLink(const QString& strLinkText, QStringList& LinkArgs);

// Performs the link. Only an unknown mode is reported here ("Unknown Link Mode: " and the
// mode); what it calls reports its own failures. Name resolution writes into LinkArgs.
void ExecuteLink(QStringList& LinkArgs, const LinkContext& ctx);

// A desktop launch after the checks: a program with its arguments (PROG, PROG_BLOCK, each
// non-empty position from 5 on one argument, unchanged), a document or folder (DOC, DIR),
// "mailto:" and the address (MAIL) or an address (URL).
struct LinkLaunch {
    QString mode;
    QString target; // MAIL: already "mailto:<address>"
    QStringList arguments;
    QString startFolder;
    QWidget* parent = nullptr;
};
// Replaces how launches happen (tests and the probe record them; nullptr: the desktop).
using LinkLauncher = std::function<void(const LinkLaunch&)>;
void SetLinkLauncher(LinkLauncher launcher);

// "No item." for an empty target; else launches it (PROG_BLOCK waits for the program to
// end, the windows staying live), then makes the application folder current again.
void LaunchLinkTarget(QWidget* hWnd, const QString& strMode, const QString& strTarget, const QString& strStartIn,
                      const QStringList& LinkArgs);

// Tells where a document that nothing opens was saved and offers to open its folder (in
// the program's own file window when the desktop has nothing to show folders with).
void SayFileSaved(QWidget* owner, const QString& path);

// The connection string with every ".\qzdata" (any case) made the application's data folder.
QString ResolveDataFolder(const QString& strConn);

// Runs script links (RUN, NEWITEM, EDITITEM) through ParseLink and ExecuteLink.
void InstallScriptLinkExecutor();

// The window of a record form (nullptr for none).
QWidget* FormWindow(ScriptRecordForm* form);

} // namespace modMain
