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
    if (withRecord && !m_bAddMode && m_rsForm.State() != 0)
        ctx.rsCur = m_rsForm;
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

void frmSingle::LoadRecord() {
    if (!m_env)
        return;
    ui::WaitCursor busy;
    m_bLoading = true;
    try {
        const QString oldKey = m_key;
        RekeyRecordForm(oldKey, Session().gcolRunning, m_env->nCatalog(), m_vBookmark);
    } catch (const std::exception&) {}
    m_loaded.assign(size_t(std::max<qint32>(m_controls->nFieldInfoCount, 0)), LoadedValue());
    const CCatDet& cd = m_env->CatDet;
    for (int r = 0; r <= cd.Top(); ++r) {
        try {
            const CatDetRow& row = cd.row(r);
            if (row.qzFieldDataType == QLatin1String("F")) {
                // Tab captions may name fields of the record.
                const int page = std::max<qint32>(row.qzFieldTabDialogPage, 1);
                if (m_bHasTabStrip && page <= m_tabStrip->count())
                    m_tabStrip->setCaption(page, expand(row.qzFieldPrompt));
                continue;
            }
            const int i = m_env->IXGetArrayIndexByRealFieldName(row.qzFieldName);
            if (i < 0 || i >= m_controls->nFieldInfoCount)
                continue;
            RefreshLinkedPickList(i);
            InitFieldControl(r, i, row.qzFieldAmendOnly);
        } catch (const std::exception&) {}
    }
    NoteLoadedRow();
    m_bIgnoreChange = false;
    ApplyFieldSetRules();
    m_bLoading = false;
    m_bSkipCompletion = false;
    try {
        raiseEvent(EventHooks::On_BeginFormChange);
        SetFormCaption();
    } catch (const std::exception&) {}
}

void frmSingle::RefreshLinkedPickList(qint32 nInfo) {
    if (nInfo < 0 || nInfo >= m_controls->nFieldInfoCount)
        return;
    const EditFieldInfo& fi = m_controls->aFieldInfo[size_t(nInfo)];
    ado::Recordset* list = fi.nPickLink > 0 ? m_pickLists.item(fi.nPickRecordset) : nullptr;
    if (!list)
        return;
    catalog::CodeEnvFields fields(*m_env);
    ado::Recordset rs = m_rsForm;
    ado::Recordset& pick = *list;
    std::optional<ado::SqlTarget> target;
    try {
        target = pick.ActiveConnection().Target();
    } catch (const std::exception&) {}
    const QString sql = ExpandPlaceholders(m_bAddMode ? nullptr : &rs, m_frmCallingScreen, this, nullptr,
                                           MakeSelectStatement(fi.strPickDataSource), m_strFormInstance, true,
                                           m_nBeginTime, &fields, ExpandMode::Sql, nullptr, target);
    RequeryRecordset(pick, sql);
}

void frmSingle::ReLoadField(const QString& strUpdateField, const QVariant& varOverride) {
    ReLoadFieldAs(strUpdateField, varOverride, true);
}

void frmSingle::ReLoadFieldAs(const QString& strUpdateField, const QVariant& varOverride, bool bByScript) {
    if (!m_env)
        return;
    try {
        const int r = m_env->CatDetFindName(strUpdateField);
        if (r < 0)
            return;
        const CatDetRow& row = m_env->CatDet.row(r);
        if (row.qzFieldDataType == QLatin1String("F")) {
            const int page = std::max<qint32>(row.qzFieldTabDialogPage, 1);
            if (m_bHasTabStrip && page <= m_tabStrip->count())
                m_tabStrip->setCaption(page, expand(row.qzFieldPrompt));
        }
        const int i = m_env->IXGetArrayIndexByRealFieldName(row.qzFieldName);
        if (i < 0 || i >= m_controls->nFieldInfoCount)
            return;
        const LoadedValue before = size_t(i) < m_loaded.size() ? m_loaded[size_t(i)] : LoadedValue();
        RefreshLinkedPickList(i);
        InitFieldControl(r, i, row.qzFieldAmendOnly, true, varOverride);
        // A refreshed pick-replace text is no change; a script's value is.
        if (!bByScript && size_t(i) < m_loaded.size())
            m_loaded[size_t(i)].bByLoad = before.bByLoad;
        const EditFieldInfo& fi = m_controls->aFieldInfo[size_t(i)];
        if (FormControl* c = m_controls->ControlOf(i))
            c->setVisible(fi.bShowWithPage && fi.nPage == (m_bHasTabStrip ? m_tabStrip->selected() : 1));
    } catch (const std::exception&) {}
}

void frmSingle::LoadRecord_RefreshOverlay() {
    if (!m_env)
        return;
    ui::WaitCursor busy;
    const bool loading = m_bLoading;
    m_bLoading = true;
    const CCatDet& cd = m_env->CatDet;
    for (int r = 0; r <= cd.Top(); ++r) {
        try {
            const QString name = cd.row(r).qzFieldName;
            const int i = m_env->IXGetArrayIndexByRealFieldName(name);
            if (i < 0 || i >= m_controls->nFieldInfoCount)
                continue;
            const EditFieldInfo& fi = m_controls->aFieldInfo[size_t(i)];
            if (fi.nPickReplace > 0)
                ReLoadFieldAs(name, fi.bPickValueEmpty ? vb::Null() : fi.vPickValue, false);
        } catch (const std::exception&) {}
    }
    m_bLoading = loading;
}

void frmSingle::GlobalRefreshLinkReplaceColumns() {
    auto& running = Session().gcolRunning;
    try {
        PruneExternalObjects(running);
    } catch (const std::exception&) {}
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
        } catch (const std::exception&) {}
    }
}

void frmSingle::NoteLoadedValue(qint32 nInfo, bool bByLoad) {
    if (nInfo < 0)
        return;
    if (m_loaded.size() <= size_t(nInfo))
        m_loaded.resize(size_t(nInfo) + 1);
    LoadedValue& v = m_loaded[size_t(nInfo)];
    const EditFieldInfo& fi = m_controls->aFieldInfo[size_t(nInfo)];
    v.bSetUp = true;
    v.bByLoad = bByLoad;
    v.vPickValue = fi.vPickValue;
    v.bPickValueEmpty = fi.bPickValueEmpty;
    v.bNoted = false;
    // Objects, pictures and large objects carry their own change flags.
    if (fi.nKind == kindOle || fi.nKind == kindImage || fi.nKind == kindBlob || fi.nKind >= kindGrid)
        return;
    try {
        v.vShown = ReadControlValue(*m_controls, nInfo, true, 0);
        v.bNoted = true;
    } catch (const std::exception&) {}
}

void frmSingle::NoteLoadedRow() {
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

bool frmSingle::UnchangedSinceLoad(qint32 nInfo) {
    if (nInfo < 0 || size_t(nInfo) >= m_loaded.size())
        return false;
    const LoadedValue& v = m_loaded[size_t(nInfo)];
    if (!v.bNoted || v.bByLoad)
        return false;
    const EditFieldInfo& fi = m_controls->aFieldInfo[size_t(nInfo)];
    if (fi.nPickReplace > 0 &&
        (fi.bPickValueEmpty != v.bPickValueEmpty || (!fi.bPickValueEmpty && fi.vPickValue != v.vPickValue)))
        return false;
    try {
        return SameControlValue(ReadControlValue(*m_controls, nInfo, true, 0), v.vShown);
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace recordform
