// The record cycle's state and its opening and release; its loading, writing, checking and
// navigation are in RecordLoad, RecordWrite, FieldValidation and RecordNavigation .cpp. The
// form's procedures of the same names forward here.

#include "recordform/form/RecordCycle.h"

#include "recordform/form/frmSingle.h"

namespace recordform {

RecordCycle::RecordCycle(frmSingle& form) : m_form(form) {}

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
QString frmSingle::GetMode() { return m_cycle->bAddMode() ? QStringLiteral("A") : QStringLiteral("C"); }

} // namespace recordform
