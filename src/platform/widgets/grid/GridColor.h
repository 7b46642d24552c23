#pragma once
// OLE colours for the grid: 0x00BBGGRR, and 0x800000nn for the system colour nn.

#include <QColor>

namespace widgets {

QColor gridColor(int oleColor);
int gridOleColor(const QColor& c);

} // namespace widgets
