// Writes that hold together, walked in the demo as a user meets them: three customers
// picked in the grid with Ctrl, the middle one with orders, and the Delete key (the answer
// names that customer and nothing goes; then the two nobody uses go together); an order
// another user deleted while its form was open (Ok says so, Ok again says so once more,
// Cancel closes, nothing is written back); and a line added to an order another user
// deleted meanwhile (refused, saying why, with nothing after it; Cancel closes the line's
// form and no line is left behind). On SQLite and PostgreSQL, with screenshots under
// build/screenshots/e2e/writes-together/<engine>/<test>/.
#include "WalkSupport.h"

#include "catalog/seed/DemoApplication.h"
#include "mainwindow/frmMain.h"
#include "platform/ui/Dialogs.h"
#include "platform/widgets/grid/GridControl.h"
#include "recordform/form/frmSingle.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>

using namespace qztest;

namespace {

// Each walk keeps two views of one demo database: the program's windows, worked through the
// fixture's helpers, and `m_db`, which reads the tables directly and stands in for the other user.
// A walk takes its counts first, acts in the windows, then compares the message boxes and the
// tables with those counts. The boxes go through the shared `dialogs()` record, so it is cleared
// and given its answer before a click that raises one. The class adds the way to an order's form,
// and the free functions find and pick grid rows.
class WritesTogetherWalk : public qztest::Walk {
protected:
    WritesTogetherWalk() : qztest::Walk(QStringLiteral(QZ_SCREENSHOT_DIR "/writes-together")) {}

    frmMain* logOnDemo() { return logOn(QString::fromLatin1(catalog::seed::kDemoUser), QStringLiteral("log-on")); }
    // Logs on as Demo and opens the record form of the given order from the Orders grid.
    recordform::frmSingle* openOrderForm(long order, frmMain** shown = nullptr) {
        frmMain* main = logOnDemo();
        // Handed out before the null check, so the caller has the main window even when the
        // order's row or form is not found.
        if (shown)
            *shown = main;
        if (!main)
            return nullptr;
        widgets::GridControl* grid = openCatalog(main, 3);
        // The row must be selected first: the toolbar button below is given no order number.
        if (!grid || !selectRow(grid, QStringLiteral("OrderId"), QString::number(order)))
            return nullptr;
        return openForm(main, "ID_EDIT");
    }
};

// The grid's row whose column `key` shows `value`, 0 when none does.
int rowShowing(widgets::GridControl* grid, const QString& key, const QString& value) {
    // An unknown key gives a null column, which stops the loop before its first pass and returns
    // 0. Rows count from 1, so 0 can never be mistaken for a row.
    const widgets::GridColumn* column = grid->column(key);
    for (int row = 1; column && row <= grid->rowCount(); ++row)
        if (grid->rowData(row).cellText(column->index()).trimmed() == value)
            return row;
    return 0;
}

// Clicks the rows with Ctrl held after a plain click on the first, as a user picks several.
void pickRows(widgets::GridControl* grid, const QList<int>& rows) {
    QAbstractItemView* view = grid->tableView();
    for (int i = 0; i < rows.size(); ++i) {
        // Grid rows count from 1 and model rows from 0: grid row 5 is model row 4.
        const QModelIndex cell = view->model()->index(rows[i] - 1, 1);
        // A cell scrolled out of view has its rectangle outside the viewport, and the click would
        // miss it.
        view->scrollTo(cell);
        // The plain first click replaces whatever an earlier call left selected; the Ctrl clicks
        // then add to it.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, i == 0 ? Qt::NoModifier : Qt::ControlModifier,
                          view->visualRect(cell).center());
    }
    QApplication::processEvents();
}

} // namespace

TEST_P(WritesTogetherWalk, SelectedCustomersGoTogetherOrNoneGoesAndTheOneThatBlocksIsNamed) {
    // The customer must have orders but no contacts, so that orders are the only use the refusal
    // has to name. Without IS NOT NULL, a single null in Contacts would make NOT IN true for no
    // row, and MIN would find nobody.
    const long used = count(QStringLiteral("SELECT MIN(CustomerId) FROM Orders WHERE CustomerId NOT IN "
                                           "(SELECT CustomerId FROM Contacts WHERE CustomerId IS NOT NULL)"));
    const long orders = count(QStringLiteral("SELECT COUNT(*) FROM Orders WHERE CustomerId = %1").arg(used));
    const QString usedName =
        scalar(QStringLiteral("SELECT CustomerName FROM Customers WHERE CustomerId = %1").arg(used)).toString();
    // Added before the log-on, so the grid already holds them when it opens. Nothing refers to
    // them, so nothing blocks their deletion.
    for (const char* name : {"Walk-in Ann", "Walk-in Bea"})
        m_db.Execute(QStringLiteral("INSERT INTO Customers (CustomerName) VALUES ('%1')").arg(QLatin1String(name)),
                     nullptr, ado::adCmdText);
    const long ann = count(QStringLiteral("SELECT CustomerId FROM Customers WHERE CustomerName = 'Walk-in Ann'"));
    const long bea = count(QStringLiteral("SELECT CustomerId FROM Customers WHERE CustomerName = 'Walk-in Bea'"));
    const long customers = count(QStringLiteral("SELECT COUNT(*) FROM Customers"));

    frmMain* main = logOnDemo();
    ASSERT_NE(main, nullptr);
    widgets::GridControl* grid = openCatalog(main, 1);
    ASSERT_NE(grid, nullptr);
    // The grid's count is later compared only with itself, apart from the table's count in
    // `customers`.
    const long shown = grid->recordCount();
    const int annRow = rowShowing(grid, QStringLiteral("CustomerId"), QString::number(ann));
    const int usedRow = rowShowing(grid, QStringLiteral("CustomerId"), QString::number(used));
    const int beaRow = rowShowing(grid, QStringLiteral("CustomerId"), QString::number(bea));
    ASSERT_TRUE(annRow > 0 && usedRow > 0 && beaRow > 0);

    // The blocking customer is clicked between the two free ones, so a delete that went row by row
    // in that order would already have lost Ann, and the count below would show it.
    pickRows(grid, {annRow, usedRow, beaRow});
    ASSERT_EQ(grid->selectedCount(), 3);
    pressDeleteAndConfirm(grid, true);
    EXPECT_EQ(dialogs().messages(),
              QStringList({QStringLiteral("Delete the 3 selected rows?"),
                           QStringLiteral("Nothing was deleted: some of the customers are still used.\n%1 is used by "
                                          "%2 orders.")
                               .arg(usedName)
                               .arg(orders)}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Customers")), customers) << "a customer went";
    EXPECT_EQ(grid->recordCount(), shown);
    shot(main, QStringLiteral("three-refused"));

    // The rows are looked up again because a row number is only a place in the grid, which may
    // have changed since the first pick.
    pickRows(grid, {rowShowing(grid, QStringLiteral("CustomerId"), QString::number(ann)),
                    rowShowing(grid, QStringLiteral("CustomerId"), QString::number(bea))});
    ASSERT_EQ(grid->selectedCount(), 2);
    pressDeleteAndConfirm(grid);
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Delete the 2 selected rows?")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Customers")), customers - 2);
    // The total alone would also fit if two other customers had gone; the ids show it was these
    // two.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Customers WHERE CustomerId IN (%1, %2)").arg(ann).arg(bea)),
              0);
    EXPECT_EQ(grid->recordCount(), shown - 2);
    shot(main, QStringLiteral("two-deleted"));
}

TEST_P(WritesTogetherWalk, AnOrderAnotherUserDeletedIsSaidToBeGoneAndItsFormCloses) {
    const long order = count(QStringLiteral("SELECT MAX(OrderId) FROM Orders"));
    recordform::frmSingle* form = openOrderForm(order);
    ASSERT_NE(form, nullptr) << "the order's form did not open";
    // Leaves an unsaved change in the form, so Ok has something to write.
    ASSERT_TRUE(typeInto(form, QStringLiteral("Notes"), QStringLiteral("Ring before noon")));

    // Deleted only once the form is open; earlier, the grid would have had no row to open it from.
    m_db.Execute(QStringLiteral("DELETE FROM Orders WHERE OrderId = %1").arg(order), nullptr, ado::adCmdText);
    const QString gone = QStringLiteral("This record was deleted by another user.");
    for (int ok = 1; ok <= 2; ++ok) {
        dialogs().clear();
        // The answer is set before the click, because the box comes up while `closeWith` is still
        // running.
        dialogs().expectMsgBox(ui::vbOK);
        EXPECT_FALSE(closeWith(form, "Ok")) << "the form of a deleted order closed";
        EXPECT_EQ(dialogs().messages(), QStringList{gone}) << "Ok " << ok;
    }
    shot(form, QStringLiteral("order-gone"));
    dialogs().clear();
    EXPECT_TRUE(closeWith(form, "Cancel"));
    EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().messages().join('|').toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Orders WHERE OrderId = %1").arg(order)), 0)
        << "the deleted order was written back";
}

TEST_P(WritesTogetherWalk, ALineForAnOrderAnotherUserDeletedIsRefusedAndLeavesNothingBehind) {
    const long order = count(QStringLiteral("SELECT MAX(OrderId) FROM Orders"));
    const long lines = count(QStringLiteral("SELECT COUNT(*) FROM OrderLines"));
    const long ofOrder = count(QStringLiteral("SELECT COUNT(*) FROM OrderLines WHERE OrderId = %1").arg(order));
    frmMain* main = nullptr;
    recordform::frmSingle* form = openOrderForm(order, &main);
    ASSERT_NE(form, nullptr) << "the order's form did not open";
    recordform::frmSingle* line = openPageRecord(form, QStringLiteral("Lines"), "NEW");
    ASSERT_NE(line, nullptr) << "the Lines page's New button opened no line form";
    ASSERT_TRUE(typeInto(line, QStringLiteral("Quantity"), QStringLiteral("3")));
    QWidget* list = openPickList(line);
    ASSERT_NE(list, nullptr) << "no product list opened";
    pickNextWithKeys(list);
    dialogs().clear();

    m_db.Execute(QStringLiteral("DELETE FROM Orders WHERE OrderId = %1").arg(order), nullptr, ado::adCmdText);
    // The one DELETE on Orders is expected to take the order's lines along: with 40 lines, 3 of
    // them this order's, 37 stay. This is the base for the last count.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OrderLines")), lines - ofOrder);
    dialogs().expectMsgBox(ui::vbOK);
    EXPECT_FALSE(closeWith(line, "Ok")) << "the line of a deleted order was saved";
    EXPECT_EQ(dialogs().messages(),
              QStringList{QStringLiteral(
                  "Unable to update.\rThe order of this line does not exist; another user may have deleted it.")});
    shot(line, QStringLiteral("line-refused"));
    dialogs().clear();
    EXPECT_TRUE(closeWith(line, "Cancel"));
    EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().messages().join('|').toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OrderLines WHERE OrderId = %1").arg(order)), 0)
        << "a line outlived its order";
    // The total is checked too, since a line saved under another order or none would slip past the
    // check by OrderId.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OrderLines")), lines - ofOrder);

    // The order's own form closes too, with nothing said.
    dialogs().clear();
    EXPECT_TRUE(closeWith(form, "Cancel"));
    EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().messages().join('|').toStdString();
    shot(main, QStringLiteral("forms-closed"));
}

// Each test runs once per engine, so three tests make six cases. `engineOf` supplies the suffix,
// which must differ between the engines because test names have to be unique.
INSTANTIATE_TEST_SUITE_P(Engines, WritesTogetherWalk,
                         ::testing::Values(ado::SqlTarget::Sqlite, ado::SqlTarget::Postgres), engineOf);
