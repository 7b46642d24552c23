#pragma once
// What the build's message boxes say of an error caught at a step's boundary.

#include "platform/vb/Error.h"

#include <QString>
#include <exception>

namespace catalog::build {

inline QString ErrorDescription(const std::exception& e) {
    if (const auto* v = dynamic_cast<const vb::Error*>(&e))
        return v->description();
    return QString::fromUtf8(e.what());
}

// The error's number; 0 for errors that carry none.
inline int ErrorNumber(const std::exception& e) {
    const auto* v = dynamic_cast<const vb::Error*>(&e);
    return v ? v->number() : 0;
}

} // namespace catalog::build
