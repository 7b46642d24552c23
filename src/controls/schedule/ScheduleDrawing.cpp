// The grid views' frame: cell grids, day and room headers, the event band, the time margin
// and the colour tabs. Refresh paints them in its fixed order; later steps paint over
// earlier ones where they overlap.
#include "controls/schedule/Schedule.h"

#include "controls/schedule/ScheduleCanvas.h"
#include "controls/schedule/ScheduleSlotLabels.h"
#include "platform/vb/Format.h"
#include "platform/win/OleColor.h"

#include <algorithm>
#include <cmath>

using namespace ScheduleGeometry;

namespace {
constexpr int kWhite = 0xFFFFFF;
constexpr int kScheduleDrawingButtonFace = static_cast<int>(win::vbButtonFace);
constexpr int kScheduleDrawingButtonShadow = static_cast<int>(win::vbButtonShadow);
constexpr int kCellText = Globals::DT_CENTER | Globals::DT_VCENTER; // days
constexpr int kRoomText = Globals::DT_VCENTER; // rooms

// Under the default rounding mode a tie goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4,
// unlike std::lround.
int roundToInt(double x) { return static_cast<int>(std::nearbyint(x)); }

QString dateText(double serial, const QString& pattern) { return vb::Format(serial, pattern); }

// The first visible slot of the day.
int firstSlot(const ViewState& s) {
    // Slots count from 0 at the day's start time: with a start of 8:00, a first visible time of
    // 9:30 and 30-minute slots, this is 90 / 30 = 3. An increment of 0 or less answers 0 instead
    // of dividing by it.
    return s.increment > 0
        ? static_cast<int>(MinutesBetween(ScheduleGeometry::GetStartTime(s), ScheduleGeometry::GetFirstVisibleTime(s)) /
                           s.increment)
        : 0;
}

// The columns drawn: those in view, but none past the last one.
int drawnColumns(const ViewState& s) {
    const int cols = ScheduleGeometry::GetVisibleColumnCount(s), first = ScheduleGeometry::GetFirstVisibleColumn(s),
              total = ScheduleGeometry::GetTotalColumnCount(s);
    // `first` is the number of columns scrolled off to the left. With 7 columns in total, 5
    // scrolled off and room for 4, 5 + 4 exceeds 7 and only 2 are drawn. The result is negative if
    // `first` lies past the end, so DrawGridLines clamps it.
    return first + cols > total ? total - first : cols;
}

int daysFromFirstVisibleToMax(const ViewState& s) {
    // The + 1 counts both ends: from the 3rd to a maximum date on the 5th is 3 days. A first
    // visible day beyond the maximum can give 0 or less, which DrawGridLines clamps to no rows.
    return static_cast<int>(DaysBetween(ScheduleGeometry::GetFirstVisibleDay(s), s.maxDate) + 1);
}
} // namespace

// The result depends on earlier calls: the first label of each half of the day carries "am" or
// "pm" in place of its minutes, and later ones carry digits. Labels must therefore be requested
// once per slot, in drawing order, from a labeller made for that pass.
SlotLabel SlotLabeller::label(int minutes) {
    // Minutes past midnight wrap into the next day: 1470 gives hour 24 % 24 = 0 and minute 30.
    const int hour = (minutes / 60) % 24, minute = minutes % 60;
    const int maxHour = Globals::GetMaxHour(m_timeFormat);
    SlotLabel l;
    int shown = hour % maxHour;
    // A 12-hour clock has no hour 0, so a remainder of 0 is shown as the maximum hour itself.
    if (m_timeFormat == Hour12 && shown == 0)
        shown = maxHour;
    l.hour = QString::number(shown);
    l.onTheHour = minute == 0;
    const QString twoDigits = QStringLiteral("%1").arg(minute, 2, 10, QLatin1Char('0'));
    if (m_timeFormat == Hour12) {
        const bool pm = hour >= 12;
        // A reference, so that setting `used` below marks the member flag for the later calls.
        // Slots at 11:00, 11:30 and 12:00 on a fresh labeller get "am", "30" and "pm" when
        // m_displayMinutes is 2.
        bool& used = pm ? m_pmUsed : m_amUsed;
        l.minute = used ? twoDigits : QString::fromLatin1(pm ? "pm" : "am");
        if (!used)
            used = true;
    } else {
        l.minute = twoDigits;
    }
    // Minutes off the hour are shown only with m_displayMinutes 2 or time layout 1; on the hour
    // the "00" or the marker stays in every setting.
    if (m_displayMinutes != 2 && minute != 0 && m_timeLayout != 1)
        l.minute.clear();
    // A marker is set off by a space and digits by a colon, as in "9 am" and "9:30".
    const bool marker = l.minute == QLatin1String("am") || l.minute == QLatin1String("pm");
    l.combined = l.hour + (marker ? QStringLiteral(" ") : QStringLiteral(":")) + l.minute;
    return l;
}

// Each call makes a new canvas over the same screen image, starting from the screen's own font. A
// size or bold setting made by one drawing method therefore doesn't carry over into the next.
ScheduleCanvas Schedule::canvas() const { return ScheduleCanvas(m_picScreen->image(), m_picScreen->font()); }

void Schedule::reportDrawing(const std::exception& e, const char* procedure) {
    const QString name = QString::fromLatin1(procedure);
    // Painting repeats, so a lasting failure would be reported on each repaint; remembering the
    // procedure name lets just its first failure through.
    if (m_drawingReported.contains(name))
        return;
    m_drawingReported.insert(name);
    report(e, name);
}

void Schedule::DrawGridLines() {
    try {
        const ViewState s = viewState();
        const int mode = s.viewMode;
        // These two modes lay out rooms inside days, so without rooms there are no cells to draw.
        if ((mode == 2 || mode == 4) && s.roomCount == 0)
            return;
        const int cols = drawnColumns(s);
        int rows = 0;
        switch (mode) {
            case 1:
            case 2: {
                const int s0 = firstSlot(s);
                // Rows are the slots from the first visible one to the end of the view or of the
                // day, whichever comes first: from slot 40 with 12 visible and 48 in total,
                // min(52, 48) - 40 = 8.
                rows = std::min(s0 + ScheduleGeometry::GetVisibleTimeCount(s), ScheduleGeometry::GetTotalTimeCount(s)) -
                    s0;
                break;
            }
            case 3:
            case 5: rows = std::min(ScheduleGeometry::GetVisibleRowCount(s), daysFromFirstVisibleToMax(s)); break;
            case 4:
                // One row per room per day. Rooms are numbered from 1, so the first day loses the
                // rooms scrolled off above: 3 rooms, 2 days left and first visible room 2 give 3 *
                // 2 - 1 = 5 rows.
                rows = std::min(ScheduleGeometry::GetVisibleRowCount(s),
                                s.roomCount * daysFromFirstVisibleToMax(s) -
                                    (ScheduleGeometry::GetFirstVisibleRoom(s) - 1));
                break;
            case 6:
                // One row per room, counting the first visible one: with 5 rooms and room 4 on
                // top, 5 - 4 + 1 = 2 rows remain.
                rows = std::min(ScheduleGeometry::GetVisibleRowCount(s),
                                s.roomCount - ScheduleGeometry::GetFirstVisibleRoom(s) + 1);
                break;
            default: return;
        }
        drawCellGrid(std::max(0, cols), std::max(0, rows), mode == 1 || mode == 2);
    } catch (const std::exception& e) {
        reportDrawing(e, "DrawGridLines");
    }
}

void Schedule::drawCellGrid(int cols, int rows, bool timeLeft) {
    const ViewState s = viewState();
    ScheduleCanvas dc = canvas();
    const int lm = ScheduleGeometry::GetLeftMarginCor(s), hs = ScheduleGeometry::GetHeaderSize(s),
              cw = ScheduleGeometry::GetColumnWidth(s), rh = s.rowHeight;
    const int w = cols * cw, g = rows * rh;
    if (timeLeft) {
        // Row lines on the row boundaries; columns parted by white bars four pixels wide.
        const int top = hs + ScheduleGeometry::GetEventBand(s);
        // Bottom edges are exclusive, so the extra pixel makes room for the closing row line at
        // top + g. Capping at the client height keeps the column bars from running on below the
        // view.
        const int bottom = top + std::min(g, ScheduleGeometry::ClientHeight(s)) + 1;
        dc.rectangle(lm, top, lm + w, bottom, m_foreColor, m_backColor);
        if (!m_gridLines)
            return;
        for (int k = 0; k <= rows; ++k)
            dc.line(lm, top + k * rh, lm + w, top + k * rh, m_foreColor);
        dc.line(lm, top, lm, bottom, m_foreColor);
        for (int j = 1; j <= cols - 1; ++j)
            dc.rectangle(lm + j * cw - 2, top, lm + j * cw + 2, bottom, m_foreColor, kWhite);
        dc.line(lm + w - 1, top, lm + w - 1, bottom, m_foreColor);
        return;
    }
    // Single lines on the last pixel row and column of each cell.
    dc.rectangle(lm, hs, lm + w, hs + g, m_foreColor, m_backColor);
    if (!m_gridLines)
        return;
    // The row for k = 0 falls one pixel above the grid, on the last pixel row of the header area,
    // and the one for k = rows lands on the outline's bottom edge.
    for (int k = 0; k <= rows; ++k)
        dc.line(lm, hs + k * rh - 1, lm + w, hs + k * rh - 1, m_foreColor);
    for (int i = 1; i <= cols; ++i)
        dc.line(lm + i * cw - 1, hs - 1, lm + i * cw - 1, hs + g, m_foreColor);
}

void Schedule::DrawHeaders() {
    try {
        const ViewState s = viewState();
        const int lm = ScheduleGeometry::GetLeftMarginCor(s), hs = ScheduleGeometry::GetHeaderSize(s),
                  cw = ScheduleGeometry::GetColumnWidth(s), rh = s.rowHeight;
        // Modes 1 and 2 run time down the left, with days, or rooms within days, across the top; 3
        // and 4 turn that sideways; 5 and 6 cross days with rooms and have no time axis. The
        // coordinate passed as 0 tells the helpers which axis stays fixed.
        switch (s.viewMode) {
            case 1: DrawHeadersDay(lm, 0, cw, ScheduleGeometry::GetDayHeaderSize(s)); break;
            case 2: DrawHeadersRoomsInDays(lm, 0); break;
            case 3: DrawHeadersDay(0, hs, ScheduleGeometry::GetDayHeaderSize(s), rh); break;
            case 4: DrawHeadersRoomsInDays(0, hs); break;
            case 5:
                DrawHeadersDay(0, hs, ScheduleGeometry::GetDayHeaderSize(s), rh);
                DrawHeadersRoom(lm, 0, cw, ScheduleGeometry::GetRoomHeaderSize(s), 0, 0,
                                ScheduleGeometry::GetFirstVisibleRoom(s), ScheduleGeometry::GetVisibleRoomCount(s));
                break;
            case 6:
                DrawHeadersDay(lm, 0, cw, ScheduleGeometry::GetDayHeaderSize(s));
                DrawHeadersRoom(0, hs, ScheduleGeometry::GetRoomHeaderSize(s), rh, 0, 0,
                                ScheduleGeometry::GetFirstVisibleRoom(s), ScheduleGeometry::GetVisibleRoomCount(s));
                break;
            default: break;
        }
    } catch (const std::exception& e) {
        reportDrawing(e, "DrawHeaders");
    }
}

// Steps along the axis whose start is above 0: x > 0 moves right by w and y > 0 moves down by h. A
// caller has to pass 0 for the fixed axis, or the cells would run diagonally, and a positive start
// for the other, or they would all land on one spot.
void Schedule::DrawHeadersDay(int x, int y, int w, int h) {
    try {
        const ViewState s = viewState();
        const long long d0 = ScheduleGeometry::DaysBetween(s.minDate, ScheduleGeometry::GetFirstVisibleDay(s));
        // The loop includes d1, so it draws one day more than the visible count unless the range
        // ends first: from day 3 with 7 visible and 30 in total it draws days 3 to 10.
        const long long d1 = std::min<long long>(d0 + ScheduleGeometry::GetVisibleDayCount(s),
                                                 ScheduleGeometry::GetTotalDayCount(s) - 1);
        for (long long i = d0; i <= d1; ++i) {
            DrawHeaderCell(x, y, x + w, y + h, m_dayRoomForeColor, m_dayRoomBackColor,
                           dateText(s.minDate + static_cast<double>(i), m_headerDateFormat), kCellText);
            if (x > 0)
                x += w;
            if (y > 0)
                y += h;
        }
    } catch (const std::exception& e) {
        reportDrawing(e, "DrawHeadersDay");
    }
}

// Steps like DrawHeadersDay, but takes a fixed offset in dx and dy. The offset is kept out of x
// and y because a nonzero value there would count as a direction to step in; this is how rooms sit
// below or beside their day header and still advance along one axis.
void Schedule::DrawHeadersRoom(int x, int y, int w, int h, int dx, int dy, int first, int count) {
    try {
        // Without items there are 0 rooms, so the loop doesn't run and m_scheduleItems isn't
        // dereferenced.
        const int rooms = m_scheduleItems ? m_scheduleItems->SpecialRoomCount() : 0;
        first = std::max(first, 1);
        const int last = std::min(first + count, rooms);
        for (int r = first; r <= last; ++r) {
            DrawHeaderCell(x + dx, y + dy, x + dx + w, y + dy + h, m_dayRoomForeColor, m_dayRoomBackColor,
                           m_scheduleItems->SpecialRoomName(r), kRoomText);
            if (x > 0)
                x += w;
            if (y > 0)
                y += h;
        }
    } catch (const std::exception& e) {
        reportDrawing(e, "DrawHeadersRoom");
    }
}

void Schedule::DrawHeadersRoomsInDays(int x0, int y0) {
    try {
        const ViewState s = viewState();
        const bool across = s.viewMode == 2;
        const int cw = ScheduleGeometry::GetColumnWidth(s), rh = s.rowHeight;
        const int roomW = across ? cw : ScheduleGeometry::GetRoomHeaderSize(s),
                  roomH = across ? ScheduleGeometry::GetRoomHeaderSize(s) : rh;
        const int dx = across ? 0 : ScheduleGeometry::GetDayHeaderSize(s),
                  dy = across ? ScheduleGeometry::GetDayHeaderSize(s) : 0;
        const int limit = across ? ScheduleGeometry::GetVisibleColumnCount(s) : ScheduleGeometry::GetVisibleRowCount(s);
        // `count` acts as the number of the last room shown for the day, and `used` as the columns
        // or rows already taken by earlier days. Only the first day can start at a later room,
        // since scrolling may have cut off its beginning.
        int first = ScheduleGeometry::GetFirstVisibleRoom(s), count = s.roomCount, used = 0;
        const double fvd = ScheduleGeometry::GetFirstVisibleDay(s);
        const int days = ScheduleGeometry::GetVisibleDayCount(s);
        for (int i = 1; i <= days; ++i) {
            const int x = across ? x0 + used * cw : 0, y = across ? 0 : y0 + used * rh;
            DrawHeadersRoom(x, y, roomW, roomH, dx, dy, first, count);
            // The day header spans exactly the rooms from `first` to `count`: rooms 2 to 3 make it
            // 2 cells long.
            const int n = count - first + 1;
            const QString day = dateText(fvd + (i - 1), m_headerDateFormat);
            if (across)
                DrawHeaderCell(x, 0, x + n * cw, ScheduleGeometry::GetRoomHeaderSize(s), m_dayRoomForeColor,
                               m_dayRoomBackColor, day, kCellText);
            else
                DrawHeaderCell(0, y, ScheduleGeometry::GetDayHeaderSize(s), y + n * rh, m_dayRoomForeColor,
                               m_dayRoomBackColor, day, kCellText);
            used += n;
            first = 1;
            // The next day may take only what is left of the view: with 3 rooms, a limit of 4 and
            // 2 cells used, it gets rooms 1 and 2.
            if (count > limit - used)
                count = limit - used;
        }
    } catch (const std::exception& e) {
        reportDrawing(e, "DrawHeadersRoomsInDays");
    }
}

void Schedule::DrawHeaderCell(int left, int top, int right, int bottom, int textColour, int backColour,
                              const QString& text, int format) {
    // A failing cell never stops a header.
    try {
        ScheduleCanvas dc = canvas();
        dc.setFontSize(10);
        dc.rectangle(left, top, right, bottom, textColour, backColour);
        dc.edge(left, top, right, bottom, controls::PixelPainter::RaisedInner);
        // A cell just one line plus 4 pixels high gets the smaller inset, which leaves the text
        // exactly GetLineHeight; an inset of 4 would cut it down by another 4 pixels.
        const int inset = bottom - top == GetLineHeight + 4 ? 2 : 4;
        dc.text(text, RECT{left + 2, top + inset, right - 2, bottom - inset}, textColour, format);
    } catch (...) {
        // Drawing only; the next paint draws it again.
    }
}

void Schedule::DrawEventHeader() {
    try {
        const ViewState s = viewState();
        if (s.viewMode < 1 || s.viewMode > 4)
            return;
        const int n = ScheduleGeometry::GetVisibleColumnCount(s), fvc = ScheduleGeometry::GetFirstVisibleColumn(s),
                  total = ScheduleGeometry::GetTotalColumnCount(s);
        const int cw = ScheduleGeometry::GetColumnWidth(s);
        // Near the last column the band ends with the columns that exist: 7 in total, 5 scrolled
        // off and 4 visible give 2 widths. Elsewhere it is cut at the client width.
        const int w = fvc + n > total ? (total - fvc) * cw : std::min(n * cw, ScheduleGeometry::ClientWidth(s));
        const int lm = ScheduleGeometry::GetLeftMarginCor(s), hs = ScheduleGeometry::GetHeaderSize(s);
        // The extra pixel puts the band's bottom outline on row hs + band, which is also the top
        // line of the grid in modes 1 and 2, so the two share one line.
        canvas().rectangle(lm, hs, lm + w, hs + ScheduleGeometry::GetEventBand(s) + 1, m_foreColor, kScheduleDrawingButtonShadow);
    } catch (const std::exception& e) {
        reportDrawing(e, "DrawEventHeader");
    }
}

void Schedule::DrawTimeMargin() {
    try {
        if (m_viewMode == 1 || m_viewMode == 2)
            DrawTimeMarginLeft();
        else if (m_viewMode == 3 || m_viewMode == 4)
            DrawTimeMarginTop();
    } catch (const std::exception& e) {
        reportDrawing(e, "DrawTimeMargin");
    }
}

void Schedule::DrawTimeMarginLeft() {
    try {
        const ViewState s = viewState();
        ScheduleCanvas dc = canvas();
        dc.setFontSize(10);
        const int tmw = m_timeMarginWidth, rh = s.rowHeight, inc = s.increment;
        if (inc <= 0)
            return;
        // Rows per hour, for example 4 for 15-minute slots. It serves below to find the rows that
        // begin an hour.
        const int rph = 60 / inc;
        const int s0 = firstSlot(s),
                  s1 = std::min(s0 + ScheduleGeometry::GetVisibleTimeCount(s), ScheduleGeometry::GetTotalTimeCount(s));
        const int top = ScheduleGeometry::GetHeaderSize(s) + ScheduleGeometry::GetEventBand(s);
        dc.rectangle(0, 0, tmw, top + (s1 - s0) * rh, m_timeBackColor, m_timeBackColor);

        const bool oneLabel = SlotLabeller::oneLabelPerSlot(m_timeLayout, inc);
        // Hours end at about 65% of the margin and minutes take the rest: a margin 60 wide gives
        // x65 = 39 for the short lines and xh = 36 for the right edge of the hour text.
        const int x65 = roundToInt(tmw * 0.65), xh = roundToInt((tmw - 2) * 0.65 + 2 - 4);
        // Rounded, not cut, because a time such as 8:20 has no exact binary fraction and could
        // come out just below 500 minutes.
        const int startMinutes = static_cast<int>(std::lround(ScheduleGeometry::GetStartTime(s) * 1440));
        SlotLabeller labels(m_timeFormat, m_displayMinutes, m_timeLayout);
        int y = top;
        for (int i = s0; i < s1; ++i) {
            y = top + (i - s0) * rh;
            // A full-width line marks the start of an hour. If the view starts inside one, its
            // first row gets a short line: with 15-minute slots and s0 = 2, row 2 is short and row
            // 4 is full.
            if (m_timeLayout == 1 || i % rph == 0)
                dc.line(0, y, tmw, y, kScheduleDrawingButtonShadow);
            else if (i == s0)
                dc.line(x65, y, tmw, y, kScheduleDrawingButtonShadow);
            // This bottom line shares its y with the top of the next row, which is drawn later, so
            // a full hour line there covers the short one.
            if (inc == 60 || m_timeLayout == 1)
                dc.line(0, y + rh, tmw, y + rh, kScheduleDrawingButtonShadow);
            else
                dc.line(x65, y + rh, tmw, y + rh, kScheduleDrawingButtonShadow);
            const SlotLabel label = labels.label(startMinutes + i * inc);
            const int flags = Globals::DT_RIGHT | Globals::DT_END_ELLIPSIS;
            if (oneLabel) {
                dc.text(label.combined, RECT{2, y + 2, tmw, y + 2 + rh}, m_timeForeColor, flags);
            } else {
                if (label.onTheHour) {
                    // The large bold hour is drawn over two row heights, then size and weight go
                    // back so that the minutes and the following rows keep the small font.
                    const double before = dc.fontSize();
                    dc.setFontSize(20);
                    dc.setBold(true);
                    dc.text(label.hour, RECT{2, y + 2, xh, y + 2 + 2 * rh}, m_timeForeColor, flags);
                    dc.setFontSize(static_cast<int>(before));
                    dc.setBold(false);
                }
                dc.text(label.minute, RECT{2, y + 2, tmw, y + 2 + 2 * rh}, m_timeForeColor, flags);
            }
        }
        if (s1 > s0)
            dc.line(0, top + (s1 - s0) * rh, tmw, top + (s1 - s0) * rh, kScheduleDrawingButtonShadow);
    } catch (const std::exception& e) {
        reportDrawing(e, "DrawTimeMarginLeft");
    }
}

void Schedule::DrawTimeMarginTop() {
    try {
        const ViewState s = viewState();
        ScheduleCanvas dc = canvas();
        const int inc = s.increment;
        if (inc <= 0)
            return;
        const int rph = 60 / inc, total = ScheduleGeometry::GetTotalTimeCount(s);
        const int s0 = firstSlot(s);
        int s1 = s0 + ScheduleGeometry::GetVisibleTimeCount(s);
        // Here s1 is the last slot drawn, not one past it as in DrawTimeMarginLeft, hence total -
        // 1, the + 1 in the background width and the <= in the loop.
        if (s1 >= total)
            s1 = total - 1;
        dc.setFontSize(10);
        dc.setBold(true);
        const int lm = ScheduleGeometry::GetLeftMarginCor(s), hs = ScheduleGeometry::GetHeaderSize(s),
                  cw = ScheduleGeometry::GetColumnWidth(s), band = hs + ScheduleGeometry::GetEventBand(s);
        dc.rectangle(0, 0, lm, band, kScheduleDrawingButtonFace, kScheduleDrawingButtonFace);
        dc.rectangle(lm, 0, lm + (s1 - s0 + 1) * cw, band, m_timeBackColor, m_timeBackColor);

        const bool oneLabel = SlotLabeller::oneLabelPerSlot(m_timeLayout, inc);
        const int startMinutes = static_cast<int>(std::lround(ScheduleGeometry::GetStartTime(s) * 1440));
        // `off` is the width of the part of the first hour that is scrolled away: 15-minute slots,
        // s0 = 2 and 20-pixel columns give 2 * 20 = 40.
        const int off = (s0 % rph) * cw, half = hs / 2;
        const int flags = Globals::DT_CENTER | Globals::DT_END_ELLIPSIS;
        constexpr int raised = controls::PixelPainter::RaisedInner;
        SlotLabeller labels(m_timeFormat, m_displayMinutes, m_timeLayout);
        int x = lm;
        for (int i = s0; i <= s1; ++i) {
            const SlotLabel label = labels.label(startMinutes + i * inc);
            if (oneLabel) {
                dc.edge(x, 0, x + cw, hs, raised);
                dc.text(label.combined, RECT{x, 0, x + cw, hs}, m_timeForeColor, flags);
            } else if (label.onTheHour || i == s0) {
                // An hour cell spans all its slots. The first one is shortened by `off` so that it
                // ends where the next hour begins: 4 * 20 - 40 = 40 pixels. It is drawn even when
                // the view starts mid-hour, so those slots still show their hour.
                const int right = x + rph * cw - (i == s0 ? off : 0);
                dc.edge(x, 0, right, hs - half, raised);
                dc.text(label.hour, RECT{x, 0, right, hs - half}, m_timeForeColor, flags);
                dc.edge(x, half, x + cw, 2 * half, raised);
                dc.text(label.minute, RECT{x, half, x + cw, 2 * half}, m_timeForeColor, flags);
            } else {
                dc.edge(x, half, x + cw, hs, raised);
                dc.text(label.minute, RECT{x, half, x + cw, hs}, m_timeForeColor, flags);
            }
            x += cw;
        }
    } catch (const std::exception& e) {
        reportDrawing(e, "DrawTimeMarginTop");
    }
}

bool Schedule::TabsVisible() { return m_providerBar && m_scheduleItems && m_scheduleItems->SpecialProviderCount() > 0; }

void Schedule::DrawTabs() {
    // Tabs that are not drawn cannot be clicked.
    m_categoryTabRect = RECT{};
    m_providerTabRect = RECT{};
    try {
        if ((m_viewMode != 1 && m_viewMode != 2) || !m_tabVisible)
            return;
        const ViewState s = viewState();
        ScheduleCanvas dc = canvas();
        const int tmw = m_timeMarginWidth,
                  corner = ScheduleGeometry::GetHeaderSize(s) + ScheduleGeometry::GetEventBand(s);
        // Two tabs are stacked in the corner, each at most 16 pixels high: a corner of 40 gives
        // 16, and one of 20 gives 10.
        const int h = std::min(corner / 2, 16);
        // The corner is painted before the TabsVisible test, so it is blanked even when no tabs
        // follow.
        dc.rectangle(0, 0, tmw, corner, kScheduleDrawingButtonFace, kScheduleDrawingButtonFace);
        if (!TabsVisible())
            return;
        m_categoryTabRect = RECT{tmw - 16, 0, tmw, h};
        m_providerTabRect = RECT{tmw - 16, h, tmw, 2 * h};
        for (const RECT& tab : {m_categoryTabRect, m_providerTabRect}) {
            dc.rectangle(tab.Left, tab.Top, tab.Right, tab.Bottom, kScheduleDrawingButtonFace, kScheduleDrawingButtonFace);
            dc.edge(tab.Left, tab.Top, tab.Right, tab.Bottom, controls::PixelPainter::Raised);
        }
        // Any selection other than 2 puts the check mark on the category tab.
        const RECT& checked = SelTab() == 2 ? m_providerTabRect : m_categoryTabRect;
        dc.image(checked.Left + (checked.Right - checked.Left) / 2 - 4, checked.Top + 4,
                 ImageList1(QStringLiteral("check")));
        dc.line(0, corner, tmw, corner, m_foreColor);
    } catch (const std::exception& e) {
        reportDrawing(e, "DrawTabs");
    }
}

// Both points must lie inside the same tab for a hit. Returns true on a hit whichever button is
// given, and false in the other view modes or after an error.
bool Schedule::OverTab(int X1, int Y1, int X2, int Y2, int Button) {
    try {
        if (m_viewMode != 1 && m_viewMode != 2)
            return false;
        auto inside = [](const RECT& r, int x, int y) {
            // The comparisons are strict, so the border pixels at the left and top don't count,
            // and an empty rectangle contains no point.
            return r.Left < x && x < r.Right && r.Top < y && y < r.Bottom;
        };
        const struct {
            const RECT& rect;
            int tab;
            QString heading;
        } tabs[] = {
            {m_categoryTabRect, 1, m_scheduleItems ? m_scheduleItems->SpecialCategoryHeaderName() : QString()},
            {m_providerTabRect, 2, m_scheduleItems ? m_scheduleItems->SpecialProviderHeaderName() : QString()},
        };
        for (const auto& t : tabs) {
            if (!inside(t.rect, X1, Y1) || !inside(t.rect, X2, Y2))
                continue;
            const RECT r = t.rect; // the redraw below writes the rectangles anew
            // Only button 1 switches tabs, and only to one not yet selected, which spares a
            // needless redraw; any other value just shows the tooltip. The selection is set before
            // Refresh because DrawTabs reads it to place the check mark.
            if (Button == 1 && SelTab() != t.tab) {
                setSelTab(t.tab);
                Refresh();
            }
            SetToolTip(t.heading, r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top, picScreenHandle());
            return true;
        }
        return false;
    } catch (const std::exception& e) {
        report(e, QStringLiteral("OverTab"));
        return false;
    }
}
