#pragma once
// The script engine of a catalog's configuration object: it reads the object's connection,
// command records and display name, and runs links through the installed link executor.
// cCodeEnv::EventsStart makes one (unless another script host factory is installed), and
// cCodeEnv::qzEvents and cCodeEnv::RunScript hand their work to it.

#include "catalog/CodeEnvFields.h"
#include "catalog/ScriptEngine.h"
#include "catalog/ScriptHost.h"

#include <functional>

class cCodeEnv;

class CodeEnvScripts : public ScriptHost, public ScriptEnvironment {
public:
    // Builds the event table from the object's command records at once.
    explicit CodeEnvScripts(cCodeEnv& env);

    ScriptEngine& engine() { return m_engine; }

    ado::Connection conn() const override;
    QList<ScriptCommandRecord> commandRecords() const override;
    QString strScreenName() const override;
    int cursorLocation() const override;
    const catalog::CatalogFields* catalogFields() const override { return &m_fields; }
    void ExecuteLink(const ScriptLinkCall& call) override;

private:
    cCodeEnv& m_env;
    catalog::CodeEnvFields m_fields;
    ScriptEngine m_engine;
};

namespace modMain {

// Performs a script's link text for a catalog (the link executor of the commands
// subsystem installs itself here). Without one, a script's link fails with a message.
using ScriptLinkExecutor = std::function<void(const ScriptLinkCall& call, cCodeEnv& env)>;
void SetScriptLinkExecutor(ScriptLinkExecutor executor);

} // namespace modMain
