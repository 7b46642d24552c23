// The record form's answers to its sub-grids' events: the checks before a row is written
// and the parent's event after them, opening record forms for rows, and the keys.
#include "SubGridFixture.h"

#include "platform/widgets/grid/GridControl.h"
#include "platform/win/Keys.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace subgridtest;
using recordform::frmSingle;

namespace {

TEST_P(SubGrids, ARowIsCheckedBeforeItIsWrittenAndOnlyThenTellsTheParent) {
    auto env = makeOrders({{"On_CatalogSubBefore", "0", "DEFINE OBJECT x x.MSGBOX sub"}});
    addView("All lines");
    QPointer<frmSingle> f = openCustomer(env);
    ASSERT_TRUE(f);
    widgets::GridControl* grid = f->gridEditSingle(0);
    const int qty = grid->column(QStringLiteral("Qty"))->index();
    grid->setRow(1);

    qztest::dialogs().expectMsgBox();
    EXPECT_FALSE(grid->setCellValue(1, qty, QVariant()));
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{"Qty Is Required."});
    qztest::dialogs().clear();

    EXPECT_EQ(single("SELECT Qty FROM OrderLine WHERE Item = 'Bolt'").toInt(), 3);

    qztest::dialogs().expectMsgBox();
    EXPECT_TRUE(grid->setCellValue(1, qty, 7));
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{"sub"});
    EXPECT_EQ(single("SELECT Qty FROM OrderLine WHERE Item = 'Bolt'").toInt(), 7);
}

TEST_P(SubGrids, RowsOpenTheirRecordFormsOnlyWhenTheyMay) {
    recordform::RegisterRecordForm();
    auto env = makeOrders();
    addView("All lines");
    QPointer<frmSingle> f = openCustomer(env);
    ASSERT_TRUE(f);
    const int before = openForms();
    f->ShowSubEditScreen(1, false); // no sub-grid on page 2
    EXPECT_EQ(openForms(), before);

    widgets::GridControl* grid = f->gridEditSingle(0);
    grid->setRow(2);
    f->ShowSubEditScreen(0, false);
    EXPECT_EQ(openForms(), before + 1);
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join('|').toStdString();

    // A click long after the cell moved opens nothing.
    grid->setRow(1);
    QTest::qWait(600);
    f->SubGridClick(0);
    EXPECT_EQ(openForms(), before + 1);

    // A click that only moved to another cell opens nothing either; one that finds the
    // cell just moved to in its editor, nothing typed, ends a double click and opens it.
    grid->setRow(2);
    f->SubGridClick(0);
    EXPECT_EQ(openForms(), before + 1);
    QTest::qWait(600);
    grid->setRow(1);
    grid->editCurrentCell();
    ASSERT_TRUE(grid->editPending());
    f->SubGridClick(0);
    EXPECT_EQ(openForms(), before + 2);
}

// A form a row opened outlives the form that opened it, with what was typed into it and
// the focus in it, when the opener is closed and gone.
TEST_P(SubGrids, AFormARowOpenedStaysWithItsTypingWhenItsOpenerIsGone) {
    recordform::RegisterRecordForm();
    auto env = makeOrders();
    addView("All lines");
    QPointer<frmSingle> f = openCustomer(env);
    ASSERT_TRUE(f);
    f->gridEditSingle(0)->setRow(2);
    f->ShowSubEditScreen(0, false);
    QPointer<frmSingle> line;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* other = qobject_cast<frmSingle*>(w); other && other != f && other->isVisible())
            line = other;
    ASSERT_TRUE(line);
    ASSERT_EQ(line->parentWidget(), f.data()) << "the line's form belongs to the form that opened it";
    QWidget* field = line->controls().ControlOf(line->oGlobalEnv()->IXGetArrayIndexByRealFieldName("Item"))->widget();
    auto* item = qobject_cast<QLineEdit*>(field) ? qobject_cast<QLineEdit*>(field) : field->findChild<QLineEdit*>();
    ASSERT_NE(item, nullptr);
    QApplication::setActiveWindow(line);
    item->setFocus();
    item->setText(QStringLiteral("Washer"));

    f->button(0)->click(); // Ok: nothing of its own to save
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(f);
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(item->text(), QStringLiteral("Washer"));
    line->button(0)->click(); // Ok writes the line
    EXPECT_EQ(single("SELECT COUNT(*) FROM OrderLine WHERE Item = 'Washer'").toInt(), 1);
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join('|').toStdString();
}

TEST_P(SubGrids, KeysInASubGrid) {
    auto env = makeOrders();
    addView("All lines");
    QPointer<frmSingle> f = openCustomer(env);
    ASSERT_TRUE(f);
    widgets::GridControl* grid = f->gridEditSingle(0);
    grid->setRow(2);
    int key = win::vbKeyDown;
    f->SubGridKeyDown(0, &key, 0);
    EXPECT_EQ(key, 13);
    key = win::vbKeyUp;
    f->SubGridKeyDown(0, &key, 0);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(grid->row(), 1);
    key = 'A';
    f->SubGridKeyDown(0, &key, 0);
    EXPECT_EQ(key, 'A');
}

// Apply writes a cell still being edited into its row first; a row the checks refuse keeps
// the record from being written.
TEST_P(SubGrids, ApplyFinishesTheCellBeingEditedOrStops) {
    auto env = makeOrders();
    addView("All lines");
    QPointer<frmSingle> f = openCustomer(env);
    ASSERT_TRUE(f);
    widgets::GridControl* grid = f->gridEditSingle(0);
    grid->setRow(1);
    grid->setCol(grid->column(QStringLiteral("Qty"))->index());
    ASSERT_TRUE(grid->editCurrentCell());
    auto* editor = qobject_cast<QLineEdit*>(grid->tableView()->indexWidget(grid->tableView()->currentIndex()));
    ASSERT_TRUE(editor);
    editor->setText(QString());
    qztest::dialogs().expectMsgBox();
    EXPECT_FALSE(f->ApplyChanges());
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{"Qty Is Required."});
    EXPECT_TRUE(grid->editPending());
    EXPECT_EQ(single("SELECT Qty FROM OrderLine WHERE Item = 'Bolt'").toInt(), 3);
    qztest::dialogs().clear();

    editor->setText(QStringLiteral("8"));
    EXPECT_TRUE(f->ApplyChanges());
    EXPECT_FALSE(grid->editPending());
    EXPECT_EQ(single("SELECT Qty FROM OrderLine WHERE Item = 'Bolt'").toInt(), 8);
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join('|').toStdString();
}

} // namespace
