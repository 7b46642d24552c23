#pragma once
// The grid's rows from an ado::Recordset: the recordset's own filter and sort decide the
// rows and their order; the grid's current row moves the recordset; a cell written by the
// grid goes into the recordset's current row and is stored with Update.
// Painting reads through a clone, so drawing never moves the recordset or ends its edit.

#include "platform/ado/Recordset.h"
#include "platform/widgets/grid/GridRowSource.h"

#include <QTimer>

#include <vector>

namespace widgets {

class RecordsetRowSource : public GridRowSource {
    Q_OBJECT
public:
    explicit RecordsetRowSource(const ado::Recordset& recordset, QObject* parent = nullptr);
    ado::Recordset recordset() const { return m_rs; }

    int rowCount() const override;
    int fieldCount() const override;
    QString fieldName(int field) const override;
    int fieldType(int field) const override;
    QVariant value(int row, int field) const override;
    void values(int field, int first, int count, QVariant* out) const override;
    void numbers(int field, int first, int count, double* out, quint8* kinds) const override;
    void numbersOfFields(const std::vector<int>& fields, int first, int count, double* const* out,
                         quint8* const* kinds) const override;
    double bookmark(int row) const override;
    int rowOfBookmark(double bookmark) const override;
    bool setValue(int row, int field, const QVariant& value, QString* error) override;
    // The row's values set together and stored in one update: all of them or none. A row
    // another user changed since it was read is read again (the error says so).
    bool setValues(int row, const std::vector<std::pair<int, QVariant>>& values, QString* error) override;
    bool readOnly() const override;
    bool fieldReadOnly(int field) const override;
    bool deleteRow(int row, QString* error) override;
    void setCurrentRow(int row) override;
    // Takes the recordset's present filter and sort (and rows added or deleted).
    void refresh() override;
    bool rowsArriving() const override { return m_rowsPassedOn >= 0; }
    void waitForRows() override;
    void stopRows() override;
    QString takeReadFailure() override;
    bool readsOnThreads() const override { return true; }
    ThreadValues threadValues(std::function<void()> stop) const override;

private:
    bool position(int row) const;
    // Its stored values read again; false when it cannot be (`gone`: it is no longer stored).
    bool resyncRow(int row, bool* gone = nullptr);
    void forgetGoneRow(int row);
    bool atHand(int field, int first, int count) const; // rows the reader can read down in one go
    void takeReader(); // a cursor of its own over the recordset's rows, as they are now
    void takeFields();
    void watchArrival(); // looks for the last row while rows arrive
    void takeArrived(); // passes on rows read since, at the grid's end
    void rowsIn();
    int m_rowsPassedOn = -1; // while rows arrive, those passed on to the grid so far
    QTimer* m_arrival = nullptr;
    QString m_failure; // why the rows stopped arriving short, until taken
    ado::Recordset m_rs;
    mutable ado::Recordset m_reader;
    std::vector<ado::Field> m_readerFields; // each value is read through its field's handle
    std::vector<QString> m_names;
    std::vector<int> m_types;
    // Whether each field takes no typing, as judged once (-1: not yet); asked for every cell
    // the grid lays out or selects.
    mutable std::vector<signed char> m_fieldReadOnly;
};

} // namespace widgets
