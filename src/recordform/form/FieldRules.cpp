// The enable and disable rules between fields: a field enables or disables the fields
// that depend on it by whether it holds a value, or holds one given value.

#include "recordform/form/FieldValues.h"
#include "recordform/form/frmSingle.h"

#include "catalog/cCodeEnv.h"
#include "core/FieldKinds.h"

#include <QTextEdit>

using namespace modMain;

namespace recordform {

namespace {

bool isFieldControl(qint32 kind) { return (kind >= kindAlpha && kind <= kindFileName) || kind == kindBlob; }

} // namespace

void frmSingle::ApplyFieldSetRules() {
    if (!m_env || m_env->SFCount() < 0)
        return;
    for (qint32 i = 0; i < m_controls->nFieldInfoCount; ++i) {
        const qint32 k = m_controls->aFieldInfo[size_t(i)].nKind;
        if (k != kindGrid && k != kindTab && k != kindPrompt && k != kindNone)
            CheckFieldSetRule(i);
    }
}

void frmSingle::CheckFieldSetRule(qint32 nInfo) {
    if (m_cycle->bIgnoreChange() || nInfo < 0 || nInfo >= m_controls->nFieldInfoCount)
        return;
    try {
        const EditFieldInfo& fi = m_controls->aFieldInfo[size_t(nInfo)];
        QVariant value;
        if (fi.nKind == kindMemo || fi.nKind == kindHtml) {
            // The editor's plain text: blanks count as text.
            auto* editor = m_controls->ControlOf(nInfo) ? m_controls->ControlOf(nInfo)->as<QTextEdit>() : nullptr;
            value = editor ? editor->toPlainText() : QString();
        } else {
            value = ReadControlValue(*m_controls, nInfo, true, 0);
        }
        SetDependentFields(nInfo, FieldCountsAsSet(fi.nKind, value));
    } catch (const std::exception&) {
        // An enable rule not applied leaves the fields enabled as they were; no value changes.
    }
}

void frmSingle::SetDependentFields(qint32 nInfo, bool bHasValue) {
    if (!m_env || nInfo < 0 || nInfo >= m_controls->nFieldInfoCount)
        return;
    try {
        const EditFieldInfo& fi = m_controls->aFieldInfo[size_t(nInfo)];
        const QString name = fi.nPickReplace >= 1 ? fi.strLinkFieldName : fi.strFieldName;
        for (int r = 0; r <= m_env->SFCount(); ++r) {
            if (m_env->SFGetControlField(r) != name)
                continue;
            // A dependent field without a control is passed over; the later rules still apply.
            const int dep = m_env->IXGetArrayIndexByRealFieldName(m_env->SFGetActOnField(r));
            if (dep < 0 || dep >= m_controls->nFieldInfoCount)
                continue;
            const QString condition = m_env->SFGetCondition(r);
            const bool active = condition.isEmpty() ? bHasValue : condition == GetFieldText(nInfo);
            if (isFieldControl(m_controls->aFieldInfo[size_t(dep)].nKind))
                m_controls->SetFieldState(dep, active == m_env->SFGetEnableIfSet(r), false);
        }
    } catch (const std::exception&) {
        // As above: the dependent fields keep their state, the values stay as typed.
    }
}

} // namespace recordform
