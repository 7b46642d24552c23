/*
 * Converts between scroll positions, pixels, days, times and rooms for the schedule's grid views.
 * The first visible day, time and room come from the scroll values; the point functions then add
 * the pixel distance from the grid's corner divided by the cell size. Modes 2 and 4 repeat the
 * rooms within each day, so a scroll value there counts room cells and splits into a day by
 * division and a room by remainder. DaysBetween and MinutesBetween round to whole seconds first,
 * so small errors in a day fraction do not shift a cell. With bounds on, GetTimeFromCor calls
 * GetColumnFromCor in modes 1 and 2, which therefore has to call back with bounds off.
 */
#include "controls/schedule/ScheduleGeometry.h"

#include "controls/schedule/Globals.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ScheduleGeometry {
namespace {

// Whole-number division truncating toward zero; a zero divisor (a size of 0 read from
// stored settings) gives 0 instead of a crash.
long long div(long long a, long long b) { return b == 0 ? 0 : a / b; }
// The remainder takes the sign of a, as C++ defines it, so a caller that wants a position within a
// cycle has to pass a value of 0 or more.
long long mod(long long a, long long b) { return b == 0 ? 0 : a % b; }

long long seconds(double serial) { return std::llround(serial * 86400.0); }

// The calendar day of a serial (its whole part truncated toward zero, as the runtime splits dates).
long long dayNumber(double serial) { return static_cast<long long>(std::trunc(seconds(serial) / 86400.0)); }

long long minuteNumber(double serial) {
    const long long s = seconds(serial);
    // Rounds down below zero as well, where plain division would round up: -1 second gives -((1 +
    // 59) / 60) = -1, -60 gives -1 and -61 gives -2.
    return s >= 0 ? s / 60 : -((-s + 59) / 60);
}

double plusMinutes(double serial, long long minutes) { return serial + static_cast<double>(minutes) / 1440.0; }

// The time of day to the minute, the date part dropped.
double timeOfDay(double serial) {
    // The added 1440 brings a negative remainder back into the day: minute -30 becomes 1410, or
    // 23:30, and minute 1500 becomes 60, or 01:00.
    const long long m = ((minuteNumber(serial) % 1440) + 1440) % 1440;
    return static_cast<double>(m) / 1440.0;
}

bool hasRooms(const ViewState& s) { return s.roomCount > 0; }

int timeHeaderSize(const ViewState& s) {
    // One line is 16 + 2 = 18 pixels; scales finer or coarser than an hour take two lines, 36
    // pixels, unless the layout is 1.
    const int line = GetLineHeight + 2;
    return s.increment == 60 || s.timeLayout == 1 ? line : line * 2;
}

} // namespace

// Compares calendar days, not elapsed hours: from 23:00 to 01:00 the next day is 1, from 01:00 to
// 23:00 on one day is 0. A later first argument gives a negative count.
long long DaysBetween(double from, double to) { return dayNumber(to) - dayNumber(from); }

long long MinutesBetween(double from, double to) { return minuteNumber(to) - minuteNumber(from); }

int GetScheduleIncrement(int value, int defaultValue) {
    // The accepted values are the divisors of 60, so an hour splits into whole slots and 60 /
    // increment in GetTotalTimeCount loses nothing.
    switch (value) {
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
        case 10:
        case 12:
        case 15:
        case 20:
        case 30:
        case 60: return value;
        default: return defaultValue;
    }
}

int DayLength(const ViewState& s) { return s.dayLength < 1 ? 1 : s.dayLength; }

double GetStartTime(const ViewState& s) {
    // Wraps into one day first, then cuts to the hour: 08:45 is minute 525, 525 / 60 = 8, so the
    // scale starts at 8 / 24.
    const long long minutes = ((minuteNumber(s.startTime) % 1440) + 1440) % 1440;
    return static_cast<double>(minutes / 60) / 24.0;
}

// Passes 1.0 when the scale runs over midnight: a start at 20:00 with 8 hours ends at 28 / 24.
// GetTimeFromCor needs this unwrapped value for its end check.
double GetEndTime(const ViewState& s) { return GetStartTime(s) + DayLength(s) / 24.0; }

// An increment of 30 over 24 hours gives 2 * 24 = 48 slots; an increment of 0 gives none, through
// div.
int GetTotalTimeCount(const ViewState& s) { return static_cast<int>(div(60, s.increment) * DayLength(s)); }

int MinColumnWidth(const ViewState& s) {
    return s.viewMode == vmcNormalDayLeftTimeTop || s.viewMode == vmcNormalDayRoomLeftTimeTop ? 10 : 20;
}

int GetColumnWidth(const ViewState& s) { return std::max(s.columnWidth, MinColumnWidth(s)); }

int GetDayHeaderSize(const ViewState& s) {
    // Days along the top (1, 2, 6) take a fixed height, days down the left side (3, 4, 5) the
    // stored width, so the mode decides which dimension the result is.
    switch (s.viewMode) {
        case 1:
        case 2:
        case 6: return DayHeaderSize;
        case 3:
        case 4:
        case 5: return s.dateHeaderWidth;
        default: return 0;
    }
}

int GetRoomHeaderSize(const ViewState& s) {
    switch (s.viewMode) {
        case 2:
        case 5: return RoomHeaderSize;
        case 4:
        case 6: return s.roomHeaderWidth;
        default: return 0;
    }
}

int GetHeaderSize(const ViewState& s) {
    switch (s.viewMode) {
        case 1:
        case 6: return GetDayHeaderSize(s);
        case 2: return GetDayHeaderSize(s) + GetRoomHeaderSize(s);
        case 3:
        case 4: return timeHeaderSize(s);
        case 5: return GetRoomHeaderSize(s);
        default: return 0;
    }
}

int GetEventBand(const ViewState& s) { return s.viewMode == 1 || s.viewMode == 2 ? s.eventHeaderHeight : 0; }

// The x at which the cells begin. Mode 4 has a day header and a room header on the left, so both
// widths count.
int GetLeftMarginCor(const ViewState& s) {
    switch (s.viewMode) {
        case 1:
        case 2: return s.timeMarginWidth;
        case 3:
        case 4: return GetDayHeaderSize(s) + GetRoomHeaderSize(s);
        case 5: return GetDayHeaderSize(s);
        case 6: return GetRoomHeaderSize(s);
        default: return 0;
    }
}

int ClientWidth(const ViewState& s) { return s.screenWidth - GetLeftMarginCor(s); }

int ClientHeight(const ViewState& s) { return s.screenHeight - GetHeaderSize(s) - GetEventBand(s); }

// A cell cut off at the edge counts as one: 100 pixels with a unit of 24 give 4 and a remainder,
// hence 5.
int FittingCount(int extent, int unit) {
    return static_cast<int>(div(extent, unit) + (mod(extent, unit) != 0 ? 1 : 0));
}

int GetTotalDayCount(const ViewState& s) { return static_cast<int>(DaysBetween(s.minDate, s.maxDate) + 1); }

int GetTotalColumnCount(const ViewState& s) {
    switch (s.viewMode) {
        case 1:
        case 6: return GetTotalDayCount(s);
        case 2: return GetTotalDayCount(s) * s.roomCount;
        case 3:
        case 4: return GetTotalTimeCount(s);
        case 5: return s.roomCount;
        default: return 0;
    }
}

int GetTotalRowCount(const ViewState& s) {
    switch (s.viewMode) {
        case 1:
        case 2: return GetTotalTimeCount(s);
        case 3:
        case 5: return GetTotalDayCount(s);
        case 4: return GetTotalDayCount(s) * s.roomCount;
        case 6: return s.roomCount;
        default: return 0;
    }
}

int GetVisibleColumnCount(const ViewState& s) { return FittingCount(ClientWidth(s), GetColumnWidth(s)); }

int GetVisibleRowCount(const ViewState& s) { return FittingCount(ClientHeight(s), s.rowHeight); }

int GetVisibleTimeCount(const ViewState& s) {
    switch (s.viewMode) {
        case 1:
        case 2: return std::min(GetVisibleRowCount(s), GetTotalTimeCount(s));
        case 3:
        case 4: return std::min(GetVisibleColumnCount(s), GetTotalTimeCount(s));
        default: return 0;
    }
}

int GetVisibleRoomCount(const ViewState& s) {
    switch (s.viewMode) {
        case 5: return std::min(GetVisibleColumnCount(s), s.roomCount);
        case 6: return std::min(GetVisibleRowCount(s), s.roomCount);
        default: return 0;
    }
}

int GetVisibleDayCount(const ViewState& s) {
    const int rooms = s.roomCount;
    long long n = 0, extent = 0, unit = 0, extra = 0;
    switch (s.viewMode) {
        case 1:
            extent = ClientWidth(s);
            unit = GetColumnWidth(s);
            break;
        case 3:
            extent = ClientHeight(s);
            unit = s.rowHeight;
            break;
        case 5:
            extent = ClientHeight(s);
            unit = s.rowHeight;
            extra = rooms;
            break;
        case 6:
            extent = ClientWidth(s);
            unit = GetColumnWidth(s);
            extra = rooms;
            break;
        case 2:
        case 4: {
            // The rest of the first visible day, from its first visible room on.
            const long long size = s.viewMode == 2 ? GetColumnWidth(s) : s.rowHeight;
            // Example for mode 2 with 3 rooms, room 2 first, columns of 100 and a client width of
            // 900: rest is 200, leaving 700; 700 / 300 = 2 full days, so with the first day and a
            // cut-off last one the count is 4.
            const long long rest = (rooms - GetFirstVisibleRoom(s) + 1) * size;
            if (rest > 0)
                n = 1;
            extent = (s.viewMode == 2 ? ClientWidth(s) : ClientHeight(s)) - rest;
            unit = size * rooms;
            extra = rooms;
            break;
        }
        default: break;
    }
    if (unit > 0 && extent > 0) {
        n += extent / unit;
        if (extra > 0)
            ++n;
    }
    // Caps the count at the days from the first visible one through MaxDate, both included, so
    // blank space past the range is not counted.
    const long long left = DaysBetween(GetFirstVisibleDay(s), s.maxDate) + 1;
    return static_cast<int>(n > left ? left : n);
}

double GetFirstVisibleDay(const ViewState& s, int lViewMode) {
    const int mode = lViewMode == -1 ? s.viewMode : lViewMode;
    const int rooms = s.roomCount;
    switch (mode) {
        case 1:
        case 6: return s.minDate + s.hScroll;
        // The scroll value counts room columns here: position 7 with 3 rooms is 7 / 3 = 2 days
        // after MinDate; GetFirstVisibleRoom uses the remainder.
        case 2: return rooms == 0 ? s.minDate : s.minDate + static_cast<double>(div(s.hScroll, rooms));
        case 3:
        case 5: return s.minDate + s.vScroll;
        case 4: return rooms == 0 ? 0 : s.minDate + static_cast<double>(div(s.vScroll, rooms));
        // The month view has no scroll offset, so its first day is the 1st. A vb::Error raised
        // while building that date is reported and answered with the zero date.
        case 7: try { return vb::DateToSerial(vb::DateSerial(s.monthYear, s.monthMonth, 1));
            } catch (const vb::Error& e) {
                Globals::ReportError(e, QStringLiteral("Schedule"), QStringLiteral("GetFirstVisibleDay"));
                return 0;
            }
        case 8: return Globals::GetDate(s.listDisplayDate);
        default: return 0;
    }
}

double GetFirstVisibleTime(const ViewState& s, int lViewMode) {
    const int mode = lViewMode == -1 ? s.viewMode : lViewMode;
    switch (mode) {
        case 1:
        // One scroll step is one slot: a start at 08:00, position 3 and an increment of 30 give
        // 09:30. The cast widens before multiplying, so the product cannot overflow an int.
        case 2: return plusMinutes(GetStartTime(s), static_cast<long long>(s.vScroll) * s.increment);
        case 3:
        case 4: return plusMinutes(GetStartTime(s), static_cast<long long>(s.hScroll) * s.increment);
        default: return kNoTime;
    }
}

int GetFirstVisibleRoom(const ViewState& s) {
    if (!hasRooms(s) || s.viewMode == 1 || s.viewMode == 3)
        return 0;
    const int p = s.viewMode == 2 || s.viewMode == 5 ? s.hScroll : s.viewMode == 4 || s.viewMode == 6 ? s.vScroll : 0;
    // Rooms count from 1, which leaves 0 free for "no room": position 7 with 3 rooms gives 7 % 3 +
    // 1 = 2.
    return static_cast<int>(mod(p, s.roomCount) + 1);
}

int GetFirstVisibleColumn(const ViewState& s) {
    switch (s.viewMode) {
        case 1: return static_cast<int>(DaysBetween(s.minDate, GetFirstVisibleDay(s)));
        case 2:
            // Puts day and room back together into a column counted from 0: room 2, two days after
            // MinDate, with 3 rooms gives 1 + 3 * 2 = 7, the scroll position both came from.
            return static_cast<int>((GetFirstVisibleRoom(s) - 1) +
                                    static_cast<long long>(s.roomCount) *
                                        DaysBetween(s.minDate, GetFirstVisibleDay(s)));
        case 3:
        case 4: return static_cast<int>(div(MinutesBetween(GetStartTime(s), GetFirstVisibleTime(s)), s.increment));
        case 5:
        case 6: return s.hScroll;
        default: return 0;
    }
}

int GetFirstVisibleRow(const ViewState& s) {
    switch (s.viewMode) {
        case 1:
        case 2: return static_cast<int>(div(MinutesBetween(GetStartTime(s), GetFirstVisibleTime(s)), s.increment));
        case 3: return static_cast<int>(DaysBetween(s.minDate, GetFirstVisibleDay(s)));
        case 4:
            return static_cast<int>((GetFirstVisibleRoom(s) - 1) +
                                    static_cast<long long>(s.roomCount) *
                                        DaysBetween(s.minDate, GetFirstVisibleDay(s)));
        case 5: return static_cast<int>(1 + DaysBetween(s.minDate, GetFirstVisibleDay(s)));
        case 6: return GetFirstVisibleRoom(s) - 1;
        default: return 0;
    }
}

double GetTimeFromCor(const ViewState& s, int X, int Y, bool bInBounds) {
    const int lm = GetLeftMarginCor(s), hs = GetHeaderSize(s), band = GetEventBand(s);
    if (bInBounds) {
        if (X < lm || Y < hs + band)
            return kNoTime;
        if ((s.viewMode == 1 || s.viewMode == 2) && GetColumnFromCor(s, X, Y) > GetTotalColumnCount(s))
            return kNoTime;
    }
    double time;
    if (s.viewMode == 1 || s.viewMode == 2) {
        // The pixel line where the cells begin still counts as header, hence <= here beside the <
        // of the bounds test above.
        if (Y <= hs + band)
            return kInHeader;
        // With 20 pixels of header, no band, rows of 24 and an increment of 30, Y = 70 gives 50 /
        // 24 = 2 slots, one hour after the first visible time.
        time = plusMinutes(GetFirstVisibleTime(s), div(Y - hs - band, s.rowHeight) * s.increment);
    } else if (s.viewMode == 3 || s.viewMode == 4) {
        time = plusMinutes(GetFirstVisibleTime(s), div(X - lm, GetColumnWidth(s)) * s.increment);
    } else {
        return kNoTime;
    }
    // Compared before the date part is dropped, so a slot past the end of a whole day
    // does not come back as the next day's midnight.
    const double end = GetEndTime(s);
    if (Globals::DateMatch(time, end, 0) || time >= end)
        return kNoTime;
    return timeOfDay(time);
}

double GetDayFromCor(const ViewState& s, int X, int Y, bool bInBounds) {
    const int rooms = s.roomCount;
    if (s.viewMode != 1 && s.viewMode != 3 && rooms == 0)
        return s.minDate;
    const int lm = GetLeftMarginCor(s), hs = GetHeaderSize(s), band = GetEventBand(s);
    if (bInBounds && (X < lm || Y < hs + band || GetTimeFromCor(s, X, Y, true) == kNoTime))
        return 0;
    const double fvd = GetFirstVisibleDay(s);
    const long long cw = GetColumnWidth(s), rh = s.rowHeight;
    long long days;
    switch (s.viewMode) {
        case 1: days = div(X - lm, cw); break;
        // Adds the width of the first day's rooms scrolled off to the left before dividing. With 3
        // rooms, columns of 100 and column 7 first, one room is hidden: a point 250 pixels in
        // gives 350 / 300 = 1, the second visible day.
        case 2: days = div((X - lm) + mod(GetFirstVisibleColumn(s), rooms) * cw, rooms * cw); break;
        case 3: days = div(Y - hs, rh); break;
        case 4: days = div((GetFirstVisibleRoom(s) - 1) * rh + Y - hs, rh * rooms); break;
        case 5:
            // Has to come before the division, which truncates toward zero: a point 5 pixels above
            // the cells would otherwise land in the first row.
            if (Y < hs)
                return kInDayHeader;
            days = div(Y - hs, rh);
            break;
        case 6:
            if (X < lm)
                return kInDayHeader;
            days = div(X - lm, cw);
            break;
        default: return 0;
    }
    const double day = fvd + static_cast<double>(days);
    return dayNumber(day) > dayNumber(s.maxDate) ? 0 : day;
}

int GetRoomFromCor(const ViewState& s, int X, int Y, bool bInBounds) {
    const int rooms = s.roomCount;
    if (s.viewMode == 1 || s.viewMode == 3 || rooms == 0)
        return 0;
    const int lm = GetLeftMarginCor(s), hs = GetHeaderSize(s), band = GetEventBand(s);
    if (bInBounds && (X < lm || Y < hs + band || GetTimeFromCor(s, X, Y, true) == kNoTime))
        return 0;
    const long long cw = GetColumnWidth(s), rh = s.rowHeight, first = GetFirstVisibleRoom(s);
    switch (s.viewMode) {
        // The rooms repeat for each day, so the number wraps: 250 pixels in, with columns of 100,
        // room 2 first and 3 rooms, gives (2 + 2 - 1) % 3 + 1 = 1, the next day's first room.
        case 2: return X < lm ? 0 : static_cast<int>(mod(div(X - lm, cw) + first - 1, rooms) + 1);
        case 4: return Y < hs ? 0 : static_cast<int>(mod(div(Y - hs, rh) + first - 1, rooms) + 1);
        case 5: return X < lm ? 0 : static_cast<int>(div(X - lm, cw) + first);
        case 6: return Y < hs ? 0 : static_cast<int>(div(Y - hs, rh) + first);
        default: return 0;
    }
}

int GetColumnFromCor(const ViewState& s, int X, int Y) {
    const int rooms = s.roomCount;
    switch (s.viewMode) {
        case 1:
            // Counted on past MaxDate, as in view 2, so that a point beyond the last day is out of bounds.
            return static_cast<int>(1 + DaysBetween(s.minDate, GetFirstVisibleDay(s)) +
                                    div(X - GetLeftMarginCor(s), GetColumnWidth(s)));
        case 2: {
            if (rooms == 0)
                return 0;
            const long long cw = GetColumnWidth(s);
            const double day = GetFirstVisibleDay(s) +
                static_cast<double>(div((X - GetLeftMarginCor(s)) + mod(GetFirstVisibleColumn(s), rooms) * cw,
                                        rooms * cw));
            // Bounds stay off in this call: with them on, GetRoomFromCor would ask GetTimeFromCor,
            // which asks this function again without end. Room 1, three days after MinDate, with 3
            // rooms is column 1 + 3 * 3 = 10.
            return static_cast<int>(GetRoomFromCor(s, X, Y, false) + rooms * DaysBetween(s.minDate, day));
        }
        case 3:
        case 4:
            return static_cast<int>(1 +
                                    div(MinutesBetween(GetStartTime(s), GetTimeFromCor(s, X, Y, false)), s.increment));
        case 5: return GetRoomFromCor(s, X, Y, false);
        case 6: return static_cast<int>(1 + DaysBetween(s.minDate, GetDayFromCor(s, X, Y, false)));
        default: return 0;
    }
}

bool IsDayVisible(const ViewState& s, double pdtDate) {
    // Date parts: a time of day on the last day is still that day.
    if (dayNumber(pdtDate) < dayNumber(s.minDate) || dayNumber(pdtDate) > dayNumber(s.maxDate))
        return false;
    if (s.viewMode >= 1 && s.viewMode <= 6) {
        const double first = GetFirstVisibleDay(s);
        // Both ends belong to the span, hence the - 1: four days visible from day 10 cover days 10
        // to 13.
        return DaysBetween(first, pdtDate) >= 0 && DaysBetween(pdtDate, first + (GetVisibleDayCount(s) - 1)) >= 0;
    }
    if (s.viewMode == vmcMonth)
        return Globals::ExtractMonth(pdtDate) == s.monthMonth && Globals::ExtractYear(pdtDate) == s.monthYear;
    if (s.viewMode == vmcList)
        return Globals::DateMatch(pdtDate, s.listDisplayDate, 0);
    return false;
}

bool IsTimeVisible(const ViewState& s, double pdtTime) {
    if (s.viewMode >= 1 && s.viewMode <= 4) {
        const double first = GetFirstVisibleTime(s);
        // This is the start of the last visible slot, so a time later within that slot is not
        // counted as visible.
        const double last = plusMinutes(first, static_cast<long long>(GetVisibleTimeCount(s) - 1) * s.increment);
        return first <= pdtTime && pdtTime <= last;
    }
    if (s.viewMode == vmcMonth)
        return true;
    if (s.viewMode == vmcList) {
        double first = plusMinutes(GetStartTime(s), static_cast<long long>(s.listTopRow - 1) * s.increment);
        double last = plusMinutes(first, static_cast<long long>(s.listVisibleRows - 1) * s.increment);
        // A time that matches a bound takes its place, so the comparison below does not turn on
        // the last bits of the summed fractions.
        if (Globals::DateMatch(first, pdtTime, 0))
            first = pdtTime;
        if (Globals::DateMatch(last, pdtTime, 0))
            last = pdtTime;
        return first <= pdtTime && pdtTime <= last;
    }
    return false;
}

CScheduleCol::ElPtr HitTest(const CScheduleCol& items, int X, int Y) {
    static const QString separator = QStringLiteral("\r_________________________________\r\r");
    // Only an appointment held as such can have been drawn. The few hit are put in
    // collection order afterwards: the last one is on top.
    std::vector<CScheduleCol::ElPtr> hit;
    items.ForEachHeld([&](const CScheduleCol::ElPtr& el) {
        // Emptied for each held appointment before the box test, so the loop must not stop at the
        // first hit, or old tooltips would remain.
        el->setToolTipShow(QString());
        const long long l = el->DrawnLeft(), t = el->DrawnTop();
        if (X >= l && X <= l + el->DrawnWidth() && Y >= t && Y <= t + el->DrawnHeight())
            hit.push_back(el);
    });
    if (hit.empty())
        return nullptr;
    std::sort(hit.begin(), hit.end(), [](const CScheduleCol::ElPtr& a, const CScheduleCol::ElPtr& b) {
        return a->ContainerPosition() < b->ContainerPosition();
    });
    QString text = hit.front()->ToolTipText();
    // Index 6, the seventh hit, adds the "..." and ends the loop. The text starts from the lowest
    // appointment, though it is attached to the topmost.
    for (size_t i = 1; i < hit.size() && i <= 6; ++i)
        text += separator + (i <= 5 ? hit[i]->ToolTipText() : QStringLiteral("..."));
    hit.back()->setToolTipShow(text);
    return hit.back();
}

} // namespace ScheduleGeometry
