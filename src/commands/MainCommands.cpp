#include "commands/MainCommands.h"

#include "platform/widgets/toolbar/ToolbarManager.h"

namespace modMain {

void MainCommandRegistry::add(const QString& key, CommandNeeds needs, Handler handler, ToolFollows tool) {
    Command command{key, needs, std::move(handler), tool};
    for (Command& c : m_commands)
        if (c.key.compare(key, Qt::CaseInsensitive) == 0) {
            c = std::move(command);
            return;
        }
    m_commands.append(std::move(command));
}

const MainCommandRegistry::Command* MainCommandRegistry::find(const QString& key) const {
    for (const Command& c : m_commands)
        if (c.key.compare(key, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

QStringList MainCommandRegistry::keys() const {
    QStringList out;
    for (const Command& c : m_commands)
        out << c.key;
    return out;
}

bool MainCommandRegistry::allows(CommandNeeds needs, const CommandState& state) {
    switch (needs) {
        case CommandNeeds::Nothing: return true;
        case CommandNeeds::CatalogView: return state.catalogView;
        case CommandNeeds::DesignerRights: return state.designerRights;
        case CommandNeeds::SystemMode: return state.designerRights && state.systemMode;
    }
    return false;
}

bool MainCommandRegistry::isEnabled(const QString& key, const CommandState& state) const {
    const Command* c = find(key);
    return c && allows(c->needs, state);
}

bool MainCommandRegistry::run(const QString& key, const CommandState& state) const {
    const Command* c = find(key);
    if (!c || !c->handler || !allows(c->needs, state))
        return false;
    c->handler(key);
    return true;
}

void MainCommandRegistry::applyTo(widgets::ToolbarManager& host, const CommandState& state) const {
    for (const Command& c : m_commands)
        if (c.tool == ToolFollows::State)
            if (widgets::Tool* t = host.findTool(c.key))
                t->setEnabled(allows(c.needs, state));
}

} // namespace modMain
