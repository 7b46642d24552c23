#include "platform/widgets/grid/GridNumberWidths.h"

#include "platform/widgets/grid/GridGroupTotals.h"
#include "platform/widgets/grid/GridLayout.h"
#include "platform/widgets/grid/GridModel.h"
#include "platform/widgets/grid/GridRowSource.h"
#include "platform/widgets/grid/GridViews.h"

#include <QFontMetrics>
#include <QHeaderView>

#include <algorithm>
#include <bit>
#include <vector>

namespace widgets {

namespace {

// The rows whose values are looked at: all of a small table, the two ends of a large one.
std::vector<std::pair<int, int>> scannedRanges(int rows) {
    if (rows <= kNumberWidthScanRows)
        return {{0, rows}};
    return {{0, kNumberWidthEndRows}, {rows - kNumberWidthEndRows, rows}};
}

// Rows given one by one, as runs of consecutive rows.
std::vector<std::pair<int, int>> runsOf(std::vector<int> rows) {
    std::sort(rows.begin(), rows.end());
    std::vector<std::pair<int, int>> runs;
    for (const int r : rows) {
        if (!runs.empty() && r <= runs.back().second)
            runs.back().second = std::max(runs.back().second, r + 1);
        else
            runs.push_back({r, r + 1});
    }
    return runs;
}

// The widths of texts in one font, those measured before taken from `kept`.
class Widths {
public:
    Widths(const QFont& font, GridTextWidths::Kept& kept) : m_metrics(font), m_kept(kept) {
        if (kept.font != font || kept.dpi != m_metrics.fontDpi() || kept.formatter != gridFormatterGeneration())
            kept = {font, m_metrics.fontDpi(), gridFormatterGeneration(), {}, {}};
    }
    int operator()(const QString& text) const {
        return kept(m_kept.widths, text, [&] { return m_metrics.horizontalAdvance(text); });
    }
    // `prefix` and `value` in `format`: a number is not formatted again either.
    int operator()(const QVariant& value, const QString& format, const QString& prefix = QString()) const {
        GridTextWidths::Number key{value.typeId(), 0, format, prefix};
        switch (key.type) {
            case QMetaType::Double: key.bits = std::bit_cast<quint64>(value.toDouble()); break;
            case QMetaType::LongLong:
            case QMetaType::Int:
            case QMetaType::Bool: key.bits = quint64(value.toLongLong()); break;
            default: return (*this)(prefix + gridFormat(value, format));
        }
        return kept(m_kept.formatted, key, [&] { return (*this)(prefix + gridFormat(value, format)); });
    }

private:
    template <class Key, class Measure>
    static int kept(QHash<Key, int>& widths, const Key& key, const Measure& measure) {
        if (const auto it = widths.constFind(key); it != widths.constEnd())
            return *it;
        if (widths.size() >= 256)
            widths.clear();
        const int width = measure();
        widths.insert(key, width);
        return width;
    }

    QFontMetrics m_metrics;
    GridTextWidths::Kept& m_kept;
};

// Formatting every group's total costs more than the rest of a grouped open: as with the
// values, only the largest and the smallest total are formatted and measured.
int widestFooter(const Widths& cells, const GridColumn& col, const std::vector<QVariant>& footerTotals) {
    QVariant most, least;
    double hi = 0, lo = 0;
    int wanted = 0;
    const auto measure = [&](const QVariant& total) { return cells(total, col.totalFormat(), col.totalPrefix()); };
    for (const QVariant& total : footerTotals) {
        double d = 0;
        if (!gridNumber(total, d)) {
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

// A number column being fitted, with what the pass over the rows found for it.
struct Fitted {
    GridColumn* col = nullptr;
    int column = 0; // 1-based
    int hi = -1, lo = -1; // rows of the largest and the smallest value
    double most = 0, least = 0;
    GridAggregator total;
    std::vector<GridAggregator> footers; // one per group's totals row
};

// The visible number columns, none when the grid fits no widths.
std::vector<Fitted> numberColumns(GridLayout& layout, int rows) {
    const GridOptions& o = layout.options;
    std::vector<Fitted> fitted;
    if (o.columnAutoResize || o.viewMode == ViewCard || rows == 0)
        return fitted;
    for (int c = 1; c <= layout.columnCount(); ++c) {
        GridColumn* col = layout.column(c);
        if (col->visible() && col->sortType() == SortNumeric && !col->dropDown())
            fitted.push_back({col, c, -1, -1, 0, 0, GridAggregator(col->aggregate()), {}});
    }
    return fitted;
}

// The largest and the smallest value of each column over `ranges` of rows, a block of rows
// at a time, each row read once for all the columns. With `everyRow` the totals too, and each
// row added to the totals rows it stands under (footerOf, `levels` a row).
void scanRows(std::vector<Fitted>& fitted, const GridTableModel& table, const std::vector<std::pair<int, int>>& ranges,
              bool everyRow, const std::vector<int>& footerOf, int levels) {
    std::vector<GridNumberBlock> blocks(fitted.size());
    std::vector<int> columns;
    std::vector<bool> asNumbers;
    for (const Fitted& f : fitted) {
        columns.push_back(f.column - 1);
        asNumbers.push_back(f.total.takesNumbers());
    }
    for (const auto& [from, to] : ranges)
        for (int at = from; at < to; at += GridTableModel::kValueBlock) {
            const int n = std::min(GridTableModel::kValueBlock, to - at);
            GridNumberBlock::readColumns(blocks, table, columns, asNumbers, at, n);
            for (int r = at; r < at + n; ++r)
                for (size_t i = 0; i < fitted.size(); ++i) {
                    Fitted& f = fitted[i];
                    const GridNumberBlock& b = blocks[i];
                    const size_t j = size_t(r - at);
                    double d = 0;
                    const bool number = b.number(j, d);
                    const auto add = [&](GridAggregator& a) { b.addTo(a, j, d, number); };
                    if (everyRow) {
                        add(f.total);
                        if (!f.footers.empty())
                            for (int l = 0; l < levels; ++l)
                                if (const int k = footerOf[size_t(r) * size_t(levels) + size_t(l)]; k >= 0)
                                    add(f.footers[size_t(k)]);
                    }
                    // The largest and the smallest value are the widest ones to show.
                    if (!number)
                        continue;
                    if (f.hi < 0 || d > f.most)
                        f.most = d, f.hi = r;
                    if (f.lo < 0 || d < f.least)
                        f.least = d, f.lo = r;
                }
        }
}

// The width of the widest of the values the scan found for `f`.
int widestValue(const Widths& cells, const GridTableModel& table, const Fitted& f) {
    int wanted = 0;
    for (const int r : {f.hi, f.lo})
        if (r >= 0)
            wanted = std::max(wanted, cells(table.value(r, f.column - 1), f.col->format()));
    return wanted;
}

// The 1-based column shown first: it gives room to the groups' indentation on every row.
int firstShownColumn(const QHeaderView& header) {
    for (int v = 0; v < header.count(); ++v)
        if (const int logical = header.logicalIndex(v); !header.isSectionHidden(logical))
            return logical + 1;
    return 0;
}

// Widens `f`'s column to `wanted` pixels of text and the padding; true when it was narrower.
bool widen(const Fitted& f, int wanted, int padding, QHeaderView& header) {
    // Against the column's own width: while painting is held the header may still show
    // the width of the column that stood there before.
    if (wanted == 0 || wanted + padding <= std::max(4, twipsToPixels(f.col->width())))
        return false;
    f.col->setWidth(pixelsToTwips(wanted + padding));
    header.resizeSection(f.column - 1, wanted + padding);
    return true;
}

} // namespace

bool fitNumberColumns(GridLayout& layout, const GridTableModel& table, const GridGroupModel& groups,
                      GridTotalsBar& totals, QHeaderView& header, GridTextWidths& widths, int firstColumnIndent) {
    const GridOptions& o = layout.options;
    const int rows = table.rowCount();
    std::vector<Fitted> fitted = numberColumns(layout, rows);
    if (fitted.empty())
        return false;
    const Widths cells(o.font, widths.cells);
    const int padding = cells(QStringLiteral("00"));
    // A group's totals row is drawn in bold.
    QFont bold = o.font;
    bold.setBold(true);
    const Widths footerCells(bold, widths.groupTotals);
    std::vector<QModelIndex> footers; // each group's totals row
    if (groupFootersWanted(layout, layout.groups.size()))
        for (const QModelIndex& g : groups.groupIndexes())
            if (const int n = groups.rowCount(g); n > 0 && groups.isFooter(groups.index(n - 1, 0, g)))
                footers.push_back(groups.index(n - 1, 0, g));
    const auto ranges = scannedRanges(rows);
    // Every row looked at: the totals come from the same pass as the widest values, each
    // row read once for all the columns.
    const bool everyRow = ranges.size() == 1;
    // A row stands under one totals row per level of grouping.
    const int levels = std::max(1, groups.groupCount());
    std::vector<int> footerOf;
    std::vector<unsigned char> under;
    if (everyRow && !footers.empty()) {
        footerOf.assign(size_t(rows) * size_t(levels), -1);
        under.assign(size_t(rows), 0);
        for (size_t f = 0; f < footers.size(); ++f) {
            const auto [first, count] = groups.footerSpan(footers[f]);
            for (int p = first; p < first + count; ++p)
                if (const int r = groups.sourceOfPosition(p); r >= 0 && under[size_t(r)] < levels)
                    footerOf[size_t(r) * size_t(levels) + under[size_t(r)]++] = int(f);
        }
        for (Fitted& f : fitted)
            if (f.col->aggregate() != AggNone)
                f.footers.assign(footers.size(), GridAggregator(f.col->aggregate()));
    }
    scanRows(fitted, table, ranges, everyRow, footerOf, levels);
    const int first = firstShownColumn(header);
    const Widths bar(totals.font(), widths.totalsBar);
    bool widened = false;
    for (Fitted& f : fitted) {
        const int c = f.column;
        int wanted = widestValue(cells, table, f);
        // The total's text is measured by its value, as the cells' are; the bar writes it out
        // when it shows it.
        // Over many rows only a total already worked out: the bar works the others out over
        // several turns, and the columns are fitted again then.
        if (o.totalsRow != 0 && !everyRow)
            wanted = std::max(wanted, cells(totals.readyText(c)));
        else if (o.totalsRow != 0 && totals.keepTotal(c, f.total.result()))
            wanted = std::max(wanted, cells(f.total.result(), f.col->totalFormat(), f.col->totalPrefix()));
        // The bar writes the total in its own font.
        if (o.totalsRow != 0 && f.col->aggregate() != AggNone)
            wanted = std::max(wanted, bar(everyRow ? totals.text(c) : totals.readyText(c)));
        // The groups' totals of many rows are worked out as their rows are shown, and
        // fitted then (fitShownNumbers).
        if (!footers.empty() && f.col->aggregate() != AggNone && everyRow) {
            std::vector<QVariant> footerTotals;
            footerTotals.reserve(footers.size());
            for (size_t k = 0; k < footers.size(); ++k)
                footerTotals.push_back(f.footers[k].result());
            wanted = std::max(wanted, widestFooter(footerCells, *f.col, footerTotals));
        }
        if (wanted > 0 && c == first)
            wanted += firstColumnIndent;
        widened = widen(f, wanted, padding, header) || widened;
    }
    return widened;
}

bool fitShownNumbers(GridLayout& layout, const GridTableModel& table, const GridGroupModel& groups,
                     QHeaderView& header, GridTextWidths& widths, int firstColumnIndent, const std::vector<int>& shown,
                     const std::vector<QModelIndex>& shownFooters) {
    const GridOptions& o = layout.options;
    std::vector<Fitted> fitted = numberColumns(layout, table.rowCount());
    if (fitted.empty() || (shown.empty() && shownFooters.empty()))
        return false;
    scanRows(fitted, table, runsOf(shown), false, {}, 1);
    const Widths cells(o.font, widths.cells);
    const int padding = cells(QStringLiteral("00"));
    QFont bold = o.font;
    bold.setBold(true);
    const Widths footerCells(bold, widths.groupTotals);
    const int first = firstShownColumn(header);
    bool widened = false;
    for (Fitted& f : fitted) {
        int wanted = widestValue(cells, table, f);
        // A group's totals row shows its prefix and its total, in bold.
        if (f.col->aggregate() != AggNone)
            for (const QModelIndex& footer : shownFooters)
                wanted = std::max(wanted, footerCells(groups.data(footer.siblingAtColumn(f.column - 1), Qt::DisplayRole).toString()));
        if (wanted > 0 && f.column == first)
            wanted += firstColumnIndent;
        widened = widen(f, wanted, padding, header) || widened;
    }
    return widened;
}

} // namespace widgets
