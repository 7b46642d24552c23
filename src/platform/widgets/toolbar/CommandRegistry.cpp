/*
 * Looks up commands by identifier and active context, runs them, and carries their captions, tips
 * and enabling over to toolbars and button strips. find() decides which entry an identifier means,
 * and the running, building and enabling methods go through it, so a change of context changes all
 * of them at once. buildTools() leaves the enabled state alone; applyTo() sets it and has to be
 * called again when a predicate's answer may have changed.
 */
#include "platform/widgets/toolbar/CommandRegistry.h"

#include "platform/widgets/toolbar/ButtonStrip.h"

namespace widgets {

CommandRegistry::Command& CommandRegistry::add(Command command) {
    for (Command& c : m_commands)
        if (same(c.id, command.id) && same(c.context, command.context)) {
            // Assigning in place keeps the entry's position, and with it the order of ids() and of
            // built tools.
            c = std::move(command);
            return c;
        }
    m_commands.append(std::move(command));
    // The reference points into m_commands, so a later add() may invalidate it.
    return m_commands.last();
}

CommandRegistry::Command& CommandRegistry::add(const QString& id, Handler handler) {
    Command c;
    c.id = id;
    c.handler = std::move(handler);
    return add(std::move(c));
}

const CommandRegistry::Command* CommandRegistry::find(const QString& id) const {
    // The fallback, held until the whole list is searched, since the context's own entry may come
    // later. With Print registered for no context and for "Grid", context "Grid" gets the second
    // and any other context the first.
    const Command* shared = nullptr;
    for (const Command& c : m_commands) {
        if (!same(c.id, id))
            continue;
        if (c.context.isEmpty())
            shared = &c;
        else if (!m_context.isEmpty() && same(c.context, m_context))
            return &c;
    }
    return shared;
}

QStringList CommandRegistry::ids() const {
    QStringList out;
    for (const Command& c : m_commands)
        if (!out.contains(c.id, m_case))
            out << c.id;
    return out;
}

bool CommandRegistry::isEnabled(const QString& id) const {
    const Command* c = find(id);
    return c && (!c->enabled || c->enabled());
}

bool CommandRegistry::run(const QString& id) const {
    const Command* c = find(id);
    if (!c || !c->handler || (c->enabled && !c->enabled()))
        return false;
    // A copy: the handler may register commands again while it runs.
    const Handler handler = c->handler;
    handler(id);
    return true;
}

void CommandRegistry::buildTools(ToolbarManager& host) const {
    for (const QString& id : ids()) {
        // Null for an identifier registered only under contexts that are not active.
        const Command* c = find(id);
        if (!c || host.findTool(id))
            continue;
        Tool* t = host.addTool(c->id, c->kind, c->caption);
        if (!c->toolTip.isEmpty())
            t->setToolTip(c->toolTip);
        if (!c->icon.isNull())
            t->setPicture(c->icon.pixmap(16, 16));
        if (!c->shortcut.isEmpty())
            t->setShortcut(c->shortcut);
    }
}

void CommandRegistry::addButton(ButtonStrip& strip, const QString& id) const {
    const Command* c = find(id);
    if (!c)
        return;
    strip.addButton(c->id, c->kind == ToolKind::StateButton ? StripStyle::Check : StripStyle::Plain, c->caption);
    if (!c->toolTip.isEmpty())
        strip.setToolTip(c->id, c->toolTip);
}

void CommandRegistry::applyTo(ToolbarManager& host) const {
    for (const QString& id : ids())
        if (const Command* c = find(id); c && c->toolFollows)
            if (Tool* t = host.findTool(id))
                t->setEnabled(!c->enabled || c->enabled());
}

} // namespace widgets
