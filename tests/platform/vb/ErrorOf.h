#pragma once
// The number of the vb::Error a call throws, 0 when it throws none.

#include "platform/vb/Error.h"

#include <functional>

inline int errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const vb::Error& e) {
        return e.number();
    }
    return 0;
}
