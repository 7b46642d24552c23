/*
 * Drives a ColorHexagon through its cell table, keyboard, mouse, colour setter and property bag,
 * and checks the selection, the signals and the drawn pixels. Positions in the cell collection
 * count from 1, and colours are OLE integers with red in the lowest byte, so 0x663300 is red 00,
 * green 33, blue 66. The automatic flag is the state that matters most: a new control has it set,
 * and while it is set setColor raises no ColorChanged. Tests that select by colour therefore turn
 * it off first, whereas a key or a completed click selects without that.
 */
#include "ColourTestSupport.h"
#include "controls/colour/ColorHexagon.h"
#include "controls/colour/OleColor.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QJsonObject>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace TnColorCombo;
using colourtest::PixelIs;

namespace {
// Gives a point that surely hits the cell, halfway between its hit edges with integer division.
// For cell 58, with edges 0, 94, 17 and 104, that is (8, 99).
QPoint bandCentre(const ColorCell& c) { return QPoint((c->HitLeft + c->HitRight) / 2, (c->HitTop + c->HitBottom) / 2); }
} // namespace

TEST(ColorHexagon, HoldsTheHoneycombAndTheGreys) {
    ColorHexagon hex;
    const CColorboxCol& cells = hex.cells();
    // 127 honeycomb cells come first, in rows of 7 growing to 13 and shrinking back to 7, followed
    // by 8 cells for the greys at 128 to 135.
    ASSERT_EQ(cells.Count(), 135);
    struct Case {
        int pos, x, y, color;
        const char* name;
        bool large;
    };
    // Positions 100 and 110 hold the same colour on purpose: the colour setter test relies on the
    // lower of the two being found.
    const Case cases[] = {{1, 0, 0, 0x663300, "", false},
                          {13, 5, 1, RGB(0, 0, 255), "Blue", false},
                          {64, 6, 6, 0xFFFFFF, "White", false},
                          {100, 6, 9, RGB(255, 102, 102), "", false},
                          {110, 6, 10, RGB(255, 102, 102), "", false},
                          {127, 6, 12, RGB(153, 51, 51), "", false},
                          {128, 0, 14, 0xFFFFFF, "", true},
                          {132, 4, 15, RGB(128, 128, 128), "Gray", false},
                          {135, 7, 14, 0, "Black", true}};
    for (const Case& c : cases) {
        const ColorCell cell = cells.Item(c.pos);
        EXPECT_EQ(cell->X, c.x) << c.pos;
        EXPECT_EQ(cell->Y, c.y) << c.pos;
        EXPECT_EQ(cell->Color, c.color) << c.pos;
        EXPECT_EQ(cell->Name, QString::fromLatin1(c.name)) << c.pos;
        EXPECT_EQ(cell->IsLarge, c.large) << c.pos;
    }
    // Hit rectangles: the upright middle band of each hexagon.
    EXPECT_EQ(cells.Item(58)->HitLeft, 0);
    EXPECT_EQ(cells.Item(58)->HitTop, 94);
    EXPECT_EQ(cells.Item(58)->HitRight, 17);
    EXPECT_EQ(cells.Item(58)->HitBottom, 104);
    EXPECT_EQ(cells.Item(135)->HitLeft, 36 + 126);
    EXPECT_EQ(cells.GetObject(9, 90), nullptr); // the top point lies outside the band
    // The right and bottom edges belong to the cell, so its own corner (17, 104) still finds cell
    // 58.
    EXPECT_EQ(cells.GetObject(17, 104), cells.Item(58));
}

TEST(ColorHexagon, ArrowKeysFollowTheRowSteps) {
    struct Case {
        int from, direction, to;
    };
    // Directions 3 and 4 move up and down, and 1 and 2 are tried only at the ends, where the index
    // stays put. The vertical step is a number of positions, not a column match: 58 starts the row
    // of 13, and 13 back is 45, the last cell two rows higher. Likewise 70 goes down 13 to 83.
    // Between honeycomb and greys the move is 127 to 128 and back.
    const Case cases[] = {{135, 2, 135}, {1, 1, 1},  {1, 3, 1},   {127, 4, 128}, {8, 3, 1},     {16, 3, 7},
                          {70, 4, 83},   {7, 4, 15}, {58, 3, 45}, {128, 3, 127}, {130, 4, 131}, {20, 3, 11}};
    for (const Case& c : cases)
        EXPECT_EQ(ColorHexagon::GetNextIndex(c.from, c.direction, 135), c.to) << c.from << " dir " << c.direction;
}

TEST(ColorHexagon, FirstKeySelectsTheFirstCellThenArrowsMove) {
    ColorHexagon hex;
    QSignalSpy changed(&hex, &ColorHexagon::ColorChanged);
    EXPECT_EQ(hex.SelectedCell(), nullptr);
    // With nothing selected, even a letter key selects cell 1; the Down key that follows then
    // moves from 1 to 9.
    QTest::keyClick(&hex, Qt::Key_A);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toInt(), 0x663300);
    EXPECT_EQ(changed[0][1].toString(), QStringLiteral("Hex={00,33,66}"));
    // 6697728 is 0x663300 written in decimal, so both texts carry the same colour.
    EXPECT_EQ(changed[0][2].toString(), QStringLiteral("Hex={6697728}"));
    QTest::keyClick(&hex, Qt::Key_Down);
    EXPECT_EQ(hex.SelectedCell()->Index(), 9);
    EXPECT_EQ(hex.Color(), hex.cells().Item(9)->Color);
    EXPECT_TRUE(hex.IsAutomatic()); // keys leave the automatic flag alone
}

TEST(ColorHexagon, SettingTheColourSelectsItsFirstCellOrTheFirstCell) {
    ColorHexagon hex;
    QSignalSpy changed(&hex, &ColorHexagon::ColorChanged);
    hex.setColor(RGB(255, 102, 102)); // automatic: nothing
    EXPECT_EQ(changed.size(), 0);
    QSignalSpy automatic(&hex, &ColorHexagon::IsAutomaticChanged);
    hex.setIsAutomatic(false);
    ASSERT_EQ(automatic.size(), 1);
    hex.setColor(RGB(255, 102, 102));
    // Cells 100 and 110 both match, and the first one wins.
    EXPECT_EQ(hex.SelectedCell()->Index(), 100);
    hex.setColor(RGB(1, 2, 3));
    // No cell holds this colour, so the selection falls back to cell 1, while ColorChanged still
    // reports the colour that was set and not that of cell 1.
    EXPECT_EQ(hex.SelectedCell()->Index(), 1);
    // One signal for each setColor since the automatic state ended; the call made during it added
    // none.
    ASSERT_EQ(changed.size(), 2);
    EXPECT_EQ(changed[1][0].toInt(), RGB(1, 2, 3));
    EXPECT_EQ(changed[1][1].toString(), QStringLiteral("Hex={01,02,03}"));
}

TEST(ColorHexagon, ClicksNeedPressAndReleaseOnTheSameCell) {
    ColorHexagon hex;
    hex.show();
    QStringList events;
    // All four handlers append to one list, so the comparison below checks the order of the
    // signals as well as their arguments.
    QObject::connect(&hex, &ColorHexagon::ColorChanged, [&](int c, const QString&, const QString&) {
        events << QStringLiteral("ColorChanged %1").arg(c, 0, 16);
    });
    QObject::connect(&hex, &ColorHexagon::IsAutomaticChanged,
                     [&](bool v) { events << QStringLiteral("IsAutomaticChanged %1").arg(v); });
    QObject::connect(&hex, &ColorHexagon::ColorClick, [&](int c, const QString& n, short b, short, int, int) {
        events << QStringLiteral("ColorClick %1 %2 %3").arg(c, 0, 16).arg(n).arg(b);
    });
    QObject::connect(&hex, &ColorHexagon::ColorDblClick,
                     [&](int c, const QString&) { events << QStringLiteral("ColorDblClick %1").arg(c, 0, 16); });
    const CColorboxCol& cells = hex.cells();
    QTest::mousePress(&hex, Qt::LeftButton, {}, bandCentre(cells.Item(13)));
    QTest::mouseRelease(&hex, Qt::LeftButton, {}, bandCentre(cells.Item(14)));
    // Sent as a bare event, with no completed click on the cell before it, and it has to stay
    // silent too.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, bandCentre(cells.Item(14)),
                    hex.mapToGlobal(bandCentre(cells.Item(14))), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&hex, &dbl);
    EXPECT_TRUE(events.isEmpty()) << events.join(QLatin1Char('|')).toStdString();
    // Automatic: the click ends it and raises no colour change.
    QTest::mousePress(&hex, Qt::RightButton, {}, bandCentre(cells.Item(13)));
    QTest::mouseRelease(&hex, Qt::RightButton, {}, bandCentre(cells.Item(13)));
    // The automatic state ends before the click is reported. Blue prints as ff0000 because it sits
    // in the highest of the three bytes, and the final 2 is the right button.
    EXPECT_EQ(events, (QStringList{"IsAutomaticChanged 0", "ColorClick ff0000 Hex={00,00,FF} 2"}));
    // The click did change the colour, although no ColorChanged was raised for it.
    EXPECT_EQ(hex.Color(), RGB(0, 0, 255));
    QTest::mouseMove(&hex, bandCentre(cells.Item(64)));
    EXPECT_EQ(hex.OverColorText(), QStringLiteral("Hex={FF,FF,FF}"));
    EXPECT_EQ(hex.toolTip(), QStringLiteral("#FFFFFF (FF,FF,FF)"));
}

TEST(ColorHexagon, SelectionOutlineIsTheInverseColour) {
    ColorHexagon hex;
    hex.setIsAutomatic(false);
    // White and black are the two extremes, whose inverses are each other. White also occurs at
    // 128, but 64 comes first and is the one selected.
    for (int pos : {64, 135}) {
        const ColorCell cell = hex.cells().Item(pos);
        hex.setColor(cell->Color == 0 ? 0 : 0xFFFFFF);
        ASSERT_EQ(hex.SelectedCell(), cell);
        // The left side of the outline runs 3 pixels inside the cell's left edge.
        EXPECT_TRUE(
            PixelIs(hex.image(), cell->HitLeft + 3, (cell->HitTop + cell->HitBottom) / 2, ~cell->Color & 0xFFFFFF))
            << pos;
        // The outline must leave the middle of the cell in its own colour. In the check before,
        // the mask keeps the inverse to three bytes, since ~0 would otherwise set the high bit
        // that marks an OLE system colour.
        EXPECT_TRUE(PixelIs(hex.image(), (cell->HitLeft + cell->HitRight) / 2, (cell->HitTop + cell->HitBottom) / 2,
                            cell->Color))
            << pos;
    }
    colourtest::SaveScreenshot(hex.grab().toImage(), QStringLiteral("colorhexagon_black_selected"));
}

TEST(ColorHexagon, PropertyBagRoundTripSelectsTheStoredColour) {
    ColorHexagon hex;
    // Only values that differ from their defaults are written, so an untouched control gives an
    // empty object.
    EXPECT_TRUE(hex.WriteProperties().isEmpty());
    ColorHexagon stored;
    QSignalSpy changed(&stored, &ColorHexagon::ColorChanged);
    // The text given for BackColor is not a number, so the default is kept and BackColor is
    // missing from what is written back.
    stored.ReadProperties(QJsonObject{{"IsAutomatic", false}, {"Color", RGB(255, 0, 0)}, {"BackColor", "x"}});
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(stored.SelectedCell()->Name, QStringLiteral("Red"));
    EXPECT_EQ(stored.BackColor(), vbButtonFace);
    EXPECT_EQ(stored.WriteProperties(), (QJsonObject{{"IsAutomatic", false}, {"Color", RGB(255, 0, 0)}}));
}
