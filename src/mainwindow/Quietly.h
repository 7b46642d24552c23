#pragma once
// One step of a procedure whose steps each ignore their own failure (layouts, tab strips,
// start-page objects): the error is dropped and the next step runs.

#include "platform/vb/Error.h"

namespace mainwindow {

template <class Step> void quietly(Step step) {
    try {
        step();
    } catch (const vb::Error&) {
        // The step's failure is the caller's to drop; the next step runs.
    }
}

} // namespace mainwindow
