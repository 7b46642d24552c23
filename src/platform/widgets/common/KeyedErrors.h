#pragma once
// The errors every keyed widget collection raises, with the common-controls numbers and
// texts scripts test for: a key that is taken, and a key or index that names nothing.

#include "platform/vb/Error.h"

namespace widgets {

inline vb::Error keyTaken(const QString& key) {
    return vb::Error(35602, QStringLiteral("Key is not unique in collection"), key);
}

inline vb::Error keyMissing(const QString& key) { return vb::Error(35601, QStringLiteral("Element not found"), key); }

} // namespace widgets
