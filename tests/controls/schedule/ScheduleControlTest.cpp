/*
 * Drives the Schedule control through stored properties, time scale, view switches, drawing, hit
 * testing, print size and late-bound calls. Most tests start from Placed, choose a view mode,
 * change properties and then read the result from the control, its child views or a QSignalSpy.
 * Modes 7 and 8 hand the item collection and the drawing switch to the month or list child, while
 * the grid modes show picScreen. The geometry test needs no widget, since it fills a plain
 * ViewState itself.
 */
#include "controls/schedule/Schedule.h"
#include "controls/schedule/ScheduleDates.h"
#include "controls/schedule/ScheduleList.h"
#include "controls/schedule/ScheduleMonth.h"
#include "platform/com/Objects.h"
#include "platform/vb/Error.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QJsonDocument>
#include <QScrollBar>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

QJsonObject json(const char* text) { return QJsonDocument::fromJson(text).object(); }

QString compact(const QJsonObject& o) { return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)); }

// A control given default properties, sized like a host pane.
struct Placed {
    Schedule control;
    Placed() {
        control.InitProperties();
        control.resize(900, 600);
    }
};

// Takes the first argument of each emission in the order sent, so comparing the whole list checks
// order and count as well as names.
QStringList notices(const QSignalSpy& spy) {
    QStringList out;
    for (const auto& call : spy)
        out << call.at(0).toString();
    return out;
}

TEST(ScheduleBag, DefaultsWriteOnlyStartTimeAndTabAndReadBack) {
    Schedule fresh;
    fresh.InitProperties();
    // These two keys are written even when nothing was changed. They appear in alphabetical order
    // because QJsonObject sorts them.
    EXPECT_EQ(compact(fresh.WriteProperties().values()), QStringLiteral(R"({"seltab":1,"starttime":"12:00 am"})"));

    Schedule loaded;
    // Set before loading to show that a key missing from the stored data resets its property to
    // the default and does not keep the old value.
    loaded.setTitle(QStringLiteral("old"));
    loaded.ReadProperties(json(R"({"starttime":"12:00 am","seltab":1,"allowfind":true})"));
    EXPECT_TRUE(loaded.AllowFind());
    EXPECT_EQ(loaded.Title(), QString());
    EXPECT_EQ(loaded.StartTime(), QStringLiteral("12:00 am"));
    EXPECT_EQ(loaded.ColumnWidth(), 60);
    // The stored data has no minimum date, so it becomes 1 January of the year in which the test
    // runs.
    EXPECT_EQ(loaded.MinDate(), ScheduleDates::fromDate(QDate(QDate::currentDate().year(), 1, 1)));
    EXPECT_EQ(compact(loaded.WriteProperties().values()),
              QStringLiteral(R"({"allowfind":true,"seltab":1,"starttime":"12:00 am"})"));
}

TEST(ScheduleBag, MonthViewIsStoredWithDrawingOffAndLoadsWithoutSetUp) {
    Placed p;
    p.control.setViewMode(7);
    const QJsonObject saved = p.control.WriteProperties().values();
    // The switch to mode 7 passed drawing to the month view, so the control's own switch is off
    // and is saved that way.
    EXPECT_EQ(saved.value(QStringLiteral("autoredraw")), QJsonValue(false));
    EXPECT_EQ(saved.value(QStringLiteral("viewmode")), QJsonValue(7));

    Schedule loaded;
    loaded.ReadProperties(saved);
    EXPECT_EQ(loaded.LastViewMode(), 7);
    EXPECT_EQ(loaded.ViewMode(), 7);
    EXPECT_TRUE(loaded.ScheduleMonth1()->isHidden()); // no set-up ran
    EXPECT_FALSE(loaded.ScheduleMonth1()->ScheduleItems());
}

TEST(ScheduleBag, WrongTypeTakesDefaultReportsOnceAndRestLoads) {
    qztest::dialogs().expectMsgBox();
    Schedule loaded;
    loaded.ReadProperties(json(R"({"rowheight":"tall","scheduleincrement":0,"timelayout":7,"allowfind":true})"));
    ASSERT_EQ(qztest::dialogs().messages().size(), 1);
    EXPECT_TRUE(qztest::dialogs().messages()[0].contains(QStringLiteral("rowheight")));
    EXPECT_EQ(loaded.RowHeight(), 24);
    EXPECT_EQ(loaded.ScheduleIncrement(), 30); // 0 would leave nothing to divide by
    // setTimeLayout turns the same 7 into 0, as the range test below shows; loading does not apply
    // that check.
    EXPECT_EQ(loaded.TimeLayout(), 7); // stored values are taken as stored
    EXPECT_TRUE(loaded.AllowFind());
    EXPECT_EQ(loaded.TimeMarginWidth(), 56);
}

TEST(ScheduleTimeScale, StartTimeAndDayLengthRefuseThroughLateBinding) {
    Placed p;
    Schedule* c = &p.control;
    // Returns the error number and description as one string, or an empty string when the value
    // was accepted.
    auto refused = [&](const char* name, const QVariant& value) -> QString {
        try {
            com::SetProperty(c, QString::fromLatin1(name), value);
        } catch (const vb::Error& e) {
            return QString::number(e.number()) + QLatin1Char(' ') + e.description();
        }
        return QString();
    };
    EXPECT_EQ(refused("StartTime", QStringLiteral("08:30")),
              QStringLiteral("-2147221504 The daily start time must be at the top of an hour."));
    EXPECT_EQ(refused("StartTime", QStringLiteral("soon")), QStringLiteral("-2147221504 Invalid start time."));
    // Both refused values leave the earlier start time in place.
    EXPECT_EQ(c->StartTime(), QStringLiteral("12:00 am"));

    EXPECT_EQ(refused("StartTime", QStringLiteral("20:00")), QString());
    // From 20:00 only 4 hours remain before midnight, so the day is shortened to fit and ends at
    // 20/24 + 4/24 = 1.0.
    EXPECT_EQ(c->DayLength(), 4);
    EXPECT_EQ(ScheduleGeometry::GetEndTime(c->viewState()), 1.0);

    EXPECT_EQ(refused("StartTime", QStringLiteral("08:00")), QString());
    // From 08:00 exactly 16 hours remain, so 17 is refused and 16 fits. The lengths 25 and 0 are
    // wrong for any start time and give a different error number.
    EXPECT_EQ(refused("DayLength", 17), QStringLiteral("-2147221504 Day length out of bounds."));
    EXPECT_EQ(refused("DayLength", 16), QString());
    EXPECT_EQ(refused("DayLength", 25), QStringLiteral("9 Invalid day length"));
    EXPECT_EQ(refused("DayLength", 0), QStringLiteral("9 Invalid day length"));
    EXPECT_EQ(c->DayLength(), 16);
}

TEST(ScheduleTimeScale, IncrementRowHeightAndColumnWidth) {
    Placed p;
    Schedule& c = p.control;
    QSignalSpy rows(&c, &Schedule::AfterRowResize);
    QSignalSpy columns(&c, &Schedule::AfterColumnResize);
    QSignalSpy changed(&c, &Schedule::PropertyChanged);

    c.setRowHeight(40);
    // 7 is not accepted as an increment and becomes 30. Setting the increment also puts the row
    // height back from 40 to 24, without an AfterRowResize signal.
    c.setScheduleIncrement(7);
    EXPECT_EQ(c.ScheduleIncrement(), 30);
    EXPECT_EQ(c.RowHeight(), 24);
    EXPECT_EQ(rows.size(), 1); // from the first Let only

    c.setRowHeight(10);
    EXPECT_EQ(c.RowHeight(), 24);
    ASSERT_EQ(rows.size(), 2);
    // The signal carries the corrected height, not the 10 that was asked for.
    EXPECT_EQ(rows.last().at(0).toInt(), 24);

    c.setViewMode(1);
    // The smallest column width depends on the view: 5 becomes 20 in mode 1 but 10 in mode 3.
    c.setColumnWidth(5);
    EXPECT_EQ(c.ColumnWidth(), 20);
    c.setViewMode(3);
    c.setColumnWidth(5);
    EXPECT_EQ(c.ColumnWidth(), 10);
    c.setColumnWidth(15);
    const int before = static_cast<int>(columns.size());
    // The width of 15 was allowed in mode 3 but is too narrow for mode 1. The switch raises it to
    // 20 and tells listeners through PropertyChanged, not AfterColumnResize.
    c.setViewMode(1);
    EXPECT_EQ(c.ColumnWidth(), 20);
    EXPECT_EQ(columns.size(), before);
    EXPECT_TRUE(notices(changed).contains(QStringLiteral("GetColumnWidth")));

    c.setEventsFrozen(true);
    c.setRowHeight(30);
    EXPECT_EQ(rows.size(), 2);
}

TEST(ScheduleViewModes, GridModeSetsFontAndOutOfRangeModeOnlyNotifies) {
    Placed p;
    Schedule& c = p.control;
    c.setFontProperty(QFont(QStringLiteral("Courier"), 14));
    c.setViewMode(2);
    // Entering mode 2 replaces whatever font was set before.
    EXPECT_EQ(c.Font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(c.Font().pointSize(), 10);
    EXPECT_FALSE(c.picScreen()->isHidden());

    // Both spies start after the switch to mode 2, so they hold only what the out-of-range mode
    // sends.
    QSignalSpy changed(&c, &Schedule::PropertyChanged);
    QSignalSpy dates(&c, &Schedule::SelectedDateChanged);
    c.setViewMode(9);
    EXPECT_EQ(c.ViewMode(), 0);
    EXPECT_EQ(notices(changed), QStringList{QStringLiteral("ViewMode [Let]")});
    EXPECT_TRUE(dates.isEmpty());
}

TEST(ScheduleViewModes, MonthAndListTakeTheDrawingSwitchAndTheCollection) {
    Placed p;
    Schedule& c = p.control;
    c.setViewMode(1);
    // Turned off before the switch so that the month view has a false value to take over.
    c.setAutoRedraw(false);
    QSignalSpy dates(&c, &Schedule::SelectedDateChanged);
    c.setViewMode(7);
    EXPECT_EQ(dates.size(), 1);
    EXPECT_EQ(c.ScheduleMonth1()->SelDay(), c.MinDate());
    EXPECT_EQ(c.ScheduleMonth1()->ScheduleItems(), c.ScheduleItems());
    EXPECT_FALSE(c.ScheduleMonth1()->AutoRedraw());
    EXPECT_FALSE(c.AutoRedraw());
    EXPECT_TRUE(c.picScreen()->isHidden());

    // While the month view is active the value is passed on, so the control's own switch still
    // reads false. Mode 8 then shows it was stored, because the list view receives true.
    c.setAutoRedraw(true); // goes to the month view
    EXPECT_FALSE(c.AutoRedraw());
    c.setViewMode(8);
    EXPECT_TRUE(c.ScheduleList1()->AutoRedraw());
    EXPECT_EQ(c.ScheduleList1()->ScheduleItems(), c.ScheduleItems());
    // The month view lets go of the collection when the list view takes it.
    EXPECT_FALSE(c.ScheduleMonth1()->ScheduleItems());
    EXPECT_TRUE(c.ScheduleMonth1()->isHidden());
    // Still the one signal from entering mode 7; moving on to mode 8 sends no other.
    EXPECT_EQ(dates.size(), 1);

    c.setViewMode(1);
    // Back in a grid mode the control takes the switch back and turns it off in the list view.
    EXPECT_TRUE(c.AutoRedraw());
    EXPECT_FALSE(c.ScheduleList1()->AutoRedraw());
}

TEST(ScheduleProperties, RangesAndNotifications) {
    Placed p;
    Schedule& c = p.control;
    c.setIconAlign(5);
    c.setTimeLayout(7);
    EXPECT_EQ(c.IconAlign(), 0);
    EXPECT_EQ(c.TimeLayout(), 0);
    // 0 and 3 both end as 2, unlike the properties around them, which fall back to 0.
    for (int v : {0, 3}) {
        c.setDisplayMinutes(v);
        EXPECT_EQ(c.DisplayMinutes(), 2);
    }
    c.setDateHeaderAlign(2);
    EXPECT_EQ(c.DateHeaderAlign(), 0);

    QSignalSpy changed(&c, &Schedule::PropertyChanged);
    c.EventsFrozen();
    c.setEventsFrozen(true);
    c.setAllowColumnResizing(false);
    c.setAllowRowResizing(false);
    c.setCategoryBackColor(5);
    // Reading EventsFrozen sends nothing, and neither does setting AllowColumnResizing. The two
    // later notices show that frozen events do not hold back PropertyChanged.
    EXPECT_EQ(notices(changed),
              (QStringList{QStringLiteral("EventsFrozen [Let]"), QStringLiteral("AllowRowResizing [Let]"),
                           QStringLiteral("CategoryBackcolor [Let]")}));

    c.setViewMode(1);
    c.setMonthEvenBackColor(0x123456);
    EXPECT_NE(c.ScheduleMonth1()->MonthEvenBackColor, 0x123456); // reaches it on the switch into view 7
    c.setListHeaderTitleLeftText(QStringLiteral("Visits"));
    // List header text reaches its child at once, while the month colour above waits for the view
    // switch.
    EXPECT_EQ(c.ScheduleList1()->HeaderTitleLeftText, QStringLiteral("Visits"));
    c.setViewMode(7);
    EXPECT_EQ(c.ScheduleMonth1()->MonthEvenBackColor, 0x123456);
}

TEST(ScheduleFrame, RefreshLeavesTheSurfaceAloneUntilLoadedAndWhileDisabled) {
    // Placed is not used here because the first half needs a control whose properties were never
    // initialised.
    Schedule c;
    c.resize(900, 600);
    c.show();
    // Red is a marker: if Refresh draws nothing, the pixel is still red afterwards.
    c.picScreen()->image().fill(Qt::red);
    c.Refresh();
    EXPECT_EQ(c.picScreen()->image().pixel(5, 5), QColor(Qt::red).rgb());

    c.InitProperties();
    c.setViewMode(1);
    c.setEnabledProperty(false);
    c.picScreen()->image().fill(Qt::red);
    c.Refresh();
    EXPECT_EQ(c.picScreen()->image().pixel(5, 5), QColor(Qt::red).rgb());

    c.setEnabledProperty(true);
    c.Refresh();
    // The point lies right of the 56-pixel time margin and below the 46 pixels of headers, inside
    // the first column (56 to 116) and first row (46 to 70).
    EXPECT_EQ(c.picScreen()->image().pixel(80, 60), QColor(0xFF, 0xFF, 0xC0).rgb()); // a cell
}

TEST(ScheduleFrame, ClearEmptiesAndKeepsListsOnRequest) {
    Placed p;
    Schedule& c = p.control;
    auto items = c.ScheduleItems();
    items->AddSpecialRoom(QStringLiteral("Room A"));
    items->Add(1, QString(), 45000, QStringLiteral("Room A"), 0.5, 30, QStringLiteral("x"));
    c.setSelectedItemId(1);
    c.ClearItemsButSaveLists();
    EXPECT_EQ(items->Count(), 0);
    EXPECT_EQ(items->SpecialRoomCount(), 1);
    // The selection is reset along with the items, since the item it named is gone; the room list
    // stays.
    EXPECT_EQ(c.SelectedItemId(), 0);

    c.Clear();
    c.Clear(); // the second finds everything empty and shows nothing
    EXPECT_EQ(items->SpecialRoomCount(), 0);
    EXPECT_EQ(c.MinDate(), 0);
    EXPECT_TRUE(qztest::dialogs().calls().isEmpty());
}

TEST(ScheduleFrame, HitTestAtTheEdgeAndUnderEightBoxes) {
    Placed p;
    auto items = p.control.ScheduleItems();
    for (int id = 1; id <= 8; ++id) {
        // Nothing is painted in this test, so the drawn position is set by hand, the same for all
        // eight items.
        const auto el = items->Add(id, QString(), 45000, QString(), 0.5, 30, QString());
        el->setDrawnLeft(100);
        el->setDrawnTop(50);
        el->setDrawnWidth(40);
        el->setDrawnHeight(20);
        el->setToolTipText(QStringLiteral("t%1").arg(id));
    }
    // 140 is 100 + 40 and 70 is 50 + 20, so the right and bottom edges still belong to the box;
    // 141 misses it.
    const auto found = p.control.HitTest(140, 70);
    ASSERT_TRUE(found);
    // Of several boxes under the point, the item added last is returned.
    EXPECT_EQ(found->Id(), 8);
    const QString sep = QStringLiteral("\r_________________________________\r\r");
    // Six tooltips are joined and "..." stands for the other two. The joined text goes to the
    // returned item only, so item 1 keeps an empty one.
    EXPECT_EQ(found->ToolTipShow(),
              QStringLiteral("t1") + sep + "t2" + sep + "t3" + sep + "t4" + sep + "t5" + sep + "t6" + sep + "...");
    EXPECT_EQ(items->Item(1)->ToolTipShow(), QString());
    EXPECT_FALSE(p.control.HitTest(141, 70));
}

TEST(ScheduleFrame, PrintSizeCoversTheWholeGrid) {
    Placed p;
    Schedule& c = p.control;
    c.setViewMode(1);
    c.HScroll()->show();
    c.VScroll()->show();
    c.SetupPrintSize();
    EXPECT_EQ(c.picScreen()->width(), 864);
    // 24 hours in steps of 30 minutes make 48 rows of 24 pixels; with the 46 pixels of headers the
    // height is 1198, well beyond the 600 of the control.
    EXPECT_EQ(c.picScreen()->height(), 48 * 24 + 20 + 26);

    c.setViewMode(3);
    // The header widths are 0 until measured, so this has to come before SetupPrintSize for the
    // date header to be counted.
    c.IsLoadedNowSetDefaults();
    c.SetupPrintSize();
    // In mode 3 the time slots run across, so the 48 steps now set the width and not the height.
    EXPECT_EQ(c.picScreen()->width(), 48 * c.ColumnWidth() + c.DateHeaderWidth());
    EXPECT_EQ(c.picScreen()->height(), 624);
}

TEST(ScheduleFrame, HeaderWidthsAreMeasuredOnRequest) {
    Placed p;
    Schedule& c = p.control;
    EXPECT_EQ(c.DateHeaderWidth(), 0);
    c.IsLoadedNowSetDefaults();
    EXPECT_EQ(c.RoomHeaderWidth(), 4);
    EXPECT_GT(c.DateHeaderWidth(), 40);
    c.ScheduleItems()->AddSpecialRoom(QStringLiteral("Conference room"));
    // A new room does not widen the header by itself; it has to be measured again.
    c.IsLoadedNowSetDefaults();
    EXPECT_GT(c.RoomHeaderWidth(), 60);
}

TEST(ScheduleFrame, RegisteredByProgIdAndScreenshotInDayView) {
    auto object = com::CreateObject(QStringLiteral("Sched.Schedule"));
    // Only borrowed from object, which must stay in scope as long as c is used.
    auto* c = qobject_cast<Schedule*>(object.get());
    ASSERT_TRUE(c);
    c->InitProperties();
    c->resize(640, 420);
    c->setViewMode(1);
    c->show();
    c->Refresh();
    // Saving an image does not create folders, so the directory has to exist first.
    QDir().mkpath(QStringLiteral(QZ_SCREENSHOT_DIR));
    EXPECT_TRUE(c->grab().save(QStringLiteral(QZ_SCREENSHOT_DIR "/schedule-frame.png")));
}

} // namespace

namespace {

TEST(ScheduleGeometry, VisibilityOfDaysAndTimes) {
    ScheduleGeometry::ViewState s;
    s.viewMode = 1;
    // Leaves room for exactly three day columns of 60 beside the margin and four rows of 24 below
    // the headers.
    s.screenWidth = 56 + 3 * 60;
    s.screenHeight = 20 + 26 + 4 * 24;
    s.eventHeaderHeight = 26;
    s.minDate = 45292;
    s.maxDate = 45295;
    s.startTime = 8 / 24.0;
    s.dayLength = 8;
    s.hScroll = 1;
    s.vScroll = 2;
    // One column is scrolled away, so the visible days are 45293 to 45295.
    EXPECT_FALSE(ScheduleGeometry::IsDayVisible(s, 45292));
    EXPECT_TRUE(ScheduleGeometry::IsDayVisible(s, 45293.5));
    s.hScroll = 2;
    EXPECT_TRUE(ScheduleGeometry::IsDayVisible(s, 45295.75)); // a time on the last day is that day
    // With two columns scrolled away there is room for 45294 to 45296, but the last of these lies
    // past maxDate.
    EXPECT_FALSE(ScheduleGeometry::IsDayVisible(s, 45296));

    // The day starts at 8:00 and two half-hour rows are scrolled away, so the four visible rows
    // cover 9:00 up to, but not including, 11:00.
    EXPECT_FALSE(ScheduleGeometry::IsTimeVisible(s, 8.5 / 24));
    EXPECT_TRUE(ScheduleGeometry::IsTimeVisible(s, 9 / 24.0));
    EXPECT_TRUE(ScheduleGeometry::IsTimeVisible(s, 10.5 / 24));
    EXPECT_FALSE(ScheduleGeometry::IsTimeVisible(s, 11 / 24.0));
    EXPECT_FALSE(ScheduleGeometry::IsTimeVisible(s, 45293 + 9 / 24.0)); // compared with times of day
    for (int mode : {5, 6})
        EXPECT_FALSE(ScheduleGeometry::IsTimeVisible({.viewMode = mode}, 0.5));
    EXPECT_TRUE(ScheduleGeometry::IsTimeVisible({.viewMode = 7}, 0.5));
}

TEST(ScheduleFrame, LateBoundMembersTakeTheirOptionalArguments) {
    Placed p;
    Schedule& c = p.control;
    c.setViewMode(1);
    c.setAutoRedraw(false); // keeps the range below from being sized to the grid
    c.HScroll()->setRange(0, 100000);
    c.HScroll()->setValue(40000); // positions past 16 bits
    EXPECT_EQ(com::CallMethod(&c, QStringLiteral("GetFirstVisibleDay")).toDouble(), c.MinDate() + 40000);
    // With mode 3 passed in, the scroll position counts 30-minute steps: 40000 * 30 / 1440 is
    // about 833.33 days, and the whole days are not removed.
    EXPECT_DOUBLE_EQ(com::CallMethod(&c, QStringLiteral("GetFirstVisibleTime"), {3}).toDouble(), 40000 * 30 / 1440.0);
    // Points outside the grid give negative codes instead of a time: y 10 is in the headers and
    // gives -1, while x 10 is in the time margin and gives -2.
    EXPECT_EQ(com::CallMethod(&c, QStringLiteral("GetTimeFromCor"), {100, 10}).toDouble(), -1.0);
    EXPECT_EQ(com::CallMethod(&c, QStringLiteral("GetTimeFromCor"), {10, 100, true}).toDouble(), -2.0);

    QSignalSpy edits(&c, &Schedule::Edit);
    // No item 42 was added, so the signal passes the id on without needing a matching item.
    com::CallMethod(&c, QStringLiteral("GoEdit"), {42});
    ASSERT_EQ(edits.size(), 1);
    EXPECT_EQ(edits[0].at(0).toInt(), 42);
    EXPECT_TRUE(qobject_cast<ScheduleFindOwner*>(&c));
}

} // namespace
