/*
 * Connects a catalog's configuration object to its script engine in both directions. cCodeEnv's
 * entry points find the CodeEnvScripts behind the object's script host and pass the call to its
 * engine, and the engine reads commands, connection and settings back through the same class.
 * Links go out through one process-wide executor, which has to be installed before a script runs a
 * link.
 */
#include "catalog/CodeEnvScripts.h"

#include "catalog/cCodeEnv.h"
#include "core/SessionState.h"
#include "platform/ado/AdoTypes.h"
#include "platform/vb/Error.h"

namespace {
modMain::ScriptLinkExecutor& linkExecutor() {
    static modMain::ScriptLinkExecutor executor;
    return executor;
}

// Gives nullptr when there is no host or it is of another class; qzEvents and RunScript then do
// nothing and leave the return arguments as they were.
CodeEnvScripts* scriptsOf(const cCodeEnv& env) { return dynamic_cast<CodeEnvScripts*>(env.scriptHost().get()); }
} // namespace

namespace modMain {
void SetScriptLinkExecutor(ScriptLinkExecutor executor) { linkExecutor() = std::move(executor); }
} // namespace modMain

// EventsStart reads the command records through this object, so m_env must already be bound; it is
// declared before m_engine for that order.
CodeEnvScripts::CodeEnvScripts(cCodeEnv& env) : m_env(env), m_fields(env), m_engine(*this) { m_engine.EventsStart(); }

ado::Connection CodeEnvScripts::conn() const { return m_env.conn(); }

QList<ScriptCommandRecord> CodeEnvScripts::commandRecords() const {
    QList<ScriptCommandRecord> records;
    // CommandsCount() is used as the last index, so the loop includes it.
    for (int i = 0; i <= m_env.CommandsCount(); ++i)
        records.append(ScriptCommandRecord{m_env.GetCommandEventName(i), m_env.GetCommandQualifier(i),
                                           m_env.GetCommandName(i), m_env.GetCommandScript(i)});
    return records;
}

QString CodeEnvScripts::strScreenName() const { return m_env.strScreenName(); }

int CodeEnvScripts::cursorLocation() const {
    const int location = Session().glngCursorLocation;
    // A session value other than the two known locations falls back to the client cursor.
    return location == ado::adUseServer || location == ado::adUseClient ? location : ado::adUseClient;
}

void CodeEnvScripts::ExecuteLink(const ScriptLinkCall& call) {
    if (!linkExecutor())
        throw vb::Error(5, QStringLiteral("No link executor is installed"));
    linkExecutor()(call, m_env);
}

// The configuration object's script entry points, kept here beside the engine they serve.
void cCodeEnv::qzEvents(int tokEvent, const QString& strQualifier, ScriptContext& ctx, bool bGetReturnValue,
                        bool& bSetReturnValue, QVariant& vReturnValue) {
    if (CodeEnvScripts* scripts = scriptsOf(*this))
        scripts->engine().qzEvents(tokEvent, strQualifier, ctx, bGetReturnValue, bSetReturnValue, vReturnValue);
}

void cCodeEnv::RunScript(const QString& strScript, ScriptContext& ctx, bool bGetReturnValue, bool& bSetReturnValue,
                         QVariant& vReturnValue) {
    if (CodeEnvScripts* scripts = scriptsOf(*this))
        scripts->engine().RunScript(strScript, ctx, bGetReturnValue, bSetReturnValue, vReturnValue);
}
