#pragma once
// What the grid needs of a recordset: rows by position (after the recordset's own filter
// and sort) and by bookmark, values, field names and types, writing one value and
// storing the row, and notifications when rows change under the grid.
// MemoryRowSource serves tests and lists made in code; RecordsetRowSource serves ado.

#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

namespace widgets {

class GridRowSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual int rowCount() const = 0;
    virtual int fieldCount() const = 0;
    virtual QString fieldName(int field) const = 0;
    // ADO type code of the field (3 integer, 5 double, 7 date, 11 boolean, 202 text, ...).
    virtual int fieldType(int field) const = 0;
    // Value at a 0-based row position; Null for the database null.
    virtual QVariant value(int row, int field) const = 0;
    // The values of `field` in rows `first` to first + count - 1, as value() gives them: for
    // one column read down many rows, which a source may read in one go.
    virtual void values(int field, int first, int count, QVariant* out) const;
    // The same rows as numbers where a source can read them so: kinds[i] is NumberValue with
    // the number in out[i], NumberNull for Null, or NumberOther where the value is to be read
    // through value() (the default for every row).
    enum NumberKind : quint8 { NumberNull, NumberValue, NumberOther };
    virtual void numbers(int field, int first, int count, double* out, quint8* kinds) const;
    // The same for several fields at once (out[k] and kinds[k] for fields[k]), which a source
    // may read a row at a time.
    virtual void numbersOfFields(const std::vector<int>& fields, int first, int count, double* const* out,
                                 quint8* const* kinds) const;
    // Stable bookmark of a row position, and back (-1 when the bookmark is not among the rows).
    virtual double bookmark(int row) const = 0;
    virtual int rowOfBookmark(double bookmark) const = 0;
    // Writes one value and stores the row; false with `error` set when the store fails.
    virtual bool setValue(int row, int field, const QVariant& value, QString* error) = 0;
    // Writes several values of one row (field, value) and stores the row once; false with
    // `error` set when the store fails. By default one value after another.
    virtual bool setValues(int row, const std::vector<std::pair<int, QVariant>>& values, QString* error);
    virtual bool readOnly() const { return false; }
    // A field whose values the source computes itself: it takes no typing.
    virtual bool fieldReadOnly(int /*field*/) const { return false; }
    // Deletes a record; the caller reads the rows again. False with the reason when it cannot.
    virtual bool deleteRow(int /*row*/, QString* error) {
        if (error)
            *error = QStringLiteral("The rows cannot be deleted.");
        return false;
    }
    // The grid's current row moved here (a bound recordset follows it); -1 for none.
    virtual void setCurrentRow(int row) {}
    // Reads rows, filter and order again from the underlying data, then raises reset().
    virtual void refresh() { emit reset(); }
    // Rows at the end that the grid's own sort leaves there (a line for adding a row).
    virtual int trailingRows() const { return 0; }
    // A large result whose first rows are at hand while the others are still read: rowCount()
    // counts those at hand, growing by rowsAdded() until rowsArrived() says the last is in.
    virtual bool rowsArriving() const { return false; }
    // Waits for the last row (what orders or counts every row); rowsArrived() follows.
    virtual void waitForRows() {}
    // Reads no more: the rows at hand are all there are; rowsArrived() follows.
    virtual void stopRows() {}
    // Why the rows stopped arriving before the last (the engine's error), once; empty when
    // they did not.
    virtual QString takeReadFailure() { return {}; }

    // The values of a field in rows `first` to first + count - 1 (as values()), read on
    // another thread over the rows as they are now; they must not change while it reads.
    using ThreadValues = std::function<void(int field, int first, int count, QVariant* out)>;
    // A source that can give such a reader, once its rows are in.
    virtual bool readsOnThreads() const { return false; }
    // The reader, or none (rows still arriving, or no such reading). While it lives, a change
    // to its rows from anywhere first calls `stop` (once, on the changing thread), which ends
    // the reading before it returns.
    virtual ThreadValues threadValues(std::function<void()> stop) const {
        Q_UNUSED(stop);
        return {};
    }

    // 0-based field index by name ignoring case, -1 when missing.
    int fieldIndex(const QString& name) const;
    // The field of the `occurrence`-th (0-based) column bound to `name`: a result that repeats a
    // name (two tables' "Notes") gives each column its own field; the first when the name is
    // there fewer times.
    int fieldIndex(const QString& name, int occurrence) const;

signals:
    // Rows, fields, filter or order changed: everything is read again.
    void reset();
    // One row's values changed.
    void rowChanged(int row);
    // More of the rows still arriving are at hand: rowCount() has grown at the end, and
    // rowsArriving() still holds.
    void rowsAdded();
    // The rows still arriving are in (or no more are read): rowCount() has grown.
    void rowsArrived();
};

// Rows held in memory; filter and sort are the caller's.
class MemoryRowSource : public GridRowSource {
    Q_OBJECT
public:
    struct Field {
        QString name;
        int type = 202;
    };
    explicit MemoryRowSource(std::vector<Field> fields, QObject* parent = nullptr);

    void appendRow(std::vector<QVariant> values);
    void clearRows();
    // A write that fails with this text (tests of failing stores); empty = writes succeed.
    void setFailWrites(const QString& error) { m_failWrites = error; }
    void setReadOnly(bool ro) { m_readOnly = ro; }
    // Keeps only rows whose predicate holds, in the given order of positions (a filter and sort).
    void setView(std::vector<int> rowsInOrder);

    int rowCount() const override;
    int fieldCount() const override { return int(m_fields.size()); }
    QString fieldName(int f) const override { return m_fields.at(size_t(f)).name; }
    int fieldType(int f) const override { return m_fields.at(size_t(f)).type; }
    QVariant value(int row, int field) const override;
    double bookmark(int row) const override;
    int rowOfBookmark(double bookmark) const override;
    bool setValue(int row, int field, const QVariant& value, QString* error) override;
    bool readOnly() const override { return m_readOnly; }

private:
    int stored(int row) const;
    std::vector<Field> m_fields;
    std::vector<std::vector<QVariant>> m_rows;
    std::vector<int> m_view;
    bool m_hasView = false, m_readOnly = false;
    QString m_failWrites;
};

} // namespace widgets
