#include "grid/GridColumns.h"

#include "platform/widgets/grid/GridLayout.h"

namespace modMain {

long FindGridColumn(const QString& strFieldName, const widgets::GridLayout& grid)
{
    for (int i = 1; i <= grid.columnCount(); ++i) {
        const widgets::GridColumn* column = grid.column(i);
        if (column && column->dataField() == strFieldName)
            return i;
    }
    return -1;
}

} // namespace modMain
