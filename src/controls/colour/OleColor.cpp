/*
 * Turns a signed 32-bit colour value into a QColor, either from its three low bytes or, when the
 * top bit is set, from the application palette.
 */
#include "controls/colour/OleColor.h"

#include <QApplication>
#include <QPalette>

namespace TnColorCombo {

QColor oleToColor(int ole) {
    const unsigned u = static_cast<unsigned>(ole);
    // Red is the lowest byte: 0x0000FF gives (255, 0, 0) and 0xFF0000 gives (0, 0, 255).
    if (!(u & 0x80000000u))
        return QColor(u & 0xFF, (u >> 8) & 0xFF, (u >> 16) & 0xFF);
    // Fetched on each call, so a changed palette takes effect at the next conversion.
    const QPalette pal = QApplication::palette();
    switch (u & 0xFF) {
    case 5: return pal.color(QPalette::Base);
    case 8: return pal.color(QPalette::Text);
    case 13: return pal.color(QPalette::Highlight);
    case 14: return pal.color(QPalette::HighlightedText);
    case 15: return pal.color(QPalette::Button);
    case 16: return pal.color(QPalette::Dark);
    case 17: return pal.color(QPalette::Disabled, QPalette::WindowText);
    case 18: return pal.color(QPalette::ButtonText);
    case 20: return pal.color(QPalette::Light);
    case 21: return pal.color(QPalette::Shadow);
    case 22: return pal.color(QPalette::Midlight);
    default: return QColor(Qt::black);
    }
}

} // namespace TnColorCombo
