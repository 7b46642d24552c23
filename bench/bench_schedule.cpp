// Hit testing the schedule control's appointments: HitTest over 10,000 drawn boxes against
// a plain loop over the same collection reading the same four box members.
// Prints both times and their ratio (goal: under 3).
#include "controls/schedule/CScheduleCol.h"
#include "controls/schedule/ScheduleGeometry.h"

#include "BenchTiming.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int count = 10000;

} // namespace

int main() {
    CScheduleCol items;
    for (int id = 1; id <= count; ++id) {
        const auto el = items.Add(id, QString(), 45000 + id % 30, QString(), 0.5, 30, QString());
        // A week of boxes with most of them scrolled off, as a drawing pass leaves them.
        const bool drawn = id % 10 == 0;
        el->setDrawnLeft(drawn ? (id * 37) % 800 : -9999999);
        el->setDrawnTop(drawn ? (id * 53) % 600 : -9999999);
        el->setDrawnWidth(60);
        el->setDrawnHeight(24);
        el->setToolTipText(QStringLiteral("Appointment %1").arg(id));
    }
    const int x = 210, y = 410; // inside the box of appointment 5000

    long hits = 0, plainHits = 0;
    const double hitTest = bench::bestOf(
        20,
        [&] {
            const auto found = ScheduleGeometry::HitTest(items, x, y);
            return found ? long(found->Id()) : 0L;
        },
        hits);
    const double plain = bench::bestOf(
        20,
        [&] {
            long last = 0;
            for (int i = 1; i <= items.Count(); ++i) {
                const auto el = items.ItemByCount(i);
                const long long l = el->DrawnLeft(), t = el->DrawnTop();
                if (x >= l && x <= l + el->DrawnWidth() && y >= t && y <= t + el->DrawnHeight())
                    last = el->Id();
            }
            return last;
        },
        plainHits);

    std::printf("HitTest over %d appointments: %.3f ms (found %ld)\n", count, hitTest, hits);
    std::printf("plain loop over the same boxes: %.3f ms (found %ld)\n", plain, plainHits);
    std::printf("ratio: %.2f (goal: under 3)\n", hitTest / plain);
    return hits == plainHits ? 0 : 1;
}
