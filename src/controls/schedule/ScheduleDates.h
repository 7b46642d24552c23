#pragma once
// Date serials (days since 1899-12-30, the fraction the time of day) to and from Qt's
// dates, and the date and time texts the find dialog shows. Kept small on purpose: the
// VB runtime's Format and DateSerial take these over once it offers them.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

namespace ScheduleDates {

// Serials VB accepts: 1 January 100 to 31 December 9999.
constexpr double MinSerial = -657434.0;
constexpr double MaxSerial = 2958465.99999999;

// The calendar day of a serial (its whole days truncated toward zero); none outside the range.
std::optional<QDate> toDate(double serial);
double fromDate(const QDate& date);
double fromDateTime(const QDateTime& dateTime);
QDateTime toDateTime(double serial);
double today();

// Seconds of the time of day, rounded to the nearest second as VB's Hour and Minute do.
int secondsOfDay(double serial);
// The time of day cut to hours and minutes, as a serial fraction.
double hourMinute(double serial);

// "hh:nn am/pm" (timeFormat 1, for example "02:05 pm") or "hh:nn" ("14:05").
QString formatTime(double serial, int timeFormat);
// The short date of the user's locale, with a four-digit year ("3/9/2005" in en_US).
QString formatShortDate(double serial);
QString shortDatePattern();
// Pattern of a time picker: "hh:mm AP" on the 12-hour clock, "HH:mm" on the 24-hour one.
QString timePickerPattern(int timeFormat);

} // namespace ScheduleDates
