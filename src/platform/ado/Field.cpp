#include "platform/ado/Field.h"

#include "platform/ado/AdoInternal.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"

#include <algorithm>

namespace ado {

using namespace detail;

// Within this unit: a walk reaches the recordset's state through it for every value.
inline RecordsetData* Field::data() const { return static_cast<RecordsetData*>(a); }

void detail::releaseOrphan(FieldAnchor* anchor) { delete static_cast<RecordsetData*>(anchor); }

std::shared_ptr<RecordsetData> detail::newRecordsetData() {
    // Handles on a field may outlive every recordset handle: the state then waits for them.
    return std::shared_ptr<RecordsetData>(new RecordsetData, [](RecordsetData* d) {
        if (d->handlesLive())
            d->orphaned = true;
        else
            delete d;
    });
}

namespace {
const ColumnInfo& info(const RecordsetData& d, int index) {
    d.requireColumns();
    return d.shared->rows.columns()[size_t(index)];
}

bool isLong(int type) { return type == adLongVarWChar || type == adLongVarChar || type == adLongVarBinary; }
bool isFixed(int type) {
    return !(type == adVarWChar || type == adVarChar || type == adChar || type == adWChar || type == adVarBinary ||
             isLong(type));
}
} // namespace

QString Field::Name() const { return info(*data(), m_index).name; }
int Field::Type() const { return info(*data(), m_index).type; }
qint64 Field::DefinedSize() const { return info(*data(), m_index).definedSize; }
int Field::Precision() const { return info(*data(), m_index).precision; }
int Field::NumericScale() const { return info(*data(), m_index).numericScale; }

long Field::Attributes() const {
    const ColumnInfo& c = info(*data(), m_index);
    long a = 0;
    if (!c.baseColumn.isEmpty() && !c.autoIncrement && !c.generated)
        a |= adFldUpdatable;
    else
        a |= adFldUnknownUpdatable;
    if (c.nullable)
        a |= adFldIsNullable | adFldMayBeNull;
    if (isLong(c.type))
        a |= adFldLong;
    if (isFixed(c.type))
        a |= adFldFixed;
    if (c.key)
        a |= adFldKeyColumn;
    return a;
}

qint64 Field::ActualSize() const {
    const QVariant v = Value();
    if (vb::IsNull(v) || vb::IsEmpty(v))
        return 0;
    if (v.metaType().id() == QMetaType::QString)
        return v.toString().size();
    if (v.metaType().id() == QMetaType::QByteArray)
        return v.toByteArray().size();
    return info(*data(), m_index).definedSize;
}

namespace {
// The columns' kinds and text caches, set up with the first row read.
void takeKinds(RecordsetData& d) {
    const RowSet& rows = d.shared->rows;
    if (d.kinds.size() == size_t(rows.columnCount()))
        return;
    d.texts.assign(size_t(rows.columnCount()), TextCache());
    d.kinds.clear();
    for (const ColumnInfo& c : rows.columns())
        d.kinds.push_back(valueKind(c));
}

// Decodes the current row once for reading its fields one after another.
Q_DECL_COLD_FUNCTION void decodeRow(RecordsetData& d, quint32 id) {
    const RowSet& rows = d.shared->rows;
    rows.values(id, d.cached);
    d.cachedId = id;
    d.cachedChanges = rows.changes();
    takeKinds(d);
}

// A stored value as the field's value: numbers, flags and texts in a column of their own
// type, the most common values, without the general conversion.
Q_ALWAYS_INLINE QVariant fieldValue(RecordsetData& d, const RawValue& raw, int index) {
    const ValueKind kind = d.kinds[size_t(index)];
    if (raw.kind == RawKind::Integer && kind == ValueKind::Whole && raw.i == qint64(int(raw.i)))
        return QVariant(int(raw.i));
    if (raw.kind == RawKind::Real && kind == ValueKind::Real)
        return QVariant(raw.d);
    if (raw.kind == RawKind::Integer && kind == ValueKind::Boolean)
        return QVariant(raw.i != 0);
    if (raw.kind == RawKind::Text && kind == ValueKind::Text)
        return d.texts[size_t(index)].text(raw.p, raw.n);
    return toVariant(raw, kind, &d.texts[size_t(index)]);
}

// Any current value: of the edit buffer, or of a row to decode first. Kept out of
// Field::Value, whose common case then saves no registers.
Q_NEVER_INLINE QVariant currentValue(RecordsetData& d, int index) {
    d.requireColumns();
    if (d.editMode != adEditNone && (d.editMode == adEditAdd || d.dirty[size_t(index)]))
        return d.buffer[size_t(index)];
    d.syncAhead(d.pos);
    const quint32 id = d.currentId();
    // cachedId is no row id while nothing is decoded.
    if (id != d.cachedId || d.shared->rows.changes() != d.cachedChanges)
        decodeRow(d, id);
    d.cachedPos = d.pos;
    d.cachedViewStamp = d.view.stamp();
    return fieldValue(d, d.cached[size_t(index)], index);
}
} // namespace

namespace {
// Brings the rows up to `first` + `count` - 1 (1-based) in and checks them for a read of
// field `index` down them; the position of the row whose unsaved edit holds that field, or -1.
qsizetype readyColumn(RecordsetData& rd, int index, long first, long count) {
    rd.requireColumns();
    if (index < 0 || index >= rd.shared->rows.columnCount())
        raiseItemNotFound();
    rd.syncAhead(qsizetype(first) + count - 2); // a row read already is reached without the others
    if (first < 1 || qsizetype(first) + count - 1 > qsizetype(rd.view.size()))
        raiseBadArguments();
    takeKinds(rd);
    return rd.editMode != adEditNone && (rd.editMode == adEditAdd || rd.dirty[size_t(index)]) ? rd.pos : -1;
}
} // namespace

namespace {
// A stored value as a number for FieldNumbers: its kind, and the number in `out`.
struct NumberReading {
    bool whole, real, boolean;
    explicit NumberReading(ValueKind kind)
        : whole(kind == ValueKind::Whole || kind == ValueKind::BigWhole || kind == ValueKind::Untyped),
          real(kind == ValueKind::Real || kind == ValueKind::Untyped), boolean(kind == ValueKind::Boolean) {}
    quint8 operator()(const RawValue& raw, double& out) const {
        if (raw.kind == RawKind::Null)
            return Recordset::NumberNull;
        if (raw.kind == RawKind::Integer && (whole || boolean)) {
            out = boolean ? (raw.i != 0 ? 1 : 0) : double(raw.i);
            return Recordset::NumberValue;
        }
        if (raw.kind == RawKind::Real && real) {
            out = raw.d;
            return Recordset::NumberValue;
        }
        return Recordset::NumberOther;
    }
};
} // namespace

void Recordset::FieldNumbers(int index, long first, long count, double* out, quint8* kinds) const {
    FieldNumbers(std::vector<int>{index}, first, count, &out, &kinds);
}

void Recordset::FieldNumbers(const std::vector<int>& indexes, long first, long count, double* const* out,
                             quint8* const* kinds) const {
    if (count <= 0 || indexes.empty())
        return;
    RecordsetData& rd = *d;
    // The fields in the order a row holds them, each with where its numbers go.
    struct Wanted {
        int index;
        size_t slot;
        qsizetype edited;
        NumberReading reading;
    };
    std::vector<Wanted> wanted;
    wanted.reserve(indexes.size());
    for (size_t k = 0; k < indexes.size(); ++k) {
        const qsizetype edited = readyColumn(rd, indexes[k], first, count);
        wanted.push_back({indexes[k], k, edited, NumberReading(rd.kinds[size_t(indexes[k])])});
    }
    std::sort(wanted.begin(), wanted.end(), [](const Wanted& a, const Wanted& b) { return a.index < b.index; });
    const RowSet& rows = rd.shared->rows;
    for (long i = 0; i < count; ++i) {
        const qsizetype at = qsizetype(first) - 1 + i;
        const quint32 id = rd.view[size_t(at)];
        if (rows.isDeleted(id)) {
            for (const Wanted& w : wanted)
                kinds[w.slot][i] = w.edited == at ? NumberOther : NumberNull;
            continue;
        }
        RowSet::Reader reader = rows.reader(id);
        int column = 0; // the next the reader reads
        RawValue raw;
        for (const Wanted& w : wanted) {
            if (w.index >= column) { // a field asked twice is read once
                for (; column < w.index; ++column)
                    reader.skip();
                raw = reader.next();
                ++column;
            }
            kinds[w.slot][i] = w.edited == at ? quint8(NumberOther) : w.reading(raw, out[w.slot][i]);
        }
    }
}

void Recordset::FieldValues(int index, long first, long count, QVariant* out) const {
    if (count <= 0)
        return;
    RecordsetData& rd = *d;
    const qsizetype edited = readyColumn(rd, index, first, count);
    const RowSet& rows = rd.shared->rows;
    for (long i = 0; i < count; ++i) {
        const qsizetype at = qsizetype(first) - 1 + i;
        const quint32 id = rd.view[size_t(at)];
        if (at == edited)
            out[i] = rd.buffer[size_t(index)];
        else if (rows.isDeleted(id))
            out[i] = QVariant(); // as a row deleted under the cursor reads: nothing
        else
            out[i] = fieldValue(rd, rows.value(id, index), index);
    }
}

void Recordset::Bookmarks(long first, long count, qint64* out) const {
    if (count <= 0)
        return;
    RecordsetData& rd = *d;
    rd.requireColumns();
    rd.syncAhead(qsizetype(first) + count - 2);
    if (first < 1 || qsizetype(first) + count - 1 > qsizetype(rd.view.size()))
        raiseBadArguments();
    for (long i = 0; i < count; ++i)
        out[i] = qint64(rd.view[size_t(first - 1 + i)]) + 1;
}

void Recordset::FieldValuesAt(int index, const qint64* bookmarks, long count, QVariant* out) const {
    if (count <= 0)
        return;
    RecordsetData& rd = *d;
    rd.requireColumns();
    if (index < 0 || index >= rd.shared->rows.columnCount())
        raiseItemNotFound();
    takeKinds(rd);
    const RowSet& rows = rd.shared->rows;
    // The row under an unsaved edit of this field reads the edit, as Value does there.
    const bool editing = rd.editMode == adEditInProgress && rd.dirty[size_t(index)] && rd.pos >= 0 &&
        rd.pos < qsizetype(rd.view.size());
    const qint64 edited = editing ? qint64(rd.view[size_t(rd.pos)]) + 1 : 0;
    for (long i = 0; i < count; ++i) {
        const qint64 mark = bookmarks[i];
        if (mark < 1 || mark > qint64(rows.idCount()))
            raiseBadArguments();
        const quint32 id = quint32(mark - 1);
        if (mark == edited)
            out[i] = rd.buffer[size_t(index)];
        else if (rows.isDeleted(id))
            out[i] = QVariant();
        else
            out[i] = fieldValue(rd, rows.value(id, index), index);
    }
}

QVariant Field::Value() const {
    RecordsetData& d = *data();
    // Still where the row decoded last was read, in the same view, no row changed since (so no
    // sync is due) and no edit: a walk reads value after value this way.
    if (d.pos == d.cachedPos && d.view.stamp() == d.cachedViewStamp && d.editMode == adEditNone && d.open &&
        !d.currentDeleted && d.shared->rows.changes() == d.cachedChanges) [[likely]]
        return fieldValue(d, d.cached[size_t(m_index)], m_index);
    return currentValue(d, m_index);
}

void Field::setValue(const QVariant& value) { setFieldValue(*data(), m_index, value); }

QVariant Field::OriginalValue() const {
    RecordsetData& d = *data();
    d.requireOpen();
    if (d.editMode == adEditAdd)
        return vb::Null();
    d.sync();
    return toVariant(d.shared->rows.value(d.currentId(), m_index), info(d, m_index));
}

QVariant Field::UnderlyingValue() const {
    RecordsetData& d = *data();
    const ColumnInfo& c = info(d, m_index);
    if (d.editMode == adEditAdd)
        return vb::Null();
    d.sync();
    const quint32 id = d.currentId();
    prepareWrites(d);
    const SharedRows& s = *d.shared;
    if (c.baseColumn.isEmpty() || s.keyFields.empty())
        return toVariant(s.rows.value(id, m_index), c);
    Backend& engine = d.conn->engine();
    QVariantList params;
    QStringList where;
    for (int k : s.keyFields) {
        params << rawToVariant(s.rows.value(id, k));
        where << QuoteIdentifier(s.rows.columns()[size_t(k)].baseColumn, engine.target()) + QStringLiteral(" = ") +
                engine.marker(int(params.size()), s.rows.columns()[size_t(k)]);
    }
    auto st =
        engine.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                           .arg(QuoteIdentifier(c.baseColumn, engine.target()),
                                QuoteIdentifier(c.baseTable, engine.target()), where.join(QStringLiteral(" AND "))));
    st->execute(params);
    RowBuilder row;
    if (!st->next(row))
        return vb::Null();
    RowSet one(st->columns());
    return toVariant(one.value(one.append(row), 0), c);
}

QVariant Field::Properties(const QString& name) const {
    const ColumnInfo& c = info(*data(), m_index);
    const QString n = name.toUpper();
    if (n == QLatin1String("BASETABLENAME"))
        return c.baseTable.isEmpty() ? vb::Null() : QVariant(c.baseTable);
    if (n == QLatin1String("BASECOLUMNNAME"))
        return c.baseColumn.isEmpty() ? vb::Null() : QVariant(c.baseColumn);
    if (n == QLatin1String("KEYCOLUMN"))
        return c.key;
    if (n == QLatin1String("ISAUTOINCREMENT"))
        return c.autoIncrement;
    raiseItemNotFound();
}

int Fields::Count() const {
    d->requireColumns();
    return d->shared->rows.columnCount();
}

int Fields::IndexOf(const QString& name) const {
    d->requireColumns();
    const auto& columns = d->shared->rows.columns();
    for (size_t i = 0; i < columns.size(); ++i)
        // Folding keeps the length: only names as long can be the same.
        if (columns[i].name.size() == name.size() && columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

Field Fields::Item(int index) const {
    if (index < 0 || index >= Count())
        raiseItemNotFound();
    return Field(d.get(), index);
}

Field Fields::Item(const QString& name) const {
    const int i = IndexOf(name);
    if (i < 0)
        raiseItemNotFound();
    return Field(d.get(), i);
}

bool NumberedOrComputed(const Recordset& rs, int field) {
    const Fields fields = rs.Fields();
    if (field < 0 || field >= fields.Count())
        return false;
    const auto tableColumn = [&](int i) {
        return !vb::IsNull(fields.Item(i).Properties(QStringLiteral("BASECOLUMNNAME")));
    };
    if (fields.Item(field).Attributes() & adFldUpdatable)
        return false;
    if (tableColumn(field))
        return true;
    for (int i = 0; i < fields.Count(); ++i)
        if (tableColumn(i))
            return true;
    return false;
}

} // namespace ado
