/*
 * Turns dates into serials and back, and does calendar arithmetic on them. Interval functions
 * first map the interval text to an Interval, then work either on calendar days and months or on a
 * linear millisecond count from 1899-12-30. That count exists because serials run their fraction
 * backwards below zero and cannot simply be added to. Computed dates are built through
 * checkedDate, so leaving the year range ends in error 5; SerialToDate reports overflow instead.
 */
#include "platform/vb/DateTime.h"

#include "platform/vb/Error.h"

#include <cmath>

namespace vb {
namespace {

// Nothing reads this value; the initializer is here for its call, which runs while the statics are
// set up.
[[maybe_unused]] const bool zonePinned = PinLocalZone();

const QDate kEpoch(1899, 12, 30);
constexpr qint64 kMsPerDay = 86400000;

enum class Interval { Year, Quarter, Month, DayOfYear, Day, Weekday, Week, Hour, Minute, Second };

Interval parseInterval(const QString& text) {
    const QString s = text.trimmed().toLower();
    static const struct {
        const char* name;
        Interval interval;
    } names[] = {{"yyyy", Interval::Year}, {"q", Interval::Quarter}, {"m", Interval::Month}, {"y", Interval::DayOfYear},
                 {"d", Interval::Day},     {"w", Interval::Weekday}, {"ww", Interval::Week}, {"h", Interval::Hour},
                 {"n", Interval::Minute},  {"s", Interval::Second}};
    for (const auto& n : names)
        if (s == QLatin1String(n.name))
            return n.interval;
    throw Error::invalidProcedureCall();
}

// C++ division truncates toward zero, so one is taken off when there is a remainder and the signs
// differ: floorDiv(-1, 1000) is -1, not 0. Moments before the epoch depend on this to land in the
// right day, hour or second.
qint64 floorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

QDateTime checkedDate(const QDate& d, const QTime& t) {
    if (!d.isValid() || d.year() < MinYear || d.year() > MaxYear)
        throw Error::invalidProcedureCall();
    return QDateTime(d, t);
}

// Wall-clock milliseconds since 1899-12-30 00:00, continuous across the epoch (unlike serials).
qint64 timeline(const QDateTime& dt) { return kEpoch.daysTo(dt.date()) * kMsPerDay + dt.time().msecsSinceStartOfDay(); }

// Flooring keeps the rest within 0 to 86399999 even for negative input: -3600000 gives day -1 and
// 82800000 ms, which is 12/29/1899 23:00.
QDateTime fromTimeline(qint64 ms) {
    const qint64 days = floorDiv(ms, kMsPerDay);
    return checkedDate(kEpoch.addDays(days), QTime::fromMSecsSinceStartOfDay(int(ms - days * kMsPerDay)));
}

// Wall-clock whole seconds, rounded as the runtime shows them.
qint64 timelineSeconds(const QDateTime& dt) { return floorDiv(timeline(dt) + 500, 1000); }

int vbDayOfWeek(const QDate& d) { return d.dayOfWeek() % 7 + 1; } // Sunday 1 .. Saturday 7

// Adding 7 keeps the dividend from going negative: a Sunday with vbMonday gives (1 - 2 + 7) % 7 +
// 1 = 7.
int weekdayFrom(const QDate& d, FirstDayOfWeek firstDay) { return (vbDayOfWeek(d) - int(firstDay) + 7) % 7 + 1; }

// Start of week 1 of a year under the given rules.
QDate firstWeekStart(int year, FirstDayOfWeek firstDay, FirstWeekOfYear firstWeek) {
    const QDate jan1(year, 1, 1);
    const int offset = weekdayFrom(jan1, firstDay) - 1; // days of jan1's week before jan1
    switch (firstWeek) {
        // The week holding January 1 has 7 - offset days in the new year, so it qualifies up to
        // offset 3. With offset 4 only three days remain, and week 1 starts on January 4.
        case vbFirstFourDays: return offset <= 3 ? jan1.addDays(-offset) : jan1.addDays(7 - offset);
        case vbFirstFullWeek: return offset == 0 ? jan1 : jan1.addDays(7 - offset);
        case vbFirstJan1: break;
    }
    return jan1.addDays(-offset);
}

int weekOfYear(const QDate& d, FirstDayOfWeek firstDay, FirstWeekOfYear firstWeek) {
    // Under the four-day rule the last days of December can belong to the next year's week 1: with
    // weeks from Monday, 12/31/2024 falls in the week starting 12/30/2024 and gives 1.
    if (firstWeek == vbFirstFourDays && d >= firstWeekStart(d.year() + 1, firstDay, firstWeek))
        return 1;
    QDate start = firstWeekStart(d.year(), firstDay, firstWeek);
    // Days ahead of week 1 continue the numbering of the previous year's last week. With
    // vbFirstJan1 this cannot happen, as week 1 starts on or before January 1.
    if (d < start)
        start = firstWeekStart(d.year() - 1, firstDay, firstWeek);
    return int(start.daysTo(d) / 7) + 1;
}

} // namespace

double DateToSerial(const QDateTime& dt) {
    if (!dt.isValid())
        return 0;
    const double days = double(kEpoch.daysTo(dt.date()));
    const double fraction = dt.time().msecsSinceStartOfDay() / double(kMsPerDay);
    // Below zero the fraction is subtracted, so 12/29/1899 18:00 is -1.75; SerialToDate undoes
    // this with trunc and fabs.
    return days >= 0 ? days + fraction : days - fraction;
}

QDateTime SerialToDate(double serial) {
    // Below zero the fraction still adds time: -657434.5 is noon of 1/1/100, still in range.
    if (!std::isfinite(serial) || serial <= -657435.0 || serial >= 2958466.0)
        throw Error::overflow();
    // Truncating rather than flooring keeps the day apart from the time: -1.25 splits into day -1
    // and 0.25, or 06:00.
    const double day = std::trunc(serial);
    qint64 ms = std::llround(std::fabs(serial - day) * kMsPerDay);
    QDate date = kEpoch.addDays(qint64(day));
    if (ms >= kMsPerDay) { // rounded up to the next midnight
        date = date.addDays(1);
        ms = 0;
    }
    // Rounding up at the very end of 12/31/9999 can reach year 10000, which the range test above
    // lets through.
    if (date.year() > MaxYear)
        throw Error::overflow();
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms)));
}

QDateTime RoundToSecond(const QDateTime& dt) {
    if (!dt.isValid() || dt.time().msec() == 0)
        return dt;
    // Half a second rounds up and may carry into the next day; past the last second of 12/31/9999
    // that throws error 5.
    return fromTimeline(floorDiv(timeline(dt) + 500, 1000) * 1000);
}

QDateTime DateSerial(int year, int month, int day) {
    if (year >= 0 && year < 30)
        year += 2000;
    else if (year >= 30 && year < 100)
        year += 1900;
    // Counting months from zero makes the carry a plain division: 2023 and month 13 give 24288,
    // which is year 2024, remainder 0, January.
    const qint64 months = qint64(year) * 12 + (month - 1);
    const qint64 y = floorDiv(months, 12);
    // One year of slack on each side lets the day bring the date back into range:
    // DateSerial(10000, 1, 0) is 12/31/9999. The final check is left to checkedDate.
    if (y < MinYear - 1 || y > MaxYear + 1)
        throw Error::invalidProcedureCall();
    const QDate first(int(y), int(months - y * 12) + 1, 1);
    return checkedDate(first.addDays(qint64(day) - 1), QTime(0, 0));
}

QDateTime TimeSerial(int hour, int minute, int second) {
    // Widened before multiplying, so large hours or minutes cannot overflow an int.
    const qint64 seconds = qint64(hour) * 3600 + qint64(minute) * 60 + second;
    return fromTimeline(seconds * 1000);
}

QDateTime DateAdd(const QString& interval, double number, const QDateTime& date) {
    const Interval iv = parseInterval(interval);
    // The limit keeps the products below well inside 64 bits: 1e9 hours are 3.6e15 ms.
    if (!std::isfinite(number) || std::fabs(number) > 1e9)
        throw Error::invalidProcedureCall();
    const qint64 n = qint64(std::trunc(number));
    const QDate d = date.date();
    const QTime t = date.time();
    const auto addMonths = [&](qint64 months) {
        if (std::abs(months) > 12 * (MaxYear - MinYear + 1)) // past any date, before int overflow
            throw Error::invalidProcedureCall();
        return checkedDate(d.addMonths(int(months)), t);
    };
    switch (iv) {
        case Interval::Year: return addMonths(n * 12);
        case Interval::Quarter: return addMonths(n * 3);
        case Interval::Month: return addMonths(n);
        case Interval::DayOfYear:
        case Interval::Day:
        // "y", "d" and "w" all add single days; "w" does not skip weekends.
        case Interval::Weekday: return checkedDate(d.addDays(n), t);
        case Interval::Week: return checkedDate(d.addDays(n * 7), t);
        case Interval::Hour: return fromTimeline(timeline(date) + n * 3600000);
        case Interval::Minute: return fromTimeline(timeline(date) + n * 60000);
        case Interval::Second: return fromTimeline(timeline(date) + n * 1000);
    }
    throw Error::invalidProcedureCall();
}

qint64 DateDiff(const QString& interval, const QDateTime& date1, const QDateTime& date2, FirstDayOfWeek firstDay) {
    const Interval iv = parseInterval(interval);
    const QDate a = date1.date();
    const QDate b = date2.date();
    switch (iv) {
        case Interval::Year: return b.year() - a.year();
        case Interval::Quarter: return (b.year() * 4 + (b.month() - 1) / 3) - (a.year() * 4 + (a.month() - 1) / 3);
        case Interval::Month: return (b.year() * 12 + b.month()) - (a.year() * 12 + a.month());
        case Interval::DayOfYear:
        case Interval::Day: return a.daysTo(b);
        // Truncates toward zero, so 13 days apart is 1 and -13 is -1.
        case Interval::Weekday: return a.daysTo(b) / 7;
        case Interval::Week: {
            // Both dates move back to the start of their week, so the gap is a multiple of 7 and
            // the division is exact. Saturday to the following Sunday counts 1 when weeks start on
            // Sunday.
            const QDate weekA = a.addDays(1 - weekdayFrom(a, firstDay));
            const QDate weekB = b.addDays(1 - weekdayFrom(b, firstDay));
            return weekA.daysTo(weekB) / 7;
        }
        // Each side is floored to its hour before subtracting, so 10:59 to 11:00 counts 1.
        case Interval::Hour: return floorDiv(timelineSeconds(date2), 3600) - floorDiv(timelineSeconds(date1), 3600);
        case Interval::Minute: return floorDiv(timelineSeconds(date2), 60) - floorDiv(timelineSeconds(date1), 60);
        case Interval::Second: return timelineSeconds(date2) - timelineSeconds(date1);
    }
    throw Error::invalidProcedureCall();
}

int DatePart(const QString& interval, const QDateTime& date, FirstDayOfWeek firstDay, FirstWeekOfYear firstWeek) {
    const Interval iv = parseInterval(interval);
    // Rounding comes before the split so that all parts agree: 23:59:59.600 reports hour 0 of the
    // next day.
    const QDateTime shown = RoundToSecond(date);
    const QDate d = shown.date();
    const QTime t = shown.time();
    switch (iv) {
        case Interval::Year: return d.year();
        case Interval::Quarter: return (d.month() - 1) / 3 + 1;
        case Interval::Month: return d.month();
        case Interval::DayOfYear: return d.dayOfYear();
        case Interval::Day: return d.day();
        case Interval::Weekday: return weekdayFrom(d, firstDay);
        case Interval::Week: return weekOfYear(d, firstDay, firstWeek);
        case Interval::Hour: return t.hour();
        case Interval::Minute: return t.minute();
        case Interval::Second: return t.second();
    }
    throw Error::invalidProcedureCall();
}

int Weekday(const QDateTime& date, FirstDayOfWeek firstDay) {
    return weekdayFrom(RoundToSecond(date).date(), firstDay);
}

} // namespace vb
