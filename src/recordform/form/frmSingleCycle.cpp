// The record form's side of its record cycle: what the cycle asks of the form (scripts,
// pick lists, tab captions, the opener, the before-write events), and the form's
// procedures of the record, kept under their names as forwards to the cycle.

#include "recordform/form/frmSingle.h"

#include "recordform/form/FieldValues.h"

#include "catalog/CodeEnvFields.h"
#include "catalog/EventHooks.h"
#include "catalog/GridServices.h"
#include "catalog/Placeholders.h"
#include "catalog/SqlText.h"
#include "catalog/cCodeEnv.h"
#include "commands/ExternalObjects.h"
#include "commands/RecordFormLaunch.h"
#include "core/FieldKinds.h"
#include "core/SessionState.h"
#include "core/ValueReaders.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Variant.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/tabs/TabStrip.h"
#include "platform/widgets/toolbar/ToolbarManager.h"

#include <QDateTime>

using namespace modMain;

namespace recordform {

// Connects the record form to its record cycle and to the event scripts. Events are raised by
// building a script context from the form's state, handing it to the code environment, and copying
// the calling screen back afterwards, since a script may have replaced it. The two before-write
// passes also take values back from the scripts and put them into the lists about to be written.
// Without an environment or a script host, events do nothing. The rest refreshes linked pick lists
// and open record forms, shows fields by tab page, and passes record operations straight to the
// cycle, which holds the record, bookmark and add mode.
ScriptContext frmSingle::scriptContext(bool withRecord) {
    ScriptContext ctx;
    ctx.strFormInstance = m_strFormInstance;
    ctx.nBeginTime = m_nBeginTime;
    ctx.frmCur = this;
    // A new record has no current row to offer, and a closed recordset (State 0) cannot be read,
    // so in both cases scripts get a context without a record.
    if (withRecord && !m_cycle->bAddMode() && m_cycle->rsForm().State() != 0)
        ctx.rsCur = m_cycle->rsForm();
    ctx.frmCallingScreen = m_frmCallingScreen;
    ctx.frmParentShow = this;
    return ctx;
}

// For events whose result is not used: bSet and v are required by the call but dropped, and only
// the calling screen is carried back into the form.
void frmSingle::raiseEvent(int nEvent, const QString& strQualifier) {
    if (!m_env || !m_env->scriptHost())
        return;
    ScriptContext ctx = scriptContext(true);
    bool bSet = false;
    QVariant v;
    m_env->qzEvents(nEvent, strQualifier, ctx, false, bSet, v);
    m_frmCallingScreen = ctx.frmCallingScreen;
}

// Gives 0 without a tab strip, whereas ShowFieldWithPage treats such a form as showing page 1.
int frmSingle::SelectedTabIndex() const { return m_bHasTabStrip ? m_tabStrip->selected() : 0; }

// Runs the list's query again with placeholders expanded from the current record. An index out of
// range, or a field without a link column or list, is passed over silently.
void frmSingle::RefreshLinkedPickList(qint32 nInfo) {
    if (nInfo < 0 || nInfo >= m_controls->nFieldInfoCount)
        return;
    const EditFieldInfo& fi = m_controls->aFieldInfo[size_t(nInfo)];
    ado::Recordset* list = fi.nPickLink > 0 ? m_pickLists.item(fi.nPickRecordset) : nullptr;
    if (!list)
        return;
    catalog::CodeEnvFields fields(*m_env);
    ado::Recordset rs = m_cycle->rsForm();
    ado::Recordset& pick = *list;
    std::optional<ado::SqlTarget> target;
    try {
        target = pick.ActiveConnection().Target();
    } catch (const std::exception&) {
        // A closed list has no connection: the placeholders are expanded without quoting rules.
    }
    // In add mode no recordset is passed, so the expansion cannot pick up values from a row that
    // is not the one being added.
    const QString sql = ExpandPlaceholders(m_cycle->bAddMode() ? nullptr : &rs, m_frmCallingScreen, this, nullptr,
                                           MakeSelectStatement(fi.strPickDataSource), m_strFormInstance, true,
                                           m_nBeginTime, &fields, ExpandMode::Sql, nullptr, target);
    RequeryRecordset(pick, sql);
}

// Reloads the overlay of the record forms in the session's running list, which can include this
// form.
void frmSingle::GlobalRefreshLinkReplaceColumns() {
    auto& running = Session().gcolRunning;
    try {
        PruneExternalObjects(running);
    } catch (const std::exception&) {
        // Pruning only tidies the list; the loop below skips what is gone.
    }
    // A copy: a refresh may open or close forms.
    QList<QPointer<QObject>> items;
    for (const QPointer<QObject>& item : running)
        items << item;
    for (const QPointer<QObject>& item : items) {
        // The copied pointers are guarded: a form destroyed by an earlier refresh in this loop
        // reads as null here.
        if (!item)
            continue;
        try {
            // Compares only the first six characters of the key, ignoring case, so a key such as
            // "EXTERN12" is skipped as well.
            if (RunningItemKey(item).left(6).compare(QLatin1String("Extern"), Qt::CaseInsensitive) == 0)
                continue;
            if (auto* form = dynamic_cast<frmSingle*>(RunningRecordForm(item)))
                form->LoadRecord_RefreshOverlay();
        } catch (const std::exception&) {
            // A screen refresh of another form: the rest are refreshed all the same.
        }
    }
}

// RecordCycleForm
void frmSingle::ShowFieldWithPage(qint32 nInfo) {
    const EditFieldInfo& fi = m_controls->aFieldInfo[size_t(nInfo)];
    if (FormControl* c = m_controls->ControlOf(nInfo))
        c->setVisible(fi.bShowWithPage && fi.nPage == (m_bHasTabStrip ? m_tabStrip->selected() : 1));
}

void frmSingle::SetTabCaption(int nPage, const QString& strPrompt) {
    if (m_bHasTabStrip && nPage <= m_tabStrip->count())
        m_tabStrip->setCaption(nPage, expand(strPrompt));
}

// The identifier and start time are replaced together because script contexts and pick list
// expansion read both; changing one alone would mix two instances.
void frmSingle::BeginNewInstance() {
    m_strFormInstance = modMain::NewGUID();
    m_nBeginTime = vb::DateToSerial(QDateTime::currentDateTime());
}

widgets::GridControl* frmSingle::grCallingGrid() const {
    return qobject_cast<widgets::GridControl*>(m_grCallingGrid.data());
}

// values runs parallel to names and must be at least as long. With names A and B and a script that
// sets a result only for B, values[1] is replaced and values[0] stays. An exception ends the loop
// after a message, keeping the replacements already made.
void frmSingle::FireBeforeWriteFieldEvents1(bool bAdding, const QStringList& names, QVariantList& values) {
    if (!m_env || !m_env->scriptHost())
        return;
    try {
        for (qsizetype k = 0; k < names.size(); ++k) {
            // Built anew for each name, so that a calling screen changed by the previous event
            // reaches the next one.
            ScriptContext ctx = scriptContext(true);
            bool bSet = false;
            QVariant v;
            m_env->qzEvents(bAdding ? EventHooks::On_BeforeWriteFieldAdded1 : EventHooks::On_BeforeWriteFieldChanged1,
                            names[k], ctx, true, bSet, v);
            m_frmCallingScreen = ctx.frmCallingScreen;
            if (bSet)
                values[k] = v;
        }
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Unable to process Before Write event 1") + QLatin1Char('\r') +
                       QString::fromUtf8(e.what()),
                   ui::vbCritical, windowTitle());
    }
}

// Unlike the first pass, this one goes through the form's fields rather than the names being
// written, so a script can add a column the user did not change. nUpper is the last used index of
// names, -1 when the list is empty.
void frmSingle::FireBeforeWriteFieldEvents2(bool bAdding, qint32& nUpper, QStringList& names, QVariantList& values) {
    if (!m_env || !m_env->scriptHost())
        return;
    try {
        const FormControls& f = *m_controls;
        for (qint32 i = 0; i < f.nFieldInfoCount; ++i) {
            const EditFieldInfo& fi = f.aFieldInfo[size_t(i)];
            const qint32 k = fi.nKind;
            // Binary kinds and those from kindGrid to kindNone raise no event; the range test
            // depends on the numeric order of the kind constants.
            if (k == kindOle || k == kindImage || k == kindBlob || (k >= kindGrid && k <= kindNone))
                continue;
            const int r = m_env->IXGetCatDetIndex(fi.nControlIndex, fi.nKind);
            // The index is checked at both ends before the row is read; a field without a catalog
            // row counts as not calculated.
            const bool calculated = r >= 0 && r <= m_env->CatDet.Top() && m_env->CatDet.row(r).qzCalculated;
            // A pick-replace field is known to scripts, and matched in names, by its link field
            // rather than by the field it displays.
            const QString qualifier = fi.nPickReplace >= 1 ? fi.strLinkFieldName : fi.strFieldName;
            ScriptContext ctx = scriptContext(true);
            bool bSet = false;
            QVariant v;
            m_env->qzEvents(bAdding ? EventHooks::On_BeforeWriteFieldAdded2 : EventHooks::On_BeforeWriteFieldChanged2,
                            qualifier, ctx, true, bSet, v);
            m_frmCallingScreen = ctx.frmCallingScreen;
            if (!bSet)
                continue;
            bool matched = false;
            // There is no break, so if a name occurs twice both entries get the value. The
            // comparison is case-sensitive.
            for (qint32 j = 0; j <= nUpper && j < names.size(); ++j)
                if (names[j] == qualifier) {
                    values[j] = v;
                    matched = true;
                }
            // A calculated column that is not already in the list is never appended, even when a
            // script returned a value for it.
            if (!matched && !calculated) {
                names << qualifier;
                values << v;
                ++nUpper;
            }
        }
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Unable to process Before Write event 2.") + QLatin1Char('\r') +
                       QString::fromUtf8(e.what()),
                   ui::vbCritical, windowTitle());
    }
    // Recounted from the list, also after an exception: three names with one appended make four,
    // so nUpper becomes 3.
    nUpper = qint32(names.size()) - 1;
}

void frmSingle::NotifyOwner(bool bAdd, bool bDelete) {
    // A catalog row just added can be built now, without reopening its form.
    if (bAdd && !bDelete && m_tlbSingle)
        if (widgets::Tool* build = m_tlbSingle->findTool(QStringLiteral("ID_SYS_FULL_BUILD"))) {
            // A new record's toolbar leaves it out altogether, not only greyed.
            build->setVisible(true);
            build->setEnabled(true);
        }
    // A form without a calling grid or parent has nobody to tell about the change.
    if (!m_grCallingGrid || !m_frmParentShow)
        return;
    NotifyRecordUpdate(m_frmParentShow, m_cycle->vBookmark(), bAdd, bDelete,
                       qobject_cast<widgets::GridControl*>(m_grCallingGrid.data()), m_env.get());
}

// The form's procedures of the record, kept under their names.
void frmSingle::LoadRecord() { m_cycle->LoadRecord(); }
void frmSingle::LoadRecord_RefreshOverlay() { m_cycle->LoadRecord_RefreshOverlay(); }
void frmSingle::ReLoadField(const QString& strUpdateField, const QVariant& varOverride) {
    m_cycle->ReLoadFieldAs(strUpdateField, varOverride, true);
}
void frmSingle::RereadComputedFields() { m_cycle->RereadComputedFields(); }
bool frmSingle::ApplyChanges() { return m_cycle->ApplyChanges(); }
bool frmSingle::WriteRecord() { return m_cycle->WriteRecord(); }
bool frmSingle::ValidateFieldValue(const QString& vFieldName, QVariant& vWrite, bool& bBlank, const QVariant& vValue,
                                   qint32 nInfo, qint32 nKind) {
    return m_cycle->ValidateFieldValue(vFieldName, vWrite, bBlank, vValue, nInfo, nKind);
}
void frmSingle::NavigateRecord(int nDirection) { m_cycle->NavigateRecord(nDirection); }
bool frmSingle::RefuseNavigation() { return m_cycle->RefuseNavigation(); }
void frmSingle::CancelRecord() { m_cycle->CancelRecord(); }
void frmSingle::DeleteRecord() { m_cycle->DeleteRecord(); }
bool frmSingle::bAddMode() const { return m_cycle->bAddMode(); }
QVariant frmSingle::vBookmark() const { return m_cycle->vBookmark(); }
ado::Recordset frmSingle::rsForm() const { return m_cycle->rsForm(); }
ado::Recordset frmSingle::GetCurrentRecordset() const { return m_cycle->GetCurrentRecordset(); }
// "A" while a record is being added, "C" in every other state.
QString frmSingle::GetMode() { return m_cycle->bAddMode() ? QStringLiteral("A") : QStringLiteral("C"); }

} // namespace recordform
