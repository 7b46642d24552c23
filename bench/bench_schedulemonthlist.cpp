// The month and list views with 10,000 appointments in the shown month: a month view's
// Refresh against one holding only the appointments that get a line (goal: under 2), and
// the list view paging one day against building that day from a collection of that day's
// appointments only (goal: under 2); interleaved rounds judged on the median.
//   bench_schedulemonthlist [rounds]   (at least 7)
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

    // Each round times a few Refreshes in a row: one takes a few milliseconds.
    const auto refreshes = [](ScheduleMonth& m) {
        return bench::timeMs([&] {
            for (int i = 0; i < 5; ++i)
                m.Refresh();
        }) / 5;
    };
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
    const auto page = [&] {
        return bench::timeMs([&] {
            for (int i = 0; i < 10; ++i) {
                if (forward)
                    list->btnPageNext_Click();
                else
                    list->btnPagePrev_Click();
                forward = !forward;
            }
        }) / 10;
    };
    const auto build = [&] {
        return bench::timeMs([&] {
            for (int i = 0; i < 10; ++i)
                alone->ReLoadFullDisplayItems();
        }) / 10;
    };
    const int rounds = bench::roundsFrom(argc, argv);
    const QString load = bench::loadText();
    const auto runs = bench::interleaved(rounds, {[&] { return refreshes(*full); }, [&] { return refreshes(*shown); },
                                                  page, build});
    std::printf("the month and list views with %d appointments in the month\n", count);
    bench::printRounds(rounds, load);
    std::printf("month Refresh: %d of the %d appointments get a line\n", lined->Count(), count);
    bench::printRatio("month Refresh with every appointment", runs[0], "with those that get a line", runs[1], 2, "<");
    std::printf("list paging: %d appointments on the day, %d of that day alone\n", list->DisplayItems().Count(),
                oneDay->Count());
    bench::printRatio("list paging one day", runs[2], "building that day alone", runs[3], 2, "<");
    return 0;
}
