// The demo's relations walked as a user meets them: Demo deletes a customer who still has
// orders, from the grid with the Delete key and from the customer's form, and a product
// still on order lines; each time the answer says why ("... is used by 3 orders") and
// nothing goes. A customer nobody uses is deleted as before. On SQLite and PostgreSQL,
// with screenshots under build/screenshots/e2e/relations/<engine>/<test>/.
#include "WalkSupport.h"

#include "catalog/seed/DemoApplication.h"
#include "mainwindow/frmMain.h"
#include "platform/ui/Dialogs.h"
#include "platform/widgets/grid/GridControl.h"
#include "recordform/form/frmSingle.h"

#include <QApplication>

using namespace qztest;

namespace {

class RelationsWalk : public Walk {
protected:
    RelationsWalk() : Walk(QStringLiteral(QZ_SCREENSHOT_DIR "/relations")) {}
};

} // namespace

TEST_P(RelationsWalk, ACustomerOrProductStillUsedIsNotDeletedAndTheUserReadsWhy) {
    // A customer with orders only: the message counts them alone.
    const long customer = count(QStringLiteral("SELECT MIN(CustomerId) FROM Orders WHERE CustomerId NOT IN "
                                               "(SELECT CustomerId FROM Contacts WHERE CustomerId IS NOT NULL)"));
    const long orders = count(QStringLiteral("SELECT COUNT(*) FROM Orders WHERE CustomerId = %1").arg(customer));
    const long product = count(QStringLiteral("SELECT MIN(ProductId) FROM OrderLines"));
    const long lines = count(QStringLiteral("SELECT COUNT(*) FROM OrderLines WHERE ProductId = %1").arg(product));
    m_db.Execute(QStringLiteral("INSERT INTO Customers (CustomerName) VALUES ('Walk-in Nobody')"), nullptr,
                 ado::adCmdText);
    const long unused = count(QStringLiteral("SELECT MAX(CustomerId) FROM Customers"));
    const long customers = count(QStringLiteral("SELECT COUNT(*) FROM Customers"));
    const QString why = QStringLiteral("This customer is used by %1 orders, so it cannot be deleted.").arg(orders);

    frmMain* main = logOn(QString::fromLatin1(catalog::seed::kDemoUser), QStringLiteral("log-on"));
    ASSERT_NE(main, nullptr);
    widgets::GridControl* grid = openCatalog(main, 1);
    ASSERT_NE(grid, nullptr);
    const long shown = grid->recordCount();

    // The grid's Delete key: the question, then why not.
    ASSERT_TRUE(selectRow(grid, QStringLiteral("CustomerId"), QString::number(customer)));
    pressDeleteAndConfirm(grid, true);
    EXPECT_EQ(dialogs().messages(), QStringList({QStringLiteral("Delete the selected row?"), why}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Customers")), customers);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Orders WHERE CustomerId = %1").arg(customer)), orders);
    EXPECT_EQ(grid->recordCount(), shown) << "the refused row left the grid";
    shot(main, QStringLiteral("customer-delete-refused"));

    // The customer's form and its Delete button: the form stays, saying why.
    ASSERT_TRUE(selectRow(grid, QStringLiteral("CustomerId"), QString::number(customer)));
    recordform::frmSingle* form = openForm(main, "ID_EDIT");
    ASSERT_NE(form, nullptr);
    dialogs().clear();
    dialogs().expectMsgBox(ui::vbYes);
    dialogs().expectMsgBox(ui::vbOK);
    EXPECT_FALSE(closeWith(form, "Delete")) << "the form of the refused customer closed";
    const QStringList told = dialogs().messages();
    ASSERT_EQ(told.size(), 2) << told.join('|').toStdString();
    EXPECT_EQ(told.last(), QStringLiteral("Unable to delete.\r") + why);
    shot(form, QStringLiteral("customer-form-delete-refused"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Customers")), customers);
    dialogs().clear();
    EXPECT_TRUE(closeWith(form, "Cancel"));

    // A product on order lines.
    widgets::GridControl* products = openCatalog(main, 2);
    ASSERT_NE(products, nullptr);
    ASSERT_TRUE(selectRow(products, QStringLiteral("ProductId"), QString::number(product)));
    pressDeleteAndConfirm(products, true);
    EXPECT_EQ(dialogs().messages().value(1),
              QStringLiteral("This product is used by %1 order lines, so it cannot be deleted.").arg(lines));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Products WHERE ProductId = %1").arg(product)), 1);
    shot(main, QStringLiteral("product-delete-refused"));

    // A customer nobody uses goes, with no second message.
    grid = openCatalog(main, 1);
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(selectRow(grid, QStringLiteral("CustomerId"), QString::number(unused)));
    pressDeleteAndConfirm(grid);
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Delete the selected row?")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Customers WHERE CustomerId = %1").arg(unused)), 0);
    shot(main, QStringLiteral("unused-customer-deleted"));
}

INSTANTIATE_TEST_SUITE_P(Engines, RelationsWalk, ::testing::Values(ado::SqlTarget::Sqlite, ado::SqlTarget::Postgres),
                         [](const auto& info) { return qztest::engineName(info.param).toStdString(); });
