// The sub-grid toolbar of the record form: new and edit with their guards, the find bar,
// and a child form's save refreshing only the sub-grids of its catalog.
#include "SubGridFixture.h"

#include "grid/FindValue.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/toolbar/ButtonStrip.h"

#include <QComboBox>
#include <QLineEdit>

using namespace subgridtest;
using recordform::frmSingle;

namespace {

TEST_P(SubGrids, NewOnAnUnsavedParentIsRefusedAndKeysAreExact) {
    auto env = makeOrders();
    addView("All lines");
    ado::Recordset rs = records();
    QPointer<frmSingle> f = open(env, rs, true);
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->gridSlot(0).bGridLoaded);
    qztest::dialogs().expectMsgBox();
    f->tlbMain_ButtonClick(0, "NEW");
    EXPECT_EQ(qztest::dialogs().messages(),
              QStringList{"Adding is not allowed until after the primary record has been added."});
    EXPECT_EQ(qztest::dialogs().calls().last().flags, ui::vbInformation);
    qztest::dialogs().clear();
    f->tlbMain_ButtonClick(0, "new");
    f->tlbMain_ButtonClick(0, "SCHED");
    EXPECT_TRUE(f->gridSlot(0).bGridLayoutChanged);
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty());
}

TEST_P(SubGrids, FindNarrowsTheRowsAndReleasingTheButtonShowsAllAgain) {
    auto env = makeOrders();
    addView("All lines");
    QPointer<frmSingle> f = openCustomer(env);
    ASSERT_TRUE(f);
    widgets::GridControl* grid = f->gridEditSingle(0);
    widgets::ButtonStrip* strip = f->tlbMain(0);
    QLineEdit* find = f->txtSearch(0);
    strip->setValue("FINDBUTTON", 1);
    f->tlbMain_ButtonClick(0, "FINDBUTTON");
    f->cboFind(0)->setCurrentIndex(f->cboFind(0)->findText("Item"));
    find->setText("Nut");
    modMain::SetFindBoxTag(*find, "K1");
    find->setText("Nu"); // typing forgets the chosen key
    EXPECT_TRUE(modMain::FindBoxTag(*find).isEmpty());
    f->tlbMain_ButtonClick(0, "FINDNEXT");
    EXPECT_EQ(grid->rowCount(), 1);
    EXPECT_TRUE(f->cboFind(0)->isVisible());
    EXPECT_TRUE(find->isVisible());
    f->resize(1000, 420);
    f->ArrangeSubGridFind(0);
    shoot(f, QStringLiteral("frmSingle-subgrid"));
    // The toolbar rides on the grid's top edge wherever the form's resizing puts the grid.
    grid->setGeometry(grid->geometry().adjusted(40, 60, 300, 60));
    EXPECT_EQ(strip->geometry().bottom() + 1, grid->y());
    EXPECT_EQ(strip->x(), grid->x());
    EXPECT_GE(strip->width(), grid->width());
    EXPECT_TRUE(find->isVisible());

    // A child form's save of this catalog reads the rows again and keeps the find.
    conn.Execute("INSERT INTO OrderLine (CustomerId, Item, Qty) VALUES (1, 'Nutmeg', 2)");
    conn.Execute("INSERT INTO OrderLine (CustomerId, Item, Qty) VALUES (1, 'Pin', 2)");
    f->OnRecordUpdate(QVariant(), true, false, nullptr, env.get()); // another catalog: nothing
    EXPECT_EQ(grid->rowCount(), 1);
    f->OnRecordUpdate(QVariant(), true, false, nullptr, f->gridSlot(0).oGridEnv.get());
    EXPECT_EQ(grid->rowCount(), 2);

    strip->setValue("FINDBUTTON", 0);
    f->tlbMain_ButtonClick(0, "FINDBUTTON");
    EXPECT_TRUE(find->text().isEmpty());
    EXPECT_EQ(grid->rowCount(), 5);
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join('|').toStdString();
}

} // namespace
