/*
 * Converts between OLE colour integers and QColor, resolving system colours through the
 * application palette as it stands at each call.
 */
#include "platform/widgets/grid/GridColor.h"

#include <QApplication>
#include <QPalette>

namespace widgets {

QColor gridColor(int oleColor)
{
    // A system colour arrives as a negative int; unsigned, its top bit can be tested as a plain
    // mask.
    const quint32 v = quint32(oleColor);
    if (v & 0x80000000u) {
        const QPalette p = QApplication::palette();
        switch (v & 0xFF) {
        case 0x05: return p.color(QPalette::Base);             // window background
        case 0x08: return p.color(QPalette::Text);             // window text
        case 0x0C: return p.color(QPalette::Dark);             // application workspace
        case 0x0D: return p.color(QPalette::Highlight);
        case 0x0E: return p.color(QPalette::HighlightedText);
        case 0x0F: return p.color(QPalette::Button);           // button face
        case 0x10: return p.color(QPalette::Mid);              // button shadow
        case 0x11: return p.color(QPalette::Disabled, QPalette::Text);
        case 0x12: return p.color(QPalette::ButtonText);
        case 0x14: return p.color(QPalette::Light);
        case 0x18: return p.color(QPalette::ToolTipBase);
        case 0x17: return p.color(QPalette::ToolTipText);
        // An unlisted index ends here too, so a system colour never reaches the RGB unpacking
        // below.
        default: return p.color(QPalette::Window);
        }
    }
    // Red is the low byte: 0x00FF8000 gives red 0, green 128, blue 255.
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

// Alpha is dropped and the top bit stays clear, so a system colour comes back as fixed RGB.
int gridOleColor(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

} // namespace widgets
