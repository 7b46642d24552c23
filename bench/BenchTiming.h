#pragma once
// The timing the benchmarks share: the best of several runs, in milliseconds.

#include <QElapsedTimer>
#include <algorithm>
#include <functional>

namespace bench {

// Runs `work` `runs` times and returns the fastest run; `result` keeps the last run's answer.
inline double bestOf(int runs, const std::function<long()>& work, long& result) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        result = work();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

} // namespace bench
