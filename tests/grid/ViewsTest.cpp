// View layouts and last-used views on both engines, and the view toolbars they restore.
#include "ViewsFixture.h"

#include "grid/FindValue.h"
#include "grid/ViewLayouts.h"
#include "grid/ViewToolbars.h"
#include "platform/vb/Variant.h"
#include "support/TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

using adotest::Engine;
using gridtest::Catalog;
using qztest::dialogs;

namespace {

// Runs its tests once per engine on a catalog of 8 rows with the view tables added. The session is
// shared by the whole process, so the user, the offered views and the find key are reset before
// each test.
class Views : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        viewtest::dressForFind(cat);
        cat.catalogExtras[10] = "2"; // the description column
        // The layout of a view that has none stored; the styles "C" and "H" then reshape it.
        widgets::GridLayout defaults;
        for (const char* c : {"Id", "Name", "Quantity", "ColourId"})
            defaults.addColumn(c, c);
        cat.defaultLayout = widgets::layoutToBytes(defaults.toJson());
        // The settings above have to be in place before the catalog opens, and the view tables
        // come after, because they are created over its connection. A failed assertion here keeps
        // the test body from running.
        ASSERT_TRUE(cat.open(GetParam(), 8)) << cat.db->error().toStdString();
        viewtest::createViewTables(cat);
        Session().gstrUser = "ann";
        Session().gdicUserViews.Clear();
        Session().gstrFindValuePrefix.clear();
    }
    void TearDown() override { Session().gdicUserViews.Clear(); }

    // Puts the views on offer for catalog 12 as one flat list: the catalog id, then id and name in
    // turn. Views 3 and 4 give 12, 3, "View 3", 4, "View 4".
    void offer(const QList<qint32>& views) {
        QVariantList entry{12};
        for (const qint32 v : views)
            entry << v << QStringLiteral("View %1").arg(v);
        Session().gdicUserViews.Add(entry, "K12");
    }
    void load(qint32 view) {
        // The tag tells which view the grid shows. SaveMainView writes nothing when it is "0", so
        // tests that save either load first or set it themselves.
        cat.grid->setTag(QString::number(view));
        modMain::LoadView(view, *cat.grid, *cat.dropDowns, "F1", 0, 0, nullptr, nullptr, cat.env);
    }
    // Null as long as no layout was stored. The view row itself must exist, since the end of the
    // recordset is not checked.
    QVariant stored(qint32 view) {
        ado::Recordset rs = cat.conn.Execute(
            QStringLiteral("SELECT qzLayout FROM qzUserConfigCatalogViews WHERE qzViewId=%1").arg(view));
        return rs.Fields(0).Value();
    }
    QString lastUsed(const QString& user, const char* column) {
        ado::Recordset rs;
        rs.Open("SELECT * FROM qzGroupUsersViewsLastUsed WHERE qzUserId=? AND qzCatalogId=12", cat.conn,
                ado::adOpenKeyset, ado::adLockReadOnly, {user});
        return rs.IsEOF() ? QStringLiteral("<none>") : rs.Fields(column).Value().toString();
    }

    Catalog cat;
};

} // namespace

TEST_P(Views, LeavingAChangedViewStoresItsLayoutWithoutColourStyles) {
    const qint32 view = viewtest::addView(cat, "D");
    load(view);
    ASSERT_TRUE(dialogs().messages().isEmpty()) << dialogs().messages().join('|').toStdString();
    // Two styles are added so that the saved text shows the difference: the colour style is
    // dropped and "Bold" is kept.
    cat.grid->addFormatStyle("Color255");
    cat.grid->addFormatStyle("Bold");
    cat.grid->column(2)->setWidth(4321);

    // Unchanged: only the last-used row.
    modMain::SaveMainView(view, *cat.grid, cat.conn, false, nullptr, false, 12, nullptr);
    // The width has changed, but the sixth argument says the layout has not, so the column stays
    // Null.
    EXPECT_TRUE(vb::IsNull(stored(view)));
    EXPECT_EQ(lastUsed("ann", "qzViewId"), QString::number(view));

    modMain::SaveMainView(view, *cat.grid, cat.conn, false, nullptr, true, 12, nullptr);
    const QByteArray bytes = stored(view).toByteArray();
    // "PK" opens a ZIP archive: the layout is stored packed and has to go through layoutFromBytes
    // before its text can be searched.
    ASSERT_TRUE(bytes.startsWith("PK"));
    const std::optional<QString> text = widgets::layoutFromBytes(bytes);
    ASSERT_TRUE(text);
    EXPECT_FALSE(text->contains("Color255"));
    EXPECT_TRUE(text->contains("Bold"));

    // The stored layout comes back as stored.
    cat.grid->column(2)->setWidth(100);
    // Loading has to undo the width 100 set just above, so 4321 can only come from the stored
    // layout.
    load(view);
    EXPECT_EQ(cat.grid->column(2)->width(), 4321);

    // A grid of a window not shown yet shows with its window.
    cat.window->hide();
    load(view);
    cat.window->show();
    EXPECT_TRUE(cat.grid->isVisible());

    // Tag "0" or view 0: nothing written.
    cat.exec("DELETE FROM qzGroupUsersViewsLastUsed");
    // The two refusals are tried apart: first tag "0" with a real view, then a real tag with view
    // 0. The table was emptied before, so a row written by either would show.
    cat.grid->setTag("0");
    modMain::SaveMainView(view, *cat.grid, cat.conn, false, nullptr, true, 12, nullptr);
    cat.grid->setTag(QString::number(view));
    modMain::SaveMainView(0, *cat.grid, cat.conn, false, nullptr, true, 12, nullptr);
    EXPECT_EQ(lastUsed("ann", "qzViewId"), "<none>");
    EXPECT_TRUE(dialogs().messages().isEmpty());
}

TEST_P(Views, StylesShapeTheDefaultLayoutButNeverAStoredOne) {
    const qint32 card = viewtest::addView(cat, "C");
    load(card);
    const widgets::GridOptions& o = cat.grid->options();
    EXPECT_EQ(cat.grid->viewMode(), widgets::ViewCard);
    // 3750 twips, which the card dialog shows as 250 pixels.
    EXPECT_EQ(o.cardWidth, 3750);
    EXPECT_EQ(o.cardCaptionPrefix, "Card: ");
    EXPECT_EQ(cat.grid->groupCount(), 0);
    EXPECT_TRUE(o.previewColumn.isEmpty());
    EXPECT_TRUE(cat.grid->redraw());
    QDir().mkpath(QZ_SCREENSHOT_DIR);
    cat.grid->grab().save(QStringLiteral(QZ_SCREENSHOT_DIR "/views_card.png"));

    const qint32 header = viewtest::addView(cat, "H");
    load(header);
    EXPECT_EQ(cat.grid->options().cardCaptionPrefix, "Header: ");
    // The header style leaves just the description column, set to 2 in SetUp, which is Name in the
    // default layout.
    for (int c = 1; c <= cat.grid->columnCount(); ++c)
        EXPECT_EQ(cat.grid->column(c)->visible(), c == 2) << c;
    EXPECT_TRUE(cat.grid->redraw());
    cat.grid->grab().save(QStringLiteral(QZ_SCREENSHOT_DIR "/views_header.png"));

    // A stored layout, here raw UTF-16LE, is the grid's whatever the style says.
    widgets::GridLayout table;
    table.addColumn("Name", "Only the name");
    table.addColumn("ColourId", "Colour");
    const QString json = table.toJson();
    // size() counts 16-bit units, so the byte count is twice that. The bytes are in the machine's
    // own order, little-endian on the usual hosts.
    const QByteArray raw(reinterpret_cast<const char*>(json.utf16()), json.size() * 2);
    const qint32 stored = viewtest::addView(cat, "C", raw);
    load(stored);
    // The row has the card style, but the stored layout is a table and wins.
    EXPECT_EQ(cat.grid->viewMode(), widgets::ViewTable);
    EXPECT_EQ(cat.grid->column(1)->caption(), "Only the name");

    // One byte cannot be a layout.
    const qint32 broken = viewtest::addView(cat, "D", QByteArray("P"));
    dialogs().expectMsgBox();
    load(broken);
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_TRUE(dialogs().messages().first().startsWith(QStringLiteral("The view could not be shown as it was saved.\r")))
        << dialogs().messages().first().toStdString();
    EXPECT_TRUE(dialogs().calls().last().details.endsWith(QStringLiteral("Error Loading View %1").arg(broken)))
        << "the view's number only under the details";
}

TEST_P(Views, TheLastUsedRowBringsTheFindBarBack) {
    const qint32 first = viewtest::addView(cat, "D"), second = viewtest::addView(cat, "D");
    offer({first, second});
    // The apostrophe would break SQL with the name pasted in unescaped, both when saving and when
    // the list is loaded again.
    Session().gstrUser = "o'neil";
    viewtest::MainTools tools;
    modMain::SetViewToolbarDefaults(tools.tlb, cat.env, true, "Name", ">=", "");
    // Text and key are set after the defaults, as a search by the user would leave them, and are
    // stored together as "K^smith".
    tools.tool("ID_FINDVALUE")->setText("smith");
    Session().gstrFindValuePrefix = "K";
    cat.grid->setTag(QString::number(second));
    modMain::SaveMainView(second, *cat.grid, cat.conn, false, &tools.tlb, false, 12, nullptr);
    EXPECT_EQ(lastUsed("o'neil", "qzFilterValue"), "K^smith");
    EXPECT_EQ(lastUsed("o'neil", "qzSchedType"), "0");

    // The next visit: the same view, field, operator, text and key.
    viewtest::MainTools next;
    // Cleared so that the "K" checked below must come from the stored row.
    Session().gstrFindValuePrefix.clear();
    modMain::LastUsedView last;
    // Returns the place of the last used view in the offered list, counted from 0, and fills
    // `last` with its find bar. The second view was saved, hence 1.
    EXPECT_EQ(modMain::LoadViewList(12, cat.conn, false, *next.tool("ID_CBOSTYLE"), last), 1);
    EXPECT_EQ(next.tool("ID_CBOSTYLE")->entryCount(), 2);
    EXPECT_EQ(next.tool("ID_CBOSTYLE")->entryData(1).toInt(), second);
    ASSERT_TRUE(last.bFilterOn);
    modMain::SetViewToolbarDefaults(next.tlb, cat.env, last.bFilterOn, last.strFilterField, last.strFilterOperator,
                                    last.strFilterValue);
    EXPECT_EQ(next.tool("ID_FINDVALUE")->text(), "smith");
    EXPECT_EQ(Session().gstrFindValuePrefix, "K");
    EXPECT_EQ(next.tool("ID_FINDOPERATOR")->entryText(next.tool("ID_FINDOPERATOR")->selectedIndex()), ">=");
    EXPECT_EQ(next.tool("ID_FINDBUTTON")->checked(), 1);
    EXPECT_TRUE(next.tlb.isBandVisible("TOOL_FILTER"));

    // A view no longer offered: the first view, find bar and schedule off.
    Session().gdicUserViews.Clear();
    offer({first});
    // The stored row still names the second view, which is no longer offered. `last` is reused
    // from the call above, so its filter fields have to be reset and not just left alone.
    EXPECT_EQ(modMain::LoadViewList(12, cat.conn, false, *next.tool("ID_CBOSTYLE"), last), 0);
    EXPECT_FALSE(last.bFilterOn);
    EXPECT_TRUE(last.strFilterValue.isEmpty());
    EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().messages().join('|').toStdString();
}

TEST_P(Views, SystemReadsTheApplicationsRowOfTheEmptyUserAndWritesItsOwn) {
    const qint32 first = viewtest::addView(cat, "D"), second = viewtest::addView(cat, "D");
    offer({first, second});
    cat.exec(QStringLiteral("INSERT INTO qzGroupUsersViewsLastUsed (qzUserId, qzCatalogId, qzViewId, qzFilterOn, "
                            "qzSchedOn, qzSchedType) VALUES ('', 12, %1, False, False, 0)")
                 .arg(second));
    Session().gstrUser = "System";
    modMain::LastUsedView last;
    QComboBox list;
    // System has no row of its own yet, so the row of the empty user decides and points to the
    // second view.
    EXPECT_EQ(modMain::LoadViewList(12, cat.conn, false, list, last), 1);
    cat.grid->setTag(QString::number(first));
    modMain::SaveMainView(first, *cat.grid, cat.conn, false, nullptr, false, 12, nullptr);
    EXPECT_EQ(lastUsed("System", "qzViewId"), QString::number(first));
    // Saving must add a row for System and leave the shared one as it was.
    EXPECT_EQ(lastUsed("", "qzViewId"), QString::number(second));
    // In system mode the row of SYSTEM itself.
    EXPECT_EQ(modMain::LoadViewList(12, cat.conn, true, list, last), 0);
    // offer() filled the user views alone, so the list of system mode is empty and the result
    // falls back to 0.
    EXPECT_EQ(list.count(), 0) << "no system views offered";
}

TEST_P(Views, ASubGridLeavesItsFindBoxWithItsKeyOrNothingWithoutItsStrip) {
    const qint32 view = viewtest::addView(cat, "D");
    viewtest::SubGridTools sub;
    // The key 7 is kept with the find box, from where the save below joins it to the text again.
    modMain::SetSingleViewToolbarDefaults(*sub.strip, *sub.txtValue, *sub.cboOperator, *sub.cboField, cat.env, true,
                                          "Colour", "=", "7^Colour 7", true, true);
    cat.grid->setTag(QString::number(view));
    modMain::SaveSingleView(view, *cat.grid, cat.conn, false, false, 12, sub.cboField, sub.cboOperator, sub.txtValue,
                            sub.strip, nullptr);
    EXPECT_EQ(lastUsed("ann", "qzFilterValue"), "7^Colour 7");
    EXPECT_EQ(lastUsed("ann", "qzFilterFieldName"), "Colour");
    // Without the strip there is no find button to ask, so the bar is stored as off and its value
    // as empty, although the box still holds "Colour 7".
    modMain::SaveSingleView(view, *cat.grid, cat.conn, false, false, 12, sub.cboField, sub.cboOperator, sub.txtValue,
                            nullptr, nullptr);
    EXPECT_EQ(lastUsed("ann", "qzFilterValue"), "");
    // QVariant prints a bool as "false" but a number as "0", so the flag has to come back as a
    // bool from both engines.
    EXPECT_EQ(lastUsed("ann", "qzFilterOn"), "false");
    EXPECT_TRUE(dialogs().messages().isEmpty());
}

// The lambda names the runs after their engine, where gtest would otherwise number them.
INSTANTIATE_TEST_SUITE_P(Engines, Views, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         [](const auto& info) { return adotest::engineName(info.param).toStdString(); });

TEST(FindValues, ATypedCaretWithoutAKeyComesBackWhole) {
    // The first pair is the hard one: cut at its first caret, a bare "a^b" would come back as key
    // "a" and text "b". The lone caret tests the same with nothing around it.
    for (const auto& [key, text] : {std::pair{"", "a^b"}, std::pair{"K", "smith"}, std::pair{"", "plain"},
                                    std::pair{"K", ""}, std::pair{"", "^"}}) {
        const modMain::FindValueParts back = modMain::SplitFindValue(modMain::JoinFindValue(key, text));
        EXPECT_EQ(back.text, text);
        // A key without text is not kept: "K" with an empty text comes back with an empty key.
        EXPECT_EQ(back.key, QString(key).isEmpty() || QString(text).isEmpty() ? "" : key) << key << "|" << text;
    }
}
