// Shift+F2 in a sub-grid opens the zoom editor over the record form with the cell's
// text. Screenshot build/screenshots/frmSingle-zoom.png.
#include "OverlayShot.h"
#include "SubGridFixture.h"

#include "grid/frmZoom.h"
#include "platform/widgets/grid/GridControl.h"

#include <QAbstractItemView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace subgridtest;
using recordform::frmSingle;

namespace {

TEST_P(SubGrids, ShiftF2OpensTheZoomEditorWithTheCellsText) {
    auto env = makeOrders();
    addView("All lines");
    QPointer<frmSingle> f = openCustomer(env);
    ASSERT_TRUE(f);
    widgets::GridControl* grid = f->gridEditSingle(0);
    grid->setRow(2);
    grid->setCol(grid->column(QStringLiteral("Item"))->index());
    QString shown;
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* z = qobject_cast<modMain::frmZoom*>(w);
            if (!z || !z->isVisible())
                continue;
            shown = z->txtZoom()->toPlainText();
            formtest::saveWithOverlay(f, z, QStringLiteral("frmSingle-zoom"));
            z->cmdCancel()->click();
        }
    });
    // Pressed in the grid: the grid reports the key by its key code.
    QTest::keyClick(grid->tableView(), Qt::Key_F2, Qt::ShiftModifier);
    EXPECT_EQ(shown, QStringLiteral("Nut"));
}

} // namespace
