// The command registry: one identifier means the focused part's command, disabled and
// unknown commands run nothing, and the tools are built and enabled from the entries.
#include "platform/widgets/toolbar/CommandRegistry.h"
#include "platform/widgets/toolbar/ButtonStrip.h"

#include <QMainWindow>
#include <gtest/gtest.h>

using widgets::CommandRegistry;

namespace {

// The grid and the editor both print; only the window saves; the grid's Find is off while
// it shows no rows. Each handler writes down who ran it.
struct Parts {
    QStringList ran;
    bool gridHasRows = false;
    CommandRegistry commands;
    Parts() {
        auto by = [this](const QString& who) { return [this, who](const QString& id) { ran << who + ":" + id; }; };
        CommandRegistry::Command print;
        print.id = "PRINT";
        print.context = "grid";
        print.handler = by("grid");
        commands.add(print);
        print.context = "editor";
        print.handler = by("editor");
        commands.add(print);
        CommandRegistry::Command find;
        find.id = "FIND";
        find.context = "grid";
        find.handler = by("grid");
        find.enabled = [this] { return gridHasRows; };
        commands.add(find);
        commands.add("SAVE", by("window"));
        commands.add("Mnu_File", nullptr); // a menu: a tool with nothing to run
    }
};

} // namespace

TEST(CommandRegistry, AnIdentifierRunsTheFocusedPartsCommand) {
    struct Case {
        const char* context;
        const char* id;
        bool rows;
        const char* ran; // nullptr: nothing runs
    };
    const Case cases[] = {
        {"grid", "PRINT", false, "grid:PRINT"},
        {"EDITOR", "print", false, "editor:print"}, // identifiers and contexts without regard to case
        {"", "PRINT", false, nullptr}, // no part has the focus and none prints for the window
        {"other", "PRINT", false, nullptr},
        {"grid", "SAVE", false, "window:SAVE"}, // the window's command in every context
        {"", "SAVE", false, "window:SAVE"},
        {"grid", "FIND", false, nullptr}, // disabled
        {"grid", "FIND", true, "grid:FIND"},
        {"editor", "FIND", true, nullptr}, // the editor has no Find
        {"grid", "NOSUCH", true, nullptr},
        {"grid", "MNU_FILE", true, nullptr},
    };
    for (const Case& c : cases) {
        Parts p;
        p.gridHasRows = c.rows;
        p.commands.setContext(QString::fromLatin1(c.context));
        const QString at = QStringLiteral("%1/%2").arg(c.context, c.id);
        EXPECT_EQ(p.commands.run(QString::fromLatin1(c.id)), c.ran != nullptr) << at.toStdString();
        EXPECT_EQ(p.ran, c.ran ? QStringList{QString::fromLatin1(c.ran)} : QStringList()) << at.toStdString();
        if (QLatin1String(c.id) != QLatin1String("MNU_FILE")) {
            EXPECT_EQ(p.commands.isEnabled(QString::fromLatin1(c.id)), c.ran != nullptr) << at.toStdString();
        }
    }
}

TEST(CommandRegistry, ALaterEntryReplacesItsIdentifierInItsContextOnly) {
    Parts p;
    p.commands.add("print", [&p](const QString&) { p.ran << "window"; });
    CommandRegistry::Command print;
    print.id = "Print";
    print.context = "GRID";
    print.handler = [&p](const QString&) { p.ran << "new grid"; };
    p.commands.add(print);
    // The replaced entry keeps its place under the new spelling.
    EXPECT_EQ(p.commands.ids(), QStringList({"Print", "FIND", "SAVE", "Mnu_File"}));
    for (const char* context : {"grid", "editor", "other"}) {
        p.commands.setContext(QString::fromLatin1(context));
        p.commands.run("PRINT");
    }
    EXPECT_EQ(p.ran, QStringList({"new grid", "editor:PRINT", "window"}));

    // A case-sensitive registry keeps "save" and "SAVE" apart.
    CommandRegistry exact(Qt::CaseSensitive);
    QStringList ran;
    exact.add("SAVE", [&ran](const QString& id) { ran << id; });
    EXPECT_FALSE(exact.run("save"));
    exact.add("save", [&ran](const QString& id) { ran << "lower " + id; });
    EXPECT_TRUE(exact.run("SAVE"));
    EXPECT_TRUE(exact.run("save"));
    EXPECT_EQ(ran, QStringList({"SAVE", "lower save"}));
}

TEST(CommandRegistry, TheToolsAreBuiltAndEnabledFromTheEntries) {
    QMainWindow window;
    widgets::ToolbarManager host(&window);
    host.addTool("SAVE", widgets::ToolKind::Button, "Kept");
    bool on = false;
    CommandRegistry commands;
    CommandRegistry::Command c;
    c.id = "VIEW";
    c.kind = widgets::ToolKind::StateButton;
    c.caption = "&View";
    c.toolTip = "Change the view";
    c.shortcut = QKeySequence("Ctrl+G");
    c.icon = QIcon(QPixmap(16, 16));
    c.enabled = [&on] { return on; };
    commands.add(c);
    c = {};
    c.id = "SAVE";
    c.caption = "&Save";
    commands.add(c);
    c = {};
    c.id = "RIGHTS";
    c.caption = "By rights";
    c.enabled = [] { return false; };
    c.toolFollows = false;
    commands.add(c);

    commands.buildTools(host);
    ASSERT_EQ(host.toolCount(), 3);
    const widgets::Tool* view = host.toolAt(2);
    EXPECT_EQ(view->id(), "VIEW");
    EXPECT_EQ(view->kind(), widgets::ToolKind::StateButton);
    EXPECT_EQ(view->caption(), "&View");
    EXPECT_EQ(view->toolTip(), "Change the view");
    EXPECT_EQ(view->shortcut(), QKeySequence("Ctrl+G"));
    EXPECT_FALSE(view->icon().isNull());
    EXPECT_EQ(host.tool("SAVE")->caption(), "Kept") << "a tool the host has is left as it is";
    EXPECT_EQ(host.toolAt(3)->id(), "RIGHTS");

    commands.applyTo(host);
    EXPECT_FALSE(host.tool("VIEW")->isEnabled());
    EXPECT_TRUE(host.tool("RIGHTS")->isEnabled()) << "the window decides";
    on = true;
    commands.applyTo(host);
    EXPECT_TRUE(host.tool("VIEW")->isEnabled());

    // A button strip takes the same entries, a state button as a check button.
    widgets::ButtonStrip strip;
    for (const char* id : {"VIEW", "NOSUCH", "SAVE"})
        commands.addButton(strip, id);
    EXPECT_EQ(strip.keys(), QStringList({"VIEW", "SAVE"}));
    EXPECT_EQ(strip.style("VIEW"), widgets::StripStyle::Check);
    EXPECT_EQ(strip.style("SAVE"), widgets::StripStyle::Plain);
    EXPECT_EQ(strip.caption("VIEW"), "&View");
    EXPECT_EQ(strip.toolTip("VIEW"), "Change the view");
}
