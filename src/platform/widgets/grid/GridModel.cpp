#include "platform/widgets/grid/GridModel.h"

#include "platform/widgets/grid/GridGroupTotals.h"

#include "platform/vb/Format.h"
#include "platform/vb/TextHash.h"
#include "platform/widgets/grid/GridBuffer.h"
#include "platform/widgets/grid/GridColor.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/grid/GridRowSource.h"

#include <QScopedValueRollback>
#include <QBrush>
#include <QFont>
#include <QGuiApplication>
#include <QHash>
#include <QLocale>
#include <QMimeData>
#include <QTime>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>
#include <thread>
#include <unordered_map>

namespace widgets {

// ---- formatting ----

namespace {

bool isNullish(const QVariant& v) { return !v.isValid() || v.metaType().id() == QMetaType::Nullptr; }

// The runtime's Format, but a byte field shows nothing and a number shows every decimal it
// holds, whatever its format.
QString defaultFormat(const QVariant& v, const QString& format) {
    if (v.metaType().id() == QMetaType::QByteArray)
        return QString();
    return vb::FormatShown(v, format);
}

GridFormatter& formatter() {
    static GridFormatter f = defaultFormat;
    return f;
}

int& formatterGeneration() {
    static int generation = 0;
    return generation;
}

} // namespace

bool gridShowsCheckBox(const GridColumn& column) {
    return column.editType() == EditCheckBox || column.columnType() == ColumnCheckBox;
}

bool gridChecked(const QVariant& value) { return !isNullish(value) && (value.toBool() || value.toDouble() != 0); }

void setGridFormatter(GridFormatter f) {
    formatter() = f ? std::move(f) : GridFormatter(defaultFormat);
    ++formatterGeneration();
}
int gridFormatterGeneration() { return formatterGeneration(); }
QString gridFormat(const QVariant& value, const QString& format) { return formatter()(value, format); }

// ---- GridTableModel ----

GridTableModel::GridTableModel(GridLayout* layout, QObject* parent) : QAbstractTableModel(parent), m_layout(layout) {}

void GridTableModel::setSource(GridRowSource* source) {
    beginResetModel();
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (m_source) {
        connect(m_source, &GridRowSource::reset, this, [this] {
            beginResetModel();
            m_rows = m_source ? m_source->rowCount() : 0;
            endResetModel();
        });
        connect(m_source, &GridRowSource::rowChanged, this,
                [this](int row) { emit dataChanged(index(row, 0), index(row, std::max(0, columnCount() - 1))); });
        // The rows after the first come in at the end: the rows shown keep their place.
        connect(m_source, &GridRowSource::rowsAdded, this, &GridTableModel::takeRows);
        connect(m_source, &GridRowSource::rowsArrived, this, &GridTableModel::takeRows);
    }
    remap();
    endResetModel();
}

void GridTableModel::takeRows() {
    const int rows = m_source ? m_source->rowCount() : 0;
    if (rows > m_rows) {
        beginInsertRows(QModelIndex(), m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
    } else if (rows < m_rows) {
        beginResetModel();
        m_rows = rows;
        endResetModel();
    }
}

void GridTableModel::relayout() {
    beginResetModel();
    remap();
    endResetModel();
}

void GridTableModel::remap() {
    m_fieldOf.clear();
    QHash<QString, int> seen; // columns bound to each name so far
    for (int c = 1; c <= m_layout->columnCount(); ++c) {
        const QString field = m_layout->column(c)->dataField();
        m_fieldOf.push_back(m_source ? m_source->fieldIndex(field, seen[field.toLower()]++) : -1);
    }
    m_rows = m_source ? m_source->rowCount() : 0;
}

int GridTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() || !m_source ? 0 : m_rows; }

int GridTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_layout->columnCount();
}

QVariant GridTableModel::value(int row, int column) const {
    const int f = fieldOf(column);
    return f < 0 || !m_source ? QVariant() : m_source->value(row, f);
}

void GridTableModel::values(int column, int first, int count, QVariant* out) const {
    const int f = fieldOf(column);
    if (f < 0 || !m_source)
        std::fill(out, out + count, QVariant());
    else
        m_source->values(f, first, count, out);
}

void GridTableModel::numbers(int column, int first, int count, double* out, quint8* kinds) const {
    const int f = fieldOf(column);
    if (f < 0 || !m_source)
        std::fill(kinds, kinds + count, quint8(GridRowSource::NumberNull));
    else
        m_source->numbers(f, first, count, out, kinds);
}

void GridTableModel::numbersOfColumns(const std::vector<int>& columns, int first, int count, double* const* out,
                                      quint8* const* kinds) const {
    std::vector<int> fields;
    std::vector<double*> fieldOut;
    std::vector<quint8*> fieldKinds;
    for (size_t k = 0; k < columns.size(); ++k) {
        const int f = fieldOf(columns[k]);
        if (f < 0 || !m_source) {
            std::fill(kinds[k], kinds[k] + count, quint8(GridRowSource::NumberNull));
            continue;
        }
        fields.push_back(f);
        fieldOut.push_back(out[k]);
        fieldKinds.push_back(kinds[k]);
    }
    if (!fields.empty())
        m_source->numbersOfFields(fields, first, count, fieldOut.data(), fieldKinds.data());
}

QString GridTableModel::textOf(const QVariant& v, int column) const {
    const GridColumn* col = m_layout->column(column + 1);
    if (!col)
        return QString();
    if (GridControl* dd = col->dropDown()) {
        const QString replaced = dd->replaceText(v);
        if (!replaced.isNull())
            return replaced;
    }
    return gridFormat(v, col->format());
}

QString GridTableModel::text(int row, int column) const { return textOf(value(row, column), column); }

QVariant GridTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return QVariant();
    switch (role) {
        case Qt::DisplayRole: return text(index.row(), index.column());
        case Qt::EditRole:
        case ValueRole: return value(index.row(), index.column());
        default: return QVariant();
    }
}

QVariant GridTableModel::headerData(int section, Qt::Orientation o, int role) const {
    const GridColumn* col = m_layout->column(section + 1);
    if (o == Qt::Horizontal && col && role == Qt::DisplayRole)
        return col->caption();
    return QVariant();
}

void waitForEveryRow(GridRowSource& source) {
    if (!source.rowsArriving())
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    source.waitForRows();
    QGuiApplication::restoreOverrideCursor();
}

// ---- GridGroupModel ----

struct GridGroupModel::Plan {
    std::vector<GridSortKey> groups; // of columns present
    std::vector<GridKeyColumn> keys; // the groups', then the sort keys'
    size_t levels = 0;
    bool footers = false;
    std::vector<GridSortKey> layoutGroups, layoutSortKeys; // as the layout had them
    int rows = 0, trailing = 0;
};

struct GridGroupModel::Job {
    Plan plan;
    std::atomic<bool> cancel{false}, done{false};
    std::atomic<qint64> read{0}; // key values read
    bool failed = false;
    GridBuffer<int> order, inverse;
    std::vector<Node> nodes;
    int rootGroups = 0;
    std::thread thread;
};

struct GridGroupModel::Shown {
    // The order's arrays stay the model's while it shows them: they move in here when
    // something is about to take their place, and move back to show again.
    bool taken = false;
    GridBuffer<int> order, inverse;
    std::vector<Node> nodes;
    int rootGroups = 0, rows = 0; // -1: the plain order, of any rows
    size_t levels = 0;
    bool footers = false;
    std::vector<GridSortKey> groups, shownGroups, shownSortKeys;
};

GridGroupModel::GridGroupModel(GridTableModel* table, GridLayout* layout, QObject* parent)
    : QAbstractItemModel(parent), m_table(table), m_layout(layout) {
    // New rows from the source: a change pending in the old ones no longer has its row.
    connect(table, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        m_edits.clear();
        m_editRow = -1;
        m_refused = false;
    });
    // Rows read again: an order of the old ones no longer fits them, not even while a new one
    // is made.
    connect(table, &QAbstractItemModel::modelReset, this, [this] {
        const bool was = m_job != nullptr;
        dropJob();
        m_rowsFresh = true;
        if (m_takingBack && showBefore())
            return;
        rebuild();
        // The order dropped with the rows it was of is over, unless the new rows are ordered.
        if (was && !arranging())
            emit arrangingChanged(false);
    });
    m_jobWatch.setInterval(50);
    connect(&m_jobWatch, &QTimer::timeout, this, &GridGroupModel::watchJob);
    m_droppedWatch.setInterval(50);
    connect(&m_droppedWatch, &QTimer::timeout, this, [this] { endDropped(false); });
    // Rows arrived at the end: the plain order takes them at its end, any other is made again.
    connect(table, &QAbstractItemModel::rowsAboutToBeInserted, this, [this](const QModelIndex&, int first, int last) {
        m_inserting = !m_rebuilding && m_levels == 0 && m_order.empty();
        if (m_inserting)
            beginInsertRows(QModelIndex(), first, last);
    });
    connect(table, &QAbstractItemModel::rowsInserted, this, [this] {
        if (m_inserting) {
            m_inserting = false;
            m_inverse.clear();
            endInsertRows();
        } else if (!m_rebuilding && !m_awaitingRows) {
            rebuild();
        }
    });
    connect(table, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& a, const QModelIndex& b) {
        m_formatCache.clear();
        for (int r = a.row(); r <= b.row(); ++r) {
            const QModelIndex i = indexOfSourceRow(r);
            if (i.isValid())
                emit dataChanged(i, this->index(i.row(), columnCount() - 1, i.parent()));
        }
    });
}

namespace {

// A sortable key of one value under a sort type: numbers, dates and times as doubles,
// text as its rank among the column's distinct texts. Nulls sort first.
constexpr double kNullKey = -std::numeric_limits<double>::infinity();

double typedKey(const QVariant& v, int sortType) {
    if (isNullish(v))
        return kNullKey;
    switch (sortType) {
        case SortNumeric: {
            // Ticked after unticked going up, as 1 after 0 (not True's -1 before 0).
            if (v.metaType().id() == QMetaType::Bool)
                return v.toBool() ? 1 : 0;
            bool ok = false;
            const double d = v.toDouble(&ok);
            return ok ? d : kNullKey;
        }
        case SortDate:
        case SortDateTime: {
            const QDateTime dt = v.toDateTime();
            if (!dt.isValid())
                return kNullKey;
            const double ms = double(dt.toMSecsSinceEpoch());
            return sortType == SortDate ? std::floor(ms / 86400000.0) : ms;
        }
        case SortTime: {
            const QTime t = v.metaType().id() == QMetaType::QTime ? v.toTime() : v.toDateTime().time();
            return t.isValid() ? t.msecsSinceStartOfDay() : kNullKey;
        }
        default: return 0;
    }
}

// The keys of one column's rows: numbers, dates and times as doubles, texts as their
// ranks, in a byte a row when there are few (a grouped column's usual case): over millions
// of rows the fresh memory costs more than filling it.
struct ColumnKeys {
    GridBuffer<double> numbers;
    GridBuffer<int> ranks; // -1 for Null
    GridBuffer<std::uint8_t> fewRanks; // 0 for Null, else the rank + 1
    static constexpr size_t kFew = 255;
    double operator[](size_t r) const {
        if (!fewRanks.empty())
            return fewRanks[r] == 0 ? kNullKey : double(fewRanks[r] - 1);
        if (ranks.empty())
            return numbers[r];
        return ranks[r] < 0 ? kNullKey : double(ranks[r]);
    }
};

// A column whose drop-down replaces its values is ordered by what it shows, as the list's
// replacing column sorts: by the replacing value, or by the shown text (a value the list
// lacks keeps its own). `scratch`, when given, holds a row each and may be written.
// Work on a thread stopped short: what it made is dropped.
struct Cancelled {};

// use(row, value) for each of a key column's rows, read a block at a time; counts them into
// `done` and stops at a block when `cancel` is set.
template <class Use>
void forKeyValues(const GridKeyColumn& key, int rows, const GridArrangeControl& control, Use&& use) {
    constexpr int block = GridTableModel::kValueBlock;
    std::vector<QVariant> values(size_t(std::clamp(rows, 0, block)));
    for (int at = 0; at < rows; at += block) {
        if (control.cancel && control.cancel->load(std::memory_order_relaxed))
            throw Cancelled{};
        const int n = std::min(block, rows - at);
        key.values(at, n, values.data());
        for (int i = 0; i < n; ++i)
            use(at + i, values[size_t(i)]);
        if (control.done)
            control.done->fetch_add(n, std::memory_order_relaxed);
    }
}

ColumnKeys columnKeys(const GridKeyColumn& key, int rows, GridBuffer<int>* scratch, const GridArrangeControl& control) {
    const GridColumn* replacing = key.replacing;
    const int sortType = key.sortType;
    ColumnKeys out;
    if (sortType >= SortNumeric && sortType <= SortTime) {
        GridBuffer<double>& keys = out.numbers;
        keys.resize(static_cast<size_t>(rows));
        forKeyValues(key, rows, control, [&](int r, const QVariant& v) {
            if (replacing) {
                if (const QVariant replaced = key.replaced(v); replaced.isValid()) {
                    keys[size_t(r)] = typedKey(replaced, sortType);
                    return;
                }
            }
            keys[size_t(r)] = typedKey(v, sortType);
        });
        return out;
    }
    // Each row's text id, until the ranks are known.
    GridBuffer<int>& keys = scratch ? *scratch : out.ranks;
    keys.resize(static_cast<size_t>(rows));
    // Text: rank the distinct values once, then compare ranks (found by a plain hash: Qt's
    // seeded one would cost more than the rest of the grouping). Each row's key holds the
    // id of its text (-1 for Null) until the ranks replace them.
    std::unordered_map<QString, int, vb::TextHash, std::equal_to<>> ids;
    std::vector<QString> distinct;
    // A column's repeated texts come as copies of one string: the last few strings seen,
    // held so that their buffers stay theirs, find a copy's id by its buffer alone.
    struct Seen {
        QString text;
        int id = -1;
    };
    std::vector<Seen> seen(64);
    // Whole numbers (a key column ordered as text) are told apart by their value, in a small
    // open-addressed table grown as they come: each distinct one is written out once. Equal
    // texts share a rank below, whichever way they came.
    std::vector<std::pair<qint64, int>> numberSlots;
    const auto slotOf = [&](qint64 n) {
        const size_t mask = numberSlots.size() - 1;
        size_t i = size_t((quint64(n) * 0x9E3779B97F4A7C15ull) >> 32) & mask;
        while (numberSlots[i].second >= 0 && numberSlots[i].first != n)
            i = (i + 1) & mask;
        return i;
    };
    size_t numbers = 0;
    const auto numberId = [&](qint64 n) {
        if (numberSlots.size() < (numbers + 1) * 2) {
            std::vector<std::pair<qint64, int>> old(std::max<size_t>(1024, numberSlots.size() * 2), {0, -1});
            old.swap(numberSlots);
            for (const auto& slot : old)
                if (slot.second >= 0)
                    numberSlots[slotOf(slot.first)] = slot;
        }
        const size_t i = slotOf(n);
        if (numberSlots[i].second < 0) {
            numberSlots[i] = {n, int(distinct.size())};
            distinct.push_back(QString::number(n));
            ++numbers;
        }
        return numberSlots[i].second;
    };
    forKeyValues(key, rows, control, [&](int r, const QVariant& v) {
        if (isNullish(v)) {
            keys[size_t(r)] = -1;
            return;
        }
        if (!replacing) {
            const int type = v.metaType().id();
            if (type == QMetaType::Int || type == QMetaType::UInt || type == QMetaType::LongLong) {
                keys[size_t(r)] = numberId(type == QMetaType::Int        ? qint64(v.value<int>())
                                               : type == QMetaType::UInt ? qint64(v.value<uint>())
                                                                         : v.value<qlonglong>());
                return;
            }
        }
        // A text value is read in place, not copied.
        QString made;
        const QString* text = &made;
        if (replacing)
            made = key.textOf(v);
        else if (v.metaType().id() == QMetaType::QString)
            text = static_cast<const QString*>(v.constData());
        else
            made = v.toString();
        Seen& last = seen[(quintptr(text->constData()) >> 4) & (seen.size() - 1)];
        if (last.id >= 0 && last.text.constData() == text->constData() && last.text.size() == text->size()) {
            keys[size_t(r)] = last.id;
            return;
        }
        const auto [it, added] = ids.try_emplace(*text, int(distinct.size()));
        if (added)
            distinct.push_back(*text);
        keys[size_t(r)] = it->second;
        last = {*text, it->second};
    });
    std::vector<int> byText(distinct.size());
    for (size_t i = 0; i < byText.size(); ++i)
        byText[i] = int(i);
    std::sort(byText.begin(), byText.end(), [&](int a, int b) {
        const int c = distinct[size_t(a)].compare(distinct[size_t(b)], Qt::CaseInsensitive);
        return c != 0 ? c < 0 : distinct[size_t(a)] < distinct[size_t(b)];
    });
    // Texts equal but for case share a rank, so they group together.
    std::vector<int> rank(distinct.size());
    int current = 0;
    for (size_t i = 0; i < byText.size(); ++i) {
        if (i > 0 && distinct[size_t(byText[i])].compare(distinct[size_t(byText[i - 1])], Qt::CaseInsensitive) != 0)
            ++current;
        rank[size_t(byText[i])] = current;
    }
    if (distinct.size() <= ColumnKeys::kFew) {
        out.fewRanks.resize(static_cast<size_t>(rows));
        for (size_t r = 0; r < size_t(rows); ++r)
            out.fewRanks[r] = std::uint8_t(keys[r] < 0 ? 0 : rank[size_t(keys[r])] + 1);
        out.ranks.clear();
        out.ranks.shrink_to_fit();
    } else {
        if (scratch)
            out.ranks.assign(scratch->begin(), scratch->end());
        for (int& key : out.ranks)
            key = key < 0 ? -1 : rank[size_t(key)];
    }
    return out;
}

// A first key that is a rank or a small whole number for every row (a grouped column's
// usual case) orders the rows by counting them into buckets, in one pass: the rows of a
// bucket stay in their own order, as a stable sort leaves them. Nulls sort first. `runs`
// gets the number of rows of each key present, in the order's order.
bool countingSort(const ColumnKeys& first, bool descending, GridBuffer<int>& order, std::vector<int>& runs) {
    const int rows = int(order.size());
    int highest = -1;
    if (!first.fewRanks.empty()) {
        for (const std::uint8_t k : first.fewRanks)
            highest = std::max(highest, int(k) - 1);
    } else if (!first.ranks.empty()) {
        for (const int k : first.ranks)
            highest = std::max(highest, k);
    } else {
        for (const double x : first.numbers) {
            if (x != kNullKey && !(x >= 0 && x < rows && x == std::floor(x)))
                return false;
            highest = std::max(highest, x == kNullKey ? -1 : int(x));
        }
    }
    // As many buckets as keys, not rows: a few dozen values among millions of rows.
    const int buckets = highest + 2; // 0 holds the nulls, k + 1 the key k
    const auto bucketOf = [&](int r) {
        const int b = !first.fewRanks.empty()      ? int(first.fewRanks[size_t(r)])
            : !first.ranks.empty()                 ? first.ranks[size_t(r)] + 1
            : first.numbers[size_t(r)] == kNullKey ? 0
                                                   : int(first.numbers[size_t(r)]) + 1;
        return descending ? buckets - 1 - b : b;
    };
    std::vector<int> next(size_t(buckets) + 1, 0);
    for (int r = 0; r < rows; ++r)
        ++next[size_t(bucketOf(r)) + 1];
    for (int b = 1; b <= buckets; ++b)
        next[size_t(b)] += next[size_t(b) - 1];
    for (int r = 0; r < rows; ++r)
        order[size_t(next[size_t(bucketOf(r))]++)] = r;
    // Each bucket now ends where the next one starts.
    runs.clear();
    for (int b = 0, start = 0; b < buckets; start = next[size_t(b)], ++b)
        if (next[size_t(b)] > start)
            runs.push_back(next[size_t(b)] - start);
    return true;
}

} // namespace

GridGroupModel::~GridGroupModel() { stopJob(); }

GridGroupModel::Plan GridGroupModel::plan() const {
    Plan p;
    p.layoutGroups = m_layout->groups;
    p.layoutSortKeys = m_layout->sortKeys;
    // Cards are never grouped.
    if (m_layout->options.viewMode == ViewTable)
        for (const auto& g : m_layout->groups)
            if (m_layout->column(g.column))
                p.groups.push_back(g);
    p.levels = p.groups.size();
    p.footers = groupFootersWanted(*m_layout, p.levels);
    std::vector<GridSortKey> keys = p.groups;
    for (const auto& k : m_layout->sortKeys)
        if (m_layout->column(k.column))
            keys.push_back(k);
    for (const GridSortKey& k : keys) {
        const GridColumn& col = *m_layout->column(k.column);
        GridKeyColumn key;
        key.order = k.order;
        const int column = col.index() - 1;
        key.shown = col.sortsByShownValue() ? col.dropDown() : nullptr;
        key.replacing = key.shown ? key.shown->column(key.shown->replaceColumnIndex()) : nullptr;
        key.sortType = key.replacing ? key.replacing->sortType() : col.sortType();
        key.field = m_table->fieldOf(column);
        const GridTableModel* table = m_table;
        key.values = [table, column](int first, int count, QVariant* out) { table->values(column, first, count, out); };
        key.textOf = [table, column](const QVariant& v) { return table->textOf(v, column); };
        if (GridControl* shown = key.shown)
            key.replaced = [shown](const QVariant& v) { return shown->replaceValue(v); };
        p.keys.push_back(std::move(key));
    }
    p.rows = m_table->rowCount();
    const GridRowSource* source = m_table->source();
    p.trailing = std::clamp(source ? source->trailingRows() : 0, 0, p.rows);
    return p;
}

void GridGroupModel::arrange(const Plan& p, const GridArrangeControl& control, GridBuffer<int>& order,
                             std::vector<Node>& nodes, int& rootGroups) {
    const std::vector<GridKeyColumn>& keys = p.keys;
    const int rows = p.rows;
    if (keys.empty() || rows <= 0)
        return;
    // The order's own memory serves the first key's reading first: one array of fresh
    // memory less.
    order.resize(static_cast<size_t>(rows));
    std::vector<ColumnKeys> values;
    for (const auto& k : keys)
        values.push_back(columnKeys(k, rows, values.empty() ? &order : nullptr, control));
    // Rows by their keys from the given one on; equal rows keep their order. A cancel is
    // looked at every so many comparisons.
    unsigned compared = 0;
    const auto sortFrom = [&](size_t from, auto begin, auto end) {
        std::stable_sort(begin, end, [&](int a, int b) {
            if ((++compared & 0xffff) == 0 && control.cancel && control.cancel->load(std::memory_order_relaxed))
                throw Cancelled{};
            for (size_t i = from; i < keys.size(); ++i) {
                const double x = values[i][size_t(a)], y = values[i][size_t(b)];
                if (x != y)
                    return keys[i].order < 0 ? x > y : x < y;
            }
            return false;
        });
    };
    // Rows at the end that the sort leaves there (a line for adding a row).
    const int trailing = p.trailing;
    // The runs of one first key when counted: over millions of rows, finding them again
    // by each row's key would read the keys in the order's random order.
    std::vector<int> firstRuns;
    if (trailing > 0 || !countingSort(values.front(), keys.front().order < 0, order, firstRuns)) {
        firstRuns.clear();
        for (int r = 0; r < rows; ++r)
            order[size_t(r)] = r;
        sortFrom(0, order.begin(), order.end() - trailing);
    } else if (keys.size() > 1) {
        // Within each run of one first key, the other keys order the rows.
        int start = 0;
        for (const int n : firstRuns) {
            if (n > 1)
                sortFrom(1, order.begin() + start, order.begin() + start + n);
            start += n;
        }
    }
    // Group nodes, level by level, so that each node's children lie together.
    if (p.levels == 0)
        return;
    auto split = [&](int parent, int level, int first, int count) {
        const int firstChild = int(nodes.size());
        const auto add = [&](int start, int rowsIn) {
            Node n;
            n.parent = parent;
            n.level = level;
            n.first = start;
            n.count = rowsIn;
            n.rowInParent = int(nodes.size()) - firstChild;
            nodes.push_back(n);
        };
        int start = first;
        if (level == 0 && !firstRuns.empty()) {
            for (const int n : firstRuns) {
                add(start, n);
                start += n;
            }
        } else {
            for (int at = first + 1; at <= first + count; ++at) {
                const bool boundary = at == first + count ||
                    values[size_t(level)][size_t(order[size_t(at)])] !=
                        values[size_t(level)][size_t(order[size_t(start)])];
                if (boundary) {
                    add(start, at - start);
                    start = at;
                }
            }
        }
        return std::pair<int, int>(firstChild, int(nodes.size()) - firstChild);
    };
    rootGroups = split(-1, 0, 0, rows).second;
    size_t levelStart = 0, levelEnd = nodes.size();
    for (size_t level = 1; level < p.levels; ++level) {
        for (size_t id = levelStart; id < levelEnd; ++id) {
            const auto [fc, cc] = split(int(id), int(level), nodes[id].first, nodes[id].count);
            nodes[id].firstChild = fc;
            nodes[id].childCount = cc;
        }
        levelStart = levelEnd;
        levelEnd = nodes.size();
    }
}

void GridGroupModel::apply(Plan& p, GridBuffer<int> order, std::vector<Node> nodes, int rootGroups,
                           GridBuffer<int> inverse) {
    m_reordered = !m_rowsFresh && m_table->rowCount() == m_appliedRows;
    m_appliedRows = m_table->rowCount();
    beginResetModel();
    m_formatCache.clear();
    keepBeforeReplacing();
    m_order = std::move(order);
    m_inverse = std::move(inverse);
    m_nodes = std::move(nodes);
    m_rootGroups = rootGroups;
    m_levels = p.levels;
    m_groups = p.groups;
    m_footers = p.footers;
    m_shownGroups = std::move(p.layoutGroups);
    m_shownSortKeys = std::move(p.layoutSortKeys);
    m_rowsFresh = false;
    endResetModel();
    emit arranged();
}

void GridGroupModel::rebuild() {
    const bool was = arranging();
    dropJob();
    m_resumeJob = false;
    m_awaitingRows = false;
    Plan p = plan();
    GridRowSource* source = m_table->source();
    const bool threaded = m_threadRows > 0 && !p.keys.empty() && source && source->readsOnThreads();
    // The rows read again are shown as they are while their order is made.
    const auto plain = [&] {
        if (!m_rowsFresh)
            return;
        Plan none;
        apply(none, {}, {}, 0);
    };
    if (!p.keys.empty() && source && source->rowsArriving()) {
        if (threaded) {
            // Groups and sort keys order every row: they are ordered once the last is in,
            // the window answering meanwhile.
            plain();
            m_awaitingRows = true;
            m_jobWatch.start();
            arrangingFor(p);
            return;
        }
        m_rebuilding = true;
        waitForEveryRow(*source);
        m_rebuilding = false;
        p = plan();
    }
    if (threaded && p.rows >= m_threadRows) {
        plain();
        if (startJob(p)) {
            arrangingFor(m_job->plan);
            return;
        }
    }
    GridBuffer<int> order;
    std::vector<Node> nodes;
    int rootGroups = 0;
    arrange(p, {}, order, nodes, rootGroups);
    apply(p, std::move(order), std::move(nodes), rootGroups);
    if (was)
        emit arrangingChanged(false);
}

bool GridGroupModel::startJob(Plan& p) {
    GridRowSource* source = m_table->source();
    // A write to the rows from anywhere (a record form on a clone of the recordset, a script)
    // stops the work first; it starts again once the write is done.
    const GridRowSource::ThreadValues read = source ? source->threadValues([this] { holdRows(); }) : nullptr;
    if (!read)
        return false;
    for (GridKeyColumn& k : p.keys) {
        k.values = [read, field = k.field](int first, int count, QVariant* out) {
            if (field < 0)
                std::fill(out, out + count, QVariant());
            else
                read(field, first, count, out);
        };
        k.textOf = nullptr;
        k.replaced = nullptr;
        if (!k.replacing)
            continue;
        // The list's replacements taken here: the thread reads them, not the list.
        const auto list = std::make_shared<const QHash<QString, std::pair<QVariant, QString>>>(k.shown->replacements());
        k.replaced = [list](const QVariant& v) {
            const auto it = isNullish(v) ? list->cend() : list->constFind(v.toString());
            return it == list->cend() ? QVariant() : it->first;
        };
        k.textOf = [list](const QVariant& v) {
            const auto it = isNullish(v) ? list->cend() : list->constFind(v.toString());
            return it == list->cend() ? v.toString() : it->second;
        };
        k.shown = nullptr;
    }
    auto job = std::make_unique<Job>();
    job->plan = std::move(p);
    Job* j = job.get();
    try {
        job->thread = std::thread([j] {
            try {
                arrange(j->plan, {&j->cancel, &j->read}, j->order, j->nodes, j->rootGroups);
                // The way back from a record to its place, which the current record is found
                // by once the order shows: over millions of rows not made on the window's thread.
                j->inverse.resize(j->order.size());
                for (size_t i = 0; i < j->order.size(); ++i)
                    j->inverse[size_t(j->order[i])] = int(i);
            } catch (const Cancelled&) {
            } catch (...) {
                j->failed = true; // the rows stay as shown
            }
            j->done = true;
        });
    } catch (const std::system_error&) {
        p = std::move(job->plan);
        return false;
    }
    m_job = std::move(job);
    m_jobWatch.start();
    return true;
}

void GridGroupModel::watchJob() {
    if (m_resumeJob) {
        m_resumeJob = false;
        rebuild();
        return;
    }
    if (m_awaitingRows) {
        const GridRowSource* source = m_table->source();
        if (!source || !source->rowsArriving())
            rebuild();
        else
            emit arrangingProgress(-1);
        return;
    }
    if (!m_job) {
        m_jobWatch.stop();
        return;
    }
    const Plan& p = m_job->plan;
    if (!m_job->done) {
        const qint64 all = qint64(p.rows) * qint64(p.keys.size());
        // Reading the keys is most of it; the sort the rest.
        emit arrangingProgress(all > 0 ? int(m_job->read.load() * 900 / all) : 0);
        return;
    }
    m_jobWatch.stop();
    if (beforeShowingOrder) {
        const Job* ready = m_job.get();
        beforeShowingOrder();
        if (m_job.get() != ready || !m_job->done)
            return; // cancelled, held or begun anew meanwhile
    }
    std::unique_ptr<Job> job = std::move(m_job);
    job->thread.join();
    if (!job->failed)
        apply(job->plan, std::move(job->order), std::move(job->nodes), job->rootGroups, std::move(job->inverse));
    emit arrangingChanged(false);
}

void GridGroupModel::stopJob() {
    endDropped(true);
    if (!m_job)
        return;
    m_job->cancel = true;
    m_job->thread.join();
    m_job.reset();
}

void GridGroupModel::dropJob() {
    if (!m_job)
        return;
    m_job->cancel = true;
    m_dropped.push_back(std::move(m_job));
    m_droppedWatch.start();
}

void GridGroupModel::endDropped(bool wait) {
    std::erase_if(m_dropped, [wait](const std::unique_ptr<Job>& job) {
        if (!wait && !job->done)
            return false;
        job->thread.join();
        return true;
    });
    if (m_dropped.empty())
        m_droppedWatch.stop();
}

void GridGroupModel::holdRows() {
    // The rows are not changed under a thread that reads them, a dropped one's included: its
    // work starts again after.
    endDropped(true);
    if (!m_job)
        return;
    stopJob();
    m_resumeJob = true;
    m_jobWatch.start();
}

void GridGroupModel::cancelArranging(const std::function<void()>& giveRowsBack) {
    const bool was = arranging();
    dropJob();
    m_awaitingRows = false;
    m_resumeJob = false;
    m_jobWatch.stop();
    if (giveRowsBack && m_before) {
        const QScopedValueRollback taking(m_takingBack, true);
        giveRowsBack();
    }
    m_before.reset();
    // Rows given back other than they were are ordered afresh, with their own wait.
    if (was && !arranging())
        emit arrangingChanged(false);
}

void GridGroupModel::arrangingFor(const Plan& p) {
    m_arrangingLevels = p.levels;
    m_arrangingGroups = p.layoutGroups;
    m_arrangingSortKeys = p.layoutSortKeys;
    // Said again when it starts over on other keys: what is made is said anew.
    emit arrangingChanged(true);
}

void GridGroupModel::keepShown() {
    // The rows the order is of; the plain order fits any.
    int rows = m_appliedRows;
    if (!m_order.empty())
        rows = int(m_order.size());
    else if (m_levels == 0)
        rows = -1;
    // Nothing is copied: the order on show is kept as it is until something replaces it.
    m_before.reset(new Shown);
    m_before->rows = rows;
}

void GridGroupModel::forgetShown() { m_before.reset(); }

void GridGroupModel::keepBeforeReplacing() {
    if (!m_before || m_before->taken)
        return;
    Shown& b = *m_before;
    b.taken = true;
    b.order = std::exchange(m_order, {});
    b.inverse = std::exchange(m_inverse, {});
    b.nodes = std::exchange(m_nodes, {});
    b.rootGroups = m_rootGroups;
    b.levels = m_levels;
    b.footers = m_footers;
    b.groups = m_groups;
    b.shownGroups = m_shownGroups;
    b.shownSortKeys = m_shownSortKeys;
}

bool GridGroupModel::showBefore() {
    if (!m_before || (m_before->rows >= 0 && m_table->rowCount() != m_before->rows))
        return false;
    Shown& b = *m_before;
    m_reordered = false;
    m_appliedRows = m_table->rowCount();
    beginResetModel();
    m_formatCache.clear();
    // Taken back, the arrays move back and are again the ones kept; never replaced, they
    // are still on show.
    if (b.taken) {
        b.taken = false;
        m_order = std::exchange(b.order, {});
        m_inverse = std::exchange(b.inverse, {});
        m_nodes = std::exchange(b.nodes, {});
        m_rootGroups = b.rootGroups;
        m_levels = b.levels;
        m_groups = b.groups;
        m_footers = b.footers;
        m_shownGroups = b.shownGroups;
        m_shownSortKeys = b.shownSortKeys;
    }
    m_rowsFresh = false;
    endResetModel();
    emit arranged();
    return true;
}

void GridGroupModel::invalidateFormats() {
    m_formatCache.clear();
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, std::max(0, columnCount() - 1)));
}

int GridGroupModel::childCountOf(int node) const {
    if (node < 0)
        return m_levels == 0 ? m_table->rowCount() : m_rootGroups;
    return contentCountOf(node) + (m_footers ? 1 : 0);
}

int GridGroupModel::contentCountOf(int node) const {
    const Node& n = m_nodes[size_t(node)];
    return size_t(n.level) + 1 == m_levels ? n.count : n.childCount;
}

bool GridGroupModel::isFooter(const QModelIndex& index) const {
    if (!m_footers || !index.isValid() || index.internalId() == 0)
        return false;
    return index.row() == contentCountOf(int(index.internalId()) - 1);
}

// internalId: the parent node id + 1 (0 = root).
QModelIndex GridGroupModel::index(int row, int column, const QModelIndex& parent) const {
    int parentNode = -1;
    if (parent.isValid()) {
        if (!isGroup(parent))
            return {};
        // A group index's node id: its parent's children start plus its row.
        const int pp = int(parent.internalId()) - 1;
        parentNode = (pp < 0 ? 0 : m_nodes[size_t(pp)].firstChild) + parent.row();
    }
    if (row < 0 || column < 0 || column >= columnCount() || row >= childCountOf(parentNode))
        return {};
    return createIndex(row, column, quintptr(parentNode + 1));
}

QModelIndex GridGroupModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == 0)
        return {};
    const int parentNode = int(child.internalId()) - 1;
    const Node& n = m_nodes[size_t(parentNode)];
    return createIndex(n.rowInParent, 0, quintptr(n.parent + 1));
}

int GridGroupModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid())
        return childCountOf(-1);
    if (parent.column() != 0 || !isGroup(parent))
        return 0;
    const int pp = int(parent.internalId()) - 1;
    return childCountOf((pp < 0 ? 0 : m_nodes[size_t(pp)].firstChild) + parent.row());
}

int GridGroupModel::columnCount(const QModelIndex&) const { return m_layout->columnCount(); }

bool GridGroupModel::hasChildren(const QModelIndex& parent) const {
    return !parent.isValid() ? rowCount() > 0 : parent.column() == 0 && isGroup(parent);
}

bool GridGroupModel::isGroup(const QModelIndex& index) const {
    if (!index.isValid() || m_levels == 0)
        return false;
    const int pp = int(index.internalId()) - 1;
    // Children of root are groups; children of a group above the last level are groups.
    return pp < 0 || (size_t(m_nodes[size_t(pp)].level) + 1 < m_levels && !isFooter(index));
}

int GridGroupModel::recordsUnder(const QModelIndex& group) const {
    if (!group.isValid())
        return m_table->rowCount();
    if (!isGroup(group))
        return 0;
    const int pp = int(group.internalId()) - 1;
    return m_nodes[size_t((pp < 0 ? 0 : m_nodes[size_t(pp)].firstChild) + group.row())].count;
}

int GridGroupModel::sourceRow(const QModelIndex& index) const {
    if (!index.isValid() || isGroup(index) || isFooter(index))
        return -1;
    const int pp = int(index.internalId()) - 1;
    const int pos = (pp < 0 ? 0 : m_nodes[size_t(pp)].first) + index.row();
    return sourceAt(pos);
}

int GridGroupModel::orderPosition(int sourceRow) const {
    if (sourceRow < 0 || sourceRow >= m_table->rowCount())
        return -1;
    if (m_order.empty())
        return sourceRow;
    if (m_inverse.size() != m_order.size()) {
        m_inverse.assign(m_order.size(), 0);
        for (size_t i = 0; i < m_order.size(); ++i)
            m_inverse[size_t(m_order[i])] = int(i);
    }
    return m_inverse[size_t(sourceRow)];
}

QModelIndex GridGroupModel::indexOfSourceRow(int sourceRow) const {
    const int pos = orderPosition(sourceRow);
    if (pos < 0)
        return {};
    if (m_levels == 0)
        return index(pos, 0);
    // Walk down the groups holding that position.
    int node = -1;
    QModelIndex parentIndex;
    for (size_t level = 0; level < m_levels; ++level) {
        const int first = node < 0 ? 0 : m_nodes[size_t(node)].firstChild;
        const int count = node < 0 ? m_rootGroups : m_nodes[size_t(node)].childCount;
        auto begin = m_nodes.begin() + first, end = begin + count;
        auto it = std::upper_bound(begin, end, pos, [](int p, const Node& n) { return p < n.first; });
        if (it == begin)
            return {};
        --it;
        node = int(it - m_nodes.begin());
        parentIndex = index(it->rowInParent, 0, parentIndex);
    }
    return index(pos - m_nodes[size_t(node)].first, 0, parentIndex);
}

std::vector<QModelIndex> GridGroupModel::groupIndexes() const {
    std::vector<QModelIndex> out;
    std::vector<QModelIndex> todo;
    for (int r = 0; r < rowCount() && m_levels > 0; ++r)
        todo.push_back(index(r, 0));
    while (!todo.empty()) {
        const QModelIndex i = todo.back();
        todo.pop_back();
        if (!isGroup(i))
            continue;
        out.push_back(i);
        if (rowCount(i) > 0 && isGroup(index(0, 0, i)))
            for (int r = 0; r < rowCount(i); ++r)
                todo.push_back(index(r, 0, i));
    }
    return out;
}

GridRowData GridGroupModel::makeRowData(const QModelIndex& idx) const {
    GridRowData d;
    const int columns = columnCount();
    if (isFooter(idx)) {
        const int node = int(idx.internalId()) - 1;
        const Node& n = m_nodes[size_t(node)];
        d = groupFooterRow(*m_layout, m_groups[size_t(n.level)].column, n.level + 1, n.count,
                           [&](int i, int column) { return m_table->value(sourceAt(n.first + i), column - 1); });
        return d;
    }
    if (isGroup(idx)) {
        const int pp = int(idx.internalId()) - 1;
        const Node& n = m_nodes[size_t((pp < 0 ? 0 : m_nodes[size_t(pp)].firstChild) + idx.row())];
        const GridSortKey& g = m_groups[size_t(n.level)];
        const int firstSource = sourceAt(n.first);
        d.rowType = RowGroupHeader;
        d.status = 2;
        d.groupColumn = g.column;
        d.groupLevel = n.level + 1;
        d.groupValue = m_table->value(firstSource, g.column - 1);
        d.groupValueText = m_table->textOf(d.groupValue, g.column - 1);
        d.groupRowCount = n.count;
        const GridColumn* col = m_layout->column(g.column);
        d.groupCaption =
            QStringLiteral("%1: %2 (%3)").arg(col ? col->caption() : QString(), d.groupValueText).arg(n.count);
        return d;
    }
    // The position from the index itself: the inverse of the order is never built to paint.
    const int pp = int(idx.internalId()) - 1;
    const int pos = (pp < 0 ? 0 : m_nodes[size_t(pp)].first) + idx.row();
    const int src = sourceAt(pos);
    d.rowType = RowRecord;
    d.status = 2;
    d.sourceRow = src;
    d.rowIndex = pos + 1;
    d.bookmark = m_table->source() ? m_table->source()->bookmark(src) : 0;
    std::vector<QVariant> values(static_cast<size_t>(columns));
    std::vector<QString> texts(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c) {
        values[size_t(c)] = m_table->value(src, c);
        texts[size_t(c)] = m_table->textOf(values[size_t(c)], c);
    }
    d.setValues(std::move(values), std::move(texts));
    return d;
}

QVariant GridGroupModel::footerTotal(const QModelIndex& footer, int column) const {
    const GridColumn* col = m_layout->column(column);
    if (!isFooter(footer) || !col || col->aggregate() == AggNone)
        return {};
    const Node& n = m_nodes[size_t(int(footer.internalId()) - 1)];
    return gridAggregate(col->aggregate(), n.count,
                         [&](int i) { return m_table->value(sourceAt(n.first + i), column - 1); });
}

std::pair<int, int> GridGroupModel::footerSpan(const QModelIndex& footer) const {
    if (!isFooter(footer))
        return {0, 0};
    const Node& n = m_nodes[size_t(int(footer.internalId()) - 1)];
    return {n.first, n.count};
}

GridRowData GridGroupModel::rowData(const QModelIndex& idx) const {
    const QModelIndex first = idx.sibling(idx.row(), 0);
    if (m_editRow >= 0 && sourceRow(first) == m_editRow) {
        // The row being changed shows its changes, to the eye and to the checks before its write.
        GridRowData d = makeRowData(first);
        std::vector<QVariant> values;
        std::vector<QString> texts;
        for (int c = 1; c <= d.columnCount(); ++c) {
            const auto held = m_edits.find(c - 1);
            const bool pending = held != m_edits.end();
            values.push_back(pending ? held->second : d.value(c));
            texts.push_back(pending ? m_table->textOf(held->second, c - 1) : d.cellText(c));
        }
        d.setValues(std::move(values), std::move(texts));
        if (m_hook)
            m_hook(d);
        return d;
    }
    const quint64 key = (quint64(first.internalId()) << 32) | quint32(first.row());
    auto it = m_formatCache.constFind(key);
    if (it != m_formatCache.constEnd())
        return *it;
    GridRowData d = makeRowData(first);
    if (m_hook)
        m_hook(d);
    // Only drawn rows get here; keep the cache to about a few screens.
    if (m_formatCache.size() > 4000)
        m_formatCache.clear();
    m_formatCache.insert(key, d);
    return d;
}

QVariant GridGroupModel::data(const QModelIndex& idx, int role) const {
    if (!idx.isValid())
        return {};
    const bool group = isGroup(idx);
    const GridColumn* col = m_layout->column(idx.column() + 1);
    if (role == RowTypeRole)
        return group ? RowGroupHeader : isFooter(idx) ? RowGroupFooter : RowRecord;
    if (isFooter(idx))
        return groupFooterData(*m_layout, rowData(idx), idx.column() + 1, role);
    if (group) {
        if (role == Qt::DisplayRole)
            return idx.column() == 0 ? rowData(idx).groupCaption : QVariant();
        if (role == Qt::BackgroundRole)
            return QBrush(gridColor(m_layout->options.groupRowBackColor));
        if (role == Qt::ForegroundRole)
            return QBrush(gridColor(m_layout->options.groupRowForeColor));
        if (role == Qt::FontRole) {
            QFont f = m_layout->options.font;
            f.setBold(true);
            return f;
        }
        return {};
    }
    const int src = sourceRow(idx);
    switch (role) {
        case Qt::EditRole:
        case ValueRole: {
            const QVariant* held = pendingValue(src, idx.column());
            return held ? *held : m_table->value(src, idx.column());
        }
        case BookmarkRole: return m_table->source() ? m_table->source()->bookmark(src) : QVariant();
        case Qt::ToolTipRole:
            return m_layout->options.showToolTips ? rowData(idx).cellText(idx.column() + 1) : QVariant();
        case Qt::DisplayRole: {
            if (col && gridShowsCheckBox(*col))
                return QVariant();
            return rowData(idx).cellText(idx.column() + 1);
        }
        case Qt::CheckStateRole:
            if (col && gridShowsCheckBox(*col)) {
                const QVariant* held = pendingValue(src, idx.column());
                return gridChecked(held ? *held : m_table->value(src, idx.column())) ? Qt::Checked : Qt::Unchecked;
            }
            return {};
        case Qt::DecorationRole: {
            const QPixmap p = rowData(idx).cellPicture(idx.column() + 1);
            return p.isNull() ? QVariant() : QVariant(p);
        }
        case Qt::TextAlignmentRole: {
            const int a = col ? col->textAlignment() : 0;
            return int((a == AlignRight        ? Qt::AlignRight
                            : a == AlignCenter ? Qt::AlignHCenter
                                               : Qt::AlignLeft) |
                       Qt::AlignVCenter);
        }
        case StyleNameRole: return rowData(idx).rowStyle;
        case Qt::BackgroundRole:
        case Qt::ForegroundRole:
        case Qt::FontRole: {
            const GridRowData d = rowData(idx);
            const GridFormatStyle* cell = m_layout->findStyle(d.cellStyle(idx.column() + 1));
            const GridFormatStyle* row = m_layout->findStyle(d.rowStyle);
            if (role == Qt::FontRole) {
                const GridFormatStyle* s = cell ? cell : row;
                if (!s)
                    return {};
                QFont f = m_layout->options.font;
                f.setBold(s->bold);
                f.setItalic(s->italic);
                f.setStrikeOut(s->strikeOut);
                f.setUnderline(s->underline);
                return f;
            }
            auto pick = [&](const std::optional<int> GridFormatStyle::*m) -> std::optional<int> {
                if (cell && (cell->*m))
                    return cell->*m;
                if (row && (row->*m))
                    return row->*m;
                return std::nullopt;
            };
            const auto c = pick(role == Qt::BackgroundRole ? &GridFormatStyle::backColor : &GridFormatStyle::foreColor);
            if (c)
                return QBrush(gridColor(*c));
            if (role == Qt::BackgroundRole && m_layout->options.useEvenOddColor) {
                const int pos = d.rowIndex;
                return QBrush(gridColor(pos % 2 == 0 ? m_layout->options.evenRowColor : m_layout->options.oddRowColor));
            }
            if (role == Qt::BackgroundRole && uint(m_layout->options.backColor) != 0x80000005u)
                return QBrush(gridColor(m_layout->options.backColor));
            if (role == Qt::ForegroundRole && uint(m_layout->options.foreColor) != 0x80000008u)
                return QBrush(gridColor(m_layout->options.foreColor));
            return {};
        }
        default: return {};
    }
}

const QVariant* GridGroupModel::pendingValue(int sourceRow, int column) const {
    if (sourceRow != m_editRow || sourceRow < 0)
        return nullptr;
    const auto held = m_edits.find(column);
    return held == m_edits.end() ? nullptr : &held->second;
}

namespace {
bool sameValue(const QVariant& a, const QVariant& b) {
    const auto nullish = [](const QVariant& v) { return !v.isValid() || v.isNull(); };
    if (nullish(a) || nullish(b))
        return nullish(a) && nullish(b);
    return a == b && a.toString() == b.toString();
}
} // namespace

// A value typed, picked or clicked joins the row's pending changes; the row is written when
// it is done with. Only a change in another row writes that row first.
bool GridGroupModel::setData(const QModelIndex& idx, const QVariant& value, int role) {
    if (!idx.isValid() || sourceRow(idx) < 0 || !m_table->source())
        return false;
    if (role != Qt::CheckStateRole && role != Qt::EditRole)
        return false;
    const int src = sourceRow(idx);
    // Another row's changes are written first; while they are refused this value waits.
    if (m_editRow != src && !m_edits.empty() && !commitRow())
        return false;
    if (m_table->fieldOf(idx.column()) < 0)
        return false;
    const QVariant v = role == Qt::CheckStateRole ? QVariant(value.toInt() == Qt::Checked) : value;
    const QVariant stored = m_table->value(src, idx.column());
    const bool unchanged = role == Qt::CheckStateRole ? gridChecked(stored) == v.toBool() : sameValue(stored, v);
    m_editRow = src;
    const auto held = m_edits.find(idx.column());
    const bool corrected = unchanged ? held != m_edits.end() : held == m_edits.end() || !sameValue(held->second, v);
    if (unchanged)
        m_edits.erase(idx.column());
    else
        m_edits[idx.column()] = v;
    if (corrected)
        m_refused = false;
    if (m_edits.empty())
        m_editRow = -1;
    emit dataChanged(idx.sibling(idx.row(), 0), idx.sibling(idx.row(), std::max(0, columnCount() - 1)));
    return true;
}

std::map<int, QVariant> GridGroupModel::takeEdits() {
    const QModelIndex row = indexOfSourceRow(m_editRow);
    std::map<int, QVariant> edits;
    edits.swap(m_edits);
    m_editRow = -1;
    m_refused = false;
    if (row.isValid())
        emit dataChanged(row.sibling(row.row(), 0), row.sibling(row.row(), std::max(0, columnCount() - 1)));
    return edits;
}

bool GridGroupModel::commitRow() {
    if (m_edits.empty())
        return true;
    holdRows();
    // A check that asks for the row again while it is being written waits for this write.
    if (m_writingRow >= 0)
        return false;
    const int src = m_editRow;
    const auto [firstColumn, firstValue] = *m_edits.begin();
    const QScopedValueRollback writing(m_writingRow, src);
    // The checks see the row with its changes; nothing of it is written when they refuse.
    const bool go = !beforeUpdate || beforeUpdate(src, firstColumn + 1, firstValue);
    if (src != m_editRow) // a check that moved or read the rows again took the changes with them
        return false;
    // Refused or failed, the row keeps what was typed: the user corrects it or takes it back.
    const auto refuse = [this] {
        m_refused = true;
        ++m_refusals;
        return false;
    };
    if (!go || !m_table->source())
        return refuse();
    std::vector<std::pair<int, QVariant>> writes;
    for (const auto& [column, v] : m_edits)
        if (const int field = m_table->fieldOf(column); field >= 0)
            writes.emplace_back(field, v);
    QString error;
    if (!m_table->source()->setValues(src, writes, &error)) {
        refuse();
        if (onError)
            onError(error);
        dropUnstorable();
        return false;
    }
    takeEdits();
    m_formatCache.clear();
    if (afterUpdate)
        afterUpdate(src, firstColumn + 1);
    return true;
}

void GridGroupModel::dropRow() { takeEdits(); }

// A text holding NUL can never be stored, and no editor shows the NUL to correct it: kept,
// it would stand in its cell in place of what is stored. The row's other changes stay.
void GridGroupModel::dropUnstorable() {
    const auto before = m_edits.size();
    std::erase_if(m_edits, [](const auto& edit) {
        return edit.second.metaType().id() == QMetaType::QString && edit.second.toString().contains(QChar(u'\0'));
    });
    if (m_edits.size() == before)
        return;
    if (m_edits.empty()) {
        takeEdits();
        return;
    }
    if (const QModelIndex row = indexOfSourceRow(m_editRow); row.isValid())
        emit dataChanged(row.sibling(row.row(), 0), row.sibling(row.row(), std::max(0, columnCount() - 1)));
}

Qt::ItemFlags GridGroupModel::flags(const QModelIndex& idx) const {
    if (!idx.isValid())
        return Qt::NoItemFlags;
    if (isGroup(idx))
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (isFooter(idx))
        return Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    // Records never have children: the tree view then keeps no state for them.
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
    const GridColumn* col = m_layout->column(idx.column() + 1);
    const bool editable = !m_rowsHeld && col && col->editType() != EditNone && m_layout->options.allowEdit &&
        m_layout->options.lockType != 1 && !m_layout->options.actAsDropDown && m_table->fieldOf(idx.column()) >= 0 &&
        m_table->source() && !m_table->source()->readOnly() &&
        !m_table->source()->fieldReadOnly(m_table->fieldOf(idx.column()));
    if (editable)
        f |= col->editType() == EditCheckBox ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return f;
}

QVariant GridGroupModel::headerData(int section, Qt::Orientation o, int role) const {
    const GridColumn* col = m_layout->column(section + 1);
    if (o != Qt::Horizontal || !col)
        return {};
    if (role == Qt::DisplayRole)
        return col->caption();
    if (role == Qt::TextAlignmentRole) {
        const int a = col->headerAlignment();
        return int((a == AlignRight        ? Qt::AlignRight
                        : a == AlignCenter ? Qt::AlignHCenter
                                           : Qt::AlignLeft) |
                   Qt::AlignVCenter);
    }
    if (role == Qt::FontRole)
        return m_layout->options.columnHeaderFont;
    return {};
}

QStringList GridGroupModel::mimeTypes() const { return {QStringLiteral("text/plain")}; }

// Rows drag out as plain text: cells joined by tabs, rows by line breaks.
QMimeData* GridGroupModel::mimeData(const QModelIndexList& indexes) const {
    auto* mime = new QMimeData;
    mime->setText(rowsText(indexes, false));
    return mime;
}

QString GridGroupModel::rowsText(const QModelIndexList& indexes, bool header) const {
    QMap<int, QModelIndex> rows;
    for (const auto& i : indexes)
        if (sourceRow(i) >= 0)
            rows.insert(orderPosition(sourceRow(i)), i);
    // A cell holding a tab, a line break or a quote is quoted, as spreadsheets read it.
    const auto cell = [](const QString& text) {
        if (!text.contains(QLatin1Char('\t')) && !text.contains(QLatin1Char('\n')) &&
            !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('"')))
            return text;
        return QLatin1Char('"') + QString(text).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    };
    QStringList lines;
    const auto order = m_layout->displayOrder();
    if (header) {
        QStringList captions;
        for (int c : order)
            if (m_layout->column(c)->visible())
                captions << cell(m_layout->column(c)->caption());
        lines << captions.join('\t');
    }
    for (const auto& i : rows) {
        const GridRowData d = rowData(i);
        QStringList cells;
        for (int c : order)
            if (m_layout->column(c)->visible())
                cells << cell(d.cellText(c));
        lines << cells.join('\t');
    }
    return lines.join('\n');
}

size_t GridGroupModel::bytesPerRow() const {
    const size_t rows = size_t(std::max(1, m_table->rowCount()));
    return (m_order.capacity() + m_inverse.capacity()) * sizeof(int) / rows + m_nodes.capacity() * sizeof(Node) / rows;
}

} // namespace widgets

#include "moc_GridModel.cpp"
