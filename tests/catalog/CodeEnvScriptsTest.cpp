// The script engine attached to a configuration object loaded from a compiled record.
#include "catalog/CodeEnvScripts.h"
#include "catalog/CompiledValues.h"
#include "catalog/EventHooks.h"
#include "catalog/cCodeEnv.h"
#include "core/CZipTool.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Makes one XL line for command n. The number goes in plain after the tag and again, encoded, as
// the second of seven encoded values; the encoding keeps commas in a script from adding pieces to
// the line.
QString commandLine(int n, const QString& event, const QString& qualifier, const QString& name, const QString& script) {
    QString out = QStringLiteral("XL,") + QString::number(n);
    for (const QString& v : {QStringLiteral("Orders"), QString::number(n), QString(), event, qualifier, name, script})
        out += QLatin1Char(',') + catalog::compiled::encodeText(v);
    return out;
}

// The closing XA line carries the number of commands as its third count and has to come last. The
// helper returns void because ASSERT_TRUE can only be used in such functions.
void codeEnvScriptsLoad(cCodeEnv& env, const QStringList& commands) {
    QStringList lines = commands;
    lines << QStringLiteral("XA,0,0,%1,0,0,0,0").arg(commands.size());
    QByteArray bytes = CZipTool().ZipUpData(lines.join(QStringLiteral("\r\n")));
    ASSERT_TRUE(env.CatConfigCopyToArray(bytes));
}

TEST(CodeEnvScripts, EventsOfTheCompiledRecordRunThroughTheObject) {
    cCodeEnv env;
    codeEnvScriptsLoad(env,
         {commandLine(1, "On_SelectView", "0", "view", "DEFINE STRING s s = 'ORDER BY A' RETURN s"),
          commandLine(2, "On_BeginForm", "", "open", "DEFINE NUMBER n n = 1 RETURN n")});
    env.EventsStart();
    // The events below can only run through this host, so the test stops here if another kind is
    // attached.
    ASSERT_NE(dynamic_cast<CodeEnvScripts*>(env.scriptHost().get()), nullptr);

    ScriptContext ctx;
    bool set = false;
    QVariant value;
    env.qzEvents(EventHooks::On_SelectView, QStringLiteral("0"), ctx, true, set, value);
    EXPECT_TRUE(set);
    EXPECT_EQ(value, QStringLiteral("ORDER BY A"));
    set = false;
    env.qzEvents(EventHooks::On_BeginForm, QString(), ctx, true, set, value);
    // A script's result of 1 counts as a request to cancel opening.
    EXPECT_TRUE(EventHooks::CancelsOpening(value));
    env.RunScript(QStringLiteral("DEFINE NUMBER n n = 42 RETURN n"), ctx, true, set, value);
    EXPECT_EQ(value, 42.0);
}

// Event names are matched by exact case. Command 1 registers quietly, command 2 raises the box,
// and command 3, though valid, is never reached, so its On_SelectView call leaves set false.
TEST(CodeEnvScripts, AWrongCaseEventNameStopsTheRegistration) {
    cCodeEnv env;
    codeEnvScriptsLoad(env,
         {commandLine(1, "On_BeginForm", "", "first", "DEFINE NUMBER a"),
          commandLine(2, "On_selectView", "0", "Pick view", "DEFINE NUMBER b"),
          commandLine(3, "On_SelectView", "0", "later", "DEFINE NUMBER c c = 3 RETURN c")});
    qztest::dialogs().expectMsgBox();
    env.EventsStart();
    EXPECT_EQ(qztest::dialogs().messages(),
              QStringList{QStringLiteral("Error - Unknown event: On_selectView\r\nFor Command: Pick view")});
    ScriptContext ctx;
    bool set = false;
    QVariant value;
    env.qzEvents(EventHooks::On_SelectView, QStringLiteral("0"), ctx, true, set, value);
    EXPECT_FALSE(set);
}

TEST(CodeEnvScripts, LinksGoToTheInstalledExecutor) {
    cCodeEnv env;
    codeEnvScriptsLoad(env, {});
    env.EventsStart();
    QStringList performed;
    modMain::SetScriptLinkExecutor([&](const ScriptLinkCall& call, cCodeEnv&) { performed << call.linkText; });
    QObject parent;
    ScriptContext ctx;
    ctx.frmParentShow = &parent;
    bool set = false;
    QVariant value;
    env.RunScript(QStringLiteral("DEFINE OBJECT x x.NEWITEM 12"), ctx, false, set, value);
    // The lambda holds a reference to the local list, so the executor is emptied before the test
    // returns.
    modMain::SetScriptLinkExecutor({});
    EXPECT_EQ(performed, QStringList{QStringLiteral("ADD,12")});
}

} // namespace
