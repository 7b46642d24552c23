// The record cycle: the form's record from opening to release. Loading puts the record into
// the controls and notes what each showed, so a write can tell the user's changes from the
// load's; navigation steps the calling grid; Cancel and Delete end the saving on close.
// Writing is in RecordWrite.cpp.

#include "recordform/form/RecordCycle.h"

#include "catalog/EventHooks.h"
#include "catalog/cCodeEnv.h"
#include "commands/Links.h"
#include "commands/RecordFormHost.h"
#include "commands/RecordFormLaunch.h"
#include "core/CLang.h"
#include "core/FieldKinds.h"
#include "core/SessionState.h"
#include "platform/ado/Backend.h"
#include "platform/ado/EngineFaults.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"
#include "platform/widgets/grid/GridControl.h"
#include "recordform/form/FieldValues.h"
#include "recordform/layout/FormControls.h"

#include <QDateTime>

using namespace modMain;

namespace recordform {

namespace {

const QString kErr = QStringLiteral("err");

QString catalogKey(const std::shared_ptr<cCodeEnv>& env) { return env ? env->strCollectionKey() : kErr; }

// The owner's current catalog, asked by name; "err" when it cannot tell.
QString ownerCatalogKey(QObject* owner) {
    QString key;
    if (!owner ||
        !QMetaObject::invokeMethod(owner, "CurrentCatalogKey", Qt::DirectConnection, Q_RETURN_ARG(QString, key)))
        return kErr;
    return key;
}

} // namespace

RecordCycle::RecordCycle(RecordCycleForm& form) : m_form(form) {}

void RecordCycle::open(const ado::Recordset& source, bool adding) {
    m_bAddMode = adding;
    m_bSaveOnUnload = true;
    m_rsForm = source.Clone();
    if (!adding) {
        m_vBookmark = source.Bookmark();
        m_rsForm.setBookmark(m_vBookmark);
    }
}

void RecordCycle::finishOpening() {
    m_bIgnoreChange = false;
    m_form.ApplyFieldSetRules();
    m_bLoading = false;
    m_bSkipCompletion = false;
}

void RecordCycle::release() {
    m_rsForm = ado::Recordset();
    m_loadedRow.clear();
}

bool RecordCycle::bValueSetUp(qint32 nInfo) const {
    return nInfo >= 0 && size_t(nInfo) < m_loaded.size() && m_loaded[size_t(nInfo)].bSetUp;
}

void RecordCycle::LoadRecord() {
    RecordCycleForm& f = m_form;
    const std::shared_ptr<cCodeEnv> env = f.oGlobalEnv();
    if (!env)
        return;
    ui::WaitCursor busy;
    m_bLoading = true;
    try {
        const QString oldKey = f.Key();
        RekeyRecordForm(oldKey, Session().gcolRunning, env->nCatalog(), m_vBookmark);
    } catch (const std::exception&) {
        // The form stays under its old key: it is still found, and closed, by that one.
    }
    m_loaded.assign(size_t(std::max<qint32>(f.controls().nFieldInfoCount, 0)), LoadedValue());
    const CCatDet& cd = env->CatDet;
    for (int r = 0; r <= cd.Top(); ++r) {
        try {
            const CatDetRow& row = cd.row(r);
            if (row.qzFieldDataType == QLatin1String("F")) {
                // Tab captions may name fields of the record.
                f.SetTabCaption(std::max<qint32>(row.qzFieldTabDialogPage, 1), row.qzFieldPrompt);
                continue;
            }
            const int i = env->IXGetArrayIndexByRealFieldName(row.qzFieldName);
            if (i < 0 || i >= f.controls().nFieldInfoCount)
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

void RecordCycle::ReLoadFieldAs(const QString& strUpdateField, const QVariant& varOverride, bool bByScript) {
    RecordCycleForm& f = m_form;
    const std::shared_ptr<cCodeEnv> env = f.oGlobalEnv();
    if (!env)
        return;
    try {
        const int r = env->CatDetFindName(strUpdateField);
        if (r < 0)
            return;
        const CatDetRow& row = env->CatDet.row(r);
        if (row.qzFieldDataType == QLatin1String("F"))
            f.SetTabCaption(std::max<qint32>(row.qzFieldTabDialogPage, 1), row.qzFieldPrompt);
        const int i = env->IXGetArrayIndexByRealFieldName(row.qzFieldName);
        if (i < 0 || i >= f.controls().nFieldInfoCount)
            return;
        // A script's value for a key once stored or a display-only field is refused; the
        // value the box already shows is no change.
        const EditFieldInfo& fi = f.controls().aFieldInfo[size_t(i)];
        if (bByScript && fi.bReadOnly && !SameControlValue(f.ReadFieldValue(i, true, 0), varOverride)) {
            ui::MsgBox(ReadOnlyRefusal(fi.strPrompt), ui::vbExclamation, f.Caption());
            return;
        }
        const LoadedValue before = size_t(i) < m_loaded.size() ? m_loaded[size_t(i)] : LoadedValue();
        f.RefreshLinkedPickList(i);
        f.InitFieldControl(r, i, row.qzFieldAmendOnly, true, varOverride);
        // A refreshed pick-replace text is no change; a script's value is.
        if (!bByScript && size_t(i) < m_loaded.size())
            m_loaded[size_t(i)].bByLoad = before.bByLoad;
        f.ShowFieldWithPage(i);
    } catch (const std::exception&) {
        // A screen refresh: the control keeps what it showed, and a write still compares
        // against what the load noted.
    }
}

void RecordCycle::LoadRecord_RefreshOverlay() {
    const std::shared_ptr<cCodeEnv> env = m_form.oGlobalEnv();
    if (!env)
        return;
    ui::WaitCursor busy;
    const bool loading = m_bLoading;
    m_bLoading = true;
    const FormControls& controls = m_form.controls();
    const CCatDet& cd = env->CatDet;
    for (int r = 0; r <= cd.Top(); ++r) {
        try {
            const QString name = cd.row(r).qzFieldName;
            const int i = env->IXGetArrayIndexByRealFieldName(name);
            if (i < 0 || i >= controls.nFieldInfoCount)
                continue;
            const EditFieldInfo& fi = controls.aFieldInfo[size_t(i)];
            if (fi.nPickReplace > 0)
                ReLoadFieldAs(name, fi.bPickValueEmpty ? vb::Null() : fi.vPickValue, false);
        } catch (const std::exception&) {
            // A screen refresh: the field keeps the text it showed.
        }
    }
    m_bLoading = loading;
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
    const EditFieldInfo& fi = m_form.controls().aFieldInfo[size_t(nInfo)];
    v.bSetUp = true;
    v.bByLoad = bByLoad;
    v.vPickValue = fi.vPickValue;
    v.bPickValueEmpty = fi.bPickValueEmpty;
    v.bNoted = false;
    // Objects, pictures and large objects carry their own change flags.
    if (fi.nKind == kindOle || fi.nKind == kindImage || fi.nKind == kindBlob || fi.nKind >= kindGrid)
        return;
    try {
        v.vShown = ReadControlValue(m_form.controls(), nInfo, true, 0);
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

bool RecordCycle::UnchangedSinceLoad(qint32 nInfo) { return ShowsWhatTheLoadPut(nInfo, false); }

bool RecordCycle::NothingTypedSinceLoad() {
    const FormControls& controls = m_form.controls();
    for (qint32 k = 0; k < controls.nFieldInfoCount; ++k) {
        if (controls.aFieldInfo[size_t(k)].bImageChanged)
            return false;
        if (size_t(k) < m_loaded.size() && m_loaded[size_t(k)].bNoted && !ShowsWhatTheLoadPut(k, true))
            return false;
    }
    return true;
}

bool RecordCycle::ShowsWhatTheLoadPut(qint32 nInfo, bool bDefaultsToo) {
    if (nInfo < 0 || size_t(nInfo) >= m_loaded.size())
        return false;
    const LoadedValue& v = m_loaded[size_t(nInfo)];
    if (!v.bNoted || (v.bByLoad && !bDefaultsToo))
        return false;
    const EditFieldInfo& fi = m_form.controls().aFieldInfo[size_t(nInfo)];
    if (fi.nPickReplace > 0 &&
        (fi.bPickValueEmpty != v.bPickValueEmpty || (!fi.bPickValueEmpty && fi.vPickValue != v.vPickValue)))
        return false;
    try {
        return SameControlValue(ReadControlValue(m_form.controls(), nInfo, true, 0), v.vShown);
    } catch (const std::exception&) {
        return false;
    }
}

bool RecordCycle::RefuseNavigation() {
    RecordCycleForm& self = m_form;
    int children = 0, siblings = -1;
    const QString mine = catalogKey(self.oGlobalEnv());
    auto& running = Session().gcolRunning;
    for (int i = 1; i <= running.Count(); ++i) {
        auto* form = dynamic_cast<RecordCycleForm*>(modMain::RunningRecordForm(running.Item(i).data()));
        if (!form)
            continue;
        const QString key = catalogKey(form->oGlobalEnv());
        if (form->strFormInstance() == self.strFormInstance()) {
            if (key == mine)
                ++siblings;
            if (form->frmCallingScreen() && modMain::FormWindow(form->frmCallingScreen()) == self.window())
                ++children;
        } else if (!form->frmCallingScreen() && key == mine) {
            ++siblings;
        }
    }
    if (children > 0) {
        ui::MsgBox(QStringLiteral("Please close child screens before navigating."), ui::vbInformation, self.Caption());
        return true;
    }
    if (siblings > 0) {
        ui::MsgBox(QStringLiteral("Please close sibling screens before navigating."), ui::vbInformation,
                   self.Caption());
        return true;
    }
    return false;
}

void RecordCycle::NavigateRecord(int nDirection) {
    RecordCycleForm& form = m_form;
    struct Done {
        qint32& flag;
        ~Done() { flag = 0; }
    } done{m_nButtonInProgress};
    try {
        if (RefuseNavigation())
            return;
        auto* grid = form.grCallingGrid();
        if (!grid) {
            ui::MsgBox(QStringLiteral("Navigation is not possible since a parent grid is not available."),
                       ui::vbInformation, form.Caption());
            return;
        }
        if (!form.frmCallingScreen() && ownerCatalogKey(form.frmParentShow()) != catalogKey(form.oGlobalEnv())) {
            ui::MsgBox(QStringLiteral("Navigation is not possible since the parent grid is not available."),
                       ui::vbInformation, form.Caption());
            return;
        }
        bool ok = false;
        const double mark = m_vBookmark.toDouble(&ok);
        auto onRow = [&] { return ok && grid->row() > 0 && grid->rowBookmark(grid->row()) == mark; };
        if (!onRow() && !(ok && grid->moveToBookmark(mark))) {
            ui::MsgBox(QStringLiteral("Navigation is not possible since the parent grid has become disconnected."),
                       ui::vbInformation, form.Caption());
            return;
        }
        m_nButtonInProgress = 1; // saved as OK saves, without asking
        if (!ApplyChanges() || !onRow())
            return;
        const int target = grid->row() + (nDirection <= 0 ? -1 : 1);
        if (target < 1 || target > grid->rowCount() || grid->rowIndex(target) == 0)
            return;
        grid->setRow(target);
        if (grid->row() != target)
            return;
        m_vBookmark = grid->rowBookmark(target);
        m_rsForm.setBookmark(m_vBookmark);
        if (!form.frmCallingScreen())
            form.BeginNewInstance();
        LoadRecord();
        form.ShowCurrentTabPage();
    } catch (const vb::Error&) {
        // The record was saved before the step, or the save said why not: a step the grid
        // or the rows refuse loses nothing.
    }
}

void RecordCycle::CancelRecord() {
    try {
        m_bSaveOnUnload = false;
        m_form.raiseEvent(EventHooks::On_ClickButtonCancel);
        m_form.closeForm();
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Cancel Error.") + QLatin1Char('\r') + QString::fromUtf8(e.what()), ui::vbOKOnly,
                   m_form.Caption());
    }
}

void RecordCycle::DeleteRecord() {
    RecordCycleForm& form = m_form;
    try {
        m_rsForm.Delete(ado::adAffectCurrent);
    } catch (const std::exception& e) {
        // Deleted by another user already: said so; Cancel closes the form.
        if (const auto* error = dynamic_cast<const vb::Error*>(&e);
            error && error->number() == ado::detail::ErrRowChanged) {
            m_bRowGone = true;
            ui::MsgBox(ado::RowGoneText(m_rsForm.RowsKeyed()), ui::vbOKOnly | ui::vbExclamation,
                       form.Caption());
            return;
        }
        ui::MsgBox(Lang().GetLang(162) + QLatin1Char('\r') + QString::fromUtf8(e.what()), ui::vbOKOnly, form.Caption());
        try {
            m_rsForm.CancelUpdate();
        } catch (const std::exception&) {
            // No delete was pending: the row stands as it was, and the user has been told.
        }
        return;
    }
    // The row is gone: no later step may try to save it.
    m_bSaveOnUnload = false;
    try {
        release();
        form.NotifyOwner(false, true);
        form.raiseEvent(EventHooks::On_ClickButtonDelete);
        form.closeForm();
    } catch (const std::exception& e) {
        ui::MsgBox(Lang().GetLang(163) + QLatin1Char('\r') + QString::fromUtf8(e.what()), ui::vbOKOnly, form.Caption());
    }
}

bool RecordCycle::SaveOnUnload() {
    if (m_bSaveOnUnload && m_form.bFormBuilt() && !ApplyChanges()) {
        ui::ResetWait();
        return false;
    }
    return true;
}

} // namespace recordform
