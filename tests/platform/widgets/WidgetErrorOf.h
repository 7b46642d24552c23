#pragma once
// The error number a call raises, 0 when it raises none.

#include "platform/vb/Error.h"

#include <functional>

namespace widgetstest {

inline int ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const vb::Error& e) {
        return e.number();
    }
    return 0;
}

} // namespace widgetstest
