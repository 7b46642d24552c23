// The installation helper's command line, read by its start-up: mode, flags and folder,
// the folder checked, then the settings record looked for in it.

#include "FuzzSupport.h"

#include "install/helper/HelperState.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::init();
    const QString arguments = fuzz::text(data, size);
    qzload::HelperState state;
    qzload::StartUp(state, arguments, {false, QStringLiteral("/nonexistent/_qzLoad")});
    qzload::ExpandText(arguments, fuzz::folder());
    qzload::StripQuotes(arguments);
    return 0;
}
