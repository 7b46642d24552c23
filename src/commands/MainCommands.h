#pragma once
// The main window's commands by tool key: each key has its handler and the state it needs
// (a catalog with a view on show, designer rights, system mode). The toolbar and its menus
// are enabled from the same entries the click runs through, so a command is enabled,
// disabled and run in one place. A new command is one add() and its handler.

#include "platform/widgets/toolbar/CommandRegistry.h"

#include <QString>
#include <QStringList>

namespace modMain {

// What a command needs before it runs.
enum class CommandNeeds {
    Nothing,
    CatalogView, // a catalog with a view on show (the catalog grid)
    DesignerRights, // "SYSTEM" is logged on
    SystemMode, // the designer's own tables (with designer rights)
};

// The window's state the commands are measured against.
struct CommandState {
    bool catalogView = false;
    bool designerRights = false;
    bool systemMode = false;
};

// How the command's tool follows the state: enabled exactly while the command may run, or
// left to the window (a tool whose enabled state says more, like the catalog's add right).
enum class ToolFollows { State, Window };

// The main window's registry: its commands are enabled by what they need of the window's
// state, which each run and each enabling pass gives.
class MainCommandRegistry : public widgets::CommandRegistry {
public:
    using Handler = widgets::CommandRegistry::Handler;

    // A later entry under the same key (without regard to case) replaces the earlier one.
    void add(const QString& key, CommandNeeds needs, Handler handler, ToolFollows tool = ToolFollows::State);
    QStringList keys() const { return ids(); }
    static bool allows(CommandNeeds needs, const CommandState& state);
    bool isEnabled(const QString& key, const CommandState& state) const;
    // Runs the key's handler when the state allows it; false for an unknown key or a
    // command the state does not allow. What the handler throws passes to the caller.
    bool run(const QString& key, const CommandState& state) const;
    // The host's tools of the commands that follow the state are enabled as it allows;
    // tools the host does not have are passed over.
    void applyTo(widgets::ToolbarManager& host, const CommandState& state) const;

private:
    // The state of the pass under way, which the entries' enabling reads.
    mutable CommandState m_state;
};

} // namespace modMain
