// The demo walked as a newcomer walks it, where earlier walks did not go: the Tab key
// through a new record of each Sales catalog visits its fields in their order (a box made
// of parts, such as a text box or a date, once took no place in that order, so Tab jumped
// from the customer's name to the notes); a single click on another cell of an order's
// Lines grid moves there and opens no line form; a number beyond its whole-number column
// is refused as it is typed; a find on a pick-list column that the view hides looks the
// typed name up; a deleted order takes its lines along. On SQLite and PostgreSQL, with screenshots under
// build/screenshots/e2e/newcomer/<engine>/<test>/.
#include "WalkSupport.h"

#include "catalog/seed/DemoApplication.h"
#include "mainwindow/frmMain.h"
#include "recordform/form/frmSingle.h"

#include "platform/widgets/grid/GridControl.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace qztest;
using ado::SqlTarget;
using recordform::frmSingle;

namespace {

class NewcomerWalk : public Walk {
protected:
    NewcomerWalk() : Walk(QStringLiteral(QZ_SCREENSHOT_DIR "/newcomer")) {}
    // A folder per test, so that one test's pictures do not take another's place.
    QString shotFolder() const override {
        const QString test = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
        return Walk::shotFolder() + QLatin1Char('/') + test.section(QLatin1Char('/'), 0, 0);
    }
    frmMain* logOnDemo() { return logOn(QString::fromLatin1(catalog::seed::kDemoUser), QStringLiteral("log-on")); }
};

// The field of `fields` whose box holds the keyboard focus, or "" (a pick button, or
// nothing of the fields).
QString focusedField(frmSingle* form, const QStringList& fields) {
    QWidget* focus = QApplication::focusWidget();
    if (!focus || qobject_cast<QPushButton*>(focus))
        return QString();
    for (const QString& field : fields)
        if (QWidget* box = fieldBox(form, field); box && (box == focus || box->isAncestorOf(focus)))
            return field;
    return QStringLiteral("?") + focus->metaObject()->className() + QLatin1Char(' ') + focus->objectName();
}

TEST_P(NewcomerWalk, TabVisitsTheFieldsOfANewRecordInTheirOrder) {
    frmMain* main = logOnDemo();
    ASSERT_NE(main, nullptr);
    struct Case {
        int catalog;
        QStringList fields; // the boxes that take typing, in the order of the form
    };
    const Case cases[] = {
        {1, {"CustomerName", "City", "Country", "Phone", "Notes"}},
        {2, {"ProductName", "UnitPrice", "Discontinued"}},
        {3, {"OrderDate", "CustomerId", "DueDate", "Shipped", "Notes"}},
        {4, {"CustomerId", "ContactName", "Email"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.catalog);
        ASSERT_NE(openCatalog(main, c.catalog), nullptr);
        frmSingle* form = openForm(main, "ID_NEW");
        ASSERT_NE(form, nullptr);
        form->activateWindow();
        QWidget* first = fieldBox(form, c.fields.first());
        ASSERT_NE(first, nullptr);
        first->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        QStringList visited{focusedField(form, c.fields)};
        // Tab until the last field is reached; pick buttons between fields are passed.
        for (int keys = 0; keys < 3 * c.fields.size() && visited.last() != c.fields.last(); ++keys) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QApplication::processEvents();
            const QString field = focusedField(form, c.fields);
            if (!field.isEmpty() && field != visited.last())
                visited << field;
        }
        shot(form, QStringLiteral("tab-%1").arg(c.catalog));
        EXPECT_EQ(visited, c.fields);
        qztest::dialogs().clear();
        EXPECT_TRUE(closeWith(form, "Cancel"));
    }
}

// A click on another cell of an order's Lines grid, as a user clicks to change a
// quantity: the cell is current, and no line form opens over the order.
TEST_P(NewcomerWalk, AClickOnAnotherCellOfTheLinesOpensNoLineForm) {
    frmMain* main = logOnDemo();
    ASSERT_NE(main, nullptr);
    widgets::GridControl* orders = openCatalog(main, 3);
    ASSERT_NE(orders, nullptr);
    orders->setRow(1);
    frmSingle* form = openForm(main, "ID_EDIT");
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(showPage(form, QStringLiteral("Lines")));
    widgets::GridControl* lines = visibleSubGrid(form);
    ASSERT_NE(lines, nullptr);
    ASSERT_GE(lines->rowCount(), 2);
    QAbstractItemView* view = lines->tableView();
    for (const char* key : {"ProductId", "Quantity"}) {
        SCOPED_TRACE(key);
        const int column = lines->column(QString::fromLatin1(key))->index();
        QTest::qWait(600); // what moved the cell before is no longer recent
        const QRect cell = view->visualRect(view->model()->index(1, column - 1));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        QApplication::processEvents();
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        EXPECT_EQ(lines->row(), 2);
        EXPECT_EQ(lines->col(), column);
        EXPECT_EQ(openRecordForm(form), nullptr) << "a single click opened the line's form";
        if (frmSingle* line = openRecordForm(form))
            closeWith(line, "Cancel");
        QTest::keyClick(view, Qt::Key_Escape);
        QApplication::processEvents();
    }
    shot(form, QStringLiteral("lines-clicked"));
    EXPECT_TRUE(closeWith(form, "Cancel"));
}

// SYSTEM types a sort order beyond a whole-number column into the Orders catalog's form:
// named at once and refused, so neither the write fails on PostgreSQL nor the next build
// on SQLite ("Unable to determine long value for qzIconSortOrder").
TEST_P(NewcomerWalk, ANumberBeyondItsWholeNumberColumnIsRefusedAsItIsTyped) {
    frmMain* main = logOn(QStringLiteral("SYSTEM"), QStringLiteral("system-log-on"));
    ASSERT_NE(main, nullptr);
    widgets::GridControl* catalogs = openCatalog(main, 1);
    ASSERT_NE(catalogs, nullptr);
    ASSERT_TRUE(selectRow(catalogs, QStringLiteral("qzCatalogId"), QStringLiteral("3")));
    frmSingle* form = openForm(main, "ID_EDIT");
    ASSERT_NE(form, nullptr);
    const QString stored = QStringLiteral("SELECT qzIconSortOrder FROM qzUserConfigCatalog WHERE qzCatalogId = 3");
    const long before = count(stored);

    qztest::dialogs().clear();
    qztest::dialogs().expectMsgBox();
    ASSERT_TRUE(typeInto(form, QStringLiteral("qzIconSortOrder"), QStringLiteral("99999999999")));
    EXPECT_EQ(qztest::dialogs().messages(),
              QStringList{"Sort Order: \"99999999999\" is not between -2147483648 and 2147483647."});
    shot(form, QStringLiteral("sort-order-refused"));
    qztest::dialogs().clear();
    qztest::dialogs().expectMsgBox();
    EXPECT_FALSE(closeWith(form, "Ok")) << "the form took the number";
    EXPECT_EQ(count(stored), before);

    qztest::dialogs().clear();
    ASSERT_TRUE(typeInto(form, QStringLiteral("qzIconSortOrder"), QStringLiteral("2147483647")));
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join('|').toStdString();
    EXPECT_TRUE(closeWith(form, "Ok"));
    EXPECT_EQ(count(stored), 2147483647L);
}

// Contacts in the view that shows names only: a find on the customer, typed by the name
// the list shows, finds that customer's contacts as the table view does (the hidden
// column had no list, so the name was looked for among the numbers and nothing was found).
TEST_P(NewcomerWalk, AFindOnAPickListColumnTheViewHidesLooksTheNameUp) {
    frmMain* main = logOnDemo();
    ASSERT_NE(main, nullptr);
    widgets::GridControl* grid = openCatalog(main, 4);
    ASSERT_NE(grid, nullptr);
    QComboBox* views = viewList(main, QStringLiteral("Demo: Card Header"));
    ASSERT_NE(views, nullptr);
    pickWithKeys(views, QStringLiteral("Demo: Card Header"));
    QTest::keyClick(views, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_FALSE(grid->column(QStringLiteral("CustomerId"))->visible()) << "the view shows the customer";
    QToolButton* find = toolButton(main, "ID_FINDBUTTON");
    ASSERT_NE(find, nullptr);
    QTest::mouseClick(find, Qt::LeftButton);
    QApplication::processEvents();
    const long expected = count(QStringLiteral("SELECT COUNT(*) FROM Contacts WHERE CustomerId = "
                                               "(SELECT CustomerId FROM Customers WHERE CustomerName = "
                                               "'Dunlow Outfitters')"));
    ASSERT_GT(expected, 1);
    ASSERT_NE(findInBar(main, QStringLiteral("Customer"), QStringLiteral("Dunlow Outfitters")), nullptr);
    EXPECT_EQ(grid->recordCount(), expected);
    shot(main, QStringLiteral("card-find"));
}

// An order deleted with its form's Delete button, and another with the Delete key in the
// Orders grid: their lines go with them, and every other order keeps its lines.
TEST_P(NewcomerWalk, ADeletedOrderTakesItsLinesAlong) {
    frmMain* main = logOnDemo();
    ASSERT_NE(main, nullptr);
    widgets::GridControl* orders = openCatalog(main, 3);
    ASSERT_NE(orders, nullptr);
    const auto linesOf = [this](const char* order) {
        return count(QStringLiteral("SELECT COUNT(*) FROM OrderLines WHERE OrderId = %1").arg(order));
    };
    const QString allLines = QStringLiteral("SELECT COUNT(*) FROM OrderLines");
    const long before = count(allLines), ofForm = linesOf("7"), ofGrid = linesOf("8");
    ASSERT_GT(ofForm, 0);
    ASSERT_GT(ofGrid, 0);

    ASSERT_TRUE(selectRow(orders, QStringLiteral("OrderId"), QStringLiteral("7")));
    frmSingle* form = openForm(main, "ID_EDIT");
    ASSERT_NE(form, nullptr);
    qztest::dialogs().clear();
    qztest::dialogs().expectMsgBox(ui::vbYes); // "Are you sure?"
    EXPECT_TRUE(closeWith(form, "Delete"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Orders WHERE OrderId = 7")), 0);
    EXPECT_EQ(linesOf("7"), 0);
    EXPECT_EQ(count(allLines), before - ofForm);
    shot(main, QStringLiteral("deleted-from-the-form"));

    ASSERT_TRUE(selectRow(orders, QStringLiteral("OrderId"), QStringLiteral("8")));
    QAbstractItemView* view = orders->tableView();
    view->setFocus();
    qztest::dialogs().clear();
    qztest::dialogs().expectMsgBox(ui::vbYes); // "Delete the selected row?"
    QTest::keyClick(view, Qt::Key_Delete);
    QApplication::processEvents();
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{"Delete the selected row?"});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Orders WHERE OrderId = 8")), 0);
    EXPECT_EQ(linesOf("8"), 0);
    EXPECT_EQ(count(allLines), before - ofForm - ofGrid);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OrderLines WHERE OrderId NOT IN (SELECT OrderId FROM "
                                   "Orders)")),
              0);
    shot(main, QStringLiteral("deleted-in-the-grid"));
}

INSTANTIATE_TEST_SUITE_P(Backends, NewcomerWalk, ::testing::Values(SqlTarget::Sqlite, SqlTarget::Postgres),
                         [](const ::testing::TestParamInfo<SqlTarget>& info) {
                             return engineName(info.param).toStdString();
                         });

} // namespace
