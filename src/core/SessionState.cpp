#include "core/SessionState.h"

#include "platform/ado/Backend.h"
#include "platform/ado/Connection.h"
#include "platform/ui/Dialogs.h"

SessionState& Session() {
    static SessionState state;
    // A lost link to the database server is told once an action: what fails after it in the
    // same action (a refresh's readers, a form's lookups) only echoes it.
    static const bool soleFaults = [] {
        ui::setSoleFaults({ado::detail::connectionLostText(), ado::detail::connectionLostUnsureText(),
                           ado::detail::waitStoppedText()});
        // Every wait for the database leaves the windows alive, with a way to stop it.
        ado::SetWaitHook(ui::WaitForDatabase);
        return true;
    }();
    Q_UNUSED(soleFaults);
    return state;
}
