#pragma once
// Column lookups shared by the catalog build and the link commands, and what a grid's
// columns do when they join or leave its grouping.

#include <QString>

namespace widgets {
class GridLayout;
}

namespace modMain {

// The 1-based index of the first column whose data field equals strFieldName exactly
// (case counts); -1 when no column has it.
long FindGridColumn(const QString& strFieldName, const widgets::GridLayout& grid);

// A column that joins the grouping (code 0) is hidden: its values head the groups. One
// that leaves it (code 1) is shown again, so taking a grouping away never takes the
// column out of the grid. Other codes change nothing.
void ApplyGroupChange(widgets::GridLayout& grid, int column, int code);

} // namespace modMain
