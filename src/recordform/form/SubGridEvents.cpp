// What the record form does with its sub-grids' events: layout changes, edits and row
// writes, opening record forms for their rows, keys, page texts and dragging rows out.
#include "recordform/form/frmSingle.h"

#include "platform/widgets/grid/GridControl.h"

namespace recordform {

void frmSingle::ConnectSubGrid(qint32 nIndex)
{
    widgets::GridControl* grid = gridEditSingle(nIndex);
    if (!grid)
        return;
    auto changed = [this, nIndex] { m_gridSlots[size_t(nIndex)].bGridLayoutChanged = true; };
    connect(grid, &widgets::GridControl::layoutChanged, this, changed);
    connect(grid, &widgets::GridControl::columnHeaderClick, this, changed);
}

} // namespace recordform
