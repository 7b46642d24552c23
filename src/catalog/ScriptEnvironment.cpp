/*
 * Default services that connect script text with the placeholder and formula functions of modMain:
 * expansion passes on the event's recordset, forms and grid, while a formula is turned into text
 * before it is solved.
 */
#include "catalog/ScriptEnvironment.h"

#include "catalog/Formula.h"
#include "catalog/Placeholders.h"
#include "platform/vb/Convert.h"

QString ScriptEnvironment::ExpandPlaceholders(const ScriptContext& ctx, const QString& text, bool bFromForm,
                                              bool forSql) {
    const ado::Recordset* rs = ctx.rsCur.State() == ado::adStateOpen ? &ctx.rsCur : nullptr;
    std::optional<ado::SqlTarget> target;
    // Only SQL text depends on the database it goes to; without an open connection the target
    // stays empty.
    if (forSql) {
        const ado::Connection c = conn();
        if (c.State() == ado::adStateOpen)
            target = c.Target();
    }
    return modMain::ExpandPlaceholders(rs, ctx.frmCallingScreen, ctx.frmCur, ctx.grGrid, text, ctx.strFormInstance,
                                       bFromForm, ctx.nBeginTime, catalogFields(),
                                       forSql ? modMain::ExpandMode::Sql : modMain::ExpandMode::Text, nullptr, target);
}

QVariant ScriptEnvironment::SolveFormula(const QVariant& formula, const QString& type, ScriptRecordForm* form) {
    return modMain::SolveFormula(vb::CStr(formula), type, form);
}
