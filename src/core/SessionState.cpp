#include "core/SessionState.h"

#include "platform/ado/Backend.h"
#include "platform/ui/Dialogs.h"

SessionState& Session() {
    static SessionState state;
    // A lost link to the database server is told once an action: what fails after it in the
    // same action (a refresh's readers, a form's lookups) only echoes it.
    static const bool soleFaults = [] {
        ui::setSoleFaults({ado::detail::connectionLostText(), ado::detail::connectionLostUnsureText()});
        return true;
    }();
    Q_UNUSED(soleFaults);
    return state;
}
