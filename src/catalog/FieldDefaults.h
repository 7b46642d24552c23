#pragma once
// A field's stored default turned into a typed value, and a named cell-format row turned
// into the display formats of the record form and the grid. The record form, the catalog
// build and the grid set-up share both rules.

#include <QString>
#include <QVariant>

namespace ado {
class Recordset;
}

namespace modMain {

// The typed default: at most one of the three pairs is set.
struct FieldDefault {
    bool bNumber = false;
    bool bText = false;
    double dNumber = 0;
    QString strText;
    bool bValue = false;
    QVariant vValue;
};

// Types vDefault by the data-type letter; with bEvaluate numbers go through the formula
// evaluator first, dates too unless they read as dates, and check-box words become "1".
// vDefault comes back as evaluated. A failure shows "Error setting field default value."
// and keeps what was set before it.
void SetFieldDefault(QVariant& vDefault, const QString& strType, bool bEvaluate, bool& bNumber, bool& bText,
                     double& dNumber, QString& strText, bool& bValue, QVariant& vValue);
FieldDefault SetFieldDefault(QVariant& vDefault, const QString& strType, bool bEvaluate);

// A field's cell format.
struct CellFormat {
    bool bSet = false;
    QString strFormEdit; // record form: display and edit
    QString strInputMask;
    QString strGrid;
    qint32 nDecimals = 0;
};

// The formats of a field from its cell-format row (rs stands on it; bRead false when the
// field has none). A row that cannot be read shows "Error formating grid cell with ..."
// and the results read so far stand.
void FormatGridCell(const ado::Recordset* rs, bool bRead, const QString& strType, bool& bSet, QString& strFormEdit,
                    QString& strInputMask, QString& strGrid, qint32& nDecimals);
// The rule itself, from the row's format text, decimals and input mask as read.
CellFormat CellFormatForType(const QString& strType, const QString& strFormat, qint32 nDecimals,
                             const QString& strInputMask);

} // namespace modMain
