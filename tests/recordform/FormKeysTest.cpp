// The record form's keys: heard before the focused control and once only, the sub-grid
// commands of the page shown, the scripts' On_KeyDown, and pages without a sub-grid.
#include "SubGridFixture.h"

#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/inputs/MaskedEdit.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QApplication>
#include <QPushButton>
#include <QTest>

using namespace subgridtest;
using recordform::frmSingle;

namespace {

// The line edit that takes a field's keys.
QLineEdit* fieldWidget(frmSingle* f, const QString& name) {
    // The control's widget may be the line edit itself or a larger widget that holds one. The
    // first QLineEdit child is taken in the second case, and the result is null if there is none.
    QWidget* w = f->controls().ControlOf(f->oGlobalEnv()->IXGetArrayIndexByRealFieldName(name))->widget();
    auto* edit = qobject_cast<QLineEdit*>(w);
    return edit ? edit : w->findChild<QLineEdit*>();
}

// A click is a press and a release, so a form that acted on both would hear the key twice and fail
// the tests that compare the whole message list.
void press(QWidget* w, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(w, key, modifiers);
}

TEST_P(SubGrids, KeysOnASubGridPageRunTheirCommandAndScriptsHearThemOnce) {
    // Scripts are matched by Windows virtual key code: 84 is T and 116 is F5. Qt's own value for
    // F5 is a different number, so the form has to translate the key before it looks for a script.
    auto env = makeOrders({{"On_KeyDown", "84", "DEFINE OBJECT x x.MSGBOX heard 84"},
                           {"On_KeyDown", "116", "DEFINE OBJECT x x.MSGBOX heard 116"}});
    addView("All lines");
    QPointer<frmSingle> f = openCustomer(env);
    ASSERT_TRUE(f);
    widgets::GridControl* grid = f->gridEditSingle(0);
    ASSERT_EQ(grid->recordCount(), 3);

    // Ctrl+Shift+T is no sort: the scripts hear it, once, also from a control inside the grid.
    qztest::dialogs().expectMsgBox();
    press(grid->tableView(), Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    // The whole list is compared, so a second hearing of the same press would show up as a second
    // entry.
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{"heard 84"});
    EXPECT_FALSE(f->gridSlot(0).bGridLayoutChanged);
    qztest::dialogs().clear();

    // F5 in any field of the page reads the grid again, and the key still reaches the field.
    conn.Execute("INSERT INTO OrderLine (CustomerId, Item, Qty) VALUES (1, 'Pin', 2)");
    auto* name = fieldWidget(f, "Name");
    qztest::dialogs().expectMsgBox();
    press(name, Qt::Key_F5);
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{"heard 116"});
    // The fourth row went in through the connection, behind the form's back, so a count of 4 means
    // F5 queried the database and did not just repaint.
    EXPECT_EQ(grid->recordCount(), 4);
    qztest::dialogs().clear();
    // Two presses in a row guard against a form that takes the second for an echo of the first:
    // both letters must arrive as "aa".
    press(name, Qt::Key_A);
    press(name, Qt::Key_A); // the same key twice is heard twice; no script for it
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join('|').toStdString();
    EXPECT_TRUE(name->text().contains("aa")) << name->text().toStdString();
    qztest::dialogs().expectMsgBox(ui::vbNo); // closing asks about the typed text
}

// F5 over a sub-grid whose rows can no longer be read says so; the rows shown stay.
TEST_P(SubGrids, F5OverASubGridThatCannotBeReadSaysSo) {
    auto env = makeOrders();
    addView("All lines");
    QPointer<frmSingle> f = openCustomer(env);
    ASSERT_TRUE(f);
    widgets::GridControl* grid = f->gridEditSingle(0);
    ASSERT_EQ(grid->recordCount(), 3);
    // With the table renamed under the open form, the next read of the sub-grid fails while its
    // three rows are still on screen.
    conn.Execute("ALTER TABLE OrderLine RENAME TO OrderLineAway");
    qztest::dialogs().expectMsgBox();
    press(fieldWidget(f, "Name"), Qt::Key_F5);
    // value(0) gives an empty string when no message came, so that case fails the check instead of
    // indexing past the end.
    EXPECT_TRUE(qztest::dialogs().messages().value(0).startsWith("Refresh Sub Catalog Error.\r"))
        << qztest::dialogs().messages().join('|').toStdString();
    EXPECT_TRUE(qztest::dialogs().allAnswered());
    EXPECT_EQ(grid->recordCount(), 3);
    // The rename was made in the database itself and would outlast this form, so it is undone
    // here.
    conn.Execute("ALTER TABLE OrderLineAway RENAME TO OrderLine");
}

TEST_P(SubGrids, CtrlNWaitsForTheParentRecordThenOpensAChildForm) {
    recordform::RegisterRecordForm();
    auto env = makeOrders();
    addView("All lines");
    ado::Recordset rs = records();
    QPointer<frmSingle> f = open(env, rs, true);
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->gridSlot(0).bGridLoaded);
    // The number of open forms is compared with this baseline, so the checks do not depend on how
    // many were open before.
    const int before = openForms();
    qztest::dialogs().expectMsgBox();
    press(fieldWidget(f, "Name"), Qt::Key_N, Qt::ControlModifier);
    // A new line needs its customer's key, and the customer is still being added. The form
    // therefore answers with a message and opens nothing.
    EXPECT_EQ(qztest::dialogs().messages(),
              QStringList{"Adding is not allowed until after the primary record has been added."});
    EXPECT_EQ(openForms(), before);
    qztest::dialogs().clear();

    fieldWidget(f, "Name")->setText("Cyd");
    f->button(2)->click(); // Apply
    // If Apply had not stored the customer, Ctrl+N would be refused again and the checks below
    // would blame the wrong step, so the test stops here.
    ASSERT_FALSE(f->bAddMode());
    press(fieldWidget(f, "Name"), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(openForms(), before + 1);
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join('|').toStdString();
    // The child is found among the top-level windows because the key press returns no pointer to
    // it. The parent and hidden forms are skipped. The count above is what proves that a child
    // exists, since this loop would pass without one.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* child = qobject_cast<frmSingle*>(w); child && child != f && child->isVisible()) {
            EXPECT_TRUE(child->bAddMode());
            child->button(1)->click(); // Cancel: the empty line is not written
        }
}

TEST_P(SubGrids, CtrlNAndCtrlOFollowTheSubCatalogsRights) {
    recordform::RegisterRecordForm();
    // The two false flags withhold the sub-catalog's rights that Ctrl+N and Ctrl+O ask for. With
    // the defaults, as in the test before, Ctrl+N opens a child form.
    auto env = makeOrders({}, false, false);
    addView("All lines");
    QPointer<frmSingle> f = openCustomer(env);
    ASSERT_TRUE(f);
    const int before = openForms();
    // Ctrl+O needs a current row. Without one, opening nothing would say nothing about the rights.
    f->gridEditSingle(0)->setRow(1);
    press(fieldWidget(f, "Name"), Qt::Key_N, Qt::ControlModifier);
    press(fieldWidget(f, "Name"), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(openForms(), before);
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join('|').toStdString();
}

TEST_P(SubGrids, CtrlEThenClosingStoresTheViewWithItsGroupsExpanded) {
    auto env = makeOrders();
    addView("All lines");
    QPointer<frmSingle> f = openCustomer(env);
    ASSERT_TRUE(f);
    widgets::GridControl* grid = f->gridEditSingle(0);
    grid->options().defaultGroupExpansion = 1;
    grid->addGroup(grid->column(QStringLiteral("Item"))->index());
    // The handler is called directly with Visual Basic's shift mask, in which 2 is Ctrl.
    f->Form_KeyDown('R', 2); // collapsed, and the layout counts as changed
    EXPECT_TRUE(f->gridSlot(0).bGridLayoutChanged);
    f->close();

    // Closing stored the changed layout. The reopened form reads the value 1 back, and loading a
    // stored layout must not count as a change, or each close would store it again.
    f = openCustomer(env);
    ASSERT_TRUE(f);
    // The earlier grid belonged to the closed form, so the pointer has to be fetched anew after
    // each opening.
    grid = f->gridEditSingle(0);
    EXPECT_EQ(grid->options().defaultGroupExpansion, 1);
    EXPECT_FALSE(f->gridSlot(0).bGridLayoutChanged);
    // Here 1 means collapsed and 0 expanded, so Ctrl+E takes the option from 1 to 0 and marks the
    // layout for storing.
    press(grid->tableView(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(grid->options().defaultGroupExpansion, 0);
    EXPECT_TRUE(f->gridSlot(0).bGridLayoutChanged);
    f->close();

    f = openCustomer(env);
    ASSERT_TRUE(f);
    // The 0 can only come from the stored view, because this form has received no key yet.
    EXPECT_EQ(f->gridEditSingle(0)->options().defaultGroupExpansion, 0);
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join('|').toStdString();
}

TEST_P(SubGrids, APageWithoutSubGridHearsNoKeys) {
    auto env = makeEnv({field("Id", "N", 300), field("Name", "A", 700)},
                       {{"On_KeyDown", "116", "DEFINE OBJECT x x.MSGBOX heard"},
                        {"On_KeyDown", "65", "DEFINE OBJECT x x.MSGBOX heard"}});
    QPointer<frmSingle> f = openCustomer(env);
    ASSERT_TRUE(f);
    // Scripts exist for both keys, and F5 is heard on a page with a sub-grid, so the silence here
    // is due to the page and not to a missing script.
    press(fieldWidget(f, "Name"), Qt::Key_F5);
    press(fieldWidget(f, "Name"), Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join('|').toStdString();
}

} // namespace
