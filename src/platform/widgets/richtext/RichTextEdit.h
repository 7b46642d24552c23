#pragma once
// A rich-text page and editor: a document laid out on a page of a set size (twips), with
// its own back and fore colours, over which child controls (text boxes, pictures,
// buttons) can be placed. The start page and its text boxes use it, and so do the record
// form's memo and HTML fields with their button bar.
//
// As an editor it reports what the forms ask of it: keys as Windows key codes and shift
// masks, the caret as line and column, fields (runs of characters whose format carries a
// field number, kind and tag: link fields and template references), tables, and what the
// last undo and redo step did (typing, deletion or formatting). Stored HTML loads without
// reading any file or network address named in it.

#include "platform/win/OleColor.h"

#include <QImage>
#include <QPointer>
#include <QTextEdit>
#include <QVector>
#include <functional>

class QTextTable;

// What a failing operation reports before the control shows its own message; a handler
// may empty the description and set cancelDisplay so that nothing is shown.
struct RichTextError {
    int number = 0;
    QString description;
    int status = 0;
    QString source;
    QString helpFile;
    int helpContext = 0;
    bool cancelDisplay = false;
};

class RichTextEdit : public QTextEdit {
    Q_OBJECT
public:
    // What an undo or redo step did.
    enum UndoKind { UndoNone = 0, UndoTyping = 1, UndoDeletion = 2, UndoFormatting = 3 };
    // Field kinds: a link (its tag is the link's markup or address) and a template field
    // reference or other inserted word (its tag is the word).
    enum FieldKind { FieldLink = 1, FieldWord = 2 };
    // The largest table TableInsert builds.
    static constexpr int MaxTableRows = 1000;
    static constexpr int MaxTableColumns = 63;

    explicit RichTextEdit(QWidget* parent = nullptr);

    // An empty document, nothing to undo.
    void ResetContents();

    int pageWidthTwips() const { return m_pageWidth; }
    void setPageWidthTwips(int twips);
    int pageHeightTwips() const { return m_pageHeight; }
    void setPageHeightTwips(int twips);

    win::OleColor backColor() const { return m_back; }
    void setBackColor(win::OleColor c);
    win::OleColor foreColor() const { return m_fore; }
    void setForeColor(win::OleColor c);

    // Box lines around the control (0 none, 1 a single line).
    int borderStyle() const { return m_border; }
    void setBorderStyle(int style);
    // A child control over the page (twips from the page's top left).
    void placeChild(QWidget* child, const QRect& twips);

    // Editing state.
    int UndoState() const; // UndoKind of the step Undo takes back
    int RedoState() const; // 10 typing, 11 deletion, 12 formatting, 0 nothing to redo
    int EditMode() const { return isReadOnly() ? (m_editMode ? m_editMode : 1) : 0; }
    void setEditMode(int mode);
    // Undo and redo of one step, keeping what each step did (keys and menus use these).
    void Undo();
    void Redo();
    bool CanCopy() const { return textCursor().hasSelection(); }
    bool CanPaste() const;
    bool InsertionMode() const { return !overwriteMode(); }
    void setInsertionMode(bool insert) { setOverwriteMode(!insert); }
    QString Text() const { return toPlainText(); }
    // Whether the text holds more than blanks; reads only up to the first such character.
    bool HasText() const;
    int SelStart() const { return textCursor().selectionStart(); }
    void setSelStart(int pos);
    // -1 selects to the end.
    void setSelLength(int length);
    QString SelText() const { return textCursor().selectedText(); }
    void setSelText(const QString& text);
    // Caret line (from 1, one per paragraph) and column (from 0).
    int CaretLine() const;
    int CaretColumn() const;
    // Clipboard action: 1 cut, 2 copy, 3 paste.
    void Clip(int action);
    // Deletes the selected text (deletion step).
    void DeleteSelection();
    // Formatting of the selection (or of the text typed next), as one formatting step.
    void ApplyCharFormat(const QTextCharFormat& format);
    void ApplyAlignment(Qt::Alignment alignment);
    void ApplyList(int style); // QTextListFormat::Style, 0 removes the list
    // Line spacing of the current paragraphs in per cent of single (0 single spacing).
    int LineSpacing() const;
    void setLineSpacing(int percent);

    // Fields.
    // Inserts text at the caret as a field; returns its number.
    int FieldInsert(const QString& text, int kind, const QString& tag);
    // Number of the field the caret is in (the character before the caret is one of its
    // characters); 0 outside every field.
    int FieldAtInputPos() const;
    // The field commands act on: the one at the caret, or the one set.
    int FieldCurrent() const;
    void setFieldCurrent(int field);
    // Position after the last character of the current field; -1 without one.
    int FieldEnd() const;
    int FieldStart() const;
    QString FieldText(int field) const;
    QString FieldTag(int field) const;
    int FieldKindOf(int field) const;
    // Field numbers in document order.
    QVector<int> FieldNumbers() const;
    // Every field in document order, read in one walk (text as stored, zero-width mark
    // of an empty field included).
    struct FieldInfo {
        int number = 0;
        int start = 0;
        int end = 0;
        int kind = 0;
        QString text;
        QString tag;
    };
    QVector<FieldInfo> Fields() const;
    // The characters [start, end) of a field; false when it has none.
    bool FieldRange(int field, int& start, int& end) const;
    // A field's text anew, keeping its number, tag and look. An empty text leaves one
    // zero-width mark so that the field and its tag stay in the document.
    void SetFieldText(int field, const QString& text);
    void SetFieldTag(int field, const QString& tag);
    // Removes a field with its text.
    void FieldDelete(int field);
    // Turns the characters [start, end) into field `number` showing `text`; with
    // linkLook the text is blue and underlined; with placeCaret the caret goes behind it.
    // No undo step of its own.
    void MakeField(int start, int end, const QString& text, int number, int kind, const QString& tag, bool linkLook,
                   bool placeCaret = false);
    // The number the next inserted field gets.
    int NextFieldNumber() const { return m_nextField; }
    void setNextFieldNumber(int n) { m_nextField = std::max(1, n); }
    // Whether typing at the caret or over the selection would change a field's text.
    bool EditTouchesField(bool backward, bool forward) const;

    // Replaces the document by HTML, as a load (nothing to undo, field numbers from 1);
    // afterLoad may complete the document as part of the load.
    void LoadHtml(const QString& html, const std::function<void()>& afterLoad = {});
    // The document as HTML of our own shape: a body with a white background, paragraphs
    // joined by <br>, text formatting as <b>, <i>, <u>, <s> and <font>, lists, tables and
    // pictures, characters as entities. Each field is written as fieldText(number) in
    // the field's first format (a link as <font color="#0000FF"><u>...</u></font>).
    QString ExportHtml(const std::function<QString(int field)>& fieldText) const;

    // The document as RTF (paragraphs, run formatting, tables; fields as they show), and
    // replacing it by RTF of the same subset, as a load.
    QByteArray ExportRtf() const;
    void LoadRtf(const QByteArray& rtf);

    // Pictures named by a local address in loaded HTML are decoded by the program's
    // picture loader; without one they show as an empty frame.
    using PictureLoader = std::function<QImage(const QByteArray& bytes)>;
    static void setPictureLoader(PictureLoader loader);

    // Tables.
    // Inserts a rows x columns table at the caret (position -1). A count below 1 inserts
    // nothing; more than MaxTableRows rows or MaxTableColumns columns raises vb::Error
    // and inserts nothing.
    void TableInsert(int rows, int columns, int position = -1);
    int TableAtInputPos() const; // table number from 1, 0 outside every table
    bool TableCanInsert() const;
    bool TableColumnCanInsert() const;
    bool TableRowCanInsert() const;
    bool TableColumnCanDelete() const;
    bool TableRowCanDelete() const;
    bool TableAttributesCanChange() const;
    void TableInsertColumn(bool after);
    void TableInsertRow(bool after);
    void TableDeleteColumn();
    void TableDeleteRow();
    void TableSelectCell();
    void TableSelectRow();
    void TableSelectTable();
    QTextTable* currentTable() const;

    // Runs an edit as one undo step of the given kind (when it makes a step).
    void editAs(UndoKind kind, const std::function<void()>& edit);
    // The search dialog: 1 find, 2 find and replace.
    void SearchDialog(int mode);

    // Shows an error as the control does: handlers of error() may cancel the box.
    void RaiseError(int number, const QString& description);

signals:
    void contentChanged(); // 1
    void caretMoved(); // 5
    void keyDown(int keyCode, int shift); // 8
    void keyPress(int charCode); // 9
    void mouseDown(int button, int shift, int x, int y); // 13, x and y in twips
    void linkClicked(int field); // 15
    void imageClicked(int image); // 20
    void caretPlacedByMouse(); // 23
    void error(RichTextError& e); // 25
    void fieldEntered(int field); // 37
    void pageWidthChanged(int twips); // for a ruler over the editor

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void applyColors();
    void onContentsChange(int position, int removed, int added);
    void syncUndoKinds() const;
    void takeStep(bool back);
    void onCursorMoved();
    int fieldAt(int position) const; // field of the character at position

    int m_pageWidth = 12240;
    int m_pageHeight = 15840;
    win::OleColor m_back = 0xFFFFFF;
    win::OleColor m_fore = 0;
    int m_border = 1;
    int m_editMode = 0;

    // One entry per undo and redo step of the document, in stack order.
    mutable QVector<quint8> m_undoKinds;
    mutable QVector<quint8> m_redoKinds;
    mutable int m_undoCount = 0; // the document's undo count when last looked at
    bool m_inUndoRedo = false;
    UndoKind m_intent = UndoNone; // what the edit in progress does, when known
    mutable UndoKind m_changed = UndoNone; // what the last content change looked like
    int m_nextField = 1;
    int m_currentField = 0;
    int m_lastFieldAtCaret = 0;
    bool m_fieldInserting = false;
};
