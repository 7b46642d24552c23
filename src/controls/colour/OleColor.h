#pragma once
// OLE colours as the colour controls keep them: signed 32-bit values, 0x00BBGGRR or
// 0x80000000 + n for the system colour n. The conversion is the platform's.

#include "platform/win/OleColor.h"

namespace TnColorCombo {

// The system colours the controls draw with, as the signed values they are kept in.
constexpr int vbHighlightText = static_cast<int>(win::vbHighlightText);
constexpr int vbButtonFace = static_cast<int>(win::vbButtonFace);
constexpr int vbButtonShadow = static_cast<int>(win::vbButtonShadow);
constexpr int vbGrayText = static_cast<int>(win::vbGrayText);
constexpr int vbButtonText = static_cast<int>(win::vbButtonText);
constexpr int vb3DHighlight = static_cast<int>(win::vb3DHighlight);
constexpr int vb3DDKShadow = static_cast<int>(win::vb3DDKShadow);
constexpr int vb3DLight = static_cast<int>(win::vb3DLight);

constexpr int RGB(int r, int g, int b) { return r | (g << 8) | (b << 16); }

inline QColor oleToColor(int ole) { return win::OleToColor(ole); }

} // namespace TnColorCombo
