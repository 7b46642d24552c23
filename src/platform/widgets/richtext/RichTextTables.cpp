// Tables of the rich-text editor: insertion at the caret, rows and columns around the
// current cell, selection of a cell, row or table, and what can be done where.
#include "platform/widgets/richtext/RichTextEdit.h"

#include "platform/vb/Error.h"

#include <QTextFrame>
#include <QTextTable>

namespace {

// Depth first: a table is added before those nested in its cells, and frames that are not tables
// are searched too. The frame passed in is not itself added.
void collectTables(QTextFrame* frame, QVector<QTextTable*>& out) {
    for (QTextFrame* child : frame->childFrames()) {
        if (auto* t = qobject_cast<QTextTable*>(child))
            out << t;
        collectTables(child, out);
    }
}

} // namespace

// In nested tables this is the innermost one around the caret; outside tables it is null.
QTextTable* RichTextEdit::currentTable() const { return textCursor().currentTable(); }

void RichTextEdit::TableInsert(int rows, int columns, int position) {
    // Sizes below 1 are ignored without an error, while sizes over the limits raise error 380.
    if (rows < 1 || columns < 1)
        return;
    if (rows > MaxTableRows || columns > MaxTableColumns)
        throw vb::Error(380,
                        QStringLiteral("A table can have at most %1 rows and %2 columns.")
                            .arg(QLocale().toString(MaxTableRows))
                            .arg(MaxTableColumns));
    editAs(UndoTyping, [&] {
        QTextCursor c = textCursor();
        // characterCount includes the final paragraph mark, so the last valid position is one
        // less: a document holding abc has 4 characters and ends at 3. A negative position keeps
        // the caret's place.
        if (position >= 0)
            c.setPosition(std::min(position, document()->characterCount() - 1));
        QTextTableFormat f;
        f.setBorder(1);
        f.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        f.setBorderCollapse(true);
        f.setCellPadding(3);
        f.setCellSpacing(0);
        f.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        c.insertTable(rows, columns, f);
        // insertTable leaves its cursor in the first cell, so this moves the caret there.
        setTextCursor(c);
    });
}

int RichTextEdit::TableAtInputPos() const {
    QTextTable* current = currentTable();
    if (!current)
        return 0;
    QVector<QTextTable*> tables;
    collectTables(document()->rootFrame(), tables);
    // Numbers start at 1, as 0 means no table. If the first table holds a nested one, that is 2
    // and the next top-level table 3.
    return int(tables.indexOf(current)) + 1;
}

bool RichTextEdit::TableCanInsert() const { return !isReadOnly() && !textCursor().hasComplexSelection(); }

bool RichTextEdit::TableColumnCanInsert() const {
    QTextTable* t = currentTable();
    return !isReadOnly() && t && t->columns() < MaxTableColumns;
}

bool RichTextEdit::TableRowCanInsert() const {
    QTextTable* t = currentTable();
    return !isReadOnly() && t && t->rows() < MaxTableRows;
}

bool RichTextEdit::TableColumnCanDelete() const { return !isReadOnly() && currentTable(); }

bool RichTextEdit::TableRowCanDelete() const { return !isReadOnly() && currentTable(); }

bool RichTextEdit::TableAttributesCanChange() const { return !isReadOnly() && currentTable(); }

void RichTextEdit::TableInsertColumn(bool after) {
    QTextTable* t = currentTable();
    // t may be null until this check has passed, so it is first used below.
    if (!TableColumnCanInsert())
        return;
    const int column = t->cellAt(textCursor()).column();
    // insertColumns inserts before the given index, and an index equal to the column count
    // appends: with 3 columns, after the last one (2) means index 3.
    editAs(UndoTyping, [&] { t->insertColumns(after ? column + 1 : column, 1); });
}

void RichTextEdit::TableInsertRow(bool after) {
    QTextTable* t = currentTable();
    if (!TableRowCanInsert())
        return;
    const int row = t->cellAt(textCursor()).row();
    editAs(UndoTyping, [&] { t->insertRows(after ? row + 1 : row, 1); });
}

void RichTextEdit::TableDeleteColumn() {
    QTextTable* t = currentTable();
    if (!TableColumnCanDelete())
        return;
    const int column = t->cellAt(textCursor()).column();
    // Removing the only column makes Qt delete the whole table, so t must not be used after this.
    editAs(UndoDeletion, [&] { t->removeColumns(column, 1); });
}

void RichTextEdit::TableDeleteRow() {
    QTextTable* t = currentTable();
    if (!TableRowCanDelete())
        return;
    const int row = t->cellAt(textCursor()).row();
    // As with columns, removing the only row takes the table with it.
    editAs(UndoDeletion, [&] { t->removeRows(row, 1); });
}

void RichTextEdit::TableSelectCell() {
    QTextTable* t = currentTable();
    if (!t)
        return;
    const QTextTableCell cell = t->cellAt(textCursor());
    QTextCursor c = textCursor();
    c.setPosition(cell.firstCursorPosition().position());
    // The anchor stays at the cell's start and the caret goes to its end; in an empty cell they
    // coincide and nothing is selected.
    c.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

void RichTextEdit::TableSelectRow() {
    QTextTable* t = currentTable();
    if (!t)
        return;
    const int row = t->cellAt(textCursor()).row();
    QTextCursor c = textCursor();
    c.setPosition(t->cellAt(row, 0).firstCursorPosition().position());
    // With its ends in different cells the selection covers whole cells, here from column 0 to the
    // last.
    c.setPosition(t->cellAt(row, t->columns() - 1).lastCursorPosition().position(), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

void RichTextEdit::TableSelectTable() {
    QTextTable* t = currentTable();
    if (!t)
        return;
    QTextCursor c = textCursor();
    c.setPosition(t->firstPosition());
    // Both positions lie inside the table's frame, so the text around it stays unselected.
    c.setPosition(t->lastPosition(), QTextCursor::KeepAnchor);
    setTextCursor(c);
}
