// The schedule pane walked as a user walks it: Orders given schedule settings (the order
// date as the day, the customer as category and text), Demo opens Orders and shows the
// schedule with its toolbar button; the month is filled, choosing an appointment moves
// the grid to its order, a new order appears in the schedule, and Customers, which has no
// schedule, leaves it empty and the button released. Screenshots under
// build/screenshots/e2e/<engine>/ and build/screenshots/schedule-pane.png.
#include "WalkSupport.h"

#include "catalog/build/BuildDriver.h"
#include "catalog/cCodeEnv.h"
#include "catalog/seed/DemoApplication.h"
#include "controls/schedule/CScheduleCol.h"
#include "controls/schedule/CScheduleEl.h"
#include "controls/schedule/Schedule.h"
#include "mainwindow/frmMain.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/DateTime.h"
#include "platform/widgets/inputs/DateTimePicker.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/toolbar/ButtonStrip.h"
#include "platform/widgets/toolbar/ToolbarManager.h"
#include "recordform/form/frmSingle.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <QToolButton>

namespace {

class ScheduleWalk : public qztest::Walk {
protected:
    ScheduleWalk() : Walk(QStringLiteral(QZ_SCREENSHOT_DIR)) {}

    // Settings row 1 for Orders (in place of the demo's own), compiled into its configuration.
    void giveOrdersASchedule() {
        m_db.Execute(QStringLiteral("DELETE FROM qzZSystemMasterSettings WHERE qzSettingId = 1"));
        ado::Recordset rs;
        rs.Open(QStringLiteral("SELECT * FROM qzZSystemMasterSettings"), m_db, ado::adOpenKeyset,
                ado::adLockOptimistic);
        rs.AddNew(
            {QStringLiteral("qzSettingId"), QStringLiteral("qzSettingDescription"), QStringLiteral("qzUniqueIdColumn"),
             QStringLiteral("qzDescriptionColumn"), QStringLiteral("qzStartDateColumn"),
             QStringLiteral("qzCategoryColumn"), QStringLiteral("qzDateHeading"), QStringLiteral("qzCategoryHeading")},
            {1, QStringLiteral("Orders by date"), QStringLiteral("OrderId"), QStringLiteral("CustomerId"), QStringLiteral("OrderDate"),
             QStringLiteral("CustomerId"), QStringLiteral("Orders by date"), QStringLiteral("Customer")});
        m_db.Execute(QStringLiteral("UPDATE qzUserConfigCatalog SET qzWebSettingId = 1 WHERE qzCatalogId = 3"));
        ASSERT_TRUE(catalog::build::Run(m_db, false, {3}));
    }

    // Demo opens Orders and shows the schedule with its toolbar button; null where a step
    // did not get there.
    struct Opened {
        frmMain* main = nullptr;
        widgets::GridControl* grid = nullptr;
        Schedule* sched = nullptr;
    };
    Opened openOrdersSchedule() {
        Opened o;
        o.main = logOn(QString::fromLatin1(catalog::seed::kDemoUser), QStringLiteral("log-on"));
        if (!o.main)
            return o;
        o.grid = qztest::openCatalog(o.main, 3);
        o.sched = o.main->findChild<Schedule*>();
        QToolButton* show = qztest::toolButton(o.main, "ID_SHOWSCHED");
        if (show && o.main->tlbMain()->findTool(QStringLiteral("ID_SHOWSCHED"))->checked() == 0)
            QTest::mouseClick(show, Qt::LeftButton);
        QApplication::processEvents();
        return o;
    }
};

// The month the schedule shows and the day in the picker above it.
QDate shownMonth(Schedule* sched) { return vb::SerialToDate(sched->GetFirstVisibleDay()).date(); }
QDate pickedDay(frmMain* main) { return main->datSelect()->value().toDateTime().date(); }

QStringList ids(Schedule* sched) {
    QStringList out;
    const auto items = sched->ScheduleItems();
    for (int i = 1; i <= items->Count(); ++i)
        out << QString::number(items->ItemByCount(i)->Id());
    return out;
}

} // namespace

TEST_P(ScheduleWalk, OrdersShowInTheScheduleAndFollowTheGrid) {
    giveOrdersASchedule();
    const auto [main, grid, sched] = openOrdersSchedule();
    ASSERT_NE(main, nullptr);
    ASSERT_NE(grid, nullptr) << "Orders did not open";
    ASSERT_NE(sched, nullptr);

    // The schedule button shows the pane: every order an appointment, named by customer.
    ASSERT_NE(qztest::toolButton(main, "ID_SHOWSCHED"), nullptr) << "no schedule button on the toolbar";
    const long orders = count(QStringLiteral("SELECT COUNT(*) FROM Orders"));
    EXPECT_EQ(sched->ScheduleItems()->Count(), orders);
    EXPECT_EQ(sched->ViewMode(), 7);
    const auto first = sched->ScheduleItems()->Item(1);
    ASSERT_TRUE(first);
    const QString customer = scalar(QStringLiteral("SELECT c.CustomerName FROM Orders o JOIN Customers c ON "
                                                   "c.CustomerId = o.CustomerId WHERE o.OrderId = 1"))
                                 .toString();
    EXPECT_EQ(first->DisplayText(), customer);
    EXPECT_EQ(first->Category(), customer);
    EXPECT_TRUE(first->IsEvent()) << "without a start time every order is a day event";
    auto* strip = main->findChild<widgets::ButtonStrip*>();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->value(QStringLiteral("DAY31")), 1);
    EXPECT_FALSE(strip->isButtonVisible(QStringLiteral("DAYSACROSS")));
    // The picker names the month shown, which is the first row's.
    const QDate firstOrder =
        scalar(QStringLiteral("SELECT OrderDate FROM Orders WHERE OrderId = %1")
                   .arg(grid->rowData(1).value(grid->column(QStringLiteral("OrderId"))->index()).toInt()))
            .toDateTime()
            .date();
    EXPECT_EQ(shownMonth(sched), QDate(firstOrder.year(), firstOrder.month(), 1));
    EXPECT_EQ(pickedDay(main), shownMonth(sched));
    shot(main, QStringLiteral("schedule-pane"));
    if (GetParam() == ado::SqlTarget::Sqlite) {
        QDir().mkpath(QStringLiteral(QZ_SCREENSHOT_DIR "/.."));
        main->grab().save(QStringLiteral(QZ_SCREENSHOT_DIR "/../schedule-pane.png"));
    }

    // Choosing an appointment moves the grid to its order.
    emit sched->SelectedItemChange(165);
    QApplication::processEvents();
    ASSERT_GT(grid->row(), 0);
    EXPECT_EQ(grid->rowData(grid->row()).value(grid->column(QStringLiteral("OrderId"))->index()).toInt(), 165);

    // A new order written through the record form appears as an appointment.
    recordform::frmSingle* form = qztest::openForm(main, "ID_NEW");
    ASSERT_NE(form, nullptr) << "no record form for a new order";
    QWidget* list = qztest::openPickList(form);
    ASSERT_NE(list, nullptr) << "no customer list opened";
    qztest::pickNextWithKeys(list);
    EXPECT_TRUE(qztest::closeWith(form, "Ok")) << "the new order's form stayed open";
    const long added = count(QStringLiteral("SELECT MAX(OrderId) FROM Orders"));
    ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Orders")), orders + 1);
    EXPECT_TRUE(ids(sched).contains(QString::number(added))) << "the new order is not in the schedule";
    shot(main, QStringLiteral("schedule-new-order"));

    // Customers has no schedule: the control is emptied and the button released.
    ASSERT_NE(qztest::openCatalog(main, 1), nullptr);
    EXPECT_EQ(sched->ScheduleItems()->Count(), 0);
    EXPECT_EQ(main->tlbMain()->findTool(QStringLiteral("ID_SHOWSCHED"))->checked(), 0);
    shot(main, QStringLiteral("no-schedule"));
}

// The demo's own schedule, as a new demo database has it: Orders shows "31", the month
// of the first row's order with each order on its due date under its customer's name; the
// picker goes to the next month, and an order chosen there opens in its form.
TEST_P(ScheduleWalk, TheDemoScheduleShowsOrdersByDueDateAndOpensOne) {
    const auto [main, grid, sched] = openOrdersSchedule();
    ASSERT_NE(main, nullptr);
    ASSERT_NE(grid, nullptr) << "Orders did not open";
    ASSERT_NE(sched, nullptr);
    widgets::Tool* show = main->tlbMain()->findTool(QStringLiteral("ID_SHOWSCHED"));
    ASSERT_NE(show, nullptr);
    EXPECT_TRUE(show->isEnabled()) << "the schedule button is grey";
    EXPECT_EQ(show->checked(), 1);
    EXPECT_EQ(main->codeEnv()->strSchedule(), QStringLiteral("1"));
    EXPECT_EQ(sched->ViewMode(), 7) << "not the month view";
    EXPECT_EQ(sched->ScheduleItems()->Count(), count(QStringLiteral("SELECT COUNT(*) FROM Orders WHERE DueDate IS NOT NULL")));
    const long first = grid->rowData(1).value(grid->column(QStringLiteral("OrderId"))->index()).toInt();
    const QDate due =
        scalar(QStringLiteral("SELECT DueDate FROM Orders WHERE OrderId = %1").arg(first)).toDateTime().date();
    ASSERT_TRUE(due.isValid()) << "the first order has no due date";
    EXPECT_EQ(shownMonth(sched), QDate(due.year(), due.month(), 1));
    const auto item = sched->ScheduleItems()->Item(int(first));
    ASSERT_TRUE(item) << "the first order is not in the schedule";
    EXPECT_EQ(item->DisplayText(),
              scalar(QStringLiteral("SELECT c.CustomerName FROM Orders o JOIN Customers c ON c.CustomerId = "
                                    "o.CustomerId WHERE o.OrderId = %1")
                         .arg(first))
                  .toString());
    shot(main, QStringLiteral("demo-schedule"));

    // The next month, as the picker above the schedule goes there.
    const QDate next = shownMonth(sched).addMonths(1);
    ASSERT_TRUE(main->datSelect()->setValue(QDateTime(next, QTime(0, 0))));
    QApplication::processEvents();
    EXPECT_EQ(shownMonth(sched), next);
    EXPECT_EQ(pickedDay(main), next);
    shot(main, QStringLiteral("demo-schedule-next-month"));

    // An order due that month chosen and opened (a double click's Edit): its form shows it.
    const long order =
        count(QStringLiteral("SELECT MIN(OrderId) FROM Orders WHERE DueDate >= #%1# AND DueDate < #%2#")
                  .arg(next.toString(QStringLiteral("M/d/yyyy")), next.addMonths(1).toString(QStringLiteral("M/d/yyyy"))));
    ASSERT_GT(order, 0) << "no order is due in " << next.toString().toStdString();
    emit sched->SelectedItemChange(int(order));
    QApplication::processEvents();
    ASSERT_GT(grid->row(), 0);
    EXPECT_EQ(grid->rowData(grid->row()).value(grid->column(QStringLiteral("OrderId"))->index()).toInt(), order);
    emit sched->Edit(int(order));
    QApplication::processEvents();
    recordform::frmSingle* form = qztest::openRecordForm(main);
    ASSERT_NE(form, nullptr) << "the order did not open from the schedule";
    EXPECT_TRUE(form->windowTitle().contains(QString::number(order)) ||
                grid->rowData(grid->row()).value(grid->column(QStringLiteral("OrderId"))->index()).toInt() == order);
    shot(form, QStringLiteral("order-from-schedule"));
    EXPECT_TRUE(qztest::closeWith(form, "Cancel"));
}

// Orders sorted newest first and opened again: the schedule shows the first row's month,
// and the picker above it names that month, not the month of the oldest order.
TEST_P(ScheduleWalk, ThePickerNamesTheMonthOfTheFirstRowAfterAReload) {
    giveOrdersASchedule();
    auto [main, grid, sched] = openOrdersSchedule();
    ASSERT_NE(grid, nullptr) << "Orders did not open";
    ASSERT_NE(sched, nullptr);
    const int date = grid->column(QStringLiteral("OrderDate"))->index();
    qztest::clickHeader(grid, date);
    qztest::clickHeader(grid, date);
    ASSERT_NE(qztest::openCatalog(main, 1), nullptr);
    grid = qztest::openCatalog(main, 3);
    ASSERT_NE(grid, nullptr);
    const QDate newest = scalar(QStringLiteral("SELECT MAX(OrderDate) FROM Orders")).toDateTime().date();
    ASSERT_EQ(grid->rowData(1).value(date).toDateTime().date(), newest) << "the newest order is not first";
    EXPECT_EQ(shownMonth(sched), QDate(newest.year(), newest.month(), 1));
    EXPECT_EQ(pickedDay(main), shownMonth(sched));
    shot(main, QStringLiteral("schedule-newest-first"));
}

// A mapped field the record source lacks: the user is told, and the empty schedule and its
// picker show this month, not the zero date's December 1899.
TEST_P(ScheduleWalk, AScheduleThatFailsToLoadShowsThisMonth) {
    // The settings change after the build, which keeps only a schedule its source can fill.
    giveOrdersASchedule();
    m_db.Execute(QStringLiteral("UPDATE qzZSystemMasterSettings SET qzDescriptionColumn = 'NoSuchColumn' "
                                "WHERE qzSettingId = 1"));
    // The load tells it once for the view and once for the pane.
    for (int i = 0; i < 4; ++i)
        qztest::dialogs().expectMsgBox(ui::vbOK);
    const auto [main, grid, sched] = openOrdersSchedule();
    ASSERT_NE(grid, nullptr) << "Orders did not open";
    ASSERT_NE(sched, nullptr);
    const QStringList told = qztest::dialogs().messages();
    ASSERT_FALSE(told.isEmpty()) << "the failed load was not told";
    EXPECT_TRUE(told.first().startsWith(QStringLiteral("Schedule Error."))) << told.join('|').toStdString();
    EXPECT_TRUE(told.first().contains(QStringLiteral("NoSuchColumn"))) << told.first().toStdString();
    EXPECT_EQ(sched->ScheduleItems()->Count(), 0);
    const QDate today = QDate::currentDate();
    EXPECT_EQ(shownMonth(sched), QDate(today.year(), today.month(), 1));
    EXPECT_EQ(pickedDay(main).year(), today.year());
    EXPECT_EQ(pickedDay(main).month(), today.month());
    shot(main, QStringLiteral("schedule-failed-load"));

    // The planner (a list of days) starts at today as well.
    auto* strip = main->findChild<widgets::ButtonStrip*>();
    ASSERT_NE(strip, nullptr);
    emit strip->buttonClick(QStringLiteral("PLANNER"));
    QApplication::processEvents();
    EXPECT_EQ(sched->ViewMode(), 8);
    EXPECT_EQ(shownMonth(sched), today);
    EXPECT_EQ(pickedDay(main), today);
    shot(main, QStringLiteral("schedule-failed-load-planner"));
}

INSTANTIATE_TEST_SUITE_P(Engines, ScheduleWalk, ::testing::Values(ado::SqlTarget::Sqlite, ado::SqlTarget::Postgres),
                         [](const auto& info) { return qztest::engineName(info.param).toStdString(); });
