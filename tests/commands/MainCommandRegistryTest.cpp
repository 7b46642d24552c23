// The main commands' table: which state runs a command, how the tools follow it, and that
// a new command is one entry with its handler.
#include "commands/MainCommands.h"
#include "platform/widgets/toolbar/ToolbarManager.h"

#include <QMainWindow>
#include <gtest/gtest.h>

using modMain::CommandNeeds;
using modMain::CommandState;
using modMain::MainCommandRegistry;
using modMain::ToolFollows;

namespace {

// A small table as the main window keeps one; each handler writes down its key.
struct Table {
    // Holds the keys handed to the handlers, in the order they ran. A refused command adds
    // nothing, so its size tells how many handlers were called.
    QStringList ran;
    MainCommandRegistry commands;
    // The handlers keep a pointer to this table, so a Table must stay where it was built: in a
    // copy they would still write to the ran of the first one.
    Table() {
        auto note = [this](const QString& key) { ran << key; };
        commands.add(QStringLiteral("ID_EXIT"), CommandNeeds::Nothing, note);
        commands.add(QStringLiteral("ID_SORT"), CommandNeeds::CatalogView, note);
        // ToolFollows::Window takes the tool out of applyTo's hands. The need for a catalog view
        // still holds when the command is run.
        commands.add(QStringLiteral("ID_NEW"), CommandNeeds::CatalogView, note, ToolFollows::Window);
        commands.add(QStringLiteral("ID_COMPACT"), CommandNeeds::DesignerRights, note);
        commands.add(QStringLiteral("ID_QUERYBUILDER"), CommandNeeds::SystemMode, note);
    }
};

} // namespace

// run and isEnabled are checked against the same expectation, so a command cannot show as enabled
// and then refuse, or the other way round.
TEST(MainCommandRegistry, EachCommandRunsOnlyInTheStateItNeeds) {
    struct Case {
        const char* key;
        CommandState state;
        bool runs;
    };
    // The flags stand in the order view, designer rights, system mode. System mode is set together
    // with designer rights.
    const CommandState none, view{true, false, false}, designer{false, true, false}, system{false, true, true};
    const Case cases[] = {
        {"ID_EXIT", none, true},
        {"ID_SORT", none, false},
        {"ID_SORT", view, true},
        {"id_sort", view, true}, // keys without regard to case
        {"ID_NEW", designer, false},
        {"ID_COMPACT", view, false},
        {"ID_COMPACT", designer, true},
        {"ID_QUERYBUILDER", designer, false},
        {"ID_QUERYBUILDER", system, true},
        // System mode without designer rights is no state the window has; it runs nothing.
        {"ID_QUERYBUILDER", CommandState{false, false, true}, false},
        {"ID_NOSUCHTHING", CommandState{true, true, true}, false},
    };
    // A new table for each case keeps ran at no more than one entry, whatever the case before did.
    for (const Case& c : cases) {
        Table t;
        EXPECT_EQ(t.commands.run(QLatin1String(c.key), c.state), c.runs) << c.key;
        EXPECT_EQ(t.commands.isEnabled(QLatin1String(c.key), c.state), c.runs) << c.key;
        EXPECT_EQ(t.ran.size(), c.runs ? 1 : 0) << c.key;
        // For "id_sort" the handler gets "id_sort" as passed to run, not the "ID_SORT" under which
        // the entry was added.
        if (c.runs)
            EXPECT_EQ(t.ran.first(), QLatin1String(c.key)) << "the handler is given the key clicked";
    }
}

TEST(MainCommandRegistry, TheToolsAndMenusFollowTheTableExceptWhereTheWindowDecides) {
    QMainWindow window;
    widgets::ToolbarManager host(&window);
    for (const char* id : {"ID_EXIT", "ID_SORT", "ID_NEW", "ID_COMPACT", "ID_OTHER"})
        host.addTool(QLatin1String(id), widgets::ToolKind::Button, QLatin1String(id));
    // Disabled beforehand, so that the view state below, which meets the need of ID_NEW, would
    // switch it on if it followed the table.
    host.tool(QStringLiteral("ID_NEW"))->setEnabled(false); // the catalog's add right says no
    Table t;

    t.commands.applyTo(host, CommandState{true, false, false});
    EXPECT_TRUE(host.tool(QStringLiteral("ID_EXIT"))->isEnabled());
    EXPECT_TRUE(host.tool(QStringLiteral("ID_SORT"))->isEnabled());
    EXPECT_FALSE(host.tool(QStringLiteral("ID_COMPACT"))->isEnabled());
    EXPECT_FALSE(host.tool(QStringLiteral("ID_NEW"))->isEnabled()) << "the window decides New";

    // The same tools again under another state: Sort goes from on to off and Compact from off to
    // on, so applyTo must set both ways.
    t.commands.applyTo(host, CommandState{false, true, false});
    EXPECT_FALSE(host.tool(QStringLiteral("ID_SORT"))->isEnabled());
    EXPECT_TRUE(host.tool(QStringLiteral("ID_COMPACT"))->isEnabled());
    EXPECT_TRUE(host.tool(QStringLiteral("ID_OTHER"))->isEnabled()) << "a tool without a command is left alone";
    // ID_QUERYBUILDER has no tool here: passed over.
}

TEST(MainCommandRegistry, ANewCommandIsOneEntryAndItsHandler) {
    QMainWindow window;
    widgets::ToolbarManager host(&window);
    host.addTool(QStringLiteral("ID_ARCHIVE"), widgets::ToolKind::Button, QStringLiteral("Archive"));
    Table t;
    // The first handler adds 1 and its replacement 10. The final 11 shows one call of each; had
    // both stayed registered, the last run would have made it 12.
    int archived = 0;

    t.commands.add(QStringLiteral("ID_ARCHIVE"), CommandNeeds::CatalogView,
                   [&archived](const QString&) { ++archived; });

    t.commands.applyTo(host, CommandState{});
    EXPECT_FALSE(host.tool(QStringLiteral("ID_ARCHIVE"))->isEnabled());
    EXPECT_FALSE(t.commands.run(QStringLiteral("ID_ARCHIVE"), CommandState{}));
    t.commands.applyTo(host, CommandState{true, false, false});
    EXPECT_TRUE(host.tool(QStringLiteral("ID_ARCHIVE"))->isEnabled());
    EXPECT_TRUE(t.commands.run(QStringLiteral("ID_ARCHIVE"), CommandState{true, false, false}));
    EXPECT_EQ(archived, 1);
    // keys() lists entries in the order they were added, so the newcomer comes after the five of
    // Table.
    EXPECT_EQ(t.commands.keys().last(), QStringLiteral("ID_ARCHIVE"));

    // The same key again takes the earlier entry's place.
    t.commands.add(QStringLiteral("id_archive"), CommandNeeds::Nothing,
                   [&archived](const QString&) { archived += 10; });
    // Runs in the empty state that was refused above, since the replacement needs Nothing. It is
    // found although it was added in lower case.
    EXPECT_TRUE(t.commands.run(QStringLiteral("ID_ARCHIVE"), CommandState{}));
    EXPECT_EQ(archived, 11);
    // Five entries from Table and one for the archive key: replacing did not add a seventh.
    EXPECT_EQ(t.commands.keys().size(), 6);
}
