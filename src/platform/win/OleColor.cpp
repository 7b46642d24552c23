#include "platform/win/OleColor.h"

#include <QGuiApplication>
#include <iterator>

namespace win {
namespace {

struct PaletteColor {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// System colour index -> the palette colour that plays the same part.
const PaletteColor kSystemColors[] = {
    {QPalette::Active, QPalette::Button}, // 0 scroll bars
    {QPalette::Active, QPalette::Dark}, // 1 desktop
    {QPalette::Active, QPalette::Highlight}, // 2 active title bar
    {QPalette::Inactive, QPalette::Highlight}, // 3 inactive title bar
    {QPalette::Active, QPalette::Window}, // 4 menu bar
    {QPalette::Active, QPalette::Base}, // 5 window background
    {QPalette::Active, QPalette::Shadow}, // 6 window frame
    {QPalette::Active, QPalette::WindowText}, // 7 menu text
    {QPalette::Active, QPalette::Text}, // 8 window text
    {QPalette::Active, QPalette::HighlightedText}, // 9 title bar text
    {QPalette::Active, QPalette::Window}, // 10 active border
    {QPalette::Inactive, QPalette::Window}, // 11 inactive border
    {QPalette::Active, QPalette::Dark}, // 12 application workspace
    {QPalette::Active, QPalette::Highlight}, // 13 highlight
    {QPalette::Active, QPalette::HighlightedText}, // 14 highlight text
    {QPalette::Active, QPalette::Button}, // 15 button face
    {QPalette::Active, QPalette::Dark}, // 16 button shadow
    {QPalette::Disabled, QPalette::Text}, // 17 grey text
    {QPalette::Active, QPalette::ButtonText}, // 18 button text
    {QPalette::Inactive, QPalette::HighlightedText}, // 19 inactive title bar text
    {QPalette::Active, QPalette::Light}, // 20 3D highlight
    {QPalette::Active, QPalette::Shadow}, // 21 3D dark shadow
    {QPalette::Active, QPalette::Midlight}, // 22 3D light
    {QPalette::Active, QPalette::ToolTipText}, // 23 tooltip text
    {QPalette::Active, QPalette::ToolTipBase}, // 24 tooltip background
};

} // namespace

QColor OleToColor(qint64 ole, const QPalette& palette) {
    const quint32 value = quint32(ole);
    if (IsSystemColor(value)) {
        const quint32 index = value & 0x00FFFFFFu;
        if (index >= std::size(kSystemColors))
            return QColor();
        return palette.color(kSystemColors[index].group, kSystemColors[index].role);
    }
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

QColor OleToColor(qint64 ole) { return OleToColor(ole, QGuiApplication::palette()); }

OleColor ColorToOle(const QColor& color) {
    if (!color.isValid())
        return 0;
    const QColor rgb = color.toRgb();
    return OleColor(rgb.red()) | (OleColor(rgb.green()) << 8) | (OleColor(rgb.blue()) << 16);
}

} // namespace win
