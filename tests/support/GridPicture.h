#pragma once
// A grid's rows as drawn, to compare what it shows before and after a step: each group
// header's value, each record's text in one column.
#include "platform/widgets/grid/GridControl.h"

#include <QStringList>

namespace qztest {

inline QStringList gridPicture(const widgets::GridControl& g, int column) {
    QStringList rows;
    for (int r = 1; r <= g.rowCount(); ++r) {
        const widgets::GridRowData d = g.rowData(r);
        rows << (d.rowType == widgets::RowGroupHeader ? "group " + d.groupValueText : d.cellText(column));
    }
    return rows;
}

} // namespace qztest
