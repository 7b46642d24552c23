/*
 * Converts QVariants to text, numbers, dates and booleans by VB's rules. The numeric conversions
 * meet in toNumber, which takes Empty as 0, throws on Null and hands text to parseNumber; CDate
 * and CBool first try the texts special to them. The parsing helpers return nothing for text they
 * cannot read, and each caller decides whether that means a type mismatch, false or 0. Val reads
 * text by a looser pattern of its own, taking the number at the start and ignoring the rest.
 */
#include "platform/vb/Convert.h"

#include "platform/vb/DateText.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Decimal.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"

#include <QRegularExpression>
#include <cmath>
#include <optional>

namespace vb {
namespace {

bool isDateType(const QVariant& v) {
    const int id = v.metaType().id();
    return id == QMetaType::QDateTime || id == QMetaType::QDate || id == QMetaType::QTime;
}

QDateTime dateOf(const QVariant& v) {
    switch (v.metaType().id()) {
        case QMetaType::QDate: return QDateTime(v.toDate(), QTime(0, 0));
        // A time alone is put on the zero date, which dateText recognises and leaves out.
        case QMetaType::QTime: return QDateTime(QDate(1899, 12, 30), v.toTime());
        default: return v.toDateTime();
    }
}

std::optional<double> numberOfType(const QVariant& v) {
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool() ? -1.0 : 0.0;
    if (IsNumberType(v.metaType().id()))
        return v.toDouble();
    return std::nullopt;
}

// "&H1F" / "&O17" / "&17": 16-bit when it fits four hex digits (six octal), else 32-bit,
// both signed as the runtime reads them ("&HFFFF" is -1).
std::optional<double> radixNumber(const QString& digits, int base) {
    if (digits.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qulonglong u = digits.toULongLong(&ok, base);
    if (!ok || u > 0xFFFFFFFFull)
        return std::nullopt;
    // The digit count matters as well as the value: "&HFFFF" is -1, but "&H0000FFFF" has eight
    // digits, takes the 32-bit branch and is 65535.
    if (u <= 0xFFFF && digits.size() <= (base == 16 ? 4 : 6))
        return double(qint16(quint16(u)));
    return double(qint32(quint32(u)));
}

// Text as a number in the en_US locale, or nothing.
std::optional<double> parseNumber(const QString& text) {
    QString s = text.trimmed();
    if (s.startsWith(QLatin1Char('&'))) {
        const QString rest = s.mid(1);
        if (rest.startsWith(QLatin1Char('H'), Qt::CaseInsensitive))
            return radixNumber(rest.mid(1), 16);
        return radixNumber(rest.startsWith(QLatin1Char('O'), Qt::CaseInsensitive) ? rest.mid(1) : rest, 8);
    }
    bool negative = false;
    // Parentheses mean a negative amount, so "(5)" is -5. They count as the sign: in "(-5)" the
    // minus is not stripped below and the pattern then refuses the text.
    if (s.startsWith(QLatin1Char('(')) && s.endsWith(QLatin1Char(')'))) {
        negative = true;
        s = s.mid(1, s.size() - 2).trimmed();
    }
    // Sign and currency symbol in either order: "-$5", "$-5".
    bool sawSign = negative, sawCurrency = false;
    for (;;) {
        if (!sawCurrency && s.startsWith(QLatin1Char('$'))) {
            sawCurrency = true;
        } else if (!sawSign && (s.startsWith(QLatin1Char('-')) || s.startsWith(QLatin1Char('+')))) {
            sawSign = true;
            negative = s[0] == QLatin1Char('-');
        } else {
            break;
        }
        s = s.mid(1).trimmed();
    }
    // Most texts that are no number show it by an ASCII character no number holds.
    for (const QChar c : std::as_const(s)) {
        const char16_t u = c.unicode();
        if (u < 0x80 && !(u >= '0' && u <= '9') && u != ',' && u != '.' && u != '+' && u != '-' && u != 'e' &&
            u != 'E' && u != 'd' && u != 'D')
            return std::nullopt;
    }
    // Commas may stand anywhere after the first digit, so "1,2,3" is 123. Every part is optional,
    // hence the extra test that refuses an empty text, a lone point or a bare exponent such as
    // "e5".
    static const QRegularExpression re(QStringLiteral("^(\\d[\\d,]*)?(?:\\.(\\d*))?(?:[eEdD]([+-]?\\d+))?$"));
    const auto m = re.match(s);
    if (!m.hasMatch() || (m.captured(1).isEmpty() && m.captured(2).isEmpty()))
        return std::nullopt;
    QString plain = m.captured(1).remove(QLatin1Char(','));
    if (!m.captured(2).isEmpty())
        plain += QLatin1Char('.') + m.captured(2);
    if (plain.startsWith(QLatin1Char('.')))
        plain.prepend(QLatin1Char('0'));
    if (m.capturedLength(3))
        plain += QLatin1Char('e') + m.captured(3);
    bool ok = false;
    const double d = plain.toDouble(&ok);
    // A number too large for a double counts as unreadable here, so toNumber reports "1e999" as a
    // type mismatch and not as an overflow.
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return negative ? -d : d;
}

// The number a value stands for, or the error the runtime raises.
double toNumber(const QVariant& v) {
    if (IsEmpty(v))
        return 0;
    if (IsNull(v))
        throw Error::invalidUseOfNull();
    if (const auto n = numberOfType(v))
        return *n;
    if (isDateType(v))
        return DateToSerial(dateOf(v));
    if (v.metaType().id() == QMetaType::QString)
        if (const auto n = parseNumber(v.toString()))
            return *n;
    throw Error::typeMismatch();
}

double roundedWhole(const QVariant& v, double min, double max) {
    const double r = std::nearbyint(toNumber(v)); // the default rounding mode: half to even
    if (!(r >= min && r <= max))
        throw Error::overflow();
    return r;
}

// Up to `significant` digits. Fixed notation when it needs no more digits than that
// (integer digits, or the zeros after the point and the digits after them), else E notation:
// 1E-15 and 0.000056789 are fixed, 1E-16, 1E+15 and 3.33333333333333E-02 are not.
QString numberText(double d, int significant) {
    // Whole numbers of fewer digits than asked for print as they are, the common case.
    if (d == std::trunc(d) && std::fabs(d) < std::pow(10.0, significant) && significant <= 15)
        return QString::number(qint64(d));
    detail::Decimal dec = detail::toDecimal(d, significant);
    if (dec.isZero())
        return QStringLiteral("0");
    const QString sign = dec.negative ? QStringLiteral("-") : QString();
    const int exp10 = dec.exponent - 1; // power of ten of the first digit
    // Counts the digits fixed notation would need. In 0.000056789 five digits follow four zeros, 9
    // in all, so it stays fixed; 1/30 has fifteen digits after one zero, 16 in all, and goes to E
    // notation.
    const int fixedDigits = exp10 >= 0 ? exp10 + 1 : int(dec.digits.size()) - dec.exponent;
    if (fixedDigits > significant) {
        QString mantissa = dec.digits.left(1);
        if (dec.digits.size() > 1)
            mantissa += QLatin1Char('.') + dec.digits.mid(1);
        return sign + mantissa + (exp10 < 0 ? QStringLiteral("E-") : QStringLiteral("E+")) +
            QStringLiteral("%1").arg(std::abs(exp10), 2, 10, QLatin1Char('0'));
    }
    const QString fraction = dec.fractionPart();
    return sign + dec.integerPart() + (fraction.isEmpty() ? QString() : QLatin1Char('.') + fraction);
}

QString dateText(const QDateTime& dt) {
    // Rounded before the date and time are looked at, so both tests judge the value that is
    // printed.
    const QDateTime r = RoundToSecond(dt);
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    const bool noDate = r.date() == QDate(1899, 12, 30);
    const bool noTime = r.time() == QTime(0, 0);
    const QString date = QStringLiteral("%1/%2/%3").arg(r.date().month()).arg(r.date().day()).arg(r.date().year());
    const QString time = en.toString(r.time(), QStringLiteral("h:mm:ss AP"));
    // The zero date has no date part to show: VB prints it as "12:00:00 AM".
    if (noDate)
        return time;
    return noTime ? date : date + QLatin1Char(' ') + time;
}

} // namespace

QString CStr(const QVariant& v) {
    if (IsEmpty(v))
        return QString();
    if (IsNull(v))
        throw Error::invalidUseOfNull();
    switch (v.metaType().id()) {
        case QMetaType::QString: return v.toString();
        case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        // A Float holds about seven digits; with fifteen, 0.1 would print as 0.100000001490116.
        case QMetaType::Float: return numberText(v.toDouble(), 7);
        case QMetaType::Double: return numberText(v.toDouble(), 15);
        case QMetaType::QByteArray: return QString::fromUtf8(v.toByteArray());
        default: break;
    }
    if (isDateType(v))
        return dateText(dateOf(v));
    if (numberOfType(v))
        return v.toString();
    if (v.canConvert<QString>())
        return v.toString();
    throw Error::typeMismatch();
}

qint32 CLng(const QVariant& v) { return qint32(roundedWhole(v, -2147483648.0, 2147483647.0)); }
qint16 CInt(const QVariant& v) { return qint16(roundedWhole(v, -32768.0, 32767.0)); }
double CDbl(const QVariant& v) { return toNumber(v); }

QDateTime CDate(const QVariant& v) {
    if (IsNull(v))
        throw Error::invalidUseOfNull();
    if (isDateType(v))
        return dateOf(v);
    if (v.metaType().id() == QMetaType::QString) {
        // Text is tried as a date first; only text that is no date is read as a serial number.
        if (const auto d = detail::dateOfText(v.toString()))
            return *d;
        if (const auto n = parseNumber(v.toString()))
            return SerialToDate(*n);
        throw Error::typeMismatch();
    }
    // Empty arrives here as serial 0, the zero date.
    return SerialToDate(toNumber(v));
}

bool CBool(const QVariant& v) {
    if (v.metaType().id() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        if (s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return false;
    }
    // Other text must be a number: "0" is false, "-0.5" is true, and "yes" throws a type mismatch.
    return toNumber(v) != 0;
}

bool IsNumeric(const QVariant& v) {
    if (IsEmpty(v))
        return true;
    // Dates are refused although toNumber would convert them to a serial.
    if (IsNull(v) || isDateType(v))
        return false;
    if (numberOfType(v))
        return true;
    return v.metaType().id() == QMetaType::QString && parseNumber(v.toString()).has_value();
}

// Narrower than CDate: a plain number is no date here, although CDate turns it into one.
bool IsDate(const QVariant& v) {
    if (isDateType(v))
        return dateOf(v).isValid();
    return v.metaType().id() == QMetaType::QString && detail::dateOfText(v.toString()).has_value();
}

// Tells a date refused for its year from text that is no date at all, which gives false.
bool IsDateOutsideYears(const QString& text) {
    int year = MinYear; // stays in range unless the text names a year outside it
    return !detail::dateOfText(text, &year) && (year < MinYear || year > MaxYear);
}

QString DateYearsText() { return QStringLiteral("the year must lie between %1 and %2").arg(MinYear).arg(MaxYear); }

// Blanks are dropped even between digits, so "1 2 3" is 123. Reading stops at the first character
// that does not fit: "12abc" is 12, "1,234" is 1, and text with no number in front is 0.
double Val(const QString& text) {
    QString s;
    for (const QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n'))
            s += c;
    if (s.startsWith(QLatin1Char('&'))) {
        const bool hex = s.mid(1, 1).compare(QLatin1String("H"), Qt::CaseInsensitive) == 0;
        const bool oct = s.mid(1, 1).compare(QLatin1String("O"), Qt::CaseInsensitive) == 0;
        const int base = hex ? 16 : 8;
        qsizetype i = (hex || oct) ? 2 : 1;
        const qsizetype start = i;
        // The first 22 characters are the hex digits in both cases, the first 8 the octal ones.
        // "&O178" therefore stops before the 8 and gives 15.
        while (i < s.size() && QStringLiteral("0123456789ABCDEFabcdef").left(base == 16 ? 22 : 8).contains(s[i]))
            ++i;
        // No digits, or a value beyond 32 bits, gives 0.
        return radixNumber(s.mid(start, i - start), base).value_or(0);
    }
    // An exponent counts only with digits after it, so "1e" is 1.
    static const QRegularExpression re(QStringLiteral("^[+-]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eEdD][+-]?\\d+)?"));
    const auto m = re.match(s);
    if (!m.hasMatch())
        return 0;
    QString num = m.captured();
    for (QChar& c : num)
        if (c == QLatin1Char('d') || c == QLatin1Char('D'))
            c = QLatin1Char('e');
    const double d = num.toDouble();
    // An exponent out of range is the one input that throws.
    if (!std::isfinite(d))
        throw Error::overflow();
    return d;
}

double Round(double value, int digits) {
    if (digits < 0)
        throw Error::invalidProcedureCall();
    // To a whole number, away from a half, the decimal digits cannot change the answer: below
    // 1e9 the fifteen digits keep the fraction to within 1e-6 (colour bands call this often).
    if (digits == 0 && std::fabs(value) < 1e9) {
        const double a = std::fabs(value);
        const double whole = std::floor(a);
        const double fraction = a - whole;
        if (std::fabs(fraction - 0.5) > 1e-5) {
            const double r = fraction < 0.5 ? whole : whole + 1;
            // Keeps -0.3 from becoming negative zero.
            return r == 0 ? 0.0 : (value < 0 ? -r : r);
        }
    }
    // Rounds the decimal digits, not the binary value: 1.005 is stored slightly below that, yet
    // gives 1.01 at two digits.
    detail::Decimal d = detail::toDecimal(value);
    detail::roundTo(d, digits, true);
    return d.toDouble();
}

// The two differ below zero: Fix(-2.5) is -2, Int(-2.5) is -3.
double Fix(double value) { return std::trunc(value); }
double Int(double value) { return std::floor(value); }

} // namespace vb
