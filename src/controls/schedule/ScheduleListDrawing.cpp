// The list view's painting (rows, details page, headings, footer, binder, frame), its time
// texts, layout, and its mouse, keys and buttons.
#include "controls/schedule/ScheduleList.h"

#include "controls/schedule/Schedule.h"
#include "controls/schedule/ScheduleCanvas.h"
#include "controls/schedule/ScheduleDates.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>
#include <algorithm>
#include <cmath>

namespace {
// The cast is needed because 0x8000000D does not fit a signed int. The result is negative, so it
// cannot equal a plain colour setting such as 0xFFFFFF.
constexpr int kScheduleListDrawingHighlight = static_cast<int>(0x8000000D);
constexpr int kScheduleListDrawingHighlightText = static_cast<int>(0x8000000E);
constexpr int kGrayText = static_cast<int>(0x80000011);

// Measures in the font the canvas holds at that moment, so set the size before calling this or the
// returned width belongs to another size.
int textWidth(const ScheduleCanvas& dc, const QString& text) {
    return controls::PixelPainter::textWidth(dc.font(), text);
}
} // namespace

// Works in whole minutes of one day: 0.375 plus 5 minutes is 540 + 5 = 545, hour 9 and minute 5.
// Whole days in dtTime drop out, and an end past midnight wraps: 23:30 plus 60 minutes is 1470,
// which leaves 30 and reads "12:30a".
QString ScheduleList::FormatTime(double dtTime, int minutes, int timeFormat) {
    // Rounds instead of truncating, since a time stored as a fraction of a day may come out just
    // under its minute.
    const long long total = std::llround((dtTime + minutes / 1440.0) * 1440);
    // The second modulo keeps negative totals in range: -30 becomes 1410, which is 23:30.
    const int m = static_cast<int>(((total % 1440) + 1440) % 1440);
    const int hour = m / 60, minute = m % 60;
    // Hours 0 and 12 both show as 12, and the suffix tells them apart.
    if (timeFormat == Hour12)
        return QStringLiteral("%1:%2%3")
            .arg(hour % 12 == 0 ? 12 : hour % 12)
            .arg(minute, 2, 10, QLatin1Char('0'))
            .arg(hour >= 12 ? QLatin1Char('p') : QLatin1Char('a'));
    return QStringLiteral("%1:%2").arg(hour, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0'));
}

// Uses the real length of the year, so 1 March 2004 gives "61/305" in a leap year. A value that is
// no date gives an empty text.
QString ScheduleList::FooterText(double date) {
    const auto d = ScheduleDates::toDate(date);
    if (!d)
        return QString();
    return QStringLiteral("%1/%2").arg(d->dayOfYear()).arg(d->daysInYear() - d->dayOfYear());
}

// A row without an appointment is a free slot and shows its own start time. A timed appointment
// puts its range first: start 0.375 with length 90 reads "9:00a - 10:30a" on the 12-hour clock,
// then two spaces and the display text.
QString ScheduleList::RowText(const CListBoxEl& row) const {
    if (!row.ScheduleItem)
        return FormatTime(row.StartTime, 0);
    const CScheduleEl& el = *row.ScheduleItem;
    QString prefix;
    // A start time of 0 counts as having no time, so such an appointment shows its text alone, as
    // an event does.
    if (!el.IsEvent() && el.StartTime() != 0)
        prefix = FormatTime(el.StartTime(), 0) + QStringLiteral(" - ") + FormatTime(el.StartTime(), el.Length()) +
            QStringLiteral("  ");
    return prefix + el.DisplayText();
}

ScheduleCanvas ScheduleList::canvas() { return ScheduleCanvas(m_picScreen->image(), font()); }

// Wipes the picture only. The rows, the selection and the scroll position stay, and the next
// Refresh paints them again.
void ScheduleList::ClrScreen() {
    m_picScreen->clear(BackColor);
    m_picScreen->update();
}

// A deep copy, so later painting on the screen does not alter the image handed out.
QImage ScheduleList::GetPrintImage() const { return m_picScreen->image().copy(); }

// --- layout ---------------------------------------------------------------------------

void ScheduleList::resizeEvent(QResizeEvent*) {
    // At 200 pixels or less either way, the last layout and picture are kept, and the metrics
    // still describe that earlier size.
    if (width() <= 200 || height() <= 200)
        return;
    m_viewWidth = width();
    m_viewHeight = height();
    m_picScreen->setGeometry(0, 0, m_viewWidth, m_viewHeight);
    // The view size must be stored first, because VisibleRows() is worked out from it. A height of
    // 400 gives a list height of 400 - 42 - 16 - 12 = 330, so 18 whole rows and a scroll height of
    // 324.
    m_scrollHeight = VisibleRows() * ListRowHeight;
    placeButtons();
    Refresh();
}

void ScheduleList::placeButtons() {
    const int barWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // A button as wide as the scroll bar ends at PageWidth() + 6, the x of the binder line.
    const int left = PageWidth() - barWidth + 6;
    m_btnUp->move(left, ListTop);
    // The lower button ends where the last whole row ends, not at the bottom of the list area,
    // which may have a partial row left over.
    m_btnDn->move(left, ListTop + VisibleRows() * ListRowHeight - m_btnDn->height());
    m_btnUp->raise();
    m_btnDn->raise();
}

// --- painting -------------------------------------------------------------------------

void ScheduleList::Refresh() {
    // m_refreshing turns away a call that arrives while a painting is still running. In all of
    // these cases the old picture stays.
    if (!m_autoRedraw || !isEnabled() || !m_items || m_refreshing)
        return;
    m_refreshing = true;
    try {
        ScheduleCanvas dc = canvas();
        dc.setFontSize(10);
        m_picScreen->clear(BackColor);
        dc.rectangle(0, 0, m_viewWidth, m_viewHeight, BackColor, BackColor);
        // Set before any row is drawn, because drawing the selected row also fills the details
        // page from this position. A width of 800 gives pages of 394 and a right page starting at
        // 406.
        m_rightPageLeft = PageWidth() + 12;
        DrawAppts(dc);
        // Painted after the plain rows so that the highlight covers the plain version. The check
        // is on because the selection may be null or scrolled out of view; the details page then
        // stays blank.
        DrawItem(dc, m_selected, true, true);
        DrawHeaderLeft(dc);
        DrawHeaderRight(dc);
        DrawFooter(dc);
        DrawBinders(dc);
        // The frame goes last, since the footer's fill runs over the left and bottom edges.
        DrawBorder(dc);
    } catch (const std::exception& e) {
        report(e, "Refresh");
    }
    m_picScreen->update();
    // Reached after a caught exception too, so one failed painting does not block the following
    // ones.
    m_refreshing = false;
}

// Relies on the rows being in index order: rows scrolled out above have a Top over the list and
// are skipped, and the first index past the view ends the loop. With scroll position 4 and 18
// visible rows, rows 5 to 22 are drawn.
void ScheduleList::DrawAppts(ScheduleCanvas& dc) {
    const int last = TopRow() + VisibleRows();
    for (const auto& row : m_rows.rows()) {
        if (row->Top < ListTop)
            continue;
        if (row->Index() >= last)
            break;
        DrawItem(dc, row, false, false);
    }
}

void ScheduleList::DrawItem(const CListBoxCol::ElPtr& row, bool selected) {
    // The view width is 0 until a first large enough resize, and there is nothing to draw on
    // before that.
    if (!m_autoRedraw || m_viewWidth == 0)
        return;
    ScheduleCanvas dc = canvas();
    dc.setFontSize(10);
    DrawItem(dc, row, selected, true);
}

void ScheduleList::DrawItem(ScheduleCanvas& dc, const CListBoxCol::ElPtr& row, bool selected, bool check) {
    try {
        // DrawAppts has already made these tests for its rows and passes check as false; other
        // callers may hand in a null or hidden row.
        if (check && (!row || row->Top < ListTop || row->Index() >= TopRow() + VisibleRows()))
            return;
        if (!row)
            return;
        const int P = PageWidth();
        const int band = selected ? kScheduleListDrawingHighlight : BackColor;
        dc.rectangle(6, row->Top, P - 6, row->Top + ListRowHeight, band, band);
        dc.text(RowText(*row), RECT{14, row->Top, P - 6, row->Top + ListRowHeight},
                selected ? kScheduleListDrawingHighlightText : ForeColor, Globals::DT_LEFT);
        // The separator takes the last pixel line of the 18-pixel row, so it must follow the fill
        // of the band.
        dc.line(6, row->Top + 17, P - 6, row->Top + 17, kGrayText);
        // The details page follows the selection: painting a selected row rewrites it, painting a
        // plain row leaves it alone.
        if (selected)
            DrawNotes(dc, row.get());
    } catch (const std::exception& e) {
        report(e, "DrawItem");
    }
}

// With a null row or a free slot the text is empty, but the area is still filled, which removes
// the previous appointment's text.
void ScheduleList::DrawNotes(ScheduleCanvas& dc, const CListBoxEl* row) {
    const QString text = row && row->ScheduleItem ? row->ScheduleItem->ToolTipText() : QString();
    const RECT r{m_rightPageLeft, ListTop, m_rightPageLeft + PageWidth() - 6, ListTop + ListHeight()};
    dc.rectangle(r.Left, r.Top, r.Right, r.Bottom, BackColor, BackColor);
    dc.text(text, r, ForeColor, Globals::DT_WORD_ELLIPSIS);
}

void ScheduleList::DrawHeaderLeft(ScheduleCanvas& dc) {
    try {
        // A date that cannot be converted falls back to 30 December 1899, day 0 of the serial
        // dates.
        const QDate day = ScheduleDates::toDate(m_displayDate).value_or(QDate(1899, 12, 30));
        const int P = PageWidth();
        dc.setFontSize(24);
        const QString dayText = QString::number(day.day());
        // Each part is placed by the measured width of the one before it, so every width must be
        // taken right after its own font size is set.
        const int w1 = textWidth(dc, dayText);
        dc.text(dayText, RECT{6, 6, 6 + w1, 43}, HeaderDateColor, Globals::DT_LEFT);
        dc.setFontSize(16);
        const QString weekday = locale().dayName(day.dayOfWeek(), QLocale::LongFormat);
        const int w2 = textWidth(dc, weekday);
        dc.text(weekday, RECT{16 + w1, 6, 16 + w1 + w2, 30}, HeaderDayColor, Globals::DT_LEFT);
        dc.setFontSize(10);
        const int w3 = textWidth(dc, HeaderTitleLeftText);
        dc.text(HeaderTitleLeftText, RECT{P - 12 - w3, 12, P - 12, 28}, HeaderTitleColor, Globals::DT_RIGHT);
        dc.text(HeaderSubTitleText, RECT{16 + w1, 32, P - 6, 50}, HeaderSubTitleColor, Globals::DT_LEFT);
        dc.line(16 + w1, 32, P - 12, 32, HeaderLineColor);
        // The second rule closes off the subtitle and is left out when that text is empty or
        // blank.
        if (!HeaderSubTitleText.trimmed().isEmpty())
            dc.line(6, 50, P - 12, 50, HeaderLineColor);
    } catch (const std::exception& e) {
        report(e, "DrawHeaderLeft");
    }
    // Stands outside the try block so that the drawing that follows starts at 10 points even after
    // a failure.
    dc.setFontSize(10);
}

void ScheduleList::DrawHeaderRight(ScheduleCanvas& dc) {
    try {
        const int P = PageWidth();
        const QString text = ScheduleDates::monthYear(m_displayDate, locale());
        dc.setFontSize(16);
        const int right = m_rightPageLeft + P - 6;
        // Right alignment comes from the left edge, found by subtracting the width measured at 16
        // points; the text itself is drawn left-aligned.
        dc.text(text, RECT{right - textWidth(dc, text), 6, right, 6 + DateTextHeight}, HeaderDayColor,
                Globals::DT_LEFT);
        dc.setFontSize(10);
        const int left = m_rightPageLeft + 6;
        // This gives 28, so the title spans 12 to 28, the same band as the title on the left page.
        const int bottom = 6 + DateTextHeight - 2;
        dc.text(HeaderTitleRightText,
                RECT{left, bottom - LineHeight, left + textWidth(dc, HeaderTitleRightText), bottom}, HeaderTitleColor,
                Globals::DT_RIGHT);
        dc.line(m_rightPageLeft + 6, 32, m_rightPageLeft + P - 6, 32, HeaderLineColor);
    } catch (const std::exception& e) {
        report(e, "DrawHeaderRight");
    }
}

// Besides the text, this places the two page buttons and hides the one that would leave the
// allowed dates, so their state is refreshed with each painting.
void ScheduleList::DrawFooter(ScheduleCanvas& dc) {
    try {
        const int P = PageWidth();
        const QString text = DisplayDayOfYear ? FooterText(m_displayDate) : QString();
        dc.setFontSize(10);
        const int right = P - 20;
        const int left = right - textWidth(dc, text);
        const int top = ListTop + ListHeight() + 4;
        // Clears the band even when the text is switched off, so an earlier day's numbers do not
        // remain.
        dc.rectangle(0, top - 2, P - 20, m_viewHeight, BackColor, BackColor);
        // Measured at 10 points, drawn at 8.
        dc.setFontSize(8);
        dc.text(text, RECT{left, top, right, top + FooterHeight}, ForeColor, Globals::DT_RIGHT);
        dc.setFontSize(10);
        const bool atMin = Globals::DateMatch(m_displayDate, m_minDate, 0);
        const bool atMax = Globals::DateMatch(m_displayDate, m_maxDate, 0);
        m_btnPagePrev->move(-1, m_viewHeight - m_btnPagePrev->height() + 2);
        m_btnPagePrev->setVisible(!atMin);
        m_btnPageNext->move(m_viewWidth - m_btnPageNext->width() + 1, m_viewHeight - m_btnPageNext->height() + 2);
        m_btnPageNext->setVisible(!atMax);
    } catch (const std::exception& e) {
        report(e, "DrawFooter");
    }
}

void ScheduleList::DrawBinders(ScheduleCanvas& dc) {
    // Halfway across the 12-pixel gap between the two pages.
    const int x = PageWidth() + 6;
    dc.line(x, 0, x, m_viewHeight, ForeColor);
}

void ScheduleList::DrawBorder(ScheduleCanvas& dc) { dc.rectangle(0, 0, m_viewWidth, m_viewHeight, ForeColor); }

// --- input ----------------------------------------------------------------------------

bool ScheduleList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_picScreen) {
        if (event->type() == QEvent::MouseButtonPress) {
            const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
            picScreen_MouseDown(p.x(), p.y());
            return true;
        }
        if (event->type() == QEvent::MouseButtonDblClick) {
            picScreen_DblClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ScheduleList::picScreen_MouseDown(int x, int y) {
    if (!isEnabled())
        return;
    try {
        // Stored even when no row is hit, because picScreen_DblClick looks up its row from this
        // point. Qt sends the first press of a double click before the double click itself.
        m_pressX = x;
        m_pressY = y;
        if (const auto row = GetDisplayItemFromCor(x, y))
            setSelectedDisplayItem(row);
    } catch (const std::exception& e) {
        report(e, "picScreen_MouseDown");
    }
}

void ScheduleList::picScreen_DblClick() {
    try {
        const auto row = GetDisplayItemFromCor(m_pressX, m_pressY);
        // A free slot has no appointment, so a double click on it raises no Edit.
        if (row && row->ScheduleItem)
            GoEdit(row->ScheduleItem->Id());
    } catch (const std::exception& e) {
        report(e, "picScreen_DblClick");
    }
}

// The base class is not called, so keys without a meaning here are consumed as well and do not
// reach the parent.
void ScheduleList::keyPressEvent(QKeyEvent* event) { UserControl_KeyDown(event->key()); }

void ScheduleList::UserControl_KeyDown(int keyCode) {
    if (!isEnabled())
        return;
    try {
        switch (keyCode) {
            case Qt::Key_F: emit Find(); break;
            case Qt::Key_Down: btnDn_Click(); break;
            case Qt::Key_Up: btnUp_Click(); break;
            case Qt::Key_Left: btnPagePrev_Click(); break;
            case Qt::Key_Right: btnPageNext_Click(); break;
            // Home and End scroll without moving the selection. Rows count from 1 and the scroll
            // position from 0, hence the 1 here and m_scrollMax + 1 for End.
            case Qt::Key_Home:
                if (m_scrollValue > 0)
                    setTopRow(ReCalcTopRow(1));
                break;
            case Qt::Key_End:
                if (m_scrollValue < m_scrollMax)
                    setTopRow(ReCalcTopRow(m_scrollMax + 1));
                break;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                if (m_selected && m_selected->ScheduleItem)
                    GoEdit(m_selected->ScheduleItem->Id());
                break;
            default: break;
        }
    } catch (const std::exception& e) {
        report(e, "UserControl_KeyDown");
    }
}

// Moves the selection up one row and stops at the first; with nothing selected it also starts
// there.
void ScheduleList::btnUp_Click() {
    try {
        if (m_rows.Count() == 0)
            return;
        // A row kept from before the rows were laid out again may stand past their end.
        const auto target = !m_selected || m_selected->Index() < 2
            ? m_rows.rows().first()
            : m_rows.Item(std::min(m_selected->Index() - 1, m_rows.Count()));
        setSelectedDisplayItem(target);
        ShowItemOnList(m_selected);
    } catch (const std::exception& e) {
        report(e, "btnUp_Click");
    }
}

void ScheduleList::btnDn_Click() {
    try {
        if (m_rows.Count() == 0)
            return;
        // Without a selection, or with an index at or past the end, the target is the last row, so
        // Item() is asked only for an index within the count.
        const auto target = !m_selected || m_selected->Index() >= m_rows.Count() ? m_rows.rows().last()
                                                                                 : m_rows.Item(m_selected->Index() + 1);
        setSelectedDisplayItem(target);
        ShowItemOnList(m_selected);
    } catch (const std::exception& e) {
        report(e, "btnDn_Click");
    }
}

void ScheduleList::btnPagePrev_Click() {
    try {
        if (m_displayDate <= m_minDate || Globals::DateMatch(m_minDate, m_displayDate, 0))
            return;
        setDisplayDate(m_displayDate - 1);
        RefreshAfterDateSet();
    } catch (...) {
        // The list stays on the date it shows.
    }
}

void ScheduleList::btnPageNext_Click() {
    try {
        // The comparison alone would let a step through when the maximum carries a time of day,
        // such as 38353 against 38353.5, so the dates are matched too.
        if (m_displayDate >= m_maxDate || Globals::DateMatch(m_maxDate, m_displayDate, 0))
            return;
        setDisplayDate(m_displayDate + 1);
        RefreshAfterDateSet();
    } catch (...) {
        // The list stays on the date it shows.
    }
}
