#pragma once
// Small grid services the catalog build, the grids and the event-script host share: the
// interface fonts and captions of a grid, the colour cells of drop-down grids, emptying a
// grid's columns, and writing, re-reading and sizing a recordset's fields.

#include <QString>

namespace ado {
class Recordset;
}
namespace widgets {
class GridControl;
class GridLayout;
class GridRowData;
}

namespace modMain {

// Data font for the cells, caption font for the headers, texts 31, 33 and 32 as the
// group-by prompt and the "None" and "Today" captions. On a layout (the catalog build has
// no window) or on a grid, whose view follows at once.
void ApplyGridFonts(widgets::GridLayout& layout);
void ApplyGridFonts(widgets::GridControl& grid);

// For a record row being drawn: each column marked "COLOR" with a value shows only the
// colour, through one style "Color<value>" per colour. Other rows are left alone.
void FormatColorCells(widgets::GridControl& grid, widgets::GridRowData& row);
// One colour cell: style "Color<value>" (made once, the value as back colour, black text)
// and no text. A blank value is left alone.
void SetColorCell(widgets::GridControl& grid, widgets::GridRowData& row, int column);

// Removes every column of the grid; its binding stays. A failure shows "Error Unloading grid.".
void UnloadGrid(widgets::GridControl& grid);

// Writes the current record, Null Booleans as False. On failure shows "Unable to update."
// and the database's message under the title; when Update itself failed the pending
// changes are cancelled and a client-side recordset is read again. True when written.
bool SaveRecord(ado::Recordset& rs, const QString& strTitle);

// Closes and reopens the recordset (on strNewSource when given and different) and returns
// to the same record position. Failures are passed over: a recordset that cannot be
// reopened stays closed, and its failure goes to `failure` when given. The cursor location
// is the session's unless one is given.
void RequeryRecordset(ado::Recordset& rs, const QString& strNewSource, int cursorLocation = 0,
                      QString* failure = nullptr);

// The defined size of field nField (1-based); 255 with bDefault or when it cannot be read.
qint32 GetFieldDefinedSize(const ado::Recordset& rs, qint32 nField, bool bDefault);

} // namespace modMain
