#pragma once
// A window's commands by identifier: each is registered by the part that runs it, with its
// caption, tip, shortcut, picture and enabling in the one entry the window builds its tools
// from and a click runs through. An entry may belong to a context (the part that has the
// focus); the same identifier (Print, Find, Save) then means the active context's command,
// and the entry without a context where the active context has none. Identifiers and
// contexts are found without regard to case unless the registry is made case-sensitive.

#include "platform/widgets/toolbar/ToolbarManager.h"

#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace widgets {

class ButtonStrip;

class CommandRegistry {
public:
    using Handler = std::function<void(const QString& id)>;
    using Enabled = std::function<bool()>;

    struct Command {
        QString id;
        Handler handler; // none: the tool only opens a menu or shows a state
        QString context; // empty: every context
        ToolKind kind = ToolKind::Button;
        QString caption; // with its "&" accelerator
        QString toolTip; // empty: none
        QKeySequence shortcut;
        QIcon icon;
        Enabled enabled; // none: always
        // False where the window sets the tool's enabled state itself (a right says more).
        bool toolFollows = true;
    };

    explicit CommandRegistry(Qt::CaseSensitivity letterCase = Qt::CaseInsensitive) : m_case(letterCase) {}
    // Handlers and predicates often hold the registering part; a copy would run the old one.
    CommandRegistry(const CommandRegistry&) = delete;
    CommandRegistry& operator=(const CommandRegistry&) = delete;
    virtual ~CommandRegistry() = default;

    // A later entry with the same identifier and context takes the earlier one's place.
    Command& add(Command command);
    Command& add(const QString& id, Handler handler);
    void clear() { m_commands.clear(); }

    void setContext(const QString& context) { m_context = context; }
    const QString& context() const { return m_context; }

    // The command the identifier means in the active context; nullptr for none.
    const Command* find(const QString& id) const;
    // The identifiers in the order of registration, each once.
    QStringList ids() const;
    bool isEnabled(const QString& id) const;
    // Runs the identifier's handler when it has one and is enabled; false otherwise. What
    // the handler throws passes to the caller.
    bool run(const QString& id) const;

    // Makes a tool of each command in registration order (the active context's entry where
    // an identifier has several); an identifier the host has already is passed over.
    void buildTools(ToolbarManager& host) const;
    // Adds the command's button at the end of a button strip: a state button becomes a
    // check button; the caption and tip are the entry's. Nothing for an unknown identifier.
    void addButton(ButtonStrip& strip, const QString& id) const;
    // The host's tools of the commands that follow their enabling are enabled as it says;
    // tools the host does not have are passed over.
    void applyTo(ToolbarManager& host) const;

private:
    bool same(const QString& a, const QString& b) const { return a.compare(b, m_case) == 0; }

    Qt::CaseSensitivity m_case;
    QList<Command> m_commands;
    QString m_context;
};

} // namespace widgets
