// The demo's Orders grid walked where a value changed by accident: the window after log-on
// with the keyboard's place shown and Orders opened with Enter on its bar button; the
// Customer cell's list that opens by F4, Alt+Down or its button only, a second click and
// Ctrl+End that change nothing, a pick that waits for its row (Escape takes it back, the
// record form refused with the grid's own words, the row left writes it); three orders
// copied as a spreadsheet pastes them; and the order numbers and totals whole under two
// levels of groups. On SQLite and PostgreSQL, with a numbered screenshot per step under
// build/screenshots/e2e/grid-edits/.
#include "WalkSupport.h"

#include "catalog/seed/DemoApplication.h"
#include "mainwindow/frmMain.h"
#include "recordform/form/frmSingle.h"

#include "platform/widgets/buttonbar/ButtonBar.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/inputs/NumberEdit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMultiMap>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

using namespace qztest;
using ado::SqlTarget;

namespace {

class GridEditsWalk : public Walk {
protected:
    GridEditsWalk() : Walk(QStringLiteral(QZ_SCREENSHOT_DIR "/grid-edits")) {}

    // Demo logs on; Orders is opened from the keyboard.
    frmMain* openOrders() {
        frmMain* main = logOn(QString::fromLatin1(catalog::seed::kDemoUser), QStringLiteral("log-on"));
        if (!main)
            return nullptr;
        QApplication::processEvents();
        // The keys work at once, and where they go shows: the way to the catalogs.
        QWidget* focus = QApplication::focusWidget();
        EXPECT_TRUE(focus && main->isAncestorOf(focus) &&
                    (qobject_cast<QToolButton*>(focus) || qobject_cast<QTreeWidget*>(focus) ||
                     main->jsgxMain()->isAncestorOf(focus)))
            << (focus ? focus->metaObject()->className() : "no focus");
        EXPECT_TRUE(main->testAttribute(Qt::WA_KeyboardFocusChange)) << "the focused part shows no frame";
        shot(main, QStringLiteral("logged-on"));
        QToolButton* orders = main->jsbbMain()->button(QStringLiteral("K3"));
        if (!orders)
            return nullptr;
        orders->setFocus(Qt::TabFocusReason);
        QTest::keyClick(orders, Qt::Key_Return);
        QApplication::processEvents();
        return main;
    }

    QString storedCustomer(long order) {
        return scalar(QStringLiteral("SELECT CustomerId FROM Orders WHERE OrderId = %1").arg(order)).toString();
    }
};

bool listOpen(widgets::GridControl* grid) {
    return grid->openDropDownGrid() && grid->openDropDownGrid()->isVisible();
}

TEST_P(GridEditsWalk, ACustomerChangesOnlyByItsListAndIsWrittenWhenItsRowIsLeft) {
    frmMain* main = openOrders();
    ASSERT_NE(main, nullptr);
    widgets::GridControl* grid = main->jsgxMain();
    ASSERT_TRUE(grid->isVisible()) << "Enter on the Orders button opened nothing";
    ASSERT_GT(grid->rowCount(), 3);
    QAbstractItemView* view = grid->tableView();
    const int customer = grid->column(QStringLiteral("CustomerId"))->index();
    const int orderColumn = grid->column(QStringLiteral("OrderId"))->index();
    const auto onCell = [&] {
        grid->setRow(2);
        grid->setCol(customer);
        view->setFocus();
        return view->visualRect(view->currentIndex());
    };
    const QRect cell = onCell();
    const long order = grid->rowData(2).value(orderColumn).toLongLong();
    const QString stored = storedCustomer(order);
    const QString shown = grid->rowData(2).cellText(customer);

    // A second click on the selected cell, then Ctrl+End: the last order, nothing changed.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.topLeft() + QPoint(6, 6));
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.topLeft() + QPoint(6, 6));
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    EXPECT_FALSE(listOpen(grid)) << "a second click opened the list";
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(grid->row(), grid->rowCount());
    EXPECT_FALSE(grid->editPending());
    EXPECT_EQ(storedCustomer(order), stored);
    shot(main, QStringLiteral("ctrl-end"));

    // F4 opens the list on the present customer; Ctrl+End there moves, Enter picks: the row
    // shows the pick and the database still holds the customer.
    onCell();
    QTest::keyClick(view, Qt::Key_F4);
    ASSERT_TRUE(listOpen(grid)) << "F4 opened no list";
    widgets::GridControl* list = grid->openDropDownGrid();
    QTest::keyClick(list->tableView(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(storedCustomer(order), stored);
    shot(main, QStringLiteral("list-open"));
    QTest::keyClick(list->tableView(), Qt::Key_Return);
    QApplication::processEvents();
    const QString picked = grid->rowData(2).cellText(customer);
    EXPECT_NE(picked, shown);
    EXPECT_TRUE(grid->rowChangePending());
    EXPECT_EQ(storedCustomer(order), stored) << "the pick was written before its row was left";
    shot(main, QStringLiteral("picked-pending"));

    // The order's form is refused while the row holds its change, in the grid's own words.
    dialogs().clear();
    dialogs().expectMsgBox();
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->currentIndex()).center());
    QApplication::processEvents();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("A change has been started in the current row.\r"
                                                               "Please press <escape> to cancel the change, \r"
                                                               "or move to another row to complete the change.")});
    // Escape takes the row back.
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(grid->editPending());
    EXPECT_EQ(grid->rowData(2).cellText(customer), shown);
    EXPECT_EQ(storedCustomer(order), stored);

    // Its button opens the list too; the pick is written when the user moves on.
    const QRect button = (onCell(), grid->dropDownButtonRect());
    ASSERT_FALSE(button.isEmpty()) << "the current customer cell shows no list button";
    shot(main, QStringLiteral("list-button"));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, button.center());
    ASSERT_TRUE(listOpen(grid)) << "the button opened no list";
    QTest::keyClick(grid->openDropDownGrid()->tableView(), Qt::Key_Escape);
    QTest::keyClick(view, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(listOpen(grid)) << "Alt+Down opened no list";
    QTest::keyClick(grid->openDropDownGrid()->tableView(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(grid->openDropDownGrid()->tableView(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(storedCustomer(order), stored);
    QTest::keyClick(view, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(grid->row(), 3);
    EXPECT_FALSE(grid->editPending());
    EXPECT_NE(storedCustomer(order), stored) << "the row left did not write its customer";
    EXPECT_EQ(grid->rowData(2).cellText(customer), picked);
    shot(main, QStringLiteral("row-left-written"));
}

TEST_P(GridEditsWalk, ThreeOrdersCopyAsASpreadsheetPastesThemAndNumbersShowWholeUnderGroups) {
    frmMain* main = openOrders();
    ASSERT_NE(main, nullptr);
    widgets::GridControl* grid = main->jsgxMain();
    ASSERT_GT(grid->rowCount(), 3);
    QAbstractItemView* view = grid->tableView();
    const int orderColumn = grid->column(QStringLiteral("OrderId"))->index();

    // Three rows selected with Shift+click: Ctrl+C gives a caption line and a line each.
    grid->setRow(1);
    view->setFocus();
    grid->setRow(1);
    const QRect third = view->visualRect(view->model()->index(2, orderColumn - 1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, third.center());
    ASSERT_EQ(grid->selectedCount(), 3);
    QApplication::clipboard()->clear();
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    const QStringList lines = QApplication::clipboard()->text().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 4) << QApplication::clipboard()->text().toStdString();
    const QString caption = grid->column(orderColumn)->caption();
    EXPECT_TRUE(lines[0].split(QLatin1Char('\t')).contains(caption)) << lines[0].toStdString();
    for (int row = 1; row <= 3; ++row)
        EXPECT_TRUE(lines[row].split(QLatin1Char('\t')).contains(grid->rowData(row).cellText(orderColumn)))
            << lines[row].toStdString();
    // One row clicked: the cell's own text.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(view->model()->index(1, orderColumn - 1)).center());
    ASSERT_EQ(grid->selectedCount(), 1);
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), grid->rowData(2).cellText(orderColumn));

    // Grouped by two columns, the numbers in the first column stand indented: still whole.
    grid->addGroup(grid->column(QStringLiteral("CustomerId"))->index());
    grid->addGroup(grid->column(QStringLiteral("Shipped"))->index());
    grid->expandAll();
    QApplication::processEvents();
    shot(main, QStringLiteral("grouped-two-levels"));
    auto* tree = qobject_cast<QTreeView*>(grid->tableView());
    ASSERT_NE(tree, nullptr);
    QHeaderView* header = grid->columnHeader();
    const int first = header->logicalIndex(0) + 1;
    const QFontMetrics fm(grid->options().font);
    int records = 0;
    for (int row = 1; row <= grid->rowCount() && records < 30; ++row) {
        if (grid->rowData(row).rowType != widgets::RowRecord)
            continue;
        ++records;
        for (int c = 1; c <= grid->columnCount(); ++c) {
            const widgets::GridColumn* col = grid->column(c);
            if (!col->visible() || col->sortType() != widgets::SortNumeric || col->dropDown())
                continue;
            const QString text = grid->rowData(row).cellText(c);
            const int indent = c == first ? tree->indentation() * (grid->groupCount() + 1) : 0;
            EXPECT_GE(header->sectionSize(c - 1) - indent - 6, fm.horizontalAdvance(text))
                << col->caption().toStdString() << " " << text.toStdString() << " is cut";
        }
    }
    EXPECT_GT(records, 0);
}

// A new order opens on its first field; a shared access key visits each of its fields, and
// its number, which the database gives, takes no typing. A new product's price refused is
// not refused again by Escape, which cancels.
TEST_P(GridEditsWalk, ANewOrderStartsOnItsFirstFieldAndEscapeCancelsARefusedNumber) {
    frmMain* main = openOrders();
    ASSERT_NE(main, nullptr);
    const long orders = count(QStringLiteral("SELECT COUNT(*) FROM Orders"));
    QPointer<recordform::frmSingle> form = openForm(main, "ID_NEW");
    ASSERT_NE(form, nullptr);
    QApplication::processEvents();
    QWidget* first = form->controls().FirstInput();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), first) << "the new order's first field has no focus";
    // Labels whose prompts start alike share their access key, as their captions are made:
    // the key takes the focus to each of their fields in turn and presses no button.
    QMultiMap<QChar, QWidget*> byKey;
    for (const QLabel* label : form->findChildren<QLabel*>())
        if (QWidget* buddy = label->buddy(); buddy && label->isVisible() && buddy->isEnabled() &&
                                             buddy->focusPolicy() != Qt::NoFocus) {
            const qsizetype amp = label->text().indexOf(QLatin1Char('&'));
            if (amp >= 0 && amp + 1 < label->text().size())
                byKey.insert(label->text().at(amp + 1).toLower(), buddy);
        }
    QChar shared;
    for (QChar k : byKey.uniqueKeys())
        if (byKey.count(k) > 1 && shared.isNull() && k >= QLatin1Char('a') && k <= QLatin1Char('z'))
            shared = k;
    if (!shared.isNull()) {
        const QList<QWidget*> fields = byKey.values(shared);
        QList<QWidget*> reached;
        for (qsizetype i = 0; i < fields.size() + 2 && form; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(Qt::Key_A + (shared.unicode() - 'a')), Qt::AltModifier);
            QApplication::processEvents();
            for (QWidget* f : fields)
                if (QWidget* at = QApplication::focusWidget(); at && (at == f || f->isAncestorOf(at)) && !reached.contains(f))
                    reached << f;
        }
        ASSERT_TRUE(form && form->isVisible()) << "Alt+" << QString(shared).toStdString() << " closed the form";
        EXPECT_EQ(reached.size(), fields.size()) << "Alt+" << QString(shared).toStdString() << " skipped a field";
    }
    // The order's number, which the database gives, is drawn flat and takes no typing.
    auto& fc = form->controls();
    for (qint32 k = 0; k < fc.nFieldInfoCount; ++k) {
        if (fc.aFieldInfo[size_t(k)].strFieldName.compare(QStringLiteral("OrderId"), Qt::CaseInsensitive) != 0)
            continue;
        QWidget* key = fc.ControlOf(k)->widget();
        auto* line = key->findChild<QLineEdit*>();
        ASSERT_NE(line, nullptr);
        EXPECT_FALSE(key->isEnabled());
        EXPECT_FALSE(line->styleSheet().isEmpty()) << "the order number looks like a field to type in";
        QTest::mouseClick(line, Qt::LeftButton);
        QTest::keyClicks(line, QStringLiteral("77"));
        EXPECT_FALSE(line->text().contains(QStringLiteral("77")));
    }
    first->setFocus(Qt::TabFocusReason);
    shot(form, QStringLiteral("new-order"));

    // Closed without a word: nothing was typed.
    dialogs().clear();
    EXPECT_TRUE(closeWith(form, "Cancel"));
    EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().messages().join('|').toStdString();

    // A new product: its price refuses letters, and Escape then cancels.
    QToolButton* products = main->jsbbMain()->button(QStringLiteral("K2"));
    ASSERT_NE(products, nullptr);
    products->setFocus(Qt::TabFocusReason);
    QTest::keyClick(products, Qt::Key_Return);
    QApplication::processEvents();
    const long productCount = count(QStringLiteral("SELECT COUNT(*) FROM Products"));
    form = openForm(main, "ID_NEW");
    ASSERT_NE(form, nullptr);
    widgets::NumberEdit* number = nullptr;
    for (auto* n : form->findChildren<widgets::NumberEdit*>())
        if (n->isVisible() && n->isEnabled() && !number)
            number = n;
    ASSERT_NE(number, nullptr) << "the product form shows no number to type into";
    dialogs().clear();
    dialogs().expectMsgBox();
    QTest::mouseClick(number->lineEdit(), Qt::LeftButton);
    QTest::keyClicks(number->lineEdit(), QStringLiteral("abc"));
    QTest::keyClick(number->lineEdit(), Qt::Key_Tab);
    QApplication::processEvents();
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_TRUE(dialogs().messages().first().endsWith(QStringLiteral("is not a number.")))
        << dialogs().messages().first().toStdString();
    dialogs().clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().messages().join('|').toStdString();
    EXPECT_TRUE(!form || !form->isVisible()) << "Escape left the form open";
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Products")), productCount);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Orders")), orders);
}

// An order whose row is refused as it is left keeps what was typed and stays the current
// row: the date emptied (the catalog requires it), then another user's change to the same
// field. The message is said once; the catalog and the window are not left while the row
// is refused, and say so in the grid's own words; the date given, the row is written whole
// as it is left; Escape takes the other refusal back. The database never holds half a row.
TEST_P(GridEditsWalk, ARefusedOrderRowKeepsWhatWasTypedUntilItIsCorrectedOrTakenBack) {
    frmMain* main = openOrders();
    ASSERT_NE(main, nullptr);
    widgets::GridControl* grid = main->jsgxMain();
    ASSERT_TRUE(grid->isVisible());
    ASSERT_GT(grid->rowCount(), 3);
    QAbstractItemView* view = grid->tableView();
    const int orderColumn = grid->column(QStringLiteral("OrderId"))->index();
    const int dateColumn = grid->column(QStringLiteral("OrderDate"))->index();
    const int dueColumn = grid->column(QStringLiteral("DueDate"))->index();
    const auto stored = [&](long order, const char* column) {
        return scalar(QStringLiteral("SELECT %1 FROM Orders WHERE OrderId = %2").arg(column).arg(order));
    };
    // The date cell's calendar button (Today or None) pressed, as the user does with F2 and a click.
    const auto pressDate = [&](int column, const char* button) {
        grid->setCol(column);
        view->setFocus();
        QTest::keyClick(view, Qt::Key_F2);
        QWidget* editor = view->findChild<QWidget*>(QStringLiteral("dateEditor"));
        ASSERT_NE(editor, nullptr) << "F2 opened no date editor";
        auto* press = editor->findChild<QPushButton*>(QLatin1String(button));
        ASSERT_NE(press, nullptr);
        press->click();
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        view->setFocus();
    };
    const QString changeStarted = QStringLiteral("A change has been started in the current row.\r"
                                                 "Please press <escape> to cancel the change, \r"
                                                 "or move to another row to complete the change.");

    // Row 2: its due date set to today and its date emptied; Down is refused by the check.
    grid->setRow(2);
    const long order = grid->rowData(2).value(orderColumn).toLongLong();
    const QVariant date = stored(order, "OrderDate"), due = stored(order, "DueDate");
    pressDate(dueColumn, "today");
    pressDate(dateColumn, "none");
    ASSERT_TRUE(grid->rowChangePending());
    dialogs().clear();
    dialogs().expectMsgBox();
    QTest::keyClick(view, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Give the order a date.")});
    EXPECT_EQ(grid->row(), 2) << "the refused row was left";
    EXPECT_TRUE(grid->rowChangePending());
    EXPECT_EQ(grid->rowData(2).cellText(dateColumn), QString());
    EXPECT_EQ(grid->rowData(2).value(dueColumn).toDate(), QDate::currentDate()) << "what was typed is gone";
    EXPECT_EQ(stored(order, "OrderDate"), date);
    EXPECT_EQ(stored(order, "DueDate"), due) << "half the row was written";
    shot(main, QStringLiteral("refused-row-kept"));

    // Another catalog, and closing the window: both wait, in the grid's own words.
    dialogs().clear();
    dialogs().expectMsgBox();
    dialogs().expectMsgBox();
    QToolButton* customers = main->jsbbMain()->button(QStringLiteral("K1"));
    ASSERT_NE(customers, nullptr);
    QTest::mouseClick(customers, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(main->close());
    EXPECT_EQ(dialogs().messages(), (QStringList{changeStarted, changeStarted}));
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->currentCatalog(), 3L);
    ASSERT_EQ(main->jsgxMain(), grid);
    EXPECT_TRUE(grid->rowChangePending());
    EXPECT_EQ(grid->rowData(2).cellText(dateColumn), QString());

    // The date given: Down writes the row whole and moves on.
    dialogs().clear();
    pressDate(dateColumn, "today");
    QTest::keyClick(view, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().messages().join('|').toStdString();
    EXPECT_EQ(grid->row(), 3);
    EXPECT_FALSE(grid->rowChangePending());
    EXPECT_EQ(stored(order, "OrderDate").toDate(), QDate::currentDate());
    EXPECT_EQ(stored(order, "DueDate").toDate(), QDate::currentDate());
    shot(main, QStringLiteral("corrected-row-written"));

    // Row 3's due date changed here while another user changes it too: refused, the row is
    // read again and keeps what was typed; Escape takes it back to what is stored now.
    const long other = grid->rowData(3).value(orderColumn).toLongLong();
    pressDate(dueColumn, "today");
    m_db.Execute(QStringLiteral("UPDATE Orders SET DueDate = %1 WHERE OrderId = %2")
                     .arg(GetParam() == SqlTarget::Sqlite ? QStringLiteral("#1/2/2031#") : QStringLiteral("'2031-01-02'"))
                     .arg(other));
    dialogs().expectMsgBox();
    QTest::keyClick(view, Qt::Key_Down);
    QApplication::processEvents();
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_TRUE(dialogs().messages().first().contains(QStringLiteral("Another user has changed this row")))
        << dialogs().messages().first().toStdString();
    EXPECT_EQ(grid->row(), 3);
    EXPECT_EQ(grid->rowData(3).value(dueColumn).toDate(), QDate::currentDate());
    EXPECT_EQ(stored(other, "DueDate").toDate(), QDate(2031, 1, 2));
    shot(main, QStringLiteral("changed-elsewhere"));
    QTest::keyClick(view, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(grid->rowChangePending());
    EXPECT_EQ(grid->rowData(3).value(dueColumn).toDate(), QDate(2031, 1, 2));
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(grid->row(), 4);
    EXPECT_EQ(stored(other, "DueDate").toDate(), QDate(2031, 1, 2));
    EXPECT_EQ(dialogs().messages().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, GridEditsWalk, ::testing::Values(SqlTarget::Sqlite, SqlTarget::Postgres), engineOf);

} // namespace
