/*
 * Turns appointments into pixel boxes for six grid view modes. BeginApptPass works out once per
 * paint which days, rooms and time slots are on show, and LayoutAppt then tests one appointment
 * against that range and fills its box. Modes 1 to 4 place an appointment by GetApptPos on one
 * axis and by time slot on the other, while modes 5 and 6 have no time axis and use day against
 * room. The pass must come from the same view state as the layout, because positions are measured
 * from its first visible entries.
 */
#include "controls/schedule/ScheduleApptLayout.h"

#include <algorithm>
#include <cmath>

namespace ScheduleGeometry {
namespace {

// With the default rounding mode, halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int nearest(double x) { return static_cast<int>(std::nearbyint(x)); }

// A whole-number division rounding up, for the first slot after an appointment's end.
long long ceilDiv(long long a, long long b) { return a >= 0 ? (a + b - 1) / b : -((-a) / b); }

// A start time of exactly 0 counts as untimed, even when the entry is not marked as an event.
bool isTimed(const CScheduleEl& el) { return el.StartTime() != 0 && !el.IsEvent(); }

long long dayPosition(const ViewState& s, double day) { return DaysBetween(s.minDate, day); }

} // namespace

ApptPass BeginApptPass(const ViewState& s) {
    ApptPass p;
    p.surfaceWidth = s.screenWidth;
    const long long fvd = DaysBetween(s.minDate, GetFirstVisibleDay(s));
    const long long rooms = s.roomCount;
    switch (s.viewMode) {
        case 1:
        case 3:
            p.first = fvd;
            p.last = std::min<long long>(p.first + GetVisibleDayCount(s) - 1, GetTotalDayCount(s) - 1);
            break;
        case 2:
            // Days and rooms share one zero-based index, with all rooms of a day side by side:
            // with 3 rooms, day 2 and room 2 give 1 + 3 * 2 = 7. GetApptPos must number them the
            // same way.
            p.first = (GetFirstVisibleRoom(s) - 1) + rooms * fvd;
            p.last = std::min<long long>(p.first + GetVisibleColumnCount(s) - 1, GetTotalColumnCount(s) - 1);
            break;
        case 4:
            p.first = (GetFirstVisibleRoom(s) - 1) + rooms * fvd;
            p.last = std::min<long long>(p.first + GetVisibleRowCount(s) - 1, rooms * GetTotalDayCount(s) - 1);
            break;
        case 5:
        case 6:
            // Days count from 1 here, so the upper limit is the total itself; LayoutAppt adds the
            // same 1.
            p.first = 1 + fvd;
            p.last = std::min<long long>(p.first + GetVisibleDayCount(s) - 1, GetTotalDayCount(s));
            p.firstRoom = GetFirstVisibleRoom(s);
            p.lastRoom = p.firstRoom + (s.viewMode == 5 ? GetVisibleRoomCount(s) : GetVisibleRowCount(s)) - 1;
            if (s.viewMode == 5)
                p.lastRoom = std::min<long long>(p.lastRoom, rooms);
            break;
        default: p.nothingVisible = true; return p;
    }
    if ((s.viewMode == 1 || s.viewMode == 2 || s.viewMode == 6) && p.last < p.first)
        p.nothingVisible = true;
    if (s.viewMode >= 1 && s.viewMode <= 4 && s.increment > 0) {
        const double st = GetStartTime(s), fvt = GetFirstVisibleTime(s);
        // With a day from 8:00 lasting 10 hours, a view scrolled to 10:00 and 30-minute slots,
        // firstSlot is 4 and slotsLeft is 16. slotBound is exclusive.
        p.firstSlot = MinutesBetween(st, fvt) / s.increment;
        p.slotBound = std::min<long long>(p.firstSlot + GetVisibleTimeCount(s), GetTotalTimeCount(s));
        p.slotsLeft = nearest(static_cast<double>(MinutesBetween(fvt, st + DayLength(s) / 24.0)) / s.increment);
    }
    return p;
}

// The end position adds the length to the start date in whole days of 1440 minutes; untimed
// entries end where they start. A room index below 1 gives -1, which lies before any first
// position of 0 or more.
long long GetApptPos(const ViewState& s, const CScheduleEl& el, bool start) {
    if (el.IsEvent() || el.StartTime() == 0)
        start = true;
    const double day = start ? el.StartDate() : std::trunc(el.StartDate()) + el.Length() / 1440.0;
    const long long days = dayPosition(s, day);
    switch (s.viewMode) {
        case 1:
        case 3: return days;
        case 2:
        case 4: return el.RoomIndex() <= 0 ? -1 : (el.RoomIndex() - 1) + static_cast<long long>(s.roomCount) * days;
        case 6: return start ? 1 + days : -1;
        default: return -1;
    }
}

// On false the box is left untouched. ColumnCount must not be 0, since it divides the width or
// height among overlapping appointments, and Column counts from 1.
bool LayoutAppt(const ViewState& s, const ApptPass& p, const CScheduleEl& el, ApptBox& box) {
    if (p.nothingVisible)
        return false;
    const int mode = s.viewMode;
    const int hs = GetHeaderSize(s), cw = GetColumnWidth(s), rh = s.rowHeight, lm = GetLeftMarginCor(s);
    const int eb = GetEventBand(s), inc = s.increment, w = p.surfaceWidth;
    if (mode == 5 || mode == 6) {
        const long long d = 1 + dayPosition(s, el.StartDate());
        if (d < p.first || d > p.last || el.RoomIndex() < p.firstRoom || el.RoomIndex() > p.lastRoom)
            return false;
        if (mode == 5) {
            box.width = cw / el.ColumnCount();
            box.left = static_cast<int>((el.RoomIndex() - p.firstRoom) * cw + lm + (el.Column() - 1) * box.width);
            if (box.left + box.width > w)
                box.width = w - box.left;
            if (box.left < lm) {
                box.width -= lm - box.left;
                box.left = lm;
            }
            box.top = static_cast<int>((d - p.first) * rh + hs - 1);
        } else {
            box.width = cw / el.ColumnCount();
            box.left = static_cast<int>((d - p.first) * cw + lm + (el.Column() - 1) * box.width);
            if (box.left + box.width > w)
                box.width = w - box.left;
            box.top = static_cast<int>((el.RoomIndex() - p.firstRoom) * rh + hs - 1);
        }
        // The extra pixel, with the top set one higher, makes neighbouring boxes share a border
        // line: with rows of 20, one box ends on the pixel line where the next begins.
        box.height = rh + 1;
        const int floor = mode == 5 ? hs : hs + eb;
        if (box.top < floor) {
            // Height shrinks by what the top moves down, so the bottom edge stays put.
            box.height -= floor - box.top;
            box.top = floor;
        }
        return true;
    }
    if (mode < 1 || mode > 4 || inc <= 0)
        return false;

    const long long startPos = GetApptPos(s, el, true), endPos = GetApptPos(s, el, false);
    if (endPos < p.first || startPos > p.last)
        return false;

    const bool timed = isTimed(el);
    long long S = 0, len = 0;
    if (timed) {
        S = MinutesBetween(GetStartTime(s), el.StartTime());
        len = el.Length();
    } else if (mode == 3 || mode == 4) {
        len = static_cast<long long>(DayLength(s)) * 60;
    }
    const long long G = S / inc;
    // The first slot after the appointment's last minute: a box covers every slot it touches.
    const long long E = ceilDiv(S + len, inc);
    // Untimed entries in these modes sit in a fixed band under the header, so scrolling through
    // the hours must not hide them.
    const bool untimedBand = !timed && (mode == 1 || mode == 2);
    // A start at minute 75 lasting 30 with 30-minute slots gives G = 2 and E = 4, so it touches
    // slots 2 and 3 and is still shown when firstSlot is 3, but not when it is 4.
    if (!untimedBand && !(G < p.slotBound && E > p.firstSlot))
        return false;
    const long long H = p.firstSlot, R = p.slotsLeft;
    // The offset into the slot keeps the sign of S, so G plus part stays exact for a negative S:
    // -45 over 30 gives -1 and -0.5.
    const double part = static_cast<double>(S % inc) / inc;

    if (mode == 1 || mode == 2) {
        // An appointment that began before the view is placed in the first visible column.
        const long long C = std::max<long long>(0, startPos - p.first);
        if (timed) {
            box.width = (cw - 2) / el.ColumnCount();
            box.left = static_cast<int>(C * cw + lm + 1 + (el.Column() - 1) * box.width);
            box.top = nearest(part * rh + static_cast<double>((G - H) * rh) + eb + hs);
            box.height = nearest(static_cast<double>(len) / inc * rh + 1);
            if (box.top < hs + eb) {
                box.height -= hs + eb - box.top;
                box.top = hs + eb;
            }
        } else {
            box.top = hs + 2;
            box.height = EventItemHeight;
            box.width = cw - 2;
            box.left = static_cast<int>(C * cw + lm + 1);
        }
        if (box.left + box.width > w)
            box.width = w - box.left;
        // Cuts the box at the end of the day, allowing one border pixel. With 2 slots of 20 left,
        // a box 30 below the band and 21 high is cut to 10.
        if (R * rh < box.top + box.height - (hs + eb) - 1)
            box.height = static_cast<int>(R * rh + hs + eb - box.top);
        return true;
    }

    // Here time runs across, so overlapping appointments share the row height instead of the
    // column width.
    box.height = rh / el.ColumnCount();
    box.top = static_cast<int>((startPos - p.first) * rh + hs + (el.Column() - 1) * box.height - 1);
    box.left = nearest(part * cw + static_cast<double>((G - H) * cw) + lm - 1);
    box.width = nearest(static_cast<double>(len) / inc * cw + 1);
    if (box.left + box.width > w)
        box.width = w - box.left;
    if (box.left < lm) {
        box.width -= lm - box.left;
        box.left = lm;
    }
    box.height += 1;
    if (box.top < hs) {
        box.height -= hs - box.top;
        box.top = hs;
    }
    if (R * cw < box.left + box.width - lm)
        box.width = static_cast<int>(R * cw + lm - box.left);
    return true;
}

} // namespace ScheduleGeometry
