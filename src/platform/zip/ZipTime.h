#pragma once
// The archive's DOS date and time from a QDateTime, clamped to the years ZIP can hold;
// an invalid value is the current time. Internal to the zip layer.

#include <minizip/zip.h>

#include <QDateTime>

namespace zip::detail {

inline tm_zip toZipTime(const QDateTime& when) {
    const QDateTime t = when.isValid() ? when.toLocalTime() : QDateTime::currentDateTime();
    tm_zip z{};
    z.tm_year = static_cast<uInt>(qBound(1980, t.date().year(), 2107));
    z.tm_mon = static_cast<uInt>(t.date().month() - 1);
    z.tm_mday = static_cast<uInt>(t.date().day());
    z.tm_hour = static_cast<uInt>(t.time().hour());
    z.tm_min = static_cast<uInt>(t.time().minute());
    z.tm_sec = static_cast<uInt>(t.time().second());
    return z;
}

} // namespace zip::detail
