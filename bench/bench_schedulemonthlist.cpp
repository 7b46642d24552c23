// The month and list views with 10,000 appointments in the shown month: a month view's
// Refresh against one holding only the appointments that get a line (goal: under 2), and
// the list view paging one day against building that day from a collection of that day's
// appointments only (goal: under 2).
#include "controls/schedule/Schedule.h"
#include "controls/schedule/ScheduleDates.h"
#include "controls/schedule/ScheduleList.h"
#include "controls/schedule/ScheduleMonth.h"

#include "BenchTiming.h"

#include <QApplication>
#include <cstdio>
#include <memory>

namespace {

constexpr int count = 10000;
const double firstDay = ScheduleDates::fromDate(QDate(2024, 3, 1));

// A month of appointments, 8:00 to 20:00.
void addAppointment(CScheduleCol& items, int id) {
    const int day = (id * 7) % 31, slot = (id * 13) % 24;
    items.AddSpecial(id, firstDay + day, QString(), (8 * 60 + slot * 30) / 1440.0, 30,
                     QStringLiteral("Appointment %1").arg(id), QString(), QString(), 0);
}

std::unique_ptr<ScheduleMonth> makeMonth(std::shared_ptr<CScheduleCol> items) {
    auto m = std::make_unique<ScheduleMonth>();
    m->setAttribute(Qt::WA_DontShowOnScreen);
    m->SetMinMaxDate(firstDay, firstDay + 30);
    m->setScheduleItems(std::move(items));
    m->resize(1000, 700);
    m->show();
    return m;
}

std::unique_ptr<ScheduleList> makeList(std::shared_ptr<CScheduleCol> items) {
    auto l = std::make_unique<ScheduleList>();
    l->setAttribute(Qt::WA_DontShowOnScreen);
    l->SetMinMaxDate(firstDay, firstDay + 30);
    l->setStartTime(8 / 24.0);
    l->setDayLength(12);
    l->setScheduleItems(std::move(items));
    l->resize(900, 600);
    l->show();
    return l;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    auto all = std::make_shared<CScheduleCol>();
    for (int id = 1; id <= count; ++id)
        addAppointment(*all, id);
    auto full = makeMonth(all);
    full->Refresh();
    auto lined = std::make_shared<CScheduleCol>();
    for (int id = 1; id <= count; ++id)
        if (full->DisplayItems().Exists(id))
            addAppointment(*lined, id);
    auto shown = makeMonth(lined);

    long unused = 0;
    const double monthAll = bench::bestOf(
        10,
        [&] {
            full->Refresh();
            return long(full->DisplayItems().Count());
        },
        unused);
    const double monthLined = bench::bestOf(
        10,
        [&] {
            shown->Refresh();
            return long(shown->DisplayItems().Count());
        },
        unused);

    // Paging: from the 10th to the 11th and back, against building the 11th alone.
    auto list = makeList(all);
    list->setDisplayDate(firstDay + 9);
    list->RefreshAfterDateSet();
    auto oneDay = std::make_shared<CScheduleCol>();
    for (int id = 1; id <= count; ++id)
        if (all->Item(id)->StartDate() == firstDay + 10)
            addAppointment(*oneDay, id);
    auto alone = makeList(oneDay);
    alone->setDisplayDate(firstDay + 10);
    bool forward = true;
    const double paging = bench::bestOf(
        20,
        [&] {
            if (forward)
                list->btnPageNext_Click();
            else
                list->btnPagePrev_Click();
            forward = !forward;
            return long(list->DisplayItems().Count());
        },
        unused);
    const double building = bench::bestOf(
        20,
        [&] {
            alone->ReLoadFullDisplayItems();
            return long(alone->DisplayItems().Count());
        },
        unused);

    std::printf("month Refresh with %d appointments in the month: %.3f ms\n", count, monthAll);
    std::printf("month Refresh with the %d appointments that get a line: %.3f ms\n", lined->Count(), monthLined);
    std::printf("ratio: %.2f (goal: under 2)\n", monthAll / monthLined);
    std::printf("list paging one day of %d: %.3f ms\n", list->DisplayItems().Count(), paging);
    std::printf("list building that day from its %d appointments alone: %.3f ms\n", oneDay->Count(), building);
    std::printf("ratio: %.2f (goal: under 2)\n", paging / building);
    return 0;
}
