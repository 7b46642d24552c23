#pragma once
// The geometry of the schedule control's grid views (modes 1 to 6): the time scale, cell and
// header sizes, counts, first visible cells, the cell under a point, and hit testing. Each
// function reads one snapshot of the control's state, taken once per call, and touches no
// widget. Sizes are pixels of the drawing surface; dates are date serials.
//
// Special results: GetTimeFromCor answers -1 in the header or event band and -2 for "no
// time"; GetDayFromCor answers -3 in the header of days in modes 5 and 6; the zero date
// and 0 mean "no day", "no room", "no column".

#include "controls/schedule/CScheduleCol.h"

namespace ScheduleGeometry {

// The view modes.
enum ViewModeConstants {
    vmcNoView = 0,
    vmcNormalDayTopTimeLeft = 1,
    vmcNormalDayRoomTopTimeLeft = 2,
    vmcNormalDayLeftTimeTop = 3,
    vmcNormalDayRoomLeftTimeTop = 4,
    vmcNormalDayLeftRoomTopNoTime = 5,
    vmcNormalDayTopRoomLeftNoTime = 6,
    vmcMonth = 7,
    vmcList = 8,
};

constexpr double kNoTime = -2;
constexpr double kInHeader = -1;
constexpr double kInDayHeader = -3;
constexpr int GetLineHeight = 16;
constexpr int DayHeaderSize = GetLineHeight + 4;
constexpr int RoomHeaderSize = 20;
constexpr int EventBandHeight = GetLineHeight + 4 + 6;
constexpr int TimeMarginSize = 56;
constexpr int DefaultRowHeight = 24;
constexpr int DefaultIncrement = 30;

// What the geometry reads of the control.
struct ViewState {
    int viewMode = 0;
    int screenWidth = 0; // of the drawing surface
    int screenHeight = 0;
    int roomCount = 0;
    int columnWidth = 60; // as stored; read no narrower than MinColumnWidth
    int rowHeight = DefaultRowHeight;
    int increment = DefaultIncrement;
    double startTime = 0; // as stored; its hour starts the day
    int dayLength = 24;
    double minDate = 0;
    double maxDate = 0;
    int hScroll = 0;
    int vScroll = 0;
    int timeMarginWidth = TimeMarginSize;
    int eventHeaderHeight = 0;
    int dateHeaderWidth = 0;
    int roomHeaderWidth = 0;
    int timeLayout = 0;
    // The child views, for modes 7 and 8.
    int monthYear = 0;
    int monthMonth = 0;
    double listDisplayDate = 0;
    int listTopRow = 1;
    int listVisibleRows = 0;
};

// Date arithmetic of the grid: calendar-day and minute boundaries between two serials.
long long DaysBetween(double from, double to);
long long MinutesBetween(double from, double to);

// Time scale.
int GetScheduleIncrement(int value, int defaultValue);
int DayLength(const ViewState& s); // the stored length, at least 1
double GetStartTime(const ViewState& s); // the start hour as a time of day
double GetEndTime(const ViewState& s); // start plus DayLength hours (1.0 for a whole day)
int GetTotalTimeCount(const ViewState& s);

// Sizes.
int MinColumnWidth(const ViewState& s);
int GetColumnWidth(const ViewState& s);
int GetDayHeaderSize(const ViewState& s);
int GetRoomHeaderSize(const ViewState& s);
int GetHeaderSize(const ViewState& s);
int GetEventBand(const ViewState& s);
int GetLeftMarginCor(const ViewState& s);
int ClientWidth(const ViewState& s);
int ClientHeight(const ViewState& s);

// Counts.
int FittingCount(int extent, int unit);
int GetTotalDayCount(const ViewState& s);
int GetTotalColumnCount(const ViewState& s);
int GetTotalRowCount(const ViewState& s);
int GetVisibleColumnCount(const ViewState& s);
int GetVisibleRowCount(const ViewState& s);
int GetVisibleTimeCount(const ViewState& s);
int GetVisibleRoomCount(const ViewState& s);
int GetVisibleDayCount(const ViewState& s);

// The first visible cells; -1 for lViewMode means the current mode.
double GetFirstVisibleDay(const ViewState& s, int lViewMode = -1);
double GetFirstVisibleTime(const ViewState& s, int lViewMode = -1);
int GetFirstVisibleRoom(const ViewState& s);
int GetFirstVisibleColumn(const ViewState& s);
int GetFirstVisibleRow(const ViewState& s);

// The cell under a point.
double GetTimeFromCor(const ViewState& s, int X, int Y, bool bInBounds = false);
double GetDayFromCor(const ViewState& s, int X, int Y, bool bInBounds = false);
int GetRoomFromCor(const ViewState& s, int X, int Y, bool bInBounds = false);
int GetColumnFromCor(const ViewState& s, int X, int Y);

bool IsDayVisible(const ViewState& s, double pdtDate);
bool IsTimeVisible(const ViewState& s, double pdtTime);

// The last appointment, in collection order, whose drawn box holds the point (edges
// included); it alone gets a ToolTipShow: the tooltips of the first six there, and "..."
// once for seven or more. Every other appointment's ToolTipShow is emptied.
CScheduleCol::ElPtr HitTest(const CScheduleCol& items, int X, int Y);

} // namespace ScheduleGeometry
