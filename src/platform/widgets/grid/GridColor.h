#pragma once
// OLE colours for the grid: 0x00BBGGRR, and 0x800000nn for the system colour nn.

#include "platform/win/OleColor.h"

namespace widgets {

inline QColor gridColor(int oleColor) { return win::OleToColor(quint32(oleColor)); }

} // namespace widgets
