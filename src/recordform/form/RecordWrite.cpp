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
#include "recordform/form/frmSingle.h"
#include "recordform/form/PickCompletion.h"

#include "catalog/EventHooks.h"
#include "catalog/GridServices.h"
#include "catalog/UserPasswords.h"
#include "catalog/cCodeEnv.h"
#include "core/CLang.h"
#include "core/FieldKinds.h"
#include "core/ValueReaders.h"
#include "grid/CellDisplay.h"
#include "grid/RecordChecks.h"
#include "platform/ado/Backend.h"
#include "platform/crypt/PasswordHash.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/toolbar/ToolbarManager.h"


using namespace modMain;

namespace recordform {

namespace {

const QString kRowChanged =
    QStringLiteral("Row cannot be located for updating. Some values may have been changed since it was last read.");

struct LongField {
    QString column;
    QByteArray bytes;
};

bool isTextKind(qint32 k) {
    return k == kindAlpha || k == kindMemo || k == kindFormattedAlpha || k == kindPassword || k == kindImageLink ||
        k == kindFileName;
}

bool isNumberLike(qint32 k) {
    return k == kindNumeric || k == kindDate || k == kindBoolean || k == kindCurrency || k == kindTime ||
        k == kindDateTime || k == kindColor;
}

QVariant numberOrZero(const QVariant& v) {
    return vb::IsNumeric(v) && !vb::IsEmpty(v) ? QVariant(vb::CDbl(v)) : QVariant(0);
}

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

// Log-on and mail passwords are never stored as typed.
enum class Secret { None, LogOn, Mail };
Secret secretOf(qint32 kind, const QString& column) {
    if (kind != kindPassword)
        return Secret::None;
    if (column.compare(QLatin1String("qzUserPassword"), Qt::CaseInsensitive) == 0)
        return Secret::LogOn;
    if (column.compare(QLatin1String("qzPassword"), Qt::CaseInsensitive) == 0)
        return Secret::Mail;
    return Secret::None;
}

} // namespace

bool RecordCycle::ApplyChanges() {
    frmSingle& form = m_form;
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
            LoadRecord();
            form.ShowCurrentTabPage();
        }
        return true;
    } catch (const std::exception& e) {
        ui::ResetWait();
        ui::MsgBox(QStringLiteral("Error applying changes.") + QLatin1Char('\r') + QString::fromUtf8(e.what()),
                   ui::vbOKOnly, form.windowTitle());
        return false;
    }
}

bool RecordCycle::WriteRecord() {
    frmSingle& form = m_form;
    if (!form.m_env)
        return true;
    QStringList names;
    QVariantList values;
    QList<LongField> longs;
    QList<qint32> pictures; // their change flags are cleared once written
    QStringList errors;
    bool writing = false;
    const QString caption = form.windowTitle();
    try {
        FormControls& f = *form.m_controls;
        for (qint32 k = 0; k < f.nFieldInfoCount; ++k) {
            EditFieldInfo& fi = f.aFieldInfo[size_t(k)];
            if (fi.nKind == kindGrid || fi.nKind == kindTab || fi.nKind == kindPrompt || fi.nKind == kindNone)
                continue;
            const int r = form.m_env->IXGetCatDetIndex(fi.nControlIndex, fi.nKind);
            const CatDetRow* row = r >= 0 && r <= form.m_env->CatDet.Top() ? &form.m_env->CatDet.row(r) : nullptr;
            const bool calculated = row && row->qzCalculated;
            const bool replace = fi.nPickReplace >= 1;
            qint32 judge = fi.nKind;
            QString column = fi.strFieldName;
            QVariant value, shown;
            bool pickEmpty = false;
            if (!replace) {
                value = form.ReadFieldValue(k, true, 0);
                shown = value;
                if (fi.nKind == kindOle && !calculated && !vb::IsNull(value))
                    longs.append({column, FieldValueToBytes(value)});
                if ((fi.nKind == kindImage || fi.nKind == kindBlob) && fi.bImageChanged) {
                    if (!calculated)
                        longs.append({column, vb::IsNull(value) ? QByteArray() : FieldValueToBytes(value)});
                    pictures.append(k);
                }
            } else {
                judge = fi.nStoredKind;
                column = fi.strLinkFieldName;
                // A stored column of no field kind has no value to write.
                if (judge >= kindGrid && judge <= kindNone)
                    continue;
                // Typed text is looked up once more: Backspace after a completion leaves
                // the earlier row's value behind until then. What counts as empty here is the
                // box: a name typed that the list lacks is no empty field but a value to refuse.
                if (IsPickTextKind(fi.nKind) || IsPickNumberKind(fi.nKind)) {
                    QVariant typed;
                    form.ResolvePickValue(fi.nControlIndex, fi.nKind, true, pickEmpty, typed);
                } else {
                    pickEmpty = fi.bPickValueEmpty;
                }
                if (fi.nKind == kindDate || fi.nKind == kindBoolean || fi.nKind == kindTime ||
                    fi.nKind == kindDateTime || fi.nKind == kindColor)
                    shown = numberOrZero(fi.vPickValue);
                else if (fi.nKind == kindOle || fi.nKind == kindHtml || fi.nKind == kindImage || fi.nKind == kindBlob)
                    shown = fi.vPickValue;
                else
                    shown = form.ReadFieldValue(k, true, 0);
                if (pickEmpty)
                    value = vb::Null();
                else if (isTextKind(judge))
                    value = vb::CStr(fi.vPickValue);
                else if (isNumberLike(judge))
                    value = numberOrZero(fi.vPickValue);
                else
                    value = fi.vPickValue;
            }

            if (fi.bMustInput) {
                const bool zeroDate = (judge == kindDate || judge == kindTime || judge == kindDateTime) &&
                    value.typeId() == QMetaType::QString && value.toString() == QLatin1String("0");
                if (IsBlank(value) || zeroDate) {
                    QString msg = QStringLiteral("Error");
                    if (row) {
                        msg = row->qzMustInputErrorMsg.trimmed();
                        if (msg.isEmpty())
                            msg = Lang().GetLang(172).replace(QStringLiteral("%1"), row->qzFieldPrompt);
                    }
                    errors << form.expand(msg);
                }
            }

            if (judge != kindOle && judge != kindHtml && judge != kindImage && judge != kindBlob) {
                const QString type =
                    judge == kindNumeric || judge == kindBoolean || judge == kindCurrency || judge == kindColor
                    ? QStringLiteral("Numeric")
                    : judge == kindDate || judge == kindTime || judge == kindDateTime ? QStringLiteral("Date")
                                                                                      : QStringLiteral("String");
                ado::Recordset rs = m_rsForm;
                catalog::RecordForm* calling = form.m_frmCallingScreen;
                const QString range =
                    CheckFieldRange(value, r, type, true, form.m_strFormInstance, *form.m_env,
                                    m_bAddMode ? nullptr : &rs, calling, &form, nullptr, form.m_nBeginTime);
                if (!range.isEmpty())
                    errors << range;
            }

            // Calculated fields are never written, so they have no change to test.
            if (judge == kindOle || judge == kindImage || judge == kindBlob || calculated)
                continue;
            QVariant vWrite;
            bool blank = false;
            bool changed = false;
            if (UnchangedSinceLoad(k)) {
                try {
                    const FieldWrite w = PrepareFieldWrite(judge, value);
                    vWrite = w.vWrite;
                    blank = w.bBlank;
                } catch (const std::exception&) {
                    blank = IsBlank(value);
                }
            } else if (judge == kindHtml) {
                // The user edited it: HTML is not compared, so an edit is a change.
                const FieldWrite w = PrepareFieldWrite(judge, value);
                vWrite = w.vWrite;
                blank = w.bBlank;
                changed = !m_bAddMode || !blank;
            } else {
                changed = ValidateFieldValue(column, vWrite, blank, value, k, judge);
            }
            bool skip = blank && changed;
            if (replace) {
                if (blank && !pickEmpty && !UnchangedSinceLoad(k))
                    changed = true;
                skip = blank && pickEmpty;
            }
            if (!changed)
                continue;
            const Secret secret = secretOf(judge, column);
            if (secret != Secret::None) {
                if (blank)
                    continue; // an empty box keeps the stored password
                vWrite = secret == Secret::LogOn ? cipher::hashPassword(vWrite.toString())
                                                 : catalog::StoredMailPassword(vWrite.toString());
            }
            if (!skip && form.IsPickListEnforced(k, vWrite)) {
                QString prompt = fi.strPrompt.trimmed();
                const int amp = prompt.indexOf(QLatin1Char('&'));
                if (amp >= 0)
                    prompt.remove(amp, 1);
                errors << Lang()
                              .GetLang(160)
                              .replace(QStringLiteral("%1"), prompt)
                              .replace(QStringLiteral("%2"),
                                       (replace ? pickEmpty : blank) ? QStringLiteral("NULL") : vb::CStr(shown));
                continue;
            }
            names << column;
            values << vWrite;
        }

        if (m_nButtonInProgress == 0 && (!names.isEmpty() || !longs.isEmpty())) {
            ui::ResetWait();
            const int answer = ui::MsgBox(Lang().GetLang(157), ui::vbYesNoCancel | ui::vbInformation, caption);
            if (answer == ui::vbCancel)
                return false;
            if (answer == ui::vbNo)
                return true;
        }
        if (!errors.isEmpty()) {
            ui::ResetWait();
            ui::MsgBox(errors.join(QLatin1Char('\r')), ui::vbExclamation, caption);
            return false;
        }
        if (m_rsForm.LockType() == ado::adLockReadOnly) {
            if (names.isEmpty() && longs.isEmpty())
                return true;
            // Nothing can be written: the input stays for the user to decide.
            ui::MsgBox(Lang().GetLang(161) + QLatin1Char('\r') + QStringLiteral("The record source is read-only."),
                       ui::vbExclamation, caption);
            return false;
        }
        {
            catalog::RecordForm* cur = &form;
            catalog::RecordForm* calling = form.m_frmCallingScreen;
            ado::Recordset rs = m_rsForm;
            const bool ok =
                ValidateWriteEvent(*form.m_env, form.m_strFormInstance, form.m_nBeginTime, cur,
                                   m_bAddMode ? nullptr : &rs, calling, m_bAddMode, nullptr, caption, &form);
            form.m_frmCallingScreen = dynamic_cast<ScriptRecordForm*>(calling);
            if (!ok)
                return false;
        }
        if (!names.isEmpty())
            form.FireBeforeWriteFieldEvents1(m_bAddMode, names, values);
        if (!names.isEmpty() || !longs.isEmpty()) {
            qint32 upper = qint32(names.size()) - 1;
            form.FireBeforeWriteFieldEvents2(m_bAddMode, upper, names, values);
        }

        if (!m_bAddMode) {
            QStringList columns = names;
            for (const LongField& l : longs)
                columns << l.column;
            if (RowChangedElsewhere(columns)) {
                ui::MsgBox(Lang().GetLang(161) + QLatin1Char('\r') + kRowChanged, ui::vbCritical, caption);
                return false;
            }
            if (longs.isEmpty()) {
                if (!names.isEmpty()) {
                    writing = true;
                    m_rsForm.Update(names, values);
                    writing = false;
                }
            } else {
                // One update with the large values: a failure, or the program stopped in
                // between, never leaves the row half new.
                writing = true;
                for (qsizetype i = 0; i < names.size(); ++i)
                    m_rsForm.Fields(names[i]).setValue(values[i]);
                writing = false;
                for (const LongField& l : longs)
                    SetFieldBytes(m_rsForm, l.column, l.bytes);
                if (!SaveRecord(m_rsForm, caption))
                    return false;
            }
        } else {
            writing = true;
            if (longs.isEmpty()) {
                if (names.isEmpty())
                    m_rsForm.AddNew();
                else
                    m_rsForm.AddNew(names, values);
            } else {
                // One insert with the large values: a failure leaves no half-written row.
                m_rsForm.AddNew();
                for (qsizetype i = 0; i < names.size(); ++i)
                    m_rsForm.Fields(names[i]).setValue(values[i]);
            }
            writing = false;
            for (const LongField& l : longs)
                SetFieldBytes(m_rsForm, l.column, l.bytes);
            if (!SaveRecord(m_rsForm, caption))
                return false;
            try {
                if (m_rsForm.CursorLocation() == ado::adUseClient)
                    m_rsForm.Resync(ado::adAffectCurrent, ado::adResyncAllValues);
            } catch (const std::exception&) {
                // The row is saved; without the resync it shows the values as written.
            }
        }
        for (qint32 k : pictures)
            f.aFieldInfo[size_t(k)].bImageChanged = false;

        if (!m_bAddMode && names.isEmpty()) {
            NoteLoadedRow();
            return true;
        }
        if (m_bAddMode)
            m_vBookmark = m_rsForm.Bookmark();
        form.NotifyOwner(m_bAddMode, false);
        if (m_bAddMode) {
            m_bAddMode = false;
            m_vBookmark = m_rsForm.Bookmark();
        }
        NoteLoadedRow();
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
        ui::MsgBox(Lang().GetLang(161) + QLatin1Char('\r') + QString::fromUtf8(e.what()),
                   writing ? ui::vbCritical : ui::vbExclamation, caption);
        if (const auto* error = dynamic_cast<const vb::Error*>(&e); error && error->number() == ado::detail::ErrRowChanged)
            ReadRowAfterRefusal();
        return false;
    }
}

// Another user changed the row: it is read again, so the grid and the next opening show
// what is stored now. This form keeps what was typed, and the values it loaded, so a
// further Ok is refused as well rather than writing over the other user's change.
void RecordCycle::ReadRowAfterRefusal() {
    try {
        m_rsForm.Resync(ado::adAffectCurrent, ado::adResyncAllValues);
    } catch (const std::exception&) {
        return; // the row is gone or cannot be read: the grid's refresh (F5) tells
    }
    m_form.NotifyOwner(false, false);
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

void frmSingle::FireBeforeWriteFieldEvents1(bool bAdding, const QStringList& names, QVariantList& values) {
    if (!m_env || !m_env->scriptHost())
        return;
    try {
        for (qsizetype k = 0; k < names.size(); ++k) {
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

void frmSingle::FireBeforeWriteFieldEvents2(bool bAdding, qint32& nUpper, QStringList& names, QVariantList& values) {
    if (!m_env || !m_env->scriptHost())
        return;
    try {
        const FormControls& f = *m_controls;
        for (qint32 i = 0; i < f.nFieldInfoCount; ++i) {
            const EditFieldInfo& fi = f.aFieldInfo[size_t(i)];
            const qint32 k = fi.nKind;
            if (k == kindOle || k == kindImage || k == kindBlob || (k >= kindGrid && k <= kindNone))
                continue;
            const int r = m_env->IXGetCatDetIndex(fi.nControlIndex, fi.nKind);
            const bool calculated = r >= 0 && r <= m_env->CatDet.Top() && m_env->CatDet.row(r).qzCalculated;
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
            for (qint32 j = 0; j <= nUpper && j < names.size(); ++j)
                if (names[j] == qualifier) {
                    values[j] = v;
                    matched = true;
                }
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
    nUpper = qint32(names.size()) - 1;
}

void frmSingle::NotifyOwner(bool bAdd, bool bDelete) {
    // A catalog row just added can be built now, without reopening its form.
    if (bAdd && !bDelete && m_tlbSingle)
        if (widgets::Tool* build = m_tlbSingle->findTool(QStringLiteral("ID_SYS_FULL_BUILD")))
            build->setEnabled(true);
    if (!m_grCallingGrid || !m_frmParentShow)
        return;
    NotifyRecordUpdate(m_frmParentShow, m_cycle->vBookmark(), bAdd, bDelete,
                       qobject_cast<widgets::GridControl*>(m_grCallingGrid.data()), m_env.get());
}

} // namespace recordform
