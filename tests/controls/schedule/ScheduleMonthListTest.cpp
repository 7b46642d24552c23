// The month view, the day list window and the list view of the schedule control: clicks,
// keys, tooltips, markers, paging, the drawn pages and their screenshots.
#include "controls/schedule/Schedule.h"
#include "controls/schedule/ScheduleDates.h"
#include "controls/schedule/ScheduleList.h"
#include "controls/schedule/ScheduleMonth.h"
#include "controls/schedule/frmMoreAppointments.h"

#include "platform/win/OleColor.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QJsonObject>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

namespace {

// February 1, 2015 is a Sunday, so day n of the month is kFeb1 + n - 1 and, in a week that starts
// on Sunday, the month begins in the first cell. kFeb1 + 9 is therefore Tuesday the 10th, in the
// third column of the second row.
const double kFeb1 = ScheduleDates::fromDate(QDate(2015, 2, 1));
const double kScheduleMonthListJan1 = ScheduleDates::fromDate(QDate(2015, 1, 1));
const double kDec31 = ScheduleDates::fromDate(QDate(2015, 12, 31));
// Times of day are fractions of a day, so 9 * this is 9:00 and 14.5 * this is 14:30.
constexpr double kScheduleMonthListHour = 1.0 / 24;

// A move carries no button, and a release names the left button but reports none as still held,
// which is how Qt describes real input. sendEvent is synchronous, so the handlers have finished
// when the helper returns and the caller can check results at once.
void scheduleMonthListMouse(QWidget* w, QEvent::Type type, QPoint p) {
    QMouseEvent e(
        type, QPointF(p), w->mapToGlobal(QPointF(p)), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
        type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ? Qt::LeftButton : Qt::NoButton,
        Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}
void press(QWidget* w, QPoint p) { scheduleMonthListMouse(w, QEvent::MouseButtonPress, p); }
void release(QWidget* w, QPoint p) { scheduleMonthListMouse(w, QEvent::MouseButtonRelease, p); }
void scheduleMonthListKey(QWidget* w, Qt::Key k) {
    QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}
QPoint centre(int l, int t, int r, int b) { return QPoint((l + r) / 2, (t + b) / 2); }

// Runs `step` on the modal window once it shows.
void whenModal(std::function<void(frmMoreAppointments&)> step) {
    // The zero timer fires only once an event loop runs, which here is the modal window's own
    // loop. Call this before the click that opens the window, because that click does not return
    // until the window closes. The step is captured by copy since it runs after this function has
    // returned.
    QTimer::singleShot(0, [step] {
        auto* w = qobject_cast<frmMoreAppointments*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        step(*w);
    });
}

// A schedule control in the month view of February 2015 (en_US): cells 100 x 53, two lines
// each. February 10 holds three appointments (two lines and a marker), February 11 one.
struct Month {
    Schedule c;
    std::shared_ptr<CScheduleCol> items;
    ScheduleMonth* m = nullptr;
    Month() {
        c.InitProperties();
        c.setAttribute(Qt::WA_DontShowOnScreen);
        c.setAppointmentsPlural(QStringLiteral("Items"));
        c.setMonthDisplayTime(true);
        items = c.ScheduleItems();
        m = c.ScheduleMonth1();
        // The fixed locale keeps the checks independent of the machine: it decides the first day
        // of the week, the English long date and the am/pm times.
        m->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        // Drawing stays off while the range, the view and the appointments are set; it is switched
        // on at the end and one Refresh draws the finished state.
        c.setAutoRedraw(false);
        c.SetMinMaxDate(kScheduleMonthListJan1, kDec31);
        c.setViewMode(7);
        // Seven columns of 100 start at x 1, and the day rows start at y 17. The cell with column
        // c and row r, both from 0, thus has its corner at 1 + 100 c, 17 + 53 r, which is the
        // arithmetic used for the pointer positions below.
        c.resize(702, 17 + 336);
        c.show();
        items->AddSpecialCategory(QStringLiteral("Urgent"), 0x0000FF);
        // The arguments are id, day, room, start time, length in minutes, text, category, provider
        // and an event flag, where -1 marks an event without a time of its own.
        items->AddSpecial(1, kFeb1 + 9, QString(), 9 * kScheduleMonthListHour, 30, QStringLiteral("Dentist"), QStringLiteral("Urgent"),
                          QString(), 0);
        // The line break in the text matters later: the day list shows just the first line,
        // shortened, and keeps the whole text for its tooltip.
        items->AddSpecial(2, kFeb1 + 9, QString(), 14.5 * kScheduleMonthListHour, 60, QStringLiteral("Lunch\r\nwith Bob"), QString(),
                          QString(), 0);
        // The third entry of the 10th finds no free line in the cell, so it is reached through the
        // marker.
        items->AddSpecial(3, kFeb1 + 9, QString(), 0, 60, QStringLiteral("Holiday"), QString(), QString(), -1);
        items->AddSpecial(4, kFeb1 + 10, QString(), 10 * kScheduleMonthListHour, 30, QStringLiteral("Review"), QString(), QString(), 0);
        m->setSelDay(kFeb1);
        c.setAutoRedraw(true);
        c.Refresh();
    }
    QWidget* screen() const { return m->picScreen(); }
    QPoint lineOf(int id) const {
        // DisplayItems is looked up by appointment id, not by position: id 4 is found although
        // only three lines are drawn. An appointment without a line gives (-1, -1), a point
        // outside the screen widget.
        const CDisplayItemEl* e = m->DisplayItems().GetObject(id);
        return e ? centre(e->Left, e->Top, e->Right, e->Bottom) : QPoint(-1, -1);
    }
};

TEST(ScheduleMonthView, DrawsTheMonthWithLinesMarkersAndCounts) {
    Month v;
    EXPECT_EQ(v.m->Month(), 2);
    EXPECT_EQ(v.m->FirstDayOffset(), 0);
    EXPECT_EQ(v.m->ItemHeight(), 53);
    EXPECT_EQ(v.m->DisplayItems().Count(), 3); // two lines on the 10th, one on the 11th
    ASSERT_EQ(v.m->MoreMarkers().Count(), 1);
    const auto marker = v.m->MoreMarkers().Item(1);
    EXPECT_EQ(marker->StartDate, kFeb1 + 9);
    // Right edge 2 inside the cell, bottom on the cell's last row.
    EXPECT_EQ(marker->Right, 1 + 3 * 100 - 2);
    // The second row covers y 70 to 122: 17 + 53 is its first pixel row and 17 + 2 * 53 - 1 its
    // last.
    EXPECT_EQ(marker->Bottom, 17 + 2 * 53 - 1);
    // The count covers all appointments of the day, including the one that has no line.
    EXPECT_EQ(v.m->DayItemCount(10), 3);
    // The time in front of the text comes from setMonthDisplayTime(true) in the fixture.
    EXPECT_EQ(v.m->DisplayItems().GetObject(1)->Text, QStringLiteral("9:00am Dentist"));
    // QImage::save does not create folders, so the folder has to exist before the picture is
    // written.
    QDir().mkpath(QStringLiteral(QZ_SCREENSHOT_DIR));
    v.m->setSelectedItemId(1);
    EXPECT_TRUE(v.c.grab().toImage().save(QStringLiteral(QZ_SCREENSHOT_DIR "/schedule-view7.png")));
}

TEST(ScheduleMonthView, PressSelectsTheLineUnderThePointerOnlyOnDaysOfTheMonth) {
    Month v;
    // The spy sits on the control, not on the month view, so a count also proves that the view's
    // signal is passed on.
    QSignalSpy changes(&v.c, &Schedule::SelectedItemChange);
    press(v.screen(), v.lineOf(2));
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).toInt(), 2);
    EXPECT_EQ(v.m->SelDay(), kFeb1 + 9);
    const QPoint p = v.lineOf(2);
    // The pixel is read from the view's image straight after the press, so the press itself must
    // have repainted the line in the selection colour.
    EXPECT_EQ(v.m->picScreen()->image().pixelColor(p.x() + 30, p.y()), win::OleToColor(0x8000000D));
    // A day of March in the last row: nothing changes, nothing is raised.
    press(v.screen(), QPoint(1 + 3 * 100 + 50, 17 + 5 * 53 + 30));
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(v.m->SelDay(), kFeb1 + 9);
    // An empty part of a day of the month selects the day and no line.
    press(v.screen(), QPoint(1 + 6 * 100 + 50, 17 + 53 + 45));
    EXPECT_EQ(changes.last().at(0).toInt(), 0);
    EXPECT_EQ(v.m->SelDay(), kFeb1 + 13);
}

TEST(ScheduleMonthView, DayTipShowsTheLongDateAndTheCount) {
    Month v;
    QSignalSpy tips(v.m, &ScheduleMonth::ShowTip);
    // Five pixels below the top of the cell of the 10th lies above its lines, so the tip is the
    // one for the day. The word before the count is the plural set in the fixture.
    scheduleMonthListMouse(v.screen(), QEvent::MouseMove, QPoint(1 + 2 * 100 + 50, 17 + 53 + 5));
    ASSERT_EQ(tips.count(), 1);
    EXPECT_EQ(tips.at(0).at(0).toString(), QStringLiteral("Tuesday, February 10, 2015\r\nItems: 3"));
    // Over a line the tip changes to the appointment's own text, although the pointer stays in the
    // same day.
    scheduleMonthListMouse(v.screen(), QEvent::MouseMove, v.lineOf(1));
    EXPECT_EQ(tips.last().at(0).toString(), v.items->Item(1)->ToolTipText());
}

TEST(ScheduleMonthView, ADisabledViewStillRaisesTipsButTakesNoPresses) {
    Month v;
    // Disabling goes through the control's property, which must reach the month view as well; the
    // next line stops the test if it does not.
    v.c.setEnabledProperty(false);
    ASSERT_FALSE(v.m->isEnabled());
    // Through the window under the pointer, as the pointer's moves come.
    v.c.winId();
    // Qt does not hand mouse events to a disabled widget, so sending them straight to the screen
    // would prove nothing. The helper climbs to the nearest ancestor with a native window, maps
    // the point into it and sends the event there.
    auto send = [&](QEvent::Type type, QPoint onScreen) {
        QWidget* host = v.screen();
        while (!host->windowHandle())
            host = host->parentWidget();
        const QPoint at = v.screen()->mapTo(host, onScreen);
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, QPointF(at), host->mapToGlobal(QPointF(at)), button,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(host->windowHandle(), &e);
    };
    QSignalSpy tips(v.m, &ScheduleMonth::ShowTip);
    QSignalSpy changes(v.m, &ScheduleMonth::SelectedItemChange);
    send(QEvent::MouseMove, v.lineOf(1));
    ASSERT_EQ(tips.count(), 1);
    EXPECT_EQ(tips.at(0).at(0).toString(), v.items->Item(1)->ToolTipText());
    send(QEvent::MouseMove, QPoint(1 + 2 * 100 + 50, 17 + 53 + 5));
    ASSERT_EQ(tips.count(), 2);
    EXPECT_EQ(tips.at(1).at(0).toString(), QStringLiteral("Tuesday, February 10, 2015\r\nItems: 3"));
    send(QEvent::MouseButtonPress, v.lineOf(4));
    send(QEvent::MouseButtonRelease, v.lineOf(4));
    EXPECT_EQ(changes.count(), 0) << "presses still do nothing";

    // Enabled again, a move is seen once, not twice.
    v.c.setEnabledProperty(true);
    // The previous tip was the one for the day, so returning to the line has to raise a new one. A
    // total of 3 rather than 4 shows that just one route reports the move once the view is
    // enabled.
    send(QEvent::MouseMove, v.lineOf(1));
    EXPECT_EQ(tips.count(), 3);
}

TEST(ScheduleMonthView, KeysMoveTheDayWithinTheRange) {
    Month v;
    // SelectedDateChanged of the month view counts changes of month, not of day: the moves within
    // February below raise nothing.
    QSignalSpy months(v.m, &ScheduleMonth::SelectedDateChanged);
    scheduleMonthListKey(v.m, Qt::Key_Right);
    EXPECT_EQ(v.m->SelDay(), kFeb1 + 1);
    scheduleMonthListKey(v.m, Qt::Key_Down);
    EXPECT_EQ(v.m->SelDay(), kFeb1 + 8);
    // Two weeks back from February 9 is January 26, which is kFeb1 - 6, so the second step crosses
    // into January.
    scheduleMonthListKey(v.m, Qt::Key_Up);
    scheduleMonthListKey(v.m, Qt::Key_Up);
    EXPECT_EQ(v.m->SelDay(), kFeb1 - 6);
    EXPECT_EQ(months.count(), 1); // into January
    // From January 26 the steps give the 19th, the 12th and the 5th; the fourth would land on
    // December 29 and is held at January 1, where the remaining ones leave it.
    for (int i = 0; i < 6; ++i)
        scheduleMonthListKey(v.m, Qt::Key_Up);
    EXPECT_EQ(v.m->SelDay(), kScheduleMonthListJan1); // clamped
    // Scroll value 0 is the first month of the range. Paging back from there must change neither
    // the month nor the signal count, and the button for it is hidden.
    scheduleMonthListKey(v.m, Qt::Key_PageUp); // the first month: nothing
    EXPECT_EQ(v.m->ScrollValue(), 0);
    EXPECT_EQ(months.count(), 1);
    EXPECT_TRUE(v.m->repButton(0)->isHidden());
    scheduleMonthListKey(v.m, Qt::Key_PageDown);
    EXPECT_EQ(v.m->Month(), 2);
    EXPECT_EQ(months.count(), 2);
    // A day with a time keeps only its date.
    v.m->setSelDay(kFeb1 + 3 + 0.5);
    EXPECT_EQ(v.m->SelDay(), kFeb1 + 3);
}

TEST(ScheduleMonthView, MarkerOpensTheDayListAndAChosenRowIsEdited) {
    Month v;
    QSignalSpy edits(&v.c, &Schedule::Edit);
    const auto marker = v.m->MoreMarkers().Item(1);
    const QPoint at = centre(marker->Left, marker->Top, marker->Right, marker->Bottom);
    // Esc: nothing is edited.
    whenModal([](frmMoreAppointments& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Tuesday, February 10, 2015"));
        EXPECT_EQ(w.lvwAppointment()->count(), 3);
        scheduleMonthListKey(w.lvwAppointment(), Qt::Key_Escape);
    });
    press(v.screen(), at);
    release(v.screen(), at);
    EXPECT_EQ(edits.count(), 0);
    // MoreAppointmentsResult outlives the window and holds how it ended; 0 after Esc means that no
    // row was chosen.
    EXPECT_EQ(MoreAppointmentsResult.Outcome, 0);
    // Enter with no row selected keeps the window open; a chosen row is edited.
    whenModal([](frmMoreAppointments& w) {
        QListWidget* list = w.lvwAppointment();
        // The text is cut at its line break and marked with dots, while the tooltip keeps both
        // lines.
        EXPECT_EQ(list->item(1)->text(), QStringLiteral("Lunch..."));
        EXPECT_EQ(list->item(1)->toolTip(), QStringLiteral("Lunch\r\nwith Bob"));
        // The selection is cleared explicitly so that Enter meets a list without a chosen row.
        list->clearSelection();
        scheduleMonthListKey(list, Qt::Key_Return);
        EXPECT_TRUE(w.isVisible());
        // Row 1 is the appointment with id 2, the id that the Edit signal must carry once the
        // window has closed.
        list->setCurrentRow(1);
        EXPECT_TRUE(w.grab().toImage().save(QStringLiteral(QZ_SCREENSHOT_DIR "/schedule-more.png")));
        scheduleMonthListKey(list, Qt::Key_Return);
    });
    press(v.screen(), at);
    release(v.screen(), at);
    ASSERT_EQ(edits.count(), 1);
    EXPECT_EQ(edits.at(0).at(0).toInt(), 2);
    // Pressed elsewhere, released on the marker: nothing opens.
    press(v.screen(), v.lineOf(1));
    release(v.screen(), at);
    EXPECT_EQ(edits.count(), 1);
}

TEST(ScheduleMonthView, DoubleClickOpensTheSelectedLineOnlyWhileEnabled) {
    Month v;
    QSignalSpy edits(&v.c, &Schedule::Edit);
    // The press makes id 4 the selected line; the double-click handler works from that selection
    // and takes no position.
    press(v.screen(), v.lineOf(4));
    v.m->setEnabled(false);
    // The handler is called directly because Qt would withhold the event from a disabled widget,
    // and it is the handler's own check that is wanted here.
    v.m->picScreen_DblClick();
    EXPECT_EQ(edits.count(), 0);
    v.m->setEnabled(true);
    v.m->picScreen_DblClick();
    ASSERT_EQ(edits.count(), 1);
    EXPECT_EQ(edits.at(0).at(0).toInt(), 4);
}

TEST(ScheduleMonthView, MarkersAreHitOnTheirEdgesAndTheFirstAddedWins) {
    CMoreApptCorCol markers;
    // The arguments after the date are left, top, right and bottom. The two rectangles share x 20
    // to 23, which gives the cases below a point inside both.
    markers.Add(kFeb1 + 0.75, 10, 20, 23, 27);
    markers.Add(kFeb1 + 1, 20, 20, 33, 27);
    EXPECT_EQ(markers.Item(1)->StartDate, kFeb1); // the date part only
    const struct {
        int x, y, expected;
    } cases[] = {
        {10, 20, 1}, {23, 27, 1}, {9, 20, 0}, {10, 28, 0}, {21, 22, 1}, {24, 22, 2}, {33, 27, 2},
    };
    // All four edges belong to a marker: (23, 27) is the first one's corner and hits, (9, 20) and
    // (10, 28) lie one pixel outside and miss. (21, 22) is in both and yields the first; (24, 22)
    // is just past the first and yields the second.
    for (const auto& c : cases) {
        const auto hit = markers.IsInside(c.x, c.y);
        // The result is turned into a number: 0 for a null pointer, 1 for the first marker, 2 for
        // the other.
        EXPECT_EQ(hit ? (hit == markers.Item(1) ? 1 : 2) : 0, c.expected) << c.x << "," << c.y;
    }
    markers.Clear();
    EXPECT_EQ(markers.Count(), 0);
}

TEST(ScheduleMonthView, BagStoresOnlyChangedSettingsAndIgnoresEnabled) {
    ScheduleMonth fresh;
    // Settings that still have their default are left out of the bag, so an untouched view writes
    // nothing.
    EXPECT_TRUE(fresh.WriteProperties().writtenKeys().isEmpty());
    ScheduleMonth loaded;
    loaded.ReadProperties(QJsonObject{{QStringLiteral("Enabled"), false},
                                      {QStringLiteral("MonthOddBackColor"), 255},
                                      {QStringLiteral("SelDay"), kFeb1}});
    EXPECT_TRUE(loaded.isEnabled());
    EXPECT_EQ(loaded.MonthOddBackColor, 255);
    EXPECT_EQ(loaded.SelDay(), kFeb1);
    // List comparison depends on order, so this fixes the order of the keys as well as their
    // number.
    EXPECT_EQ(loaded.WriteProperties().writtenKeys(),
              QStringList({QStringLiteral("MonthOddBackColor"), QStringLiteral("SelDay")}));
}

// A schedule control in the list view of 5 January 2015, 8:00 for 4 hours at 30 minutes
// (9 slots), on an 813 x 400 surface: pages 400 wide, 18 rows in view.
struct List {
    Schedule c;
    std::shared_ptr<CScheduleCol> items;
    ScheduleList* l = nullptr;
    // A smaller height gives fewer visible rows: 201 leaves room for 7 whole rows of 18 pixels.
    explicit List(int height = 400) {
        c.InitProperties();
        c.setAttribute(Qt::WA_DontShowOnScreen);
        items = c.ScheduleItems();
        l = c.ScheduleList1();
        c.setAutoRedraw(false);
        c.SetMinMaxDate(kScheduleMonthListJan1, kDec31);
        c.setStartTime(QStringLiteral("8:00"));
        c.setDayLength(4);
        c.setForeColor(0x00AA00);
        c.setTitle(QStringLiteral("Clinic"));
        c.setViewMode(8);
        // The width is made up of two pages of 400 with a binder of 12 between them, so the right
        // page starts at 412.
        c.resize(813, height);
        c.show();
        items->AddSpecial(1, kScheduleMonthListJan1 + 4, QString(), 9 * kScheduleMonthListHour, 30, QStringLiteral("Dentist"), QString(), QString(), 0);
        // Two appointments at 9:00 need a row each. The nine slots from 8:00 to 12:00 thus become
        // ten rows: 8:00, 8:30, Dentist, Lunch, then 9:30 onwards.
        items->AddSpecial(2, kScheduleMonthListJan1 + 4, QString(), 9 * kScheduleMonthListHour, 60, QStringLiteral("Lunch"), QString(), QString(), 0);
        items->AddSpecial(3, kScheduleMonthListJan1 + 9, QString(), 11 * kScheduleMonthListHour, 30, QStringLiteral("Review"), QString(), QString(), 0);
        l->setDisplayDate(kScheduleMonthListJan1 + 4);
        c.setAutoRedraw(true);
        c.Refresh();
    }
    QWidget* screen() const { return l->picScreen(); }
};

TEST(ScheduleListView, PagesBinderRowsAndScreenshot) {
    List v;
    EXPECT_EQ(v.l->PageWidth(), 400);
    EXPECT_EQ(v.l->RightPageLeft(), 412);
    // x 406 is the middle of the binder, which is painted in the fore colour set by the fixture.
    EXPECT_EQ(v.l->picScreen()->image().pixelColor(406, 200), win::OleToColor(0x00AA00));
    EXPECT_EQ(v.l->DisplayItems().Count(), 10);
    EXPECT_EQ(v.l->SelectedItemId(), 1); // the first appointment of the day
    EXPECT_TRUE(v.l->btnUp()->isHidden()); // all rows fit
    QDir().mkpath(QStringLiteral(QZ_SCREENSHOT_DIR));
    EXPECT_TRUE(v.c.grab().toImage().save(QStringLiteral(QZ_SCREENSHOT_DIR "/schedule-view8.png")));
}

TEST(ScheduleListView, ScrollingDownSelectsTheLastRowAndBringsItIntoView) {
    List v(201); // 7 rows in view
    ASSERT_EQ(v.l->VisibleRows(), 7);
    // The scroll value is the number of the top row, counted from 1. With 10 rows and 7 in view
    // the last useful top row is 4, which shows rows 4 to 10.
    EXPECT_EQ(v.l->ScrollMax(), 10 - 7 + 1);
    EXPECT_TRUE(v.l->btnDn()->isVisible());
    // Without a selected row, Down has nothing to step from and goes to the last row.
    v.l->setSelectedDisplayItem(nullptr);
    scheduleMonthListKey(v.l, Qt::Key_Down);
    EXPECT_EQ(v.l->SelectedDisplayItem()->Index(), 10);
    EXPECT_EQ(v.l->TopRow(), 4);
    scheduleMonthListKey(v.l, Qt::Key_Home);
    EXPECT_EQ(v.l->TopRow(), 1);
    // Below the last whole row lies a row that is not painted: a press there selects nothing.
    const auto before = v.l->SelectedDisplayItem();
    // Seven whole rows of 18 fill the list, so 2 pixels further down is the start of the eighth,
    // which has room for a part of it only.
    press(v.screen(), QPoint(100, ScheduleList::ListTop + 7 * 18 + 2));
    EXPECT_EQ(v.l->SelectedDisplayItem(), before);
}

TEST(ScheduleListView, EnterAndDoubleClickEditAppointmentRowsOnly) {
    List v;
    QSignalSpy edits(&v.c, &Schedule::Edit);
    // A slot without an appointment can be selected, but neither Enter nor a double-click on it
    // may raise Edit.
    press(v.screen(), QPoint(100, ScheduleList::ListTop + 5)); // the 8:00 slot
    scheduleMonthListKey(v.l, Qt::Key_Return);
    scheduleMonthListMouse(v.screen(), QEvent::MouseButtonDblClick, QPoint(100, ScheduleList::ListTop + 5));
    EXPECT_EQ(edits.count(), 0);
    // Three rows of 18 down is the fourth row, Lunch with id 2.
    press(v.screen(), QPoint(100, ScheduleList::ListTop + 3 * 18 + 5)); // Lunch, after Dentist at 9:00
    scheduleMonthListKey(v.l, Qt::Key_Return);
    ASSERT_EQ(edits.count(), 1);
    EXPECT_EQ(edits.at(0).at(0).toInt(), 2);
}

TEST(ScheduleListView, DayPagingStopsAtTheRange) {
    List v;
    QSignalSpy dates(&v.c, &Schedule::SelectedDateChanged);
    // The range shrinks to January 5 and 6, so each end is one key press away. RefreshAfterDateSet
    // then brings the paging buttons in line with it.
    v.c.SetMinMaxDate(kScheduleMonthListJan1 + 4, kScheduleMonthListJan1 + 5);
    v.l->RefreshAfterDateSet();
    EXPECT_TRUE(v.l->btnPagePrev()->isHidden());
    EXPECT_TRUE(v.l->btnPageNext()->isVisible());
    scheduleMonthListKey(v.l, Qt::Key_Left);
    EXPECT_EQ(v.l->DisplayDate(), kScheduleMonthListJan1 + 4);
    scheduleMonthListKey(v.l, Qt::Key_Right);
    EXPECT_EQ(v.l->DisplayDate(), kScheduleMonthListJan1 + 5);
    EXPECT_TRUE(v.l->btnPageNext()->isHidden());
    scheduleMonthListKey(v.l, Qt::Key_Right);
    EXPECT_EQ(v.l->DisplayDate(), kScheduleMonthListJan1 + 5);
    // Four calls later there is one signal: the keys pressed at either end of the range raise
    // none.
    EXPECT_EQ(dates.count(), 1);
}

TEST(ScheduleListView, SelectingAnAppointmentOfAnotherDayMovesTheDay) {
    List v;
    QSignalSpy dates(&v.c, &Schedule::SelectedDateChanged);
    QSignalSpy changes(&v.c, &Schedule::SelectedItemChange);
    // Appointment 3 lies on January 10 while January 5 is shown, so selecting it has to move the
    // day first.
    v.c.setSelectedItemId(3);
    EXPECT_EQ(dates.count(), 1);
    EXPECT_EQ(v.l->DisplayDate(), kScheduleMonthListJan1 + 9);
    // Moving the day may raise selection changes of its own, so the number is left open and the
    // last one decides.
    ASSERT_GE(changes.count(), 1);
    EXPECT_EQ(changes.last().at(0).toInt(), 3);
    EXPECT_EQ(v.l->SelectedItemId(), 3);
}

TEST(ScheduleListView, RangeAndDrawingSwitchKeepTheDayAndItsRowsTogether) {
    List v;
    QSignalSpy dates(v.l, &ScheduleList::DateChanged);
    // The range moves the day: its rows follow, without DateChanged.
    v.l->SetMinMaxDate(kScheduleMonthListJan1 + 9, kScheduleMonthListJan1 + 20);
    EXPECT_EQ(v.l->DisplayDate(), kScheduleMonthListJan1 + 9);
    // Rows of free slots have a null ScheduleItem, hence the check before the id is read.
    bool review = false;
    for (const auto& row : v.l->DisplayItems().rows())
        review = review || (row->ScheduleItem && row->ScheduleItem->Id() == 3);
    EXPECT_TRUE(review);
    EXPECT_EQ(dates.count(), 0);
    // With drawing off the day is still clamped and cut to its date.
    v.l->setAutoRedraw(false);
    // January 1 + 40.5 lies past the end of the range and carries half a day; the result is the
    // last day, kScheduleMonthListJan1 + 20, without a fraction.
    v.l->setDisplayDate(kScheduleMonthListJan1 + 40.5);
    EXPECT_EQ(v.l->DisplayDate(), kScheduleMonthListJan1 + 20);
    EXPECT_EQ(dates.count(), 0);
}

} // namespace
