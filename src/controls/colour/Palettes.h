#pragma once
// The fifteen fixed palettes of the palette grid, by pick style.

#include <QList>
#include <QString>
#include <optional>

namespace TnColorCombo {

enum ComboPickStyles {
    cpsStandard = 0,
    cpsStandardWithBW = 1,
    cpsGreyScale16 = 2,
    cpsGreyScale256 = 3,
    cpsPalette48 = 4,
    cpsPalette48WithBW = 5,
    cpsPalette256 = 6,
    cpsPalette256WithBW = 7,
    cpsPaletteRed256 = 8,
    cpsPaletteGreen256 = 9,
    cpsPaletteBlue256 = 10,
    cpsPaletteRed16 = 11,
    cpsPaletteGreen16 = 12,
    cpsPaletteBlue16 = 13,
    cpsPalette40 = 14,
};

struct PaletteCell {
    QString name; // empty for unnamed cells
    int color;
};

struct Palette {
    QList<PaletteCell> cells;
    int columns = 8;
    QString gapRows; // row counts after which a separator gap is left, each in ";": ";6;"
};

// The palette a pick style loads; none for a style outside 0..14.
std::optional<Palette> paletteFor(int pickStyle);

} // namespace TnColorCombo
