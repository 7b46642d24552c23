#pragma once
// Conversions and number rules of the VB runtime, in the en_US locale.
// Values are QVariants (see Variant.h): Empty converts to 0, "" or 12/30/1899; Null raises
// error 94 "Invalid use of Null"; text that is not a number or date raises 13
// "Type mismatch"; a value too large for the target raises 6 "Overflow".
// Text read as a number may have blanks around it, a sign or parentheses, a "$", thousands
// separators, an exponent ("1e3", "1D3") or be hexadecimal/octal ("&H10", "&O17").

#include "platform/vb/Variant.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <concepts>

namespace vb {

// Text of a value: numbers with up to 15 significant digits (7 for Single), in fixed
// notation where that needs no more digits ("0.00001", "1E-16", "1E+15", "3.33333333333333E-02"),
// True/False, dates as "m/d/yyyy h:mm:ss AM/PM" without a zero date or a midnight time.
QString CStr(const QVariant& v);
// Whole numbers, rounded half to even (CLng(2.5) is 2, CLng(3.5) is 4).
qint32 CLng(const QVariant& v);
qint16 CInt(const QVariant& v);
double CDbl(const QVariant& v);
// A date: a serial from a number, or text such as "3/15/2023", "2023-03-15", "March 15, 2023",
// "15-Mar-23 1:30 PM", "13:30" or "1.05" (a time: 1:05 AM). Dotted dates ("02.01.1970") and
// fractional seconds are refused. Two-digit years 00-29 are 2000-2029, 30-99 are 1930-1999;
// a year of three or four digits stands as typed.
QDateTime CDate(const QVariant& v);
// False for 0, True for any other number; text "True"/"False" (any case) or a number.
bool CBool(const QVariant& v);

// True for numbers, Booleans, Empty and text that reads as a number; False for Null and dates.
bool IsNumeric(const QVariant& v);
// True for dates and for text that reads as a date; False for numbers, Null and Empty.
bool IsDate(const QVariant& v);
// True for text that reads as a date but for its year, typed outside the years a date holds
// (100-9999: "0001-01-01", "1/1/0099"); CDate and IsDate refuse it, never moving the year.
bool IsDateOutsideYears(const QString& text);
// The sentence that tells why such a text is refused.
QString DateYearsText();

// The number at the start of a text, ignoring blanks, tabs and line feeds anywhere:
// Val(" 12 34abc") is 1234, Val("&HFF") is 255, Val("abc") is 0. No separators or "$".
double Val(const QString& text);
// Rounds to the given number of decimals, half to even on the decimal value shown
// (Round(2.5) is 2, Round(0.125, 2) is 0.12). Negative digits throw error 5.
double Round(double value, int digits = 0);
// Fix drops the fraction (Fix(-2.5) is -2); Int rounds down (Int(-2.5) is -3).
double Fix(double value);
double Int(double value);

// Forms on QVariant: Null gives Null; anything else goes through CDbl.
template <std::same_as<QVariant> V> QVariant Round(const V& value, int digits = 0) {
    return IsNull(value) ? value : QVariant(Round(CDbl(value), digits));
}
template <std::same_as<QVariant> V> QVariant Fix(const V& value) {
    return IsNull(value) ? value : QVariant(Fix(CDbl(value)));
}
template <std::same_as<QVariant> V> QVariant Int(const V& value) {
    return IsNull(value) ? value : QVariant(Int(CDbl(value)));
}

} // namespace vb
