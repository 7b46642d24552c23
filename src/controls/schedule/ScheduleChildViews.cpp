/*
 * Keeps the selected or displayed day and the date limits of two child widgets, whose refresh
 * methods just request a repaint through update().
 */
#include "controls/schedule/ScheduleList.h"
#include "controls/schedule/ScheduleMonth.h"

#include "controls/schedule/Globals.h"
#include "controls/schedule/ScheduleDates.h"


ScheduleMonth::ScheduleMonth(QWidget* parent) : QWidget(parent) { setSelDay(0); }

void ScheduleMonth::setSelDay(double day) {
    m_selDay = day;
    const auto date = ScheduleDates::toDate(day);
    // Day 0, or a serial with no calendar day, shows the current month, while m_selDay keeps the
    // value as given.
    const QDate shown = day != 0 && date ? *date : QDate::currentDate();
    m_year = shown.year();
    m_month = shown.month();
}

void ScheduleMonth::SetMinMaxDate(double dtMinDate, double dtMaxDate) {
    m_minDate = dtMinDate;
    m_maxDate = dtMaxDate;
}

void ScheduleMonth::Refresh() { update(); }

void ScheduleMonth::CleanUp() { m_selDay = 0; }

void ScheduleMonth::ClrScreen() { update(); }

ScheduleList::ScheduleList(QWidget* parent) : QWidget(parent) {}

void ScheduleList::setDisplayDate(double day) {
    double d = Globals::GetDate(day);
    // The minimum is applied first, so the maximum wins if the two cross; a maximum of 0 means no
    // upper limit.
    if (d < m_minDate)
        d = m_minDate;
    if (m_maxDate != 0 && d > m_maxDate)
        d = m_maxDate;
    m_displayDate = d;
}

void ScheduleList::SetMinMaxDate(double dtMinDate, double dtMaxDate) {
    m_minDate = dtMinDate;
    m_maxDate = dtMaxDate;
}

void ScheduleList::ReLoadFullDisplayItems() { update(); }

void ScheduleList::RefreshAfterDateSet() { update(); }

void ScheduleList::CleanUp() { TopRow = 1; }

void ScheduleList::ClrScreen() { update(); }
