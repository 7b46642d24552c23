/*
 * Builds the colour list, column count and separator positions for each pick style. paletteFor
 * picks a builder and returns a fresh Palette by value, so a caller may change its copy freely.
 * Cells are stored in reading order and rows exist only through the column count, so adding or
 * removing a cell shifts all that follow. The separator positions count rows too and must be kept
 * in step with the cells.
 */
#include "controls/colour/Palettes.h"

#include "controls/colour/OleColor.h"

namespace TnColorCombo {
namespace {

// Table entry with separate channels, so the tables read as red, green, blue; add() packs them
// into the stored form.
struct Rgb {
    const char* name;
    int r, g, b;
};

void add(Palette& p, std::initializer_list<Rgb> cells) {
    for (const Rgb& c : cells)
        p.cells.append({QString::fromLatin1(c.name), RGB(c.r, c.g, c.b)});
}

// Appends 16 greys from white down to near black. They fill two rows in an 8-column palette and
// one in a 16-column palette, so the cells before them must end on a full row for the greys to
// start a new one.
void addBlackAndWhiteRow(Palette& p) {
    add(p,
        {{"White", 255, 255, 255},
         {"", 239, 239, 239},
         {"", 222, 223, 222},
         {"", 206, 207, 206},
         {"", 189, 190, 189},
         {"", 173, 174, 173},
         {"", 156, 158, 156},
         {"", 140, 142, 140},
         {"", 123, 125, 123},
         {"", 107, 109, 107},
         {"", 90, 93, 90},
         {"", 74, 77, 74},
         {"", 57, 60, 57},
         {"", 41, 44, 41},
         {"", 24, 28, 24},
         {"", 8, 12, 8}});
}

Palette standard16(bool withBW) {
    Palette p;
    add(p,
        {{"Black", 0, 0, 0},
         {"White", 255, 255, 255},
         {"Green", 0, 130, 0},
         {"Maroon", 132, 0, 0},
         {"Olive", 130, 132, 0},
         {"Navy", 0, 0, 132},
         {"Purple", 132, 0, 132},
         {"Gray", 132, 130, 132},
         {"Yellow", 255, 255, 0},
         {"Lime", 0, 255, 0},
         {"Aqua", 0, 255, 255},
         {"Fushia", 255, 0, 255},
         {"Silver", 198, 195, 198},
         {"Red", 255, 0, 0},
         {"Blue", 0, 0, 255},
         {"Teal", 0, 127, 127}});
    if (withBW) {
        addBlackAndWhiteRow(p);
        // The 16 colours fill two rows of the default 8 columns, so the gap falls between them and
        // the greys. The semicolons on both sides keep a search for one row number from matching
        // inside a longer one, such as 6 within 16.
        p.gapRows = QStringLiteral(";2;");
    }
    return p;
}

// Ramps of one channel (or grey): 16 steps of 16 in 8 columns, else 256 steps in 16.
Palette ramp(int steps, int rMask, int gMask, int bMask) {
    // Each mask is 0xFF to let the step value through or 0 to hold that channel at zero: at v = 32
    // the masks 0xFF, 0, 0 give (32, 0, 0), and three masks of 0xFF give the grey (32, 32, 32).
    Palette p;
    // The short ramp runs 0, 16, 32 up to 240 and so ends below full intensity; the long one
    // reaches 255. Any count other than 16 yields the long ramp.
    const int step = steps == 16 ? 16 : 1;
    p.columns = steps == 16 ? 8 : 16;
    for (int v = 0; v < 256; v += step)
        p.cells.append({QString(), RGB(v & rMask, v & gMask, v & bMask)});
    return p;
}

// Forty unnamed colours, five rows of the default 8 columns.
Palette palette40() {
    Palette p;
    add(p, {{"", 0, 0, 0},       {"", 0, 51, 153},    {"", 0, 51, 51},     {"", 0, 51, 0},      {"", 102, 51, 0},
            {"", 128, 0, 0},     {"", 153, 51, 51},   {"", 51, 51, 51},    {"", 0, 0, 128},     {"", 0, 102, 255},
            {"", 0, 128, 128},   {"", 0, 128, 0},     {"", 128, 128, 0},   {"", 255, 0, 0},     {"", 153, 102, 102},
            {"", 128, 128, 128}, {"", 0, 0, 255},     {"", 0, 153, 255},   {"", 0, 204, 153},   {"", 102, 153, 51},
            {"", 204, 204, 51},  {"", 255, 102, 51},  {"", 128, 0, 128},   {"", 150, 150, 150}, {"", 255, 0, 255},
            {"", 0, 204, 255},   {"", 0, 255, 255},   {"", 0, 255, 0},     {"", 255, 255, 0},   {"", 255, 204, 0},
            {"", 102, 51, 153},  {"", 192, 192, 192}, {"", 204, 153, 255}, {"", 153, 204, 255}, {"", 153, 255, 255},
            {"", 204, 255, 204}, {"", 255, 255, 204}, {"", 255, 204, 153}, {"", 255, 153, 204}, {"", 255, 255, 255}});
    return p;
}

Palette palette48(bool withBW) {
    Palette p;
    add(p,
        {{"White", 255, 255, 255},
         {"", 198, 195, 255},
         {"", 198, 227, 255},
         {"", 198, 255, 255},
         {"", 198, 255, 198},
         {"", 255, 255, 198},
         {"", 255, 195, 198},
         {"", 255, 195, 255},
         {"", 231, 227, 231},
         {"", 132, 130, 255},
         {"", 132, 195, 255},
         {"", 132, 255, 255},
         {"", 132, 255, 132},
         {"", 255, 255, 132},
         {"", 255, 130, 132},
         {"", 255, 130, 255},
         {"Silver", 198, 195, 198},
         {"Blue", 0, 0, 255},
         {"", 0, 130, 255},
         {"Aqua", 0, 255, 255},
         {"Lime", 0, 255, 0},
         {"Yellow", 255, 255, 0},
         {"Red", 255, 0, 0},
         {"Fushia", 255, 0, 255},
         {"Gray", 132, 130, 132},
         {"", 0, 0, 198},
         {"", 0, 65, 198},
         {"", 0, 195, 198},
         {"", 0, 195, 0},
         {"", 198, 195, 0},
         {"", 198, 0, 0},
         {"", 198, 0, 198},
         {"", 66, 65, 66},
         {"Navy", 0, 0, 132},
         {"", 0, 65, 132},
         {"", 0, 130, 132},
         {"Green", 0, 130, 0},
         {"", 132, 130, 0},
         {"Maroon", 132, 0, 0},
         {"Purple", 132, 0, 132},
         {"Black", 0, 0, 0},
         {"", 0, 0, 66},
         {"", 66, 65, 132},
         {"", 0, 65, 66},
         {"", 0, 65, 0},
         {"", 66, 65, 0},
         {"", 66, 0, 0},
         {"", 66, 0, 66}});
    if (withBW) {
        addBlackAndWhiteRow(p);
        // The 48 colours fill six rows of 8, so the gap falls just before the greys.
        p.gapRows = QStringLiteral(";6;");
    }
    return p;
}

// A cube of six levels per channel gives 216 colours, and black cells fill it up to 256, which is
// 16 full rows of 16.
Palette palette256(bool withBW) {
    static const int redBlue[6] = {0, 49, 99, 156, 206, 255};
    static const int green[6] = {0, 48, 101, 154, 207, 255};
    Palette p;
    p.columns = 16;
    // Red varies fastest, then blue, then green, so the cell index is 36 * green level + 6 * blue
    // level + red level. Pure blue has levels 0, 5, 0 and lands at index 30, counted from zero.
    for (int g : green)
        for (int b : redBlue)
            for (int r : redBlue) {
                QString name;
                // Only the eight corners of the cube, where each channel is 0 or 255, have names;
                // the rest keep an empty one.
                if (g == 0 || g == 255) {
                    static const char* names[2][2][2] = {{{"Black", "Red"}, {"Blue", "Fushia"}},
                                                         {{"Lime", "Yellow"}, {"Aqua", "White"}}};
                    if ((r == 0 || r == 255) && (b == 0 || b == 255))
                        name = QString::fromLatin1(names[g == 255][b == 255][r == 255]);
                }
                p.cells.append({name, RGB(r, g, b)});
            }
    // 216 + 40 = 256. Without this filling the last colour row would be partly empty and the greys
    // would start in the middle of it.
    for (int i = 0; i < 40; ++i)
        p.cells.append({QStringLiteral("Black"), 0});
    if (withBW) {
        addBlackAndWhiteRow(p);
        p.gapRows = QStringLiteral(";16;");
    }
    return p;
}

} // namespace

// Builds the palette anew on each call. A caller must test the result, since a number outside the
// listed styles gives no palette.
std::optional<Palette> paletteFor(int pickStyle) {
    switch (pickStyle) {
        case cpsStandard: return standard16(false);
        case cpsStandardWithBW: return standard16(true);
        case cpsGreyScale16: return ramp(16, 0xFF, 0xFF, 0xFF);
        case cpsGreyScale256: return ramp(256, 0xFF, 0xFF, 0xFF);
        case cpsPalette48: return palette48(false);
        case cpsPalette48WithBW: return palette48(true);
        case cpsPalette256: return palette256(false);
        case cpsPalette256WithBW: return palette256(true);
        case cpsPaletteRed256: return ramp(256, 0xFF, 0, 0);
        case cpsPaletteGreen256: return ramp(256, 0, 0xFF, 0);
        case cpsPaletteBlue256: return ramp(256, 0, 0, 0xFF);
        case cpsPaletteRed16: return ramp(16, 0xFF, 0, 0);
        case cpsPaletteGreen16: return ramp(16, 0, 0xFF, 0);
        case cpsPaletteBlue16: return ramp(16, 0, 0, 0xFF);
        case cpsPalette40: return palette40();
        default: return std::nullopt;
    }
}

} // namespace TnColorCombo
