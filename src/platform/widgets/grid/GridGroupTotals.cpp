/*
 * Works out column totals and prepares them as group footer rows. A GridAggregator takes values
 * one at a time into running counts, sums and extremes, and result() reads the total off them.
 * gridAggregate feeds it through a callback; gridAddRows feeds it from the table in blocks, where
 * GridNumberBlock fetches plain numbers in bulk and falls back to QVariants for the rest.
 * groupFooterRow computes a footer's values and texts once, and groupFooterData answers the view's
 * roles from that row and the layout.
 */
#include "platform/widgets/grid/GridGroupTotals.h"

#include "platform/vb/Format.h"

#include "platform/widgets/grid/GridColor.h"
#include "platform/widgets/grid/GridLayout.h"
#include "platform/widgets/grid/GridModel.h"
#include "platform/widgets/grid/GridRowSource.h"
#include "platform/widgets/grid/GridRowData.h"

#include <QBrush>
#include <QFont>

#include <algorithm>
#include <cmath>

namespace widgets {

QVariant gridAggregate(int aggregate, int count, const std::function<QVariant(int i)>& value) {
    if (aggregate == AggNone)
        return {};
    GridAggregator total(aggregate);
    for (int r = 0; r < count; ++r)
        total.add(value(r));
    return total.result();
}

bool gridNumber(const QVariant& v, double& d) {
    switch (v.typeId()) {
        case QMetaType::Double: d = *static_cast<const double*>(v.constData()); return true;
        case QMetaType::LongLong: d = double(*static_cast<const qlonglong*>(v.constData())); return true;
        case QMetaType::Int: d = *static_cast<const int*>(v.constData()); return true;
        case QMetaType::Bool: d = *static_cast<const bool*>(v.constData()) ? 1 : 0; return true;
        default: {
            bool number = false;
            d = v.isNull() ? 0 : v.toDouble(&number);
            return number;
        }
    }
}

// Whether gridNumber found a number is not asked here: a text without one joins as 0 and still
// counts. "abc" and 10 therefore average 5.
void GridAggregator::add(const QVariant& v) {
    double d = 0;
    gridNumber(v, d);
    add(v, d);
}

// A Null raises the record count alone, so it weighs in neither the sum nor the average. What
// passes both checks is meant for the smallest or largest, which compare the values themselves and
// leave the number unused.
void GridAggregator::add(const QVariant& v, double d) {
    if (!v.isValid() || v.metaType().id() == QMetaType::Nullptr)
        return addNull();
    if (takesNumbers())
        return addNumber(d);
    ++m_count;
    m_nonNull += 1;
    // Only a strictly smaller value replaces the held one, so the first of equal values stays, and
    // so does the held one when the two cannot be ordered.
    if (!m_lo.isValid() || QVariant::compare(v, m_lo) == QPartialOrdering::Less)
        m_lo = v;
    if (!m_hi.isValid() || QVariant::compare(v, m_hi) == QPartialOrdering::Greater)
        m_hi = v;
}

void GridAggregator::addNumber(double d) {
    ++m_count;
    if (m_aggregate == AggNone)
        return;
    m_nonNull += 1;
    m_sum += d;
    m_sumSq += d * d;
}

bool GridAggregator::takesNumbers() const { return m_aggregate != AggMin && m_aggregate != AggMax; }

// For 5, Null and 7 the count is 3, the value count 2, the sum 12 and the average 6. Without
// values the counts and the sum are 0, while the average, the extremes and the deviation are
// invalid.
QVariant GridAggregator::result() const {
    switch (m_aggregate) {
        case AggCount: return double(m_count);
        case AggSum: return m_sum;
        case AggAverage: return m_nonNull > 0 ? QVariant(m_sum / m_nonNull) : QVariant();
        case AggMin: return m_lo;
        case AggMax: return m_hi;
        case AggStdDev:
            // The sample deviation from the running sums: 2, 4 and 6 give m_sum 12 and m_sumSq 56,
            // so (56 - 144 / 3) / 2 = 4 and the root is 2. Rounding can push the difference just
            // below zero, where the root would be NaN; the max prevents that.
            return m_nonNull > 1
                ? QVariant(std::sqrt(std::max(0.0, (m_sumSq - m_sum * m_sum / m_nonNull) / (m_nonNull - 1))))
                : QVariant();
        case AggValueCount: return m_nonNull;
        default: return {};
    }
}

// `blocks` must already hold an entry for each column, and asNumbers must be as long as columns.
// The same blocks may be passed again for the next rows, which reuses their buffers.
void GridNumberBlock::readColumns(std::vector<GridNumberBlock>& blocks, const GridTableModel& table,
                                  const std::vector<int>& columns, const std::vector<bool>& asNumbers, int first,
                                  int count) {
    std::vector<int> read;
    std::vector<double*> out;
    std::vector<quint8*> kinds;
    for (size_t k = 0; k < columns.size(); ++k) {
        GridNumberBlock& b = blocks[k];
        b.numbers.resize(size_t(count));
        // Each row starts as NumberOther, which also wipes the kinds of an earlier block. A column
        // not read as numbers keeps this mark and is therefore fetched as values below.
        b.kinds.assign(size_t(count), quint8(GridRowSource::NumberOther));
        if (asNumbers[k]) {
            read.push_back(columns[k]);
            out.push_back(b.numbers.data());
            kinds.push_back(b.kinds.data());
        }
    }
    if (!read.empty())
        table.numbersOfColumns(read, first, count, out.data(), kinds.data());
    for (size_t k = 0; k < columns.size(); ++k) {
        GridNumberBlock& b = blocks[k];
        b.values.clear();
        // One such row is enough to fetch the whole block as values, so that row j has the same
        // index in all three vectors. Otherwise values stays empty, and number() and addTo() index
        // it only for rows marked NumberOther.
        if (std::find(b.kinds.begin(), b.kinds.end(), quint8(GridRowSource::NumberOther)) != b.kinds.end()) {
            b.values.resize(size_t(count));
            table.values(columns[k], first, count, b.values.data());
        }
    }
}

// A kind that is neither NumberValue nor NumberOther gives 0 and false, which addTo() then counts
// as a Null.
bool GridNumberBlock::number(size_t j, double& d) const {
    const quint8 kind = kinds[j];
    d = kind == GridRowSource::NumberValue ? numbers[j] : 0;
    return kind == GridRowSource::NumberOther ? gridNumber(values[j], d) : kind == GridRowSource::NumberValue;
}

void GridNumberBlock::addTo(GridAggregator& total, size_t j, double d, bool number) const {
    if (kinds[j] == GridRowSource::NumberOther)
        total.add(values[j], d);
    else if (number)
        total.addNumber(d);
    else
        total.addNull();
}

// Passing takesNumbers() on is what keeps addNumber() away from a smallest or largest total: its
// rows all stay NumberOther and reach add() as values. The last block is cut to the rows left, and
// a count of 0 reads nothing.
void gridAddRows(GridAggregator& total, const GridTableModel& table, int column, int first, int count) {
    std::vector<GridNumberBlock> blocks(1);
    const GridNumberBlock& b = blocks[0];
    for (int at = first, to = first + count; at < to; at += GridTableModel::kValueBlock) {
        const int n = std::min(GridTableModel::kValueBlock, to - at);
        GridNumberBlock::readColumns(blocks, table, {column}, {total.takesNumbers()}, at, n);
        for (size_t j = 0; j < size_t(n); ++j) {
            double d = 0;
            const bool number = b.number(j, d);
            b.addTo(total, j, d, number);
        }
    }
}

namespace {

// A count or sum shows every decimal it has, as the values summed do; an average or a
// deviation, which no record holds, is rounded as its format asks.
QString totalFormat(int aggregate, const QVariant& total, const QString& format) {
    if (aggregate == AggAverage || aggregate == AggStdDev)
        return vb::Format(total, format);
    return gridFormat(total, format);
}

} // namespace

QString gridTotalText(const GridColumn& column, const QVariant& total) {
    if (column.aggregate() == AggNone)
        return QString();
    return column.totalPrefix() + totalFormat(column.aggregate(), total, column.totalFormat());
}


bool groupFootersWanted(const GridLayout& layout, size_t groupLevels) {
    if (groupLevels == 0 || layout.options.totalsRow == 0)
        return false;
    for (int c = 1; c <= layout.columnCount(); ++c)
        if (layout.column(c) && layout.column(c)->aggregate() != AggNone)
            return true;
    return false;
}

GridRowData groupFooterRow(const GridLayout& layout, int groupColumn, int level, int count,
                           const std::function<QVariant(int record, int column)>& value) {
    GridRowData d;
    d.rowType = RowGroupFooter;
    d.status = 2;
    d.groupColumn = groupColumn;
    d.groupLevel = level;
    d.groupRowCount = count;
    const int columns = layout.columnCount();
    // Columns count from 1 and these vectors from 0. A column without a footer function keeps an
    // invalid value and an empty text, so the places of the others still match.
    std::vector<QVariant> totals(size_t(std::max(0, columns)));
    std::vector<QString> texts(totals.size());
    for (int c = 1; c <= columns; ++c) {
        const GridColumn* col = layout.column(c);
        if (!col || col->aggregate() == AggNone)
            continue;
        totals[size_t(c - 1)] = gridAggregate(col->aggregate(), count, [&](int i) { return value(i, c); });
        texts[size_t(c - 1)] = totalFormat(col->aggregate(), totals[size_t(c - 1)], col->totalFormat());
    }
    d.setValues(std::move(totals), std::move(texts));
    return d;
}

QVariant groupFooterData(const GridLayout& layout, const GridRowData& row, int column, int role) {
    const GridColumn* col = layout.column(column);
    switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            return col && col->aggregate() != AggNone ? QVariant(col->totalPrefix() + row.cellText(column))
                                                      : QVariant();
        case ValueRole: return row.value(column);
        case Qt::BackgroundRole: return QBrush(gridColor(layout.options.groupRowBackColor));
        case Qt::ForegroundRole: return QBrush(gridColor(layout.options.groupRowForeColor));
        case Qt::FontRole: {
            QFont f = layout.options.font;
            f.setBold(true);
            return f;
        }
        case Qt::TextAlignmentRole: {
            const int a = col ? col->textAlignment() : 0;
            return int((a == AlignRight        ? Qt::AlignRight
                            : a == AlignCenter ? Qt::AlignHCenter
                                               : Qt::AlignLeft) |
                       Qt::AlignVCenter);
        }
        default: return {};
    }
}

} // namespace widgets
