#pragma once
// Date serials and the date functions of the VB runtime.
// A serial counts days since 1899-12-30 with the time of day as the fraction. Before that
// day the serial is negative but its fraction still adds the time: -1.25 is 1899-12-29 06:00.
// Dates are QDateTime values in local time; only their wall-clock date and time matter.

#include "platform/vb/Convert.h"
#include "platform/vb/Variant.h"

#include <QDateTime>
#include <QString>
#include <concepts>

namespace vb {

// Makes the system's zone the one local dates use for the whole run, read once (TZ is named
// when unset); idempotent. Every program linking the date code does it before main.
bool PinLocalZone();

// Years VB dates can hold; a date outside them raises error 5 (or 6 from a conversion).
constexpr int MinYear = 100;
constexpr int MaxYear = 9999;

// Serial of a date (milliseconds kept). An invalid QDateTime is serial 0.
double DateToSerial(const QDateTime& dt);
// Date of a serial, rounded to the millisecond. Throws Overflow (6) outside years 100-9999.
QDateTime SerialToDate(double serial);
// The date rounded to the whole second, as the runtime shows and splits dates.
QDateTime RoundToSecond(const QDateTime& dt);

// First day of the week for Weekday, DatePart and DateDiff ("ww"): 1 Sunday ... 7 Saturday.
enum FirstDayOfWeek { vbSunday = 1, vbMonday, vbTuesday, vbWednesday, vbThursday, vbFriday, vbSaturday };
// First week of the year for DatePart("ww"): the week of January 1, the first week with
// at least four days, or the first full week.
enum FirstWeekOfYear { vbFirstJan1 = 1, vbFirstFourDays, vbFirstFullWeek };

// The date of year, month and day; months and days out of range carry over
// (DateSerial(2023, 13, 0) is 12/31/2023); years 0-29 are 2000-2029, 30-99 are 1930-1999.
// Throws error 5 when the result leaves years 100-9999.
QDateTime DateSerial(int year, int month, int day);
// The time of hours, minutes and seconds on 12/30/1899; values out of range carry over,
// and a negative total moves into the day before.
QDateTime TimeSerial(int hour, int minute, int second);

// Interval letters: "yyyy" year, "q" quarter, "m" month, "y" day of year, "d" day,
// "w" weekday, "ww" week, "h" hour, "n" minute, "s" second (any case).
// An unknown interval throws error 5.

// Adds whole intervals (the fraction of number is dropped). Adding months keeps the day
// or clamps it to the month's end (1/31 + 1 month is 2/28). Throws 5 past years 100-9999.
QDateTime DateAdd(const QString& interval, double number, const QDateTime& date);
// Counts the interval boundaries crossed from date1 to date2 (negative when date2 is
// earlier): "yyyy" from 12/31 to 1/1 is 1; "ww" counts first-days-of-week; "w" counts
// whole seven-day spans.
qint64 DateDiff(const QString& interval, const QDateTime& date1, const QDateTime& date2,
                FirstDayOfWeek firstDay = vbSunday);
// One part of a date: year, quarter 1-4, month, day of year, day, weekday 1-7, week of
// year, hour, minute, second.
int DatePart(const QString& interval, const QDateTime& date, FirstDayOfWeek firstDay = vbSunday,
             FirstWeekOfYear firstWeek = vbFirstJan1);
// Day of the week, 1 for firstDay through 7.
int Weekday(const QDateTime& date, FirstDayOfWeek firstDay = vbSunday);

// Forms on QVariant: a Null date gives Null; anything else goes through CDate.
template <std::same_as<QVariant> V> QVariant DateAdd(const QString& interval, double number, const V& date) {
    return IsNull(date) ? date : QVariant(DateAdd(interval, number, CDate(date)));
}
template <std::same_as<QVariant> V>
QVariant DateDiff(const QString& interval, const V& date1, const V& date2, FirstDayOfWeek firstDay = vbSunday) {
    if (IsNull(date1) || IsNull(date2))
        return Null();
    return QVariant(qlonglong(DateDiff(interval, CDate(date1), CDate(date2), firstDay)));
}
template <std::same_as<QVariant> V>
QVariant DatePart(const QString& interval, const V& date, FirstDayOfWeek firstDay = vbSunday,
                  FirstWeekOfYear firstWeek = vbFirstJan1) {
    return IsNull(date) ? date : QVariant(DatePart(interval, CDate(date), firstDay, firstWeek));
}
template <std::same_as<QVariant> V> QVariant Weekday(const V& date, FirstDayOfWeek firstDay = vbSunday) {
    return IsNull(date) ? date : QVariant(Weekday(CDate(date), firstDay));
}

} // namespace vb
