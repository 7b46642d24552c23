#pragma once
// Typed readers of one column of a recordset's current row, each with a default, and the
// small number and value helpers the whole program shares. The readers' rules decide what
// an empty or missing configuration value means: the default.

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>

namespace ado {
class Field;
class Recordset;
}

namespace modMain {

// The column's value as text (numbers and dates in their text form); the default for an
// unset recordset (nullptr), the end of the rows, Null or an empty text. When reading fails
// (an unknown column): "" and, with showErrors, an information box.
QString ReadStringValue(const ado::Recordset* rs, const QString& column, const QString& defaultValue, bool showErrors);
// The column's numeric value rounded half to even; the default for 0, Null, non-numeric
// values, an unset recordset or the end of the rows. On failure 0 (box with showErrors).
qint32 ReadLongValue(const ado::Recordset* rs, const QString& column, qint32 defaultValue, bool showErrors);
// The same rules on a field handle got once for a walk over many rows (no look-up by name
// per row); the field's recordset must stand on a row.
QString ReadStringValue(const ado::Field& field, const QString& defaultValue, bool showErrors);
qint32 ReadLongValue(const ado::Field& field, qint32 defaultValue, bool showErrors);
// True when the value rounded half to even is not 0 (0.5 is false); false for Null and the
// end of the rows. On failure false (box with showErrors).
bool ReadBooleanValue(const ado::Recordset* rs, const QString& column, bool showErrors);
// The same rules on a value got by `read` (which may throw), for values that come from
// elsewhere than a recordset (a form's controls); `column` names it in the box.
QString ReadStringValueFrom(const std::function<QVariant()>& read, const QString& column, const QString& defaultValue,
                            bool showErrors);
qint32 ReadLongValueFrom(const std::function<QVariant()>& read, const QString& column, qint32 defaultValue,
                         bool showErrors);
bool ReadBooleanValueFrom(const std::function<QVariant()>& read, const QString& column, bool showErrors);
// The column's date (a date value or a text that reads as one; numbers are not dates),
// else the default. A failure always shows an information box and gives the default.
QDateTime ReadDateValue(const ado::Recordset* rs, const QString& column, const QDateTime& defaultValue);

double MaxDouble(double a, double b);
qint32 MaxLong(qint32 a, qint32 b);
qint32 MinLong(qint32 a, qint32 b);

// Cuts x to two decimals toward zero, in decimal: 0.29 stays 0.29, 2.999 gives 2.99.
double TruncateTwoDecimals(double x);
// Rounds x to `decimals` places (below 1 counts as 0), halves to the even digit.
double RoundValue(qint16 decimals, double x);
// True for Empty, Null, a text of blanks only, and any value that has no text form (a list,
// an object); false for 0 and False.
bool IsBlank(const QVariant& v);
// "12 bytes", "1 byte", "3 kb", "2 mb" (whole units, rounded down).
QString FormatByteSize(qint64 n);
// The text of a new globally unique identifier as COSInfo::GUID gives it (no braces, no
// leading zeros); empty on failure.
QString NewGUID();

} // namespace modMain
