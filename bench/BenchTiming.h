#pragma once
// The timing the benchmarks share. On a busy machine one run says little: the sides of a
// comparison are run in interleaved rounds (each side once per round, so a burst of load
// falls on both), and a goal is judged on the median round; the load is printed with it.

#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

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

// The rounds measured must be at least this many for a goal to be judged on them.
constexpr int Rounds = 7;

// The rounds a bench's first argument asks for, never fewer than a goal needs.
inline int roundsFrom(int argc, char** argv) { return argc > 1 ? std::max(Rounds, std::atoi(argv[1])) : Rounds; }

// The milliseconds of one side's rounds.
struct Runs {
    std::vector<double> ms;
    double best() const { return ms.empty() ? 0 : *std::min_element(ms.begin(), ms.end()); }
    double median() const {
        if (ms.empty())
            return 0;
        std::vector<double> s = ms;
        std::sort(s.begin(), s.end());
        return s[s.size() / 2];
    }
};

// Milliseconds `work` takes once.
inline double timeMs(const std::function<void()>& work) {
    QElapsedTimer t;
    t.start();
    work();
    return double(t.nsecsElapsed()) / 1e6;
}

// Runs the sides one after another, `rounds` times over; each side returns its own time in
// milliseconds (so it may leave its preparation untimed).
inline std::vector<Runs> interleaved(int rounds, const std::vector<std::function<double()>>& sides) {
    std::vector<Runs> runs(sides.size());
    for (int r = 0; r < rounds; ++r)
        for (size_t s = 0; s < sides.size(); ++s)
            runs[s].ms.push_back(sides[s]());
    return runs;
}

// The machine's load average over the last minute and the number of cores, as a phrase.
inline QString loadText() {
    QFile f(QStringLiteral("/proc/loadavg"));
    const QByteArray avg = f.open(QIODevice::ReadOnly) ? f.readAll().split(' ').value(0) : QByteArray("?");
    return QStringLiteral("load %1 on %2 cores").arg(QString::fromLatin1(avg)).arg(QThread::idealThreadCount());
}

// One line for a side against its floor: best and median of both and their ratios, the
// goal judged on the median ratio.
inline void printRatio(const char* what, const Runs& side, const char* floorName, const Runs& floor, double goal,
                       const char* goalText = "<=") {
    const double ratio = side.median() / floor.median();
    const bool met = goalText[1] == '=' ? ratio <= goal : ratio < goal;
    std::printf("%s: median %.1f ms (best %.1f), %s median %.1f ms (best %.1f); ratio median %.2f (best %.2f), goal "
                "%s %.2f: %s\n",
                what, side.median(), side.best(), floorName, floor.median(), floor.best(), ratio,
                side.best() / floor.best(), goalText, goal, met ? "met" : "MISSED");
}

// The highest resident size of this process since it started or since resetPeak().
inline qint64 peakBytes() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

inline void resetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// The rows of a run at scale (the flag --scale; not run in CI).
constexpr int ScaleRows = 10000000;

// The line every judged bench ends its header with.
inline void printRounds(int rounds, const QString& loadBefore) {
    std::printf("%d interleaved rounds, goals judged on the median; %s before, %s after\n", rounds,
                qPrintable(loadBefore), qPrintable(loadText()));
}

} // namespace bench
