// The self-extractor's settings file "sfx.ini", and what the stub makes of its values:
// the starting destination and the program to run after extracting.

#include "FuzzSupport.h"

#include "install/stub/SfxOptions.h"
#include "install/stub/SfxSession.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::init();
    const sfx::SfxOptions options = sfx::readSfxOptions(fuzz::bytes(data, size));
    options.lines();
    sfx::startDestination(options, fuzz::folder(), QStringLiteral("\"/tmp/given place\""), QStringLiteral("/tmp/"));
    sfx::runTarget(fuzz::folder(), options.Run);
    return 0;
}
