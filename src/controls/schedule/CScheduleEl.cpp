/*
 * Holds an appointment's values to their limits and counts start date changes across all
 * appointments, by which a collection can tell that its day index may be out of date.
 */
#include "controls/schedule/CScheduleEl.h"

#include "controls/schedule/Globals.h"

#include <atomic>

int CScheduleEl::Length() const {
    if (m_isEvent)
        return 0;
    return m_length > 0 ? m_length : 1;
}

void CScheduleEl::setLength(int v) {
    m_length = v < 1 ? 1 : v;
    m_changed = true;
}

void CScheduleEl::setStartTime(double v) {
    m_startTime = Globals::GetTime(v);
    m_changed = true;
}

namespace {
std::atomic<unsigned long long> startDateGeneration{0};
}

void CScheduleEl::setStartDate(double v) {
    m_startDate = v;
    m_changed = true;
    ++startDateGeneration;
}

unsigned long long CScheduleEl::StartDateGeneration() { return startDateGeneration.load(); }

double CScheduleEl::EndTime() const {
    if (m_isEvent)
        return -1;
    // A day has 1440 minutes: 23:30 plus 60 minutes gives 00:30.
    return Globals::GetTime(m_startTime + Length() / 1440.0);
}
