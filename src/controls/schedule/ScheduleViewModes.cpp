// View modes of the schedule control: switching, arranging the surfaces for a mode, and
// placing them for the control's size.
#include "controls/schedule/Schedule.h"

#include "controls/schedule/ScheduleDates.h"
#include "controls/schedule/ScheduleList.h"
#include "controls/schedule/ScheduleMonth.h"

#include <QScrollBar>
#include <QStyle>

using namespace ScheduleGeometry;

// An out-of-range mode becomes vmcNoView. That mode arranges nothing and leaves m_lastViewMode
// alone, so returning to the mode used before it skips SetupViewMode.
void Schedule::setViewMode(int v) {
    try {
        m_viewMode = v < vmcNoView || v > vmcList ? vmcNoView : v;
        if (m_viewMode != vmcNoView) {
            // Read from the outgoing view before SetupViewMode, which switches drawing off in
            // views it puts away.
            const bool redraw = childAutoRedraw(m_lastViewMode);
            if (m_lastViewMode != m_viewMode)
                SetupViewMode();
            m_lastViewMode = m_viewMode;
            // The least column width depends on the mode, so it is checked again after each
            // switch.
            const int minimum = MinColumnWidth(viewState());
            if (m_columnWidth < minimum)
                m_columnWidth = minimum;
            // The drawing switch goes with the view that takes over.
            m_month->setAutoRedraw(m_viewMode == vmcMonth && redraw);
            m_list->setAutoRedraw(m_viewMode == vmcList && redraw);
            m_autoRedraw = m_viewMode != vmcMonth && m_viewMode != vmcList && redraw;
        }
    } catch (const std::exception& e) {
        report(e, QStringLiteral("ViewMode [Let]"));
    }
    notify("ViewMode [Let]");
}

// Each child view keeps its own drawing switch; the grid modes and vmcNoView share the control's.
bool Schedule::childAutoRedraw(int mode) const {
    if (mode == vmcMonth)
        return m_month->AutoRedraw();
    if (mode == vmcList)
        return m_list->AutoRedraw();
    return m_autoRedraw;
}

void Schedule::SetupViewMode() {
    try {
        if (m_viewMode == vmcMonth || m_viewMode == vmcList)
            setupChildView(m_viewMode);
        else
            setupGridView();
    } catch (const std::exception& e) {
        report(e, QStringLiteral("SetupViewMode"));
    }
}

// Hands the control over to the month or list view: the other views are cleared and hidden, the
// settings are copied while the new view does not draw, and only then is it placed and shown.
void Schedule::setupChildView(int mode) {
    const bool month = mode == vmcMonth;
    m_keyPreview = false;
    if (month) {
        m_list->setAutoRedraw(false);
        m_list->ClrScreen();
    } else {
        m_month->setAutoRedraw(false);
        m_month->ClrScreen();
    }
    ClrScreen();
    // Taken before the branches below switch the new view's drawing off, so that the same state
    // can be put back at the end.
    const bool redraw = month ? m_month->AutoRedraw() : m_list->AutoRedraw();
    // A date of 0 counts as not set; unless both ends of the range are given, the view starts with
    // date 0.
    const bool bothDates = m_minDate != 0 && m_maxDate != 0;
    QWidget* shown = month ? static_cast<QWidget*>(m_month) : static_cast<QWidget*>(m_list);
    QWidget* other = month ? static_cast<QWidget*>(m_list) : static_cast<QWidget*>(m_month);
    QFont font = Font();

    // The child views hold copies of the control's settings. A new setting has to be copied here
    // too, or a change made while the child is not in use will not reach it.
    if (month) {
        m_month->setAutoRedraw(false);
        m_month->AppointmentEventColor = m_monthAppointmentEventColor;
        m_month->AppointmentsSingular = m_appointmentsSingular;
        m_month->AppointmentsPlural = m_appointmentsPlural;
        m_month->DefaultStartTime = ScheduleDates::hourMinute(m_startTime);
        m_month->DefaultLength = m_scheduleIncrement;
        m_month->DisplayTime = m_monthDisplayTime;
        m_month->setEnabled(true);
        m_month->setHeaderBackColor(m_monthHeaderBackColor);
        m_month->MonthEvenBackColor = m_monthEvenBackColor;
        m_month->MonthEvenForeColor = m_monthEvenForeColor;
        m_month->MonthOddBackColor = m_monthOddBackColor;
        m_month->MonthOddForeColor = m_monthOddForeColor;
        m_month->TimeFormat = m_timeFormat;
        // The view that is put away gives up its items, so only the one in use works on them.
        m_list->setScheduleItems(nullptr);
        font.setPointSize(8);
    } else {
        m_list->setAutoRedraw(false);
        m_list->setScheduleItems(m_scheduleItems);
        m_list->AppointmentsSingular = m_appointmentsSingular;
        m_list->AppointmentsPlural = m_appointmentsPlural;
        m_list->BackColor = m_backColor;
        // DayLength() is called instead of reading the field, so that a stored value below 1 is
        // raised before the list sees it.
        m_list->setDayLength(DayLength());
        m_list->DisplayDayOfYear = m_listDisplayDayOfYear;
        m_list->DisplayTimeScale = m_listDisplayTimeScale;
        m_list->setEnabled(true);
        m_list->ForeColor = m_foreColor;
        m_list->HeaderDateColor = m_listHeaderDateColor;
        m_list->HeaderDayColor = m_listHeaderDayColor;
        m_list->HeaderLineColor = m_listHeaderLineColor;
        m_list->HeaderSubTitleColor = m_listHeaderSubTitleColor;
        m_list->HeaderSubTitleText = m_listHeaderSubTitleText;
        m_list->HeaderTitleColor = m_listHeaderTitleColor;
        m_list->HeaderTitleLeftText = m_listHeaderTitleLeftText;
        m_list->HeaderTitleRightText = m_listHeaderTitleRightText;
        m_list->setScheduleIncrement(m_scheduleIncrement);
        m_list->setStartTime(GetStartTime(viewState()));
        m_list->TimeFormat = m_timeFormat;
        // The list knows its date range before it is given the date to display.
        m_list->SetMinMaxDate(m_minDate, m_maxDate);
        m_list->setDisplayDate(bothDates ? m_minDate : 0);
        m_month->setScheduleItems(nullptr);
        font.setPointSize(10);
    }
    other->setEnabled(false);
    other->hide();
    shown->setFont(font);
    if (month)
        m_month->setScheduleItems(m_scheduleItems);
    m_vScroll->hide();
    m_hScroll->hide();
    m_picScreen->hide();
    if (month) {
        m_month->SetMinMaxDate(m_minDate, m_maxDate);
        m_month->setSelDay(bothDates ? m_minDate : 0);
    }
    // UserControl_Resize does nothing at 200 pixels or less in either direction, so the view is
    // placed here first. At larger sizes it then already fits and is not placed twice.
    shown->setGeometry(0, 0, width(), height());
    UserControl_Resize();
    if (month)
        m_month->setAutoRedraw(redraw);
    else
        m_list->setAutoRedraw(redraw);
    shown->show();
    shown->raise();
    if (month)
        emit SelectedDateChanged(ScheduleGeometry::GetFirstVisibleDay(viewState()));
}

// The counterpart for the grid modes: both child views are cleared, disabled, hidden and parted
// from their items, and the control's own surface and bars return.
void Schedule::setupGridView() {
    const bool redraw = m_autoRedraw;
    // Drawing stays off until the surface has its font and size, so that half-arranged states are
    // not drawn.
    setAutoRedraw(false);
    m_keyPreview = true;
    m_month->setAutoRedraw(false);
    m_month->ClrScreen();
    m_list->setAutoRedraw(false);
    m_list->ClrScreen();
    for (QWidget* child : {static_cast<QWidget*>(m_month), static_cast<QWidget*>(m_list)}) {
        child->setEnabled(false);
        child->hide();
    }
    m_month->setScheduleItems(nullptr);
    m_list->setScheduleItems(nullptr);
    // The grid views draw in their own font, whatever the host set.
    m_picScreen->setFont(QFont(QStringLiteral("Arial"), 10));
    UserControl_Resize();
    setAutoRedraw(redraw);
    // The bars and the surface appear last, once they have been placed.
    m_vScroll->show();
    m_hScroll->show();
    m_picScreen->show();
}

void Schedule::UserControl_Resize() {
    const int w = width(), h = height();
    // At such small sizes everything keeps the geometry it had.
    if (w <= 200 || h <= 200)
        return;
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const int hh = extent, vw = extent;
    // The bars take the right and bottom edges and leave the corner between them free. At 800 by
    // 600 with an extent of 17, the vertical bar starts at x 783 and is 583 high, and the surface
    // is 783 by 583.
    m_vScroll->setGeometry(w - vw, 0, vw, h - hh);
    m_hScroll->setGeometry(0, h - hh, w - vw, hh);
    m_picScreen->setGeometry(0, 0, w - vw, h - hh);
    // Done after the surface has its new size and before the redraw below, so that both steps see
    // the current geometry.
    if (m_viewMode == vmcNormalDayTopTimeLeft || m_viewMode == vmcNormalDayRoomTopTimeLeft)
        SetEventHeaderHeight();
    if (m_viewMode == vmcMonth) {
        if (m_month->size() != size())
            m_month->setGeometry(0, 0, w, h);
    } else if (m_viewMode == vmcList) {
        if (m_list->size() != size())
            m_list->setGeometry(0, 0, w, h);
    } else {
        Refresh();
    }
}

// Resizes the grid's surface for printing. A direction changes only if its bar is present;
// otherwise the size on screen is kept. The month and list views are left alone.
void Schedule::SetupPrintSize() {
    if (m_viewMode == vmcMonth || m_viewMode == vmcList)
        return;
    const ViewState s = viewState();
    int w = m_picScreen->width(), h = m_picScreen->height();
    // isHidden tells whether the bar itself was hidden; isVisible would also be false whenever a
    // parent window is not showing.
    const bool hBar = !m_hScroll->isHidden(), vBar = !m_vScroll->isHidden();
    switch (m_viewMode) {
        case vmcNormalDayTopTimeLeft:
        case vmcNormalDayRoomTopTimeLeft:
        case vmcNormalDayTopRoomLeftNoTime: {
            const int rows = m_viewMode == vmcNormalDayTopRoomLeftNoTime ? GetTotalRowCount(s) : GetTotalTimeCount(s);
            if (hBar)
                w = 864;
            // The height covers all rows, not just those in view: 48 rows of 20 pixels, a header
            // of 40 and an event band of 30 make 1030.
            if (vBar)
                h = rows * s.rowHeight + GetHeaderSize(s) + GetEventBand(s);
            break;
        }
        case vmcNormalDayLeftTimeTop:
        case vmcNormalDayRoomLeftTimeTop:
        case vmcNormalDayLeftRoomTopNoTime: {
            // The left headers are part of the picture, or the last columns would be cut off.
            const int full = m_viewMode == vmcNormalDayLeftRoomTopNoTime
                ? GetTotalColumnCount(s) * GetColumnWidth(s) + GetDayHeaderSize(s)
                : GetTotalTimeCount(s) * GetColumnWidth(s) + GetLeftMarginCor(s);
            // Here the width is the one that covers everything: 7 columns of 100 pixels and a left
            // header of 80 make 780.
            if (hBar)
                w = full;
            if (vBar)
                h = 624;
            break;
        }
        default: break;
    }
    // The surface keeps this size afterwards; UserControl_Resize is what fits it to the control
    // again.
    m_picScreen->setGeometry(0, 0, w, h);
}
