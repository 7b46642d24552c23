// The zoom window over a grid cell: font, writing back, and resizing.
#include "grid/frmZoom.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/win/Twips.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using modMain::frmZoom;

namespace {

// A grid of one row and two columns over an in-memory source, with the Notes cell made current.
// ShowForm is given the grid and no cell, so the current cell decides what is zoomed.
class Zoom : public ::testing::Test {
protected:
    void SetUp() override {
        source.appendRow({QStringLiteral("C-1"), QStringLiteral("short note")});
        grid.setRecordset(&source);
        QFont f(QStringLiteral("DejaVu Sans"));
        // The base for the expected size in the zoom box: 8 + 4 = 12 points.
        f.setPointSizeF(8);
        grid.options().font = f;
        grid.applyOptions();
        grid.resize(400, 200);
        grid.show();
        QApplication::processEvents();
        // The grid counts rows and columns from 1 and the source from 0, so row 1, column 2 is
        // value(0, 1), the value that cell() reads.
        grid.setRow(1);
        grid.setCol(2);
    }
    // Runs ShowForm with `act` done on the open window.
    void zoom(const std::function<void(frmZoom*)>& act) {
        // Queued before ShowForm because act has to run from the event loop while the window is
        // open. Each act must end by closing the window, so that control comes back to the test.
        QTimer::singleShot(0, [act] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* z = qobject_cast<frmZoom*>(w); z && z->isVisible())
                    act(z);
        });
        frmZoom::ShowForm(nullptr, &grid);
    }
    QString cell() const { return source.value(0, 1).toString(); }

    // Declared before grid, which is given its address: members are destroyed in reverse order, so
    // the grid goes first.
    widgets::MemoryRowSource source{{{QStringLiteral("No")}, {QStringLiteral("Notes")}}};
    widgets::GridControl grid;
};

TEST_F(Zoom, ShowsTheCellFourPointsLargerAndWritesBackOnOkAndClose) {
    zoom([](frmZoom* z) {
        EXPECT_EQ(z->txtZoom()->toPlainText(), QStringLiteral("short note"));
        EXPECT_EQ(z->txtZoom()->font().pointSizeF(), 12);
        EXPECT_EQ(z->txtZoom()->font().family(), QStringLiteral("DejaVu Sans"));
        QDir().mkpath(QStringLiteral(QZ_SCREENSHOT_DIR));
        z->grab().save(QStringLiteral(QZ_SCREENSHOT_DIR "/frmZoom.png"));
        z->txtZoom()->setPlainText(QStringLiteral("a longer note"));
        z->cmdOK()->click();
    });
    EXPECT_EQ(cell(), QStringLiteral("a longer note"));

    zoom([](frmZoom* z) {
        z->txtZoom()->setPlainText(QStringLiteral("cancelled"));
        z->cmdCancel()->click();
    });
    EXPECT_EQ(cell(), QStringLiteral("a longer note"));

    // Closing the window without a button writes back as OK does; Cancel discards the text.
    zoom([](frmZoom* z) {
        z->txtZoom()->setPlainText(QStringLiteral("closed"));
        z->close();
    });
    EXPECT_EQ(cell(), QStringLiteral("closed"));

    // The grid's own check before an edit may refuse the text.
    QObject::connect(&grid, &widgets::GridControl::beforeUpdate, [](bool* cancel) { *cancel = true; });
    zoom([](frmZoom* z) {
        z->txtZoom()->setPlainText(QStringLiteral("refused"));
        z->cmdOK()->click();
    });
    EXPECT_EQ(cell(), QStringLiteral("closed"));
}

TEST(ZoomLayout, BoxAndButtonsFollowTheWindow) {
    frmZoom z;
    z.show();
    QApplication::processEvents();
    z.prepare(QFont());
    // Taken after prepare, so that the differences below come from the resize alone.
    const QRect box = z.txtZoom()->geometry(), ok = z.cmdOK()->geometry(), cancel = z.cmdCancel()->geometry();
    const int grow = win::TwipsToPixels(1000); // 1000 twips at 15 twips a pixel
    z.resize(z.width() + grow, z.height() + grow);
    QApplication::processEvents();
    // The box keeps its top left corner and grows; the buttons keep their size and height in the
    // window and move right.
    EXPECT_EQ(z.txtZoom()->geometry(), box.adjusted(0, 0, grow, grow));
    EXPECT_EQ(z.cmdOK()->geometry(), ok.translated(grow, 0));
    EXPECT_EQ(z.cmdCancel()->geometry(), cancel.translated(grow, 0));
    z.resize(20, 20); // too small: the box stays
    QApplication::processEvents();
    EXPECT_EQ(z.txtZoom()->geometry(), box.adjusted(0, 0, grow, grow));
}

} // namespace
