// Event scripts run by the catalog's own engine on a configuration object without
// records, asking for a return value. A script whose loop makes no progress is stopped
// after a fixed number of steps through the stop the Escape key gives (2,000: a step can
// take 50 µs under the sanitizers on a busy machine), so that the fuzzer reaches
// everything else. Commands that act on the machine (files, links,
// programs) are left out: the fuzzer must not write, delete or start anything.

#include "FuzzSupport.h"

#include "catalog/ScriptEnvironment.h"
#include "catalog/cCodeEnv.h"
#include "platform/ui/EscapeStop.h"
#include "platform/vb/Error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::init();
    ui::EscapeStop::setPollLimit(2000);
    const QString script = fuzz::text(data, size);
    const QString upper = script.toUpper();
    for (const char* command : {"TEXTFILE", "FILE_STAT", "RUN", "ITEM"})
        if (upper.contains(QLatin1String(command)))
            return 0;
    cCodeEnv env;
    env.EventsStart();
    ScriptContext ctx;
    bool set = false;
    QVariant value;
    try {
        env.RunScript(script, ctx, true, set, value);
    } catch (const vb::Error&) {}
    return 0;
}
