#pragma once
// Where the event-script engine attaches to a catalog's configuration object. The
// configuration object only holds the catalog's script records (its command table) as
// data; when the object is made, EventsStart asks the installed factory for the engine
// that serves it and keeps it for the object's life (cCodeEnv::scriptHost()).

#include <functional>
#include <memory>

class cCodeEnv;

class ScriptHost {
public:
    virtual ~ScriptHost() = default;
};

namespace modMain {

using ScriptHostFactory = std::function<std::shared_ptr<ScriptHost>(cCodeEnv& env)>;

// Installs the engine's factory (an empty function removes it). Objects made while none
// is installed get the catalog's own script engine (CodeEnvScripts.h).
void SetScriptHostFactory(ScriptHostFactory factory);
const ScriptHostFactory& scriptHostFactory();

} // namespace modMain
