#include "platform/widgets/grid/GridNumberWidths.h"

#include "platform/widgets/grid/GridGroupTotals.h"
#include "platform/widgets/grid/GridLayout.h"
#include "platform/widgets/grid/GridModel.h"
#include "platform/widgets/grid/GridViews.h"

#include <QFontMetrics>
#include <QHeaderView>

#include <vector>

namespace widgets {

namespace {

// The rows whose values are looked at: all of a small table, the two ends of a large one.
std::vector<std::pair<int, int>> scannedRanges(int rows) {
    if (rows <= kNumberWidthScanRows)
        return {{0, rows}};
    const int end = kNumberWidthScanRows / 2;
    return {{0, end}, {rows - end, rows}};
}

// Formatting every group's total costs more than the rest of a grouped open: as with the
// values, only the largest and the smallest total are formatted and measured.
int widestFooter(const QFontMetrics& cells, const GridColumn& col, const GridGroupModel& groups,
                 const std::vector<QModelIndex>& footers, int column) {
    QVariant most, least;
    double hi = 0, lo = 0;
    int wanted = 0;
    const auto measure = [&](const QVariant& total) {
        return cells.horizontalAdvance(col.totalPrefix() + gridFormat(total, col.totalFormat()));
    };
    for (const QModelIndex& f : footers) {
        const QVariant total = groups.footerTotal(f, column);
        bool number = false;
        const double d = total.isNull() ? 0 : total.toDouble(&number);
        if (!number) {
            if (!total.isNull())
                wanted = std::max(wanted, measure(total));
            continue;
        }
        if (!most.isValid() || d > hi)
            most = total, hi = d;
        if (!least.isValid() || d < lo)
            least = total, lo = d;
    }
    for (const QVariant& total : {most, least})
        if (total.isValid())
            wanted = std::max(wanted, measure(total));
    return wanted;
}

} // namespace

bool fitNumberColumns(GridLayout& layout, const GridTableModel& table, const GridGroupModel& groups,
                      GridTotalsBar& totals, QHeaderView& header) {
    const GridOptions& o = layout.options;
    const int rows = table.rowCount();
    if (o.columnAutoResize || o.viewMode == ViewCard || rows == 0)
        return false;
    const QFontMetrics cells(o.font);
    const int padding = cells.horizontalAdvance(QStringLiteral("00"));
    // A group's totals row is drawn in bold.
    QFont bold = o.font;
    bold.setBold(true);
    const QFontMetrics footerCells(bold);
    std::vector<QModelIndex> footers; // each group's totals row
    if (groupFootersWanted(layout, layout.groups.size()))
        for (const QModelIndex& g : groups.groupIndexes())
            if (const int n = groups.rowCount(g); n > 0 && groups.isFooter(groups.index(n - 1, 0, g)))
                footers.push_back(groups.index(n - 1, 0, g));
    const auto ranges = scannedRanges(rows);
    bool widened = false;
    for (int c = 1; c <= layout.columnCount(); ++c) {
        GridColumn* col = layout.column(c);
        if (!col->visible() || col->sortType() != SortNumeric || col->dropDown())
            continue;
        // The largest and the smallest value are the widest ones to show.
        int hi = -1, lo = -1;
        double most = 0, least = 0;
        for (const auto& [from, to] : ranges)
            for (int r = from; r < to; ++r) {
                const QVariant v = table.value(r, c - 1);
                bool number = false;
                const double d = v.isNull() ? 0 : v.toDouble(&number);
                if (!number)
                    continue;
                if (hi < 0 || d > most)
                    most = d, hi = r;
                if (lo < 0 || d < least)
                    least = d, lo = r;
            }
        int wanted = 0;
        for (const int r : {hi, lo})
            if (r >= 0)
                wanted = std::max(wanted, cells.horizontalAdvance(table.text(r, c - 1)));
        if (o.totalsRow != 0)
            wanted = std::max(wanted, cells.horizontalAdvance(totals.text(c)));
        if (!footers.empty() && col->aggregate() != AggNone)
            wanted = std::max(wanted, widestFooter(footerCells, *col, groups, footers, c));
        if (wanted == 0 || wanted + padding <= header.sectionSize(c - 1))
            continue;
        col->setWidth(pixelsToTwips(wanted + padding));
        header.resizeSection(c - 1, wanted + padding);
        widened = true;
    }
    return widened;
}

} // namespace widgets
