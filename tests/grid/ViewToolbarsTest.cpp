// The view toolbars of the main window and of sub-grids, and the loading of a catalog's
// records after its view.
#include "ViewsFixture.h"

#include "grid/FindValue.h"
#include "grid/RecordSourceLoading.h"
#include "grid/ViewToolbars.h"
#include "support/TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

using adotest::Engine;
using gridtest::Catalog;
using qztest::dialogs;

namespace {

// Joins text and data with "=", so the operator "=" with data 1 reads "==1" and ">=" with data 4
// reads ">==4".
QStringList entries(widgets::Tool* t) {
    QStringList out;
    for (int i = 0; i < t->entryCount(); ++i)
        out << t->entryText(i) + QLatin1Char('=') + t->entryData(i).toString();
    return out;
}

} // namespace

TEST(ViewToolbars, ANewCatalogGetsItsListsAndToolStates) {
    Catalog cat;
    viewtest::dressForFind(cat);
    cat.general[24] = "True"; // adding allowed, changing not
    ASSERT_TRUE(cat.open(Engine::Sqlite, 3));
    viewtest::MainTools tools;
    // Old text and an old key are planted so that the values checked below can only come from the
    // call.
    tools.tool("ID_FINDVALUE")->setText("left over");
    Session().gstrFindValuePrefix = "9";
    // The stored value is key, caret, text: "7^Colour 7" puts "Colour 7" in the box and the key 7
    // in the session.
    modMain::SetViewToolbarDefaults(tools.tlb, cat.env, true, "Colour", "<>", "7^Colour 7");
    // Price and Active are left out of the list but still counted in the data: Colour is the third
    // entry and keeps the number 5, one less than its place in dressForFind.
    EXPECT_EQ(entries(tools.tool("ID_FINDFIELD")), (QStringList{"Name=1", "Qty=2", "Colour=5"}));
    EXPECT_EQ(entries(tools.tool("ID_FINDOPERATOR")), (QStringList{"==1", ">=2", "<=3", ">==4", "<==5", "<>=6"}));
    EXPECT_EQ(tools.tool("ID_FINDFIELD")->selectedIndex(), 2);
    EXPECT_EQ(tools.tool("ID_FINDOPERATOR")->selectedIndex(), 5);
    EXPECT_EQ(tools.tool("ID_FINDVALUE")->text(), "Colour 7");
    EXPECT_EQ(Session().gstrFindValuePrefix, "7");
    EXPECT_TRUE(tools.tool("ID_NEW")->isEnabled());
    EXPECT_FALSE(tools.tool("ID_EDIT")->isEnabled());
    EXPECT_FALSE(tools.tool("ID_SHOWSCHED")->isEnabled()) << "no schedule settings";
    tools.window.show();
    QDir().mkpath(QZ_SCREENSHOT_DIR);
    tools.window.grab().save(QStringLiteral(QZ_SCREENSHOT_DIR "/views_main_find_bar.png"));

    // Hiding empties the value and the key and keeps field and operator.
    modMain::ShowMainFindBar(tools.tlb, false);
    EXPECT_EQ(tools.tool("ID_FINDBUTTON")->checked(), 0);
    EXPECT_FALSE(tools.tlb.isBandVisible("TOOL_FILTER"));
    EXPECT_FALSE(tools.tool("ID_FINDNEXT")->isVisible());
    EXPECT_EQ(tools.tool("ID_FINDVALUE")->text(), "");
    // The key belongs to the text that was found with it, so the two are emptied together.
    EXPECT_EQ(Session().gstrFindValuePrefix, "");
    EXPECT_EQ(tools.tool("ID_FINDFIELD")->selectedIndex(), 2);
    EXPECT_EQ(tools.tool("ID_FINDOPERATOR")->selectedIndex(), 5);

    // A stored field no longer listed leaves the first; a catalog with the bar off starts empty.
    modMain::SetViewToolbarDefaults(tools.tlb, cat.env, true, "Gone", ">", "x");
    // "Gone" matches no entry, so the field falls back to Name at index 0, while the operator ">"
    // is still found at index 1.
    EXPECT_EQ(tools.tool("ID_FINDFIELD")->selectedIndex(), 0);
    EXPECT_EQ(tools.tool("ID_FINDOPERATOR")->selectedIndex(), 1);
    modMain::SetViewToolbarDefaults(tools.tlb, cat.env, false, "Name", ">", "x");
    // With the bar off the stored text "x" is ignored, even though the field and operator are
    // valid.
    EXPECT_EQ(tools.tool("ID_FINDVALUE")->text(), "");
    EXPECT_TRUE(dialogs().messages().isEmpty());
}

TEST(ViewToolbars, SubGridStripsFollowTheirFindButton) {
    Catalog cat;
    viewtest::dressForFind(cat);
    // This setting is what enables SCHED below; the catalog of the test above lacks it and gets a
    // disabled schedule button.
    cat.catalogExtras[6] = "3"; // schedule settings
    ASSERT_TRUE(cat.open(Engine::Sqlite, 3));
    viewtest::SubGridTools sub;
    // A child widget counts as visible only while its window is shown. Without this the check that
    // the find box gets hidden would pass on its own.
    sub.form.show();
    modMain::SetSingleViewToolbarDefaults(*sub.strip, *sub.txtValue, *sub.cboOperator, *sub.cboField, cat.env, true,
                                          "Qty", ">", "^a^b", false, true);
    EXPECT_EQ(sub.cboField->currentText(), "Qty");
    EXPECT_EQ(sub.cboOperator->currentText(), ">");
    // The value is cut at its first caret: "^a^b" is an empty key and the text "a^b". A sub-grid
    // keeps the key with its own find box, not in the session, so several strips do not share one.
    EXPECT_EQ(sub.txtValue->text(), "a^b");
    EXPECT_EQ(modMain::FindBoxTag(*sub.txtValue), "");
    EXPECT_FALSE(sub.strip->isButtonEnabled("NEW"));
    EXPECT_TRUE(sub.strip->isButtonEnabled("SCHED"));
    // The fixture hides this button at first, so it is the call that brought it up.
    EXPECT_TRUE(sub.strip->isButtonVisible("FINDNEXT"));

    modMain::ArrangeSingleToolbar(*sub.cboField, *sub.cboOperator, *sub.txtValue, *sub.strip, *sub.cboView);
    // The combos and the find box lie over placeholder buttons of the strip and take their place
    // from them. The strip measures in twips, the widgets in pixels, hence the conversions.
    EXPECT_EQ(sub.cboView->width(), widgets::twipsToPixels(2000));
    EXPECT_EQ(sub.txtValue->x(), widgets::twipsToPixels(sub.strip->rectTwips("FINDVALUE").left()));
    EXPECT_EQ(sub.txtValue->height(), sub.cboView->height());

    // ShowSingleFindBar takes no on/off argument and reads the state of this button, so the button
    // has to be released first.
    sub.strip->setValue("FINDBUTTON", 0);
    modMain::ShowSingleFindBar(*sub.strip, *sub.cboField, *sub.cboOperator, *sub.txtValue, *sub.cboView);
    EXPECT_FALSE(sub.txtValue->isVisible());
    EXPECT_FALSE(sub.strip->isButtonVisible("FINDSEPERATE"));

    modMain::ToggleSingleGroupByBox(*sub.strip, false, true);
    EXPECT_FALSE(sub.strip->isButtonEnabled("SHOWGROUPBYBOX"));
    // Enabled and pressed are separate states: the button is greyed and still shows the group box
    // as on.
    EXPECT_EQ(sub.strip->value("SHOWGROUPBYBOX"), 1);
    EXPECT_TRUE(dialogs().messages().isEmpty());
}

TEST(RecordSourceLoading, AMainCatalogIsFilteredAtOnceOnlyWhenThereIsSomethingToFilter) {
    Catalog cat;
    viewtest::dressForFind(cat);
    ASSERT_TRUE(cat.open(Engine::Sqlite, 12));
    viewtest::MainTools tools;
    modMain::SetViewToolbarDefaults(tools.tlb, cat.env, true, "Name", "=", "Item 01");
    // The placeholder is replaced by the form instance, so the source becomes Id > 3 and returns 9
    // of the 12 items.
    QString formInstance = "3", source = "SELECT * FROM Items WHERE Id > {@FORMID}";
    // Drops the recordset left from opening the catalog, so the one checked below must come from
    // the load.
    cat.grid->clearAdoRecordset();
    modMain::LoadMainCatalog(*cat.grid, formInstance, source, 0, tools.tlb, cat.env, 0);
    ASSERT_TRUE(cat.grid->adoRecordset());
    // "=" on a text field searches for the text anywhere in it, so "Item 01" finds three names and
    // not an exact match.
    EXPECT_EQ(cat.grid->adoRecordset()->Filter().toString(), "[Name] LIKE '*Item 01*'");
    EXPECT_EQ(cat.grid->rowCount(), 3) << "Item 010 to Item 012";

    // Hiding the bar empties its text, which leaves the next load nothing to filter by.
    modMain::ShowMainFindBar(tools.tlb, false);
    modMain::LoadMainCatalog(*cat.grid, formInstance, source, 0, tools.tlb, cat.env, 0);
    // 0 is ADO's adFilterNone: the new recordset has no filter, and all 9 rows of the source show.
    EXPECT_EQ(cat.grid->adoRecordset()->Filter(), QVariant(0));
    EXPECT_EQ(cat.grid->rowCount(), 9);

    // A record source the database refuses: its one message and an empty grid.
    QString broken = "SELEC Id FROM Items";
    dialogs().expectMsgBox();
    modMain::LoadMainCatalog(*cat.grid, formInstance, broken, 0, tools.tlb, cat.env, 0);
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_TRUE(dialogs().messages().first().startsWith("Error getting recordset."));
    // The rows of the load before must not stay on screen under a source that failed.
    EXPECT_FALSE(cat.grid->adoRecordset());
    EXPECT_EQ(cat.grid->rowCount(), 0);
}

// Columns renamed under a catalog built on "SELECT *": one message names the fields the
// source no longer returns, their columns do not show empty, and the next load is quiet.
TEST(RecordSourceLoading, FieldsTheSourceNoLongerReturnsAreSaidOnceAndLeaveTheGrid) {
    Catalog cat;
    viewtest::dressForFind(cat);
    // The name that the message uses for the catalog.
    cat.catalogExtras[12] = "Stock";
    ASSERT_TRUE(cat.open(Engine::Sqlite, 12));
    // The columns are renamed after the catalog was opened, so the grid still has columns for the
    // old names while "SELECT *" already returns the new ones.
    cat.exec("ALTER TABLE Items RENAME COLUMN Secret TO Code");
    cat.exec("ALTER TABLE Items RENAME COLUMN Notes TO Remarks");
    viewtest::MainTools tools;
    modMain::SetViewToolbarDefaults(tools.tlb, cat.env, false, "", "", "");
    QString formInstance = "3", source = "SELECT * FROM Items";
    dialogs().expectMsgBox();
    modMain::LoadMainCatalog(*cat.grid, formInstance, source, 0, tools.tlb, cat.env, 0);
    // Both fields are named in a single message; a second one would fail this comparison of the
    // whole list.
    ASSERT_EQ(dialogs().messages(),
              QStringList{"Catalog Stock: the fields Secret and Notes are no longer in its source; build the catalog "
                          "again."});
    ASSERT_TRUE(cat.grid->adoRecordset());
    EXPECT_EQ(cat.grid->rowCount(), 12);
    for (const char* gone : {"Secret", "Notes"}) {
        const widgets::GridColumn* column = cat.grid->column(QString::fromLatin1(gone));
        // The column may be gone or merely hidden; either way it does not show empty cells.
        EXPECT_TRUE(!column || !column->visible()) << gone;
    }
    ASSERT_NE(cat.grid->column(QStringLiteral("Name")), nullptr);
    EXPECT_TRUE(cat.grid->column(QStringLiteral("Name"))->visible());

    dialogs().clear();
    modMain::LoadMainCatalog(*cat.grid, formInstance, source, 0, tools.tlb, cat.env, 0);
    // The first load has dealt with the two columns, so the same source gives nothing more to
    // report.
    EXPECT_TRUE(dialogs().messages().isEmpty());
}

TEST(RecordSourceLoading, ASubGridIsFilteredAtOnceOnlyWithAFindText) {
    Catalog cat;
    viewtest::dressForFind(cat);
    ASSERT_TRUE(cat.open(Engine::Sqlite, 12));
    viewtest::SubGridTools sub;
    // The bar is off and all defaults are empty, so the lists stand on their first entries, Name
    // and "=", and the box holds no text.
    modMain::SetSingleViewToolbarDefaults(*sub.strip, *sub.txtValue, *sub.cboOperator, *sub.cboField, cat.env, false,
                                          "", "", "", true, true);
    QString formInstance = "3", source = "SELECT * FROM Items WHERE Id > {@FORMID}";
    modMain::LoadSubGridCatalog(*cat.grid, cat.conn, nullptr, formInstance, source, 0, *sub.cboField, *sub.cboOperator,
                                *sub.txtValue, cat.env);
    ASSERT_TRUE(cat.grid->adoRecordset());
    EXPECT_EQ(cat.grid->adoRecordset()->Filter(), QVariant(0));
    EXPECT_EQ(cat.grid->rowCount(), 9);

    // The bar was set up as off and is not switched on here: the text in the box alone decides
    // whether the load filters.
    sub.txtValue->setText("Item 01");
    modMain::LoadSubGridCatalog(*cat.grid, cat.conn, nullptr, formInstance, source, 0, *sub.cboField, *sub.cboOperator,
                                *sub.txtValue, cat.env);
    EXPECT_EQ(cat.grid->adoRecordset()->Filter().toString(), "[Name] LIKE '*Item 01*'");
    // The form instance limits the source to Id 4 to 12, and the filter leaves Item 010 to Item
    // 012.
    EXPECT_EQ(cat.grid->rowCount(), 3);
    EXPECT_TRUE(dialogs().messages().isEmpty());
}
