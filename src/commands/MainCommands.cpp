/*
 * Holds no command state of its own beyond the last one a caller gave: each state-taking member
 * stores it in m_state, then hands over to the base registry, which finds the entry.
 */
#include "commands/MainCommands.h"

#include "platform/widgets/toolbar/ToolbarManager.h"

namespace modMain {

void MainCommandRegistry::add(const QString& key, CommandNeeds needs, Handler handler, ToolFollows tool) {
    Command c;
    c.id = key;
    c.handler = std::move(handler);
    // The lambda captures this and reads m_state when it is called, not when the command is added,
    // so the registry must not move while its entries live.
    c.enabled = [this, needs] { return allows(needs, m_state); };
    c.toolFollows = tool == ToolFollows::State;
    CommandRegistry::add(std::move(c));
}

bool MainCommandRegistry::allows(CommandNeeds needs, const CommandState& state) {
    switch (needs) {
        case CommandNeeds::Nothing: return true;
        case CommandNeeds::CatalogView: return state.catalogView;
        case CommandNeeds::DesignerRights: return state.designerRights;
        case CommandNeeds::SystemMode: return state.designerRights && state.systemMode;
    }
    // Reached only by a value outside the enumeration, which counts as not allowed.
    return false;
}

bool MainCommandRegistry::isEnabled(const QString& key, const CommandState& state) const {
    m_state = state;
    return CommandRegistry::isEnabled(key);
}

bool MainCommandRegistry::run(const QString& key, const CommandState& state) const {
    m_state = state;
    return CommandRegistry::run(key);
}

void MainCommandRegistry::applyTo(widgets::ToolbarManager& host, const CommandState& state) const {
    m_state = state;
    CommandRegistry::applyTo(host);
}

} // namespace modMain
