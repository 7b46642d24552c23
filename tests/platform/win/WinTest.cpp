// Twips, OLE colours and key codes.
#include "platform/win/Keys.h"
#include "platform/win/OleColor.h"
#include "platform/win/Twips.h"
#include "support/TestSupport.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

namespace {

// A twip is 1/1440 inch, so a pixel takes 1440 / dpi twips: 15 at 96 dpi and 12 at 120. Results go
// to the nearest pixel: 22 twips are 1.47 pixels and give 1, 23 are 1.53 and give 2. Negative
// lengths keep their sign.
TEST(Twips, FifteenPerPixelAt96Dpi) {
    const struct {
        double twips;
        double dpi;
        int pixels;
    } cases[] = {
        {15, 96, 1},   {1440, 96, 96},   {0, 96, 0},       {22, 96, 1},  {23, 96, 2},
        {-15, 96, -1}, {1440, 120, 120}, {1440, 144, 144}, {12, 120, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(win::TwipsToPixels(c.twips, c.dpi), c.pixels) << c.twips << " at " << c.dpi;
    // With no dpi passed, the conversion works at 96 dpi, hence 15 twips here against 12 per pixel
    // at 120 dpi two lines down.
    EXPECT_EQ(win::PixelsToTwips(1), 15);
    EXPECT_EQ(win::PixelsToTwips(96), 1440);
    EXPECT_EQ(win::PixelsToTwips(10, 120), 120);
    EXPECT_EQ(win::TwipsToPixels(QRect(150, 300, 1500, 22)), QRect(10, 20, 100, 1));
    // The way back is not exact: the height of 22 twips became 1 pixel above, and that pixel
    // becomes 15 twips.
    EXPECT_EQ(win::PixelsToTwips(QRect(10, 20, 100, 1)), QRect(150, 300, 1500, 15));
}

// A plain OLE colour holds red in its lowest byte and blue in its third, the reverse of the usual
// RRGGBB notation. 0x00C0FFEE is therefore red EE, green FF, blue C0.
TEST(OleColor, PlainAndSystemColours) {
    const struct {
        qint64 ole;
        QColor color;
    } plain[] = {
        {0x000000FF, QColor(255, 0, 0)},        {0x0000FF00, QColor(0, 255, 0)}, {0x00FF0000, QColor(0, 0, 255)},
        {0x00C0FFEE, QColor(0xEE, 0xFF, 0xC0)}, {0x00FFFFFF, Qt::white},         {0, Qt::black},
    };
    for (const auto& c : plain) {
        EXPECT_EQ(win::OleToColor(c.ole), c.color) << std::hex << c.ole;
        EXPECT_EQ(win::ColorToOle(c.color), quint32(c.ole)) << std::hex << c.ole;
    }
    // Alpha has no place in the result and is dropped. An invalid colour gives 0, the same value
    // as black, so the two cannot be told apart afterwards.
    EXPECT_EQ(win::ColorToOle(QColor(1, 2, 3, 40)), 0x00030201u);
    EXPECT_EQ(win::ColorToOle(QColor()), 0u);

    // System colours follow the palette given, whatever its colours are.
    QPalette p;
    // Each role gets a grey of its own, so a lookup that takes the wrong role shows up as a wrong
    // number.
    p.setColor(QPalette::Active, QPalette::Base, QColor(1, 1, 1));
    p.setColor(QPalette::Active, QPalette::Text, QColor(2, 2, 2));
    p.setColor(QPalette::Active, QPalette::Button, QColor(3, 3, 3));
    p.setColor(QPalette::Active, QPalette::Highlight, QColor(4, 4, 4));
    p.setColor(QPalette::Active, QPalette::HighlightedText, QColor(5, 5, 5));
    // Grey text comes from the disabled group: Text is 6 here but 2 in the active group, so mixing
    // up the groups fails the vbGrayText row.
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(6, 6, 6));
    p.setColor(QPalette::Active, QPalette::ButtonText, QColor(7, 7, 7));
    p.setColor(QPalette::Active, QPalette::ToolTipBase, QColor(8, 8, 8));
    // The 64-bit field holds both spellings of a system colour, the unsigned 0x80000063 and the
    // negative Long. An index with no known role, such as 0x63, must give an invalid colour, not
    // some default.
    const struct {
        qint64 ole;
        QColor color;
    } system[] = {
        {win::vbWindowBackground, QColor(1, 1, 1)},
        {win::vbWindowText, QColor(2, 2, 2)},
        {win::vbButtonFace, QColor(3, 3, 3)},
        {win::vbHighlight, QColor(4, 4, 4)},
        {win::vbHighlightText, QColor(5, 5, 5)},
        {win::vbGrayText, QColor(6, 6, 6)},
        {win::vbButtonText, QColor(7, 7, 7)},
        {win::vbInfoBackground, QColor(8, 8, 8)},
        {-2147483633, QColor(3, 3, 3)}, // 0x8000000F read back as a signed Long
        {0x80000063, QColor()},
    };
    for (const auto& c : system)
        EXPECT_EQ(win::OleToColor(c.ole, p), c.color) << std::hex << c.ole;
    EXPECT_TRUE(win::IsSystemColor(-2147483633));
    EXPECT_FALSE(win::IsSystemColor(0x00FFFFFF));
}

// The modifiers help to choose the code. Plus is 107 on the keypad but 187 on the main block, and
// a shifted symbol gives the key it is typed with on a US layout: the exclamation mark gives 49,
// the code of the 1 key. A key that is not known gives 0.
TEST(Keys, VirtualKeysAndShiftMasks) {
    const struct {
        int key;
        Qt::KeyboardModifiers mods;
        int vk;
    } cases[] = {
        {Qt::Key_A, Qt::NoModifier, 65},
        {Qt::Key_Z, Qt::ShiftModifier, 90},
        {Qt::Key_0, Qt::NoModifier, 48},
        {Qt::Key_7, Qt::KeypadModifier, 103},
        {Qt::Key_Exclam, Qt::ShiftModifier, 49},
        {Qt::Key_F1, Qt::NoModifier, 112},
        {Qt::Key_F12, Qt::NoModifier, 123},
        {Qt::Key_Return, Qt::NoModifier, 13},
        {Qt::Key_Enter, Qt::KeypadModifier, 13},
        {Qt::Key_Escape, Qt::NoModifier, 27},
        {Qt::Key_Delete, Qt::NoModifier, 46},
        {Qt::Key_Insert, Qt::NoModifier, 45},
        {Qt::Key_Home, Qt::KeypadModifier, 36},
        {Qt::Key_Down, Qt::NoModifier, 40},
        {Qt::Key_Backtab, Qt::ShiftModifier, 9},
        {Qt::Key_Plus, Qt::KeypadModifier, 107},
        {Qt::Key_Plus, Qt::ShiftModifier, 187},
        {Qt::Key_Minus, Qt::NoModifier, 189},
        {Qt::Key_Asterisk, Qt::KeypadModifier, 106},
        {Qt::Key_Asterisk, Qt::ShiftModifier, 56},
        {Qt::Key_Period, Qt::KeypadModifier, 110},
        {Qt::Key_Slash, Qt::NoModifier, 191},
        {Qt::Key_Control, Qt::ControlModifier, 17},
        {Qt::Key_Shift, Qt::ShiftModifier, 16},
        {Qt::Key_Alt, Qt::AltModifier, 18},
        {Qt::Key_unknown, Qt::NoModifier, 0},
    };
    // Both overloads run over the same rows, so the one taking an event must agree with the one
    // taking key and modifiers.
    for (const auto& c : cases) {
        EXPECT_EQ(win::VirtualKey(c.key, c.mods), c.vk) << std::hex << c.key;
        const QKeyEvent e(QEvent::KeyPress, c.key, c.mods);
        EXPECT_EQ(win::VirtualKey(e), c.vk) << std::hex << c.key;
    }

    // Shift, Control and Alt are the bits 1, 2 and 4 and add up, so all three give 7. Keypad and
    // Meta add nothing, which leaves 2 in the last row.
    const struct {
        Qt::KeyboardModifiers mods;
        int mask;
    } masks[] = {
        {Qt::NoModifier, 0},
        {Qt::ShiftModifier, 1},
        {Qt::ControlModifier, 2},
        {Qt::AltModifier, 4},
        {Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier, 7},
        {Qt::ControlModifier | Qt::KeypadModifier | Qt::MetaModifier, 2},
    };
    for (const auto& m : masks)
        EXPECT_EQ(win::ShiftState(m.mods), m.mask);
}

} // namespace
