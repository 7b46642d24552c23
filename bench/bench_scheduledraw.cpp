// Drawing the schedule control's day view: a Refresh of a 1200 x 800 view over a month of
// 10,000 appointments against the same view holding only the appointments it shows
// (goal: under 1.5), and a change of the selected appointment against that Refresh
// (goal: under 5%).
#include "controls/schedule/Schedule.h"
#include "controls/schedule/ScheduleDates.h"

#include "BenchTiming.h"

#include <QApplication>
#include <QStyle>
#include <cstdio>
#include <memory>

namespace {

constexpr int count = 10000;
const double firstDay = ScheduleDates::fromDate(QDate(2024, 1, 1));

std::unique_ptr<Schedule> makeView() {
    auto c = std::make_unique<Schedule>();
    c->InitProperties();
    c->setAttribute(Qt::WA_DontShowOnScreen);
    c->setAutoRedraw(false);
    c->SetMinMaxDate(firstDay, firstDay + 30);
    c->setStartTime(QStringLiteral("8:00"));
    c->setDayLength(12);
    c->setViewMode(1);
    c->setColumnWidth(100);
    const int bar = c->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, c.get());
    c->resize(1200 + bar, 800 + bar);
    c->show();
    c->setAutoRedraw(true);
    return c;
}

// A month of appointments from 8:00 to 20:00, 30 to 120 minutes long, a tenth of them events.
void addAppointment(Schedule& c, int id) {
    const int day = (id * 7) % 31, slot = (id * 13) % 24, length = 30 * (1 + id % 4);
    c.ScheduleItems()->AddSpecial(id, firstDay + day, QString(), (8 * 60 + slot * 30) / 1440.0, length,
                                  QStringLiteral("Appointment %1").arg(id), QString(), QString(),
                                  id % 10 == 0 ? -1 : 0);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    auto full = makeView();
    for (int id = 1; id <= count; ++id)
        addAppointment(*full, id);
    full->Refresh();
    auto shown = makeView();
    int kept = 0, first = 0, second = 0;
    for (int id = 1; id <= count; ++id) {
        if (full->ScheduleItems()->Item(id)->DrawnLeft() != ScheduleGeometry::kNotDrawn) {
            addAppointment(*shown, id);
            ++kept;
            if (first == 0)
                first = id;
            else if (second == 0)
                second = id;
        }
    }

    long unused = 0;
    const double all = bench::bestOf(
        10,
        [&] {
            full->Refresh();
            return 0L;
        },
        unused);
    const double visible = bench::bestOf(
        10,
        [&] {
            shown->Refresh();
            return 0L;
        },
        unused);
    int next = 0;
    const double select = bench::bestOf(
        50,
        [&] {
            // Two appointments in view, painted selected and back in turn.
            next = next == first ? second : first;
            full->setSelectedItemId(next);
            return long(full->DrawnSelectedId());
        },
        unused);

    std::printf("Refresh with %d appointments over a month: %.3f ms\n", count, all);
    std::printf("Refresh with the %d appointments it shows: %.3f ms\n", kept, visible);
    std::printf("ratio: %.2f (goal: under 1.5)\n", all / visible);
    std::printf("selection change: %.3f ms, %.2f%% of the Refresh (goal: under 5%%)\n", select, 100 * select / all);
    return unused == next ? 0 : 1;
}
