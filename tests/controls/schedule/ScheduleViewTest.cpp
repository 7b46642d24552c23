// The drawn day and room views of the schedule control: pictures, scrolling, keys, mouse,
// selection, splitters, tooltips and the colour tabs.
#include "controls/schedule/Schedule.h"
#include "controls/schedule/ScheduleDates.h"
#include "controls/schedule/ScheduleList.h"
#include "controls/schedule/ScheduleMonth.h"
#include "controls/schedule/ScheduleToolTip.h"
#include "controls/schedule/frmFind.h"

#include "platform/vb/Format.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <gtest/gtest.h>

namespace {

const double kJan1 = ScheduleDates::fromDate(QDate(2024, 1, 1));
constexpr double kHour = 1.0 / 24;

// A control in view 1 from 8:00 for 12 hours in slots of 30 minutes, columns 100 wide:
// the grid starts at x 56 and y 46, each row 24 high; day d's column is 56 + 100 d.
struct View {
    Schedule c;
    std::shared_ptr<CScheduleCol> items;
    // The sizes are those of the drawn surface; the scroll bars' thickness, which depends on the
    // style, is added to them. Drawing stays off until draw() is called, so a test can first add
    // rooms, categories and appointments.
    explicit View(int mode = 1, int screenWidth = 856, int screenHeight = 500) {
        c.InitProperties();
        c.setAttribute(Qt::WA_DontShowOnScreen);
        items = c.ScheduleItems();
        c.setAutoRedraw(false);
        c.SetMinMaxDate(kJan1, kJan1 + 365);
        c.setStartTime(QStringLiteral("8:00"));
        c.setDayLength(12);
        c.setBackColor(0xFFFFFF);
        c.setViewMode(mode);
        c.setColumnWidth(100);
        const int bar = c.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &c);
        c.resize(screenWidth + bar, screenHeight + bar);
        c.show();
    }
    void draw() {
        // The order matters: the defaults are settled first, then drawing is switched on, then
        // Refresh makes the picture that at() reads.
        c.IsLoadedNowSetDefaults();
        c.setAutoRedraw(true);
        c.Refresh();
    }
    // The day counts from January 1 and the time is a fraction of a day. A negative time makes the
    // entry an event. The item is returned so that a test can read where it was drawn.
    CScheduleCol::ElPtr add(int id, double day, double time, int length, const QString& room = QString()) {
        items->AddSpecial(id, kJan1 + day, room, time, length, QStringLiteral("Item %1").arg(id), QString(), QString(),
                          time < 0 ? -1 : 0);
        return items->Item(id);
    }
    // Reads the image behind the screen widget, so colours can be checked without a visible
    // window.
    QRgb at(int x, int y) const { return c.picScreen()->image().pixel(x, y); }
    QWidget* screen() const { return c.picScreen(); }
};

// The button that caused the event and the buttons held during it are separate: a drag is a move
// with no causing button and the left one held.
void mouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button = Qt::LeftButton,
           Qt::MouseButtons held = Qt::NoButton) {
    QMouseEvent e(type, QPointF(p), w->mapToGlobal(QPointF(p)), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}
void hover(QWidget* w, QPoint p) { mouse(w, QEvent::MouseMove, p, Qt::NoButton); }
void click(QWidget* w, QPoint p, Qt::MouseButton button = Qt::LeftButton) {
    // The press lists its own button as held and the release does not, as with real input.
    mouse(w, QEvent::MouseButtonPress, p, button, button);
    mouse(w, QEvent::MouseButtonRelease, p, button);
}
void key(QWidget* w, Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent e(QEvent::KeyPress, k, modifiers);
    QCoreApplication::sendEvent(w, &e);
}

// The fixture of the pictures: three rooms, two categories, two providers and twenty
// appointments with events and overlaps on the first three days.
void fill(View& v) {
    CScheduleCol& items = *v.items;
    items.setSpecialRoomHeaderName(QStringLiteral("Rooms"));
    items.setSpecialCategoryHeaderName(QStringLiteral("Kinds"));
    items.setSpecialProviderHeaderName(QStringLiteral("Staff"));
    for (const char* room : {"Blue room", "Garden", "Hall & stage"})
        items.AddSpecialRoom(QString::fromLatin1(room));
    items.AddSpecialCategory(QStringLiteral("Meeting"), 0xF0D0A0);
    items.AddSpecialCategory(QStringLiteral("Call"), 0xA0E0A0);
    items.AddSpecialProvider(QStringLiteral("Ames"), 0x9090F0);
    items.AddSpecialProvider(QStringLiteral("Bell"), 0xE0E0E0);
    // Each row sits on a day counted from January 1. The data includes two events on one day, two
    // appointments at 8:00 in different rooms, an overlap at 9:00 and 9:15 in one room, and one
    // from 7:30 to 9:00 that begins before the working day.
    const struct {
        int day;
        double time; // hours; -1 for an event
        int length;
        const char* room;
        const char* category;
        const char* provider;
        const char* text;
    } rows[] = {
        {0, -1, 0, "Blue room", "Meeting", "Ames", "New year"},
        {0, -1, 0, "Garden", "Call", "Bell", "Holiday"},
        {0, 9, 60, "Blue room", "Meeting", "Ames", "Board meeting with the whole team"},
        {0, 9.5, 90, "Garden", "Call", "Bell", "Supplier call"},
        {0, 11, 30, "Hall & stage", "Meeting", "Bell", "Rehearsal"},
        {0, 14, 120, "Blue room", "Call", "Ames", "Interviews"},
        {1, 8, 30, "Garden", "Call", "Ames", "Early call"},
        {1, 8, 30, "Blue room", "Meeting", "Bell", "Stand-up"},
        {1, 10.5, 60, "Hall & stage", "Meeting", "Ames", "Lighting check"},
        {1, 13, 45, "Garden", "Call", "Bell", "Lunch & learn"},
        {1, 15, 90, "Blue room", "Meeting", "Ames", "Planning"},
        {1, -1, 0, "Hall & stage", "Call", "Bell", "Inventory day"},
        {2, 9, 30, "Blue room", "Call", "Ames", "Review"},
        {2, 9.25, 60, "Blue room", "Meeting", "Bell", "Design session"},
        {2, 12, 60, "Garden", "Meeting", "Ames", "Picnic"},
        {2, 16, 120, "Hall & stage", "Call", "Bell", "Evening show"},
        {2, 7.5, 90, "Garden", "Call", "Ames", "Before hours"},
        {3, 10, 30, "Blue room", "Meeting", "Bell", "Follow-up"},
        {3, 11, 60, "Garden", "Call", "Ames", "Tour"},
        {4, -1, 0, "Blue room", "Meeting", "Bell", "Audit"},
    };
    int id = 0;
    for (const auto& r : rows) {
        // Ids follow the order of the table from 1, so id 3, which the screenshots select, is the
        // board meeting.
        ++id;
        // An event is stored with time 0 and the flag -1; the -1 in the table is just its mark
        // there.
        items.AddSpecial(id, kJan1 + r.day, QString::fromLatin1(r.room), r.time < 0 ? 0 : r.time * kHour, r.length,
                         QString::fromLatin1(r.text), QString::fromLatin1(r.category), QString::fromLatin1(r.provider),
                         r.time < 0 ? -1 : 0);
    }
}

TEST(ScheduleViews, ScreenshotsOfTheSixDrawnViews) {
    QDir().mkpath(QStringLiteral(QZ_SCREENSHOT_DIR));
    for (int mode = 1; mode <= 6; ++mode) {
        // Each mode gets a new control, so no scroll position or selection carries over from one
        // picture to the next.
        View v(mode, 760, 420);
        fill(v);
        v.draw();
        v.c.setSelectedItemId(3);
        const QImage shot = v.c.grab().toImage();
        EXPECT_TRUE(shot.save(QStringLiteral(QZ_SCREENSHOT_DIR "/schedule-view%1.png").arg(mode))) << mode;
    }
}

TEST(ScheduleViews, BoxesAtOnePlaceAreMarkedAndOverlapsAreNot) {
    View v;
    const auto e1 = v.add(1, 0, -1, 0), e2 = v.add(2, 0, -1, 0);
    // These run from 9:00 to 10:00 and from 9:30 to 10:30. They overlap but start at different
    // heights, so neither is flagged, unlike the two events that share one place.
    const auto a = v.add(3, 1, 9 * kHour, 60), b = v.add(4, 1, 9.5 * kHour, 60);
    v.draw();
    EXPECT_EQ(e1->DrawnTop(), 22);
    EXPECT_EQ(e1->DrawnLeft(), e2->DrawnLeft());
    EXPECT_TRUE(e1->IsFlagged());
    EXPECT_TRUE(e2->IsFlagged());
    EXPECT_FALSE(a->IsFlagged());
    EXPECT_FALSE(b->IsFlagged());
    EXPECT_EQ(v.at(57 + 3, 22 + 5), qRgb(0, 0, 0)); // the marker's frame

    // Scrolled past both events: a full pass paints no marker of the pass before.
    v.c.HScroll()->setValue(1);
    EXPECT_FALSE(e1->IsFlagged());
    EXPECT_EQ(e1->DrawnLeft(), ScheduleGeometry::kNotDrawn);
}

TEST(ScheduleViews, FillWithoutTheGoverningOptionIsTheAppointmentsOwnColour) {
    View v;
    // Colours are stored with red in the lowest byte: 0x0000FF is red, and 0x00FFFF below is
    // yellow.
    v.items->AddSpecialCategory(QStringLiteral("Red"), 0x0000FF);
    const auto el = v.add(1, 0, 9 * kHour, 60);
    // Category indexes count from 1, so this is the category just added.
    el->setCategoryIndex(1);
    el->setBackColor(0x00FFFF);
    v.c.setProviderBar(false);
    ASSERT_EQ(v.c.SelTab(), 1);
    v.draw();
    const int l = el->DrawnLeft(), t = el->DrawnTop();
    // Eight pixels in is the body of the box, and two pixels in is the narrow bar at its left
    // edge.
    EXPECT_EQ(v.at(l + 8, t + 2), qRgb(0xFF, 0xFF, 0)); // own colour, not black
    EXPECT_EQ(v.at(l + 2, t + 2), qRgb(0xFF, 0, 0)); // the category's bar

    // A category the lists do not hold: own colour, no bar, no message.
    el->setCategoryIndex(7);
    v.c.Refresh();
    EXPECT_EQ(v.at(l + 2, t + 2), qRgb(0xFF, 0xFF, 0));
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty());
}

TEST(ScheduleScrolling, BarsFollowTheGridAndEveryMoveClearsTheSelection) {
    View v(1, 456, 400);
    v.c.SetMinMaxDate(kJan1, kJan1 + 364);
    v.c.setColumnWidth(60);
    v.draw();
    QScrollBar* h = v.c.HScroll();
    // The grid is 456 - 56 = 400 wide and holds 6 whole columns of 60. With 365 days the last
    // position is 365 - 6 = 359.
    EXPECT_EQ(h->maximum(), 359);
    EXPECT_EQ(h->pageStep(), 6);
    EXPECT_EQ(h->singleStep(), 1);
    EXPECT_TRUE(h->isEnabled());

    QSignalSpy selection(&v.c, &Schedule::SelectedItemChange);
    QSignalSpy dates(&v.c, &Schedule::SelectedDateChanged);
    // Freezing events does not silence scrolling: both bars still report the cleared selection,
    // and the day bar the new date.
    v.c.setEventsFrozen(true);
    h->setValue(5);
    ASSERT_EQ(selection.size(), 1);
    EXPECT_EQ(selection[0].at(0).toInt(), 0);
    ASSERT_EQ(dates.size(), 1);
    EXPECT_EQ(dates[0].at(0).toDouble(), kJan1 + 5);
    v.c.VScroll()->setValue(2);
    EXPECT_EQ(selection.size(), 2);
    EXPECT_EQ(dates.size(), 1); // the time bar does not count days

    // A grid narrower than the window.
    v.c.SetMinMaxDate(kJan1, kJan1 + 2);
    v.c.Refresh();
    EXPECT_EQ(h->maximum(), 0);
    EXPECT_EQ(h->value(), 0);
    EXPECT_FALSE(h->isEnabled());
}

TEST(ScheduleScrolling, ShowDayShowTimeAndShowItem) {
    View v;
    v.draw();
    QScrollBar* h = v.c.HScroll();
    EXPECT_FALSE(v.c.ShowDay(kJan1 - 1));
    EXPECT_FALSE(v.c.ShowDay(kJan1 + 366));
    EXPECT_EQ(h->value(), 0);
    // The time part is dropped, so day 10.75 scrolls to position 10.
    EXPECT_TRUE(v.c.ShowDay(kJan1 + 10.75));
    EXPECT_EQ(h->value(), 10);
    // Eight columns of 100 fit the grid, so the last day can't become the first column; the bar
    // stops at its end and the call still succeeds.
    EXPECT_TRUE(v.c.ShowDay(kJan1 + 365));
    EXPECT_EQ(h->value(), h->maximum()); // past the last position: the end

    EXPECT_FALSE(v.c.ShowTime(7 * kHour));
    EXPECT_TRUE(v.c.ShowTime(9 * kHour));
    // From 8:00 in slots of 30 minutes, 9:00 is position 2.
    EXPECT_EQ(v.c.VScroll()->value(), 2);
    EXPECT_TRUE(v.c.ShowTime(20 * kHour)); // the end of the working day
    EXPECT_EQ(v.c.VScroll()->value(), v.c.VScroll()->maximum());
    EXPECT_FALSE(v.c.ShowTime(20.5 * kHour));

    v.add(1, 40, 9 * kHour, 30);
    EXPECT_EQ(v.c.ShowItem(99), nullptr);
    // The time bar stands at its end from the calls above, so both bars have to move before day 40
    // and 9:00 are in view.
    ASSERT_NE(v.c.ShowItem(1), nullptr);
    EXPECT_TRUE(v.c.IsDayVisible(kJan1 + 40));
    EXPECT_TRUE(v.c.IsTimeVisible(9 * kHour));

    View rooms(2);
    for (const char* room : {"A", "B", "C"})
        rooms.items->AddSpecialRoom(QString::fromLatin1(room));
    rooms.draw();
    EXPECT_TRUE(rooms.c.ShowDay(kJan1 + 4));
    // In this view each day has one column per room, so day 4 with three rooms starts at 4 * 3 =
    // 12.
    EXPECT_EQ(rooms.c.HScroll()->value(), 12);
    // The name is matched without regard to case. The bar goes from 12 to 2, the room's column on
    // the first day, and not to its column on day 4.
    EXPECT_TRUE(rooms.c.ShowRoom(QStringLiteral("c")));
    EXPECT_EQ(rooms.c.HScroll()->value(), 2);
    EXPECT_FALSE(rooms.c.ShowRoom(QStringLiteral("D")));
}

TEST(ScheduleScrolling, AYearOfAHundredRoomsScrollsToItsLastColumn) {
    // 366 days of 100 rooms: 36,600 columns, past what 16-bit positions hold.
    View v(2);
    for (int i = 1; i <= 100; ++i)
        v.items->AddSpecialRoom(QStringLiteral("Room %1").arg(i, 3, 10, QLatin1Char('0')));
    v.draw();
    QScrollBar* h = v.c.HScroll();
    ASSERT_GT(h->maximum(), 32767);
    EXPECT_EQ(h->maximum(), 36600 - h->pageStep());
    EXPECT_TRUE(v.c.ShowDay(kJan1 + 365));
    // 365 * 100 is the first room of the last day, which still lies before the end of the bar.
    EXPECT_EQ(h->value(), 36500);
    EXPECT_TRUE(v.c.IsDayVisible(kJan1 + 365));
    h->setValue(0);
    key(v.screen(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(h->value(), h->maximum());
    // The whole-number division turns a column into a day: any position from 36500 to 36599 gives
    // day 365.
    EXPECT_DOUBLE_EQ(v.c.GetFirstVisibleDay(), kJan1 + (h->maximum() / 100));
}

TEST(ScheduleScrolling, KeysMoveTheBars) {
    View v;
    v.draw();
    QScrollBar *h = v.c.HScroll(), *vert = v.c.VScroll();
    h->setValue(5);
    vert->setValue(3);
    // Home alone moves the day bar and leaves the time bar where it is; with Ctrl it resets both.
    key(v.screen(), Qt::Key_Home);
    EXPECT_EQ(h->value(), 0);
    EXPECT_EQ(vert->value(), 3);
    key(v.screen(), Qt::Key_Right);
    key(v.screen(), Qt::Key_Down);
    EXPECT_EQ(h->value(), 1);
    EXPECT_EQ(vert->value(), 4);
    key(v.screen(), Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(h->value(), 0);
    EXPECT_EQ(vert->value(), 0);
    key(v.screen(), Qt::Key_PageDown);
    // A page may be longer than the range that is left, so the smaller of the two is expected.
    EXPECT_EQ(vert->value(), std::min(vert->pageStep(), vert->maximum()));
    key(v.screen(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(vert->value(), vert->maximum());
    EXPECT_EQ(h->value(), h->maximum());

    View byRoom(5);
    byRoom.items->AddSpecialRoom(QStringLiteral("A"));
    byRoom.draw();
    byRoom.c.VScroll()->setValue(4);
    // In view 5 these keys with Ctrl must leave the time bar at 4, while a plain Up below still
    // moves it.
    for (Qt::Key k : {Qt::Key_Home, Qt::Key_PageUp, Qt::Key_End})
        key(byRoom.screen(), k, Qt::ControlModifier);
    EXPECT_EQ(byRoom.c.VScroll()->value(), 4);
    key(byRoom.screen(), Qt::Key_Up);
    EXPECT_EQ(byRoom.c.VScroll()->value(), 3);

    // Neither Ctrl nor AllowFind is given here, so no find window may appear; with both, the next
    // press opens it.
    key(v.screen(), Qt::Key_F);
    EXPECT_EQ(frmFind::existing(), nullptr);
    v.c.setAllowFind(true);
    key(v.screen(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_NE(frmFind::existing(), nullptr);
    EXPECT_TRUE(frmFind::existing()->isVisible());
    v.c.CloseAllFindWindows();
    EXPECT_EQ(frmFind::existing(), nullptr);
}

TEST(ScheduleScrolling, DraggingTheThumbShowsOnlyTheLabelTip) {
    View v;
    v.draw();
    QSignalSpy selection(&v.c, &Schedule::SelectedItemChange);
    // The signal is emitted by hand, so the bar's value does not change. That is the state during
    // a drag, when the label follows the thumb but the grid and the selection stay.
    emit v.c.HScroll()->sliderMoved(3);
    EXPECT_TRUE(v.c.lblToolTip()->isVisible());
    EXPECT_EQ(v.c.lblToolTip()->text(), vb::Format(kJan1 + 3, QStringLiteral("Long Date")));
    // Qt's bottom() is the last row inside the rectangle, so adding 1 gives the edge that must
    // meet the bottom of the screen.
    EXPECT_EQ(v.c.lblToolTip()->geometry().bottom() + 1, v.screen()->height());
    EXPECT_EQ(selection.size(), 0);
    emit v.c.VScroll()->sliderMoved(2);
    EXPECT_EQ(v.c.lblToolTip()->text(), QStringLiteral("09:00 am"));
    EXPECT_EQ(v.c.lblToolTip()->geometry().right() + 1, v.screen()->width());
    // A change of the value ends the drag: the label goes away and the selection is cleared once.
    v.c.HScroll()->setValue(3); // the release
    EXPECT_FALSE(v.c.lblToolTip()->isVisible());
    EXPECT_EQ(selection.size(), 1);
}

TEST(ScheduleMouse, ChildViewEventsAreRaisedAgain) {
    View v;
    QSignalSpy edits(&v.c, &Schedule::Edit);
    QSignalSpy selection(&v.c, &Schedule::SelectedItemChange);
    QSignalSpy dates(&v.c, &Schedule::SelectedDateChanged);
    emit v.c.ScheduleList1()->DateChanged(kJan1 + 2);
    emit v.c.ScheduleMonth1()->SelectedItemChange(4);
    // From here on the day and selection signals of the child views are held back, while Edit
    // still gets through. This leaves one selection (4) and one date, both from before the freeze,
    // but two edits.
    v.c.setEventsFrozen(true);
    emit v.c.ScheduleList1()->Edit(7);
    emit v.c.ScheduleMonth1()->Edit(8);
    emit v.c.ScheduleList1()->SelectedItemChange(5);
    emit v.c.ScheduleMonth1()->SelectedDateChanged();
    ASSERT_EQ(edits.size(), 2);
    EXPECT_EQ(edits[1].at(0).toInt(), 8);
    ASSERT_EQ(selection.size(), 1);
    EXPECT_EQ(selection[0].at(0).toInt(), 4);
    ASSERT_EQ(dates.size(), 1);
    EXPECT_EQ(dates[0].at(0).toDouble(), kJan1 + 2);
}

TEST(ScheduleMouse, HoverPressAndDoubleClickSelect) {
    View v;
    for (int day = 0; day < 3; ++day)
        v.add(day + 1, day, 9 * kHour, 60);
    v.draw();
    QSignalSpy selection(&v.c, &Schedule::SelectedItemChange);
    QSignalSpy edits(&v.c, &Schedule::Edit);
    // The first three points each lie in the column of another day. 310 is still inside the third
    // box, so four moves give three signals.
    for (int x : {100, 200, 300, 310})
        hover(v.screen(), QPoint(x, 100));
    ASSERT_EQ(selection.size(), 3);
    EXPECT_EQ(selection[2].at(0).toInt(), 3);
    EXPECT_EQ(v.c.SelectedItemId(), 3);
    EXPECT_EQ(v.c.DrawnSelectedId(), 3);
    ASSERT_NE(v.c.toolTipWindow(), nullptr);
    // The tip's area is that of the box: the column starts at 256 and the box one pixel further
    // in, and 9:00 is two rows below the header, 46 + 2 * 24 = 94.
    EXPECT_EQ(v.c.toolTipWindow()->rect(), QRect(257, 94, 98, 49));
    hover(v.screen(), QPoint(300, 300)); // empty space keeps the selection, drops the tip
    EXPECT_EQ(v.c.toolTipWindow(), nullptr);
    EXPECT_EQ(v.c.SelectedItemId(), 3);

    v.c.setEventsFrozen(true);
    // While frozen, hovering still changes the selection but raises no signal; the count stays at
    // 3.
    hover(v.screen(), QPoint(100, 100));
    EXPECT_EQ(selection.size(), 3);
    EXPECT_EQ(v.c.SelectedItemId(), 1);
    click(v.screen(), QPoint(200, 100), Qt::RightButton);
    EXPECT_EQ(v.c.SelectedItemId(), 1);
    click(v.screen(), QPoint(100, 100)); // a press tells even while frozen, selected or not
    ASSERT_EQ(selection.size(), 4);
    EXPECT_EQ(selection[3].at(0).toInt(), 1);

    // The point lies in empty space. The double-click edits the selected appointment, id 1, and
    // not whatever is under the pointer.
    mouse(v.screen(), QEvent::MouseButtonDblClick, QPoint(500, 400));
    ASSERT_EQ(edits.size(), 1);
    EXPECT_EQ(edits[0].at(0).toInt(), 1);
}

TEST(ScheduleMouse, DraggingAColumnBorderWidensEveryColumn) {
    View v;
    v.draw();
    QSignalSpy resized(&v.c, &Schedule::AfterColumnResize);
    // The first border is at 56 + 100 = 156, and one pixel beside it still counts as on it.
    hover(v.screen(), QPoint(157, 10));
    EXPECT_EQ(v.screen()->cursor().shape(), Qt::SizeHorCursor);
    mouse(v.screen(), QEvent::MouseButtonPress, QPoint(156, 10), Qt::LeftButton, Qt::LeftButton);
    ASSERT_TRUE(v.c.picScroll()->isVisible());
    // The drag goes from 156 to 171, 15 pixels to the right, so each column grows from 100 to 115.
    // The signal is raised once, after the release.
    mouse(v.screen(), QEvent::MouseMove, QPoint(171, 12), Qt::NoButton, Qt::LeftButton);
    mouse(v.screen(), QEvent::MouseButtonRelease, QPoint(171, 12));
    EXPECT_FALSE(v.c.picScroll()->isVisible());
    EXPECT_EQ(v.c.ColumnWidth(), 115);
    ASSERT_EQ(resized.size(), 1);
    EXPECT_EQ(resized[0].at(0).toInt(), 115);

    // Away from a border, or below the header band: no splitter.
    mouse(v.screen(), QEvent::MouseButtonPress, QPoint(200, 10), Qt::LeftButton, Qt::LeftButton);
    EXPECT_FALSE(v.c.picScroll()->isVisible());
    mouse(v.screen(), QEvent::MouseButtonRelease, QPoint(200, 10));
    // 171 is now the first border, but y 30 is below the band in which borders can be gripped.
    mouse(v.screen(), QEvent::MouseButtonPress, QPoint(171, 30), Qt::LeftButton, Qt::LeftButton);
    EXPECT_FALSE(v.c.picScroll()->isVisible());
    mouse(v.screen(), QEvent::MouseButtonRelease, QPoint(171, 30));
    EXPECT_EQ(resized.size(), 1);
}

TEST(ScheduleMouse, ToolTipsTakeOnlyWindowsOfThisProcess) {
    View v;
    v.draw();
    // The number is not the handle of a widget in this process, so the call is ignored and no tip
    // is made.
    v.c.SetToolTip(QStringLiteral("<b>x</b>"), 10, 10, 40, 20, 12345678);
    EXPECT_EQ(v.c.toolTipWindow(), nullptr);
    v.c.SetToolTip(QStringLiteral("<b>x</b>"), 10, 10, 40, 20, v.c.picScreenHandle(), true);
    ASSERT_NE(v.c.toolTipWindow(), nullptr);
    EXPECT_TRUE(v.c.toolTipWindow()->isShown()); // tracking shows it at once
    EXPECT_EQ(v.c.toolTipWindow()->text(), QStringLiteral("<b>x</b>"));
    const ScheduleToolTip* first = v.c.toolTipWindow();
    // Text and place are the same and only the size differs, so the window that is already shown
    // must be kept.
    v.c.SetToolTip(QStringLiteral("<b>x</b>"), 10, 10, 99, 99, v.c.picScreenHandle(), true);
    EXPECT_EQ(v.c.toolTipWindow(), first); // another size alone keeps the window
    v.c.SetToolTipClear();
    EXPECT_EQ(v.c.toolTipWindow(), nullptr);
}

TEST(ScheduleTabs, ClickingTheProviderTabLeadsByProvider) {
    View v;
    v.items->AddSpecialProvider(QStringLiteral("Ames"), 0xFF);
    v.items->setSpecialProviderHeaderName(QStringLiteral("Staff"));
    // There is no tab 5, and the selection ends on 1, the category tab.
    v.c.setSelTab(5);
    v.draw();
    EXPECT_EQ(v.c.SelTab(), 1);
    // Both points lie left of the grid, which starts at x 56. The provider tab is 16 below the
    // category tab, and so is its check mark: y 28 instead of 12.
    const QPoint provider(48, 24), category(48, 8);
    EXPECT_EQ(v.at(45, 12), qRgb(0, 0, 0)); // the check mark on the category tab
    EXPECT_NE(v.at(45, 28), qRgb(0, 0, 0));

    // A tab reacts when press and release fall on the same one, so this pair must change nothing.
    mouse(v.screen(), QEvent::MouseButtonPress, category, Qt::LeftButton, Qt::LeftButton);
    mouse(v.screen(), QEvent::MouseButtonRelease, provider);
    EXPECT_EQ(v.c.SelTab(), 1); // pressed in one tab, released in the other

    click(v.screen(), provider, Qt::RightButton);
    EXPECT_EQ(v.c.SelTab(), 1);
    click(v.screen(), provider);
    EXPECT_EQ(v.c.SelTab(), 2);
    // The click repaints the tabs at once: the check mark has moved to the provider tab and left
    // the other.
    EXPECT_EQ(v.at(45, 28), qRgb(0, 0, 0));
    EXPECT_NE(v.at(45, 12), qRgb(0, 0, 0));
    ASSERT_NE(v.c.toolTipWindow(), nullptr);
    EXPECT_EQ(v.c.toolTipWindow()->text(), QStringLiteral("Staff"));

    // Tabs that are not drawn cannot be clicked.
    v.c.setTabVisible(false);
    v.c.Refresh();
    click(v.screen(), category);
    EXPECT_EQ(v.c.SelTab(), 2);
    // A hidden tab has an empty rectangle, so a click where it used to be finds nothing.
    EXPECT_EQ(v.c.CategoryTabRect().Right, 0);
}

} // namespace
