// Probe verbs of the record form's value rules: whether a field counts as set for the
// enable and disable rules, and how a found value is typed.
#include "Probe.h"

#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Variant.h"
#include "recordform/form/FieldValues.h"

namespace {

// "Null" is Null, "#m/d/yyyy#" a date, anything else the text as written.
QVariant valueArg(const QStringList& args, int i) {
    const QString t = args.value(i);
    if (t == QLatin1String("Null"))
        return vb::Null();
    if (t.size() > 2 && t.startsWith(QLatin1Char('#')) && t.endsWith(QLatin1Char('#')))
        return vb::SerialToDate(probe::dateArg(t));
    return t;
}

} // namespace

// recordform.FieldCountsAsSet KIND VALUE: True or False.
QZ_PROBE("recordform.FieldCountsAsSet") {
    const bool set = recordform::FieldCountsAsSet(qint32(probe::number(probe::arg(args, 0))), valueArg(args, 1));
    return set ? QStringLiteral("True") : QStringLiteral("False");
}

// recordform.TypeFoundValue KIND VALUE: the typed value as vb.CStr shows it.
QZ_PROBE("recordform.TypeFoundValue") {
    const QVariant v = recordform::TypeFoundValue(qint32(probe::number(probe::arg(args, 0))), valueArg(args, 1));
    return vb::CStr(v);
}
