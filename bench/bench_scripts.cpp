// A script of 1000 statements (a DEFINE and 999 assignments with a formula each), run
// through the whole engine, against tokenising the same text alone, measured in the same
// run. Prints the time per statement and its share of the 1 ms budget per statement.
#include "catalog/ScriptEngine.h"
#include "catalog/ScriptTokens.h"

#include <QCoreApplication>
#include <QElapsedTimer>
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

double bestOf(int runs, const std::function<void()>& work)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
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
    return 0;
}
