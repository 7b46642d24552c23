// A pick-replace field's typed text looked up in its pick list (the stored value it
// stands for, and the completion of the text), and the pick-list pop-up under a field.

#include "recordform/form/frmSingle.h"

#include "catalog/cCodeEnv.h"
#include "core/FieldKinds.h"
#include "core/ValueReaders.h"
#include "grid/frmNowShowing.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"
#include "platform/widgets/inputs/MaskedEdit.h"
#include "platform/widgets/inputs/NumberEdit.h"
#include "recordform/editors/FieldPicker.h"
#include "recordform/form/FieldValues.h"
#include "recordform/form/PickCompletion.h"

#include <QLineEdit>
#include <QPointer>
#include <QTextEdit>

using namespace modMain;

namespace recordform {

namespace {

// What a field's control holds, as the search reads it: text, or a number box's value
// (Null when empty).
QVariant readControl(FormControl* c) {
    if (!c)
        return QVariant();
    if (auto* edit = c->as<widgets::MaskedEdit>())
        return edit->text();
    if (auto* number = c->as<widgets::NumberEdit>())
        return number->value();
    if (auto* picker = c->as<FieldPicker>())
        return picker->Text();
    if (auto* memo = c->as<QTextEdit>())
        return memo->toPlainText();
    return QVariant();
}

// Shows the whole display text with the part past the typed characters selected and the
// caret after the typed ones, so the next key replaces the rest. A number box keeps its
// value, which is the typed number.
void showCompletion(FormControl* c, const QString& display, int typed) {
    const int size = int(display.size());
    QLineEdit* line = nullptr;
    if (auto* edit = c->as<widgets::MaskedEdit>()) {
        edit->setText(display);
        if (edit->isMultiLine())
            edit->setSelection(typed, size - typed);
        else
            line = edit->lineEdit();
    } else if (auto* picker = c->as<FieldPicker>()) {
        picker->setText(display);
        line = picker->lineEdit();
    } else if (auto* memo = c->as<QTextEdit>()) {
        memo->setPlainText(display);
        QTextCursor cursor = memo->textCursor();
        cursor.setPosition(size);
        cursor.setPosition(typed, QTextCursor::KeepAnchor);
        memo->setTextCursor(cursor);
    }
    if (line)
        line->setSelection(size, typed - size);
}

} // namespace

void frmSingle::GetPickCriterion(qint32 nFieldInfo, qint32 nKind, bool bExact, bool& bEmpty, QVariant& vTyped,
                                 ado::ColumnFind& criterion) {
    const EditFieldInfo& fi = m_controls->aFieldInfo[size_t(nFieldInfo)];
    try {
        vTyped = readControl(m_controls->ControlOf(nFieldInfo));
        if (IsPickNumberKind(nKind) && vb::IsNull(vTyped))
            vTyped = vb::Null();
        QVariant search;
        bEmpty = !PickSearchValue(nKind, vTyped, search);
        criterion = PickCriterion(fi.nPickReplace - 1, bExact, search);
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Error initializing list for ") + fi.strPrompt + QLatin1Char('\r') + e.description(),
                   ui::vbCritical, windowTitle());
    }
}

void frmSingle::FindPickDisplayValue(qint32 nRecordset, qint32 nFieldInfo, qint32 nKind, qint32 nDisplayColumn,
                                     QVariant& vTyped, bool& bFound, bool& bEmpty) {
    bFound = false;
    const EditFieldInfo& fi = m_controls->aFieldInfo[size_t(nFieldInfo)];
    try {
        ado::ColumnFind criterion;
        GetPickCriterion(nFieldInfo, nKind, true, bEmpty, vTyped, criterion);
        if (bEmpty)
            return;
        ado::Recordset* rs = m_pickLists.item(nRecordset);
        if (!rs || rs->State() == 0)
            return;
        bFound = FindPickRow(*rs, nDisplayColumn, nKind, criterion.value);
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Error finding pick list display value for ") + fi.strPrompt + QLatin1Char('.') +
                       QLatin1Char('\r') + e.description(),
                   ui::vbCritical, windowTitle());
    }
}

void frmSingle::ResolvePickValue(qint32 nControlIndex, qint32 tokDataType, bool bReturnValue, bool& bBlank,
                                 QVariant& vValue) {
    int n = -1;
    try {
        n = m_env ? m_env->IXGetArrayIndex(nControlIndex, tokDataType) : -1;
    } catch (const vb::Error&) {
        // n stays -1: no control of that kind, so there is no pick value to resolve.
    }
    if (n < 0 || n >= m_controls->nFieldInfoCount)
        return;
    // The list and the form may go while a script behind On_FieldPicked runs.
    QPointer<frmSingle> alive(this);
    EditFieldInfo& fi = m_controls->aFieldInfo[size_t(n)];
    bool bEmpty = true;
    QVariant vTyped;
    try {
        if (fi.nPickReplace >= 1) {
            fi.vPickValue = QString();
            fi.bPickValueEmpty = true;
            bool bFound = false;
            FindPickDisplayValue(fi.nPickRecordset, n, fi.nKind, fi.nPickReplace - 1, vTyped, bFound, bEmpty);
            ado::Recordset* rs = m_pickLists.item(fi.nPickRecordset);
            // The list shows the key beside the text: a typed key picks its row as well.
            const bool byKey = !bFound && !bEmpty && rs && rs->State() != 0 &&
                FindPickKeyRow(*rs, std::max<qint32>(fi.nPickLink, 1) - 1, vTyped);
            bFound = bFound || byKey;
            const int dd = bFound || bEmpty ? -1 : m_env->DDFindName(fi.strLinkFieldName);
            const bool enforced = dd >= 0 && m_env->DDGetEnforce(dd);
            PickOutcome o = SettlePick(rs, bFound, bEmpty, vTyped, fi.nPickLink, fi.nPickReplace, enforced);
            if (byKey) // the whole text replaces the key typed
                o.nTyped = 0;
            fi.vPickValue = o.vPickValue;
            fi.bPickValueEmpty = o.bPickValueEmpty;
            if (o.bComplete) {
                FormControl* c = m_controls->ControlOf(n);
                const bool was = m_cycle->bIgnoreChange();
                m_cycle->setIgnoreChange(true);
                if (c && IsTypedTextKind(fi.nKind))
                    showCompletion(c, o.strDisplay, int(o.nTyped));
                m_cycle->setIgnoreChange(was);
                ado::Recordset picked = *rs; // the form's own handle stays if a script closes it
                ProcessPickit(nControlIndex, c ? c->Tag().toInt() : tokDataType, picked);
                if (!alive)
                    return;
            }
        }
        if (bReturnValue) {
            bBlank = bEmpty;
            vValue = vTyped;
        }
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Error finding value for ") + fi.strPrompt + QLatin1Char('\r') + e.description(),
                   ui::vbCritical, windowTitle());
    }
}

void frmSingle::ShowPickList(qint32 Index, qint32 typField) {
    try {
        const int n = m_env ? m_env->IXGetArrayIndex(Index, typField) : -1;
        if (n < 0 || n >= m_controls->nFieldInfoCount)
            return;
        const EditFieldInfo& fi = m_controls->aFieldInfo[size_t(n)];
        // The list writes into the field's own box: a memo's index numbers the memo boxes,
        // not the text boxes, so "fldStr" with it would be another field.
        const QString array = typField == kindNumeric || typField == kindCurrency ? QStringLiteral("fldNumeric")
            : typField == kindMemo                                                ? QStringLiteral("txMemo")
                                                                                  : QStringLiteral("fldStr");
        if (fi.bReadOnly) {
            SayAfterEvent(ReadOnlyRefusal(fi.strPrompt));
            return;
        }
        // The pop-up shapes its columns from the field's pick-list entry.
        const QString entry = fi.nPickReplace >= 1 ? fi.strLinkFieldName
            : fi.nPickLink >= 1                    ? fi.strFieldName
                                                   : QString();
        const int dd = m_env->DDFindName(entry);
        std::optional<ado::Recordset> rsData;
        if (ado::Recordset* list = m_pickLists.item(fi.nPickRecordset); list && list->State() != 0)
            rsData = *list;
        catalog::RecordForm* calling = m_frmCallingScreen;
        ado::Recordset rsCur = GetCurrentRecordset();
        frmNowShowing::instance().ShowForm(this, *m_env, calling, m_cycle->bAddMode() ? nullptr : &rsCur, array, Index,
                                           dd, fi.nPickLink, fi.nPickReplace, fi.nSubCatalogId,
                                           expand(fi.strPickDataSource, ExpandMode::Sql), m_strFormInstance,
                                           m_nBeginTime, rsData);
        m_frmCallingScreen = dynamic_cast<ScriptRecordForm*>(calling);
    } catch (const std::exception&) {
        // A pop-up that cannot open leaves the field as typed; nothing was changed yet.
    }
}

// ---- what the pop-up needs of the form ----

QWidget* frmSingle::fieldEditor(const QString& name, int index) {
    FormControl* c = m_controls->arrays().control(name, index);
    return c ? c->widget() : nullptr;
}

int frmSingle::fieldKind(const QString& name, int index) {
    FormControl* c = m_controls->arrays().control(name, index);
    return c ? c->Tag().toInt() : kindNone;
}

QVariant frmSingle::fieldValue(const QString& name, int index) {
    return readControl(m_controls->arrays().control(name, index));
}

void frmSingle::setField(const QString& name, int index, Target target, const QVariant& value) {
    FormControl* c = m_controls->arrays().control(name, index);
    if (!c)
        return;
    // A key once stored, or a display-only field, takes nothing from a list either.
    const int n = m_env ? m_env->IXGetArrayIndex(index, c->Tag().toInt()) : -1;
    if (n >= 0 && n < m_controls->nFieldInfoCount && m_controls->aFieldInfo[size_t(n)].bReadOnly) {
        SayAfterEvent(ReadOnlyRefusal(m_controls->aFieldInfo[size_t(n)].strPrompt));
        return;
    }
    const QString text = vb::IsNull(value) ? QString() : value.toString();
    if (auto* edit = c->as<widgets::MaskedEdit>(); edit && target == Text)
        edit->setText(text);
    else if (auto* memo = c->as<QTextEdit>(); memo && target == Text)
        memo->setPlainText(text);
    else if (auto* number = c->as<widgets::NumberEdit>())
        number->setValue(value);
}

} // namespace recordform
