/*
 * Holds a double as a string of decimal digits and a power of ten, so that rounding and splitting
 * work on the digits a user sees rather than on binary fractions. toDecimal makes the digits,
 * roundTo shortens them in place, and the member functions read them out again. They rely on
 * digits without leading or trailing zeros and on zero being an empty string.
 */
#include "platform/vb/Decimal.h"

#include <cmath>

namespace vb::detail {

Decimal toDecimal(double value, int significant) {
    Decimal d;
    d.negative = value < 0;
    if (value == 0 || !std::isfinite(value))
        return d;
    // "d.ddd...e[+-]x", correctly rounded.
    const QString e = QString::number(std::fabs(value), 'e', significant - 1);
    const qsizetype ePos = e.indexOf(QLatin1Char('e'));
    QString digits = e.left(ePos).remove(QLatin1Char('.'));
    while (digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    d.digits = digits;
    // The "e" form has one digit before the point and this form has none, hence the + 1: 1234.5 is
    // "1.2345e+03", giving digits 12345 and exponent 4.
    d.exponent = e.mid(ePos + 1).toInt() + 1;
    return d;
}

void roundTo(Decimal& d, int fraction, bool halfEven) {
    const qsizetype keep = qsizetype(d.exponent) + fraction;
    if (keep >= d.digits.size())
        return;
    // The first dropped place is a zero before the digits: 0.004 to one place has exponent -2 and
    // keep -1, so nothing is left.
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    const QChar next = d.digits[keep];
    bool up = next > QLatin1Char('5');
    if (next == QLatin1Char('5')) {
        const bool more = keep + 1 < d.digits.size(); // digits carry no trailing zeros
        const bool lastOdd = keep > 0 && (d.digits[keep - 1].unicode() - '0') % 2 == 1;
        up = more || !halfEven || lastOdd;
    }
    QString kept = d.digits.left(keep);
    if (up) {
        qsizetype i = kept.size() - 1;
        while (i >= 0 && kept[i] == QLatin1Char('9'))
            kept[i--] = QLatin1Char('0');
        if (i >= 0) {
            kept[i] = QChar(kept[i].unicode() + 1);
        } else {
            // Only nines were kept: 9.99 to one place turns "99" into "00", then "100", and the
            // exponent goes from 1 to 2, which is 10.
            kept.prepend(QLatin1Char('1'));
            ++d.exponent;
        }
    }
    while (kept.endsWith(QLatin1Char('0')))
        kept.chop(1);
    d.digits = kept;
}

QString Decimal::integerPart() const {
    if (exponent <= 0 || digits.isEmpty())
        return QStringLiteral("0");
    QString s = digits.left(exponent);
    return s + QString(exponent - s.size(), QLatin1Char('0'));
}

QString Decimal::fractionPart(int fraction) const {
    QString s;
    if (!digits.isEmpty()) {
        if (exponent < 0)
            s = QString(-exponent, QLatin1Char('0')) + digits;
        else
            s = digits.mid(exponent);
    }
    if (fraction < 0)
        return s;
    return s.left(fraction) + QString(qMax<qsizetype>(0, fraction - s.size()), QLatin1Char('0'));
}

double Decimal::toDouble() const {
    if (digits.isEmpty())
        return 0;
    const double v = QStringLiteral("0.%1e%2").arg(digits).arg(exponent).toDouble();
    return negative ? -v : v;
}

} // namespace vb::detail
