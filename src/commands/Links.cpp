/*
 * Turns link texts into an argument list with fixed positions and carries them out. ParseLink
 * builds the list, and ExecuteLink resolves names from the calling form in it and then branches on
 * the mode: record forms, tools, report output or LaunchLinkTarget. The last one checks the target
 * and hands a LinkLaunch to the installed launcher or, without one, to DesktopLaunch. Script links
 * and report links arrive through the two callbacks that InstallScriptLinkExecutor registers, so
 * it has to run before they can work. A file-wide flag tells the report side whether the user was
 * already told where a file lies.
 */
#include "commands/Links.h"

#include "catalog/CodeEnvFields.h"
#include "catalog/CodeEnvScripts.h"
#include "catalog/Placeholders.h"
#include "catalog/cCodeEnv.h"
#include "commands/ExternalObjects.h"
#include "commands/RecordFormHost.h"
#include "commands/RecordFormLaunch.h"
#include "core/FileHelpers.h"
#include "core/SessionState.h"
#include "core/ShellLauncher.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "reports/ReportOutput.h"

#include <utility>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <QWidget>

namespace modMain {
namespace {

// Holds the replacement launcher, created on first use. It is empty until SetLinkLauncher fills
// it, and empty means DesktopLaunch.
LinkLauncher& launcher() {
    static LinkLauncher l;
    return l;
}

// The comparison is exact, so the mode must already be in upper case; the callers here convert it
// first.
bool IsOneOf(const QString& mode, std::initializer_list<const char*> modes) {
    for (const char* m : modes)
        if (mode == QLatin1String(m))
            return true;
    return false;
}

// A position outside the list reads as an empty string, so fixed positions can be read from short
// lists without a check.
QString At(const QStringList& list, qsizetype i) { return i >= 0 && i < list.size() ? list[i] : QString(); }

// Starts the item as the desktop would; a refusal is an error. PROG_BLOCK waits for the
// program, letting the windows work meanwhile.
void DesktopLaunch(const LinkLaunch& l) {
    CShellExecute shell;
    // Both calls return true when the launch was refused. Mail and web addresses go without
    // arguments or a start folder.
    const bool refused = IsOneOf(l.mode, {"MAIL", "URL"})
        ? shell.LaunchShell(l.parent, l.target)
        : shell.LaunchShellEx(l.parent, l.target, l.arguments, l.startFolder);
    if (refused) {
        // A document no program opens still lies somewhere: say where, so the user can find it.
        const QFileInfo file(l.target);
        // Returning normally here keeps LaunchLinkTarget from adding its own launch error to the
        // message the user has just seen.
        if (IsOneOf(l.mode, {"DOC", "URL"}) && file.isFile()) {
            SayFileSaved(l.parent, file.absoluteFilePath());
            return;
        }
        // Caught in LaunchLinkTarget, which shows it together with the mode and the target.
        throw vb::Error(53, QStringLiteral("The item could not be opened."));
    }
    // Polls about every 15 ms. DoEvents keeps the windows alive, so other user actions can run
    // before this call returns; the sleep keeps the loop from using a whole processor core.
    if (l.mode == QLatin1String("PROG_BLOCK"))
        while (shell.StillExecuting()) {
            ui::DoEvents();
            QThread::msleep(15);
        }
}

// A pair name from the calling form: a field of the calling catalog becomes its value, a
// text with placeholders is expanded, anything else stays.
QString ResolveName(const QString& name, const LinkContext& ctx) {
    // An opening brace or the character U+00AB marks a text with placeholders. Without either, the
    // name is looked up as a field, and a name that is no field of the calling catalog is returned
    // unchanged.
    if (!name.contains(QLatin1Char('{')) && !name.contains(QChar(0x00AB))) {
        if (ctx.oEnv && ctx.frmCur && ctx.oEnv->IXGetArrayIndexByRealFieldName(name) >= 0) {
            qint32 kind = 0;
            return vb::CStr(ctx.frmCur->FindControlValue(name, kind, false));
        }
        return name;
    }
    // Built only when there is a calling catalog, and held in this scope so that the pointer
    // passed below stays valid during the call.
    std::optional<catalog::CodeEnvFields> fields;
    if (ctx.oEnv)
        fields.emplace(*ctx.oEnv);
    return ExpandPlaceholders(&ctx.rsCur, ctx.frmCallingScreen, ctx.frmCur, nullptr, name, ctx.strFormInstance,
                              ctx.bFromForm, ctx.nBeginTime, fields ? &*fields : nullptr);
}

} // namespace

namespace {
// Set when SayFileSaved spoke, for the report link runner to hand on.
bool g_saidWhere = false;
} // namespace

void SayFileSaved(QWidget* owner, const QString& path) {
    // Set before the question, so the flag counts whatever the user answers.
    g_saidWhere = true;
    const QString folder = QFileInfo(path).absolutePath();
    if (ui::MsgBox(QStringLiteral("No application is set up to open this kind of file. It is saved as %1.\r\r"
                                  "Open the folder that holds it?")
                       .arg(QDir::toNativeSeparators(path)),
                   ui::vbYesNo | ui::vbInformation, Session().gstrAppTitle) != ui::vbYes)
        return;
    // Without a file manager the folder is shown in the program's own file window.
    if (CShellExecute().LaunchShell(owner, folder))
        ui::GetOpenFileName(QStringLiteral("Saved Files"), QStringLiteral("All Files (*.*)|*.*"), folder);
}

// A null form gives null, because dynamic_cast of a null pointer yields null. A form that is not a
// CommandRecordForm counts only if it is a widget itself.
QWidget* FormWindow(ScriptRecordForm* form) {
    if (auto* f = dynamic_cast<CommandRecordForm*>(form))
        return f->window();
    return dynamic_cast<QWidget*>(form);
}

// Example: "PROG,app.exe,a,b,c" gives nine entries: an empty one, PROG, two empty ones, app.exe,
// a, b, c and an empty filler. "EDIT,12,7" gives 7, EDIT, 12 and two empty ones. An item cannot
// contain a comma, since the text is split at each one. An empty text gives five empty entries,
// which ExecuteLink reports as an unknown mode.
void ParseLink(const QString& strLinkText, QStringList& LinkArgs) {
    const QStringList items = strLinkText.isEmpty() ? QStringList() : strLinkText.split(QLatin1Char(','));
    auto item = [&](qsizetype i) { return At(items, i).trimmed(); };
    const QString mode = item(0).toUpper();
    QString p0, p2, p3, p4;
    // Index of the first item that goes to position 5 and beyond; -1 means the mode has no such
    // items.
    qsizetype rest = -1;
    if (mode == QLatin1String("ADD")) {
        p2 = item(1);
    } else if (mode == QLatin1String("EDIT")) {
        p2 = item(1);
        p0 = item(2);
    } else if (IsOneOf(mode, {"WIZ", "WIZM"})) {
        p0 = item(1);
        p3 = item(2);
        rest = 3;
    } else if (IsOneOf(mode, {"PROG", "PROG_BLOCK"})) {
        p4 = item(1);
        rest = 2;
    } else if (IsOneOf(mode, {"DOC", "MAIL", "DIR", "URL"})) {
        p4 = item(1);
        p0 = item(2);
    } else if (mode != QLatin1String("VIEW")) {
        // A VIEW text keeps only its mode; any other unlisted mode keeps all its items.
        rest = 0;
    }
    // The lower limit of 0 covers short texts: "PROG" alone has one item and rest is 2, which
    // would give -1.
    qsizetype count = rest >= 0 ? std::max<qsizetype>(0, items.size() - rest) : 0;
    const qsizetype restCount = count;
    if (count % 2)
        ++count;
    LinkArgs = QStringList(count + 5);
    LinkArgs[0] = p0;
    LinkArgs[1] = mode;
    LinkArgs[2] = p2;
    LinkArgs[3] = p3;
    LinkArgs[4] = p4;
    // Copies only the real items; a filler added for the even count stays empty.
    for (qsizetype i = 0; i < restCount; ++i)
        LinkArgs[5 + i] = item(rest + i);
}

// Works in three steps: read the fixed positions, resolve names when the link comes from a form,
// then act on the mode. The caller's list is changed on the way, by padding and by resolved names.
void ExecuteLink(QStringList& LinkArgs, const LinkContext& ctx) {
    // Guarantees that positions 0 to 4 exist, since they are read directly below.
    while (LinkArgs.size() < 5)
        LinkArgs << QString();
    const QString key = LinkArgs[0];
    const QString mode = LinkArgs[1].toUpper();
    const QString externKey = QStringLiteral("Extern") + key;
    long callingCatalog = 0;
    // An empty, non-numeric or too large catalog number leaves callingCatalog at 0.
    try {
        if (vb::IsNumeric(LinkArgs[2]))
            callingCatalog = vb::CLng(LinkArgs[2]);
    } catch (const vb::Error&) {
        // No calling catalog: 0, as for a link from the button bar.
    }

    // Names stand at positions 3, 5, 7 and so on, each followed by its value. A link that names a
    // catalog in position 2 keeps its arguments as they are.
    if (ctx.bFromForm)
        for (qsizetype i = 3; i < LinkArgs.size(); i += 2) {
            const QString name = LinkArgs[i].trimmed();
            const QString value = At(LinkArgs, i + 1).trimmed();
            if (name.isEmpty() || callingCatalog != 0)
                continue;
            try {
                LinkArgs[i] = ResolveName(name, ctx);
            } catch (const vb::Error&) {
                // A name that cannot be resolved stays as its trimmed text, and the link still
                // runs.
                LinkArgs[i] = name;
            }
            if (i + 1 < LinkArgs.size())
                LinkArgs[i + 1] = value;
        }
    // The indexes equal the link positions, so p[3] is position 3; p[0] to p[2] stay empty.
    QString p[9];
    for (int i = 3; i <= 8; ++i)
        p[i] = At(LinkArgs, i);
    // The icon given with the link wins over that of the calling catalog; with neither, it is a
    // null icon.
    const QIcon icon = !ctx.icoPicture.isNull() ? ctx.icoPicture : ctx.oEnv ? ctx.oEnv->icoPicture() : QIcon();

    try {
        if (mode == QLatin1String("ADD") || mode == QLatin1String("EDIT")) {
            // Without a calling catalog there is no connection to open the record on, so the link
            // ends without a message.
            if (!ctx.oEnv)
                return;
            long row = 0;
            QString condition;
            // Three ways to select the record: a number such as 7 becomes the row, other text
            // becomes the condition as it stands, and an empty selector lets the calling form
            // build the condition from positions 3 to 8. ADD leaves the row 0 and the condition
            // empty.
            if (mode == QLatin1String("EDIT")) {
                if (vb::IsNumeric(key))
                    row = vb::CLng(key);
                else if (!key.isEmpty())
                    condition = key;
                else if (auto* form = dynamic_cast<CommandRecordForm*>(ctx.frmCur))
                    condition = form->BuildWhere(p[3], p[4], p[5], p[6], p[7], p[8]);
            }
            OpenLinkedRecord(callingCatalog, ctx.oEnv->conn(), ctx.oEnv->bSystemMode(), ctx.nBeginTime,
                             ctx.strFormInstance, ctx.bFromForm, ctx.frmCur, ctx.rsCur, ctx.frmCallingScreen,
                             ctx.frmParentShow, ctx.strDisplayName, mode == QLatin1String("ADD"), icon, row, condition);
        } else if (IsOneOf(mode, {"WIZ", "WIZM"})) {
            // For tools, position 0 is the programmatic identifier, so the key is "Extern" plus
            // that identifier and one kept tool serves all links naming it. Without a calling
            // catalog the tool gets a default-constructed connection and the session's system
            // mode.
            RunExternalObject(ctx.frmCur, mode == QLatin1String("WIZM"), callingCatalog, ctx.lngTool, key, externKey,
                              ctx.strDisplayName, LinkArgs, ctx.oEnv ? ctx.oEnv->conn() : ado::Connection(),
                              ctx.oEnv ? ctx.oEnv->bSystemMode() : Session().gbSystemMode);
        } else if (mode == QLatin1String("VIEW")) {
            if (auto* form = dynamic_cast<CommandRecordForm*>(ctx.frmCur)) {
                // The values are assigned by their order in the struct, which differs from the
                // link order: positions 6 and 4 come before 3 and 5. Changing the order of the
                // struct's fields would silently mix them up.
                RecordFormViewRequest view{Session().gstrCompanyName,
                                           ctx.strDisplayName,
                                           p[6],
                                           p[4],
                                           ctx.lngDefIndex,
                                           0,
                                           p[3],
                                           p[5],
                                           p[7],
                                           p[8]};
                form->ViewSubHandler(view);
            }
        } else if (IsOneOf(mode, {"DOC", "MAIL", "DIR", "URL", "PROG", "PROG_BLOCK"})) {
            // ParseLink puts the target in position 4 and leaves 3 empty. When a form's first pair
            // has a name, its resolved value in position 3 comes first.
            const QString target = p[3].isEmpty() ? p[4] : p[3];
            const QString startIn = key.isEmpty() ? Session().gstrAppPath : key;
            LaunchLinkTarget(ctx.hWnd, mode, target, startIn, LinkArgs);
        } else {
            ui::MsgBox(QStringLiteral("Unknown Link Mode: ") + mode, ui::vbExclamation, Session().gstrAppTitle);
        }
    } catch (const vb::Error&) {
        // The operations called report their own failures.
    }
}

// Passing nullptr empties the function again, which brings DesktopLaunch back.
void SetLinkLauncher(LinkLauncher l) { launcher() = std::move(l); }

// Builds the LinkLaunch for the mode and passes it on. A vb::Error from either kind of launcher is
// shown here and goes no further.
void LaunchLinkTarget(QWidget* hWnd, const QString& strMode, const QString& strTarget, const QString& strStartIn,
                      const QStringList& LinkArgs) {
    const QString mode = strMode.toUpper();
    if (strTarget.isEmpty()) {
        ui::MsgBox(QStringLiteral("No item."), ui::vbInformation, Session().gstrAppTitle);
        ChgDirToAppPath();
        return;
    }
    try {
        LinkLaunch l;
        l.mode = mode;
        l.parent = hWnd;
        l.startFolder = strStartIn;
        if (IsOneOf(mode, {"PROG", "PROG_BLOCK", "DOC", "DIR"})) {
            l.target = strTarget;
            // Each argument goes to the program as it is: no shell ever reads it.
            for (qsizetype i = 5; i < LinkArgs.size(); ++i)
                if (!LinkArgs[i].isEmpty())
                    l.arguments << LinkArgs[i];
        } else if (mode == QLatin1String("MAIL")) {
            l.target = QStringLiteral("mailto:") + strTarget;
        } else if (mode == QLatin1String("URL")) {
            l.target = strTarget;
        } else {
            ChgDirToAppPath();
            return;
        }
        if (launcher())
            launcher()(l);
        else
            DesktopLaunch(l);
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Launch Error For %1: %2\r%3").arg(mode, strTarget, e.description()),
                   ui::vbExclamation, Session().gstrAppTitle);
        return;
    }
    ChgDirToAppPath();
}

// Accepts either slash after the dot. With the application in C:/App, "Data Source=.\QZDATA\x"
// becomes "Data Source=C:/App/qzdata\x". A text without the marker comes back unchanged.
QString ResolveDataFolder(const QString& strConn) {
    static const QRegularExpression marker(QStringLiteral(R"(\.[\\/]qzdata)"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (!strConn.contains(marker))
        return strConn;
    QString out = strConn;
    return out.replace(marker, Session().gstrAppPath + QStringLiteral("/qzdata"));
}

void InstallScriptLinkExecutor() {
    SetScriptLinkExecutor([](const ScriptLinkCall& call, cCodeEnv& env) {
        QStringList args;
        ParseLink(call.linkText, args);
        LinkContext lc;
        lc.lngTool = call.lngTool;
        lc.strDisplayName = call.strDisplayName;
        lc.bFromForm = call.bFromForm;
        lc.oEnv = &env;
        // The context is optional; without it the link has no form and no record source, but it
        // still has its catalog.
        if (const ScriptContext* ctx = call.context) {
            lc.rsCur = ctx->rsCur;
            lc.frmCur = ctx->frmCur;
            lc.frmCallingScreen = ctx->frmCallingScreen;
            lc.strFormInstance = ctx->strFormInstance;
            lc.nBeginTime = ctx->nBeginTime;
            lc.frmParentShow = ctx->frmParentShow;
        }
        // The form's own window is preferred as parent of a launch; failing that, the parent
        // object is used if it is a widget.
        lc.hWnd = FormWindow(lc.frmCur);
        if (!lc.hWnd)
            lc.hWnd = qobject_cast<QWidget*>(lc.frmParentShow);
        ExecuteLink(args, lc);
    });
    // Report files open through DOC and URL links.
    reports::SetReportLinkRunner([](QWidget* owner, const QString& linkText) {
        QStringList args;
        ParseLink(linkText, args);
        LinkContext lc;
        lc.hWnd = owner;
        // Cleared first, so that a message from an earlier link is not credited to this one.
        g_saidWhere = false;
        ExecuteLink(args, lc);
        // Returns whether SayFileSaved spoke during this link and resets the flag in the same
        // step.
        return std::exchange(g_saidWhere, false);
    });
}

} // namespace modMain
