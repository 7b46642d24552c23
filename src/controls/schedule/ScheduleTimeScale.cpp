// The time scale and cell sizes of the schedule control's grid views.
#include "controls/schedule/Schedule.h"

#include "controls/schedule/Globals.h"
#include "controls/schedule/ScheduleDates.h"
#include "controls/schedule/ScheduleList.h"
#include "controls/schedule/ScheduleMonth.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"
#include "platform/vb/Format.h"

#include <QFontMetricsF>
#include <QImage>
#include <cmath>

using namespace ScheduleGeometry;

namespace {
// The literal is too large for int and so is unsigned; the cast makes the code a negative number.
constexpr int kHourError = static_cast<int>(0x80040000);

// Whole minutes of the time of day of a serial.
int minutesOfDay(double serial) {
    // The remainder takes the sign of the dividend, so serials before day zero need a day added:
    // -90 minutes become 1350, or 22:30. For 2.25 the result is 360, or 6:00.
    const long long m = MinutesBetween(0, serial) % 1440;
    return static_cast<int>(m < 0 ? m + 1440 : m);
}
} // namespace

QString Schedule::TimeFormatString() const {
    // In VB format strings nn stands for the minutes. Any format other than Hour12 gives the
    // 24-hour text.
    return m_timeFormat == Hour12 ? QStringLiteral("hh:nn am/pm") : QStringLiteral("hh:nn");
}

QString Schedule::StartTime() const { return ScheduleDates::formatTime(m_startTime, m_timeFormat); }

// Bad input is thrown to the caller before anything changes, while failures after the checks are
// only reported.
void Schedule::setStartTime(const QString& text) {
    if (!vb::IsDate(text))
        throw vb::Error(kHourError, QStringLiteral("Invalid start time."));
    const QDateTime value = vb::CDate(text);
    if (value.time().minute() != 0 || value.time().second() != 0)
        throw vb::Error(kHourError, QStringLiteral("The daily start time must be at the top of an hour."));
    try {
        m_startTime = vb::DateToSerial(value);
        // The day may not run past midnight, so a later start shortens it: from 20:00 only 240
        // minutes remain, and a length of 10 hours becomes 4. The start must be stored first,
        // because setDayLength checks against it. As starts are on the hour, at least one hour is
        // left.
        const int untilMidnight = 1440 - minutesOfDay(m_startTime);
        if (untilMidnight < DayLength() * 60)
            setDayLength(untilMidnight / 60);
        if (m_viewMode == vmcMonth)
            m_month->DefaultStartTime = GetStartTime(viewState());
        else if (m_viewMode == vmcList)
            m_list->setStartTime(ScheduleDates::hourMinute(m_startTime));
    } catch (const std::exception& e) {
        report(e, QStringLiteral("StartTime [Let]"));
    }
    notify("StartTime [Let]");
}

// Reading also repairs: a stored length below 1 is raised to 1 and kept, which is why this getter
// is not const.
int Schedule::DayLength() {
    if (m_dayLength < 1)
        m_dayLength = 1;
    return m_dayLength;
}

void Schedule::setDayLength(int v) {
    if (v < 1 || v > 24)
        throw vb::Error(9, QStringLiteral("Invalid day length"));
    // Both checks come before any change. From a start at 8:00, 960 minutes remain, so 16 hours is
    // the longest length accepted.
    if (1440 - minutesOfDay(GetStartTime(viewState())) < v * 60)
        throw vb::Error(kHourError, QStringLiteral("Day length out of bounds."));
    if (m_viewMode == vmcList)
        m_list->setDayLength(v);
    m_dayLength = v;
    notify("DayLength [Let]");
}

void Schedule::setScheduleIncrement(int v) {
    // The child views get this checked value rather than v, so they hold the same increment as the
    // grid.
    const int increment = GetScheduleIncrement(v, DefaultIncrement);
    ResetSizes();
    m_scheduleIncrement = increment;
    if (m_viewMode == vmcMonth)
        m_month->DefaultLength = increment;
    else if (m_viewMode == vmcList)
        m_list->setScheduleIncrement(increment);
    notify("ScheduleIncrement [Let]");
}

void Schedule::setTimeFormat(int v) {
    m_timeFormat = v;
    // Only the view in use is told; another child view picks up the format in setupChildView when
    // it takes over.
    if (m_viewMode == vmcList)
        m_list->TimeFormat = v;
    else if (m_viewMode == vmcMonth)
        m_month->TimeFormat = v;
    notify("TimeFormat [Let]");
}

void Schedule::setRowHeight(int v) {
    // The default height is also the least one, and the signal below carries the height in use,
    // not the one asked for.
    m_rowHeight = v < DefaultRowHeight ? DefaultRowHeight : v;
    Refresh();
    if (!m_eventsFrozen)
        emit AfterRowResize(m_rowHeight);
    notify("RowHeight [Let]");
}

// The minimum depends on the view state, so a width that was enough earlier may be too small now;
// it is raised and stored on reading.
int Schedule::ColumnWidth() {
    const int minimum = MinColumnWidth(viewState());
    if (m_columnWidth < minimum)
        m_columnWidth = minimum;
    return m_columnWidth;
}

void Schedule::setColumnWidth(int v) {
    const int minimum = MinColumnWidth(viewState());
    m_columnWidth = v < minimum ? minimum : v;
    Refresh();
    if (!m_eventsFrozen)
        emit AfterColumnResize(m_columnWidth);
    notify("GetColumnWidth");
}

// Sets the header widths from the widest room name and the widest date text.
void Schedule::IsLoadedNowSetDefaults() {
    try {
        QFont font = m_picScreen->font();
        font.setPointSize(10);
        // Measured at 96 dots per inch, whatever the screen, so that layouts stay put.
        QImage device(1, 1, QImage::Format_RGB32);
        // 96 dots per inch are 96 / 0.0254, or about 3780 dots per metre. The one-pixel image
        // serves only to give the font this resolution.
        device.setDotsPerMeterX(3780);
        device.setDotsPerMeterY(3780);
        const QFontMetricsF metrics(font, &device);
        auto width = [&](const QString& text) {
            return static_cast<int>(std::nearbyint(metrics.horizontalAdvance(text)));
        };

        int rooms = 0;
        const int count = m_scheduleItems ? m_scheduleItems->SpecialRoomCount() : 0;
        for (int i = 1; i <= count; ++i)
            rooms = std::max(rooms, width(m_scheduleItems->SpecialRoomName(i)));
        // Without rooms the width is just the 4 pixels of padding.
        m_roomHeaderWidth = rooms + 4;

        int dates = 0;
        // Seven days in a row cover each weekday once, whatever day m_minDate is. A text 60 pixels
        // wide counts as 60 * 1.4 + 4 = 88, and the final padding makes 92.
        for (int i = 1; i <= 7; ++i) {
            const int w = width(vb::Format(m_minDate + i, m_headerDateFormat));
            dates = std::max(dates, static_cast<int>(std::nearbyint(w * 1.4 + 4)));
        }
        m_dateHeaderWidth = dates + 4;
    } catch (const std::exception& e) {
        report(e, QStringLiteral("IsLoadedNowSetDefaults"));
    }
}
