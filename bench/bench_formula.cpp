// Formulas of several shapes solved as a field formula is ("N"), against Python's eval of
// the same text (compile and run, as the evaluator parses and runs), timed in the same run.
// Prints microseconds per formula and the ratio (goal <= 1.0).
#include "catalog/Formula.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <algorithm>
#include <cstdio>

namespace {

struct Shape {
    const char* name;
    const char* ours;
    const char* python;
};

const Shape shapes[] = {
    {"mixed arithmetic", "(12.5 + 7) * 3 - 40 / 8 + 2 * (5 - 1)", "(12.5 + 7) * 3 - 40 / 8 + 2 * (5 - 1)"},
    {"one sum", "1 + 2", "1 + 2"},
    {"long chain", "1 + 2 - 3 + 4 * 5 - 6 / 2 + 7 - 8 + 9 * 10 - 11 + 12 - 13 + 14",
     "1 + 2 - 3 + 4 * 5 - 6 / 2 + 7 - 8 + 9 * 10 - 11 + 12 - 13 + 14"},
    {"nested groups", "((((1.5 + 2) * 3) - 4) / 5) ^ 2", "((((1.5 + 2) * 3) - 4) / 5) ** 2"},
    {"functions", "round2(fix(12.345 * 3)) + year(40000)", "round(int(12.345 * 3), 2) + 2009"},
};

// Microseconds per call, best of five rounds of `count` calls.
double ourMicros(const QString& formula, int count, double& result) {
    double best = 1e300;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < count; ++i)
            result = modMain::SolveFormula(formula, QStringLiteral("N")).toDouble();
        best = std::min(best, t.nsecsElapsed() / 1e3 / count);
    }
    return best;
}

double pythonMicros(const char* expression, int count) {
    QProcess p;
    p.start(QStringLiteral("python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import timeit\n"
                            "e = %1\n"
                            "print(min(timeit.repeat(lambda: eval(e), number=%2, repeat=5)) / %2 * 1e6)\n")
                 .arg(QStringLiteral("'") + QString::fromLatin1(expression) + QStringLiteral("'"))
                 .arg(count)});
    p.waitForFinished(-1);
    bool ok = false;
    const double us = p.readAllStandardOutput().trimmed().toDouble(&ok);
    return ok ? us : -1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    constexpr int count = 20000;
    std::printf("%-18s %10s %10s %7s  (goal <= 1.00)\n", "formula", "ours us", "python us", "ratio");
    for (const Shape& s : shapes) {
        double result = 0;
        const double ours = ourMicros(QString::fromLatin1(s.ours), count, result);
        const double python = pythonMicros(s.python, count);
        if (python < 0)
            std::printf("%-18s %10.2f %10s %7s  = %g\n", s.name, ours, "n/a", "n/a", result);
        else
            std::printf("%-18s %10.2f %10.2f %7.2f  = %g\n", s.name, ours, python, ours / python, result);
    }
    return 0;
}
