// The gradient banner painted into a picture box, read back pixel by pixel.
#include "Screenshots.h"
#include "core/GradientBanner.h"
#include "core/PictureBox.h"
#include "platform/win/OleColor.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

constexpr qint64 kBlack = 0x000000;
constexpr qint64 kWhite = 0xFFFFFF;
constexpr qint64 kBlue = 0xFF0000; // OLE: blue in the high byte

// A gradient from black to white has equal red, green and blue, so the red part alone gives the
// level.
int grey(const PictureBox& box, int row) { return qRed(box.currentImage().pixel(5, row)); }

// With 255 rows the two at the bottom are 0 and the level then rises by one a row: row 252 gives
// 1, row 0 gives 253. With 600 rows the step to 1 comes at row 595 and holds for 594. The top row
// ends at 253 or 254, short of the end colour's 255.
TEST(CGradient, BandsRiseFromTheStartColourAtTheBottom) {
    const struct {
        int h;
        int row;
        int value;
    } cases[] = {
        {255, 254, 0}, {255, 253, 0}, {255, 252, 1}, {255, 0, 253}, // bands of 1 pixel
        {600, 599, 0}, {600, 596, 0}, {600, 595, 1}, {600, 594, 1}, {600, 0, 253}, // bands of 2
        {400, 399, 0}, {400, 398, 0}, {400, 397, 1}, {400, 0, 254},
    };
    for (const auto& c : cases) {
        PictureBox box;
        box.resize(100, c.h);
        CGradient g;
        g.setStartColor(kBlack);
        g.setEndColor(kWhite);
        g.setDrawingObject(&box);
        g.Draw();
        EXPECT_EQ(grey(box, c.row), c.value) << "h " << c.h << " row " << c.row;
    }
}

TEST(CGradient, ColourChangesRepaintOnlyWithABoxAndANewValue) {
    PictureBox box;
    box.resize(100, 400);
    CGradient g;
    g.setStartColor(kBlue);
    g.setEndColor(kBlue);
    EXPECT_TRUE(box.currentImage().isNull()); // no box set yet
    // Setting the box does not paint by itself, otherwise the check after the next call would find
    // an image.
    g.setDrawingObject(&box);
    g.setEndColor(kBlue);
    EXPECT_TRUE(box.currentImage().isNull()); // same value
    // A new value with a box set paints at once, without a call to Draw.
    g.setEndColor(kWhite);
    ASSERT_FALSE(box.currentImage().isNull());
    EXPECT_EQ(QColor(box.currentImage().pixel(50, 399)), QColor(0, 0, 255));
    EXPECT_GT(qRed(box.currentImage().pixel(50, 0)), 240);

    g.setEndColor(kBlue); // equal colours: one colour all over
    for (int row : {0, 100, 399})
        EXPECT_EQ(QColor(box.currentImage().pixel(99, row)), QColor(0, 0, 255)) << row;
}

// The system colour is resolved in setStartColor, before the palette changes, so a later Draw
// still shows the old button colour in the bottom row.
TEST(CGradient, SystemColourIsTakenWhenSet) {
    QPalette pal = QApplication::palette();
    const QColor before = pal.color(QPalette::Button);
    CGradient g;
    g.setStartColor(win::vbButtonFace);
    pal.setColor(QPalette::Button, QColor(1, 2, 3));
    QApplication::setPalette(pal);
    PictureBox box;
    box.resize(10, 50);
    g.setDrawingObject(&box);
    g.Draw();
    // The palette belongs to the whole application, so it is put back for the tests that follow.
    pal.setColor(QPalette::Button, before);
    QApplication::setPalette(pal);
    EXPECT_EQ(QColor(box.currentImage().pixel(5, 49)), QColor(before.rgb()));
}

TEST(CGradient, CaptionReadsUpwardsAlongTheLeftEdge) {
    PictureBox plain, captioned;
    for (PictureBox* b : {&plain, &captioned})
        b->resize(100, 400);
    CGradient g;
    g.setStartColor(0xC0C0C0);
    g.setEndColor(kWhite);
    g.setDrawingObject(&plain);
    g.Draw();
    // The plain box is still the current one here. The setter must not repaint, or the caption
    // would appear in both boxes and no difference would remain to be counted.
    g.setCaption(QStringLiteral("Catalog Caption"));
    g.setDrawingObject(&captioned);
    g.Draw();
    qztest::saveScreenshot(&captioned, QStringLiteral("gradient_banner"));
    int leftDiff = 0, elsewhereDiff = 0;
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 100; ++x) {
            // Both boxes carry the same gradient, so a differing pixel belongs to the caption. It
            // has to lie in the left 24 columns and above the bottom 16 rows. The conditional
            // picks the counter, to which the bool adds 0 or 1.
            const bool differs = plain.currentImage().pixel(x, y) != captioned.currentImage().pixel(x, y);
            (x < 24 && y < 400 - 16 ? leftDiff : elsewhereDiff) += differs;
        }
    }
    EXPECT_GT(leftDiff, 50);
    EXPECT_EQ(elsewhereDiff, 0);
}

// A height of 0 leaves no row to paint, and Draw returns without creating an image.
TEST(CGradient, BoxUnderOnePixelHighIsNotPainted) {
    PictureBox box;
    box.resize(100, 0);
    CGradient g;
    g.setDrawingObject(&box);
    g.Draw();
    EXPECT_TRUE(box.currentImage().isNull());
}

} // namespace
