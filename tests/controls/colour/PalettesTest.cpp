/*
 * Checks the palette that paletteFor returns for each listed style: its number of cells, its
 * columns, its gap rows and a sample of named and coloured cells. Everything is in one table,
 * which a single loop walks. Styles outside the known range must give no palette.
 */
#include "controls/colour/OleColor.h"
#include "controls/colour/Palettes.h"

#include <gtest/gtest.h>

using namespace TnColorCombo;

TEST(Palettes, EveryStyleLoadsItsCellsColumnsAndGap) {
    // The index counts from 1, while the palette's own list counts from 0.
    struct Cell {
        int index;
        const char* name;
        int color;
    };
    struct Case {
        int style;
        int count;
        int columns;
        const char* gap;
        std::vector<Cell> cells;
    };
    // The gap text holds the number of full rows before the added block that starts with White: 16
    // cells in 8 columns give ";2;", 48 give ";6;", and 256 in 16 columns give ";16;". The first
    // 216 cells of cpsPalette256 run through six levels each of red, then blue, then green, so a
    // cell's index is 1 + red + 6 * blue + 36 * green. Yellow, with red 5 and green 5, is 1 + 5 +
    // 180 = 186. The 16-cell ramps rise by 16 per cell, ending at 15 * 16 = 240.
    const Case cases[] = {
        {cpsStandard,
         16,
         8,
         "",
         {{1, "Black", 0},
          {5, "Olive", RGB(130, 132, 0)},
          {8, "Gray", RGB(132, 130, 132)},
          {9, "Yellow", 0x00FFFF},
          {13, "Silver", RGB(198, 195, 198)},
          {16, "Teal", RGB(0, 127, 127)}}},
        {cpsStandardWithBW,
         32,
         8,
         ";2;",
         {{17, "White", 0xFFFFFF}, {19, "", RGB(222, 223, 222)}, {32, "", RGB(8, 12, 8)}}},
        {cpsGreyScale16, 16, 8, "", {{1, "", 0}, {16, "", RGB(240, 240, 240)}}},
        {cpsGreyScale256, 256, 16, "", {{256, "", 0xFFFFFF}}},
        {cpsPalette48,
         48,
         8,
         "",
         {{1, "White", 0xFFFFFF}, {10, "", RGB(132, 130, 255)}, {41, "Black", 0}, {48, "", RGB(66, 0, 66)}}},
        {cpsPalette48WithBW, 64, 8, ";6;", {{49, "White", 0xFFFFFF}, {64, "", RGB(8, 12, 8)}}},
        {cpsPalette256,
         256,
         16,
         "",
         {{1, "Black", 0},
          {2, "", RGB(49, 0, 0)},
          {6, "Red", RGB(255, 0, 0)},
          {7, "", RGB(0, 0, 49)},
          {31, "Blue", RGB(0, 0, 255)},
          {36, "Fushia", RGB(255, 0, 255)},
          {37, "", RGB(0, 48, 0)},
          {181, "Lime", RGB(0, 255, 0)},
          {186, "Yellow", RGB(255, 255, 0)},
          {211, "Aqua", RGB(0, 255, 255)},
          {216, "White", 0xFFFFFF},
          {217, "Black", 0},
          {256, "Black", 0}}},
        {cpsPalette256WithBW, 272, 16, ";16;", {{257, "White", 0xFFFFFF}, {272, "", RGB(8, 12, 8)}}},
        {cpsPaletteRed256, 256, 16, "", {{256, "", RGB(255, 0, 0)}}},
        {cpsPaletteGreen256, 256, 16, "", {{2, "", RGB(0, 1, 0)}}},
        {cpsPaletteBlue256, 256, 16, "", {{256, "", RGB(0, 0, 255)}}},
        {cpsPaletteRed16, 16, 8, "", {{16, "", RGB(240, 0, 0)}}},
        {cpsPaletteGreen16, 16, 8, "", {{2, "", RGB(0, 16, 0)}}},
        {cpsPaletteBlue16, 16, 8, "", {{16, "", RGB(0, 0, 240)}}},
        {cpsPalette40,
         40,
         8,
         "",
         {{1, "", 0}, {6, "", RGB(128, 0, 0)}, {24, "", RGB(150, 150, 150)}, {40, "", 0xFFFFFF}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        const auto p = paletteFor(c.style);
        // Stops the test when a style has no palette, since the lines below use the result
        // directly.
        ASSERT_TRUE(p);
        EXPECT_EQ(p->cells.size(), c.count);
        EXPECT_EQ(p->columns, c.columns);
        EXPECT_EQ(p->gapRows, QString::fromLatin1(c.gap));
        for (const Cell& cell : c.cells) {
            SCOPED_TRACE(cell.index);
            EXPECT_EQ(p->cells[cell.index - 1].name, QString::fromLatin1(cell.name));
            EXPECT_EQ(p->cells[cell.index - 1].color, cell.color);
        }
        for (const PaletteCell& cell : p->cells)
            EXPECT_NE(cell.color, 0x663300); // the controls' default colour is in no palette
    }
    // The numbers just outside the range, one at either end, are refused and not mapped to a
    // default palette.
    EXPECT_FALSE(paletteFor(15));
    EXPECT_FALSE(paletteFor(-1));
}
