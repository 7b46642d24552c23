#pragma once
// What placeholder expansion, formulas, row formats and calculated cells read from the
// screens around them: a record form, a grid's columns and current row, and the catalog's
// field definitions. The record form, the grid control and the configuration object
// implement these; tests use small fakes.

#include "core/FieldKinds.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

namespace ado {
class Recordset;
}

namespace catalog {

// The members of a record form (frmSingle) that placeholders and formulas call.
// Any member may throw vb::Error; callers clear it as their rules say.
class RecordForm {
public:
    virtual ~RecordForm() = default;
    // The value of the control bound to the field and, in typCurFieldType, its field kind.
    // Numbers come back as doubles (blank 0), dates as their serial (blank 0), Booleans as
    // bool, texts as text. With bGetOverlayType a pick-list field gives the text it shows.
    virtual QVariant FindControlValue(const QString& strControl, qint32& typCurFieldType, bool bGetOverlayType) = 0;
    // Index of the selected tab page as text; "0" without a tab strip.
    virtual QString GetSelectedTab() = 0;
    // "A" while the form adds a record, "C" while it changes one.
    virtual QString GetMode() = 0;
    // Number of tools on the action toolbar tlbSingle; throws when the form has none.
    virtual int actionToolCount() = 0;
    // Enables or disables tool n (1-based) of the action toolbar.
    virtual void setActionToolEnabled(int tool, bool enabled) = 0;
    // As if button lngBut of the action toolbar had been clicked.
    virtual void tlbSinglePushButton(qint32 lngBut) = 0;
};

// A grid column's drop-down list: a small grid over its own recordset, with the column
// that holds the stored values (bound) and the one whose text is shown (replace).
class GridDropDown {
public:
    virtual ~GridDropDown() = default;
    virtual bool hasRecordset() const = 0;
    virtual int columnCount() const = 0;
    // Column indexes; both may throw vb::Error when the list cannot report them.
    virtual int boundColumn() const = 0;
    virtual int replaceColumn() const = 0;
    // Makes the first row whose column equals the value current; false when there is none.
    virtual bool find(int column, const QString& value) = 0;
    // The current row's value in a column.
    virtual QVariant value(int column) const = 0;
};

// A grid's column collection. Columns are numbered from 1 in the grid's layout.
class GridColumns {
public:
    virtual ~GridColumns() = default;
    // Index of the column with this key; throws vb::Error when there is none.
    virtual int indexOf(const QString& key) const = 0;
    // 1 text, 2 numeric, 3 date, 4 date-time, 5 time.
    virtual int sortType(int index) const = 0;
    // The column's drop-down list, or nullptr.
    virtual GridDropDown* dropDown(int index) const = 0;
    // The column's display format ("" for none).
    virtual QString displayFormat(int index) const = 0;
};

// The values of one grid data row by column index (1-based).
struct GridRowValues {
    QVariantList values;
    QVariant value(int column) const {
        return column >= 1 && column <= values.size() ? values[column - 1] : QVariant();
    }
};

// A grid as expansion and calculated cells see it.
class GridView {
public:
    virtual ~GridView() = default;
    virtual GridColumns* columns() = 0;
    // The current data row; false for a group row, the new-record row or no current row.
    virtual bool currentRowData(GridRowValues& row) = 0;
    // The recordset the grid shows, or nullptr.
    virtual ado::Recordset* recordset() = 0;
};

// What expansion asks of a catalog's configuration object: the data-type letter and the
// format name of a field definition. False when the catalog has no field of that name.
class CatalogFields {
public:
    virtual ~CatalogFields() = default;
    virtual bool fieldType(const QString& name, QString& dataType, QString& formatName) const = 0;
};

} // namespace catalog
