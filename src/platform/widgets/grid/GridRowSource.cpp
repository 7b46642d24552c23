/*
 * Gives row sources default bulk reads, writes and name lookups built on their single-value calls,
 * and a source that holds its rows in memory. That source leaves rows in the order they were
 * added; an optional view lists which of them show and in what order. Reads, writes and bookmarks
 * turn a shown position into a stored one through stored().
 */
#include "platform/widgets/grid/GridRowSource.h"

#include <algorithm>

namespace widgets {

// Stops at the first failure; values written before it stay written.
bool GridRowSource::setValues(int row, const std::vector<std::pair<int, QVariant>>& values, QString* error) {
    for (const auto& [field, v] : values)
        if (!setValue(row, field, v, error))
            return false;
    return true;
}

void GridRowSource::values(int field, int first, int count, QVariant* out) const {
    for (int i = 0; i < count; ++i)
        out[i] = value(first + i, field);
}

// Leaves the numbers unset, so callers must look at the kind before using one.
void GridRowSource::numbers(int, int, int count, double*, quint8* kinds) const {
    std::fill(kinds, kinds + count, quint8(NumberOther));
}

void GridRowSource::numbersOfFields(const std::vector<int>& fields, int first, int count, double* const* out,
                                    quint8* const* kinds) const {
    for (size_t k = 0; k < fields.size(); ++k)
        numbers(fields[k], first, count, out[k], kinds[k]);
}

int GridRowSource::fieldIndex(const QString& name) const {
    for (int f = 0; f < fieldCount(); ++f)
        if (fieldName(f).compare(name, Qt::CaseInsensitive) == 0)
            return f;
    return -1;
}

// With "Notes" at fields 2 and 5, occurrence 1 gives 5, occurrence 3 falls back to 2, and an
// unknown name gives -1.
int GridRowSource::fieldIndex(const QString& name, int occurrence) const {
    int first = -1;
    for (int f = 0; f < fieldCount(); ++f)
        if (fieldName(f).compare(name, Qt::CaseInsensitive) == 0) {
            if (occurrence-- == 0)
                return f;
            if (first < 0)
                first = f;
        }
    return first;
}

MemoryRowSource::MemoryRowSource(std::vector<Field> fields, QObject* parent)
    : GridRowSource(parent), m_fields(std::move(fields)) {}

// Short rows are padded with Null and long ones cut, so any valid field can be indexed. No signal
// is raised; under a view the row joins at its end.
void MemoryRowSource::appendRow(std::vector<QVariant> values) {
    values.resize(m_fields.size());
    m_rows.push_back(std::move(values));
    if (m_hasView)
        m_view.push_back(int(m_rows.size()) - 1);
}

void MemoryRowSource::clearRows() {
    m_rows.clear();
    m_view.clear();
    m_hasView = false;
    emit reset();
}

// An empty list shows no rows, unlike having no view.
void MemoryRowSource::setView(std::vector<int> rowsInOrder) {
    m_view = std::move(rowsInOrder);
    // A position that holds no row would be read past the stored rows.
    std::erase_if(m_view, [n = int(m_rows.size())](int s) { return s < 0 || s >= n; });
    m_hasView = true;
    emit reset();
}

int MemoryRowSource::rowCount() const { return int(m_hasView ? m_view.size() : m_rows.size()); }

// With the view {4, 1}, position 0 is stored row 4.
int MemoryRowSource::stored(int row) const {
    if (row < 0 || row >= rowCount())
        return -1;
    return m_hasView ? m_view[size_t(row)] : row;
}

QVariant MemoryRowSource::value(int row, int field) const {
    const int s = stored(row);
    if (s < 0 || field < 0 || field >= fieldCount())
        return QVariant();
    return m_rows[size_t(s)][size_t(field)];
}

// Bookmarks are the stored row numbers plus one: stable across views.
double MemoryRowSource::bookmark(int row) const {
    const int s = stored(row);
    return s < 0 ? 0 : s + 1;
}

// With the view {4, 1}, bookmark 2 is found at position 1; a row outside the view gives -1.
int MemoryRowSource::rowOfBookmark(double bookmark) const {
    const int s = int(bookmark) - 1;
    if (s < 0 || s >= int(m_rows.size()))
        return -1;
    if (!m_hasView)
        return s;
    for (size_t i = 0; i < m_view.size(); ++i)
        if (m_view[i] == s)
            return int(i);
    return -1;
}

// A missing record outranks the other reasons. The signal carries the shown position, and the view
// is not filtered again.
bool MemoryRowSource::setValue(int row, int field, const QVariant& value, QString* error) {
    const int s = stored(row);
    QString why = m_readOnly ? QStringLiteral("The rows cannot be changed.") : m_failWrites;
    if (s < 0 || field < 0 || field >= fieldCount())
        why = QStringLiteral("No current record.");
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return false;
    }
    m_rows[size_t(s)][size_t(field)] = value;
    emit rowChanged(row);
    return true;
}

} // namespace widgets

#include "moc_GridRowSource.cpp"
