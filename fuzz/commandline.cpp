// The main program's command line as the start-up reads it: split into tokens, options
// read into the session, an enciphered "-D" deciphered.

#include "FuzzSupport.h"

#include "core/CommandLine.h"
#include "platform/vb/Error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::init();
    const QString line = fuzz::text(data, size);
    try {
        modMain::SplitCommandLine(20, line, QStringLiteral(","));
        modMain::ParseCommandLine(line);
        modMain::DecodeCommandLineValues();
    } catch (const vb::Error&) {}
    return 0;
}
