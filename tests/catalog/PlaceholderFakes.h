/*
 * Provides in-memory implementations of the catalog interfaces, which answer from public fields
 * that a test fills in beforehand. A grid lookup runs from a column key to an index counted from
 * 1, and that index leads to the column's sort type, format and optional drop-down list. A
 * drop-down keeps a current row, so a successful find has to come before reading a value. Missing
 * columns raise vb::Error, while missing controls and fields are reported through return values.
 * The database is the exception: it is a real file in a temporary directory.
 */
#pragma once
// Small stand-ins for the record form and the grid that placeholders, row formats and
// calculated cells read.

#include "catalog/PlaceholderSources.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Error.h"

#include <QTemporaryDir>

#include <QHash>
#include <QMap>
#include <memory>
#include <vector>

namespace fakes {

// A record form whose controls hold fixed values of fixed kinds; an overlay text is what
// a pick-list control shows instead of its stored key.
class Form : public catalog::RecordForm {
public:
    struct Control {
        QVariant value;
        qint32 kind = 0;
        QString overlay;
    };
    QHash<QString, Control> controls;
    QString tab = QStringLiteral("0");
    QString mode = QStringLiteral("C");

    // Setting a name again replaces its control. Returning the form lets calls be chained.
    Form& set(const QString& name, const QVariant& value, qint32 kind, const QString& overlay = QString()) {
        controls.insert(name, Control{value, kind, overlay});
        return *this;
    }
    // An unknown name gives kind 0 and an empty string without an error. The overlay is used only
    // when it is asked for and not empty; otherwise the stored value is returned.
    QVariant FindControlValue(const QString& name, qint32& kind, bool overlay) override {
        const auto it = controls.constFind(name);
        if (it == controls.constEnd()) {
            kind = 0;
            return QString();
        }
        kind = it->kind;
        return overlay && !it->overlay.isEmpty() ? QVariant(it->overlay) : it->value;
    }
    QString GetSelectedTab() override { return tab; }
    QString GetMode() override { return mode; }
    // This form acts as one without a toolbar, so asking for the tool count raises error 91.
    int actionToolCount() override { throw vb::Error(91, QStringLiteral("No toolbar")); }
    void setActionToolEnabled(int, bool) override {}
    void tlbSinglePushButton(qint32) override {}
};

// A drop-down list over rows of values (column 1 is the first).
class DropDown : public catalog::GridDropDown {
public:
    std::vector<QVariantList> rows;
    int bound = 1, replace = 2;
    // It stays -1 until a find succeeds; calling value before that makes rows.at throw.
    int current = -1;
    bool hasRecordset() const override { return true; }
    // The width is taken from the first row, so the other rows should have the same length.
    int columnCount() const override { return rows.empty() ? 0 : int(rows.front().size()); }
    int boundColumn() const override { return bound; }
    int replaceColumn() const override { return replace; }
    // Values are compared as text and the first match wins. A failed search leaves the current row
    // where it was.
    bool find(int column, const QString& value) override {
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].value(column - 1).toString() == value) {
                current = int(i);
                return true;
            }
        return false;
    }
    // A column outside the row gives an invalid variant, whereas a bad current row throws.
    QVariant value(int column) const override { return rows.at(size_t(current)).value(column - 1); }
};

class Columns : public catalog::GridColumns {
public:
    struct Column {
        QString key;
        int sortType = 1;
        QString format;
        std::shared_ptr<DropDown> dropDown;
    };
    std::vector<Column> columns;

    // The order of the calls sets the indexes: the first column added is 1. The drop-down is
    // shared, so a test can keep its own pointer to it.
    Columns& add(const QString& key, int sortType = 1, const QString& format = QString(),
                 std::shared_ptr<DropDown> dropDown = nullptr) {
        columns.push_back(Column{key, sortType, format, std::move(dropDown)});
        return *this;
    }
    // The match is exact, including case. A missing key raises error 5, so callers never receive
    // an index of 0.
    int indexOf(const QString& key) const override {
        for (size_t i = 0; i < columns.size(); ++i)
            if (columns[i].key == key)
                return int(i) + 1;
        throw vb::Error(5, QStringLiteral("No column ") + key);
    }
    // All lookups by index pass through this range check, which accepts 1 up to the number of
    // columns.
    const Column& at(int index) const {
        if (index < 1 || index > int(columns.size()))
            throw vb::Error::subscriptOutOfRange();
        return columns[size_t(index - 1)];
    }
    int sortType(int index) const override { return at(index).sortType; }
    // The pointer is null for a column without a list, and ownership stays with the column.
    catalog::GridDropDown* dropDown(int index) const override { return at(index).dropDown.get(); }
    QString displayFormat(int index) const override { return at(index).format; }
};

class Grid : public catalog::GridView {
public:
    Columns cols;
    bool hasRow = true;
    catalog::GridRowValues row;
    // Not owned; the test must keep the recordset alive while the grid uses it.
    ado::Recordset* rs = nullptr;
    catalog::GridColumns* columns() override { return &cols; }
    // Without a row, out keeps its former content, so the return value must be checked first.
    bool currentRowData(catalog::GridRowValues& out) override {
        if (hasRow)
            out = row;
        return hasRow;
    }
    ado::Recordset* recordset() override { return rs; }
};

// Field definitions by name: data-type letter and format name.
class Fields : public catalog::CatalogFields {
public:
    QMap<QString, QString> types;
    // An unknown name leaves both outputs untouched. A known one clears formatName, so no format
    // is ever reported.
    bool fieldType(const QString& name, QString& dataType, QString& formatName) const override {
        if (!types.contains(name))
            return false;
        dataType = types.value(name);
        formatName.clear();
        return true;
    }
};

// A throwaway SQLite database made by the test's own statements.
struct Database {
    // The file must be created before it is opened. Statements run in the given order, so a table
    // has to come before its inserts.
    explicit Database(const QStringList& statements) {
        const QString cs = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + dir.filePath("t.db");
        ado::Connection::CreateDatabase(cs);
        conn.Open(cs);
        for (const QString& s : statements)
            conn.Execute(s);
    }
    // Members are destroyed in reverse order, so conn goes first and the directory with its file
    // is removed afterwards.
    QTemporaryDir dir;
    ado::Connection conn;
};

} // namespace fakes
