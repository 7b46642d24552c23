// Saving the record: every field is read and checked (must-input, range, enforced pick
// list), the fields the user changed are written in one call through the form's clone,
// pictures and objects after it, and the opener is told.
//
// What counts as changed is judged against what the load put into each control: a rounded
// number, a pre-filled date, colour 0 for none or an empty pick-replace text would otherwise
// read as edits and be written back silently. Before an existing row is written, each
// column about to be written must still hold what this form loaded: another form over the
// same rows, or another program, may have changed it meanwhile.

#include "recordform/form/FieldValues.h"
#include "recordform/form/RecordCycle.h"
#include "recordform/form/PickCompletion.h"
#include "recordform/layout/FormControls.h"

#include "catalog/EventHooks.h"
#include "catalog/GridServices.h"
#include "catalog/ScriptEnvironment.h"
#include "catalog/UserPasswords.h"
#include "catalog/cCodeEnv.h"
#include "core/CLang.h"
#include "core/FieldKinds.h"
#include "core/ValueReaders.h"
#include "grid/CellDisplay.h"
#include "grid/RecordChecks.h"
#include "platform/ado/Backend.h"
#include "platform/ado/EngineFaults.h"
#include "platform/crypt/PasswordHash.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"

#include <QWidget>

using namespace modMain;

namespace recordform {

namespace {

const QString kRowChanged =
    QStringLiteral("Row cannot be located for updating. Some values may have been changed since it was last read.");
const QString kOfferStored =
    QStringLiteral("\r\rAnother user has changed this record since it was loaded. Load the values stored now? "
                   "What you typed is then dropped.\rNo keeps what you typed: Ok then saves it over the other "
                   "user's change.");

// Pictures, objects, large objects and HTML are written as they are: no range, no compare.
bool isLargeKind(qint32 k) { return k == kindOle || k == kindHtml || k == kindImage || k == kindBlob; }

bool sameStored(const QVariant& a, const QVariant& b) {
    if (SameControlValue(a, b))
        return true;
    const bool aNone = vb::IsNull(a) || vb::IsEmpty(a);
    const bool bNone = vb::IsNull(b) || vb::IsEmpty(b);
    if (aNone || bNone)
        return false;
    if (vb::IsNumeric(a) && vb::IsNumeric(b) && a.typeId() != QMetaType::QString && b.typeId() != QMetaType::QString)
        return vb::CDbl(a) == vb::CDbl(b);
    return false;
}

} // namespace

struct RecordCycle::FieldReading {
    qint32 nInfo = -1;
    int r = -1; // its definition row, -1 for none
    const CatDetRow* row = nullptr;
    bool calculated = false;
    bool replace = false; // a pick-replace field: the list's value is written to its link column
    qint32 judge = 0; // the kind the value is judged and written as
    QString column;
    QVariant value, shown;
    bool pickEmpty = false;
};

struct RecordCycle::PendingWrite {
    struct LongField {
        QString column;
        QByteArray bytes;
    };
    QStringList names;
    QVariantList values;
    QList<LongField> longs;
    QList<qint32> pictures; // their change flags are cleared once written
    QStringList errors;
    bool isEmpty() const { return names.isEmpty() && longs.isEmpty(); }
};

bool RecordCycle::ApplyChanges() {
    RecordCycleForm& form = m_form;
    try {
        // A date or number the field could not take is not lost for the one it last held.
        if (form.RefusedInputShown())
            return false;
        if (!form.UpdateSubGrids())
            return false;
        if (!WriteRecord())
            return false;
        {
            ui::WaitCursor busy;
            form.raiseEvent(EventHooks::On_ClickButtonOk);
        }
        if (m_nButtonInProgress == 3) {
            // What the source computes from the row and its lines (an order's amount) is
            // read again, so the reloaded form shows it at once.
            try {
                m_rsForm.Resync(ado::adAffectCurrent, ado::adResyncAllValues);
            } catch (const std::exception&) {
                // The row as written stays on show; a reopening reads it whole.
            }
            LoadRecord();
            form.ShowCurrentTabPage();
        }
        return true;
    } catch (const std::exception& e) {
        ui::ResetWait();
        ui::MsgBox(QStringLiteral("Error applying changes.") + QLatin1Char('\r') + QString::fromUtf8(e.what()),
                   ui::vbOKOnly, form.Caption());
        return false;
    }
}

bool RecordCycle::WriteRecord() {
    if (!m_form.oGlobalEnv())
        return true;
    PendingWrite write;
    bool writing = false;
    const QString caption = m_form.Caption();
    if (m_bRowGone) {
        ui::ResetWait();
        ui::MsgBox(ado::RowGoneText(m_rsForm.RowsKeyed()), ui::vbOKOnly | ui::vbExclamation, caption);
        return false;
    }
    try {
        FormControls& f = m_form.controls();
        for (qint32 k = 0; k < f.nFieldInfoCount; ++k) {
            FieldReading field;
            if (!ReadForWrite(k, field, write))
                continue;
            CheckForWrite(field, write);
            AddChangeToWrite(field, write);
        }
        switch (ConfirmWrite(write)) {
            case Go::Stop: return false;
            case Go::Done: return true;
            case Go::On: break;
        }
        if (!RaiseBeforeWrite(write) || !WriteRow(write, writing))
            return false;
        AfterWrite(write);
        return true;
    } catch (const std::exception& e) {
        ui::ResetWait();
        if (writing) {
            try {
                m_rsForm.CancelUpdate();
            } catch (const std::exception&) {
                // Nothing was pending to cancel; the failure itself is reported below.
            }
        }
        if (const auto* error = dynamic_cast<const vb::Error*>(&e);
            error && error->number() == ado::detail::ErrRowChanged) {
            ReadRowAfterRefusal();
            return false;
        }
        // The data layer names a refused field by its column; the user knows it by its prompt.
        QString said = QString::fromUtf8(e.what());
        for (const EditFieldInfo& fi : m_form.controls().aFieldInfo)
            said = ado::NameFieldAs(said, fi.strFieldName, fi.strPrompt);
        ui::MsgBox(Lang().GetLang(161) + QLatin1Char('\r') + said, writing ? ui::vbCritical : ui::vbExclamation,
                   caption);
        return false;
    }
}

// Reads field nInfo as the write sees it: its own control, or for a pick-replace field the
// list's value for its link column. Objects, pictures and large objects go into the write
// here as bytes. False for a descriptor with nothing to write.
bool RecordCycle::ReadForWrite(qint32 nInfo, FieldReading& field, PendingWrite& write) {
    cCodeEnv& env = *m_form.oGlobalEnv();
    EditFieldInfo& fi = m_form.controls().aFieldInfo[size_t(nInfo)];
    if (fi.nKind == kindGrid || fi.nKind == kindTab || fi.nKind == kindPrompt || fi.nKind == kindNone)
        return false;
    field.nInfo = nInfo;
    field.r = env.IXGetCatDetIndex(fi.nControlIndex, fi.nKind);
    field.row = field.r >= 0 && field.r <= env.CatDet.Top() ? &env.CatDet.row(field.r) : nullptr;
    field.calculated = field.row && field.row->qzCalculated;
    field.replace = fi.nPickReplace >= 1;
    field.judge = fi.nKind;
    field.column = fi.strFieldName;
    if (!field.replace) {
        field.value = m_form.ReadFieldValue(nInfo, true, 0);
        field.shown = field.value;
        if (fi.nKind == kindOle && !field.calculated && !vb::IsNull(field.value))
            write.longs.append({field.column, FieldValueToBytes(field.value)});
        if ((fi.nKind == kindImage || fi.nKind == kindBlob) && fi.bImageChanged) {
            if (!field.calculated)
                write.longs.append(
                    {field.column, vb::IsNull(field.value) ? QByteArray() : FieldValueToBytes(field.value)});
            write.pictures.append(nInfo);
        }
        return true;
    }
    field.judge = fi.nStoredKind;
    field.column = fi.strLinkFieldName;
    // A stored column of no field kind has no value to write.
    if (field.judge >= kindGrid && field.judge <= kindNone)
        return false;
    // Typed text is looked up once more: Backspace after a completion leaves the earlier
    // row's value behind until then. What counts as empty here is the box: a name typed
    // that the list lacks is no empty field but a value to refuse.
    if (IsTypedTextKind(fi.nKind) || IsPickNumberKind(fi.nKind)) {
        QVariant typed;
        m_form.ResolvePickValue(fi.nControlIndex, fi.nKind, true, field.pickEmpty, typed);
    } else {
        field.pickEmpty = fi.bPickValueEmpty;
    }
    if (fi.nKind == kindDate || fi.nKind == kindBoolean || fi.nKind == kindTime || fi.nKind == kindDateTime ||
        fi.nKind == kindColor)
        field.shown = NumberOrZero(fi.vPickValue);
    else if (isLargeKind(fi.nKind))
        field.shown = fi.vPickValue;
    else
        field.shown = m_form.ReadFieldValue(nInfo, true, 0);
    field.value = PickReplaceWriteValue(field.judge, field.pickEmpty, fi.vPickValue);
    return true;
}

// The field's own checks: must input and its range. Their messages are gathered, so one
// box lists every refusal in field order.
void RecordCycle::CheckForWrite(const FieldReading& field, PendingWrite& write) {
    const EditFieldInfo& fi = m_form.controls().aFieldInfo[size_t(field.nInfo)];
    if (fi.bMustInput && MustInputMissing(field.judge, field.value)) {
        QString msg = QStringLiteral("Error");
        if (field.row) {
            msg = field.row->qzMustInputErrorMsg.trimmed();
            if (msg.isEmpty())
                msg = Lang().GetLang(172).replace(QStringLiteral("%1"), field.row->qzFieldPrompt);
        }
        write.errors << m_form.expand(msg);
    }
    if (isLargeKind(field.judge))
        return;
    ado::Recordset rs = m_rsForm;
    const QString range = CheckFieldRange(field.value, field.r, RangeTypeOf(field.judge), true,
                                          m_form.strFormInstance(), *m_form.oGlobalEnv(), m_bAddMode ? nullptr : &rs,
                                          m_form.frmCallingScreen(), m_form.scriptForm(), nullptr, m_form.nBeginTime());
    if (!range.isEmpty())
        write.errors << range;
}

// A field whose value differs from the record (or, adding, has one) goes into the write as
// it is stored: passwords hashed or enciphered, an enforced pick list's refusal gathered.
void RecordCycle::AddChangeToWrite(const FieldReading& field, PendingWrite& write) {
    const qint32 k = field.nInfo;
    const qint32 judge = field.judge;
    // Calculated fields are never written, so they have no change to test; nor is a field
    // the record source no longer returns (the catalog was built before its source changed).
    if (judge == kindOle || judge == kindImage || judge == kindBlob || field.calculated ||
        m_rsForm.Fields().IndexOf(field.column) < 0)
        return;
    QVariant vWrite;
    bool blank = false;
    bool changed = false;
    if (UnchangedSinceLoad(k)) {
        try {
            const FieldWrite w = PrepareFieldWrite(judge, field.value);
            vWrite = w.vWrite;
            blank = w.bBlank;
        } catch (const std::exception&) {
            blank = IsBlank(field.value);
        }
    } else if (judge == kindHtml) {
        // The user edited it: HTML is not compared, so an edit is a change.
        const FieldWrite w = PrepareFieldWrite(judge, field.value);
        vWrite = w.vWrite;
        blank = w.bBlank;
        changed = !m_bAddMode || !blank;
    } else {
        changed = ValidateFieldValue(field.column, vWrite, blank, field.value, k, judge);
    }
    bool skip = blank && changed;
    if (field.replace) {
        if (blank && !field.pickEmpty && !UnchangedSinceLoad(k))
            changed = true;
        skip = blank && field.pickEmpty;
    }
    if (!changed)
        return;
    // Whatever put it there, a changed key of a stored record is never written.
    if (!m_bAddMode && field.row && field.row->qzNoChange) {
        write.errors << ReadOnlyRefusal(m_form.controls().aFieldInfo[size_t(k)].strPrompt);
        return;
    }
    const FieldSecret secret = SecretOf(judge, field.column);
    if (secret != FieldSecret::None) {
        if (blank)
            return; // an empty box keeps the stored password
        vWrite = secret == FieldSecret::LogOn ? cipher::hashPassword(vWrite.toString())
                                              : catalog::StoredMailPassword(vWrite.toString());
    }
    if (!skip && m_form.IsPickListEnforced(k, vWrite)) {
        QString prompt = m_form.controls().aFieldInfo[size_t(k)].strPrompt.trimmed();
        const int amp = prompt.indexOf(QLatin1Char('&'));
        if (amp >= 0)
            prompt.remove(amp, 1);
        write.errors << Lang()
                            .GetLang(160)
                            .replace(QStringLiteral("%1"), prompt)
                            .replace(QStringLiteral("%2"),
                                     (field.replace ? field.pickEmpty : blank) ? QStringLiteral("NULL")
                                                                               : vb::CStr(field.shown));
        return;
    }
    write.names << field.column;
    write.values << vWrite;
}

// Closing (no button in progress) asks whether to save a change; then the gathered
// refusals, then a read-only source, stop the write. Done: nothing more to do.
RecordCycle::Go RecordCycle::ConfirmWrite(const PendingWrite& write) {
    const QString caption = m_form.Caption();
    // A new record left (Escape, the close box) before the user gave it anything is
    // dropped: there is nothing to ask about and no required field to miss.
    if (m_nButtonInProgress == 0 && m_bAddMode && NothingTypedSinceLoad())
        return Go::Done;
    if (m_nButtonInProgress == 0 && !write.isEmpty()) {
        ui::ResetWait();
        const int answer = ui::MsgBox(Lang().GetLang(157), ui::vbYesNoCancel | ui::vbInformation, caption);
        if (answer == ui::vbCancel)
            return Go::Stop;
        if (answer == ui::vbNo)
            return Go::Done;
    }
    if (!write.errors.isEmpty()) {
        ui::ResetWait();
        ui::MsgBox(write.errors.join(QLatin1Char('\r')), ui::vbExclamation, caption);
        return Go::Stop;
    }
    if (m_rsForm.LockType() == ado::adLockReadOnly) {
        if (write.isEmpty())
            return Go::Done;
        // Nothing can be written: the input stays for the user to decide.
        ui::MsgBox(Lang().GetLang(161) + QLatin1Char('\r') + QStringLiteral("The record source is read-only."),
                   ui::vbExclamation, caption);
        return Go::Stop;
    }
    return Go::On;
}

// The validate event may refuse the write; the field events may change its values.
bool RecordCycle::RaiseBeforeWrite(PendingWrite& write) {
    catalog::RecordForm* cur = m_form.scriptForm();
    catalog::RecordForm* calling = m_form.frmCallingScreen();
    ado::Recordset rs = m_rsForm;
    const bool ok =
        ValidateWriteEvent(*m_form.oGlobalEnv(), m_form.strFormInstance(), m_form.nBeginTime(), cur,
                           m_bAddMode ? nullptr : &rs, calling, m_bAddMode, nullptr, m_form.Caption(), m_form.window());
    m_form.setFrmCallingScreen(dynamic_cast<ScriptRecordForm*>(calling));
    if (!ok)
        return false;
    if (!write.names.isEmpty())
        m_form.FireBeforeWriteFieldEvents1(m_bAddMode, write.names, write.values);
    if (!write.isEmpty()) {
        qint32 upper = qint32(write.names.size()) - 1;
        m_form.FireBeforeWriteFieldEvents2(m_bAddMode, upper, write.names, write.values);
    }
    return true;
}

// The statement: an update of the changed columns, or an insert. Large values go in the
// same statement, so a failure never leaves a row half new. writing is true while a
// failure leaves an edit to cancel.
bool RecordCycle::WriteRow(const PendingWrite& write, bool& writing) {
    const QString caption = m_form.Caption();
    if (!m_bAddMode) {
        QStringList columns = write.names;
        for (const PendingWrite::LongField& l : write.longs)
            columns << l.column;
        if (RowChangedElsewhere(columns)) {
            ReadRowAfterRefusal();
            return false;
        }
        if (write.longs.isEmpty()) {
            if (!write.names.isEmpty()) {
                writing = true;
                m_rsForm.Update(write.names, write.values);
                writing = false;
            }
            return true;
        }
        writing = true;
        for (qsizetype i = 0; i < write.names.size(); ++i)
            m_rsForm.Fields(write.names[i]).setValue(write.values[i]);
        writing = false;
        for (const PendingWrite::LongField& l : write.longs)
            SetFieldBytes(m_rsForm, l.column, l.bytes);
        return SaveRecord(m_rsForm, caption);
    }
    writing = true;
    if (write.longs.isEmpty()) {
        if (write.names.isEmpty())
            m_rsForm.AddNew();
        else
            m_rsForm.AddNew(write.names, write.values);
    } else {
        m_rsForm.AddNew();
        for (qsizetype i = 0; i < write.names.size(); ++i)
            m_rsForm.Fields(write.names[i]).setValue(write.values[i]);
    }
    writing = false;
    for (const PendingWrite::LongField& l : write.longs)
        SetFieldBytes(m_rsForm, l.column, l.bytes);
    if (!SaveRecord(m_rsForm, caption))
        return false;
    try {
        if (m_rsForm.CursorLocation() == ado::adUseClient)
            m_rsForm.Resync(ado::adAffectCurrent, ado::adResyncAllValues);
    } catch (const std::exception&) {
        // The row is saved; without the resync it shows the values as written.
    }
    return true;
}

// After the write: pictures count as unchanged, a new record becomes the form's record,
// the opener is told (not for pictures alone), and the row is noted as now loaded.
void RecordCycle::AfterWrite(const PendingWrite& write) {
    for (qint32 k : write.pictures)
        m_form.controls().aFieldInfo[size_t(k)].bImageChanged = false;
    if (!m_bAddMode && write.names.isEmpty()) {
        NoteLoadedRow();
        return;
    }
    if (m_bAddMode)
        m_vBookmark = m_rsForm.Bookmark();
    m_form.NotifyOwner(m_bAddMode, false);
    if (m_bAddMode) {
        m_bAddMode = false;
        m_vBookmark = m_rsForm.Bookmark();
    }
    NoteLoadedRow();
}

bool RecordCycle::ValidateFieldValue(const QString& vFieldName, QVariant& vWrite, bool& bBlank, const QVariant& vValue,
                                     qint32 nInfo, qint32 nKind) {
    bBlank = IsBlank(vValue);
    vWrite = bBlank ? vb::Null() : vValue;
    try {
        const FieldWrite w = PrepareFieldWrite(nKind, vValue);
        vWrite = w.vWrite;
        bBlank = w.bBlank;
        if (m_bAddMode)
            return !bBlank;
        return DiffersFromRecord(nKind, w, m_rsForm.Fields(vFieldName).Value());
    } catch (const std::exception& e) {
        ui::ResetWait();
        ui::MsgBox(QStringLiteral("Error validating field: ") + m_form.controls().aFieldInfo[size_t(nInfo)].strPrompt +
                       QLatin1Char('\r') + QString::fromUtf8(e.what()),
                   ui::vbCritical, m_form.Caption());
        return false;
    }
}

// Another user changed the row: the refusal says so and offers what is stored now. The
// row is read again either way, so the grid and the next opening show it. Yes loads it
// into the form (what was typed goes); No keeps what was typed, and the next Ok writes it
// over the change the user has now been told of. Nothing is written without an Ok.
void RecordCycle::ReadRowAfterRefusal() {
    ui::ResetWait();
    // Read first: a row no longer stored was deleted, and no answer could write it back.
    bool read = true;
    try {
        m_rsForm.Resync(ado::adAffectCurrent, ado::adResyncAllValues);
    } catch (const vb::Error& e) {
        if (e.number() == ado::detail::ErrRowChanged) {
            m_bRowGone = true;
            ui::MsgBox(ado::RowGoneText(m_rsForm.RowsKeyed()), ui::vbOKOnly | ui::vbExclamation, m_form.Caption());
            return;
        }
        read = false;
    } catch (const std::exception&) {
        read = false;
    }
    // The data layer's own words go under the box's details.
    const int answer = ui::MsgBox(vb::WithDetails(Lang().GetLang(161) + kOfferStored, kRowChanged),
                                  ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton1, m_form.Caption());
    if (!read)
        return; // the row cannot be read now: the grid's refresh (F5) tells
    m_form.NotifyOwner(false, false);
    if (answer == ui::vbYes) {
        LoadRecord();
        m_form.ShowCurrentTabPage();
    } else {
        NoteLoadedRow();
    }
}

bool RecordCycle::RowChangedElsewhere(const QStringList& columns) const {
    if (m_bAddMode || m_loadedRow.isEmpty())
        return false;
    for (const QString& column : columns) {
        const auto it = m_loadedRow.constFind(column.toLower());
        if (it == m_loadedRow.constEnd())
            continue;
        if (!sameStored(m_rsForm.Fields(column).Value(), *it))
            return true;
    }
    return false;
}

} // namespace recordform
