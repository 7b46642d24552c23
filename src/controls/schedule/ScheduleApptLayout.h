#pragma once
// Where the schedule control's grid views paint an appointment: its start and end
// positions, the visible positions of one drawing pass, and the box in pixels. Pure
// geometry over a ViewState snapshot; the painting itself is the control's.

#include "controls/schedule/CScheduleEl.h"
#include "controls/schedule/ScheduleGeometry.h"

namespace ScheduleGeometry {

constexpr int kNotDrawn = -9999999;
constexpr int EventItemHeight = GetLineHeight + 7;

// What one drawing pass computes once, before it looks at any appointment.
struct ApptPass {
    bool nothingVisible = false; // views 1, 2 and 6 with an empty visible range
    long long first = 0, last = -1; // visible positions (days in views 5 and 6)
    long long firstRoom = 0, lastRoom = -1; // views 5 and 6
    long long firstSlot = 0, slotBound = 0; // H and B, views 1 to 4
    long long slotsLeft = 0; // R: slots from the first visible one to the day's end
    int surfaceWidth = 0;
};

struct ApptBox {
    int left = 0, top = 0, width = 0, height = 0;
};

ApptPass BeginApptPass(const ViewState& s);
// The position of the appointment's start (or end) in the view's column or row order; -1
// where the view has none.
long long GetApptPos(const ViewState& s, const CScheduleEl& el, bool start);
// False when the appointment is outside the visible part of the view.
bool LayoutAppt(const ViewState& s, const ApptPass& pass, const CScheduleEl& el, ApptBox& box);

} // namespace ScheduleGeometry
