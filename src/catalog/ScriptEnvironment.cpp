#include "catalog/ScriptEnvironment.h"

#include "catalog/Formula.h"
#include "catalog/Placeholders.h"
#include "platform/vb/Convert.h"

QString ScriptEnvironment::ExpandPlaceholders(const ScriptContext& ctx, const QString& text, bool bFromForm, bool forSql)
{
    const ado::Recordset* rs = ctx.rsCur.State() == ado::adStateOpen ? &ctx.rsCur : nullptr;
    return modMain::ExpandPlaceholders(rs, ctx.frmCallingScreen, ctx.frmCur, ctx.grGrid, text, ctx.strFormInstance,
                                       bFromForm, ctx.nBeginTime, catalogFields(),
                                       forSql ? modMain::ExpandMode::Sql : modMain::ExpandMode::Text);
}

QVariant ScriptEnvironment::SolveFormula(const QVariant& formula, const QString& type, ScriptRecordForm* form)
{
    return modMain::SolveFormula(vb::CStr(formula), type, form);
}
