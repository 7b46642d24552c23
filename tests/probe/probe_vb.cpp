// Probe verbs for the VB runtime rules: vb.Format, vb.CStr, vb.CLng, vb.CDate, vb.IsNumeric,
// vb.IsDate, vb.IsDateOutsideYears, vb.Round, vb.DateAdd, vb.DateDiff.
// A value argument is a date when written #m/d/yyyy#, a number when it reads as one in
// en_US, the words Null and Empty stand for those values, and anything else is text.
// "text:" before an argument keeps the rest as text ("text:0.40", "text:#1/2/2003#").
#include "Probe.h"

#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"
#include "platform/vb/Format.h"
#include "platform/vb/Variant.h"

namespace {

QVariant special(const QString& text, bool& found) {
    found = true;
    if (text.startsWith(QLatin1String("text:")))
        return text.mid(5);
    if (text == QLatin1String("Null"))
        return vb::Null();
    if (text == QLatin1String("Empty"))
        return vb::Empty();
    if (text.size() > 1 && text.startsWith(QLatin1Char('#')) && text.endsWith(QLatin1Char('#')))
        return vb::SerialToDate(probe::dateArg(text));
    found = false;
    return {};
}

QVariant value(const QString& text) {
    bool found = false;
    const QVariant v = special(text, found);
    if (found)
        return v;
    try {
        return probe::number(text);
    } catch (const vb::Error&) {
        return text;
    }
}

// Text stays text (IsNumeric and IsDate judge what a user typed).
QVariant textValue(const QString& text) {
    bool found = false;
    const QVariant v = special(text, found);
    return found ? v : QVariant(text);
}

int whole(const QString& text) { return vb::CLng(probe::number(text)); }

} // namespace

QZ_PROBE("vb.Format") { return vb::Format(value(probe::arg(args, 0)), args.value(1)); }

QZ_PROBE("vb.CStr") { return vb::CStr(value(probe::arg(args, 0))); }

QZ_PROBE("vb.CLng") { return vb::CLng(value(probe::arg(args, 0))); }

QZ_PROBE("vb.CDate") { return vb::DateToSerial(vb::CDate(value(probe::arg(args, 0)))); }

QZ_PROBE("vb.IsNumeric") { return vb::IsNumeric(textValue(probe::arg(args, 0))); }

QZ_PROBE("vb.IsDate") { return vb::IsDate(textValue(probe::arg(args, 0))); }

QZ_PROBE("vb.IsDateOutsideYears") { return vb::IsDateOutsideYears(probe::arg(args, 0)); }

QZ_PROBE("vb.Round") { return vb::Round(value(probe::arg(args, 0)), args.size() > 1 ? whole(args[1]) : 0); }

QZ_PROBE("vb.DateAdd") {
    const QVariant date =
        vb::DateAdd(probe::arg(args, 0), probe::number(probe::arg(args, 1)), value(probe::arg(args, 2)));
    return vb::IsNull(date) ? date : QVariant(vb::CStr(date));
}

QZ_PROBE("vb.DateDiff") {
    return vb::DateDiff(probe::arg(args, 0), value(probe::arg(args, 1)), value(probe::arg(args, 2)));
}
