#pragma once
// A recordset: the rows of a statement or table held in memory (static and keyset cursors
// alike), with a position, bookmarks, Find, Filter, Sort and generated, parameterised
// writes to the base table. Recordset is a handle: copies refer to the same recordset, as
// object references do; Clone() makes a second cursor over the same rows with its own
// position, filter and sort. A row added or deleted through one is seen by the others.
//
// Rows are in the order the engine returned them: a SELECT without ORDER BY promises no
// order (SQLite happens to give row-id order, PostgreSQL physical order, which updates
// change), so code that needs an order says ORDER BY. Nulls come first in ascending order
// everywhere: SQLite's own rule, NULLS FIRST added by the translator on PostgreSQL, and Sort
// here. Boolean columns read as True/False on every engine; SQLite holds them as 1 and 0.
// Bookmarks are numbers that stay with their row for the life of the row set (across Sort,
// Filter and clones); Requery starts a new row set.
//
// Of a large result the open reads the first rows and returns; a thread reads the others
// while the caller walks the first (MoveNext and IsEOF wait only when they reach the rows
// not yet read; so do AbsolutePosition and the bookmarks, for a row not yet read). Whatever
// needs every row (RecordCount, Filter, Sort, MoveLast, a write, a clone, another statement
// on the connection) waits for the last. An error the engine raises after the first rows is
// raised there, once.

#include "platform/ado/AdoTypes.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Field.h"

#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <atomic>
#include <functional>
#include <memory>

namespace ado {

namespace detail {
struct RecordsetData;
class RowSet;
}

// A search of one column for one value on the rows already read (no SQL): a text value
// compares literally (no wildcards) and without regard to case, against the column's
// values as text; a number value compares by value, with texts that read as numbers.
// A filter worked out on another thread was stopped.
struct ViewStopped {};

struct ColumnFind {
    int column = 0; // 0-based field index
    bool prefix = false; // texts that start with the value; a number value is its text then
    QVariant value;
    long startRow = 0; // 1-based position to start at; 0 the current row
    bool forward = true;
};

class Recordset {
public:
    Recordset(); // a new, closed recordset

    int CursorLocation() const;
    void setCursorLocation(int location);
    int CursorType() const;
    void setCursorType(int type); // error 3705 while open
    int LockType() const;
    void setLockType(int type); // error 3705 while open
    long MaxRecords() const;
    void setMaxRecords(long count); // 0 = all; error 3705 while open
    QString Source() const;
    void setSource(const QString& source);
    Connection ActiveConnection() const;
    void setActiveConnection(const Connection& connection);
    int State() const;
    int EditMode() const; // EditModeEnum

    // Opens on an SQL text or a table name (adCmdTable, or a bare name). The text is
    // translated for the engine. Error 3705 when already open.
    void Open(const QString& source, const Connection& connection, int cursorType = adOpenUnspecified,
              int lockType = adLockUnspecified, int options = adCmdUnspecified);
    // The same with values bound to the "?" markers of the text, in order (never made
    // part of the text); a requery binds them again.
    void Open(const QString& source, const Connection& connection, int cursorType, int lockType,
              const QVariantList& parameters);
    void Open(); // with Source and ActiveConnection
    void Close();
    // A second cursor over the same rows, standing on the first row.
    Recordset Clone(int lockType = adLockUnspecified) const;
    // The same with this cursor's filter and sort; their rows are shared, not sought again,
    // while no row has changed since they were applied.
    Recordset CloneView(int lockType = adLockUnspecified) const;
    // A clone that does not wait for rows still arriving: it walks them as they come (the
    // same as CloneView once they are in, or with a filter or sort).
    Recordset CloneArriving(int lockType = adLockUnspecified) const;
    // Rows of a large result are still being read (after the open returned); never waits.
    bool RowsArriving() const;
    // The rows in view so far, without waiting for those still arriving; -1 when closed.
    long RecordCountSoFar() const;
    // Every row read so far whatever the filter (deleted ones too): what a new filter looks at.
    long RowsRead() const;
    // Stops reading the rows still arriving: the recordset keeps those read so far.
    void StopArriving();
    // True when a row is written and read again by its table's key; false for a table
    // without one, whose row is found by every value it was read with.
    bool RowsKeyed() const;
    // Why the program shows these rows read-only though they come from a table: the fields
    // hold none of the table's key, so a changed row could not be told from another with
    // the same values. Empty when they hold it, or come from no one table.
    QString ReadOnlyReason() const;

    bool IsBOF() const;
    bool IsEOF() const;
    QVariant Bookmark() const; // error 3021 without a current row
    void setBookmark(const QVariant& bookmark); // error 3001 for a bookmark not in the rows
    long AbsolutePosition() const; // 1-based, or adPosBOF / adPosEOF
    void setAbsolutePosition(long position);
    long RecordCount() const; // exact; -1 when closed

    void MoveFirst();
    void MoveLast();
    void MoveNext(); // error 3021 at EOF
    void MovePrevious(); // error 3021 at BOF
    void Move(long count, const QVariant& start = QVariant());

    // Finds the next row (skip rows from the start first) that meets the criteria, going
    // forward or backward from the current row or from the start bookmark; stands on EOF
    // (or BOF) when none does. Malformed criteria throw error 3001.
    void Find(const QString& criteria, long skip = 0, int direction = adSearchForward,
              const QVariant& start = QVariant());

    // The structured search: stands on the first row from the start that matches, or on
    // EOF (BOF going backward) when none does. Error 3265 for a column out of range.
    bool FindValue(const ColumnFind& find);

    // Filter: criteria text, a list of bookmarks, or 0 / "" for none. Stands on the first row.
    QVariant Filter() const;
    void setFilter(const QVariant& filter);
    // The same on a cursor of its own, for another thread (its rows neither changed nor still
    // arriving meanwhile): once `stop` is set, it ends with ViewStopped.
    void setFilter(const QVariant& filter, const std::atomic<bool>& stop);
    // Takes the filter, sort and rows in view of `other`, a clone over the same rows that
    // applied them (on another thread); applies them here again when a row changed since.
    void TakeView(const Recordset& other);
    // Takes back the rows, filter, sort and view of `before`, a clone made before this one was
    // read again (requeried, or closed and opened): the rows read since are dropped.
    void TakeRows(const Recordset& before);
    // Sort: "Name ASC, Price DESC" (by field name, typed comparison, Nulls first ascending).
    QString Sort() const;
    void setSort(const QString& sort);

    // Starts a new row (EditMode adEditAdd) that Update writes.
    void AddNew();
    // Adds a row with these values and writes it at once.
    void AddNew(const QStringList& names, const QVariantList& values);
    // Writes the edit buffer: INSERT for a new row, UPDATE of the changed columns
    // otherwise, refused when the row was changed by someone else since it was read.
    void Update();
    void Update(const QStringList& names, const QVariantList& values);
    void CancelUpdate();
    void Delete(int affect = adAffectCurrent);
    // Reads the current row (adAffectCurrent) or every row again from the database.
    void Resync(int affect = adAffectAll, int resyncValues = adResyncAllValues);
    // Runs the source again; the position goes to the first row.
    void Requery();

    ado::Fields Fields() const;
    Field Fields(int index) const;
    Field Fields(const QString& name) const { return Fields().Item(name); }
    // The values of field `index` in the rows at positions `first` (1-based) to
    // first + count - 1, as Fields(index).Value() reads them there, without moving: for one
    // column read down many rows. Error 3001 for positions outside the rows.
    void FieldValues(int index, long first, long count, QVariant* out) const;
    // The bookmarks of the rows at positions `first` (1-based) to first + count - 1, without
    // moving. Error 3001 for positions outside the rows.
    void Bookmarks(long first, long count, qint64* out) const;
    // The values of field `index` in the rows of these bookmarks, wherever the view holds
    // them now (a row deleted since reads empty), without moving: for a reader that keeps
    // rows by bookmark while others are deleted. Error 3001 for a bookmark of no row.
    void FieldValuesAt(int index, const qint64* bookmarks, long count, QVariant* out) const;
    // The same rows as numbers, where the value is a plain one: a whole number, a real or
    // true/false (1 or 0) gives NumberValue and its number in `out`, Null NumberNull;
    // anything else (a text, a date, an unsaved edit) NumberOther, to be read as a value.
    enum NumberKind : quint8 { NumberNull, NumberValue, NumberOther };
    void FieldNumbers(int index, long first, long count, double* out, quint8* kinds) const;
    // The same for several fields at once, each row read once: out[k] and kinds[k] for
    // indexes[k].
    void FieldNumbers(const std::vector<int>& indexes, long first, long count, double* const* out,
                      quint8* const* kinds) const;

    bool operator==(const Recordset& other) const { return d == other.d; }
    bool operator!=(const Recordset& other) const { return d != other.d; }

private:
    friend class Connection;
    friend class RowsReading;
    explicit Recordset(std::shared_ptr<detail::RecordsetData> d) : d(std::move(d)) {}
    std::shared_ptr<detail::RecordsetData> d;
};

// Work on another thread that reads a recordset's rows (through a clone of its own), known to
// them while the handle lives: before any of those rows is added, changed or deleted, through
// whichever clone, `stop` is called on the thread that changes it and ends the work before it
// returns; the work's owner starts it again over the rows as they are then. It is called
// once: work started again is watched anew.
class RowsReading {
public:
    RowsReading() = default;
    RowsReading(const Recordset& rs, std::function<void()> stop); // error 3704 when closed
    ~RowsReading() { reset(); }
    RowsReading(RowsReading&& other) noexcept { swap(other); }
    RowsReading& operator=(RowsReading&& other) noexcept {
        RowsReading(std::move(other)).swap(*this);
        return *this;
    }
    void reset(); // no longer watched

private:
    void swap(RowsReading& other) noexcept {
        std::swap(m_rows, other.m_rows);
        std::swap(m_id, other.m_id);
    }
    std::weak_ptr<detail::RowSet> m_rows;
    quint64 m_id = 0;
};

// The field takes nothing typed: a column the database numbers or computes from the row,
// or an expression of a source that names table columns for its other fields (a view on
// some engines names none, and is left to the catalog). False for a field it lacks.
bool NumberedOrComputed(const Recordset& rs, int field);

} // namespace ado
