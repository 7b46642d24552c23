#pragma once

#include <functional>
// The state behind the Connection, Recordset and Field handles (not part of the public API).

#include "platform/ado/Backend.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Field.h"
#include "platform/ado/FilterExpression.h"
#include "platform/ado/RowSet.h"
#include "platform/ado/SqlDialect.h"

#include "platform/vb/Error.h"

#include <QSet>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

namespace ado::detail {

class ArrivingRows;

struct ConnectionData {
    QString connectionString;
    int connectionTimeout = 15;
    int commandTimeout = 30;
    int cursorLocation = adUseServer;
    int mode = adModeUnknown;
    std::unique_ptr<Backend> backend;
    int transactionLevel = 0;
    QList<ErrorItem> errors;
    // What the open was given, kept to connect again after the server dropped the link
    // (the password held here only, in memory).
    ConnectionParams params;
    // Engines whose link broke: statements made on one may still point at it, so it is let
    // go with the connection.
    std::vector<std::unique_ptr<Backend>> brokenBackends;
    // The link broke inside a transaction: the server rolled it back, and nothing more may run
    // on its behalf until the caller has ended it.
    bool transactionLost = false;
    bool linked = false; // the engine has a link to a server (Backend::hasLink)
    quint64 opening = 0; // of the program's engine openings, this one's: a data version is one engine's

    std::shared_ptr<SqlNames> names; // the database's names, read on first use
    quint64 namesSchemaChanges = 0; // the program's schema changes when they were read
    // Texts that name a table the names did not hold even when read again for them.
    QSet<QString> namesMissing;
    // The names, read again when another connection of the program changed a schema since,
    // or when `text` names a table they do not hold (made by another program).
    QString translateWithNames(const QString& text);

    // Error 3709 when closed (waits for a reading thread first). A link the server dropped
    // is made again here; while the server is away that fails with ErrConnectionLost.
    Backend& engine();
    // What runs one operation that reads (`writes` false) or changes data: when the link broke
    // under it, it runs once more on a new link if that cannot do anything twice (a read, or
    // a write the server never ran, outside a transaction); otherwise ErrConnectionLost, or
    // ErrConnectionLostUnsure for a write the server may have done.
    template <class Op>
    auto retrying(bool writes, Op&& op) -> decltype(op(std::declval<Backend&>())) {
        for (int attempt = 0;; ++attempt) {
            Backend& e = engine();
            try {
                return op(e);
            } catch (const vb::Error& error) {
                // A wait the user stopped is not made again.
                if (!e.linkLost() || error.number() == ErrWaitStopped)
                    throw;
                const bool notRun = !writes || e.lostBeforeRunning();
                if (attempt > 0 || transactionLevel > 0 || !notRun)
                    throwLinkLost(error, notRun);
            }
        }
    }
    // Turns a failure of a broken link into the layer's error and throws it; the link is
    // made again on the next use.
    [[noreturn]] void throwLinkLost(const vb::Error& engineError, bool notRun);
    void openEngine(); // a new engine from params, with this connection's settings
    // The rows of a recordset that a thread still reads through this connection; nothing else
    // may use the engine until it has read the last.
    std::weak_ptr<ArrivingRows> reading;
    void waitForReading();
    // Prepares a statement written in the configuration dialect, its names resolved
    // against the database's own. When the engine refuses it, the names are read again
    // (a table may have come or gone) and, if that changes the text, it is tried once more.
    // Translates for this engine and prepares.
    std::unique_ptr<Statement> prepareTranslated(const QString& text);
    // The text the engine receives for a statement (names resolved, a crosstab's values read).
    QString translate(const QString& text);
    // A crosstab without IN list with its values read from the data; any other text as it is.
    QString withCrosstabValues(const QString& text);
    // Records the error as the connection's error and throws it.
    [[noreturn]] void fail(const vb::Error& error);
};

// One column's values as case-folded texts, by row id, for searching them again and again
// (type-ahead in a pick list) without decoding a row; built on the first search, again
// after any row changed.
struct FoldedColumn {
    quint64 changes = ~quint64(0);
    QString text; // every row's text, one after another
    std::vector<quint32> start; // row id -> offset in text; start[id + 1] is its end
    std::vector<bool> null; // Null, a blob or a deleted row: matches no text
};

// The rows of a large result after its first ones: a thread reads them from the engine into
// batches while the caller already walks the rows before them, so that reading the result
// and walking it overlap. The connection is the thread's until it has read the last row.
class ArrivingRows {
public:
    // Takes `statement` and starts reading its rows; nullptr, leaving it, without a thread
    // to spare.
    static std::shared_ptr<ArrivingRows> start(std::unique_ptr<Statement>& statement);
    ~ArrivingRows(); // stops the reading (the engine drops the rest) and waits for the thread
    ArrivingRows(const ArrivingRows&) = delete;
    ArrivingRows& operator=(const ArrivingRows&) = delete;

    enum class Wait { None, ForMore, ForEnd };
    // Appends the rows arrived to `rows`, after waiting for at least one more batch or for the
    // last row (or not at all); false once the last row is in (the reading's error, if it
    // failed, is thrown then).
    bool takeInto(RowSet& rows, Wait wait);
    // The thread has read the last row and left the connection; ErrWaitStopped when the
    // user stopped the wait (the reading is ended then, and the rows it read stay).
    void waitUntilRead();

private:
    ArrivingRows() = default;
    void read();
    // Waits until `ready`, in slices the wait hook hears of; a wait the user stops ends the
    // reading (its rows stop, and takeInto fails as his).
    template <class Ready>
    void waitFor(std::unique_lock<std::mutex>& lock, Ready ready);
    std::unique_ptr<Statement> m_statement;
    std::function<void()> m_stopper;
    bool m_userStopped = false;
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::vector<RowSet::Batch> m_batches;
    bool m_done = false;
    std::exception_ptr m_error;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// A recordset's rows and what all its clones share about writing them.
struct SharedRows {
    explicit SharedRows(std::vector<ColumnInfo> columns) : rows(std::move(columns)) {}
    RowSet rows;
    std::vector<FoldedColumn> folded; // per column, empty until searched
    QString writeTable; // base table of the writes; empty: not writable
    std::vector<int> keyFields; // positions of its key columns among the fields
    bool writeInfoReady = false;
    // Rows still arriving after the open returned; gone once the last is in rows. Declared
    // after rows: it stops its thread before they go.
    std::shared_ptr<ArrivingRows> arriving;
};

// The row ids a cursor shows, in its order. Without a filter, a sort or a deleted row it
// is every id below a count and holds no list at all: ten million rows in the order read
// cost nothing. A list is made when the ids stop being that (sized once), and clones of
// one share it until either changes it.
class ViewIds {
public:
    size_t size() const { return m_ids ? m_ids->size() : m_count; }
    bool empty() const { return size() == 0; }
    quint32 operator[](size_t i) const { return m_ids ? (*m_ids)[i] : quint32(i); }
    // Every id below size(), in order, with no list.
    bool allIds() const { return !m_ids; }
    // The position of `id`, size() when it is not in view; `ascending`: the ids ascend.
    size_t indexOf(quint32 id, bool ascending) const;
    void clear() { allIdsBelow(0); }
    void allIdsBelow(quint32 count) {
        m_ids.reset();
        m_count = count;
        restamp();
    }
    void assign(std::vector<quint32> ids) {
        m_ids = std::make_shared<std::vector<quint32>>(std::move(ids));
        restamp();
    }
    // The list to change, made or copied first when there is none or another cursor shares it;
    // `more`: ids about to be added.
    std::vector<quint32>& edit(size_t more = 0);
    // Names the ids the list holds: a number no other list had, new whenever they may change
    // (copies of a list hold its ids and its stamp).
    quint64 stamp() const { return m_stamp; }

private:
    void restamp();
    std::shared_ptr<std::vector<quint32>> m_ids; // null: every id below m_count
    quint32 m_count = 0;
    quint64 m_stamp = 0;
};

[[noreturn]] void raise(int number, const QString& description);
[[noreturn]] void raiseNoCurrentRow();
[[noreturn]] void raiseClosed();
[[noreturn]] void raiseOpen();
[[noreturn]] void raiseItemNotFound();
[[noreturn]] void raiseBadArguments(); // 3001

struct RecordsetData : FieldAnchor {
    std::shared_ptr<ConnectionData> conn;
    std::shared_ptr<SharedRows> shared;
    QString source;
    QVariantList parameters; // bound to the source's "?" markers
    int cursorType = adOpenForwardOnly;
    int lockType = adLockReadOnly;
    int cursorLocation = adUseServer;
    int options = adCmdUnspecified;
    long maxRecords = 0;
    bool open = false;

    // The rows in view (ids, in filter and sort order) and the position in it:
    // -1 is BOF, view.size() is EOF.
    ViewIds view;
    qsizetype pos = -1;
    quint64 seenVersion = 0;
    quint32 seenIds = 0;
    quint64 viewChanges = ~quint64(0); // the rows' changes when filter and sort were last applied
    bool currentDeleted = false;

    QVariant filter = 0;
    std::optional<FilterExpression> filterExpr;
    const std::atomic<bool>* stop = nullptr; // ends a filter worked out on another thread
    QString sort;

    // Edit buffer of the current (or new) row.
    int editMode = adEditNone;
    std::vector<QVariant> buffer;
    std::vector<bool> dirty;
    qsizetype posBeforeAdd = -1;

    // The current row decoded once for reading its fields one after another, and the place
    // it was last read at: while the position, the view and the rows stay as they were, it is
    // still the current row.
    quint32 cachedId = ~0u;
    quint64 cachedChanges = 0;
    qsizetype cachedPos = -2; // no position
    quint64 cachedViewStamp = 0;
    std::vector<RawValue> cached;
    std::vector<TextCache> texts; // per column
    // Per column, with texts; empty until a row is decoded and again once the rows are closed or
    // read anew (Recordset::Fields relies on it).
    std::vector<ValueKind> kinds;
    // Nothing decoded: the rows are closed or about to be read anew.
    void forgetDecodedRow() {
        cached.clear();
        texts.clear();
        kinds.clear();
        cachedId = ~0u;
        cachedPos = -2;
    }

    // Brings the view up to date with rows added or deleted through other cursors, and with
    // every row of the result when some are still arriving.
    void sync() {
        if (open && shared->arriving) [[unlikely]]
            takeArrived(ArrivingRows::Wait::ForEnd);
        if (open && shared->rows.version() != seenVersion)
            syncRows();
    }
    // The same, where only the row at view position `needed` matters (a walk's next row):
    // rows still arriving are waited for only while the view does not reach it yet.
    void syncAhead(qsizetype needed) {
        if (open && shared->arriving) [[unlikely]]
            takeArrivedAhead(needed);
        if (open && shared->rows.version() != seenVersion)
            syncRows();
    }
    void syncRows();
    void takeArrived(ArrivingRows::Wait wait) const; // the reading's error is the connection's
    // Waits `wait` for rows while the view does not reach `needed`; Wait::None takes only
    // the rows already read.
    void takeArrivedAhead(qsizetype needed, ArrivingRows::Wait wait = ArrivingRows::Wait::ForMore);
    bool hasCurrent() const { return pos >= 0 && pos < qsizetype(view.size()) && !currentDeleted; }
    // error 3021 without a current row
    quint32 currentId() const {
        if (!hasCurrent())
            raiseNoCurrentRow();
        return view[size_t(pos)];
    }
    // Error 3704 when closed; every row of the result is in once it returns.
    void requireOpen() const {
        if (!open)
            raiseClosed();
        if (shared->arriving) [[unlikely]]
            takeArrived(ArrivingRows::Wait::ForEnd);
    }
    // Error 3704 when closed; for what the columns tell, while rows may still arrive.
    void requireColumns() const {
        if (!open)
            raiseClosed();
    }
    void applyView(); // filter and sort over all live rows
    // Ids ascend through the view (no sort, no bookmark-list filter): lookups may bisect.
    bool viewAscends() const { return sort.trimmed().isEmpty() && filter.metaType().id() != QMetaType::QVariantList; }
};

// A new recordset's state, kept while field handles on it remain.
std::shared_ptr<RecordsetData> newRecordsetData();

// The parsed connection string: keys in upper case; "File Name=" data links resolved.
QHash<QString, QString> parseConnectionString(const QString& text);

} // namespace ado::detail

namespace ado::detail {
// Reads every row of an executed statement into a new row set of the recordset and opens it.
void fillFromStatement(RecordsetData& rs, Statement& st);
// The same; of a large result that may be read on another thread only the first rows are
// read here, and `st` is taken for the rest to keep arriving (RecordsetData::sync).
void fillFromStatement(RecordsetData& rs, std::unique_ptr<Statement>& st);
} // namespace ado::detail

namespace ado::detail {
void setFieldValue(RecordsetData& rs, int index, const QVariant& value);
void variantToRaw(const QVariant& v, RowBuilder& row);
// Finds the base table the writes go to and its key columns among the fields.
void prepareWrites(RecordsetData& rs);
} // namespace ado::detail
