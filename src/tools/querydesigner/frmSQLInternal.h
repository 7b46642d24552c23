#pragma once
// What the designer window's source files share: the library's title and its error boxes.

#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"

#include <QString>

#include <exception>

namespace querydesigner {

inline const QString kTitle = QStringLiteral("Query Designer");

// A failure's description alone, in a box with the given icon and the library's title.
inline void errorBox(const std::exception& e, int icon = ui::vbCritical) {
    ui::ResetWait();
    ui::MsgBox(QString::fromUtf8(e.what()), icon, kTitle);
}

// Runs a handler; a failure shows in an error box and ends it.
template <typename F> void guarded(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        errorBox(e);
    }
}

} // namespace querydesigner
