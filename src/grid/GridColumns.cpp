/*
 * Looks up a layout's columns by data field, and hides or shows a column as it joins or leaves the
 * grouping.
 */
#include "grid/GridColumns.h"

#include "platform/widgets/grid/GridLayout.h"

namespace modMain {

long FindGridColumn(const QString& strFieldName, const widgets::GridLayout& grid) {
    for (int i = 1; i <= grid.columnCount(); ++i) {
        const widgets::GridColumn* column = grid.column(i);
        if (column && column->dataField() == strFieldName)
            return i;
    }
    return -1;
}

void ApplyGroupChange(widgets::GridLayout& grid, int column, int code) {
    widgets::GridColumn* c = grid.column(column);
    // An index for which the layout has no column changes nothing.
    if (!c)
        return;
    if (code == 0)
        c->setVisible(false);
    else if (code == 1)
        c->setVisible(true);
}

} // namespace modMain
