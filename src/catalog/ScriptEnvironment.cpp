#include "catalog/ScriptEnvironment.h"

#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"

// Until the placeholder and formula services are linked in, texts pass unchanged and only
// plain numbers and dates are read.
QString ScriptEnvironment::ExpandPlaceholders(const ScriptContext&, const QString& text, bool, bool) { return text; }

QVariant ScriptEnvironment::SolveFormula(const QVariant& formula, const QString& type, ScriptRecordForm*)
{
    if (type == QLatin1String("S"))
        return vb::CStr(formula);
    if (type == QLatin1String("N"))
        return vb::IsNumeric(formula) ? vb::CDbl(formula) : 0.0;
    if (type == QLatin1String("D"))
        return vb::IsNumeric(formula) || vb::IsDate(formula) ? vb::CDate(formula) : vb::SerialToDate(0);
    return QVariant();
}
