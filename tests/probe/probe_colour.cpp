// Verbs over the colour controls' pure helpers.
#include "Probe.h"

#include "controls/colour/ColorCells.h"
#include "controls/colour/Palettes.h"

#include "platform/vb/Error.h"

// GetColorString <colour> -> RR,GG,BB
QZ_PROBE("GetColorString") { return TnColorCombo::colorString(int(probe::number(probe::arg(args, 0)))); }

// GetColorStringHex <colour> -> #RRGGBB
QZ_PROBE("GetColorStringHex") { return TnColorCombo::colorStringHex(int(probe::number(probe::arg(args, 0)))); }

// PaletteCell <pick style> <1-based index> -> the cell's colour as #RRGGBB and its name
QZ_PROBE("PaletteCell") {
    const auto palette = TnColorCombo::paletteFor(int(probe::number(probe::arg(args, 0))));
    const int index = int(probe::number(probe::arg(args, 1)));
    if (!palette || index < 1 || index > palette->cells.size())
        throw vb::Error::subscriptOutOfRange();
    const TnColorCombo::PaletteCell& cell = palette->cells[index - 1];
    return QStringList{TnColorCombo::colorStringHex(cell.color), cell.name};
}
