#pragma once
// The state behind the Connection, Recordset and Field handles (not part of the public API).

#include "platform/ado/Backend.h"
#include "platform/ado/Connection.h"
#include "platform/ado/FilterExpression.h"
#include "platform/ado/RowSet.h"

#include "platform/vb/Error.h"

#include <optional>

namespace ado::detail {

struct ConnectionData {
    QString connectionString;
    int connectionTimeout = 15;
    int commandTimeout = 30;
    int cursorLocation = adUseServer;
    std::unique_ptr<Backend> backend;
    int transactionLevel = 0;
    QList<ErrorItem> errors;

    Backend& engine(); // error 3709 when closed
    // Records the error as the connection's error and throws it.
    [[noreturn]] void fail(const vb::Error& error);
};

// A recordset's rows and what all its clones share about writing them.
struct SharedRows {
    explicit SharedRows(std::vector<ColumnInfo> columns) : rows(std::move(columns)) {}
    RowSet rows;
    QString writeTable;          // base table of the writes; empty: not writable
    std::vector<int> keyFields;  // positions of its key columns among the fields
    bool writeInfoReady = false;
};

struct RecordsetData {
    std::shared_ptr<ConnectionData> conn;
    std::shared_ptr<SharedRows> shared;
    QString source;
    int cursorType = adOpenForwardOnly;
    int lockType = adLockReadOnly;
    int cursorLocation = adUseServer;
    int options = adCmdUnspecified;
    long maxRecords = 0;
    bool open = false;

    // The rows in view (ids, in filter and sort order) and the position in it:
    // -1 is BOF, view.size() is EOF.
    std::vector<quint32> view;
    qsizetype pos = -1;
    quint64 seenVersion = 0;
    quint32 seenIds = 0;
    bool currentDeleted = false;

    QVariant filter = 0;
    std::optional<FilterExpression> filterExpr;
    QString sort;

    // Edit buffer of the current (or new) row.
    int editMode = adEditNone;
    std::vector<QVariant> buffer;
    std::vector<bool> dirty;
    qsizetype posBeforeAdd = -1;

    // The current row decoded once for reading its fields one after another.
    quint32 cachedId = ~0u;
    quint64 cachedChanges = 0;
    std::vector<RawValue> cached;

    // Brings the view up to date with rows added or deleted through other cursors.
    void sync();
    bool hasCurrent() const { return pos >= 0 && pos < qsizetype(view.size()) && !currentDeleted; }
    quint32 currentId() const; // error 3021 without a current row
    void requireOpen() const;  // error 3704 when closed
    QVariant fieldValue(int index);
    void applyView();          // filter and sort over all live rows
};

[[noreturn]] void raise(int number, const QString& description);
[[noreturn]] void raiseNoCurrentRow();
[[noreturn]] void raiseClosed();
[[noreturn]] void raiseOpen();
[[noreturn]] void raiseItemNotFound();

// The parsed connection string: keys in upper case; "File Name=" data links resolved.
QHash<QString, QString> parseConnectionString(const QString& text);

} // namespace ado::detail

namespace ado::detail {
// Reads every row of an executed statement into a new row set of the recordset and opens it.
void fillFromStatement(RecordsetData& rs, Statement& st);
} // namespace ado::detail

namespace ado::detail {
void setFieldValue(RecordsetData& rs, int index, const QVariant& value);
void variantToRaw(const QVariant& v, RowBuilder& row);
// Finds the base table the writes go to and its key columns among the fields.
void prepareWrites(RecordsetData& rs);
} // namespace ado::detail
