// The demo walked as a newcomer walks it, where earlier walks did not go: the Tab key
// through a new record of each Sales catalog visits its fields in their order (a box made
// of parts, such as a text box or a date, once took no place in that order, so Tab jumped
// from the customer's name to the notes); a single click on another cell of an order's
// Lines grid moves there and opens no line form; a number beyond its whole-number column
// is refused as it is typed; a find on a pick-list column that the view hides looks the
// typed name up; a deleted order takes its lines along; the grid's own Delete leaves the next
// record current; a new order is shown whole; a row font chosen in Format View stays with the view. On SQLite and PostgreSQL, with screenshots under
// build/screenshots/e2e/newcomer/<engine>/<test>/.
#include "WalkSupport.h"

#include "catalog/seed/DemoApplication.h"
#include "grid/frmCardView.h"
#include "mainwindow/frmMain.h"
#include "recordform/form/frmSingle.h"

#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/statusbar/PanelStatusBar.h"
#include "platform/widgets/toolbar/ToolbarManager.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

using namespace qztest;
using ado::SqlTarget;
using recordform::frmSingle;

namespace {

class NewcomerWalk : public Walk {
protected:
    NewcomerWalk() : Walk(QStringLiteral(QZ_SCREENSHOT_DIR "/newcomer")) {}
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
        {4, {"CustomerId", "ContactName", "Email", "Phone"}},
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
    pressDeleteAndConfirm(orders);
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{"Delete the selected row?"});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Orders WHERE OrderId = 8")), 0);
    EXPECT_EQ(linesOf("8"), 0);
    EXPECT_EQ(count(allLines), before - ofForm - ofGrid);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OrderLines WHERE OrderId NOT IN (SELECT OrderId FROM "
                                   "Orders)")),
              0);
    shot(main, QStringLiteral("deleted-in-the-grid"));
}

// The Delete key on an order in the grid, as the table is shown plainly, sorted, grouped
// and filtered: the record shown after the deleted one is current and selected with the
// status text of any move (the last one before it when the last went, none when the grid
// is empty), so the user goes on without a click (the grid once stood on no row at all).
TEST_P(NewcomerWalk, TheGridsDeleteLeavesTheNextRecordCurrent) {
    frmMain* main = logOnDemo();
    ASSERT_NE(main, nullptr);
    widgets::GridControl* orders = openCatalog(main, 3);
    ASSERT_NE(orders, nullptr);
    const int idColumn = orders->column(QStringLiteral("OrderId"))->index();
    const auto idAt = [&](int row) { return orders->rowData(row).cellText(idColumn).trimmed(); };
    // The record row shown next to `row` in the direction `step`; 0 when none.
    const auto recordFrom = [&](int row, int step) {
        for (int r = row + step; r >= 1 && r <= orders->rowCount(); r += step)
            if (orders->rowIndex(r) > 0)
                return r;
        return 0;
    };
    const auto deleteAt = [&](int row) {
        orders->setRow(row);
        QApplication::processEvents();
        pressDeleteAndConfirm(orders);
    };
    const QString status = QStringLiteral("Status");
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::function<int()> pick; // the row deleted
        int step; // where the record left current lies: 1 after, -1 before
    };
    const auto column = [&](const char* key) { return orders->column(QString::fromLatin1(key))->index(); };
    const Case cases[] = {
        {"plain", [] {}, [&] { return recordFrom(4, 1); }, 1},
        {"last", [] {}, [&] { return recordFrom(orders->rowCount() + 1, -1); }, -1},
        {"sorted", [&] { orders->addSortKey(column("Amount"), -1); }, [&] { return recordFrom(2, 1); }, 1},
        {"grouped",
         [&] {
             orders->clearSortKeys();
             orders->addGroup(column("Shipped"));
         },
         // The last order of the first group: the next record lies beyond the next group's heading.
         [&] {
             int r = recordFrom(0, 1);
             while (r > 0 && r < orders->rowCount() && orders->rowIndex(r + 1) > 0)
                 ++r;
             return r;
         },
         1},
        {"filtered",
         [&] {
             orders->clearGroups();
             QTest::mouseClick(toolButton(main, "ID_FINDBUTTON"), Qt::LeftButton);
             QApplication::processEvents();
             findInBar(main, QStringLiteral("Customer"), QStringLiteral("Fenanham & Sons"));
         },
         [&] { return recordFrom(0, 1); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        const int row = c.pick();
        ASSERT_GT(row, 0);
        const QString gone = idAt(row), next = idAt(recordFrom(row, c.step));
        ASSERT_FALSE(next.isEmpty());
        deleteAt(row);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Orders WHERE OrderId = %1").arg(gone)), 0);
        ASSERT_GT(orders->row(), 0) << "no row is current";
        EXPECT_EQ(idAt(orders->row()), next);
        EXPECT_EQ(orders->selectedCount(), 1);
        EXPECT_EQ(main->StatusBarMain()->text(status), QStringLiteral("1 item selected."));
        shot(main, QStringLiteral("deleted-%1").arg(QLatin1String(c.name)));
    }
    // The filtered orders deleted to the last: the last one left stays current each time, and
    // the empty grid has none.
    ASSERT_GT(orders->rowCount(), 0);
    while (orders->rowCount() > 1) {
        const QString before = idAt(recordFrom(orders->rowCount(), -1));
        deleteAt(orders->rowCount());
        EXPECT_EQ(idAt(orders->row()), before);
    }
    deleteAt(1);
    EXPECT_EQ(orders->rowCount(), 0);
    EXPECT_EQ(orders->row(), 0);
    EXPECT_EQ(main->StatusBarMain()->text(status), QString());
}

// A row font chosen in Format View (the View menu) stays with the Orders view when the
// catalog is shown again and after logging on anew (every load of the view once put the
// interface font back); the heading font nobody chose still follows the interface font.
TEST_P(NewcomerWalk, ARowFontChosenInFormatViewStaysWithTheView) {
    frmMain* main = logOnDemo();
    ASSERT_NE(main, nullptr);
    widgets::GridControl* orders = openCatalog(main, 3);
    ASSERT_NE(orders, nullptr);
    const QFont heading = orders->options().columnHeaderFont;
    QFont chosen(QStringLiteral("Liberation Serif"));
    chosen.setPointSize(12);
    chosen.setItalic(true);
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<frmTableview*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        shown = true;
        qztest::dialogs().clear();
        qztest::dialogs().expect(QStringLiteral("Font"), QVariantList{chosen, 0x000080});
        dialog->cmdfont[1]->click();
        shot(dialog, QStringLiteral("format-view"));
        dialog->cmdOK->click();
    });
    main->tlbMain()->findTool(QStringLiteral("ID_FORMAT"))->action()->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(shown) << "Format View did not open";
    const auto rowFontKept = [&](const char* when) {
        SCOPED_TRACE(when);
        const QFont font = orders->options().font;
        EXPECT_EQ(font.family(), chosen.family());
        EXPECT_EQ(font.pointSize(), 12);
        EXPECT_TRUE(font.italic());
        EXPECT_EQ(orders->options().foreColor, 0x000080);
        EXPECT_EQ(orders->options().columnHeaderFont.family(), heading.family());
        EXPECT_EQ(orders->options().columnHeaderFont.pointSizeF(), heading.pointSizeF());
        shot(main, QLatin1String(when));
    };
    rowFontKept("chosen");

    ASSERT_NE(openCatalog(main, 1), nullptr);
    ASSERT_NE(openCatalog(main, 3), nullptr);
    rowFontKept("shown-again");

    logOff(main);
    main = logOnDemo();
    ASSERT_NE(main, nullptr);
    orders = openCatalog(main, 3);
    ASSERT_NE(orders, nullptr);
    rowFontKept("logged-on-anew");
}

// A new order written with its form's OK lands at the bottom of the Orders grid: the grid
// stands on it, selected and shown whole (the top row the grid kept once pushed it half
// under the bottom edge).
TEST_P(NewcomerWalk, ANewOrderIsCurrentAndShownWhole) {
    frmMain* main = logOnDemo();
    ASSERT_NE(main, nullptr);
    widgets::GridControl* orders = openCatalog(main, 3);
    ASSERT_NE(orders, nullptr);
    frmSingle* form = openForm(main, "ID_NEW");
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(typeInto(form, QStringLiteral("CustomerId"), QStringLiteral("Fenanham & Sons")));
    qztest::dialogs().clear();
    ASSERT_TRUE(closeWith(form, "Ok")) << qztest::dialogs().messages().join(QLatin1Char('|')).toStdString();
    const QString newest = scalar(QStringLiteral("SELECT MAX(OrderId) FROM Orders")).toString();
    ASSERT_GT(orders->row(), 0);
    EXPECT_EQ(orders->rowData(orders->row()).cellText(orders->column(QStringLiteral("OrderId"))->index()).trimmed(),
              newest);
    EXPECT_EQ(orders->selectedCount(), 1);
    QAbstractItemView* view = orders->tableView();
    const QRect shown = view->visualRect(view->currentIndex());
    EXPECT_TRUE(view->viewport()->rect().contains(shown))
        << "the new order's row " << shown.top() << ".." << shown.bottom() << " lies outside the rows shown, 0.."
        << view->viewport()->height() - 1;
    shot(main, QStringLiteral("new-order"));
}

INSTANTIATE_TEST_SUITE_P(Backends, NewcomerWalk, ::testing::Values(SqlTarget::Sqlite, SqlTarget::Postgres),
                         [](const ::testing::TestParamInfo<SqlTarget>& info) {
                             return engineName(info.param).toStdString();
                         });

} // namespace
