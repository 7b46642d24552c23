// Putting the record into the form again: after Apply, a step to another record, F5 and
// script requests; one field at a time for scripts; the shown text of pick-replace fields
// on this and every other open record form. What the load put into each control is noted,
// so the write can tell the user's changes from what the load itself showed.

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
#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"
#include "platform/widgets/tabs/TabStrip.h"

using namespace modMain;

namespace recordform {

ScriptContext frmSingle::scriptContext(bool withRecord) {
    ScriptContext ctx;
    ctx.strFormInstance = m_strFormInstance;
    ctx.nBeginTime = m_nBeginTime;
    ctx.frmCur = this;
    if (withRecord && !m_cycle->bAddMode() && m_cycle->rsForm().State() != 0)
        ctx.rsCur = m_cycle->rsForm();
    ctx.frmCallingScreen = m_frmCallingScreen;
    ctx.frmParentShow = this;
    return ctx;
}

void frmSingle::raiseEvent(int nEvent, const QString& strQualifier) {
    if (!m_env || !m_env->scriptHost())
        return;
    ScriptContext ctx = scriptContext(true);
    bool bSet = false;
    QVariant v;
    m_env->qzEvents(nEvent, strQualifier, ctx, false, bSet, v);
    m_frmCallingScreen = ctx.frmCallingScreen;
}

int frmSingle::SelectedTabIndex() const { return m_bHasTabStrip ? m_tabStrip->selected() : 0; }

void RecordCycle::LoadRecord() {
    frmSingle& f = m_form;
    if (!f.m_env)
        return;
    ui::WaitCursor busy;
    m_bLoading = true;
    try {
        const QString oldKey = f.m_key;
        RekeyRecordForm(oldKey, Session().gcolRunning, f.m_env->nCatalog(), m_vBookmark);
    } catch (const std::exception&) {
        // The form stays under its old key: it is still found, and closed, by that one.
    }
    m_loaded.assign(size_t(std::max<qint32>(f.m_controls->nFieldInfoCount, 0)), LoadedValue());
    const CCatDet& cd = f.m_env->CatDet;
    for (int r = 0; r <= cd.Top(); ++r) {
        try {
            const CatDetRow& row = cd.row(r);
            if (row.qzFieldDataType == QLatin1String("F")) {
                // Tab captions may name fields of the record.
                const int page = std::max<qint32>(row.qzFieldTabDialogPage, 1);
                if (f.m_bHasTabStrip && page <= f.m_tabStrip->count())
                    f.m_tabStrip->setCaption(page, f.expand(row.qzFieldPrompt));
                continue;
            }
            const int i = f.m_env->IXGetArrayIndexByRealFieldName(row.qzFieldName);
            if (i < 0 || i >= f.m_controls->nFieldInfoCount)
                continue;
            f.RefreshLinkedPickList(i);
            f.InitFieldControl(r, i, row.qzFieldAmendOnly);
        } catch (const std::exception&) {
            // A screen refresh: the control keeps its value, and a field that reads wrongly
            // says so itself (InitFieldControl reports its own errors).
        }
    }
    NoteLoadedRow();
    m_bIgnoreChange = false;
    f.ApplyFieldSetRules();
    m_bLoading = false;
    m_bSkipCompletion = false;
    try {
        f.raiseEvent(EventHooks::On_BeginFormChange);
        f.SetFormCaption();
    } catch (const std::exception&) {
        // The record is loaded; a failing script event or caption leaves nothing undone.
    }
}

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
    const QString sql = ExpandPlaceholders(m_cycle->bAddMode() ? nullptr : &rs, m_frmCallingScreen, this, nullptr,
                                           MakeSelectStatement(fi.strPickDataSource), m_strFormInstance, true,
                                           m_nBeginTime, &fields, ExpandMode::Sql, nullptr, target);
    RequeryRecordset(pick, sql);
}

void RecordCycle::ReLoadFieldAs(const QString& strUpdateField, const QVariant& varOverride, bool bByScript) {
    frmSingle& f = m_form;
    if (!f.m_env)
        return;
    try {
        const int r = f.m_env->CatDetFindName(strUpdateField);
        if (r < 0)
            return;
        const CatDetRow& row = f.m_env->CatDet.row(r);
        if (row.qzFieldDataType == QLatin1String("F")) {
            const int page = std::max<qint32>(row.qzFieldTabDialogPage, 1);
            if (f.m_bHasTabStrip && page <= f.m_tabStrip->count())
                f.m_tabStrip->setCaption(page, f.expand(row.qzFieldPrompt));
        }
        const int i = f.m_env->IXGetArrayIndexByRealFieldName(row.qzFieldName);
        if (i < 0 || i >= f.m_controls->nFieldInfoCount)
            return;
        const LoadedValue before = size_t(i) < m_loaded.size() ? m_loaded[size_t(i)] : LoadedValue();
        f.RefreshLinkedPickList(i);
        f.InitFieldControl(r, i, row.qzFieldAmendOnly, true, varOverride);
        // A refreshed pick-replace text is no change; a script's value is.
        if (!bByScript && size_t(i) < m_loaded.size())
            m_loaded[size_t(i)].bByLoad = before.bByLoad;
        const EditFieldInfo& fi = f.m_controls->aFieldInfo[size_t(i)];
        if (FormControl* c = f.m_controls->ControlOf(i))
            c->setVisible(fi.bShowWithPage && fi.nPage == (f.m_bHasTabStrip ? f.m_tabStrip->selected() : 1));
    } catch (const std::exception&) {
        // A screen refresh: the control keeps what it showed, and a write still compares
        // against what the load noted.
    }
}

void RecordCycle::LoadRecord_RefreshOverlay() {
    frmSingle& f = m_form;
    if (!f.m_env)
        return;
    ui::WaitCursor busy;
    const bool loading = m_bLoading;
    m_bLoading = true;
    const CCatDet& cd = f.m_env->CatDet;
    for (int r = 0; r <= cd.Top(); ++r) {
        try {
            const QString name = cd.row(r).qzFieldName;
            const int i = f.m_env->IXGetArrayIndexByRealFieldName(name);
            if (i < 0 || i >= f.m_controls->nFieldInfoCount)
                continue;
            const EditFieldInfo& fi = f.m_controls->aFieldInfo[size_t(i)];
            if (fi.nPickReplace > 0)
                ReLoadFieldAs(name, fi.bPickValueEmpty ? vb::Null() : fi.vPickValue, false);
        } catch (const std::exception&) {
            // A screen refresh: the field keeps the text it showed.
        }
    }
    m_bLoading = loading;
}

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
        if (!item)
            continue;
        try {
            if (RunningItemKey(item).left(6).compare(QLatin1String("Extern"), Qt::CaseInsensitive) == 0)
                continue;
            if (auto* form = dynamic_cast<frmSingle*>(RunningRecordForm(item)))
                form->LoadRecord_RefreshOverlay();
        } catch (const std::exception&) {
            // A screen refresh of another form: the rest are refreshed all the same.
        }
    }
}

// The computed columns of the record source (an order's total over its lines) read afresh
// after the sub-grid rows changed.
void RecordCycle::RereadComputedFields() {
    if (m_rsForm.IsBOF() || m_rsForm.IsEOF())
        return;
    QStringList computed;
    QList<QPair<QString, QVariant>> key;
    const ado::Fields fields = m_rsForm.Fields();
    for (int i = 0; i < fields.Count(); ++i) {
        const ado::Field f = fields.Item(i);
        if (vb::IsNull(f.Properties(QStringLiteral("BASETABLENAME"))))
            computed << f.Name();
        else if (f.Properties(QStringLiteral("KEYCOLUMN")).toBool())
            key.append({f.Name(), f.Value()});
    }
    if (computed.isEmpty() || key.isEmpty())
        return;
    // The record source again, on its own: the form's rows stay those it was opened on.
    ado::Recordset fresh;
    fresh.Open(m_rsForm.Source(), m_rsForm.ActiveConnection(), ado::adOpenStatic, ado::adLockReadOnly);
    for (; !fresh.IsEOF(); fresh.MoveNext()) {
        bool same = true;
        for (const auto& [name, value] : key)
            same = same && fresh.Fields(name).Value() == value;
        if (!same)
            continue;
        for (const QString& name : computed)
            ReLoadFieldAs(name, fresh.Fields(name).Value(), false);
        break;
    }
    fresh.Close();
}

void RecordCycle::NoteLoadedValue(qint32 nInfo, bool bByLoad) {
    if (nInfo < 0)
        return;
    if (m_loaded.size() <= size_t(nInfo))
        m_loaded.resize(size_t(nInfo) + 1);
    LoadedValue& v = m_loaded[size_t(nInfo)];
    const EditFieldInfo& fi = m_form.m_controls->aFieldInfo[size_t(nInfo)];
    v.bSetUp = true;
    v.bByLoad = bByLoad;
    v.vPickValue = fi.vPickValue;
    v.bPickValueEmpty = fi.bPickValueEmpty;
    v.bNoted = false;
    // Objects, pictures and large objects carry their own change flags.
    if (fi.nKind == kindOle || fi.nKind == kindImage || fi.nKind == kindBlob || fi.nKind >= kindGrid)
        return;
    try {
        v.vShown = ReadControlValue(*m_form.m_controls, nInfo, true, 0);
        v.bNoted = true;
    } catch (const std::exception&) {
        // Not noted: the write then counts the field as changed, so nothing is lost.
    }
}

void RecordCycle::NoteLoadedRow() {
    m_loadedRow.clear();
    if (m_bAddMode || m_rsForm.State() == 0)
        return;
    try {
        if (m_rsForm.IsBOF() || m_rsForm.IsEOF())
            return;
        const ado::Fields fields = m_rsForm.Fields();
        for (int i = 0; i < fields.Count(); ++i) {
            const ado::Field f = fields.Item(i);
            m_loadedRow.insert(f.Name().toLower(), f.Value());
        }
    } catch (const std::exception&) {
        m_loadedRow.clear();
    }
}

bool RecordCycle::UnchangedSinceLoad(qint32 nInfo) {
    if (nInfo < 0 || size_t(nInfo) >= m_loaded.size())
        return false;
    const LoadedValue& v = m_loaded[size_t(nInfo)];
    if (!v.bNoted || v.bByLoad)
        return false;
    const EditFieldInfo& fi = m_form.m_controls->aFieldInfo[size_t(nInfo)];
    if (fi.nPickReplace > 0 &&
        (fi.bPickValueEmpty != v.bPickValueEmpty || (!fi.bPickValueEmpty && fi.vPickValue != v.vPickValue)))
        return false;
    try {
        return SameControlValue(ReadControlValue(*m_form.m_controls, nInfo, true, 0), v.vShown);
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace recordform
