// A script of 1000 statements (a DEFINE and 999 assignments with a formula each), run
// through the whole engine, against tokenising the same text alone and against Python
// compiling and running the same assignments, measured in the same run. Prints the time
// per statement, its share of the 1 ms budget per statement and the ratio to Python.
#include "catalog/ScriptEngine.h"
#include "catalog/ScriptTokens.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

class BenchEnvironment : public ScriptEnvironment {
public:
    ado::Connection conn() const override { return connection; }
    QList<ScriptCommandRecord> commandRecords() const override { return {}; }
    QString strScreenName() const override { return {}; }
    void ExecuteLink(const ScriptLinkCall&) override {}
    ado::Connection connection;
};

double bestOf(int runs, const std::function<void()>& work) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

// Milliseconds Python takes to compile and run `statements` - 1 lines of "n = n + 1" after
// "n = 0" (best of 20); negative when there is no Python.
double pythonMs(int statements) {
    QProcess p;
    p.start(QStringLiteral("python3"),
            {QStringLiteral("-c"),
             QStringLiteral(
                 "import timeit\n"
                 "text = 'n = 0\\n' + 'n = n + 1\\n' * %1\n"
                 "print(min(timeit.repeat(lambda: exec(compile(text, 's', 'exec'), {}), number=1, repeat=20)) * 1e3)\n")
                 .arg(statements - 1)});
    p.waitForFinished(-1);
    bool ok = false;
    const double ms = p.readAllStandardOutput().trimmed().toDouble(&ok);
    return ok ? ms : -1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    constexpr int statements = 1000;
    QString script = QStringLiteral("DEFINE NUMBER n\n");
    for (int i = 1; i < statements; ++i)
        script += QStringLiteral("n = n + 1\n");
    script += QStringLiteral("RETURN n");

    BenchEnvironment env;
    ScriptEngine engine(env);
    engine.EventsStart();
    QVariant value;
    const double runMs = bestOf(20, [&] {
        ScriptContext ctx;
        bool set = false;
        engine.RunScript(script, ctx, true, set, value);
    });
    const double tokenizeMs = bestOf(20, [&] {
        int nLast = 0;
        QStringList tokens, quotes;
        modMain::TokenizeScript(script, nLast, true, tokens, quotes);
    });
    const double perStatementMs = runMs / statements;
    std::printf("script of %d statements: %.3f ms, %.4f ms per statement (result %s)\n", statements, runMs,
                perStatementMs, qPrintable(value.toString()));
    std::printf("tokenising alone: %.3f ms; run / tokenise ratio %.1f\n", tokenizeMs, runMs / tokenizeMs);
    std::printf("share of the 1 ms per statement budget: %.4f (goal: well under 1)\n", perStatementMs / 1.0);
    const double python = pythonMs(statements);
    if (python > 0)
        std::printf("python compile and exec of the same statements: %.3f ms; ratio %.2f (goal <= 1.00)\n", python,
                    runMs / python);
    return 0;
}
