#pragma once
// The value rules of the compiled configuration record, shared by its writers and its
// readers: how a column value becomes the text that is encoded, and how a decoded text
// becomes an integer, a flag or a date again. A text that does not convert gives no
// value (std::nullopt), so readers keep their default.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

#include "platform/ado/Recordset.h"

namespace catalog::compiled {

// The text a column value is written as: texts as they are, numbers in plain decimal
// form, Booleans "True"/"False", dates in the general date text, Null and Empty "".
QString valueText(const QVariant& value);
// valueText, encoded with the field encoder.
QString encodeValue(const QVariant& value);
QString encodeText(const QString& text);
QString decodeText(const QString& text);

// A 32-bit whole number, rounded half to even; none for "", non-numbers and overflow.
std::optional<qint32> toLong(const QString& text);
// "True"/"False" in any case or a number (non-zero is true); none otherwise.
std::optional<bool> toBool(const QString& text);
std::optional<QDateTime> toDate(const QString& text);

// "1" for true, "0" for false: the form of the flags the build computes.
inline QString BoolDigit(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }

// Values encoded and joined by ",".
QString encodeJoined(const QStringList& values);

// A read-only keyset recordset of the text; none when it cannot be run (no message).
std::optional<ado::Recordset> openQuiet(const QString& sql, const ado::Connection& conn);

// "," and the encoded value of every column of the current row, in column order.
QString encodedRow(const ado::Recordset& rs);
// The lines of a walk over the rows, "<kind>,<n>" and encodedRow each, joined by CR LF;
// count receives the number of lines. keep (optional) skips the rows it refuses.
QString dumpRows(ado::Recordset& rs, const QString& kind, int& count,
                 const std::function<bool(const ado::Recordset&)>& keep = {});

// Single columns of the current row through the value readers (their boxes on).
qint32 readLong(const ado::Recordset& rs, const QString& column, qint32 defaultValue);
QString readString(const ado::Recordset& rs, const QString& column);
bool readBool(const ado::Recordset& rs, const QString& column);

} // namespace catalog::compiled
