// Scrolling of the grid views: sizing the bars, reacting to their moves, moving them for
// the host (ShowDay, ShowTime, ShowRoom, ShowItem) and the keyboard.
#include "controls/schedule/Schedule.h"

#include "controls/schedule/ScheduleDates.h"
#include "controls/schedule/ScheduleList.h"
#include "controls/schedule/ScheduleMonth.h"
#include "platform/vb/Error.h"
#include "platform/vb/Format.h"
#include "platform/win/Keys.h"

#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <limits>

using namespace ScheduleGeometry;

namespace {

// A position the bar cannot show takes it to its end.
void moveToOrEnd(QScrollBar& bar, long long p) {
    // A negative position goes to the end as well, not to the minimum. The test is done in 64
    // bits, so a large day and room product is cut to the bar's maximum before the cast to int
    // could truncate it.
    if (p < bar.minimum() || p >= bar.maximum())
        p = bar.maximum();
    bar.setValue(static_cast<int>(p));
}

QString longDate(double day) { return vb::Format(day, QStringLiteral("Long Date")); }

// The four counts that size the bars: vertical total and visible, horizontal total and visible.
struct BarCounts {
    int vTotal = 0, vVisible = 0, hTotal = 0, hVisible = 0;
};

// View modes outside 1 to 6 get four zeros, which SetupScrollBar turns into a disabled bar with
// only position 0 as long as the client area has any size.
BarCounts barCounts(const ViewState& s) {
    const int rooms = s.roomCount;
    switch (s.viewMode) {
        case 1:
        case 2:
            return {ScheduleGeometry::GetTotalTimeCount(s), ScheduleGeometry::GetVisibleTimeCount(s),
                    ScheduleGeometry::GetTotalColumnCount(s), ScheduleGeometry::GetVisibleColumnCount(s)};
        case 3:
            return {ScheduleGeometry::GetTotalDayCount(s), ScheduleGeometry::GetVisibleRowCount(s),
                    ScheduleGeometry::GetTotalTimeCount(s), ScheduleGeometry::GetVisibleTimeCount(s)};
        case 4:
            // One row per day and room: 7 days with 4 rooms make 28 rows, and no rooms make none.
            return {ScheduleGeometry::GetTotalDayCount(s) * rooms, ScheduleGeometry::GetVisibleRowCount(s),
                    ScheduleGeometry::GetTotalTimeCount(s), ScheduleGeometry::GetVisibleTimeCount(s)};
        case 5:
            return {ScheduleGeometry::GetTotalRowCount(s), ScheduleGeometry::GetVisibleDayCount(s),
                    ScheduleGeometry::GetTotalColumnCount(s), ScheduleGeometry::GetVisibleRoomCount(s)};
        case 6:
            return {ScheduleGeometry::GetTotalRowCount(s), ScheduleGeometry::GetVisibleRoomCount(s),
                    ScheduleGeometry::GetTotalColumnCount(s), ScheduleGeometry::GetVisibleDayCount(s)};
        default: return {};
    }
}
} // namespace

// The total and client are pixels and decide whether scrolling is needed at all; visible and count
// are rows or columns and set the range. Lowering the maximum below the current value makes Qt
// pull the value back and emit valueChanged, so a call can move the bar as well as size it.
void Schedule::SetupScrollBar(QScrollBar& bar, int client, long long total, int visible, int count) {
    if (bar.minimum() != 0)
        bar.setMinimum(0);
    if (total < client) {
        if (bar.maximum() != 0)
            bar.setMaximum(0);
        if (bar.value() != 0)
            bar.setValue(0);
        if (bar.isEnabled())
            bar.setEnabled(false);
    } else {
        // The end position leaves room for one more slot than remains: with 48 slots and 20
        // visible the maximum is 29, where the 19 slots from 29 to 47 are in view. That keeps the
        // last slot clear of a partly cut edge.
        int m = count - visible + 1;
        // With one or no visible slot the formula gives count or more, which is past the last
        // slot; the limit is then the last slot itself, 47 of 48.
        if (m >= count)
            m = count - 1;
        // Positions are 32-bit: a year of a hundred rooms is far past 32,767 columns.
        if (bar.maximum() != std::max(m, 0))
            bar.setMaximum(std::max(m, 0));
        if (m > 0 && !bar.isEnabled())
            bar.setEnabled(true);
    }
    if (bar.singleStep() != 1)
        bar.setSingleStep(1);
    // A page is one less than what is visible, so one row or column of the old page stays in
    // sight: 20 visible give a step of 19. It never falls below 1.
    const int large = visible > 1 ? visible - 1 : 1;
    if (bar.pageStep() != large)
        bar.setPageStep(large);
}

// Fits both bars to the current view mode, sizes and counts. When the control is disabled in user
// mode the bars are only disabled, and their ranges and positions stay as they were.
void Schedule::SetupScroll() {
    const bool redraw = m_autoRedraw;
    // Sizing can move a bar's value, so drawing is switched off until both bars are consistent.
    m_autoRedraw = false;
    try {
        if (m_enabled || !IsUserMode()) {
            m_vScroll->setVisible(true);
            m_hScroll->setVisible(true);
            const ViewState s = viewState();
            const BarCounts c = barCounts(s);
            // The product is widened before multiplying, since the pixel height of all rows can
            // exceed an int even where the row count does not.
            SetupScrollBar(*m_vScroll, ScheduleGeometry::ClientHeight(s),
                           static_cast<long long>(c.vTotal) * s.rowHeight, c.vVisible, c.vTotal);
            const ViewState after = viewState(); // the vertical bar may have moved
            SetupScrollBar(*m_hScroll, ScheduleGeometry::ClientWidth(after),
                           static_cast<long long>(c.hTotal) * ScheduleGeometry::GetColumnWidth(after), c.hVisible,
                           c.hTotal);
        } else {
            m_vScroll->setEnabled(false);
            m_hScroll->setEnabled(false);
        }
    } catch (const std::exception& e) {
        report(e, QStringLiteral("SetupScroll"));
    }
    // This stands after the catch, so a failure reported above does not leave drawing switched
    // off.
    m_autoRedraw = redraw;
}

// The bar along which the days run: across in modes 1, 2 and 6, down in modes 3, 4 and 5. In other
// modes it is null, which callers must allow for.
QScrollBar* Schedule::dayBar() const {
    switch (m_viewMode) {
        case 1:
        case 2:
        case 6: return m_hScroll;
        case 3:
        case 4:
        case 5: return m_vScroll;
        default: return nullptr;
    }
}

// Runs once a bar has its new position. The selection is dropped and announced first, then the
// view is redrawn, and the date signal comes last, so its receivers find the view already moved.
void Schedule::scrollChange(QScrollBar* bar) {
    const bool horizontal = bar == m_hScroll;
    try {
        setSelectedItemId(0);
        emit SelectedItemChange(0);
        // A sideways move in these modes brings other days into view, so the event header is
        // measured again before the redraw.
        if (horizontal && (m_viewMode == 1 || m_viewMode == 2))
            SetEventHeaderHeight();
        SetToolTipClear();
        Refresh();
        bar->update();
        // Moves along the times or rooms alone send no date. In modes 2 and 4 a step can stay
        // within one day, going only to its next room, and the signal then repeats the same date.
        if (bar == dayBar())
            emit SelectedDateChanged(GetFirstVisibleDay());
    } catch (const std::exception& e) {
        report(e, QLatin1String(horizontal ? "HScroll_Change" : "VScroll_Change"));
    }
}

QString Schedule::roomAtFirstVisible() {
    const int rooms = m_scheduleItems ? m_scheduleItems->SpecialRoomCount() : 0;
    // Room names are numbered from 1. With no rooms the clamp still yields 1, so the count has to
    // be tested again before the name is fetched.
    const int i = std::max(1, std::min(GetFirstVisibleRoom(), rooms));
    return rooms > 0 ? m_scheduleItems->SpecialRoomName(i) : QString();
}

// Describes where the thumb would take the view without moving it: the position is written into a
// copy of the view state, and the geometry functions then work on that copy.
void Schedule::scrollDrag(QScrollBar* bar, int value) {
    const bool horizontal = bar == m_hScroll;
    try {
        // The tip describes the position under the thumb, before the bar takes it.
        ViewState s = viewState();
        (horizontal ? s.hScroll : s.vScroll) = value;
        const double day = ScheduleGeometry::GetFirstVisibleDay(s);
        // Time is a fraction of a day and the position counts slots: from 8:00 with 30-minute
        // slots, position 4 is 120 minutes on, or 10:00. The result is used only where the dragged
        // bar runs along the times.
        const QString time = ScheduleDates::formatTime(
            ScheduleGeometry::GetStartTime(s) + static_cast<double>(value) * s.increment / 1440.0, m_timeFormat);
        const int rooms = s.roomCount;
        // Unlike roomAtFirstVisible, this reads the changed copy and so names the room under the
        // thumb. A positive room count must mean that m_scheduleItems is set, because the pointer
        // is not tested here.
        auto room = [&] {
            const int i = std::max(1, std::min(ScheduleGeometry::GetFirstVisibleRoom(s), rooms));
            return rooms > 0 ? m_scheduleItems->SpecialRoomName(i) : QString();
        };
        QString text;
        switch (m_viewMode) {
            case 1: text = horizontal ? longDate(day) : time; break;
            case 2: text = horizontal ? longDate(day) + QStringLiteral("   ") + room() : time; break;
            case 3: text = horizontal ? time : longDate(day); break;
            case 4: text = horizontal ? time : ScheduleDates::formatShortDate(day) + QLatin1Char(' ') + room(); break;
            case 5: text = horizontal ? room() : longDate(day); break;
            case 6: text = horizontal ? longDate(day) : room(); break;
            default: break;
        }
        // Without rooms, a horizontal drag shows a tip only in modes 1 and 3.
        if (horizontal && m_viewMode != 1 && m_viewMode != 3 && rooms == 0)
            return;
        const int w = m_picScreen->width(), h = m_picScreen->height();
        // The tip is anchored beside the bar being dragged: at the middle of the bottom edge for
        // the horizontal one, at the middle of the right edge for the vertical one.
        if (horizontal)
            ShowLabelTip(text, w / 2, h, 8, m_lblToolTip);
        else
            ShowLabelTip(text, w, h / 2, 6, m_lblToolTip);
    } catch (const std::exception& e) {
        report(e, QLatin1String(horizontal ? "HScroll_Scroll" : "VScroll_Scroll"));
    }
}

// True means that the day lies in the date range and a bar was set for it, even if it already
// stood there. The month and list views take the date themselves and still return false, since no
// bar is involved.
bool Schedule::ShowDay(double dtNewDate) {
    try {
        const double d = Globals::GetDate(dtNewDate);
        if (m_viewMode == vmcMonth) {
            m_month->setSelDay(d);
            return false;
        }
        if (m_viewMode == vmcList) {
            m_list->setDisplayDate(d);
            m_list->RefreshAfterDateSet();
            return false;
        }
        QScrollBar* bar = dayBar();
        if (!bar)
            return false;
        long long p = DaysBetween(m_minDate, d);
        // These modes have one position per day and room, so a day starts at its offset times the
        // room count: the third day after m_minDate with 4 rooms is at 12.
        if (m_viewMode == 2 || m_viewMode == 4)
            p *= m_scheduleItems ? m_scheduleItems->SpecialRoomCount() : 0;
        // Both ends of the date range are included. A day in range but too late to stand first in
        // the view is still accepted, and moveToOrEnd takes the bar to its end.
        if (DaysBetween(m_minDate, d) < 0 || DaysBetween(d, m_maxDate) < 0)
            return false;
        moveToOrEnd(*bar, p);
        return true;
    } catch (const std::exception& e) {
        report(e, QStringLiteral("ShowDay"));
        return false;
    }
}

// Works only in modes 1 to 4, which have a time axis. A zero or negative increment is refused here
// because it divides below.
bool Schedule::ShowTime(double NewTime) {
    try {
        const double t = Globals::GetTime(NewTime);
        QScrollBar* bar = m_viewMode == 1 || m_viewMode == 2 ? m_vScroll
            : m_viewMode == 3 || m_viewMode == 4             ? m_hScroll
                                                             : nullptr;
        if (!bar || m_scheduleIncrement <= 0)
            return false;
        const ViewState s = viewState();
        const double start = ScheduleGeometry::GetStartTime(s);
        // Whole-number division picks the slot that contains the time: from 8:00 with 30-minute
        // slots, 9:50 is 110 minutes on and gives slot 3, which begins at 9:30.
        long long p = MinutesBetween(start, t) / m_scheduleIncrement;
        double end = start + static_cast<double>(ScheduleGeometry::GetTotalTimeCount(s)) * m_scheduleIncrement / 1440.0;
        // The bounds are sums of day fractions and may miss the given time by rounding, so a
        // DateMatch counts as equal at both ends. The end itself is included: 20 slots of 30
        // minutes from 8:00 accept 18:00, which then scrolls to the end.
        if (Globals::DateMatch(end, t, 0))
            end = t;
        const bool afterStart = start <= t || Globals::DateMatch(t, start, 0);
        const bool beforeEnd = t <= end || Globals::DateMatch(t, end, 0);
        if (!afterStart || !beforeEnd)
            return false;
        moveToOrEnd(*bar, p);
        return true;
    } catch (const std::exception& e) {
        report(e, QStringLiteral("ShowTime"));
        return false;
    }
}

bool Schedule::ShowRoom(const QString& strRoom) {
    try {
        if (!m_scheduleItems)
            return false;
        const int i = m_scheduleItems->SpecialRoomIndex(strRoom);
        // Indexes run from 1 to the room count; anything else is refused before a bar is touched.
        if (i < 1 || i > m_scheduleItems->SpecialRoomCount())
            return false;
        QScrollBar* bar = nullptr;
        switch (m_viewMode) {
            case 1:
            case 2:
            case 5: bar = m_hScroll; break;
            case 3:
            case 4:
            case 6: bar = m_vScroll; break;
            default: return false;
        }
        int p = i - 1;
        if (p < bar->minimum() || p > bar->maximum())
            p = bar->maximum();
        bar->setValue(p);
        // Setting a bar to the value it already has emits nothing, so the redraw is requested here
        // rather than left to the bar's signal.
        Refresh();
        return true;
    } catch (const std::exception& e) {
        report(e, QStringLiteral("ShowRoom"));
        return false;
    }
}

// Scrolls only as far as needed to bring the item's start into view and returns the item, whether
// or not the view could move. Null means that there are no items, the index does not exist or an
// error was reported.
std::shared_ptr<CScheduleEl> Schedule::ShowItem(int Index) {
    try {
        if (!m_scheduleItems || !m_scheduleItems->Exists(Index))
            return nullptr;
        const auto el = m_scheduleItems->Item(Index);
        if (m_viewMode >= 1 && m_viewMode <= 6) {
            const double d = el->StartDate(), first = GetFirstVisibleDay();
            // The visible days include both ends: with day 10 first and 7 visible, days 10 to 16
            // cause no scrolling.
            if (d < first || d > first + (GetVisibleDayCount() - 1))
                ShowDay(d);
            if (m_viewMode <= 4) {
                // The last visible slot is not counted, as it may be cut off. With 20 visible from
                // 8:00 and 30-minute slots, n becomes 19 and the latest start left alone is 18
                // slots on, at 17:00.
                int n = GetVisibleTimeCount();
                if (n > 1)
                    --n;
                const double t = el->GetStartTime(), fvt = GetFirstVisibleTime();
                if (t < fvt || t > fvt + static_cast<double>((n - 1) * m_scheduleIncrement) / 1440.0)
                    ShowTime(t);
            }
        } else if (m_viewMode == vmcMonth) {
            m_month->setSelDay(el->StartDate());
        } else if (m_viewMode == vmcList) {
            m_list->setSelectedItemId(el->Id());
        }
        return el;
    } catch (const std::exception& e) {
        report(e, QStringLiteral("ShowItem"));
        return nullptr;
    }
}

// The base class is not called, so the event stays accepted and does not pass on to the parent
// widget, even for keys that do nothing here.
void Schedule::keyPressEvent(QKeyEvent* event) {
    UserControl_KeyDown(win::VirtualKey(*event), win::ShiftState(event->modifiers()));
}

void Schedule::UserControl_KeyDown(int KeyCode, int Shift) {
    try {
        if (!m_enabled)
            return;
        SetToolTipClear();
        if (m_viewMode == vmcMonth || m_viewMode == vmcList)
            return;
        // Modes 5 and 6 ignore Home, End and the paging keys; the arrows still work there.
        const bool pages = m_viewMode != 5 && m_viewMode != 6;
        const bool ctrl = Shift & win::vbCtrlMask;
        auto pageBy = [&](int sign) {
            // The sum is made in 64 bits so it cannot overflow near the top of the range. Going up
            // a page of 19 from position 5 gives -14, which is clamped to the minimum.
            const long long target = m_vScroll->value() + static_cast<long long>(sign) * m_vScroll->pageStep();
            m_vScroll->setValue(
                static_cast<int>(std::clamp<long long>(target, m_vScroll->minimum(), m_vScroll->maximum())));
        };
        switch (KeyCode) {
            // This is the code of the F key, and the shift state is not looked at.
            case win::vbKeyA + ('F' - 'A'): GoFind(); break;
            case win::vbKeyUp: ProcessKeyUp(); break;
            case win::vbKeyDown: ProcessKeyDown(); break;
            case win::vbKeyLeft: ProcessKeyLeft(); break;
            case win::vbKeyRight: ProcessKeyRight(); break;
            case win::vbKeyPageUp:
                if (pages && m_vScroll->isEnabled())
                    pageBy(-1);
                break;
            case win::vbKeyPageDown:
                if (pages && m_vScroll->isEnabled())
                    pageBy(1);
                break;
            // Home and End move the horizontal bar, and with Ctrl the vertical one too. They need
            // no isEnabled test, because a bar disabled by SetupScrollBar has 0 as both its ends.
            case win::vbKeyHome:
                if (!pages)
                    break;
                if (ctrl && m_vScroll->value() > m_vScroll->minimum())
                    m_vScroll->setValue(m_vScroll->minimum());
                if (m_hScroll->value() > m_hScroll->minimum())
                    m_hScroll->setValue(m_hScroll->minimum());
                break;
            case win::vbKeyEnd:
                if (!pages)
                    break;
                if (ctrl && m_vScroll->value() < m_vScroll->maximum())
                    m_vScroll->setValue(m_vScroll->maximum());
                if (m_hScroll->value() < m_hScroll->maximum())
                    m_hScroll->setValue(m_hScroll->maximum());
                break;
            default: break;
        }
    } catch (const std::exception& e) {
        report(e, QStringLiteral("UserControl_KeyDown"));
    }
}

// The arrow handlers move their bar by one position and do nothing at its end or while it is
// disabled. A position can be a time slot, a day or a room, depending on the view mode and the
// bar.
void Schedule::ProcessKeyUp() {
    if (m_vScroll->isEnabled() && m_vScroll->value() > m_vScroll->minimum())
        m_vScroll->setValue(m_vScroll->value() - 1);
}

void Schedule::ProcessKeyDown() {
    if (m_vScroll->isEnabled() && m_vScroll->value() < m_vScroll->maximum())
        m_vScroll->setValue(m_vScroll->value() + 1);
}

void Schedule::ProcessKeyLeft() {
    if (m_hScroll->isEnabled() && m_hScroll->value() > m_hScroll->minimum())
        m_hScroll->setValue(m_hScroll->value() - 1);
}

void Schedule::ProcessKeyRight() {
    if (m_hScroll->isEnabled() && m_hScroll->value() < m_hScroll->maximum())
        m_hScroll->setValue(m_hScroll->value() + 1);
}
