#pragma once
// Colour values, the desktop work area and the resource panel, between the program and
// the display. Colours are OLE colours (0x00BBGGRR, or 0x800000nn for a system colour);
// the work area is in twips.

#include <QtGlobal>

namespace modMain {

// The plain 0x00BBGGRR value a colour shows (system colours resolved from the current
// palette); -1 for a value that names no colour. The palette argument is not used.
qint32 TranslateColor(qint64 colour, qint64 palette = 0);

// The primary screen without panels and docks, in twips. Failure (no screen): the box
// "Error getting work area." and the out values keep what they held.
void GetWorkArea(int& left, int& top, int& width, int& height);

// The free-resources meter of old Windows versions has no counterpart here: as on a
// system without the meter, the "Memory" panel is left untouched.
void ShowFreeResources();

} // namespace modMain
