#include "platform/ado/Recordset.h"

#include "platform/ado/AdoInternal.h"
#include "platform/ado/EngineFaults.h"
#include "platform/ado/RecordsetCleanup.h"
#include "platform/ado/SqlLexer.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"
#include "platform/win/FreeAside.h"
#include "platform/win/VectorState.h"

#include <QRegularExpression>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <numeric>
#include <system_error>
#include <thread>

namespace ado {
namespace detail {

namespace {
const QString kArguments = QStringLiteral(
    "Arguments are of the wrong type, are out of acceptable range, or are in conflict with one another.");

int findColumn(const std::vector<ColumnInfo>& columns, const QString& name) {
    QString n = name.trimmed();
    if (n.startsWith(QLatin1Char('[')) && n.endsWith(QLatin1Char(']')))
        n = n.mid(1, n.size() - 2);
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(n, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// Sort and Find compare values by type: Null first, numbers and dates by value, text
// without regard to case.
int compareValues(const QVariant& a, const QVariant& b) {
    const bool an = vb::IsNull(a) || vb::IsEmpty(a), bn = vb::IsNull(b) || vb::IsEmpty(b);
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    const int ta = a.metaType().id(), tb = b.metaType().id();
    const auto numeric = [](int t) {
        return t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Double || t == QMetaType::Bool ||
            t == QMetaType::Float || t == QMetaType::Short || t == QMetaType::UInt || t == QMetaType::ULongLong;
    };
    if (numeric(ta) && numeric(tb)) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (ta == QMetaType::QDateTime && tb == QMetaType::QDateTime) {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (ta == QMetaType::QByteArray && tb == QMetaType::QByteArray)
        return a.toByteArray().compare(b.toByteArray());
    return a.toString().compare(b.toString(), Qt::CaseInsensitive);
}

} // namespace

// Stores a value given by the program the way the engines give it back: Booleans as 1/0
// integers, dates as ISO texts.
void variantToRaw(const QVariant& v, RowBuilder& row) {
    if (vb::IsNull(v) || vb::IsEmpty(v)) {
        row.addNull();
        return;
    }
    switch (v.metaType().id()) {
        case QMetaType::Bool: row.addInteger(v.toBool() ? 1 : 0); return;
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UInt:
        case QMetaType::UChar:
        case QMetaType::UShort: row.addInteger(v.toLongLong()); return;
        case QMetaType::Double:
        case QMetaType::Float: row.addReal(v.toDouble()); return;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            row.addBlob(b.constData(), b.size());
            return;
        }
        case QMetaType::QDateTime:
        case QMetaType::QDate:
        case QMetaType::QTime: {
            const QByteArray t = QVariant(v).toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
            row.addText(t.constData(), t.size());
            return;
        }
        default: {
            const QByteArray t = v.toString().toUtf8();
            row.addText(t.constData(), t.size());
        }
    }
}

void ViewIds::restamp() {
    static std::atomic<quint64> next{1};
    m_stamp = next.fetch_add(1, std::memory_order_relaxed);
}

std::vector<quint32>& ViewIds::edit(size_t more) {
    if (!m_ids || m_ids.use_count() > 1) {
        auto ids = std::make_shared<std::vector<quint32>>();
        ids->reserve(size() + more); // once: a list of millions is not copied as it grows
        if (m_ids) {
            ids->assign(m_ids->begin(), m_ids->end());
        } else {
            ids->resize(m_count);
            std::iota(ids->begin(), ids->end(), quint32(0));
        }
        m_ids = std::move(ids);
    }
    restamp();
    return *m_ids;
}

size_t ViewIds::indexOf(quint32 id, bool ascending) const {
    if (!m_ids)
        return id < m_count ? id : m_count;
    const auto it = ascending ? std::lower_bound(m_ids->begin(), m_ids->end(), id)
                              : std::find(m_ids->begin(), m_ids->end(), id);
    return it != m_ids->end() && *it == id ? size_t(it - m_ids->begin()) : m_ids->size();
}

void RecordsetData::syncRows() {
    const RowSet& rows = shared->rows;
    if (view.allIds() && view.size() == seenIds && !rows.anyDeleted()) {
        // Still every row in id order: rows added through any cursor show at the end.
        if (rows.idCount() != seenIds)
            view.allIdsBelow(rows.idCount());
        seenIds = rows.idCount();
        seenVersion = rows.version();
        return;
    }
    if (seenIds < rows.idCount()) {
        std::vector<quint32>& ids = view.edit(rows.idCount() - seenIds);
        for (quint32 id = seenIds; id < rows.idCount(); ++id)
            if (!rows.isDeleted(id))
                ids.push_back(id); // rows added through any cursor show at the end
    }
    seenIds = rows.idCount();
    qsizetype newPos = pos;
    size_t first = 0;
    while (first < view.size() && !rows.isDeleted(view[first]))
        ++first;
    if (first < view.size()) {
        std::vector<quint32>& ids = view.edit();
        size_t out = first;
        for (size_t i = first; i < ids.size(); ++i) {
            if (rows.isDeleted(ids[i])) {
                if (qsizetype(i) < pos)
                    --newPos;
                else if (qsizetype(i) == pos)
                    currentDeleted = true; // stays "on" the deleted row until the next move
                continue;
            }
            ids[out++] = ids[i];
        }
        ids.resize(out);
    }
    pos = std::min<qsizetype>(newPos, qsizetype(view.size()));
    seenVersion = rows.version();
}

namespace {

// The rows a list of bookmarks names, live ones only, in the list's order.
std::vector<quint32> idsOfList(const RowSet& rows, const QVariantList& bookmarks) {
    std::vector<quint32> ids;
    ids.reserve(size_t(bookmarks.size()));
    for (const QVariant& b : bookmarks) {
        const qint64 id = b.toLongLong() - 1;
        if (id >= 0 && id < rows.idCount() && !rows.isDeleted(quint32(id)))
            ids.push_back(quint32(id));
    }
    return ids;
}

// Every live row in the order read.
std::vector<quint32> liveIds(const RowSet& rows) {
    std::vector<quint32> ids;
    ids.reserve(size_t(rows.idCount()));
    for (quint32 id = 0; id < rows.idCount(); ++id)
        if (!rows.isDeleted(id))
            ids.push_back(id);
    return ids;
}

// A row's values for a filter, decoded and made into values only as far as its tests reach.
struct LazyRow : FilterExpression::Row {
    std::vector<RawValue> raw;
    std::vector<QVariant> made;
    std::vector<quint32> madeFor; // the row id each made value belongs to, +1
    std::vector<TextCache> texts;
    std::vector<ValueKind> kinds;
    RowSet::Reader reader;
    size_t read = 0; // values of the row read so far
    quint32 id = 0;
    explicit LazyRow(const std::vector<ColumnInfo>& c)
        : raw(c.size()), made(c.size()), madeFor(c.size(), 0), texts(c.size()) {
        for (const ColumnInfo& info : c)
            kinds.push_back(valueKind(info));
    }
    const QVariant& value(int column) override {
        static const QVariant none;
        if (column < 0 || size_t(column) >= made.size())
            return none;
        if (madeFor[size_t(column)] != id + 1) {
            while (read <= size_t(column))
                raw[read++] = reader.next();
            made[size_t(column)] = toVariant(raw[size_t(column)], kinds[size_t(column)], &texts[size_t(column)]);
            madeFor[size_t(column)] = id + 1;
        }
        return made[size_t(column)];
    }
};

// The live rows that pass `filter`, in the order read; `stop` (when given: worked out aside)
// ends it with ViewStopped.
std::vector<quint32> idsPassing(const RowSet& rows, const FilterExpression& filter, const std::atomic<bool>* stop) {
    const auto& columns = rows.columns();
    FilterExpression expr = filter;
    expr.bind([&](const QString& name) { return findColumn(columns, name); });
    // The rows from `from` to `to` that pass, written from `out` on; how many.
    const auto scan = [&](quint32 from, quint32 to, quint32* out) {
        LazyRow row(columns);
        size_t n = 0;
        for (quint32 id = from; id < to; ++id) {
            if ((id & 0xfff) == 0 && stop && stop->load(std::memory_order_relaxed))
                throw ViewStopped{};
            if (rows.isDeleted(id))
                continue;
            row.reader = rows.reader(id);
            row.read = 0;
            row.id = id;
            if (expr.matches(row))
                out[n++] = id;
        }
        return n;
    };
    // Worked out aside (off the window's thread, the rows unchanged meanwhile), millions of
    // rows are shared among a few threads, each with its own row and its own stretch of
    // the list, which is then closed up: the rows found keep their order, and the
    // threads take no memory of their own.
    const quint32 all = rows.idCount();
    const unsigned parts = stop && all >= 1000000 ? std::clamp(std::thread::hardware_concurrency() / 2, 1u, 4u) : 1u;
    std::vector<quint32> ids(all);
    const auto startOf = [&](unsigned p) { return quint32(quint64(all) * p / parts); };
    std::vector<size_t> found(parts, 0);
    std::vector<std::exception_ptr> errors(parts);
    const auto part = [&](unsigned p) {
        try {
            found[p] = scan(startOf(p), startOf(p + 1), ids.data() + startOf(p));
        } catch (...) {
            errors[p] = std::current_exception();
        }
    };
    std::vector<std::thread> others;
    for (unsigned p = 1; p < parts; ++p) {
        try {
            others.emplace_back(part, p);
        } catch (const std::system_error&) {
            part(p); // no thread to be had: read here
        }
    }
    part(0);
    for (std::thread& t : others)
        t.join();
    for (const std::exception_ptr& e : errors)
        if (e)
            std::rethrow_exception(e);
    size_t kept = found[0];
    for (unsigned p = 1; p < parts; ++p) {
        std::memmove(ids.data() + kept, ids.data() + startOf(p), found[p] * sizeof(quint32));
        kept += found[p];
    }
    ids.resize(kept);
    return ids;
}

// `ids` put in the order of `sort` ("Name DESC, City"), equal rows as they were; error 3265
// for a column the rows do not have. `stop` as for idsPassing.
void sortIds(std::vector<quint32>& ids, const RowSet& rows, const QString& sort, const std::atomic<bool>* stop) {
    struct Key {
        int column;
        bool descending;
    };
    std::vector<Key> keys;
    for (const QString& part : sort.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        QString item = part.trimmed();
        bool desc = false;
        static const QRegularExpression dir(QStringLiteral("\\s+(ASC|DESC)$"),
                                            QRegularExpression::CaseInsensitiveOption);
        const auto m = dir.match(item);
        if (m.hasMatch()) {
            desc = m.captured(1).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
            item.truncate(m.capturedStart());
        }
        const int c = findColumn(rows.columns(), item);
        if (c < 0)
            raiseItemNotFound();
        keys.push_back({c, desc});
    }
    std::vector<std::vector<QVariant>> values(keys.size());
    std::vector<quint32> index(ids.size());
    // Worked out aside, a stop is looked at every so many rows and comparisons.
    unsigned looked = 0;
    const auto stopped = [&] {
        if ((++looked & 0xffff) == 0 && stop && stop->load(std::memory_order_relaxed))
            throw ViewStopped{};
    };
    for (size_t k = 0; k < keys.size(); ++k) {
        values[k].reserve(ids.size());
        for (quint32 id : ids) {
            stopped();
            values[k].push_back(toVariant(rows.value(id, keys[k].column), rows.columns()[size_t(keys[k].column)]));
        }
    }
    for (size_t i = 0; i < index.size(); ++i)
        index[i] = quint32(i);
    std::stable_sort(index.begin(), index.end(), [&](quint32 a, quint32 b) {
        stopped();
        for (size_t k = 0; k < keys.size(); ++k) {
            const int c = compareValues(values[k][a], values[k][b]);
            if (c != 0)
                return keys[k].descending ? c > 0 : c < 0;
        }
        return false;
    });
    std::vector<quint32> sorted(ids.size());
    for (size_t i = 0; i < index.size(); ++i)
        sorted[i] = ids[index[i]];
    ids.swap(sorted);
}

} // namespace

void RecordsetData::applyView() {
    if (shared->arriving) // a filter or a sort looks at every row
        takeArrived(ArrivingRows::Wait::ForEnd);
    const RowSet& rows = shared->rows;
    const bool listFilter = filter.metaType().id() == QMetaType::QVariantList;
    const bool exprFilter = !listFilter && filterExpr && !filterExpr->isEmpty();
    const bool sorted = !sort.trimmed().isEmpty();
    if (!listFilter && !exprFilter && !sorted && !rows.anyDeleted()) {
        view.allIdsBelow(rows.idCount()); // every row in the order read: no list
    } else {
        std::vector<quint32> ids = listFilter ? idsOfList(rows, filter.toList())
            : exprFilter                      ? idsPassing(rows, *filterExpr, stop)
                                              : liveIds(rows);
        if (sorted)
            sortIds(ids, rows, sort, stop);
        if (ids.capacity() / 2 > ids.size())
            ids.shrink_to_fit(); // a filter that kept few rows holds no room for every row
        view.assign(std::move(ids));
    }
    seenIds = rows.idCount();
    seenVersion = rows.version();
    viewChanges = rows.changes();
    pos = 0;
    currentDeleted = false;
}

namespace {
// A row set this large is freed on a thread of its own when its last handle goes: giving
// back its memory takes tens of milliseconds, and the last handle mostly goes with a click
// (a catalog left), which would stand the window still meanwhile. The heap's pages it held
// then go back to the system.
constexpr quint32 RowsFreedAside = 200000;

void freeRows(SharedRows* shared) {
    shared->arriving.reset(); // the reading thread stops here, with the rows still in place
    if (shared->rows.idCount() < RowsFreedAside || !win::FreeAside([shared] { delete shared; }))
        delete shared;
}

// `owner` owns `st` when the rows may go on arriving on another thread.
void fillRows(RecordsetData& rs, Statement& st, std::unique_ptr<Statement>* owner) {
    rs.shared = std::shared_ptr<SharedRows>(new SharedRows(st.columns()), freeRows);
    rs.forgetDecodedRow();
    RowSet& rows = rs.shared->rows;
    RowBuilder row;
    const long limit = rs.maxRecords;
    // An expression column takes its type from the rows read here; one they leave unknown
    // (every value Null so far) carries each value as it comes.
    const quint32 readHere = owner && limit <= 0 && st.readsOnAnotherThread() ? st.rowsReadAtOpen() : ~0u;
    // Look-ups before the rows (Qt's string hash among them) may have left the vector
    // registers in a state that slows every row read after them: see VectorState.h.
    win::ClearVectorUpperHalves();
    std::shared_ptr<ArrivingRows> arriving;
    while (limit <= 0 || long(rows.idCount()) < limit) {
        if (rows.idCount() == readHere) {
            // The statement is the reading thread's from here; without one the rest is read here.
            arriving = ArrivingRows::start(*owner);
            if (arriving)
                break;
        }
        row.clear();
        if (!st.next(row))
            break;
        rows.append(row);
    }
    rows.endOfRead();
    // An expression's type shows only in its values.
    auto& columns = rows.columns();
    for (size_t c = 0; c < columns.size(); ++c) {
        if (columns[c].typeKnown)
            continue;
        for (quint32 id = 0; id < rows.idCount(); ++id) {
            const RawValue v = rows.value(id, int(c));
            if (v.kind == RawKind::Null)
                continue;
            if (v.kind == RawKind::Integer) {
                columns[c].type = adInteger;
                columns[c].definedSize = 4;
                columns[c].precision = 10;
            } else if (v.kind == RawKind::Real) {
                columns[c].type = adDouble;
                columns[c].definedSize = 8;
                columns[c].precision = 15;
            } else if (v.kind == RawKind::Blob) {
                columns[c].type = adLongVarBinary;
                columns[c].definedSize = 2147483647;
            }
            break;
        }
    }
    rs.open = true;
    rs.editMode = adEditNone;
    rs.applyView();
    if (arriving) {
        rs.shared->arriving = arriving;
        rs.conn->reading = arriving;
    }
    win::ClearVectorUpperHalves(); // the same for the caller's walk over the rows
}
} // namespace

void fillFromStatement(RecordsetData& rs, Statement& st) { fillRows(rs, st, nullptr); }

void fillFromStatement(RecordsetData& rs, std::unique_ptr<Statement>& st) { fillRows(rs, *st, &st); }

void RecordsetData::takeArrived(ArrivingRows::Wait wait) const {
    try {
        if (!shared->arriving->takeInto(shared->rows, wait))
            shared->arriving.reset();
    } catch (const vb::Error& e) {
        shared->arriving.reset();
        if (conn)
            conn->fail(e);
        throw;
    }
}

void RecordsetData::takeArrivedAhead(qsizetype needed, ArrivingRows::Wait wait) {
    RowSet& rows = shared->rows;
    // Rows are taken only when the view runs out: a walk then meets a lock once a batch.
    while (shared->arriving && qsizetype(view.size()) <= needed) {
        const bool current = rows.version() == seenVersion && seenIds == rows.idCount();
        const quint32 from = rows.idCount();
        takeArrived(wait);
        if (current && rows.idCount() > from) {
            // Only rows after the others came (nothing is filtered or sorted while they arrive):
            // the view takes them at its end without looking at the rows it holds.
            if (view.allIds() && view.size() == from) {
                view.allIdsBelow(rows.idCount());
            } else {
                std::vector<quint32>& ids = view.edit();
                for (quint32 id = from; id < rows.idCount(); ++id)
                    ids.push_back(id);
            }
            seenIds = rows.idCount();
            seenVersion = rows.version();
        } else if (rows.version() != seenVersion) {
            syncRows();
        }
        if (wait == ArrivingRows::Wait::None)
            break;
    }
}

} // namespace detail

using namespace detail;

Recordset::Recordset() : d(newRecordsetData()) {}

int Recordset::CursorLocation() const { return d->cursorLocation; }
void Recordset::setCursorLocation(int location) {
    if (location != adUseServer && location != adUseClient)
        raise(3001, kArguments);
    d->cursorLocation = location;
}
int Recordset::CursorType() const { return d->cursorType; }
void Recordset::setCursorType(int type) {
    if (d->open)
        raiseOpen();
    d->cursorType = type;
}
int Recordset::LockType() const { return d->lockType; }
void Recordset::setLockType(int type) {
    if (d->open)
        raiseOpen();
    d->lockType = type;
}
long Recordset::MaxRecords() const { return d->maxRecords; }
void Recordset::setMaxRecords(long count) {
    if (d->open)
        raiseOpen();
    if (count < 0)
        raise(3001, kArguments);
    d->maxRecords = count;
}
QString Recordset::Source() const { return d->source; }
void Recordset::setSource(const QString& source) {
    if (d->open)
        raiseOpen();
    d->source = source;
    d->parameters.clear();
}
Connection Recordset::ActiveConnection() const { return d->conn ? Connection(d->conn) : Connection(); }
void Recordset::setActiveConnection(const Connection& connection) {
    if (d->open)
        raiseOpen();
    d->conn = connection.data();
}
int Recordset::State() const { return d->open ? adStateOpen : adStateClosed; }
int Recordset::EditMode() const {
    d->requireOpen();
    return d->editMode;
}

namespace {

void setOpenArguments(RecordsetData& d, const QString& source, const Connection& connection, int cursorType,
                      int lockType, int options, const QVariantList& parameters) {
    if (d.open)
        raiseOpen();
    d.source = source;
    d.conn = connection.data();
    if (cursorType != adOpenUnspecified)
        d.cursorType = cursorType;
    if (lockType != adLockUnspecified)
        d.lockType = lockType;
    d.options = options;
    d.parameters = parameters;
}

} // namespace

void Recordset::Open(const QString& source, const Connection& connection, int cursorType, int lockType, int options) {
    setOpenArguments(*d, source, connection, cursorType, lockType, options, {});
    Open();
}

void Recordset::Open(const QString& source, const Connection& connection, int cursorType, int lockType,
                     const QVariantList& parameters) {
    setOpenArguments(*d, source, connection, cursorType, lockType, adCmdText, parameters);
    Open();
}

void Recordset::Open() {
    if (d->open)
        raiseOpen();
    if (!d->conn)
        raise(3709,
              QStringLiteral("The connection cannot be used to perform this operation. "
                             "It is either closed or invalid in this context."));
    if (d->source.trimmed().isEmpty())
        raise(-2147217908, QStringLiteral("Command text was not set for the command object."));
    d->conn->engine(); // error 3709 when the connection is closed
    try {
        static const QRegularExpression bareName(QStringLiteral("^\\s*(\\[[^\\]]+\\]|[A-Za-z_][A-Za-z0-9_]*)\\s*$"));
        const auto m = bareName.match(d->source);
        // A record source reads: a link the server dropped is made again and the rows read anew.
        d->conn->retrying(false, [&](Backend&) {
            std::unique_ptr<Statement> st;
            if (d->options == adCmdTable || d->options == adCmdTableDirect || m.hasMatch()) {
                QString name = m.hasMatch() ? m.captured(1) : d->source.trimmed();
                if (name.startsWith(QLatin1Char('[')))
                    name = name.mid(1, name.size() - 2);
                name.replace(QLatin1String("]"), QLatin1String("]]"));
                st = d->conn->prepareTranslated(QStringLiteral("SELECT * FROM [%1]").arg(name));
            } else {
                st = d->conn->prepareTranslated(d->source);
            }
            st->setMaxRows(d->maxRecords);
            st->execute(d->parameters);
            // A filter or sort of an earlier opening does not shape the new rows.
            d->filter = 0;
            d->filterExpr.reset();
            d->sort.clear();
            fillFromStatement(*d, st);
        });
        d->conn->errors.clear();
    } catch (const vb::Error& e) {
        d->conn->fail(e);
    }
}

// Lets go of the rows, the view and any edit under way.
static void dropRows(RecordsetData& x) {
    x.shared.reset();
    x.view.clear();
    x.editMode = adEditNone;
    x.buffer.clear();
    x.dirty.clear();
    x.forgetDecodedRow();
}

void Recordset::Close() {
    d->requireColumns(); // rows still arriving are dropped with the rest
    d->open = false;
    dropRows(*d);
}

// A clone on the first row of the list `from` has, shared until either changes it.
static void shareView(RecordsetData& x, const RecordsetData& from) {
    x.view = from.view;
    x.seenIds = from.seenIds;
    x.seenVersion = from.seenVersion;
    x.viewChanges = from.viewChanges;
    x.pos = 0;
}

// No filter and no sort: the view is every live row in id order.
static bool plainView(const RecordsetData& d) {
    return d.filter.metaType().id() == QMetaType::Int && d.filter.toInt() == 0 && d.sort.trimmed().isEmpty();
}

// An open cursor over the rows `from` reads, with its settings and no view yet.
static void cloneCursor(RecordsetData& x, const RecordsetData& from, int lockType) {
    x.conn = from.conn;
    x.shared = from.shared;
    x.source = from.source;
    x.parameters = from.parameters;
    x.cursorType = from.cursorType;
    x.lockType = lockType == adLockUnspecified ? from.lockType : lockType;
    x.cursorLocation = from.cursorLocation;
    x.options = from.options;
    x.maxRecords = from.maxRecords;
    x.open = true;
}

Recordset Recordset::Clone(int lockType) const {
    d->requireOpen();
    Recordset c;
    RecordsetData& x = *c.d;
    cloneCursor(x, *d, lockType);
    if (plainView(*d)) {
        // The same rows in the same order: the clone shares the list.
        d->sync();
        shareView(x, *d);
    } else {
        x.applyView();
    }
    return c;
}

Recordset Recordset::CloneArriving(int lockType) const {
    d->requireColumns();
    if (!d->shared->arriving || !plainView(*d) || d->editMode != adEditNone)
        return CloneView(lockType);
    Recordset c;
    RecordsetData& x = *c.d;
    cloneCursor(x, *d, lockType);
    d->syncAhead(0);
    shareView(x, *d);
    return c;
}

bool Recordset::RowsKeyed() const {
    if (!d->open)
        return false;
    detail::prepareWrites(*d);
    return !d->shared->keyFields.empty();
}

QString Recordset::ReadOnlyReason() const {
    if (!d->open)
        return QString();
    detail::prepareWrites(*d);
    if (d->shared->writeTable.isEmpty() || !d->shared->keyFields.empty())
        return QString();
    return KeylessTableText(d->shared->writeTable);
}

bool Recordset::RowsArriving() const {
    if (!d->open || !d->shared->arriving)
        return false;
    d->takeArrived(ArrivingRows::Wait::None);
    return d->shared->arriving != nullptr;
}

long Recordset::RecordCountSoFar() const {
    if (!d->open)
        return -1;
    if (d->shared->arriving)
        d->takeArrivedAhead(std::numeric_limits<qsizetype>::max(), ArrivingRows::Wait::None);
    d->syncAhead(-1);
    return long(d->view.size());
}

long Recordset::RowsRead() const { return d->open ? long(d->shared->rows.idCount()) : 0; }

void Recordset::StopArriving() {
    if (!d->open || !d->shared->arriving)
        return;
    d->takeArrived(ArrivingRows::Wait::None); // the batches read already stay
    d->shared->arriving.reset(); // the engine drops the rest
}

Recordset Recordset::CloneView(int lockType) const {
    if (plainView(*d))
        return Clone(lockType);
    d->requireOpen();
    Recordset c;
    RecordsetData& x = *c.d;
    cloneCursor(x, *d, lockType);
    x.filter = d->filter;
    x.filterExpr = d->filterExpr;
    x.sort = d->sort;
    const RowSet& rows = d->shared->rows;
    if (d->seenVersion == rows.version() && d->viewChanges == rows.changes())
        shareView(x, *d);
    else
        x.applyView();
    return c;
}

bool Recordset::IsBOF() const {
    d->requireColumns();
    if (d->editMode == adEditAdd)
        return false;
    d->syncAhead(0);
    return d->view.empty() || d->pos < 0;
}

bool Recordset::IsEOF() const {
    d->requireColumns();
    if (d->editMode == adEditAdd)
        return false;
    d->syncAhead(d->pos);
    return d->view.empty() || d->pos >= qsizetype(d->view.size());
}

QVariant Recordset::Bookmark() const {
    d->requireColumns();
    if (d->editMode == adEditAdd)
        raiseNoCurrentRow(); // the new row has no bookmark until Update writes it
    d->syncAhead(d->pos);
    return int(d->currentId() + 1);
}

void Recordset::setBookmark(const QVariant& bookmark) {
    d->requireColumns();
    if (d->editMode != adEditNone)
        Update();
    bool ok = false;
    const qlonglong id = bookmark.toLongLong(&ok) - 1;
    // Ids ascend through the view while rows arrive: the row is there once a later one is.
    if (d->viewAscends() && ok)
        while (d->shared->arriving && (d->view.empty() || qlonglong(d->view[d->view.size() - 1]) < id))
            d->syncAhead(qsizetype(d->view.size()));
    if (d->viewAscends() && ok)
        d->syncAhead(-1);
    else
        d->sync();
    size_t at = d->view.size();
    if (ok && id >= 0 && id <= qlonglong(std::numeric_limits<quint32>::max()))
        at = d->view.indexOf(quint32(id), d->viewAscends());
    if (at == d->view.size())
        raise(3001, kArguments);
    d->pos = qsizetype(at);
    d->currentDeleted = false;
}

long Recordset::AbsolutePosition() const {
    d->requireColumns();
    d->syncAhead(d->pos); // the rows up to here are enough
    if (d->view.empty())
        return adPosUnknown;
    if (d->pos < 0)
        return adPosBOF;
    if (d->pos >= qsizetype(d->view.size()))
        return adPosEOF;
    return long(d->pos + 1);
}

void Recordset::setAbsolutePosition(long position) {
    d->requireColumns();
    if (d->editMode != adEditNone)
        Update();
    d->syncAhead(qsizetype(position) - 1); // a row read already is reached without the others
    if (position < 1 || position > long(d->view.size()))
        raise(3001, kArguments);
    d->pos = position - 1;
    d->currentDeleted = false;
}

long Recordset::RecordCount() const {
    if (!d->open)
        return -1;
    d->sync();
    return long(d->view.size());
}

void Recordset::MoveFirst() {
    d->requireOpen();
    if (d->editMode != adEditNone)
        Update();
    d->sync();
    d->pos = 0;
    d->currentDeleted = false;
}

void Recordset::MoveLast() {
    d->requireOpen();
    if (d->editMode != adEditNone)
        Update();
    d->sync();
    d->pos = d->view.empty() ? 0 : qsizetype(d->view.size()) - 1;
    d->currentDeleted = false;
}

void Recordset::MoveNext() {
    d->requireColumns();
    if (d->editMode != adEditNone)
        Update();
    d->syncAhead(d->pos + 1);
    if (d->currentDeleted) {
        d->currentDeleted = false; // already on the row after the deleted one
        return;
    }
    if (d->view.empty() || d->pos >= qsizetype(d->view.size()))
        raiseNoCurrentRow();
    ++d->pos;
}

void Recordset::MovePrevious() {
    d->requireOpen();
    if (d->editMode != adEditNone)
        Update();
    d->sync();
    d->currentDeleted = false;
    if (d->view.empty() || d->pos < 0)
        raiseNoCurrentRow();
    --d->pos;
}

void Recordset::Move(long count, const QVariant& start) {
    d->requireOpen();
    if (d->editMode != adEditNone)
        Update();
    if (!vb::IsEmpty(start))
        setBookmark(start);
    d->sync();
    if (d->currentDeleted && count > 0)
        --count;
    d->currentDeleted = false;
    const qsizetype n = qsizetype(d->view.size());
    d->pos = std::clamp<qsizetype>(d->pos + count, -1, n);
}

void Recordset::Find(const QString& criteria, long skip, int direction, const QVariant& start) {
    d->requireOpen();
    if (d->editMode != adEditNone)
        Update();
    FilterExpression expr = FilterExpression::parse(criteria);
    const auto& columns = d->shared->rows.columns();
    expr.bind([&](const QString& name) { return findColumn(columns, name); });
    if (!vb::IsEmpty(start))
        setBookmark(start);
    d->sync();
    const qsizetype n = qsizetype(d->view.size());
    const int step = direction == adSearchBackward ? -1 : 1;
    qsizetype i = d->pos + skip * step;
    if (d->currentDeleted) {
        // The deleted row stood just before pos: it is the first row a skip passes over, and
        // without a skip the search starts beside it, in its own direction.
        i = step > 0 ? d->pos + std::max<long>(skip - 1, 0) : d->pos - std::max<long>(skip, 1);
    }
    d->currentDeleted = false;
    if (step > 0 && i < 0)
        i = 0;
    if (step < 0 && i >= n)
        i = n - 1; // backward from EOF starts at the last row
    std::vector<QVariant> values(columns.size());
    std::vector<RawValue> raw;
    for (; i >= 0 && i < n; i += step) {
        d->shared->rows.values(d->view[size_t(i)], raw);
        for (size_t c = 0; c < columns.size(); ++c)
            values[c] = toVariant(raw[c], columns[c]);
        if (expr.matches(values.data(), qsizetype(values.size()))) {
            d->pos = i;
            return;
        }
    }
    d->pos = step > 0 ? n : -1;
}

QVariant Recordset::Filter() const { return d->filter; }

void Recordset::setFilter(const QVariant& filter) {
    d->requireOpen();
    if (d->editMode != adEditNone)
        Update();
    d->sync();
    if (filter.metaType().id() == QMetaType::QVariantList) {
        d->filterExpr.reset();
        d->filter = filter;
    } else if (filter.metaType().id() == QMetaType::QString && !filter.toString().trimmed().isEmpty()) {
        FilterExpression expr = FilterExpression::parse(filter.toString());
        const auto& columns = d->shared->rows.columns();
        expr.bind([&](const QString& name) { return findColumn(columns, name); }); // unknown names fail here
        d->filterExpr = expr;
        d->filter = filter.toString();
    } else if (filter.toString().trimmed().isEmpty() || filter.toInt() == 0) {
        d->filterExpr.reset();
        d->filter = 0;
    } else {
        raise(3001, kArguments);
    }
    d->applyView();
}

void Recordset::setFilter(const QVariant& filter, const std::atomic<bool>& stop) {
    const QVariant before = d->filter;
    const std::optional<FilterExpression> beforeExpr = d->filterExpr;
    d->stop = &stop;
    try {
        setFilter(filter);
    } catch (const ViewStopped&) {
        // Stopped, the cursor keeps the filter whose rows it holds.
        d->stop = nullptr;
        d->filter = before;
        d->filterExpr = beforeExpr;
        throw;
    } catch (...) {
        d->stop = nullptr;
        throw;
    }
    d->stop = nullptr;
}

void Recordset::TakeView(const Recordset& other) {
    d->requireOpen();
    if (d->editMode != adEditNone)
        Update();
    const RecordsetData& o = *other.d;
    d->filter = o.filter;
    d->filterExpr = o.filterExpr;
    d->sort = o.sort;
    const RowSet& rows = d->shared->rows;
    if (o.shared == d->shared && o.seenVersion == rows.version() && o.viewChanges == rows.changes()) {
        shareView(*d, o);
        d->currentDeleted = false;
    } else {
        d->applyView();
    }
}

void Recordset::TakeRows(const Recordset& before) {
    const RecordsetData& o = *before.d;
    o.requireOpen();
    if (d->open)
        StopArriving();
    const int lockType = d->lockType;
    dropRows(*d);
    cloneCursor(*d, o, lockType);
    d->filter = o.filter;
    d->filterExpr = o.filterExpr;
    d->sort = o.sort;
    shareView(*d, o);
    d->currentDeleted = false;
}

RowsReading::RowsReading(const Recordset& rs, std::function<void()> stop) {
    rs.d->requireColumns();
    const std::shared_ptr<SharedRows>& shared = rs.d->shared;
    m_id = shared->rows.addReader(std::move(stop));
    m_rows = std::shared_ptr<RowSet>(shared, &shared->rows);
}

void RowsReading::reset() {
    if (const std::shared_ptr<RowSet> rows = m_rows.lock())
        rows->removeReader(m_id);
    m_rows.reset();
}

QString Recordset::Sort() const { return d->sort; }

void Recordset::setSort(const QString& sort) {
    d->requireOpen();
    if (d->editMode != adEditNone)
        Update();
    const QString before = d->sort;
    d->sort = sort;
    try {
        d->applyView();
    } catch (...) {
        d->sort = before;
        d->applyView();
        throw;
    }
}

ado::Fields Recordset::Fields() const { return ado::Fields(d); }

// As Fields().Item(index), without the collection handle: fields are read per value.
Field Recordset::Fields(int index) const {
    // A column of a row decoded since the open is a column of the open rows.
    if (size_t(unsigned(index)) < d->kinds.size()) [[likely]]
        return Field(d.get(), index);
    if (index < 0)
        raiseItemNotFound();
    d->requireColumns();
    if (index >= d->shared->rows.columnCount())
        raiseItemNotFound();
    return Field(d.get(), index);
}

void AbandonAndClose(Recordset& rs) {
    try {
        if (rs.State() != adStateClosed && rs.EditMode() != adEditNone)
            rs.CancelUpdate();
        if (rs.State() != adStateClosed)
            rs.Close();
    } catch (const std::exception&) {
        // See above.
    }
}

} // namespace ado
