#pragma once
// OLE colours as the controls store them: 0x00BBGGRR, or 0x80000000 + n for the
// platform's system colour n, resolved through the application palette.

#include <QColor>

namespace TnColorCombo {

constexpr int oleSystemColor(int index) { return static_cast<int>(0x80000000u | static_cast<unsigned>(index)); }

// The system colours the controls draw with.
constexpr int vbHighlightText = oleSystemColor(14);
constexpr int vbButtonFace = oleSystemColor(15);
constexpr int vbButtonShadow = oleSystemColor(16);
constexpr int vbGrayText = oleSystemColor(17);
constexpr int vbButtonText = oleSystemColor(18);
constexpr int vb3DHighlight = oleSystemColor(20);
constexpr int vb3DDKShadow = oleSystemColor(21);
constexpr int vb3DLight = oleSystemColor(22);

constexpr int RGB(int r, int g, int b) { return r | (g << 8) | (b << 16); }

// The screen colour of an OLE colour; unknown system colours resolve to black.
QColor oleToColor(int ole);

} // namespace TnColorCombo
