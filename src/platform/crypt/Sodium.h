#pragma once
// libsodium must be initialised once before use; both halves of this folder call this.
#include <sodium.h>

namespace cipher::detail {
inline bool sodiumReady() {
    static const bool ok = sodium_init() >= 0;
    return ok;
}
} // namespace cipher::detail
