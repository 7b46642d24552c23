#pragma once
// The schedule control's use of date serials (days since 1899-12-30, the fraction the time
// of day): the VB runtime's rules, answering "none" where the runtime raises, plus the
// display patterns of Qt's date and time pickers.

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <optional>

namespace ScheduleDates {

// The calendar day of a serial; none outside the years the runtime can hold.
std::optional<QDate> toDate(double serial);
// The date and time of a serial, to the second; none outside those years.
std::optional<QDateTime> toDateTime(double serial);
double fromDate(const QDate& date);
double today();

// The time of day cut to hours and minutes (seconds rounded first), as a serial fraction.
double hourMinute(double serial);

// "hh:nn am/pm" (timeFormat 1, for example "02:05 pm") or "hh:nn" ("14:05").
QString formatTime(double serial, int timeFormat);
// The locale's long date ("Sunday, February 1, 2015") and full month and year ("February 2015").
QString longDate(double serial, const QLocale& locale);
QString monthYear(double serial, const QLocale& locale);
// Whole months from the month of `from` to the month of `to`.
int monthsBetween(double from, double to);
// "Short Date", for example "3/3/2005".
QString formatShortDate(double serial);

// Display patterns of the pickers: the short date, and "hh:mm AP" on the 12-hour clock
// (timeFormat 1) or "HH:mm" on the 24-hour one.
QString shortDatePattern();
QString timePickerPattern(int timeFormat);

} // namespace ScheduleDates
