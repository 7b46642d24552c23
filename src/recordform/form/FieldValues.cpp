/*
 * Decides, by field kind alone and without touching a control, what a value means: whether it
 * counts as set, how it is typed for expressions, what is written for it and whether that differs
 * from the record. A write takes two steps: PrepareFieldWrite turns the read value into a
 * FieldWrite, and DiffersFromRecord compares that with the old value. The second step relies on
 * the types the first one produced, so both need the same kind. No state is kept between calls.
 */
#include "recordform/form/FieldValues.h"

#include "core/FieldKinds.h"
#include "core/ValueReaders.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"

using namespace modMain;

namespace recordform {

namespace {

bool isNumberKind(qint32 k) { return k == kindNumeric || k == kindCurrency || k == kindColor; }
bool isDateKind(qint32 k) { return k == kindDate || k == kindTime || k == kindDateTime; }

// Wider than isNumberKind: dates, times and check boxes count too, because a link column of these
// kinds takes a number from the pick list.
bool isNumberLike(qint32 k) {
    return k == kindNumeric || k == kindDate || k == kindBoolean || k == kindCurrency || k == kindTime ||
        k == kindDateTime || k == kindColor;
}

// Empty passes as numeric under Visual Basic's rules and converts to 0, so it is ruled out to keep
// "no value" apart from a real 0.
bool isZero(const QVariant& v) { return vb::IsNumeric(v) && !vb::IsEmpty(v) && vb::CDbl(v) == 0; }

// A check box's value as a Boolean: numbers and "True"/"False"; other text is ticked.
bool asBoolean(const QVariant& v) {
    if (vb::IsNull(v) || vb::IsEmpty(v))
        return false;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    // Numbers are tested before words, so the text "0" gives false and "-1" gives true. Only then
    // does "False", in any case and with blanks around it, give false.
    if (vb::IsNumeric(v))
        return vb::CDbl(v) != 0;
    const QString t = v.toString().trimmed();
    return t.compare(QStringLiteral("False"), Qt::CaseInsensitive) != 0;
}

} // namespace

bool FieldCountsAsSet(qint32 nKind, const QVariant& vValue) {
    switch (nKind) {
        case kindNumeric:
        case kindCurrency: return !IsBlank(vValue) && !isZero(vValue);
        case kindMemo:
        case kindHtml: return !vb::IsNull(vValue) && !vb::IsEmpty(vValue) && !vValue.toString().isEmpty();
        case kindBoolean: return asBoolean(vValue);
        default: return !IsBlank(vValue);
    }
}

// Conversions are tried only after IsDate or IsNumeric agrees, so unfit text falls back to 0
// instead of raising an error. Noon on 1 January 1900 becomes 2.5, counted in days from 30
// December 1899.
QVariant TypeFoundValue(qint32 nKind, const QVariant& vValue) {
    const bool blank = IsBlank(vValue);
    if (IsTextValueKind(nKind))
        return blank ? QString() : vb::CStr(vValue);
    switch (nKind) {
        case kindDate:
        case kindTime:
        case kindDateTime:
            if (!blank && vb::IsDate(vValue))
                return vb::DateToSerial(vb::CDate(vValue));
            return 0;
        case kindBoolean: return !blank && asBoolean(vValue);
        default: // numbers, colours, pictures, grids and every unknown kind
            if (!blank && vb::IsNumeric(vValue))
                return vb::CDbl(vValue);
            return 0;
    }
}

FieldWrite PrepareFieldWrite(qint32 nKind, const QVariant& vValue) {
    FieldWrite w;
    w.bBlank = IsBlank(vValue);
    w.vWrite = w.bBlank ? vb::Null() : vValue;
    if (isNumberKind(nKind)) {
        // Text that is no number is treated as blank, so Null is written for it and no error is
        // raised.
        if (!w.bBlank && !vb::IsNumeric(vValue))
            w.bBlank = true;
        if (!w.bBlank)
            w.vWrite = vb::CDbl(vValue);
    } else if (isDateKind(nKind)) {
        // Only the text "0" means no date; a numeric 0 goes on to the conversion. MustInputMissing
        // applies the same rule, and the two must stay in step.
        if (!w.bBlank && vValue.typeId() == QMetaType::QString && vValue.toString() == QLatin1String("0"))
            w.bBlank = true;
        if (!w.bBlank) {
            // A typed value with whole seconds: never locale text, which another locale misreads.
            const QDateTime d = vb::RoundToSecond(vb::CDate(vValue));
            // A date loses its time of day. A time is put on day zero of the serial count, so its
            // serial is the fraction alone: 18:00 is 0.75.
            if (nKind == kindDate)
                w.vWrite = QDateTime(d.date(), QTime(0, 0));
            else if (nKind == kindTime)
                w.vWrite = QDateTime(QDate(1899, 12, 30), d.time());
            else
                w.vWrite = d;
        }
    } else if (nKind == kindBoolean) {
        if (!w.bBlank)
            w.vWrite = asBoolean(vValue);
    } else if (nKind == kindHtml || (nKind >= kindGrid && nKind <= kindNone)) {
        // The range test depends on the order of the kind constants: a kind placed between
        // kindGrid and kindNone is no longer compared.
        w.bCompared = false;
    }
    // Repeated because the branches above may have found the value blank after vWrite had already
    // taken the raw value.
    if (w.bBlank)
        w.vWrite = vb::Null();
    return w;
}

// Blanks are settled before bCompared is looked at, so an HTML field that was emptied or newly
// filled still differs, while a change from one text to another is not reported here.
bool DiffersFromRecord(qint32 nKind, const FieldWrite& w, const QVariant& vOld) {
    const bool oldBlank = IsBlank(vOld);
    if (oldBlank)
        return !w.bBlank;
    if (w.bBlank)
        return true;
    if (!w.bCompared)
        return false;
    if (isNumberKind(nKind))
        return !vb::IsNumeric(vOld) || vb::CDbl(vOld) != vb::CDbl(w.vWrite);
    if (isDateKind(nKind)) {
        if (!vb::IsDate(vOld) && !vb::IsNumeric(vOld))
            return true;
        // An old value that is a number but no date is taken as a serial already.
        const double old = vb::IsDate(vOld) ? vb::DateToSerial(vb::RoundToSecond(vb::CDate(vOld))) : vb::CDbl(vOld);
        const double now = vb::DateToSerial(w.vWrite.toDateTime());
        // Serials of whole seconds differ by at least 1/86400.
        const double delta = old - now;
        // Half a second is the tolerance: one second is about 0.0000116 of a day, so real changes
        // exceed it and floating-point noise does not.
        return delta > 0.5 / 86400 || delta < -0.5 / 86400;
    }
    if (nKind == kindBoolean)
        return asBoolean(vOld) != w.vWrite.toBool();
    // Texts exactly; a number column shown in a text box compares as a number.
    const bool oldNumber =
        vOld.typeId() != QMetaType::QString && vOld.typeId() != QMetaType::QByteArray && vb::IsNumeric(vOld);
    // A numeric column holding 5 equals the typed "5.0", but a text column holding "5" does not,
    // because there the old value is a string.
    if (oldNumber && vb::IsNumeric(w.vWrite))
        return vb::CDbl(vOld) != vb::CDbl(w.vWrite);
    if (vOld.typeId() == QMetaType::QByteArray || w.vWrite.typeId() == QMetaType::QByteArray)
        return vOld.toByteArray() != w.vWrite.toByteArray();
    return vb::CStr(vOld) != vb::CStr(w.vWrite);
}

bool SameControlValue(const QVariant& a, const QVariant& b) {
    const bool aNone = vb::IsNull(a) || vb::IsEmpty(a);
    const bool bNone = vb::IsNull(b) || vb::IsEmpty(b);
    // Empty text is not "none" here, so Null and "" count as different.
    if (aNone || bNone)
        return aNone == bNone;
    if (a.typeId() == b.typeId())
        return a == b;
    // Values of different types are compared as text, so the number 5 equals "5".
    return a.toString() == b.toString();
}

QVariant NumberOrZero(const QVariant& v) {
    return vb::IsNumeric(v) && !vb::IsEmpty(v) ? QVariant(vb::CDbl(v)) : QVariant(0);
}

QVariant PickReplaceWriteValue(qint32 nStoredKind, bool bPickEmpty, const QVariant& vPickValue) {
    // Tested before the kinds, since an emptied box must clear the link with Null and not store ""
    // or 0.
    if (bPickEmpty)
        return vb::Null();
    if (IsTypedTextKind(nStoredKind))
        return vb::CStr(vPickValue);
    if (isNumberLike(nStoredKind))
        return NumberOrZero(vPickValue);
    return vPickValue;
}

// A numeric 0 is not missing: a must-input number field accepts it.
bool MustInputMissing(qint32 nKind, const QVariant& vValue) {
    const bool zeroDate =
        isDateKind(nKind) && vValue.typeId() == QMetaType::QString && vValue.toString() == QLatin1String("0");
    return IsBlank(vValue) || zeroDate;
}

QString RangeTypeOf(qint32 nKind) {
    if (nKind == kindNumeric || nKind == kindBoolean || nKind == kindCurrency || nKind == kindColor)
        return QStringLiteral("Numeric");
    return isDateKind(nKind) ? QStringLiteral("Date") : QStringLiteral("String");
}

QString ReadOnlyRefusal(const QString& strPrompt) {
    // The ampersand marks the shortcut letter in a prompt: "&Name" gives "Name cannot be changed."
    return QString(strPrompt).remove(QLatin1Char('&')).trimmed() + QStringLiteral(" cannot be changed.");
}

// Both the kind and the column name decide. A password field in another column, or one of these
// columns shown as another kind, gives None.
FieldSecret SecretOf(qint32 nKind, const QString& strColumn) {
    if (nKind != kindPassword)
        return FieldSecret::None;
    if (strColumn.compare(QLatin1String("qzUserPassword"), Qt::CaseInsensitive) == 0)
        return FieldSecret::LogOn;
    if (strColumn.compare(QLatin1String("qzPassword"), Qt::CaseInsensitive) == 0)
        return FieldSecret::Mail;
    return FieldSecret::None;
}

} // namespace recordform
