// The demo's Orders walked where a newcomer stumbled: a line added from the open order
// with the New button of its Lines page (the order's number and the product's price
// filled, the line's amount and the order's total shown at once in the form and in the
// main grid); a date and a number typed wrong (the field named, the typed text kept, a save
// refused until it is mended); the key and the computed total that take no typing; an
// emptied find value that shows every order again; a check box clicked in the grid (written
// with its row); a double click that opens the form and nothing else; and a grouping taken
// away with its column still in the grid. In the order's Lines grid: a double click that
// opens one line form, a changed line left with Cancel or closed and not saved, and a
// product list left with Escape. On SQLite and PostgreSQL, with a numbered screenshot per
// step under build/screenshots/e2e/order-lines/, grid-clicks/ and lines-grid/.
#include "WalkSupport.h"

#include "catalog/seed/DemoApplication.h"
#include "mainwindow/frmMain.h"
#include "recordform/form/frmSingle.h"

#include "platform/vb/Variant.h"
#include "platform/widgets/buttonbar/ButtonBar.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/inputs/DateEdit.h"
#include "platform/widgets/inputs/NumberEdit.h"
#include "platform/widgets/tabs/TabStrip.h"
#include "platform/widgets/toolbar/ButtonStrip.h"

#include <QAbstractItemView>
#include <QDate>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QLabel>
#include <QApplication>
#include <QPushButton>
#include <QComboBox>

using namespace qztest;
using ado::SqlTarget;
using recordform::frmSingle;

namespace {

class OrdersWalk : public Walk {
protected:
    explicit OrdersWalk(const char* walk) : Walk(QStringLiteral(QZ_SCREENSHOT_DIR "/") + QString::fromLatin1(walk)) {}

    // Demo logs on; Orders is chosen on the button bar.
    frmMain* openOrders() {
        frmMain* main = start([](LoginDialog& d) {
            d.txtUser->clear();
            QTest::keyClicks(d.txtUser, QString::fromLatin1(catalog::seed::kDemoUser));
            QTest::keyClicks(d.txtPass, kWalkPassword);
            QTest::mouseClick(d.cmdOK, Qt::LeftButton);
        });
        if (!main)
            return nullptr;
        QTest::mouseClick(main->jsbbMain()->button(QStringLiteral("K3")), Qt::LeftButton);
        QApplication::processEvents();
        return main;
    }

    // The latest order of this year, whichever filter tab the grid opens on.
    long latestOrder() {
        return count(QStringLiteral("SELECT MAX(OrderId) FROM Orders WHERE OrderDate >= #1/1/%1#")
                         .arg(QDate::currentDate().year()));
    }

    QString money(double v) const { return QLocale(QLocale::English).toString(v, 'f', 2); }
};

class OrderLinesWalk : public OrdersWalk {
protected:
    OrderLinesWalk() : OrdersWalk("order-lines") {}
};

class GridClicksWalk : public OrdersWalk {
protected:
    GridClicksWalk() : OrdersWalk("grid-clicks") {}
};

class LinesGridWalk : public OrdersWalk {
protected:
    LinesGridWalk() : OrdersWalk("lines-grid") {}
};

// The find bar's value box of the main window.
QLineEdit* findValue(frmMain* main) {
    for (QLineEdit* e : main->findChildren<QLineEdit*>())
        if (e->isVisible() && !qobject_cast<QComboBox*>(e->parentWidget()))
            return e;
    return nullptr;
}

// The number boxes of a form, by the value they show.
widgets::NumberEdit* numberShowing(QWidget* form, double value) {
    for (auto* n : form->findChildren<widgets::NumberEdit*>())
        if (n->isVisible() && !vb::IsNull(n->value()) && n->value().toDouble() == value)
            return n;
    return nullptr;
}

// Types into a field as the user does: click, everything selected, the keys, Tab.
void typeIntoLine(QLineEdit* edit, const QString& text) {
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
    QApplication::processEvents(); // what a refusal says is said once the focus settled
}

// The record forms open over the main window, newest last.
QList<frmSingle*> openForms() {
    QList<frmSingle*> forms;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<frmSingle*>(w); f && f->isVisible())
            forms << f;
    return forms;
}

// The order form's Lines page, its tab clicked: the page's sub-grid, shown (else null).
widgets::GridControl* linesPage(frmSingle* form) {
    QTabBar* tabs = form->tabStrip()->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    QApplication::processEvents();
    widgets::GridControl* lines = form->gridEditSingle(1);
    return lines && lines->isVisible() ? lines : nullptr;
}

// A grid cell's centre in its view's viewport.
QPoint cellCentre(widgets::GridControl* grid, int row, int column) {
    grid->setRow(row);
    grid->setCol(column);
    QAbstractItemView* view = grid->tableView();
    return view->visualRect(view->currentIndex()).center();
}

TEST_P(OrderLinesWalk, ALineAddedFromItsOrderTakesOrderAndPriceAndEveryTotalFollows) {
    frmMain* main = openOrders();
    ASSERT_NE(main, nullptr) << "Demo's log-on did not reach the main window";
    widgets::GridControl* grid = main->jsgxMain();
    const long shownBefore = grid->recordCount();
    const long order = latestOrder();
    ASSERT_GT(order, 0);

    // The order found with the find bar, Enter in its value box.
    QToolButton* filter = toolButton(main, "ID_FINDBUTTON");
    ASSERT_NE(filter, nullptr);
    QTest::mouseClick(filter, Qt::LeftButton);
    QApplication::processEvents();
    QComboBox* fields = viewList(main, QStringLiteral("Order"));
    ASSERT_NE(fields, nullptr);
    pickWithKeys(fields, QStringLiteral("Order"));
    QLineEdit* value = findValue(main);
    ASSERT_NE(value, nullptr);
    QTest::keyClicks(value, QString::number(order));
    QTest::keyClick(value, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(grid->recordCount(), 1);
    const int amountColumn = grid->column(QStringLiteral("Amount"))->index();
    const double totalBefore =
        scalar(QStringLiteral("SELECT SUM(Quantity * UnitPrice) FROM OrderLines WHERE OrderId = %1").arg(order))
            .toDouble();
    EXPECT_EQ(grid->rowData(1).cellText(amountColumn), money(totalBefore));
    shot(main, QStringLiteral("order-found"));

    frmSingle* form = openForm(main, "ID_EDIT");
    ASSERT_NE(form, nullptr) << "no record form opened";

    // The order's number and its computed total take no typing.
    widgets::NumberEdit* number = numberShowing(form, double(order));
    widgets::NumberEdit* total = numberShowing(form, totalBefore);
    ASSERT_NE(number, nullptr) << "no box shows the order's number";
    ASSERT_NE(total, nullptr) << "no box shows the order's total";
    for (widgets::NumberEdit* box : {number, total}) {
        const QString shown = box->text();
        QTest::mouseClick(box->lineEdit(), Qt::LeftButton);
        QTest::keyClicks(box->lineEdit(), QStringLiteral("42"));
        EXPECT_EQ(box->text(), shown);
        EXPECT_FALSE(box->lineEdit()->hasFocus());
    }

    // A date that does not exist: Tab names the field and keeps the text where it was typed.
    widgets::DateEdit* orderDate = form->findChild<widgets::DateEdit*>(QStringLiteral("fpDate_0"));
    ASSERT_NE(orderDate, nullptr);
    const QDate date = orderDate->value().toDate();
    qztest::dialogs().expectMsgBox();
    typeIntoLine(orderDate->lineEdit(), QStringLiteral("31.02."));
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{"Order Date: \"31.02.\" is not a date."});
    EXPECT_EQ(orderDate->text(), QStringLiteral("31.02."));
    EXPECT_TRUE(orderDate->lineEdit()->hasFocus());
    EXPECT_EQ(orderDate->value().toDate(), date);
    shot(form, QStringLiteral("date-refused"));
    // A year typed with four digits stands as typed: one the dates cannot hold is refused
    // with the years they hold, never moved to 2001.
    qztest::dialogs().expectMsgBox();
    typeIntoLine(orderDate->lineEdit(), QStringLiteral("0001-01-01"));
    EXPECT_EQ(qztest::dialogs().messages().value(1),
              QStringLiteral("Order Date: \"0001-01-01\" is not a date: the year must lie between 100 and 9999."));
    EXPECT_EQ(orderDate->value().toDate(), date);
    qztest::dialogs().clear();
    // Apply with the text still there: said again, nothing written, the form stays.
    qztest::dialogs().expectMsgBox();
    EXPECT_FALSE(closeWith(form, "Apply"));
    EXPECT_EQ(qztest::dialogs().messages().size(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT OrderDate FROM Orders WHERE OrderId = %1").arg(order)).toDate(), date);
    qztest::dialogs().clear();
    typeIntoLine(orderDate->lineEdit(), date.toString(QStringLiteral("M/d/yyyy")));
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty());
    EXPECT_EQ(orderDate->refusedText(), QString());

    // The Lines page and its New button: a line form for this order.
    widgets::GridControl* lines = linesPage(form);
    ASSERT_NE(lines, nullptr);
    const int linesBefore = lines->recordCount();
    widgets::ButtonStrip* strip = form->tlbMain(1);
    ASSERT_NE(strip, nullptr);
    const QRect newButton = strip->rectTwips(QStringLiteral("NEW"));
    ASSERT_FALSE(newButton.isEmpty());
    QWidget* newTool = strip->childAt(QRect(newButton.topLeft() / 15, newButton.size() / 15).center());
    ASSERT_NE(newTool, nullptr);
    QTest::mouseClick(newTool, Qt::LeftButton);
    QApplication::processEvents();
    QList<frmSingle*> forms = openForms();
    ASSERT_EQ(forms.size(), 2) << "the New button opened no line form";
    frmSingle* line = forms.first() == form ? forms.last() : forms.first();
    widgets::NumberEdit* lineOrder = numberShowing(line, double(order));
    ASSERT_NE(lineOrder, nullptr) << "the new line does not name its order";
    EXPECT_FALSE(lineOrder->isEnabled());
    shot(line, QStringLiteral("new-line"));

    // Letters in the quantity: named and kept; then the right number.
    widgets::NumberEdit* quantity = nullptr;
    for (auto* n : line->findChildren<widgets::NumberEdit*>())
        if (n->isVisible() && n->isEnabled() && n != lineOrder && !quantity)
            quantity = n;
    ASSERT_NE(quantity, nullptr);
    qztest::dialogs().expectMsgBox();
    typeIntoLine(quantity->lineEdit(), QStringLiteral("2x"));
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{"Quantity: \"2x\" is not a number."});
    EXPECT_EQ(quantity->text(), QStringLiteral("2x"));
    EXPECT_TRUE(quantity->lineEdit()->hasFocus());
    shot(line, QStringLiteral("quantity-refused"));
    qztest::dialogs().clear();
    QTest::keyClicks(quantity->lineEdit(), QStringLiteral("3"));
    QTest::keyClick(quantity->lineEdit(), Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(quantity->value().toDouble(), 3.0);
    EXPECT_EQ(quantity->refusedText(), QString());

    // The product picked from its list with the list's button, Down and Enter: its price.
    QWidget* list = openPickList(line);
    ASSERT_NE(list, nullptr) << "no product list opened";
    pickNextWithKeys(list);
    shot(line, QStringLiteral("line-filled"));
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty());
    EXPECT_TRUE(closeWith(line, "Ok")) << "the line form stayed open: "
                                       << qztest::dialogs().messages().join('|').toStdString();
    qztest::dialogs().clear();

    // Written with its order, its product's price and the quantity.
    const long added = count(QStringLiteral("SELECT MAX(LineId) FROM OrderLines"));
    EXPECT_EQ(count(QStringLiteral("SELECT OrderId FROM OrderLines WHERE LineId = %1").arg(added)), order);
    EXPECT_EQ(count(QStringLiteral("SELECT Quantity FROM OrderLines WHERE LineId = %1").arg(added)), 3);
    const double price = scalar(QStringLiteral("SELECT UnitPrice FROM Products WHERE ProductId = "
                                               "(SELECT ProductId FROM OrderLines WHERE LineId = %1)")
                                    .arg(added))
                             .toDouble();
    EXPECT_GT(price, 0.0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT UnitPrice FROM OrderLines WHERE LineId = %1").arg(added)).toDouble(),
              price);

    // Without F5: the line's amount on the Lines page, the total in the form and in the grid.
    const QString totalAfter = money(totalBefore + 3 * price);
    ASSERT_EQ(lines->recordCount(), linesBefore + 1);
    const int lineAmount = lines->column(QStringLiteral("Amount"))->index();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return lines->rowData(linesBefore + 1).cellText(lineAmount) == money(3 * price); }, 2000))
        << "the new line's amount: " << lines->rowData(linesBefore + 1).cellText(lineAmount).toStdString();
    EXPECT_EQ(lines->totalText(lineAmount).trimmed(), totalAfter);
    shot(form, QStringLiteral("line-added"));
    EXPECT_EQ(total->value().toDouble(), totalBefore + 3 * price) << "the form's total";
    EXPECT_EQ(grid->rowData(1).cellText(amountColumn), totalAfter) << "the grid's total";
    shot(main, QStringLiteral("grid-total"));
    EXPECT_TRUE(closeWith(form, "Cancel"));

    // The find value emptied and Enter: every order of the tab again.
    QTest::mouseClick(value, Qt::LeftButton);
    QTest::keyClick(value, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(value, Qt::Key_Backspace);
    QTest::keyClick(value, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(grid->recordCount(), shownBefore);
    shot(main, QStringLiteral("find-cleared"));
}

TEST_P(GridClicksWalk, ACheckBoxIsWrittenWithItsRowADoubleClickOnlyOpensAndAnUngroupedColumnStays) {
    frmMain* main = openOrders();
    ASSERT_NE(main, nullptr);
    widgets::GridControl* grid = main->jsgxMain();
    ASSERT_GT(grid->rowCount(), 2);
    QAbstractItemView* view = grid->tableView();

    // A click on the Shipped box of another row: ticked in that row, written with it.
    const int shipped = grid->column(QStringLiteral("Shipped"))->index();
    const int orderColumn = grid->column(QStringLiteral("OrderId"))->index();
    grid->setRow(1);
    const long id = grid->rowData(2).value(orderColumn).toLongLong();
    const QString stored = QStringLiteral("SELECT Shipped FROM Orders WHERE OrderId = %1").arg(id);
    const bool was = scalar(stored).toBool();
    const QRect cell = view->visualRect(view->model()->index(1, shipped - 1));
    const QPoint box(cell.left() + 8, cell.center().y()); // the box stands at the cell's left
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, box);
    QApplication::processEvents();
    EXPECT_EQ(grid->row(), 2) << "the clicked row is not the row being edited";
    EXPECT_EQ(scalar(stored).toBool(), was) << "written at the click";
    EXPECT_EQ(view->model()->index(1, shipped - 1).data(Qt::CheckStateRole).toInt(), was ? Qt::Unchecked : Qt::Checked);
    EXPECT_TRUE(grid->editPending());
    shot(main, QStringLiteral("box-clicked"));
    QTest::keyClick(view, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(scalar(stored).toBool(), !was) << "Enter did not write the row";
    // Clicked again and taken back with Escape: nothing written.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, box);
    QTest::keyClick(view, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(scalar(stored).toBool(), !was);
    EXPECT_FALSE(grid->editPending());

    // A double click on a date: the order's form, and no editor left open in the grid.
    const int dateColumn = grid->column(QStringLiteral("OrderDate"))->index();
    const QPoint date = cellCentre(grid, 3, dateColumn);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, date);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, date);
    QApplication::processEvents();
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    QList<frmSingle*> forms = openForms();
    ASSERT_EQ(forms.size(), 1) << "the double click opened no form";
    EXPECT_FALSE(grid->editPending()) << "a cell editor opened behind the form";
    shot(main, QStringLiteral("double-click"));
    EXPECT_TRUE(closeWith(forms.first(), "Cancel"));

    // Customer dragged into the group-by box: the column heads the groups. The level taken
    // away again with a right click: the column is back in the grid.
    widgets::GridColumn* customer = grid->column(QStringLiteral("CustomerId"));
    ASSERT_NE(customer, nullptr);
    QWidget* groupBox = grid->groupByBox();
    ASSERT_TRUE(groupBox->isVisible());
    QMimeData mime;
    mime.setData("application/x-quillark-grid-column", QByteArray::number(customer->index()));
    QDropEvent drop(QPointF(20, 10), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // Handed to the box itself: outside a real drag the application passes no drop on.
    static_cast<QObject*>(groupBox)->event(&drop);
    QApplication::processEvents();
    ASSERT_EQ(grid->groupCount(), 1);
    EXPECT_FALSE(customer->visible());
    shot(main, QStringLiteral("grouped"));
    QTest::mouseClick(groupBox, Qt::RightButton, {}, QPoint(20, 12));
    QApplication::processEvents();
    EXPECT_EQ(grid->groupCount(), 0);
    EXPECT_TRUE(customer->visible()) << "the ungrouped column left the grid";
    EXPECT_FALSE(grid->columnHeader()->isSectionHidden(customer->index() - 1));
    shot(main, QStringLiteral("ungrouped"));
}

TEST_P(LinesGridWalk, ADoubleClickOpensOneLineFormChangesAreLeftAsAskedAndEscapeKeepsTheProduct) {
    frmMain* main = openOrders();
    ASSERT_NE(main, nullptr);
    widgets::GridControl* grid = main->jsgxMain();
    ASSERT_GT(grid->rowCount(), 0);
    grid->setRow(1);
    frmSingle* form = openForm(main, "ID_EDIT");
    ASSERT_NE(form, nullptr);
    widgets::GridControl* lines = linesPage(form);
    ASSERT_NE(lines, nullptr);
    ASSERT_GE(lines->rowCount(), 2) << "the order has too few lines";
    QAbstractItemView* view = lines->tableView();

    // A double click on another line: that line's form, once.
    const int quantity = lines->column(QStringLiteral("Quantity"))->index();
    lines->setRow(1);
    const QPoint second = cellCentre(lines, 2, quantity);
    lines->setRow(1);
    lines->setCol(1);
    QTest::qWait(600); // the move above is no longer recent
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, second);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, second);
    QApplication::processEvents();
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    QList<frmSingle*> forms = openForms();
    EXPECT_EQ(forms.size(), 2) << "one double click opened " << forms.size() - 1 << " line forms";
    shot(forms.first() == form ? forms.last() : forms.first(), QStringLiteral("double-click"));
    for (frmSingle* f : forms) {
        if (f != form) {
            EXPECT_TRUE(closeWith(f, "Cancel"));
        }
    }

    // The line's quantity changed, then Cancel: gone without a question; changed again and
    // the window closed: asked, No writes nothing.
    const int lineColumn = lines->column(QStringLiteral("LineId"))->index();
    const long secondLine = lines->rowData(2).value(lineColumn).toLongLong();
    const QString storedQuantity = QStringLiteral("SELECT Quantity FROM OrderLines WHERE LineId = %1").arg(secondLine);
    const long quantityBefore = count(storedQuantity);
    for (const bool closeBox : {false, true}) {
        lines->setRow(2);
        QTest::qWait(600);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cellCentre(lines, 2, quantity));
        QApplication::processEvents();
        const QList<frmSingle*> open = openForms();
        ASSERT_EQ(open.size(), 2) << "the double click opened no line form";
        frmSingle* line = open.first() == form ? open.last() : open.first();
        widgets::NumberEdit* box = nullptr; // the line's number may show the same value, disabled
        for (auto* n : line->findChildren<widgets::NumberEdit*>())
            if (n->isVisible() && n->isEnabled() && !vb::IsNull(n->value()) &&
                n->value().toDouble() == double(quantityBefore))
                box = n;
        ASSERT_NE(box, nullptr) << "no box shows the line's quantity";
        typeIntoLine(box->lineEdit(), QString::number(quantityBefore + 5));
        qztest::dialogs().clear();
        if (closeBox) {
            qztest::dialogs().expectMsgBox(ui::vbNo);
            shot(line, QStringLiteral("line-changed"));
            line->close();
            QApplication::processEvents();
            ASSERT_FALSE(qztest::dialogs().calls().isEmpty()) << "closed without a question";
            EXPECT_EQ(qztest::dialogs().calls().last().text, "Do you want to save the changes you made?");
        } else {
            EXPECT_TRUE(closeWith(line, "Cancel"));
            EXPECT_TRUE(qztest::dialogs().calls().isEmpty());
        }
        EXPECT_EQ(openForms().size(), 1);
        EXPECT_EQ(count(storedQuantity), quantityBefore);
    }

    // A letter in the Product cell opens no list and changes nothing; F4 opens it; Escape
    // leaves the line as it was.
    const int product = lines->column(QStringLiteral("ProductId"))->index();
    lines->setRow(1);
    lines->setCol(product);
    const long lineId = lines->rowData(1).value(lineColumn).toLongLong();
    const QString stored = QStringLiteral("SELECT ProductId FROM OrderLines WHERE LineId = %1").arg(lineId);
    const QVariant before = scalar(stored);
    const QVariant shownBefore = lines->rowData(1).value(product);
    view->setFocus();
    QTest::qWait(600);
    QTest::keyClick(view, Qt::Key_C);
    QApplication::processEvents();
    QTest::qWait(50);
    EXPECT_FALSE(lines->openDropDownGrid() && lines->openDropDownGrid()->isVisible()) << "a letter opened the list";
    EXPECT_EQ(lines->rowData(1).value(product), shownBefore);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_F4);
    QApplication::processEvents();
    ASSERT_TRUE(lines->openDropDownGrid() && lines->openDropDownGrid()->isVisible()) << "F4 opened no list";
    shot(form, QStringLiteral("product-list"));
    // A letter in the open list moves to a product; Escape goes where the keys go now.
    QWidget* keys = QApplication::focusWidget();
    ASSERT_NE(keys, nullptr);
    QTest::keyClick(keys, Qt::Key_B);
    QApplication::processEvents();
    keys = QApplication::focusWidget();
    QTest::keyClick(keys ? keys : view, Qt::Key_Escape);
    QApplication::processEvents();
    QApplication::processEvents();
    QTest::qWait(50);
    EXPECT_EQ(lines->rowData(1).value(product), shownBefore) << "Escape left a new product in the row";
    EXPECT_FALSE(lines->editPending());
    // Leaving the row writes nothing either.
    lines->setRow(2);
    QApplication::processEvents();
    EXPECT_EQ(scalar(stored), before) << "the product was written";
    shot(form, QStringLiteral("product-escaped"));
    EXPECT_TRUE(closeWith(form, "Cancel"));
}

TEST_P(OrderLinesWalk, ACustomerNotInTheListIsNamedOnOkAndTheProductBoxShowsWholeNames) {
    frmMain* main = openOrders();
    ASSERT_NE(main, nullptr);
    const long orders = count(QStringLiteral("SELECT COUNT(*) FROM Orders"));

    // A new order with a customer typed that the list does not know: OK says why it stays.
    frmSingle* form = openForm(main, "ID_NEW");
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(qztest::typeInto(form, QStringLiteral("CustomerId"), QStringLiteral("Nobody Known")));
    qztest::dialogs().clear();
    qztest::dialogs().expectMsgBox(ui::vbOK);
    shot(form, QStringLiteral("unknown-customer"));
    EXPECT_FALSE(closeWith(form, "Ok")) << "OK closed the form";
    ASSERT_FALSE(qztest::dialogs().calls().isEmpty()) << "OK kept the form without a word";
    EXPECT_TRUE(
        qztest::dialogs().calls().last().text.contains(QStringLiteral("Customer Nobody Known is not in the list.")))
        << qztest::dialogs().calls().last().text.toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Orders")), orders);
    qztest::dialogs().clear();
    EXPECT_TRUE(closeWith(form, "Cancel"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Orders")), orders);

    // A line of an order: its product box holds a whole product name.
    main->jsgxMain()->setRow(1);
    form = openForm(main, "ID_EDIT");
    ASSERT_NE(form, nullptr);
    widgets::GridControl* lines = linesPage(form);
    ASSERT_NE(lines, nullptr);
    ASSERT_GE(lines->rowCount(), 1);
    frmSingle* line = openPageRecord(form, QStringLiteral("Lines"), "NEW");
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(qztest::typeInto(line, QStringLiteral("ProductId"), QStringLiteral("Beeswax Candle")));
    QWidget* box = fieldBox(line, QStringLiteral("ProductId"));
    ASSERT_NE(box, nullptr);
    QLineEdit* text = qobject_cast<QLineEdit*>(box) ? qobject_cast<QLineEdit*>(box) : box->findChild<QLineEdit*>();
    ASSERT_NE(text, nullptr);
    const QString longest = QStringLiteral("Beeswax Candle"); // the demo's longest product name
    EXPECT_GE(text->width(), text->fontMetrics().horizontalAdvance(longest) + 8) << longest.toStdString() << " is cut";
    shot(line, QStringLiteral("product-box"));
    EXPECT_TRUE(closeWith(line, "Cancel"));
    EXPECT_TRUE(closeWith(form, "Cancel"));
}

INSTANTIATE_TEST_SUITE_P(Backends, OrderLinesWalk, ::testing::Values(SqlTarget::Sqlite, SqlTarget::Postgres), engineOf);
INSTANTIATE_TEST_SUITE_P(Backends, GridClicksWalk, ::testing::Values(SqlTarget::Sqlite, SqlTarget::Postgres), engineOf);
INSTANTIATE_TEST_SUITE_P(Backends, LinesGridWalk, ::testing::Values(SqlTarget::Sqlite, SqlTarget::Postgres), engineOf);

} // namespace
