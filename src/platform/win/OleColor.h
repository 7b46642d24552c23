#pragma once
// OLE colours, the form colours are stored in: 0x00BBGGRR for a plain colour, or
// 0x80000000 + index for a system colour that follows the desktop (here: the Qt palette).
// Stored values may come back as signed 32-bit numbers (-2147483633 is 0x8000000F); both
// forms are accepted.

#include <QColor>
#include <QPalette>

namespace win {

using OleColor = quint32;

// The system colours by index, with the names VB gives them.
enum SystemColor : OleColor {
    vbScrollBars = 0x80000000,
    vbDesktop,
    vbActiveTitleBar,
    vbInactiveTitleBar,
    vbMenuBar,
    vbWindowBackground,
    vbWindowFrame,
    vbMenuText,
    vbWindowText,
    vbTitleBarText,
    vbActiveBorder,
    vbInactiveBorder,
    vbApplicationWorkspace,
    vbHighlight,
    vbHighlightText,
    vbButtonFace,
    vbButtonShadow,
    vbGrayText,
    vbButtonText,
    vbInactiveCaptionText,
    vb3DHighlight,
    vb3DDKShadow,
    vb3DLight,
    vbInfoText,
    vbInfoBackground,
};

inline bool IsSystemColor(qint64 ole) { return (quint32(ole) & 0xFF000000u) == 0x80000000u; }

// The colour an OLE colour shows; system colours come from the palette (the application's
// by default). An unknown system colour gives an invalid QColor.
QColor OleToColor(qint64 ole, const QPalette& palette);
QColor OleToColor(qint64 ole);
// 0x00BBGGRR of a colour (alpha is dropped); an invalid colour gives 0 (black).
OleColor ColorToOle(const QColor& color);

} // namespace win
