#pragma once
// Column totals by the columns' footer functions: over all rows for the totals row, and
// over each group's records for the group footer rows, which stand under every group when
// the grid is grouped and its layout asks for totals.

#include <QString>
#include <QVariant>

#include <functional>

namespace widgets {

class GridColumn;
class GridLayout;
class GridRowData;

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
