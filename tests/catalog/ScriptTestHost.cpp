/*
 * Stands in for the form and environment that scripts act on, so a test can run a script and read
 * back its effects as text. Form actions append lines to log and executed links append to links,
 * both in call order. EngineFixture hands one shared context to every run and reads variables from
 * the engine afterwards, so a lookup belongs after the script that sets the variable.
 */
#include "ScriptTestHost.h"

#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"

namespace qztest {

void FakeForm::ReLoadField(const QString& field, const QVariant& value) {
    log << QStringLiteral("ReLoadField %1=%2").arg(field, vb::CStr(value));
}

// An unknown control gives a null string, not an error, and kind is 0 for every control.
QVariant FakeForm::FindControlValue(const QString& control, qint32& kind, bool) {
    kind = 0;
    if (control == QLatin1String("Amount"))
        return 12.5;
    return control == QLatin1String("Name") ? QStringLiteral("O'Brien") : QString();
}

ado::Recordset FakeForm::GetGridLink(const QString& code) {
    log << QStringLiteral("GetGridLink ") + code;
    return ado::Recordset();
}

void FakeForm::RequeryMini(int index) { log << QStringLiteral("RequeryMini %1").arg(index); }

void FakeForm::GlobalRefreshLinkReplaceColumns() { log << QStringLiteral("GlobalRefreshLinkReplaceColumns"); }

void FakeForm::SetTabVisible(int page, bool visible) {
    // Pages count from 1: with the default tabCount of 3, pages 0 and 4 raise the error and leave
    // no log entry.
    if (page < 1 || page > tabCount)
        throw vb::Error(35601, QStringLiteral("Element not found"));
    log << QStringLiteral("Tab %1 visible %2").arg(page).arg(visible);
}

void FakeForm::SetTabEnabled(int page, bool enabled) {
    if (page < 1 || page > tabCount)
        throw vb::Error(35601, QStringLiteral("Element not found"));
    log << QStringLiteral("Tab %1 enabled %2").arg(page).arg(enabled);
}

QString FakeHost::ExpandPlaceholders(const ScriptContext& ctx, const QString& text, bool bFromForm, bool forSql) {
    if (realPlaceholders)
        return ScriptEnvironment::ExpandPlaceholders(ctx, text, bFromForm, forSql);
    QString out = text;
    // QHash has no fixed order, so keep values free of other keys: whether those are expanded in
    // turn is undefined.
    for (auto it = placeholders.cbegin(); it != placeholders.cend(); ++it)
        out.replace(it.key(), it.value());
    return out;
}

void FakeHost::ExecuteLink(const ScriptLinkCall& call) {
    links << (call.linkText.isEmpty() ? QStringLiteral("<none>") : call.linkText);
}

QVariant EngineFixture::run(const QString& script) {
    bool set = false;
    QVariant value;
    engine.RunScript(script, ctx, true, set, value);
    return set ? value : QVariant();
}

void EngineFixture::exec(const QString& script) {
    bool set = false;
    QVariant value;
    engine.RunScript(script, ctx, false, set, value);
}

double EngineFixture::number(const QString& name) const {
    const int slot = engine.FindVariable(name);
    // The odd number tells an undefined variable from one that holds 0.
    return slot < 0 ? -999999 : engine.variable(slot).dblValue;
}

QString EngineFixture::text(const QString& name) const {
    const int slot = engine.FindVariable(name);
    return slot < 0 ? QStringLiteral("<undefined>") : engine.variable(slot).strValue;
}

} // namespace qztest
