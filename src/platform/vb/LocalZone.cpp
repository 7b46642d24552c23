#include "platform/vb/DateTime.h"

#include <ctime>

namespace vb {

// Dates are wall-clock values made and compared through the C library's local time. With
// TZ unset, glibc looks at /etc/localtime again (a file system call) for every local date
// made or compared; naming that file in TZ makes it read once, so the program runs alike
// with TZ set or not. Done before main, while no other thread reads the environment (each
// file that needs it calls it at start, which also links this one in). A change of the
// system's zone shows at the next start.
bool PinLocalZone() {
    static const bool pinned = [] {
        if (!qEnvironmentVariableIsSet("TZ"))
            qputenv("TZ", ":/etc/localtime");
        tzset();
        return true;
    }();
    return pinned;
}

} // namespace vb
