#pragma once
// The viewer's steps that each go on past their own failure: the layout, the toolbar and
// the events ignore errors step by step, as the window's commands never do.

#include "platform/vb/Error.h"

#include <exception>

namespace reportviewer {

template <class Step> void ignoringErrors(Step step) {
    try {
        step();
    } catch (const vb::Error&) {
        // Dropped: the next step runs.
    } catch (const std::exception&) {
        // Likewise for a failure below the runtime's own errors.
    }
}

} // namespace reportviewer
