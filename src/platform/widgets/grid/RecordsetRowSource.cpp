#include "platform/widgets/grid/RecordsetRowSource.h"

#include "platform/ado/Backend.h"
#include "platform/ado/EngineFaults.h"
#include "platform/vb/Error.h"

#include <algorithm>
#include <utility>

namespace widgets {

namespace {
const QString kChangedElsewhere =
    QStringLiteral("\r\rAnother user has changed this row since it was read. It now shows the values stored, "
                   "with what you typed: leave the row again to save it over that change, or press Escape to "
                   "drop what you typed.");

// How often the rows still arriving are looked at: the count follows about this late.
constexpr int ArrivalCheckMs = 100;
// The grid takes rows in at a cost for each (its views keep an entry a row, the totals add
// them): at most this many a turn of the window's event loop, the next turn soon after
// while more are waiting, so that the window never stands still for long.
constexpr int RowsPerTurn = 25000;
constexpr int CatchUpMs = 5;

// The grid reads the recordset's rows as its filter and sort leave them; of a large result
// still being read, the rows at hand, so that the first page shows before the last row.
ado::Recordset readerOf(const ado::Recordset& rs) { return rs.CloneArriving(ado::adLockReadOnly); }
} // namespace

RecordsetRowSource::RecordsetRowSource(const ado::Recordset& recordset, QObject* parent)
    : GridRowSource(parent), m_rs(recordset), m_reader(readerOf(recordset)) {
    takeFields();
    watchArrival();
    const ado::Fields f = m_rs.Fields();
    for (int i = 0; i < f.Count(); ++i) {
        m_names.push_back(f.Item(i).Name());
        m_types.push_back(f.Item(i).Type());
    }
}

void RecordsetRowSource::takeReader() {
    m_reader = readerOf(m_rs);
    takeFields();
    watchArrival();
}

void RecordsetRowSource::takeFields() {
    const ado::Fields fields = m_reader.Fields();
    m_readerFields.clear();
    for (int i = 0, n = fields.Count(); i < n; ++i)
        m_readerFields.push_back(fields.Item(i));
}

void RecordsetRowSource::watchArrival() {
    if (!m_reader.RowsArriving()) {
        m_rowsPassedOn = -1;
        return;
    }
    m_rowsPassedOn = int(m_reader.RecordCountSoFar());
    if (!m_arrival) {
        m_arrival = new QTimer(this);
        connect(m_arrival, &QTimer::timeout, this, &RecordsetRowSource::takeArrived);
    }
    m_arrival->setInterval(ArrivalCheckMs);
    m_arrival->start();
}

void RecordsetRowSource::takeArrived() {
    if (m_rowsPassedOn < 0)
        return;
    // Once the last row is read, the grid still takes the rest in turns before it is told.
    bool reading = false;
    int soFar = 0;
    try {
        reading = m_reader.RowsArriving();
        soFar = int(m_reader.RecordCountSoFar());
    } catch (const vb::Error& e) {
        // The reading failed: the rows read before the failure are what there is.
        m_failure = e.description();
        return rowsIn();
    }
    if (!reading && soFar <= m_rowsPassedOn)
        return rowsIn();
    if (soFar > m_rowsPassedOn) {
        m_rowsPassedOn = std::min(soFar, m_rowsPassedOn + RowsPerTurn);
        emit rowsAdded();
    }
    m_arrival->setInterval(soFar > m_rowsPassedOn ? CatchUpMs : ArrivalCheckMs);
}

void RecordsetRowSource::rowsIn() {
    if (m_rowsPassedOn < 0)
        return;
    m_rowsPassedOn = -1;
    m_arrival->stop();
    emit rowsArrived();
}

void RecordsetRowSource::waitForRows() {
    if (m_rowsPassedOn < 0)
        return;
    try {
        m_reader.RecordCount(); // waits for the last row
    } catch (const vb::Error& e) {
        // The reading failed: the rows read before the failure are what there is.
        m_failure = e.description();
    }
    rowsIn();
}

GridRowSource::ThreadValues RecordsetRowSource::threadValues(std::function<void()> stop) const {
    if (rowsArriving())
        return {};
    // A cursor of the thread's own: the rows are shared, the position and decoded texts not.
    // Rows deleted through another cursor since the grid counted them read empty, as here.
    try {
        struct Reading {
            ado::Recordset cursor;
            int rows;
            ado::RowsReading watch;
        };
        const ado::Recordset cursor = m_reader.CloneView(ado::adLockReadOnly);
        auto r = std::make_shared<Reading>(Reading{cursor, int(cursor.RecordCount()), {cursor, std::move(stop)}});
        return [r](int field, int first, int count, QVariant* out) {
            const int at = std::clamp(r->rows - first, 0, count);
            if (at > 0)
                r->cursor.FieldValues(field, first + 1, at, out);
            std::fill(out + at, out + count, QVariant());
        };
    } catch (const vb::Error&) {
        return {};
    }
}

QString RecordsetRowSource::takeReadFailure() { return std::exchange(m_failure, QString()); }

void RecordsetRowSource::stopRows() {
    if (m_rowsPassedOn < 0)
        return;
    try {
        m_reader.StopArriving();
    } catch (const vb::Error& e) {
        m_failure = e.description(); // it had failed before it was stopped
    }
    rowsIn();
}

int RecordsetRowSource::rowCount() const {
    try {
        return m_rowsPassedOn >= 0 ? m_rowsPassedOn : int(m_reader.RecordCount());
    } catch (const vb::Error&) {
        return int(m_reader.RecordCountSoFar()); // the reading failed after the first rows
    }
}
int RecordsetRowSource::fieldCount() const { return int(m_names.size()); }
QString RecordsetRowSource::fieldName(int field) const { return m_names.at(size_t(field)); }
int RecordsetRowSource::fieldType(int field) const { return m_types.at(size_t(field)); }

bool RecordsetRowSource::position(int row) const {
    if (row < 0 || (m_rowsPassedOn >= 0 && row >= m_rowsPassedOn))
        return false;
    // The fields of a row are read one after another: the cursor is there already.
    if (m_reader.AbsolutePosition() == row + 1)
        return true;
    if (row >= rowCount())
        return false;
    m_reader.setAbsolutePosition(row + 1);
    return true;
}

QVariant RecordsetRowSource::value(int row, int field) const {
    try {
        if (field < 0 || field >= int(m_readerFields.size()) || !position(row))
            return QVariant();
        return m_readerFields[size_t(field)].Value();
    } catch (const vb::Error&) {
        return QVariant(); // a row deleted under the grid shows empty until the refetch
    }
}

bool RecordsetRowSource::atHand(int field, int first, int count) const {
    return field >= 0 && field < fieldCount() && first >= 0 && count > 0 && first + count <= rowCount();
}

void RecordsetRowSource::values(int field, int first, int count, QVariant* out) const {
    if (!atHand(field, first, count))
        return GridRowSource::values(field, first, count, out); // row by row: those outside read empty
    try {
        m_reader.FieldValues(field, first + 1, count, out);
    } catch (const vb::Error&) {
        GridRowSource::values(field, first, count, out);
    }
}

void RecordsetRowSource::numbers(int field, int first, int count, double* out, quint8* kinds) const {
    static_assert(int(ado::Recordset::NumberNull) == int(NumberNull) &&
                  int(ado::Recordset::NumberValue) == int(NumberValue) &&
                  int(ado::Recordset::NumberOther) == int(NumberOther));
    if (!atHand(field, first, count))
        return GridRowSource::numbers(field, first, count, out, kinds);
    try {
        m_reader.FieldNumbers(field, first + 1, count, out, kinds);
    } catch (const vb::Error&) {
        GridRowSource::numbers(field, first, count, out, kinds);
    }
}

void RecordsetRowSource::numbersOfFields(const std::vector<int>& fields, int first, int count, double* const* out,
                                         quint8* const* kinds) const {
    if (!std::all_of(fields.begin(), fields.end(), [&](int f) { return atHand(f, first, count); }))
        return GridRowSource::numbersOfFields(fields, first, count, out, kinds);
    try {
        m_reader.FieldNumbers(fields, first + 1, count, out, kinds);
    } catch (const vb::Error&) {
        GridRowSource::numbersOfFields(fields, first, count, out, kinds);
    }
}

double RecordsetRowSource::bookmark(int row) const {
    try {
        return position(row) ? m_reader.Bookmark().toDouble() : 0;
    } catch (const vb::Error&) {
        return 0;
    }
}

int RecordsetRowSource::rowOfBookmark(double bookmark) const {
    try {
        m_reader.setBookmark(bookmark);
        return int(m_reader.AbsolutePosition()) - 1;
    } catch (const vb::Error&) {
        return -1;
    }
}

bool RecordsetRowSource::readOnly() const { return m_rs.LockType() == ado::adLockReadOnly; }

bool RecordsetRowSource::fieldReadOnly(int field) const {
    if (field < 0)
        return false;
    if (size_t(field) < m_fieldReadOnly.size() && m_fieldReadOnly[size_t(field)] >= 0)
        return m_fieldReadOnly[size_t(field)] != 0;
    try {
        if (m_rs.State() != ado::adStateOpen)
            return false;
        // What the database computes takes no typing; a numbered key stays as the layout says.
        const bool readOnly = ado::NumberedOrComputed(m_rs, field) &&
            !m_rs.Fields(field).Properties(QStringLiteral("ISAUTOINCREMENT")).toBool();
        if (m_fieldReadOnly.size() <= size_t(field))
            m_fieldReadOnly.resize(size_t(field) + 1, -1);
        m_fieldReadOnly[size_t(field)] = readOnly ? 1 : 0;
        return readOnly;
    } catch (const vb::Error&) {
        return false; // judged by the layout alone
    }
}

void RecordsetRowSource::setCurrentRow(int row) {
    try {
        if (row >= 0 && m_rs.State() == ado::adStateOpen)
            m_rs.setBookmark(bookmark(row));
    } catch (const vb::Error&) {
        // The recordset keeps its place when the row is no longer there.
    }
}

bool RecordsetRowSource::setValue(int row, int field, const QVariant& value, QString* error) {
    return setValues(row, {{field, value}}, error);
}

bool RecordsetRowSource::setValues(int row, const std::vector<std::pair<int, QVariant>>& values, QString* error) {
    try {
        m_rs.setBookmark(bookmark(row));
        for (const auto& [field, v] : values)
            m_rs.Fields(field).setValue(v);
        m_rs.Update();
    } catch (const vb::Error& e) {
        try {
            m_rs.CancelUpdate();
        } catch (const vb::Error&) {
            // The caller gets the write's own error below; nothing pending to cancel.
        }
        if (error)
            *error = e.description();
        // Another user's change: the row is read again, so that the next write of what was
        // typed goes over the values the user now sees.
        if (e.number() == ado::detail::ErrRowChanged) {
            bool gone = false;
            if (resyncRow(row, &gone) && error)
                *error += kChangedElsewhere;
            else if (gone && error)
                *error = ado::RowGoneText(m_rs.RowsKeyed());
        }
        return false;
    }
    emit rowChanged(row);
    return true;
}

bool RecordsetRowSource::resyncRow(int row, bool* gone) {
    try {
        m_rs.setBookmark(bookmark(row));
        m_rs.Resync(ado::adAffectCurrent, ado::adResyncAllValues);
    } catch (const vb::Error& e) {
        // Gone, or not to be read: the user can still take the change back.
        if (gone)
            *gone = e.number() == ado::detail::ErrRowChanged;
        if (e.number() == ado::detail::ErrRowChanged)
            forgetGoneRow(row);
        return false;
    }
    emit rowChanged(row);
    return true;
}

// A record another user deleted leaves the rows as one deleted here does; the grid reads
// them again once the refusal that says so is over.
void RecordsetRowSource::forgetGoneRow(int row) {
    try {
        ado::Recordset gone = m_rs.Clone();
        gone.setFilter(QVariantList{bookmark(row)});
        gone.Resync(ado::adAffectAll, ado::adResyncAllValues);
    } catch (const vb::Error&) {
        // Not to be read now: the row stays until the rows are read again.
    }
    QMetaObject::invokeMethod(this, &RecordsetRowSource::refresh, Qt::QueuedConnection);
}

bool RecordsetRowSource::deleteRow(int row, QString* error) {
    try {
        m_rs.setBookmark(bookmark(row));
        m_rs.Delete();
    } catch (const vb::Error& e) {
        if (error)
            *error = e.number() == ado::detail::ErrRowChanged ? ado::RowGoneText(m_rs.RowsKeyed()) : e.description();
        if (e.number() == ado::detail::ErrRowChanged)
            forgetGoneRow(row);
        return false;
    }
    return true;
}

void RecordsetRowSource::refresh() {
    m_fieldReadOnly.clear(); // a recordset opened anew may hold other fields
    try {
        takeReader();
    } catch (const vb::Error&) {
        // A closed recordset: the reader keeps the rows it had.
    }
    emit reset();
}

} // namespace widgets

#include "moc_RecordsetRowSource.cpp"
