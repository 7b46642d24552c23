/*
 * Turns loosely typed values into text, whole numbers, booleans and dates, and adds small helpers
 * for rounding, blank tests and size texts. The string and long readers wrap their source in a
 * callable and share one template each, so a recordset column, a field handle and a caller's
 * function follow the same rules. The read runs inside the reader's try block, which is why a
 * failing look-up ends in the reader's own error handling. Nothing is kept between calls.
 */
#include "core/ValueReaders.h"

#include "core/SystemInfo.h"

#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"

#include <cmath>

namespace modMain {

namespace {
// The value of the current row, or an invalid QVariant when there is none to read.
QVariant currentValue(const ado::Recordset* rs, const QString& column) {
    // An invalid value is no error to the readers: it takes the same path as Null and ends in the
    // default without a box.
    if (!rs || rs->IsEOF())
        return {};
    return rs->Fields(column).Value();
}

void report(const char* context, const QString& column, const QString& description) {
    ui::MsgBox(QString::fromLatin1(context) + column + QLatin1Char('\r') + description, ui::vbInformation);
}

// A vb::Error carries its text as a QString; the what() of other exceptions is bytes, read in the
// local 8-bit encoding.
QString errorText(const std::exception& e) {
    if (const auto* vbError = dynamic_cast<const vb::Error*>(&e))
        return vbError->description();
    return QString::fromLocal8Bit(e.what());
}

// The rules of the two readers, over a value got by `read` (which may fail).
template <class Read, class Column>
QString readString(Read read, Column column, const QString& defaultValue, bool showErrors) {
    // Stays empty for an invalid or Null value, so these cases and a stored empty text meet in the
    // final test.
    QString text;
    try {
        const QVariant v = read();
        if (v.isValid() && !vb::IsNull(v))
            text = vb::CStr(v);
    } catch (const std::exception& e) {
        if (showErrors)
            report("Unable to determine string value for ", column(), errorText(e));
        return QString();
    }
    return text.isEmpty() ? defaultValue : text;
}

// Zero stands for "not set" here. With a default of 5, a stored 0 gives 5, and so does 0.4,
// because it rounds to 0 before the test. A caller that must tell a real 0 from a missing value
// has to pass 0 as the default.
template <class Read, class Column> qint32 readLong(Read read, Column column, qint32 defaultValue, bool showErrors) {
    qint32 result = 0;
    try {
        const QVariant v = read();
        // The numeric test comes before the conversion so that a text such as "abc" leads to the
        // default and not to the catch block.
        if (v.isValid() && !vb::IsNull(v) && vb::IsNumeric(v))
            result = vb::CLng(v);
    } catch (const std::exception& e) {
        if (showErrors)
            report("Unable to determine long value for ", column(), errorText(e));
        return 0;
    }
    return result == 0 ? defaultValue : result;
}
} // namespace

QString ReadStringValue(const ado::Recordset* rs, const QString& column, const QString& defaultValue, bool showErrors) {
    return readString([&] { return currentValue(rs, column); }, [&] { return column; }, defaultValue, showErrors);
}

QString ReadStringValue(const ado::Field& field, const QString& defaultValue, bool showErrors) {
    // The name is passed as a callable too, so field.Name() is called only when a failure is
    // really reported.
    return readString([&] { return field.Value(); }, [&] { return field.Name(); }, defaultValue, showErrors);
}

qint32 ReadLongValue(const ado::Recordset* rs, const QString& column, qint32 defaultValue, bool showErrors) {
    return readLong([&] { return currentValue(rs, column); }, [&] { return column; }, defaultValue, showErrors);
}

qint32 ReadLongValue(const ado::Field& field, qint32 defaultValue, bool showErrors) {
    return readLong([&] { return field.Value(); }, [&] { return field.Name(); }, defaultValue, showErrors);
}

bool ReadBooleanValue(const ado::Recordset* rs, const QString& column, bool showErrors) {
    return ReadBooleanValueFrom([&] { return currentValue(rs, column); }, column, showErrors);
}

QString ReadStringValueFrom(const std::function<QVariant()>& read, const QString& column, const QString& defaultValue,
                            bool showErrors) {
    return readString(
        read, [&] { return column; }, defaultValue, showErrors);
}

qint32 ReadLongValueFrom(const std::function<QVariant()>& read, const QString& column, qint32 defaultValue,
                         bool showErrors) {
    return readLong(
        read, [&] { return column; }, defaultValue, showErrors);
}

bool ReadBooleanValueFrom(const std::function<QVariant()>& read, const QString& column, bool showErrors) {
    try {
        const QVariant v = read();
        // Any non-zero number counts as true, so -1 and 1 mean the same. There is no numeric test
        // as in readLong: a value that vb::CLng rejects by throwing goes to the catch block.
        if (v.isValid() && !vb::IsNull(v))
            return vb::CLng(v) != 0;
    } catch (const std::exception& e) {
        if (showErrors)
            report("Unable to determine boolean value for ", column, errorText(e));
    }
    return false;
}

QDateTime ReadDateValue(const ado::Recordset* rs, const QString& column, const QDateTime& defaultValue) {
    try {
        const QVariant v = currentValue(rs, column);
        if (v.isValid() && !vb::IsNull(v) && vb::IsDate(v))
            return vb::CDate(v);
    } catch (const std::exception& e) {
        // Control falls through to the default after the box.
        report("Unable to determine date value for ", column, errorText(e));
    }
    return defaultValue;
}

double MaxDouble(double a, double b) { return a > b ? a : b; }
qint32 MaxLong(qint32 a, qint32 b) { return a > b ? a : b; }
qint32 MinLong(qint32 a, qint32 b) { return a < b ? a : b; }

// Cut in the decimal digits the value shows (15 significant), not in binary: multiplying
// 0.29 by 100 in binary gives 28.999999999999996, which would cut to 0.28.
double TruncateTwoDecimals(double x) {
    // Infinity and NaN have no digits to count, so they must leave before the logarithm below.
    if (!std::isfinite(x)) {
        ui::MsgBox(QStringLiteral("Rounding Error\rOverflow"), ui::vbOKOnly);
        return 0;
    }
    const double magnitude = std::fabs(x);
    if (magnitude >= 1e15)
        return x; // no decimals among its 15 significant digits
    // Counts the digits before the point to see how many of the 15 are left for decimals. 123.456
    // has three, which leaves 12; a value below 1 counts as having one, which leaves 14.
    const int whole = magnitude < 1 ? 1 : int(std::floor(std::log10(magnitude))) + 1;
    QString text = QString::number(x, 'f', std::max(0, 15 - whole));
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    // Keeps the point and two digits after it. Cutting text works toward zero for negative numbers
    // as well: -2.999 becomes "-2.99".
    if (point >= 0)
        text.truncate(std::min(text.size(), point + 3));
    const double cut = text.toDouble();
    // A small negative value such as -0.001 is cut to "-0.00" and read back as negative zero; this
    // returns a plain 0.
    return cut == 0 ? 0.0 : cut;
}

double RoundValue(qint16 decimals, double x) {
    try {
        return vb::Round(x, decimals < 1 ? 0 : decimals);
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Error Rounding\r") + errorText(e), ui::vbCritical);
        return 0;
    }
}

bool IsBlank(const QVariant& v) {
    if (vb::IsEmpty(v) || vb::IsNull(v))
        return true;
    const int type = v.metaType().id();
    if (type == QMetaType::QVariantList || type == QMetaType::QStringList || type == QMetaType::QVariantMap ||
        type == QMetaType::QObjectStar)
        return true; // no text form: the test itself fails
    try {
        const QString text = vb::CStr(v);
        // The two indexes close in from both ends and meet when nothing but spaces is there. A tab
        // or a line break stops them, so such a text is not blank.
        qsizetype a = 0, b = text.size();
        while (a < b && text[a] == QLatin1Char(' '))
            ++a;
        while (b > a && text[b - 1] == QLatin1Char(' '))
            --b;
        return a == b;
    } catch (const std::exception&) {
        return true;
    }
}

QString FormatByteSize(qint64 n) {
    // The largest unit is tried first and the division drops the rest: 1536 gives "1 kb", and
    // 1048575 is still "1023 kb".
    if (n >= 1048576)
        return QString::number(n / 1048576) + QStringLiteral(" mb");
    if (n >= 1024)
        return QString::number(n / 1024) + QStringLiteral(" kb");
    if (n == 1)
        return QStringLiteral("1 byte");
    return QString::number(n) + QStringLiteral(" bytes");
}

QString NewGUID() {
    try {
        return COSInfo().GUID();
    } catch (...) {
        return QString();
    }
}

} // namespace modMain
