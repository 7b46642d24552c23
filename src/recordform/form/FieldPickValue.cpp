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

using namespace modMain;

namespace recordform {

namespace {

QString quoted(const QString& text) { return QLatin1Char('\'') + QString(text).replace('\'', "''") + QLatin1Char('\''); }

bool textKind(qint32 kind)
{
    return kind == kindAlpha || kind == kindMemo || kind == kindFormattedAlpha || kind == kindPassword ||
           kind == kindImageLink || kind == kindFileName;
}

// Finds the first row from where the list stands, then from its first row; false when none.
bool findRow(ado::Recordset& rs, const QString& criterion, bool fromCurrent)
{
    try {
        if (rs.IsBOF() && rs.IsEOF())
            return false;
        if (!fromCurrent || rs.IsEOF() || rs.IsBOF())
            rs.MoveFirst();
        rs.Find(criterion);
        return !rs.IsEOF();
    } catch (const vb::Error&) {
        return false; // a text the criteria cannot hold matches nothing
    }
}

} // namespace

void frmSingle::ResolvePickValue(qint32 nControlIndex, qint32 tokDataType, bool bReturnValue, bool& bBlank,
                                 QVariant& vValue)
{
    const int n = m_env ? m_env->IXGetArrayIndex(nControlIndex, tokDataType) : -1;
    if (n < 0 || n >= m_controls->nFieldInfoCount)
        return;
    EditFieldInfo& fi = m_controls->aFieldInfo[size_t(n)];
    try {
        if (fi.nPickReplace < 1)
            return;
        fi.vPickValue = QVariant();
        fi.bPickValueEmpty = true;
        FormControl* c = m_controls->ControlOf(n);
        auto* edit = c ? c->as<widgets::MaskedEdit>() : nullptr;
        auto* number = c ? c->as<widgets::NumberEdit>() : nullptr;
        const QVariant shown = edit ? QVariant(edit->text()) : number ? number->value() : QVariant();
        const QString text = vb::IsNull(shown) ? QString() : shown.toString();
        ado::Recordset* rs = m_pickLists.item(fi.nPickRecordset);
        bool found = false;
        QString display;
        if (rs && rs->State() != 0 && !text.isEmpty()) {
            const QString column = QLatin1Char('[') + rs->Fields(fi.nPickReplace - 1).Name() + QLatin1Char(']');
            const QString exact = column + QLatin1Char('=') + quoted(text);
            found = findRow(*rs, exact, true) || findRow(*rs, exact, false);
            if (!found && textKind(tokDataType) && !text.contains(QLatin1Char('*')) && !text.contains(QLatin1Char('%')))
                found = findRow(*rs, column + QStringLiteral(" LIKE ") + quoted(text + QLatin1Char('*')), false);
            if (found) {
                const QVariant stored = rs->Fields(std::max<qint32>(fi.nPickLink, 1) - 1).Value();
                fi.vPickValue = stored;
                fi.bPickValueEmpty = vb::IsNull(stored);
                display = vb::IsNull(rs->Fields(fi.nPickReplace - 1).Value())
                              ? QString()
                              : rs->Fields(fi.nPickReplace - 1).Value().toString();
            }
        }
        if (!found && !vb::IsNull(shown) && !IsBlank(shown)) {
            const int dd = m_env->DDFindName(fi.strLinkFieldName);
            if (dd < 0 || !m_env->DDGetEnforce(dd)) {
                fi.vPickValue = shown;
                fi.bPickValueEmpty = false;
            }
        }
        if (bReturnValue) {
            bBlank = IsBlank(shown);
            vValue = shown;
            return;
        }
        if (!found)
            return;
        if (edit && display.size() > text.size() && display.startsWith(text, Qt::CaseInsensitive)) {
            m_bIgnoreChange = true;
            edit->setText(text + display.mid(text.size()));
            edit->setSelection(int(text.size()), int(display.size() - text.size()));
            m_bIgnoreChange = false;
        }
        ProcessPickit(nControlIndex, tokDataType, *rs);
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Error finding value for ") + fi.strPrompt + QLatin1Char('\r') + e.description(),
                   ui::vbCritical, windowTitle());
    }
}

void frmSingle::ShowPickList(qint32 Index, qint32 typField)
{
    try {
        const int n = m_env ? m_env->IXGetArrayIndex(Index, typField) : -1;
        if (n < 0 || n >= m_controls->nFieldInfoCount)
            return;
        const EditFieldInfo& fi = m_controls->aFieldInfo[size_t(n)];
        const QString array =
            typField == kindNumeric || typField == kindCurrency ? QStringLiteral("fldNumeric") : QStringLiteral("fldStr");
        std::optional<ado::Recordset> rsData;
        if (ado::Recordset* list = m_pickLists.item(fi.nPickRecordset); list && list->State() != 0)
            rsData = *list;
        catalog::RecordForm* calling = m_frmCallingScreen;
        ado::Recordset rsCur = GetCurrentRecordset();
        frmNowShowing::instance().ShowForm(this, *m_env, calling, m_bAddMode ? nullptr : &rsCur, array, Index,
                                           fi.nPickRecordset, fi.nPickLink, fi.nPickReplace, fi.nSubCatalogId,
                                           expand(fi.strPickDataSource, ExpandMode::Sql), m_strFormInstance,
                                           m_nBeginTime, rsData);
        m_frmCallingScreen = dynamic_cast<ScriptRecordForm*>(calling);
    } catch (const vb::Error&) {
    }
}

// ---- what the pop-up needs of the form ----

QWidget* frmSingle::fieldEditor(const QString& name, int index)
{
    FormControl* c = m_controls->arrays().control(name, index);
    return c ? c->widget() : nullptr;
}

int frmSingle::fieldKind(const QString& name, int index)
{
    FormControl* c = m_controls->arrays().control(name, index);
    return c ? c->Tag().toInt() : kindNone;
}

QVariant frmSingle::fieldValue(const QString& name, int index)
{
    FormControl* c = m_controls->arrays().control(name, index);
    if (!c)
        return QVariant();
    if (auto* edit = c->as<widgets::MaskedEdit>())
        return edit->text();
    if (auto* number = c->as<widgets::NumberEdit>())
        return number->value();
    return QVariant();
}

void frmSingle::setField(const QString& name, int index, Target target, const QVariant& value)
{
    FormControl* c = m_controls->arrays().control(name, index);
    if (!c)
        return;
    if (auto* edit = c->as<widgets::MaskedEdit>(); edit && target == Text)
        edit->setText(vb::IsNull(value) ? QString() : value.toString());
    else if (auto* number = c->as<widgets::NumberEdit>())
        number->setValue(value);
}

} // namespace recordform
