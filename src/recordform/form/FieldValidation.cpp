// Reading the field controls' values, the typed value of a named field for expressions,
// and the test of an enforced pick list.

#include "recordform/form/FieldValues.h"
#include "recordform/form/frmSingle.h"

#include "catalog/SqlText.h"
#include "catalog/cCodeEnv.h"
#include "controls/colour/ColorCombo.h"
#include "controls/colour/frmDropdown.h"
#include "core/CHtml.h"
#include "core/FieldKinds.h"
#include "core/FileHelpers.h"
#include "core/ValueReaders.h"
#include "grid/CellDisplay.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"
#include "platform/widgets/inputs/DateEdit.h"
#include "platform/widgets/inputs/DateTimePicker.h"
#include "platform/widgets/inputs/MaskedEdit.h"
#include "platform/widgets/inputs/NumberEdit.h"
#include "platform/widgets/inputs/TypedValues.h"
#include "platform/widgets/richtext/RichTextEdit.h"
#include "recordform/editors/FieldPicker.h"
#include "recordform/editors/ObjectField.h"
#include "recordform/editors/PictureView.h"
#include "recordform/layout/FormControls.h"

#include <QCheckBox>
#include <QFile>
#include <QTextEdit>
#include <QTextDocument>

using namespace modMain;

namespace recordform {

namespace {

// A missing control and a control of another class both end in error 438, so callers can
// dereference the result without a test of their own.
template <class T> T* widgetOf(FormControl* c) {
    T* w = c ? c->as<T>() : nullptr;
    if (!w)
        throw vb::Error(438, QStringLiteral("Object doesn't support this property or method"));
    return w;
}

// Bytes kept for a picture or large object; the one zero byte stands for none.
QVariant keptBytes(const QByteArray& bytes) {
    if (bytes.isEmpty() || bytes == QByteArray(1, '\0'))
        return vb::Null();
    return BytesToFieldValue(bytes);
}

} // namespace

// Reads one field in one of two views. With bDisplayed false a pick-replace field gives the value
// that ResolvePickValue left in the descriptor; with true it gives what the control shows. nFormat
// 0 asks for the value to store, and other numbers ask for alternatives that only objects, HTML,
// pictures and blobs have. Nothing is caught here: the callers decide whether a failure is shown
// or swallowed.
QVariant ReadControlValue(FormControls& form, qint32 nInfo, bool bDisplayed, qint32 nFormat) {
    if (nInfo < 0 || size_t(nInfo) >= form.aFieldInfo.size())
        throw vb::Error::subscriptOutOfRange();
    EditFieldInfo& fi = form.aFieldInfo[size_t(nInfo)];
    // Returns before the control is looked up, so the text on display never passes for the key.
    // The key comes back as text, for example "12" for a numeric link column, and callers type it
    // by nStoredKind.
    if (fi.nPickReplace > 0 && !bDisplayed)
        return fi.bPickValueEmpty ? vb::Null() : QVariant(vb::CStr(fi.vPickValue));
    FormControl* c = form.ControlOf(nInfo);
    switch (fi.nKind) {
        case kindAlpha:
        case kindFormattedAlpha:
        case kindPassword: return widgetOf<widgets::MaskedEdit>(c)->text();
        case kindFileName: return widgetOf<FieldPicker>(c)->Text();
        case kindNumeric:
        case kindCurrency: {
            auto* box = widgetOf<widgets::NumberEdit>(c);
            // An empty box has to stay apart from a typed 0, so Null is returned for it instead of
            // the box's number.
            return box->isNull() ? vb::Null() : box->value();
        }
        case kindDate: return widgetOf<widgets::DateEdit>(c)->value();
        // Qt's plain text parts lines with a bare line feed. The text as loaded goes along because
        // DiffersFromRecord compares texts exactly, and other line breaks alone would count as an
        // edit.
        case kindMemo: return widgets::WithStoredLineBreaks(fi.strMemoLoaded, widgetOf<QTextEdit>(c)->toPlainText());
        // Gives the integer 1 or 0, not a Boolean. Qt reports a partly checked box as checked, so
        // a grey box reads 1 as well.
        case kindBoolean: return widgetOf<QCheckBox>(c)->isChecked() ? 1 : 0;
        case kindTime:
        case kindDateTime: return widgetOf<widgets::DateTimePicker>(c)->value();
        case kindOle: {
            if (nFormat == 1)
                return widgetOf<ObjectField>(c)->Class();
            if (nFormat != 0)
                return QVariant();
            // Only a changed object is written to a file: an untouched one reads Null.
            QString path;
            if (!form.SaveOleToTempFile(path, fi.nControlIndex))
                return vb::Null();
            const QByteArray bytes = ReadFileBytes(path);
            // The bytes are already in memory, and removing the file before the conversion leaves
            // none behind if the conversion throws.
            QFile::remove(path);
            return BytesToFieldValue(bytes);
        }
        case kindColor: return widgetOf<TnColorCombo::ColorCombo>(c)->Color();
        case kindHtml: {
            auto* editor = widgetOf<RichTextEdit>(c);
            if (nFormat == 2)
                return CHtml().qzExtractPlainTextFromTx(editor);
            if (nFormat == 1)
                return CHtml().qzExtractRtfFromTx(editor);
            // An empty editor holds no document worth storing.
            return editor->document()->isEmpty() ? QVariant(QString()) : QVariant(CHtml().qzExtractHtmlFromTx(editor));
        }
        case kindImage:
            if (nFormat == 1)
                return widgetOf<PictureView>(c)->picture();
            // The stored bytes come from the descriptor, not from the view, so format 0 needs no
            // control at all.
            return nFormat == 0 ? keptBytes(fi.bytImage) : QVariant();
        case kindImageLink: {
            // The link's text sits in a separate browse box that shares the field's control index,
            // so the control from ControlOf is not used for this kind.
            FormControl* browse = form.arrays().control(QStringLiteral("fldImageBrowse"), fi.nControlIndex);
            return widgetOf<FieldPicker>(browse)->Text();
        }
        case kindBlob:
            if (nFormat == 1)
                return QStringLiteral("BLOB");
            return nFormat == 0 ? keptBytes(fi.bytImage) : QVariant();
        default: return QVariant();
    }
}

// The reading variant that tells the user: a failure is shown with the field's prompt and comes
// back as empty text. Code that must react to the failure itself calls ReadControlValue, as
// CheckFieldSetRule does.
QVariant frmSingle::ReadFieldValue(qint32 nInfo, bool bDisplayed, qint32 nFormat) {
    try {
        return ReadControlValue(*m_controls, nInfo, bDisplayed, nFormat);
    } catch (const std::exception& e) {
        // An index out of range is one of the errors that lead here, so it is tested again before
        // the prompt is fetched.
        const QString prompt = nInfo >= 0 && size_t(nInfo) < m_controls->aFieldInfo.size()
            ? m_controls->aFieldInfo[size_t(nInfo)].strPrompt
            : QString();
        ui::MsgBox(QString::fromUtf8(e.what()) + QLatin1Char('\r') + QStringLiteral("Error reading field: ") + prompt,
                   ui::vbExclamation, windowTitle());
        return QString();
    }
}

// Finds a value by field name, first in the controls and otherwise in the current record, and
// types it for expressions. typCurFieldType returns the kind used for that typing. bGetOverlayType
// asks for what a pick-replace field displays instead of what it stores.
QVariant frmSingle::FindControlValue(const QString& strControl, qint32& typCurFieldType, bool bGetOverlayType) {
    try {
        const FormControls& f = *m_controls;
        int i = m_env ? m_env->IXGetArrayIndexByRealFieldName(strControl) : -1;
        // While the form is built, a field not yet given its value answers from the record.
        if (!m_bFormBuilt && i >= 0 && !m_cycle->bValueSetUp(i))
            i = -1;
        QVariant value;
        if (i >= 0 && i < f.nFieldInfoCount && size_t(i) < f.aFieldInfo.size()) {
            const EditFieldInfo& fi = f.aFieldInfo[size_t(i)];
            // The kind must match the value read below. A pick-replace field showing a name but
            // storing key "12" in a numeric column gets its numeric stored kind, and
            // TypeFoundValue then yields the number 12; with bGetOverlayType it gets its own kind
            // and the name.
            if (fi.nKind == kindNone)
                typCurFieldType = 1;
            else if (bGetOverlayType || fi.nPickReplace < 1)
                typCurFieldType = fi.nKind;
            else
                typCurFieldType = fi.nStoredKind;
            value = ReadControlValue(*m_controls, i, bGetOverlayType, 0);
        } else {
            typCurFieldType = 0;
            value = QString();
            // A record being added has no stored row to answer from, so the value stays empty
            // text.
            if (!m_cycle->bAddMode()) {
                try {
                    // A column that cannot be read leaves the text empty without a message, unlike
                    // the outer handler.
                    value = vb::CStr(m_cycle->rsForm().Fields(strControl).Value());
                } catch (const std::exception&) {
                    value = QString();
                }
            }
        }
        return TypeFoundValue(typCurFieldType, value);
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Unable to find value for field: ") + strControl + QLatin1Char('\r') +
                       QString::fromUtf8(e.what()),
                   ui::vbExclamation, windowTitle());
        return QVariant();
    }
}

// True means that the value must be refused, not merely that the list is enforced: the list is
// enforced and the value is unusable or not in it. A field without a pick list, or whose list is
// not enforced, returns false before any search.
bool frmSingle::IsPickListEnforced(qint32 nInfo, const QVariant& vValue) {
    try {
        const EditFieldInfo& fi = m_controls->aFieldInfo[size_t(nInfo)];
        const bool replace = fi.nPickReplace > 0;
        if (!replace && fi.nPickLink <= 0)
            return false;
        // For a pick-replace field the value tested is the key, so both the dictionary entry and
        // the kind of the literal are those of the link column, not of the displayed one.
        const QString name = replace ? fi.strLinkFieldName : fi.strFieldName;
        const qint32 kind = replace ? fi.nStoredKind : fi.nKind;
        const int dd = m_env ? m_env->DDFindName(name) : -1;
        if (dd < 0 || !m_env->DDGetEnforce(dd))
            return false;
        bool bNotUsable = false;
        QVariant value = vValue;
        QString literal;
        FormatCriteriaLiteral(kind, bNotUsable, value, literal);
        // A value that cannot be written as a literal of its kind cannot be in the list, so it is
        // refused without a search.
        if (bNotUsable)
            return true;
        ado::Recordset* list = m_pickLists.item(fi.nPickRecordset);
        if (!list)
            throw vb::Error(91, QStringLiteral("Object variable or With block variable not set"));
        ado::Recordset& pick = *list;
        // nPickLink counts columns from 1 and Fields from 0: link 2 reads Fields(1). A
        // pick-replace field with link 0 falls back to the first column. For a numeric column
        // named Code and key 5 the criterion is [Code]=5.
        const QString criterion = QLatin1Char('[') + pick.Fields(std::max<qint32>(fi.nPickLink, 1) - 1).Name() +
            QStringLiteral("]=") + literal;
        // Find searches from the current row on, so each search first goes back to the top;
        // otherwise rows above the last match would be missed. An empty list is answered before
        // MoveFirst, which needs a row. Ending at EOF means no match.
        const auto found = [&] {
            if (pick.RecordCount() > 0)
                pick.MoveFirst();
            else
                return false;
            pick.Find(criterion);
            return !pick.IsEOF();
        };
        // A match in the rows already loaded saves running the list again.
        if (found())
            return false;
        // The list may follow the record: run it with the form's current values first.
        RefreshLinkedPickList(nInfo);
        return !found();
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Error finding out if pick list is enforced.") + QLatin1Char('\r') +
                       QString::fromUtf8(e.what()),
                   ui::vbExclamation, windowTitle());
        // A lookup that failed counts as a refusal, so an unchecked value does not pass as one
        // from the list.
        return true;
    }
}

// Reads the stored view, so a condition in SetDependentFields is compared with a pick-replace
// field's key and not with its displayed text. A check box gives "1" or "0". Null, Empty and a
// failed read all give empty text, which matches no condition, since an empty condition is handled
// separately there.
QString frmSingle::GetFieldText(qint32 nInfo) {
    try {
        const QVariant v = ReadControlValue(*m_controls, nInfo, false, 0);
        if (vb::IsNull(v) || vb::IsEmpty(v))
            return QString();
        return vb::CStr(v);
    } catch (const std::exception&) {
        return QString();
    }
}

} // namespace recordform
