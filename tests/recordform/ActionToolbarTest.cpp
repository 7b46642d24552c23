// The record form's action toolbar: rows, keys and drop-down groups built from the
// toolbar records, what clicks do, floating rows, and stepping through the calling grid.
#include "RecordCycleFixture.h"

#include "platform/widgets/toolbar/ToolbarManager.h"
#include "recordform/form/TitlePanel.h"
#include "recordform/toolbar/ToolbarRecords.h"

#include <QMenu>
#include <QPainter>
#include <QToolBar>
#include <QToolButton>

using namespace cycletest;
using recordform::frmSingle;
using recordform::toolbar::ButtonKey;
using recordform::toolbar::GroupKey;

namespace {

// One toolbar record: row, row name, button, sub, mode, caption, then further columns.
Row tool(int row, const QString& name, int button, int sub, const QString& mode, const QString& caption,
         const Row& more = {}) {
    // Each pair is a column number and its text. Extra columns are appended behind the common
    // ones.
    Row r{{0, QString::number(row)},
          {2, name},
          {13, QString::number(button)},
          {14, QString::number(sub)},
          {16, mode},
          {17, caption},
          {10, "True"}};
    return r << more;
}

class Toolbar : public Cycle {
protected:
    frmSingle* openWith(const QList<Row>& buttons, bool adding = false, const QList<Script>& scripts = {}) {
        // The records travel through the inherited toolbarRecords rather than as an argument, so
        // they are set before the environment is made and the form opened.
        toolbarRecords = buttons;
        auto env = makeEnv({field("Name", "A", 300), field("City", "A", 700)}, scripts);
        ado::Recordset rs = records();
        return open(env, rs, adding);
    }
};

TEST_P(Toolbar, RowsKeysAndDropDownGroupsFollowTheRecords) {
    // Announced before openWith because the toolbar is built, and the box raised, while the form
    // opens.
    qztest::dialogs().expectMsgBox(); // the second query-designer button
    frmSingle* f = openWith(
        {
            tool(1, "MAIN", 1, 0, "SCRIPT", "Approve"),
            tool(1, "MAIN", 1, 1, "SCRIPT", "One"),
            tool(1, "MAIN", 1, 2, "SCRIPT", "Two"),
            tool(1, "MAIN", 1, 3, "SCRIPT", "Three"),
            tool(1, "MAIN", 2, 0, "URL", "", {{19, "-1"}}),
            tool(2, "MAIN", 1, 0, "RADD", ""),
            tool(3, "", 1, 0, "EDIT", "", {{20, "12"}, {30, "Customers"}, {32, "Id"}, {33, "[Id]"}}),
            tool(4, "", 1, 0, "", "", {{23, "Query Designer"}}),
            tool(4, "", 2, 0, "", "", {{23, "SQL"}}),
            tool(4, "", 3, 0, "", "", {{23, "full build"}}),
        },
        true);
    // A fatal check, since the lines below go through the pointer.
    ASSERT_TRUE(f);
    widgets::ToolbarManager* tb = f->tlbSingle();
    EXPECT_FALSE(f->bNoToolbar());
    // Rows 1 and 2 are both named MAIN, so the second gets a suffix to keep the keys apart. Rows 3
    // and 4 have no name and are called after their row number.
    EXPECT_EQ(tb->bandKeys(), (QStringList{"MAIN", "MAIN-2", "TOOL-3", "TOOL-4"}));

    // A button key is K followed by row, button and sub, each padded with blanks to ten
    // characters: 1 + 3 * 10 = 31. The group key stops after the button, at 21 characters, so the
    // entries of one drop-down share it.
    const QString main = ButtonKey(1, 1, 0), first = ButtonKey(1, 1, 1), group = GroupKey(first);
    EXPECT_EQ(main.size(), 31);
    EXPECT_EQ(group, QStringLiteral("K1         1         "));
    // Creation order: the group's menu right after its first drop-down entry.
    QStringList order;
    // Tools are numbered from 1, so the loop includes toolCount itself.
    for (int i = 1; i <= tb->toolCount(); ++i)
        order << tb->toolAt(i)->id();
    // Just the first row's six tools are compared. The tools of later rows are looked up by key
    // further down.
    EXPECT_EQ(order.mid(0, 6),
              (QStringList{main, first, group, ButtonKey(1, 1, 2), ButtonKey(1, 1, 3), ButtonKey(1, 2, 0)}));
    // The band shows sub 0 and sub 1 of button 1 side by side, then button 2. Subs 2 and 3 appear
    // in the group's menu instead.
    EXPECT_EQ(tb->bandEntries("MAIN"), (QStringList{main, first, ButtonKey(1, 2, 0)}));
    EXPECT_EQ(tb->menuEntries(group), (QStringList{ButtonKey(1, 1, 2), ButtonKey(1, 1, 3)}));
    EXPECT_EQ(tb->tool(first)->kind(), widgets::ToolKind::DropDownButton);

    // Captions and pictures.
    EXPECT_EQ(tb->tool(main)->display(), widgets::ToolDisplay::IconAndText);
    EXPECT_EQ(tb->tool(ButtonKey(1, 2, 0))->display(), widgets::ToolDisplay::TextOnly);
    // This record has an empty caption, so the button's key stands in for it.
    EXPECT_EQ(tb->tool(ButtonKey(1, 2, 0))->caption(), ButtonKey(1, 2, 0));
    EXPECT_EQ(tb->tool(ButtonKey(2, 1, 0))->display(), widgets::ToolDisplay::IconOnly);
    // The record's own caption is empty here too, but the expected text comes from the mode EDIT
    // and the name Customers in column 30, put in the singular.
    EXPECT_EQ(tb->tool(ButtonKey(3, 1, 0))->caption(), "Edit Customer");
    // After an empty first item, the data carries the mode and then the texts of columns 20, 32
    // and 33.
    EXPECT_EQ(tb->tool(ButtonKey(3, 1, 0))->data(), (QStringList{"", "EDIT", "12", "Id", "[Id]"}));
    // Built-in commands have a fixed key instead of one made from row and button. The records for
    // Query Designer and SQL therefore collide, and the caption shows that the first one stayed.
    EXPECT_EQ(tb->tool("ID_SYS_QUERY_DESIGN")->caption(), "Query Designer");

    // Two query-designer buttons share a key; full build is off on a new record.
    ASSERT_EQ(qztest::dialogs().messages().size(), 1);
    EXPECT_TRUE(qztest::dialogs().messages().first().startsWith("Error Adding Toolbar Button 2\r"));
    EXPECT_FALSE(tb->tool("ID_SYS_FULL_BUILD")->isEnabled());
    EXPECT_FALSE(tb->tool("ID_SYS_FULL_BUILD")->isVisible());

    // With a toolbar present, the title panel and the arrow buttons give way to it.
    EXPECT_FALSE(f->findChild<recordform::TitlePanel*>()->isVisible());
    EXPECT_FALSE(f->cmdPrev()->isVisible());
    EXPECT_GT(f->TlbSingleGetDockedHeight(), 0);
    // Docked rows do not count here. The floating test below expects a height above zero from the
    // same method.
    EXPECT_EQ(f->MeasureToolbarHeight(), 0);
    // The fields keep their room under the docked rows.
    EXPECT_GE(f->centralWidget()->height(), 1);

    // The drop-down button opens the group's further entries.
    QMenu* menu = tb->tool(first)->menu();
    ASSERT_TRUE(menu);
    // Two actions, not three: sub 1 is the drop-down button itself, and the menu holds subs 2 and
    // 3.
    EXPECT_EQ(menu->actions().size(), 2);
}

TEST_P(Toolbar, ScreenshotOfTwoDockedRowsWithAGroupOpen) {
    frmSingle* f = openWith({
        tool(1, "Records", 1, 0, "RPRV", ""),
        tool(1, "Records", 2, 0, "RNXT", ""),
        tool(1, "Records", 3, 0, "SCRIPT", "Approve"),
        tool(1, "Records", 3, 1, "SCRIPT", "Reject"),
        tool(1, "Records", 3, 2, "SCRIPT", "Reject and tell"),
        tool(1, "Records", 3, 3, "SCRIPT", "Hold"),
        tool(2, "Links", 1, 0, "URL", "Web site"),
        tool(2, "Links", 2, 0, "MAIL", "Write"),
    });
    ASSERT_TRUE(f);
    widgets::ToolbarManager* tb = f->tlbSingle();
    EXPECT_EQ(tb->bandKeys(), (QStringList{"Records", "Links"}));
    const QString first = ButtonKey(1, 3, 1);
    // The tool wraps an action, and the tool bar makes the widget for it. That widget is needed
    // for its position on the screen and in the form.
    auto* drop = qobject_cast<QToolButton*>(tb->toolBar("Records")->widgetForAction(tb->tool(first)->action()));
    ASSERT_TRUE(drop);
    QMenu* menu = tb->tool(first)->menu();
    // popup returns at once, where exec would wait for a choice and stall the test.
    menu->popup(drop->mapToGlobal(QPoint(0, drop->height())));
    // The pop-up menu is a window of its own: drawn over the form where it opened.
    QPixmap shot = f->grab();
    {
        // The menu is painted at the same offset below the button as it was popped up, this time
        // in form coordinates. The inner block ends the painter before the picture is saved.
        QPainter p(&shot);
        p.drawPixmap(drop->mapTo(f, QPoint(0, drop->height())), menu->grab());
    }
    menu->hide();
    // Saving a picture does not create folders, so the target folder is made first.
    QDir().mkpath(QStringLiteral(QZ_SCREENSHOT_DIR));
    shot.save(QStringLiteral(QZ_SCREENSHOT_DIR "/frmSingle-toolbar.png"));
}

TEST_P(Toolbar, ClicksRunScriptsLinksAndRefuseUnknownModes) {
    // Buttons 1 and 2 are plain, and button 3 is a drop-down. The tools thus come out as Approve,
    // the captionless button, Add, and the group's menu as number 4.
    frmSingle* f = openWith({tool(1, "", 1, 0, "SCRIPT", "Approve"), tool(1, "", 2, 0, "SCRIPT", ""),
                             tool(1, "", 3, 1, "RADD", "Add"), tool(1, "", 3, 2, "SCRIPT", "Later")},
                            false, {{"On_ToolClick", "Approve", QStringLiteral("DEFINE OBJECT x x.MSGBOX Approve")}});
    ASSERT_TRUE(f);
    widgets::ToolbarManager* tb = f->tlbSingle();
    qztest::dialogs().expectMsgBox();
    f->tlbSingle_ToolClick(tb->tool(ButtonKey(1, 1, 0)));
    // A picture-only button raises its event with its 31-character key.
    EXPECT_EQ(tb->toolAt(2)->caption(), ButtonKey(1, 2, 0));
    qztest::dialogs().expectMsgBox();
    f->tlbSingle_ToolClick(tb->tool(ButtonKey(1, 3, 1)));
    // Tool 4 is the group's menu: pushing it does nothing.
    f->tlbSinglePushButton(4);
    EXPECT_EQ(tb->toolAt(4)->kind(), widgets::ToolKind::Menu);
    // The exact list also proves that pushing the menu raised no box: two clicks, two messages.
    EXPECT_EQ(qztest::dialogs().messages(), (QStringList{"Approve", "Unknown Link: RADD"}));
    EXPECT_EQ(qztest::dialogs().calls().last().flags, ui::vbOKOnly);
    EXPECT_EQ(qztest::dialogs().calls().last().title, f->windowTitle());
}

TEST_P(Toolbar, APictureOnlyButtonRunsTheScriptStoredUnderItsKey) {
    // The script's qualifier is the button's blank-padded key; stored, it loses the blanks.
    const QString key = ButtonKey(1, 2, 0);
    // These two checks guard the premise. If the key had no trailing blanks, finding the script
    // would say nothing about the lost padding.
    ASSERT_EQ(key.size(), 31);
    ASSERT_TRUE(key.endsWith(QLatin1Char(' ')));
    frmSingle* f = openWith({tool(1, "", 1, 0, "SCRIPT", "Approve"), tool(1, "", 2, 0, "SCRIPT", "")}, false,
                            {{"On_ToolClick", key, QStringLiteral("DEFINE OBJECT x x.MSGBOX Pictured")},
                             {"On_ToolClick", "Approve", QStringLiteral("DEFINE OBJECT x x.MSGBOX Approve")}});
    ASSERT_TRUE(f);
    widgets::ToolbarManager* tb = f->tlbSingle();
    qztest::dialogs().expectMsgBox();
    f->tlbSingle_ToolClick(tb->tool(key));
    qztest::dialogs().expectMsgBox();
    // The second script shows that a captioned button is still matched by its caption while the
    // other is matched by its key.
    f->tlbSingle_ToolClick(tb->tool(ButtonKey(1, 1, 0)));
    EXPECT_EQ(qztest::dialogs().messages(), (QStringList{"Pictured", "Approve"}));
}

TEST_P(Toolbar, WithoutRecordsTheTitlePanelAndArrowsShow) {
    frmSingle* f = openWith({});
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->bNoToolbar());
    EXPECT_TRUE(f->findChild<recordform::TitlePanel*>()->isVisible());
    EXPECT_TRUE(f->cmdPrev()->isVisible() && f->cmdNext()->isVisible());
    EXPECT_TRUE(f->cmdPrev()->isEnabled());
    // Without records there is neither a docked nor a floating row, so both heights are zero.
    EXPECT_EQ(f->TlbSingleGetDockedHeight(), 0);
    EXPECT_EQ(f->MeasureToolbarHeight(), 0);
    shoot(f, "frmSingle-no-toolbar");
}

TEST_P(Toolbar, FloatingRowsStandAboveTheFormNeverAboveTheScreen) {
    // The three rows differ in columns 3 and 4: Docked sets neither, Floats sets both, and Moves
    // sets column 3 alone, which makes it movable.
    frmSingle* f = openWith({tool(1, "Docked", 1, 0, "SCRIPT", "Approve"),
                             tool(2, "Floats", 1, 0, "SCRIPT", "Elsewhere", {{4, "True"}, {3, "TOP FIXED"}}),
                             tool(3, "Moves", 1, 0, "SCRIPT", "Moves", {{3, "left"}})});
    ASSERT_TRUE(f);
    widgets::ToolbarManager* tb = f->tlbSingle();
    EXPECT_TRUE(tb->isBandFloating("Floats"));
    EXPECT_FALSE(tb->isBandFloating("Docked"));
    EXPECT_FALSE(tb->isBandMovable("Docked"));
    EXPECT_TRUE(tb->isBandMovable("Moves"));
    EXPECT_GT(f->MeasureToolbarHeight(), 0);
    QToolBar* floating = tb->toolBar("Floats");
    // The row's top must lie between 0 and the form's top. For a form at y = 0 that leaves 0 as
    // the single position allowed.
    EXPECT_GE(floating->y(), 0);
    EXPECT_LE(floating->y(), f->y());
    shoot(f, "frmSingle-toolbar-floating");
    // The floating row is a window of its own and is missing from a grab of the form, so it gets
    // its own picture.
    floating->grab().save(QStringLiteral(QZ_SCREENSHOT_DIR "/frmSingle-toolbar-floating-row.png"));
}

// The toolbar tests run on SQLite alone. The lambda turns the engine's name into the suffix of the
// test name.
INSTANTIATE_TEST_SUITE_P(Engines, Toolbar, ::testing::Values(Engine::Sqlite),
                         [](const auto& info) { return adotest::engineName(info.param).toStdString(); });

} // namespace
