#pragma once
// Internal to the vb library: text read as a date and time the way the runtime reads it
// in the en_US locale, for CDate and IsDate.

#include <QDateTime>
#include <QString>
#include <optional>

namespace vb::detail {

// The date and time a text stands for, or nothing when the runtime would refuse it.
// Times are written "h:m:s" or "h.m.s" with an optional AM/PM, or "h AM" (a dotted time
// alone, before or after the date, never among its numbers); numbers of
// the date are month, day, year, and year first or day first when that cannot be.
// A time alone is on 12/30/1899; a date without a year is in the current year. A year of
// three or four digits is taken as typed; one outside MinYear-MaxYear gives nothing, and
// yearOutside (when given) receives it.
std::optional<QDateTime> dateOfText(const QString& text, int* yearOutside = nullptr);

} // namespace vb::detail
