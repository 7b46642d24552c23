#include "controls/schedule/ScheduleDates.h"

#include <QLocale>
#include <cmath>

namespace ScheduleDates {
namespace {
const QDate kEpoch(1899, 12, 30);
}

std::optional<QDate> toDate(double serial) {
    if (!(serial >= MinSerial && serial <= MaxSerial))
        return std::nullopt;
    return kEpoch.addDays(static_cast<qint64>(std::trunc(serial)));
}

double fromDate(const QDate& date) { return static_cast<double>(kEpoch.daysTo(date)); }

double fromDateTime(const QDateTime& dateTime) {
    const double day = fromDate(dateTime.date());
    const double frac = dateTime.time().msecsSinceStartOfDay() / 86400000.0;
    return day < 0 ? day - frac : day + frac;
}

QDateTime toDateTime(double serial) {
    const QDate d = toDate(serial).value_or(kEpoch);
    return QDateTime(d, QTime::fromMSecsSinceStartOfDay(secondsOfDay(serial) * 1000));
}

double today() { return fromDate(QDate::currentDate()); }

int secondsOfDay(double serial) {
    const double frac = std::fabs(serial - std::trunc(serial));
    return static_cast<int>(std::llround(frac * 86400.0)) % 86400;
}

double hourMinute(double serial) { return (secondsOfDay(serial) / 60) / 1440.0; }

QString formatTime(double serial, int timeFormat) {
    const int minutes = secondsOfDay(serial) / 60;
    const int h = minutes / 60;
    const int m = minutes % 60;
    const auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    if (timeFormat == 1) {
        const int h12 = h % 12 == 0 ? 12 : h % 12;
        return two(h12) + QLatin1Char(':') + two(m) + (h < 12 ? QStringLiteral(" am") : QStringLiteral(" pm"));
    }
    return two(h) + QLatin1Char(':') + two(m);
}

QString shortDatePattern() {
    QString pattern = QLocale().dateFormat(QLocale::ShortFormat);
    if (!pattern.contains(QStringLiteral("yyyy")))
        pattern.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return pattern;
}

QString formatShortDate(double serial) {
    const auto d = toDate(serial);
    return d ? QLocale().toString(*d, shortDatePattern()) : QString();
}

QString timePickerPattern(int timeFormat) {
    return timeFormat == 1 ? QStringLiteral("hh:mm AP") : QStringLiteral("HH:mm");
}

} // namespace ScheduleDates
