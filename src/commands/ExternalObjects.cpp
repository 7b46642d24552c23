/*
 * Starts tool objects by programmatic identifier and drives them purely by property and method
 * names. Unless the run is modal, the collection of running tools is swept first and a tool found
 * under the wanted key is re-activated instead of created. A new tool gets its settings, then a
 * command word, then the call to Run. A unique_ptr owns it until the collection has accepted it,
 * so an error on the way destroys it; after that the sweep deletes it. A vb::Error raised while
 * starting a tool ends in a message box and does not reach the caller.
 */
#include "commands/ExternalObjects.h"

#include "commands/Links.h"
#include "commands/RecordFormHost.h"
#include "core/CLang.h"
#include "core/SessionState.h"
#include "core/SystemInfo.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/SqlDialect.h"
#include "platform/com/Objects.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"
#include "reports/CPreviewManual.h"

#include <QDir>
#include <QWidget>
#include <cmath>
#include <memory>

namespace modMain {
namespace {

using Running = vb::Collection<QPointer<QObject>>;

// A setting the tool may lack or refuse: skipped without a word.
void TrySet(QObject* object, const char* name, const QVariant& value) {
    // Only vb::Error is swallowed; an exception of another type still leaves the function.
    try {
        com::SetProperty(object, QLatin1String(name), value);
    } catch (const vb::Error&) {
        // See above: a tool need not take every setting.
    }
}

// Same tolerance for methods: a tool without LoadField or LoadValue is still started, because the
// failed call ends here.
void TryCall(QObject* object, const char* name, const QVariantList& args) {
    try {
        com::CallMethod(object, QLatin1String(name), args);
    } catch (const vb::Error&) {
        // A tool need not know every method.
    }
}

// The kept object under the key, or nullptr (a failed look-up counts as absent).
QObject* KeptObject(Running& running, const QString& key) {
    // An entry whose object has already been destroyed gives a null QPointer, so callers see it
    // just like a missing key and create a new tool.
    try {
        return running.Contains(key) ? running.Item(key).data() : nullptr;
    } catch (const vb::Error&) {
        return nullptr;
    }
}

// Sets three properties whose names are built from the prefix: "DataFont" gives DataFontName,
// DataFontCharset and DataFontSize. Without a font nothing is set and the tool keeps its own.
void SetFont(QObject* object, const char* prefix, const std::shared_ptr<StdFont>& font) {
    if (!font)
        return;
    const QByteArray p(prefix);
    TrySet(object, (p + "Name").constData(), font->Name);
    TrySet(object, (p + "Charset").constData(), QVariant::fromValue(qint16(font->Charset)));
    // Rounding to four decimals removes floating-point noise from the size: 9.75000012 is handed
    // over as 9.75.
    TrySet(object, (p + "Size").constData(), std::round(font->Size * 10000.0) / 10000.0);
}

// Settings 1 to 36, each on its own.
void HandOverSettings(QObject* tool, ScriptRecordForm* frmCur, long lngCalledFromCatalog, long lngCalledFromTool,
                      const QString& strKey, const QString& strDisplayName, const QStringList& LinkArgs,
                      const QString& exportDir, const QString& exportPrefix) {
    // Since each setting goes through TrySet or TryCall, one that is refused does not hold back
    // those after it. All of them are handed over before RunExternalObject sets Cmd.
    const SessionState& s = Session();
    TrySet(tool, "Key", strKey);
    TrySet(tool, "strConn", s.gstrConn);
    TrySet(tool, "CompanyName", s.gstrCompanyName);
    TrySet(tool, "User", s.gstrUser);
    TrySet(tool, "Password", s.gstrPassword);
    TrySet(tool, "Secure", s.gbSecure);
    const char* params[] = {"ParamOne", "ValueOne", "ParamTwo", "ValueTwo", "ParamThree", "ValueThree"};
    // The six fixed names take link positions 3 to 8. A shorter list simply leaves the later names
    // unset: with 7 entries, ParamOne to ValueTwo are filled from positions 3 to 6.
    for (int i = 0; i < 6; ++i)
        if (3 + i < LinkArgs.size())
            TrySet(tool, params[i], LinkArgs[3 + i]);
    // The same positions go out again as numbered pairs, this time without an upper limit. With 7
    // entries, pair 0 is positions 3 and 4, pair 1 is positions 5 and 6, and the loop stops at 7.
    // A last name without a partner gets LoadField but no LoadValue.
    for (qsizetype i = 0; 3 + 2 * i < LinkArgs.size(); ++i) {
        TryCall(tool, "LoadField", {int(i), LinkArgs[3 + 2 * i]});
        if (4 + 2 * i < LinkArgs.size())
            TryCall(tool, "LoadValue", {int(i), LinkArgs[4 + 2 * i]});
    }
    TrySet(tool, "DisplayName", strDisplayName);
    TrySet(tool, "CurAppPath", s.gstrAppPath);
    // Without a window for the calling form the property is left untouched rather than set to
    // null.
    if (QWidget* parent = FormWindow(frmCur))
        TrySet(tool, "hWndParent", QVariant::fromValue<QObject*>(parent));
    TrySet(tool, "CalledFromCatalogId", int(lngCalledFromCatalog));
    TrySet(tool, "CalledFromTool", int(lngCalledFromTool));
    TrySet(tool, "ExportDir", exportDir);
    TrySet(tool, "ExportPrefix", exportPrefix);
    const CLang& lang = Lang();
    SetFont(tool, "DataFont", lang.DataFont());
    SetFont(tool, "CaptionFont", lang.CaptionFont());
    TrySet(tool, "MenuFontName", lang.DefaultMenuFont());
    // Each property name is paired with the number under which GetLang finds its text, so the tool
    // shows the session's language.
    const std::pair<const char*, int> texts[] = {{"TextOk", 40},
                                                 {"TextCancel", 41},
                                                 {"TextFile", 1},
                                                 {"TextFilePageSetup", 4},
                                                 {"TextFilePrint", 6},
                                                 {"TextFileExit", 8},
                                                 {"TextView", 10},
                                                 {"TextItemSelectedSingle", 166},
                                                 {"TextItemSelectedMultiple", 167}};
    for (const auto& [name, number] : texts)
        TrySet(tool, name, lang.GetLang(number));
}

} // namespace

// A modal tool skips the look-up, is started with LOAD_MODAL and is not kept. Any other tool is
// kept under strKey when it still runs after Run returns. The sweep handles only keys that begin
// with "Extern", so strKey has to have that form.
void RunExternalObject(ScriptRecordForm* frmCur, bool bModal, long lngCalledFromCatalog, long lngCalledFromTool,
                       const QString& strProgId, const QString& strKey, const QString& strDisplayName,
                       const QStringList& LinkArgs, const ado::Connection& conn, bool bSystemMode) {
    SessionState& s = Session();
    // Names the step in progress for the message box below; it is updated before each step that
    // may fail.
    QString context;
    try {
        if (!bModal) {
            // Sweeping first removes a finished tool stored under this key, which would otherwise
            // be found below and activated again.
            PruneExternalObjects(s.gcolRunning);
            if (QObject* kept = KeptObject(s.gcolRunning, strKey)) {
                context = QStringLiteral("Unable to invoke the 'ACTIVATE' command in ") + strProgId;
                com::SetProperty(kept, QStringLiteral("Cmd"), QStringLiteral("ACTIVATE"));
                context = QStringLiteral("Unable to invoke the run method for ") + strProgId;
                com::CallMethod(kept, QStringLiteral("Run"));
                return;
            }
        }
        context = QStringLiteral("Unable to create external object: ") + strProgId;
        std::unique_ptr<QObject> tool = com::CreateObject(strProgId);
        // Cleared because the next steps are not calls on the tool; an error there is shown with
        // its own description only.
        context.clear();
        QString exportDir, exportPrefix;
        GetExportSettings(conn, bSystemMode, strDisplayName, exportDir, exportPrefix);
        HandOverSettings(tool.get(), frmCur, lngCalledFromCatalog, lngCalledFromTool, strKey, strDisplayName, LinkArgs,
                         exportDir, exportPrefix);
        const QString cmd = bModal ? QStringLiteral("LOAD_MODAL") : QStringLiteral("LOAD");
        context = QStringLiteral("Unable to invoke the '%1' command in %2").arg(cmd, strProgId);
        com::SetProperty(tool.get(), QStringLiteral("Cmd"), cmd);
        context = QStringLiteral("Unable to invoke the run method for ") + strProgId;
        com::CallMethod(tool.get(), QStringLiteral("Run"));

        // Starts as true so that a tool without a readable IsRunning is kept instead of being
        // destroyed right after its start.
        bool running = true;
        try {
            running = vb::CBool(com::GetProperty(tool.get(), QStringLiteral("IsRunning")));
        } catch (const vb::Error&) {
            // A tool that cannot say is taken as running.
        }
        // Leaving here lets the unique_ptr destroy the tool.
        if (bModal || !running)
            return; // released here
        try {
            // Add comes before release: if Add throws, the unique_ptr still owns the tool and
            // destroys it. The QPointer itself owns nothing; it only turns null when the object
            // dies elsewhere.
            s.gcolRunning.Add(QPointer<QObject>(tool.get()), strKey);
            tool.release(); // the collection owns it now
        } catch (const vb::Error&) {
            // A key already taken: the tool ends here, as a modal one does.
        }
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("RunDll Error.\r") + context +
                       QStringLiteral("\rPlease ensure you have the appropriate software installed.\r") +
                       e.description(),
                   ui::vbExclamation, s.gstrAppTitle);
    }
}

// Loads the report format into a temporary object and copies two results out; nothing else of it
// is kept. A failure to load is left to the caller to catch.
void GetExportSettings(const ado::Connection& conn, bool bSystemMode, const QString& strDisplayName,
                       QString& strExportDir, QString& strExportPrefix) {
    const SessionState& s = Session();
    reports::CPreviewManual format;
    // The tool's name goes into its exports' names.
    format.LoadRepFormatOptions(s.gstrDefaultRepFormat, s.gstrCompanyName, strDisplayName, conn, bSystemMode);
    strExportDir = format.strExportDir;
    strExportPrefix = format.strExportPrefix;
}

// Unlike HandOverSettings, this sets properties directly, so one refused setting stops the start
// and shows the message. A designer that is already running is only activated; strSQL is not
// passed to it.
void RunQueryDesigner(vb::Collection<QPointer<QObject>>& colRunning, long lngCatalog, const QString& strSQL) {
    const SessionState& s = Session();
    try {
        PruneExternalObjects(colRunning);
        // The key must carry the "Extern" prefix or the sweep would pass the item over. Catalog 12
        // gives "Extern12", so there is one designer per catalog.
        const QString key = QStringLiteral("Extern") + QString::number(lngCatalog);
        if (QObject* kept = KeptObject(colRunning, key)) {
            com::SetProperty(kept, QStringLiteral("Cmd"), QStringLiteral("ACTIVATE"));
            com::CallMethod(kept, QStringLiteral("Run"));
            return;
        }
        std::unique_ptr<QObject> designer = com::CreateObject(QStringLiteral("qzSQL.CRunSQL"));
        com::SetProperty(designer.get(), QStringLiteral("Key"), key);
        com::SetProperty(designer.get(), QStringLiteral("strConn"), ResolveDataFolder(s.gstrConn));
        com::SetProperty(designer.get(), QStringLiteral("CompanyName"), s.gstrCompanyName);
        com::SetProperty(designer.get(), QStringLiteral("CurAppPath"), s.gstrAppPath);
        com::SetProperty(designer.get(), QStringLiteral("Cmd"), QStringLiteral("LOAD"));
        com::CallMethod(designer.get(), QStringLiteral("Run"));
        QString sql = strSQL;
        // Each character is replaced on its own, so a CR LF pair becomes two blanks.
        sql.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        // The statement is set after Run, on the started designer. If it is refused, the designer
        // is destroyed, since it is not yet in the collection.
        com::SetProperty(designer.get(), QStringLiteral("SqlStatement"), sql);
        colRunning.Add(QPointer<QObject>(designer.get()), key);
        designer.release(); // the collection owns it now
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Query Builder Initialization Error.\r") + e.description(), ui::vbExclamation,
                   s.gstrAppTitle);
    }
}

// The collection also holds items that are not tools, so an item is deleted only after several
// checks, and positions count from 1. Errors are caught per item, so one stubborn tool does not
// stop the sweep.
void PruneExternalObjects(vb::Collection<QPointer<QObject>>& colRunning) {
    // Walk from the end so removals keep the remaining positions.
    for (qsizetype i = colRunning.Count(); i >= 1; --i) {
        try {
            QObject* item = colRunning.Item(i).data();
            if (!item) {
                colRunning.Remove(i); // gone without unloading
                continue;
            }
            // Record forms share this collection and are left alone.
            if (RunningRecordForm(item))
                continue;
            QString key;
            try {
                key = RunningItemKey(item);
            } catch (const vb::Error&) {
                continue; // no readable key: kept
            }
            if (!key.startsWith(QLatin1String("Extern")))
                continue;
            // Starts as false, the opposite of RunExternalObject: a tool kept there because it
            // could not say is dropped at the next sweep.
            bool running = false;
            try {
                running = vb::CBool(com::GetProperty(item, QStringLiteral("IsRunning")));
            } catch (const vb::Error&) {
                // A tool that cannot say is taken as ended.
            }
            if (!running) {
                // Removal comes before deletion: if Remove throws, the object stays alive and
                // listed.
                colRunning.Remove(key);
                delete item;
            }
        } catch (const vb::Error&) {
            // A tool that cannot be asked or removed stays listed; the next sweep tries again.
        }
    }
}

} // namespace modMain
