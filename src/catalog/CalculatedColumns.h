#pragma once
// Cells the grid asks the program for: a calculated column's formula is the text of the
// recordset column at the same position ("{{Price}}*{{Qty}}"); a column with a drop-down
// list shows the list's text for the stored key.

#include "catalog/PlaceholderSources.h"

#include <QString>
#include <QVariant>

namespace modMain {

// The text of grid column nColIndex (1-based; it reads recordset field nColIndex - 1) on
// the row at vBookmark, formatted with the column's display format; a zero result and any
// failure give "". The grid's recordset stays on that row.
QVariant CalculateGridCell(const catalog::CatalogFields* oEnv, catalog::GridView* grid, qint16 nColIndex,
                           const QVariant& vBookmark, const QString& strFormInstance, double nBeginTime);

} // namespace modMain
