#pragma once
// Column totals by the columns' footer functions: over all rows for the totals row, and
// over each group's records for the group footer rows, which stand under every group when
// the grid is grouped and its layout asks for totals.

#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

namespace widgets {

class GridColumn;
class GridLayout;
class GridRowData;
class GridTableModel;

// The total of `count` values (read through `value`) by a footer function (GridAggregate);
// invalid for none, or when the function has nothing to work on.
QVariant gridAggregate(int aggregate, int count, const std::function<QVariant(int i)>& value);

// A value as a number for a total: whole numbers, doubles and true or false without the
// general conversion, which is slow. False (`d` as the conversion gives it) for no number.
bool gridNumber(const QVariant& v, double& d);

// The same total taken value by value, for a pass that reads each row once for several
// totals: the result is what gridAggregate gives for the values in the same order.
class GridAggregator {
public:
    explicit GridAggregator(int aggregate = 0) : m_aggregate(aggregate) {}
    void add(const QVariant& v);
    // The same, with `number` what gridNumber made of `v` (0 when it is no number).
    void add(const QVariant& v, double number);
    // A value known to be the number `d` (not for the smallest or the largest, which keep
    // the value itself), and a Null.
    void addNumber(double d);
    void addNull() { ++m_count; }
    bool takesNumbers() const;
    QVariant result() const;

private:
    int m_aggregate;
    int m_count = 0;
    double m_sum = 0, m_sumSq = 0, m_nonNull = 0;
    QVariant m_lo, m_hi;
};

// A block of one column's rows read for totals: as numbers where the source gives them so,
// else as values (the smallest or the largest as a total keeps the values).
struct GridNumberBlock {
    std::vector<double> numbers;
    std::vector<quint8> kinds; // GridRowSource::NumberKind
    std::vector<QVariant> values; // where a row is no plain number
    // Rows `first` to first + count - 1 of the table's `columns` (0-based), a block each, each
    // row read once for the columns read as numbers (asNumbers[k] for columns[k]).
    static void readColumns(std::vector<GridNumberBlock>& blocks, const GridTableModel& table,
                            const std::vector<int>& columns, const std::vector<bool>& asNumbers, int first, int count);
    // Row `j` of the block as a number: false for none (`d` as gridNumber leaves it).
    bool number(size_t j, double& d) const;
    // Row `j` added to `total`, with what number() gave for it.
    void addTo(GridAggregator& total, size_t j, double d, bool number) const;
};

// Adds rows `first` to first + count - 1 of the table's `column` (0-based) to `total`, in
// order, a block at a time.
void gridAddRows(GridAggregator& total, const GridTableModel& table, int column, int first, int count);

// What a totals cell shows: the column's footer prefix and its total in the footer format;
// empty for a column without a footer function.
QString gridTotalText(const GridColumn& column, const QVariant& total);

// Footers stand under the groups of a grouped table whose layout shows a totals row and
// has a column with a footer function.
bool groupFootersWanted(const GridLayout& layout, size_t groupLevels);

// The footer row of a group of `count` records at `level` (1 = outermost): per column its
// total (value) and the total in the footer format (text, without the prefix, which the
// grid shows before it and reports print from the column).
GridRowData groupFooterRow(const GridLayout& layout, int groupColumn, int level, int count,
                           const std::function<QVariant(int record, int column)>& value);

// What the grid shows of a footer row for one role (Qt::ItemDataRole) of a column.
QVariant groupFooterData(const GridLayout& layout, const GridRowData& row, int column, int role);

} // namespace widgets
