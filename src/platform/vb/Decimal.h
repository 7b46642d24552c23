#pragma once
// Internal to the vb library: a double as the decimal digits the runtime works with
// (15 significant digits), for rounding and formatting without binary surprises.

#include <QString>

namespace vb::detail {

struct Decimal {
    bool negative = false;
    QString digits; // significant digits without leading or trailing zeros; empty for zero
    int exponent = 0; // value = 0.<digits> x 10^exponent

    bool isZero() const { return digits.isEmpty(); }
    // Digits before the decimal point ("0" for none) and after it (exactly `fraction`
    // digits, zero-padded; all of them when fraction < 0).
    QString integerPart() const;
    QString fractionPart(int fraction = -1) const;
    double toDouble() const;
};

// `significant` digits: 15 for Double, 7 for Single.
Decimal toDecimal(double value, int significant = 15);
// Keeps `fraction` digits after the point, rounding half to even or half away from zero.
void roundTo(Decimal& d, int fraction, bool halfEven);

} // namespace vb::detail
