// The record form's sub-grids on SQLite and PostgreSQL: loading on the first showing and
// re-reading later, views and their layouts, a view script's record source, the copy of
// the rows scripts take, and what closing stores.
#include "SubGridFixture.h"

#include "catalog/CodeEnvCollection.h"
#include "platform/ado/Connection.h"
#include "platform/vb/Variant.h"
#include "platform/widgets/toolbar/ButtonStrip.h"

#include <QApplication>
#include <QComboBox>

using namespace subgridtest;
using recordform::frmSingle;

namespace {

int rows(frmSingle* f, int slot = 0) { return f->gridEditSingle(slot)->recordCount(); }

TEST_P(SubGrids, FirstShowingLoadsTheLastUsedViewAndLaterShowingsReadAgain) {
    auto env = makeOrders();
    addView("All lines");
    const qint32 second = addView("Second");
    // The last-used row names the second view, so a form that simply took the first entry of the
    // list would fail the checks on the combo's index and the grid's tag.
    conn.Execute(QStringLiteral("INSERT INTO qzGroupUsersViewsLastUsed (qzUserId, qzCatalogId, qzViewId) "
                                "VALUES ('ann', 13, %1)")
                     .arg(second));
    QPointer<frmSingle> f = openCustomer(env);
    ASSERT_TRUE(f);
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join('|').toStdString();

    const frmSingle::GridSlot& slot = f->gridSlot(0);
    EXPECT_TRUE(slot.bGridLoaded);
    EXPECT_EQ(slot.nGridCatalog, 13);
    EXPECT_FALSE(slot.bGridLayoutChanged);
    EXPECT_EQ(f->Combo1(0)->count(), 2);
    EXPECT_EQ(f->Combo1(0)->currentIndex(), 1);
    // The grid's tag holds the id of the view it shows, as text.
    EXPECT_EQ(f->gridEditSingle(0)->tag(), QString::number(second));
    EXPECT_EQ(rows(f), 3); // customer 1's lines only
    widgets::ButtonStrip* strip = f->tlbMain(0);
    EXPECT_TRUE(strip->isEnabled());
    EXPECT_TRUE(strip->isButtonEnabled("NEW"));
    EXPECT_TRUE(strip->isButtonEnabled("EDIT"));
    EXPECT_FALSE(strip->isButtonVisible("SCHED"));
    // Slots count from 0 and pages from 1, so slot 1 is page 2.
    EXPECT_FALSE(f->gridSlot(1).bGridLoaded); // no grid on page 2: nothing changes

    // Showing the page again reads the rows again and keeps the view.
    conn.Execute("INSERT INTO OrderLine (CustomerId, Item, Qty) VALUES (1, 'Pin', 2)");
    // Sets the slot's changed flag by hand; the check after the next showing then tells a re-read,
    // which keeps the flag, from a first load, which clears it.
    f->gridEditSingle(0)->layoutChanged(0);
    f->ShowCurrentTabPage();
    EXPECT_EQ(rows(f), 4);
    EXPECT_EQ(f->gridEditSingle(0)->tag(), QString::number(second));
    EXPECT_TRUE(f->gridSlot(0).bGridLayoutChanged); // only the first load clears it
    f->LoadEditGrids(2); // a page without grid
    EXPECT_EQ(rows(f), 4);
    EXPECT_FALSE(f->gridSlot(2).bGridLoaded);
    // A call for a page without a grid must not leave drawing switched off in the grid of another
    // page.
    EXPECT_TRUE(f->gridEditSingle(0)->redraw());
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join('|').toStdString();
}

TEST_P(SubGrids, WithoutViewsOrRightsTheToolbarSaysSo) {
    auto env = makeOrders({}, false, false);
    QPointer<frmSingle> f = openCustomer(env);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->gridSlot(0).bGridLoaded);
    EXPECT_EQ(f->Combo1(0)->count(), 0);
    EXPECT_FALSE(f->tlbMain(0)->isEnabled());
    EXPECT_FALSE(f->gridEditSingle(0)->adoRecordset());
    EXPECT_TRUE(f->gridEditSingle(0)->isVisible());
    // TAB_REQUERY on a grid without a view: nothing, silently.
    f->RequeryMini(0);
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty());
    f->close();

    addView("All lines");
    // Drops the environments kept from the first opening, so the second form starts afresh.
    // Catalog 13 is still the one stored without add and edit rights, which is why NEW and EDIT
    // stay disabled although the view now enables the toolbar.
    modMain::RemoveAllCodeEnvs();
    f = openCustomer(env);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->tlbMain(0)->isEnabled());
    EXPECT_FALSE(f->tlbMain(0)->isButtonEnabled("NEW"));
    EXPECT_FALSE(f->tlbMain(0)->isButtonEnabled("EDIT"));
    EXPECT_EQ(rows(f), 3);

    // A number that names no sub-grid is the refresh error.
    qztest::dialogs().expectMsgBox();
    // The expected box has to be announced before the call that raises it. Only the start of the
    // text is compared, as the error's details follow the line break.
    f->RequeryMini(6);
    ASSERT_EQ(qztest::dialogs().messages().size(), 1);
    EXPECT_TRUE(qztest::dialogs().messages().first().startsWith("Refresh Sub Catalog Error.\r"));
    EXPECT_EQ(qztest::dialogs().calls().last().flags, ui::vbCritical);
}

TEST_P(SubGrids, AViewScriptsRecordSourceStaysAtEveryReRead) {
    // The returned statement replaces the catalog's own record source, and {Id} in it is still
    // filled from the parent record.
    auto env = makeOrders({{"On_SelectView", "1",
                            "DEFINE STRING s s = 'SELECT * FROM OrderLine WHERE CustomerId = {Id} AND Qty > 2' "
                            "RETURN s"}});
    addView("Big lines");
    QPointer<frmSingle> f = openCustomer(env);
    ASSERT_TRUE(f);
    EXPECT_EQ(rows(f), 2); // Bolt and Nut
    conn.Execute("INSERT INTO OrderLine (CustomerId, Item, Qty) VALUES (1, 'Pin', 1)");
    conn.Execute("INSERT INTO OrderLine (CustomerId, Item, Qty) VALUES (1, 'Axle', 7)");
    // Pin with Qty 1 is filtered out and Axle with Qty 7 comes in, so 2 rows become 3. Falling
    // back to the catalog's own statement would give 5.
    f->RequeryMini(0);
    EXPECT_EQ(rows(f), 3);
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join('|').toStdString();
}

TEST_P(SubGrids, ViewSwitchStoresTheOldLayoutOnlyWhenChangedAndClosingStoresTheLastUsed) {
    auto env = makeOrders();
    const qint32 first = addView("First");
    const qint32 second = addView("Second");
    QPointer<frmSingle> f = openCustomer(env);
    ASSERT_TRUE(f);
    QComboBox* views = f->Combo1(0);
    const QString layoutSql = QStringLiteral("SELECT qzLayout FROM qzUserConfigCatalogViews WHERE qzViewId=%1");

    views->setCurrentIndex(1);
    f->Combo1_Click(0);
    // The first view's layout is still NULL: leaving a view whose layout was not changed writes
    // nothing.
    EXPECT_TRUE(vb::IsNull(single(layoutSql.arg(first))));
    EXPECT_EQ(f->gridEditSingle(0)->tag(), QString::number(second));
    EXPECT_EQ(rows(f), 3);

    f->gridEditSingle(0)->layoutChanged(0);
    views->setCurrentIndex(0);
    f->Combo1_Click(0);
    // Layouts are stored zipped, and a zip archive starts with the letters PK.
    EXPECT_TRUE(single(layoutSql.arg(second)).toByteArray().startsWith("PK"));
    EXPECT_TRUE(f->gridSlot(0).bGridLayoutChanged); // a switch does not clear it

    f->close();
    // The view on screen at closing becomes the last used one. Its layout is stored as well,
    // because the flag set under the second view was still set after the switch.
    EXPECT_EQ(single("SELECT qzViewId FROM qzGroupUsersViewsLastUsed WHERE qzCatalogId = 13").toInt(), first);
    EXPECT_TRUE(single(layoutSql.arg(first)).toByteArray().startsWith("PK"));
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join('|').toStdString();
}

TEST_P(SubGrids, GridLinkCloneIsIndependentOrUnopened) {
    auto env = makeOrders();
    addView("All lines");
    QPointer<frmSingle> f = openCustomer(env);
    ASSERT_TRUE(f);
    // The argument is a page number as text. Text that is no number, or a page without a grid,
    // gives a record set that was never opened, with State 0, instead of an error.
    EXPECT_EQ(f->GetGridLink("x").State(), 0);
    EXPECT_EQ(f->GetGridLink("2").State(), 0); // no grid on page 2
    ado::Recordset copy = f->GetGridLink("1");
    ASSERT_NE(copy.State(), 0);
    widgets::GridControl* grid = f->gridEditSingle(0);
    grid->setRow(1);
    const int before = grid->row();
    // Moving the copy to its last row, Gear, must leave the grid on row 1; a shared cursor would
    // drag the grid along.
    copy.MoveLast();
    EXPECT_EQ(copy.Fields("Item").Value().toString(), "Gear");
    EXPECT_EQ(grid->row(), before);
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty());
}

// Runs the whole SubGrids suite once per engine, including the tests that other source files
// linked into the same program add to it, so those files need no instantiation of their own.
INSTANTIATE_TEST_SUITE_P(Engines, SubGrids, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         [](const auto& info) { return adotest::engineName(info.param).toStdString(); });

} // namespace
