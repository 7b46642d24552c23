/*
 * Drives a ColorBox with synthetic keys and mouse events and checks its layout, focus movement,
 * signals, drawing and property bag. Each test builds its own box, so style and focus start from
 * the defaults. A Recorder turns choices and cancels into strings, and the mouse tests aim through
 * the hit rectangles the box itself laid out. The pending pick in modMain lives outside the box,
 * so tests set one just before checking that a cancel clears it. Colours hold red in the low byte:
 * 0x0000FF is red, 0x00FFFF yellow.
 */
#include "ColourTestSupport.h"
#include "controls/colour/ColorBox.h"
#include "controls/colour/ModMain.h"
#include "controls/colour/Palettes.h"
#include "support/TestSupport.h"

#include <QFontMetrics>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace TnColorCombo;
using colourtest::PixelIs;

namespace {
// Records what the grid raises, in order.
struct Recorder {
    QStringList events;
    // The lambdas capture this, so the recorder must stay at its address and outlive any signal
    // the box still raises. Declaring it after the box would end it first, which is harmless here
    // because no input follows.
    explicit Recorder(ColorBox& box) {
        // Colour and automatic flag arrive by reference. The text is built before the two writes,
        // so the log shows what the box sent, with the colour as six hex digits: 0xFF becomes
        // 0000ff.
        QObject::connect(&box, &ColorBox::Click, [this](int& c, const QString& n, bool& a) {
            events << QStringLiteral("Click %1 %2 %3")
                          .arg(c, 6, 16, QLatin1Char('0'))
                          .arg(n, a ? QStringLiteral("true") : QStringLiteral("false"));
            c = 1, a = !a; // discarded by the grid
        });
        QObject::connect(&box, &ColorBox::MoreColorClick, [this] { events << QStringLiteral("MoreColorClick"); });
        QObject::connect(&box, &ColorBox::UserCancel, [this] { events << QStringLiteral("UserCancel"); });
    }
};

QPoint centre(const ColorCell& c) { return QPoint((c->HitLeft + c->HitRight) / 2, (c->HitTop + c->HitBottom) / 2); }
// Repeats the height the box gives a text area, font height plus 4, so the expected sizes hold for
// whatever font the test machine has.
int textHeight(const QWidget& w) { return QFontMetrics(w.font()).height() + 4; }
} // namespace

TEST(ColorBox, LayoutFollowsTheTextHeightAreasAndGaps) {
    ColorBox box;
    const int th = textHeight(box);
    // Cells repeat every 18 pixels. Eight columns give 18 * 8 - 6 + 8 = 146 wide; two rows give 18
    // * 2 + 2, and the two text areas add th + th + 4.
    EXPECT_EQ(box.size(), QSize(146, 18 * 2 + 2 + th + th + 4 + 8));
    EXPECT_EQ(box.cells().Item(1)->HitTop, 5 + th);
    box.setPickStyle(cpsPalette48WithBW);
    EXPECT_EQ(box.size(), QSize(146, 18 * 8 + 2 + th + th + 4 + 8 + 8)); // the gap adds 8 rows of pixels
    // Cells 1 to 48 fill six rows of eight, so cell 49 starts the seventh row: 18 * 6 below cell
    // 1, plus 4 for the gap.
    EXPECT_EQ(box.cells().Item(49)->HitTop, 5 + th + 18 * 6 + 4);
    box.setPickStyle(cpsPalette256);
    EXPECT_EQ(box.width(), 18 * 16 - 6 + 8);
    box.setAllowAutomatic(false);
    // With the Automatic area gone the cells move up by exactly th, from 5 + th to 5.
    EXPECT_EQ(box.cells().Item(1)->HitTop, 5);
    box.setAllowMoreColors(false);
    EXPECT_EQ(box.height(), 18 * 16 + 2 + 8);
    // A style outside the table keeps the previous load.
    box.setPickStyle(99);
    EXPECT_EQ(box.cells().Count(), 256);
}

TEST(ColorBox, EnterOnCellNineClicksYellowAndEscapeCancels) {
    ColorBox box;
    Recorder rec(box);
    QTest::keyClick(&box, Qt::Key_Down); // Automatic -> cell 1
    QTest::keyClick(&box, Qt::Key_Down); // cell 9
    EXPECT_EQ(box.FocusIndex(), 9);
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(rec.events, QStringList{QStringLiteral("Click 00ffff Yellow false")});
    EXPECT_EQ(box.Color(), 0x00FFFF); // the handler's writes were discarded
    EXPECT_FALSE(box.IsAutomatic());
    EXPECT_EQ(box.ColorName(), QStringLiteral("Yellow"));

    // A pick is set by hand first; otherwise IsPick could be false without Escape having done
    // anything.
    modMain::SetPick(1, false, QString());
    QTest::keyClick(&box, Qt::Key_Escape);
    EXPECT_EQ(rec.events.last(), QStringLiteral("UserCancel"));
    EXPECT_FALSE(modMain::IsPick());
}

// Hiding Automatic leaves nothing focused that Enter could choose, so Enter raises no signal until
// an arrow key has moved the focus to a cell.
TEST(ColorBox, EnterChoosesNoHiddenAutomaticArea) {
    ColorBox box;
    box.setAllowAutomatic(false);
    Recorder rec(box);
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_TRUE(rec.events.isEmpty());
    QTest::keyClick(&box, Qt::Key_Right); // the first key still reaches cell 1
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(rec.events, QStringList{QStringLiteral("Click 000000 Black false")});
}

TEST(ColorBox, KeyboardWrapsBetweenAreasAndCells) {
    // Areas are numbered 1 for Automatic, 2 for the cells and 3 for More Colors. The index is
    // compared only in area 2, so the 0 in the other rows is a filler.
    struct Case {
        bool automatic, more;
        std::vector<Qt::Key> keys;
        int area, index;
    };
    // The default palette has 16 cells in rows of eight, so Down from cell 1 reaches 9, and Down
    // from 9 leaves the cells for More Colors if that area is shown.
    const Case cases[] = {
        {true, true, {Qt::Key_Up}, 3, 0}, // Automatic -> More Colors
        {true, true, {Qt::Key_Up, Qt::Key_Down}, 1, 0}, // More Colors -> Automatic
        {true, true, {Qt::Key_Up, Qt::Key_Left}, 2, 16}, // More Colors -> last cell
        {true, true, {Qt::Key_Right}, 2, 1},
        {true, true, {Qt::Key_Right, Qt::Key_Left}, 1, 0}, // cell 1 -> Automatic
        {true, true, {Qt::Key_Right, Qt::Key_Down, Qt::Key_Down}, 3, 0},
        {true, false, {Qt::Key_Right, Qt::Key_Down, Qt::Key_Down}, 2, 9}, // no More Colors: stays
        {true, false, {Qt::Key_Up, Qt::Key_Left}, 1, 0},
    };
    for (const Case& c : cases) {
        // A new box for each case puts the focus back on Automatic, the starting point the key
        // lists assume.
        ColorBox box;
        box.setAllowAutomatic(c.automatic);
        box.setAllowMoreColors(c.more);
        for (Qt::Key k : c.keys)
            QTest::keyClick(&box, k);
        EXPECT_EQ(box.FocusArea(), c.area);
        if (c.area == 2) {
            EXPECT_EQ(box.FocusIndex(), c.index);
        }
    }
}

TEST(ColorBox, MouseChoosesByTheReleasePoint) {
    ColorBox box;
    box.show();
    Recorder rec(box);
    const CColorboxCol& cells = box.cells();
    // Press on one cell, release on another: the release chooses.
    QTest::mousePress(&box, Qt::LeftButton, {}, centre(cells.Item(1)));
    QTest::mouseRelease(&box, Qt::LeftButton, {}, centre(cells.Item(14)));
    EXPECT_EQ(rec.events.value(0), QStringLiteral("Click 0000ff Red false"));
    // Press on a cell, release in the gap between two cells: nothing, and the name is emptied.
    QTest::mousePress(&box, Qt::LeftButton, {}, centre(cells.Item(2)));
    // Three pixels past the right hit edge lies between cells 2 and 3, on the same row, so the
    // release finds no cell.
    QTest::mouseRelease(&box, Qt::LeftButton, {}, QPoint(cells.Item(2)->HitRight + 3, centre(cells.Item(2)).y()));
    EXPECT_EQ(rec.events.size(), 1);
    EXPECT_EQ(box.ColorName(), QString());
    // Press and release on Automatic: current colour and name, automatic True.
    QTest::mousePress(&box, Qt::LeftButton, {}, box.AutoRect().center());
    QTest::mouseRelease(&box, Qt::LeftButton, {}, box.AutoRect().center());
    // The two spaces surround an empty name: the release in the gap cleared it, while the colour
    // stayed at the red chosen before.
    EXPECT_EQ(rec.events.value(1), QStringLiteral("Click 0000ff  true"));
    // Press on Automatic, release on More Colors: neither area is chosen.
    QTest::mousePress(&box, Qt::LeftButton, {}, box.AutoRect().center());
    QTest::mouseRelease(&box, Qt::LeftButton, {}, box.MoreRect().center());
    EXPECT_EQ(rec.events.size(), 2);
    QTest::mousePress(&box, Qt::LeftButton, {}, box.MoreRect().center());
    QTest::mouseRelease(&box, Qt::LeftButton, {}, box.MoreRect().center());
    EXPECT_EQ(rec.events.value(2), QStringLiteral("MoreColorClick"));
    // A press outside the grid cancels with no pick.
    modMain::SetPick(1, false, QString());
    // The event is sent straight to the box with a negative x, so the box itself has to notice
    // that the point lies outside it.
    QTest::mousePress(&box, Qt::LeftButton, {}, QPoint(-5, 10));
    EXPECT_EQ(rec.events.value(3), QStringLiteral("UserCancel"));
    EXPECT_FALSE(modMain::IsPick());
}

TEST(ColorBox, HoverRaisesOverColorOncePerCellAndForEveryAutomaticMove) {
    ColorBox box;
    box.show();
    QSignalSpy over(&box, &ColorBox::OverColor);
    const QPoint c = centre(box.cells().Item(6));
    QTest::mouseMove(&box, c);
    // One pixel further is still inside cell 6, so no second signal is raised. On Automatic the
    // same one-pixel move does raise one, which makes 1 + 2 = 3 in total.
    QTest::mouseMove(&box, c + QPoint(1, 0));
    ASSERT_EQ(over.size(), 1);
    EXPECT_EQ(over[0][0].toInt(), 0x840000);
    EXPECT_EQ(box.toolTip(), QStringLiteral("Navy"));
    QTest::mouseMove(&box, box.AutoRect().center());
    QTest::mouseMove(&box, box.AutoRect().center() + QPoint(1, 0));
    ASSERT_EQ(over.size(), 3);
    EXPECT_EQ(over[2][0].toInt(), 0);
    EXPECT_TRUE(over[2][1].toBool());
}

// Marking goes by colour and not by position: with colour 0 current, each cell holding 0 gets the
// sunken edge, however many there are.
TEST(ColorBox, DrawsCellsAndMarksEveryCellOfTheCurrentColour) {
    ColorBox box;
    box.setPickStyle(cpsPalette256);
    box.setColor(0);
    const QImage& img = box.image();
    int marked = 0;
    for (const ColorCell& c : box.cells()) {
        // Sunken outer edge: button shadow at the square's top-left corner.
        if ((img.pixel(c->HitLeft - 3, c->HitTop - 3) & 0xFFFFFF) == (oleToColor(vbButtonShadow).rgb() & 0xFFFFFF))
            ++marked;
        EXPECT_TRUE(PixelIs(img, c->HitLeft, c->HitTop, vbButtonShadow));
        EXPECT_TRUE(PixelIs(img, c->HitLeft + 5, c->HitTop + 5, c->Color));
    }
    EXPECT_EQ(marked, 41); // cell 1 and the forty black cells
    box.setPickStyle(cpsStandardWithBW);
    colourtest::SaveScreenshot(box.image(), QStringLiteral("colorbox_standard_bw"));
    // Cell 17 is the first one below the gap, and the separator line runs 6 pixels above its hit
    // top.
    EXPECT_TRUE(PixelIs(box.image(), 1, box.cells().Item(17)->HitTop - 6, vbButtonShadow)); // gap separator
}

TEST(ColorBox, UnnamedCellsGetTheirColourAsName) {
    ColorBox box;
    box.setPickStyle(cpsPalette40);
    // The name puts red first, the reverse of the packed value: 0x3366FF reads as #FF6633.
    EXPECT_EQ(box.cells().Item(22)->Name, QStringLiteral("#FF6633 (FF,66,33)"));
}

TEST(ColorBox, PropertyBagLeavesOutDefaultsAndSurvivesWrongTypes) {
    ColorBox box;
    EXPECT_TRUE(box.WriteProperties().isEmpty());
    box.setPickStyle(cpsPalette40);
    box.setColor(0xFF);
    box.setIsAutomatic(false);
    box.setMoreColorsText(QStringLiteral("Other..."));
    const QJsonObject bag = box.WriteProperties();
    // Only the four values changed above are stored; anything still at its default is left out,
    // and reading the bag into a fresh box must bring back the same bag.
    EXPECT_EQ(bag.size(), 4);
    ColorBox copy;
    copy.ReadProperties(bag);
    EXPECT_EQ(copy.WriteProperties(), bag);
    EXPECT_EQ(copy.cells().Count(), 40);

    ColorBox bad;
    // A value of the wrong type falls back to its default without stopping the others. AutoColor
    // arrives as the positive number 2147483663, too big for a signed int, and has to wrap to the
    // negative vbButtonFace.
    bad.ReadProperties(QJsonObject{{"Color", "red"},
                                   {"PickStyle", 1.5},
                                   {"AllowAutomatic", 0},
                                   {"MoreColorsText", "More..."},
                                   {"AutoColor", double(0x8000000Fu)}});
    EXPECT_EQ(bad.Color(), 0x663300);
    EXPECT_EQ(bad.PickStyle(), 0);
    EXPECT_TRUE(bad.AllowAutomatic());
    EXPECT_EQ(bad.MoreColorsText(), QStringLiteral("More..."));
    EXPECT_EQ(bad.AutoColor(), vbButtonFace);
}

TEST(ColorBox, WritesNotifyTheContainerButIsAutomaticDoesNot) {
    ColorBox box;
    QSignalSpy changed(&box, &ColorBox::PropertyChanged);
    QSignalSpy resized(&box, &ColorBox::Resize);
    box.setIsAutomatic(false);
    box.setColor(5);
    box.setAllowMoreColors(false);
    // Three writes give two notifications, and the first is for Color, so the earlier write to
    // IsAutomatic raised none.
    ASSERT_EQ(changed.size(), 2);
    EXPECT_EQ(changed[0][0].toString(), QStringLiteral("Color [Let]"));
    EXPECT_EQ(resized.size(), 2);
}
