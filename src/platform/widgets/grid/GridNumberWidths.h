#pragma once
// A number cut short ("983…", "236,027,…") reads as another number: number columns are
// made as wide as their widest value, their total and their groups' totals.

#include <QFont>
#include <QHash>
#include <QHashFunctions>
#include <QModelIndex>
#include <QString>

#include <vector>

class QHeaderView;

namespace widgets {

class GridLayout;
class GridTableModel;
class GridGroupModel;
class GridTotalsBar;

// The widths of the texts a grid measured last, in its cells' font and in the bold one of
// its groups' totals rows. A grid shows mostly the same numbers again after each refresh (a
// record saved, the catalog opened again), and shaping a text is most of measuring it.
struct GridTextWidths {
    // A number shown in a format after a prefix.
    struct Number {
        int type = 0; // QMetaType id
        quint64 bits = 0; // the double's bits, or the whole number
        QString format, prefix;
        bool operator==(const Number&) const = default;
        friend size_t qHash(const Number& n, size_t seed = 0) {
            return qHashMulti(seed, n.type, n.bits, n.format, n.prefix);
        }
    };
    struct Kept {
        QFont font;
        qreal dpi = 0;
        int formatter = 0; // gridFormatterGeneration
        QHash<QString, int> widths; // by text
        QHash<Number, int> formatted;
    };
    Kept cells, groupTotals, totalsBar;
};

// Widens the visible number columns of `layout` that their values or totals do not fit;
// true when a column was widened. The first column shown loses `firstColumnIndent` pixels
// to the indentation of grouped rows. The values looked at are all rows up to
// kNumberWidthScanRows, and beyond only the first and last kNumberWidthEndRows (where a
// sorted column keeps its extremes): a find or a reload of millions of rows is a short
// turn. The rows of a large table are fitted as they come on show (fitShownNumbers).
bool fitNumberColumns(GridLayout& layout, const GridTableModel& table, const GridGroupModel& groups,
                      GridTotalsBar& totals, QHeaderView& header, GridTextWidths& widths, int firstColumnIndent = 0);

// Widens the visible number columns that the rows on show do not fit: `shown` (rows of the
// table) and `shownFooters` (the groups' totals rows, indexes of `groups`). True when a
// column was widened.
bool fitShownNumbers(GridLayout& layout, const GridTableModel& table, const GridGroupModel& groups,
                     QHeaderView& header, GridTextWidths& widths, int firstColumnIndent, const std::vector<int>& shown,
                     const std::vector<QModelIndex>& shownFooters);

inline constexpr int kNumberWidthScanRows = 20000;
inline constexpr int kNumberWidthEndRows = 2000;

} // namespace widgets
