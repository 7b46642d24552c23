// The record form's side of its memo and HTML editors: the hooks the memo handlers call,
// the field list other forms read for their parent template submenu, and the page
// container's repaint on scrolling.
#include "recordform/form/frmSingle.h"

#include "catalog/EventHooks.h"
#include "catalog/ScriptEnvironment.h"
#include "catalog/cCodeEnv.h"
#include "platform/widgets/statusbar/PanelStatusBar.h"
#include "recordform/form/MemoFieldEvents.h"

#include <QScrollArea>
#include <QScrollBar>

namespace recordform {

QString frmSingle::InitEditMemoFieldsGet() const {
    return m_env ? recordform::InitEditMemoFieldsGet(m_env->CatDet) : QString();
}

void frmSingle::raiseMemoEvent(int hook, qint32 index) {
    if (!m_env || !m_env->scriptHost() || m_cycle->bLoading())
        return;
    QString field;
    const FormControls& f = *m_controls;
    for (qint32 i = 0; i < f.nFieldInfoCount; ++i)
        if (f.aFieldInfo[size_t(i)].strControlName == QLatin1String("txMemo") &&
            f.aFieldInfo[size_t(i)].nControlIndex == index)
            field = f.aFieldInfo[size_t(i)].strFieldName;
    try {
        ScriptContext ctx = scriptContext();
        bool bSet = false;
        QVariant v;
        m_env->qzEvents(hook, field, ctx, false, bSet, v);
    } catch (...) {
        // field events go on past a failing script
    }
}

void frmSingle::InitMemoEditors() {
    MemoFormHooks h;
    h.gotFocus = [this](qint32 i, qint32, const QString& help) {
        m_status->setText(QStringLiteral("HelpMessage"), help);
        raiseMemoEvent(EventHooks::On_FieldGotFocus, i);
    };
    h.lostFocus = [this](qint32 i, qint32) {
        m_status->setText(QStringLiteral("HelpMessage"), QString());
        raiseMemoEvent(EventHooks::On_FieldLostFocus, i);
    };
    h.change = [this](qint32 i, qint32, bool) {
        if (!m_cycle->bIgnoreChange())
            raiseMemoEvent(EventHooks::On_FieldChange, i);
    };
    h.helpMessage = [this](const QString& text) { m_status->setText(QStringLiteral("HelpMessage"), text); };
    h.formatName = [this](qint32 i, qint32 kind) -> QString {
        if (!m_env)
            return QString();
        try {
            return m_env->CatDet.qzFormatName(m_env->IXGetCatDetIndex(i, kind));
        } catch (...) {
            return QString();
        }
    };
    h.ownFields = [this] { return InitEditMemoFieldsGet(); };
    h.callingFormFields = [this]() -> std::optional<QString> {
        if (auto* calling = qobject_cast<frmSingle*>(m_callingForm.data()))
            return calling->InitEditMemoFieldsGet();
        return std::nullopt;
    };
    m_memo = new MemoFieldEvents(this, std::move(h));
    const FormControls& f = *m_controls;
    for (qint32 i = 0; i < f.nFieldInfoCount; ++i)
        if (f.aFieldInfo[size_t(i)].strControlName == QLatin1String("txMemo"))
            m_memo->attach(m_controls->ControlOf(i));
    // Scrolling repaints the page with every editor on it; hiding and showing the page
    // would take the focus away.
    for (QScrollBar* bar : {m_picBox->verticalScrollBar(), m_picBox->horizontalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, m_page, [this] { m_page->update(); });
}

} // namespace recordform
