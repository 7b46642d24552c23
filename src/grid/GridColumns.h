#pragma once
// Column lookups shared by the catalog build and the link commands.

#include <QString>

namespace widgets { class GridLayout; }

namespace modMain {

// The 1-based index of the first column whose data field equals strFieldName exactly
// (case counts); -1 when no column has it.
long FindGridColumn(const QString& strFieldName, const widgets::GridLayout& grid);

} // namespace modMain
