#include "commands/RecordFormLaunch.h"

#include "catalog/CodeEnvFields.h"
#include "catalog/EventHooks.h"
#include "catalog/GridControlSources.h"
#include "catalog/Placeholders.h"
#include "catalog/SqlText.h"
#include "commands/Links.h"
#include "core/SessionState.h"
#include "core/ValueReaders.h"
#include "grid/RecordChecks.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QWidget>
#include <optional>

namespace modMain {
namespace {

ScriptContext EventContext(const QString& strFormInstance, double nBeginTime, ScriptRecordForm* frmCur,
                           const ado::Recordset& rsCur, ScriptRecordForm* frmCallingScreen, catalog::GridView* grid,
                           QObject* frmParentShow) {
    ScriptContext ctx;
    ctx.strFormInstance = strFormInstance;
    ctx.nBeginTime = nBeginTime;
    ctx.frmCur = frmCur;
    ctx.rsCur = rsCur;
    ctx.frmCallingScreen = frmCallingScreen;
    ctx.grGrid = grid;
    ctx.frmParentShow = frmParentShow;
    return ctx;
}

// Whether a record source names a field of the form or record that opens it (a field
// reference in any of the brackets; "@" constants take their values from the program).
bool namesItsOpenersFields(const QString& source) {
    static const QRegularExpression reference(QStringLiteral("[{\\x{AB}]+[^{\\x{AB}@]"));
    return reference.match(source).hasMatch();
}

// The rows a condition found are copies of one row of a table without a key: nothing tells
// them apart, so the first is the row asked for (shown read-only). Stands on it.
bool CopiesOfOneKeylessRow(ado::Recordset& rs) {
    if (rs.RecordCount() < 2 || rs.ReadOnlyReason().isEmpty())
        return false;
    rs.MoveFirst();
    QVariantList first;
    for (int c = 0; c < rs.Fields().Count(); ++c)
        first << rs.Fields().Item(c).Value();
    for (rs.MoveNext(); !rs.IsEOF(); rs.MoveNext())
        for (int c = 0; c < rs.Fields().Count(); ++c)
            if (rs.Fields().Item(c).Value() != first[c])
                return false;
    rs.MoveFirst();
    return true;
}

void BringToFront(QWidget* w) {
    if (!w)
        return;
    if (w->isMinimized())
        w->showNormal();
    if (w->isHidden())
        w->show();
    w->raise();
    w->activateWindow();
}

// Starts an object catalog's tool for the record: a WIZ link to its class.
void StartObjectCatalog(const CodeEnvPtr& oEnv, const ado::Recordset& rsCur, bool bAdd,
                        ScriptRecordForm* frmCallingScreen, const QString& strFormInstance, double nBeginTime,
                        QObject* frmParentShow) {
    QString progId = QStringLiteral("ADD NOT SUPPORTED");
    if (!bAdd) {
        progId = ReadStringValue(&rsCur, QStringLiteral("qzProjDotClass"), QString(), true);
        if (IsBlank(progId))
            progId = QStringLiteral("qzReports.CRunRep");
    }
    const QString one = ReadStringValue(&rsCur, QStringLiteral("qzParamOne"), QString(), false);
    const QString two = ReadStringValue(&rsCur, QStringLiteral("qzParamTwo"), QString(), false);
    LinkContext ctx;
    ctx.hWnd = qobject_cast<QWidget*>(frmParentShow);
    ctx.strDisplayName = ReadStringValue(&rsCur, QStringLiteral("qzDisplayName"), oEnv->strScreenName(), false);
    ctx.rsCur = rsCur;
    ctx.frmCallingScreen = frmCallingScreen;
    ctx.strFormInstance = strFormInstance;
    ctx.nBeginTime = nBeginTime;
    ctx.oEnv = oEnv.get();
    ctx.frmParentShow = frmParentShow;
    QStringList args;
    ParseLink(QStringLiteral("WIZ,%1,%2,%3").arg(progId, one, two), args);
    ExecuteLink(args, ctx);
}

} // namespace

bool MayOpenCatalog(long lngCatalog, bool bSystemMode) {
    const SessionState& s = Session();
    // The designer's own set and the designer himself open everything, as the tree shows them.
    if (bSystemMode || s.gstrUser.compare(QLatin1String("SYSTEM"), Qt::CaseInsensitive) == 0)
        return true;
    return s.gdicUserViews.Contains(QStringLiteral("K") + QString::number(lngCatalog));
}

QString CatalogRefusal(long lngCatalog) {
    return QStringLiteral("Catalog %1 is not configured for this user.").arg(lngCatalog);
}

bool EditFormSingle(const CodeEnvPtr& oEnv, const ado::Recordset& rsCur, widgets::GridControl* grGrid, bool bAdd,
                    ScriptRecordForm* frmCallingScreen, const QString& strFormInstance, double nBeginTime,
                    QObject* frmParentShow) {
    QElapsedTimer clock;
    clock.start();
    ui::WaitCursor hourglass; // restored however the request ends
    SessionState& s = Session();
    try {
        if (!oEnv)
            throw vb::Error(91, QStringLiteral("Object variable or With block variable not set"));
        // Every record form opens here, whatever asked for it: only for a catalog the user's
        // groups may open, and only as the catalog allows adding or changing its records.
        if (!MayOpenCatalog(oEnv->nCatalog(), oEnv->bSystemMode())) {
            ui::MsgBox(CatalogRefusal(oEnv->nCatalog()), ui::vbExclamation, s.gstrAppTitle);
            return false;
        }
        if (bAdd ? !oEnv->bAllowAdd() : !oEnv->bAllowEdit()) {
            ui::MsgBox(
                (bAdd ? QStringLiteral("Adding to %1 is not allowed.") : QStringLiteral("Changing %1 is not allowed."))
                    .arg(oEnv->strScreenName()),
                ui::vbExclamation, s.gstrAppTitle);
            return false;
        }
        // A table without a key among the fields is shown read-only: a record added to it
        // could not be found again as the one added.
        if (const QString reason = bAdd && rsCur.State() == ado::adStateOpen ? rsCur.ReadOnlyReason() : QString();
            !reason.isEmpty()) {
            ui::MsgBox(QStringLiteral("Adding to %1 is not allowed.\r\r%2").arg(oEnv->strScreenName(), reason),
                       ui::vbExclamation, s.gstrAppTitle);
            return false;
        }
        std::optional<catalog::GridControlView> view;
        if (grGrid)
            view.emplace(*grGrid);
        ScriptContext ctx = EventContext(strFormInstance, nBeginTime, frmCallingScreen, rsCur, frmCallingScreen,
                                         view ? &*view : nullptr, frmParentShow);
        bool bSet = false;
        QVariant vReturn;
        s.gstrEditMode = bAdd ? QStringLiteral("A") : QStringLiteral("C");
        try {
            oEnv->qzEvents(EventHooks::On_BeginForm, QString(), ctx, true, bSet, vReturn);
        } catch (...) {
            s.gstrEditMode.clear();
            throw;
        }
        s.gstrEditMode.clear();
        if (bSet && vb::IsNumeric(vReturn) && vb::CDbl(vReturn) != 0)
            return false;

        if (oEnv->bObjectFlag()) {
            StartObjectCatalog(oEnv, rsCur, bAdd, frmCallingScreen, strFormInstance, nBeginTime, frmParentShow);
            return true;
        }

        CommandRecordForm* form = nullptr;
        if (!grGrid || frmCallingScreen) {
            const QString key = QStringLiteral("Sub") + QString::number(++s.glngFormCount);
            form = CreateRecordForm();
            form->setKey(key);
            s.gcolRunning.Add(QPointer<QObject>(form->window()), key);
        } else {
            const QString key = MakeNullSafeKey(QStringLiteral("Cat") + QString::number(oEnv->nCatalog()),
                                                bAdd ? vb::Null() : rsCur.Bookmark());
            if (s.gcolRunning.Contains(key)) {
                if (CommandRecordForm* open = RunningRecordForm(s.gcolRunning.Item(key))) {
                    BringToFront(open->window());
                    if (s.gbRunningFromIDE)
                        open->window()->setWindowTitle(QStringLiteral("EditFormSingle: ") +
                                                       vb::CStr(double(clock.elapsed()) / 1000.0));
                    return true;
                }
                s.gcolRunning.Remove(key); // a form that went without unloading
            }
            form = CreateRecordForm();
            form->setKey(key);
            try {
                s.gcolRunning.Add(QPointer<QObject>(form->window()), key);
            } catch (const vb::Error&) {
                // The form opens untracked: only the bringing forward of a second open of it is lost.
            }
        }
        form->setOGlobalEnv(oEnv);
        RecordFormOpen open{rsCur, strFormInstance, nBeginTime, frmCallingScreen, grGrid, frmParentShow};
        if (bAdd)
            form->NewRecord(open);
        else
            form->EditRecord(open);
        if (s.gbRunningFromIDE && !form->Key().isEmpty())
            form->window()->setWindowTitle(QStringLiteral("EditFormSingle: ") +
                                           vb::CStr(double(clock.elapsed()) / 1000.0));
        return true;
    } catch (const vb::Error& e) {
        s.gstrEditMode.clear();
        ui::MsgBox(QStringLiteral("Error starting edit form.\r") + e.description(), ui::vbExclamation, s.gstrAppTitle);
        return false;
    }
}

bool OpenLinkedRecord(long lngCatalog, const ado::Connection& conn, bool bSystemMode, double nBeginTime,
                      const QString& strFormInstance, bool bFromForm, ScriptRecordForm* frmCur,
                      const ado::Recordset& rsCur, ScriptRecordForm* frmCallingScreen, QObject* frmParentShow,
                      const QString& strDisplayName, bool bAdd, const QIcon& icoPicture, long lngRow,
                      const QString& strWhere) {
    try {
        // The direct start, links, tools and scripts name a catalog: one the user's groups
        // may not open is not even read (the form's own opening checks again).
        if (!MayOpenCatalog(lngCatalog, bSystemMode)) {
            ui::MsgBox(CatalogRefusal(lngCatalog), ui::vbExclamation, strDisplayName);
            return false;
        }
        const CodeEnvPtr env = GetCodeEnv(conn, lngCatalog, bSystemMode, icoPicture);
        if (!env)
            return false; // GetCodeEnv said why
        ScriptContext ctx =
            EventContext(strFormInstance, nBeginTime, frmCur, rsCur, frmCallingScreen, nullptr, frmParentShow);
        bool bSet = false;
        QVariant vReturn;
        env->qzEvents(EventHooks::On_SelectView, QStringLiteral("0"), ctx, true, bSet, vReturn);

        const QString condition = bAdd ? QStringLiteral("1=0") : strWhere;
        QString sql = LinkedRecordSql(env->strDataSource(), condition, env->conn().Target());
        sql = ApplyViewSqlOverride(bSet, vReturn, sql);
        const catalog::CodeEnvFields fields(*env);
        std::optional<ado::Recordset> rs =
            OpenExpandedRecordset(&rsCur, frmCallingScreen, frmCur, nullptr, sql, env->conn(), strFormInstance,
                                  nBeginTime, bFromForm, 3, &fields);
        if (!rs)
            return false;
        if (!bAdd) {
            if (lngRow > 0) {
                // Row n is the (n+1)th record; a row at or past the end has no record to show.
                if (rs->RecordCount() <= lngRow) {
                    ui::MsgBox(QStringLiteral("No Item."), ui::vbInformation, strDisplayName);
                    return false;
                }
                rs->MoveFirst();
                rs->Move(lngRow);
            } else if (!strWhere.isEmpty() && rs->RecordCount() != 1 && !CopiesOfOneKeylessRow(*rs)) {
                ui::MsgBox(QStringLiteral("Error Finding Row:\r\r") + strWhere, ui::vbExclamation, strDisplayName);
                return false;
            } else if (rs->RecordCount() == 0) {
                // No record asked for and none there: a form on no record would fail at
                // its first field with "Either BOF or EOF". Opened with no form or record
                // behind it (the direct start), a source that takes a field of its opener
                // found nothing for want of one: the user learns where it opens from.
                QString text = QStringLiteral("No Item.");
                if (!frmCur && !frmCallingScreen && rsCur.State() != ado::adStateOpen &&
                    namesItsOpenersFields(env->strDataSource()))
                    text += QStringLiteral("\r\r%1 shows the records of the form that opens it; opened on its own, "
                                           "it has none to show.")
                                .arg(env->strScreenName());
                ui::MsgBox(text, ui::vbInformation, strDisplayName);
                return false;
            }
        }
        return EditFormSingle(env, *rs, nullptr, bAdd, frmCur, strFormInstance, nBeginTime, frmParentShow);
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Link Error.\r") + e.description(), ui::vbExclamation, strDisplayName);
        return false;
    }
}

void RekeyRecordForm(const QString& strOldKey, vb::Collection<QPointer<QObject>>& colRunning, long lngCatalog,
                     const QVariant& vBookmark) {
    try {
        if (strOldKey.size() <= 3 || !strOldKey.startsWith(QLatin1String("Cat")))
            return;
        const QString newKey = MakeNullSafeKey(QStringLiteral("Cat") + QString::number(lngCatalog), vBookmark);
        if (!colRunning.Contains(strOldKey))
            return;
        QPointer<QObject> item = colRunning.Item(strOldKey);
        CommandRecordForm* form = RunningRecordForm(item);
        if (!form || newKey == form->Key())
            return;
        // Another form shows that record already: this one keeps its old key.
        if (colRunning.Contains(newKey))
            return;
        colRunning.Remove(strOldKey);
        form->setKey(newKey);
        colRunning.Add(item, newKey);
    } catch (const vb::Error&) {
        // The form keeps its old key: only the bringing forward of a second open of it is lost.
    }
}

} // namespace modMain
