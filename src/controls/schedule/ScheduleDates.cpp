/*
 * Converts date serials to Qt dates and back, and formats them for display. toDate, hourMinute and
 * the functions built on them go through toDateTime, which turns the runtime's error into an empty
 * optional, so they answer none, 0 or an empty string. formatTime and formatShortDate call
 * vb::Format directly and catch nothing.
 */
#include "controls/schedule/ScheduleDates.h"

#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"
#include "platform/vb/Format.h"

namespace ScheduleDates {

std::optional<QDateTime> toDateTime(double serial) {
    try {
        // Rounding comes before the split into date and time, so 23:59:59.7 counts as midnight of
        // the next day.
        return vb::RoundToSecond(vb::SerialToDate(serial));
    } catch (const vb::Error&) {
        return std::nullopt;
    }
}

std::optional<QDate> toDate(double serial) {
    const auto dt = toDateTime(serial);
    return dt ? std::optional<QDate>(dt->date()) : std::nullopt;
}

double fromDate(const QDate& date) { return vb::DateToSerial(QDateTime(date, QTime(0, 0))); }

double today() { return fromDate(QDate::currentDate()); }

double hourMinute(double serial) {
    const auto dt = toDateTime(serial);
    // 14:05:20 gives 845 / 1440; the seconds left after rounding are dropped.
    return dt ? (dt->time().hour() * 60 + dt->time().minute()) / 1440.0 : 0;
}

QString formatTime(double serial, int timeFormat) {
    return vb::Format(serial, timeFormat == 1 ? QStringLiteral("hh:nn am/pm") : QStringLiteral("hh:nn"));
}

QString formatShortDate(double serial) { return vb::Format(serial, QStringLiteral("Short Date")); }

QString shortDatePattern() { return QStringLiteral("M/d/yyyy"); }

QString timePickerPattern(int timeFormat) {
    return timeFormat == 1 ? QStringLiteral("hh:mm AP") : QStringLiteral("HH:mm");
}

QString longDate(double serial, const QLocale& locale) {
    const auto d = toDate(serial);
    return d ? locale.toString(*d, QLocale::LongFormat) : QString();
}

QString monthYear(double serial, const QLocale& locale) {
    const auto d = toDate(serial);
    return d
        ? locale.standaloneMonthName(d->month(), QLocale::LongFormat) + QLatin1Char(' ') + QString::number(d->year())
        : QString();
}

int monthsBetween(double from, double to) {
    const auto a = toDate(from), b = toDate(to);
    if (!a || !b)
        return 0;
    // November 2014 to February 2015 gives 12 + 2 - 11 = 3; an earlier `to` gives a negative
    // count.
    return (b->year() - a->year()) * 12 + b->month() - a->month();
}

} // namespace ScheduleDates
