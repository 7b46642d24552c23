#pragma once
// What a catalog grid shows instead of some stored values (object and large-object sizes,
// password stars, colour cells, HTML as plain text, picture thumbnails), the row-format
// hook every catalog grid calls per drawn row, and bytes kept in fields that may or may
// not hold binary data.

#include <QByteArray>
#include <QString>
#include <QVariant>

class cCodeEnv;
namespace ado {
class Recordset;
}
namespace catalog {
class GridControlView;
}
namespace widgets {
class GridControl;
class GridRowData;
}

namespace modMain {

// A group header gets "<value> (<count> <caption>) "; a record row its row style and
// calculated cells (through the catalog's row-format rules) and its custom cells. view is
// the grid's long-lived view (one is made for the call when none is given).
void FormatGridRow(widgets::GridRowData& RowBuffer, widgets::GridControl& grid, cCodeEnv& oEnv,
                   const QString& strCaption, catalog::GridControlView* view = nullptr,
                   const QString& strFormInstance = QString(), double nBeginTime = 0);

// A group header's caption: "Smith (3 Customers) ", the blank at the end included.
QString GroupHeaderCaption(const QString& strValueText, int nCount, const QString& strCaption);

// The display of every custom cell of a record row.
void GetFieldDisplayText(widgets::GridControl& grid, widgets::GridRowData& RowBuffer, const cCodeEnv& oEnv);

// The plain text of a stored HTML value, kept by value: no widget, no file or address
// named in it is read, and markup that cannot be read gives its text without a message.
QString HtmlToPlainText(const QString& html);

// The display text of one custom cell of kind 7, 9, 12 or 20 (others: the value's text).
QString CustomCellText(int kind, const QVariant& value);

// Stores the bytes in the field of the current record: empty bytes as Null, a binary
// field byte for byte, a text field one character per byte. False when the field cannot
// hold them (a NUL byte in a text field of a server database) or the assignment failed;
// the field is then left as it was.
bool SetFieldBytes(ado::Recordset& rs, const QString& strField, const QByteArray& bytes);
// The value that keeps the bytes in a text field: one Latin-1 character per byte.
QVariant BytesToFieldValue(const QByteArray& bytes);
// Bytes of a field value: a byte array as it is, anything else its text one byte per
// character (Latin-1, the one mapping that gives BytesToFieldValue's bytes back).
QByteArray FieldValueToBytes(const QVariant& value);

} // namespace modMain
