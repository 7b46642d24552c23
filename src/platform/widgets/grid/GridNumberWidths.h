#pragma once
// A number cut short ("983…", "236,027,…") reads as another number: number columns are
// made as wide as their widest value, their total and their groups' totals.

#include <QFont>
#include <QHash>
#include <QHashFunctions>
#include <QString>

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
    Kept cells, groupTotals;
};

// Widens the visible number columns of `layout` that their values or totals do not fit;
// true when a column was widened. The first column shown loses `firstColumnIndent` pixels
// to the indentation of grouped rows. The values looked at are all rows up to
// kNumberWidthScanRows, and the first and last of them beyond (where a sorted column keeps
// its extremes), so that a reload of millions of rows stays cheap.
bool fitNumberColumns(GridLayout& layout, const GridTableModel& table, const GridGroupModel& groups,
                      GridTotalsBar& totals, QHeaderView& header, GridTextWidths& widths, int firstColumnIndent = 0);

inline constexpr int kNumberWidthScanRows = 200000;

} // namespace widgets
