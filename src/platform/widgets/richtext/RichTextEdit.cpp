#include "platform/widgets/richtext/RichTextEdit.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/PasteGuard.h"
#include "platform/widgets/richtext/RichTextDocument.h"
#include "platform/widgets/richtext/RichTextFindDialog.h"
#include "platform/win/Keys.h"
#include "platform/win/Twips.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMetaMethod>
#include <QPalette>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextList>

RichTextEdit::RichTextEdit(QWidget* parent) : QTextEdit(parent) {
    setProperty(ui::kChecksOwnPaste, true);
    setDocument(new widgets::SafeTextDocument(this));
    setLineWrapMode(QTextEdit::FixedPixelWidth);
    setPageWidthTwips(m_pageWidth);
    applyColors();
    connect(document(), &QTextDocument::contentsChange, this, &RichTextEdit::onContentsChange);
    connect(document(), &QTextDocument::contentsChanged, this, [this] { syncUndoKinds(); });
    connect(this, &QTextEdit::textChanged, this, &RichTextEdit::contentChanged);
    connect(this, &QTextEdit::cursorPositionChanged, this, &RichTextEdit::onCursorMoved);
}

void RichTextEdit::ResetContents() {
    clear();
    document()->clearUndoRedoStacks();
    m_undoKinds.clear();
    m_redoKinds.clear();
    m_undoCount = 0;
    m_currentField = 0;
    m_lastFieldAtCaret = 0;
    m_nextField = 1;
}

void RichTextEdit::LoadHtml(const QString& html, const std::function<void()>& afterLoad) {
    document()->setUndoRedoEnabled(false);
    setHtml(html);
    m_nextField = 1;
    if (afterLoad)
        afterLoad();
    document()->setUndoRedoEnabled(true);
    m_undoKinds.clear();
    m_redoKinds.clear();
    m_undoCount = 0;
    m_currentField = 0;
    m_lastFieldAtCaret = 0;
}

void RichTextEdit::LoadRtf(const QByteArray& rtf) {
    LoadHtml(QString());
    document()->setUndoRedoEnabled(false);
    widgets::ReadRtfInto(rtf, document());
    // The last paragraph mark leaves an empty paragraph behind.
    QTextCursor c(document());
    c.movePosition(QTextCursor::End);
    if (c.block().length() == 1 && c.block().previous().isValid())
        c.deletePreviousChar();
    document()->setUndoRedoEnabled(true);
}

QByteArray RichTextEdit::ExportRtf() const { return widgets::DocumentToRtf(document()); }

QString RichTextEdit::ExportHtml(const std::function<QString(int field)>& fieldText) const {
    return widgets::DocumentToHtml(document(), fieldText);
}

void RichTextEdit::setPictureLoader(PictureLoader loader) { widgets::SetPictureLoader(std::move(loader)); }

void RichTextEdit::setPageWidthTwips(int twips) {
    const bool changed = twips != m_pageWidth;
    m_pageWidth = twips;
    if (changed)
        emit pageWidthChanged(twips);
    // Without a page width the text wraps at the window's width.
    if (twips <= 0) {
        setLineWrapMode(QTextEdit::WidgetWidth);
        return;
    }
    setLineWrapMode(QTextEdit::FixedPixelWidth);
    setLineWrapColumnOrWidth(win::TwipsToPixels(twips));
}

void RichTextEdit::setPageHeightTwips(int twips) { m_pageHeight = twips; }

void RichTextEdit::setBackColor(win::OleColor c) {
    m_back = c;
    applyColors();
}

void RichTextEdit::setForeColor(win::OleColor c) {
    m_fore = c;
    applyColors();
}

void RichTextEdit::setBorderStyle(int style) {
    m_border = style;
    setFrameShape(style ? QFrame::Box : QFrame::NoFrame);
}

void RichTextEdit::placeChild(QWidget* child, const QRect& twips) {
    child->setParent(viewport());
    child->setGeometry(win::TwipsToPixels(twips));
    child->show();
}

void RichTextEdit::applyColors() {
    QPalette p = palette();
    p.setColor(QPalette::Base, win::OleToColor(m_back));
    p.setColor(QPalette::Text, win::OleToColor(m_fore));
    setPalette(p);
}

// Undo classification. Every content change says what it looked like; an edit made
// through this control says what it is. When the document's undo count grows, the edit
// made one step of that kind; Undo and Redo move kinds between the two stacks. The
// document's counts are not step counts (a format change may count twice, and one taken
// back does not count as redoable), so the steps are kept here. The cost follows the
// change, not the document.

void RichTextEdit::onContentsChange(int, int removed, int added) {
    if (added > removed)
        m_changed = UndoTyping;
    else if (removed > added)
        m_changed = UndoDeletion;
    else if (m_changed == UndoNone)
        m_changed = UndoFormatting; // same length: formats changed (or a repaint mark)
}

void RichTextEdit::syncUndoKinds() const {
    if (m_inUndoRedo)
        return;
    QTextDocument* doc = document();
    const int undo = doc->availableUndoSteps();
    if (undo > m_undoCount) {
        m_undoKinds.append(quint8(m_intent != UndoNone ? m_intent : m_changed != UndoNone ? m_changed : UndoTyping));
        m_redoKinds.clear();
    }
    m_undoCount = undo;
    if (!doc->isUndoAvailable())
        m_undoKinds.clear();
    if (!doc->isRedoAvailable())
        m_redoKinds.clear();
    m_changed = UndoNone;
}

int RichTextEdit::UndoState() const {
    syncUndoKinds();
    return document()->isUndoAvailable() && !m_undoKinds.isEmpty() ? m_undoKinds.last() : 0;
}

int RichTextEdit::RedoState() const {
    syncUndoKinds();
    return document()->isRedoAvailable() && !m_redoKinds.isEmpty() ? m_redoKinds.last() + 9 : 0;
}

void RichTextEdit::Undo() { takeStep(true); }

void RichTextEdit::Redo() { takeStep(false); }

void RichTextEdit::takeStep(bool back) {
    syncUndoKinds();
    if (back ? !document()->isUndoAvailable() : !document()->isRedoAvailable())
        return;
    {
        const QScopedValueRollback<bool> stepping(m_inUndoRedo, true);
        back ? undo() : redo();
    }
    QVector<quint8>& from = back ? m_undoKinds : m_redoKinds;
    QVector<quint8>& to = back ? m_redoKinds : m_undoKinds;
    if (!from.isEmpty())
        to.append(from.takeLast());
    m_undoCount = document()->availableUndoSteps();
}

void RichTextEdit::editAs(UndoKind kind, const std::function<void()>& edit) {
    const UndoKind outer = m_intent;
    const qsizetype steps = m_undoKinds.size();
    m_intent = kind;
    m_changed = UndoNone;
    edit();
    // The counts may settle only after the last content report; one edit is one step.
    syncUndoKinds();
    if (m_undoKinds.size() > steps + 1)
        m_undoKinds.resize(steps + 1);
    m_intent = outer;
}

void RichTextEdit::setEditMode(int mode) {
    m_editMode = mode;
    setReadOnly(mode != 0);
}

bool RichTextEdit::CanPaste() const {
    const QMimeData* md = QApplication::clipboard()->mimeData();
    return !isReadOnly() && md && canInsertFromMimeData(md);
}

void RichTextEdit::setSelStart(int pos) {
    QTextCursor c = textCursor();
    c.setPosition(std::clamp(pos, 0, document()->characterCount() - 1));
    setTextCursor(c);
}

void RichTextEdit::setSelLength(int length) {
    QTextCursor c = textCursor();
    const int start = c.selectionStart();
    const int last = document()->characterCount() - 1;
    c.setPosition(start);
    c.setPosition(length < 0 ? last : std::min(start + length, last), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

void RichTextEdit::setSelText(const QString& text) {
    editAs(text.isEmpty() ? UndoDeletion : UndoTyping, [&] {
        QTextCursor c = textCursor();
        c.insertText(text);
        setTextCursor(c);
    });
}

bool RichTextEdit::HasText() const {
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            for (const QChar ch : it.fragment().text())
                if (!ch.isSpace() && ch != QChar::ObjectReplacementCharacter)
                    return true;
    return false;
}

int RichTextEdit::CaretLine() const { return textCursor().blockNumber() + 1; }

int RichTextEdit::CaretColumn() const { return textCursor().positionInBlock(); }

void RichTextEdit::Clip(int action) {
    if (action == 1)
        editAs(UndoDeletion, [this] { cut(); });
    else if (action == 2)
        copy();
    else if (action == 3)
        editAs(UndoTyping, [this] { paste(); });
}

void RichTextEdit::DeleteSelection() {
    editAs(UndoDeletion, [this] {
        QTextCursor c = textCursor();
        c.removeSelectedText();
        setTextCursor(c);
    });
}

void RichTextEdit::ApplyCharFormat(const QTextCharFormat& format) {
    editAs(UndoFormatting, [&] { mergeCurrentCharFormat(format); });
}

void RichTextEdit::ApplyAlignment(Qt::Alignment alignment) {
    editAs(UndoFormatting, [&] { setAlignment(alignment); });
}

void RichTextEdit::ApplyList(int style) {
    editAs(UndoFormatting, [&] {
        QTextCursor c = textCursor();
        if (style == 0) {
            if (QTextList* list = c.currentList()) {
                QTextBlockFormat f = c.blockFormat();
                list->remove(c.block());
                f.setIndent(0);
                c.setBlockFormat(f);
            }
            return;
        }
        c.createList(QTextListFormat::Style(style));
    });
}

int RichTextEdit::LineSpacing() const {
    const QTextBlockFormat f = textCursor().blockFormat();
    return f.lineHeightType() == QTextBlockFormat::ProportionalHeight ? int(f.lineHeight()) : 0;
}

void RichTextEdit::setLineSpacing(int percent) {
    editAs(UndoFormatting, [&] {
        QTextBlockFormat f;
        if (percent <= 0)
            f.setLineHeight(100, QTextBlockFormat::SingleHeight);
        else
            f.setLineHeight(percent, QTextBlockFormat::ProportionalHeight);
        textCursor().mergeBlockFormat(f);
    });
}

void RichTextEdit::SearchDialog(int mode) {
    RichTextFindDialog dlg(this, mode == 2, window());
    dlg.exec();
}

void RichTextEdit::RaiseError(int number, const QString& description) {
    RichTextError e;
    e.number = number;
    e.description = description;
    e.source = QStringLiteral("RichTextEdit");
    emit error(e);
    if (!e.cancelDisplay && !e.description.isEmpty())
        ui::MsgBox(e.description, ui::vbExclamation);
}

// Input.

void RichTextEdit::keyPressEvent(QKeyEvent* e) {
    emit keyDown(win::VirtualKey(*e), win::ShiftState(e->modifiers()));
    const QString text = e->text();
    if (!text.isEmpty() && (text.at(0).unicode() >= 32 || text.at(0) == QLatin1Char('\r')))
        emit keyPress(text.at(0).unicode());
    if (e->matches(QKeySequence::Undo) || e->matches(QKeySequence::Redo)) {
        e->matches(QKeySequence::Undo) ? Undo() : Redo();
        e->accept();
        return;
    }
    // Field text changes only through the field operations.
    if (!isReadOnly()) {
        const bool back = e->key() == Qt::Key_Backspace || e->matches(QKeySequence::DeleteStartOfWord);
        const bool forward = e->key() == Qt::Key_Delete || e->matches(QKeySequence::DeleteEndOfWord);
        const bool edits = back || forward || e->matches(QKeySequence::Cut) || e->matches(QKeySequence::Paste) ||
            (!text.isEmpty() && (text.at(0).unicode() >= 32 || text.at(0) == QLatin1Char('\r')));
        if (edits && EditTouchesField(back, forward)) {
            e->accept();
            return;
        }
    }
    UndoKind kind = UndoNone;
    if (e->matches(QKeySequence::Copy))
        kind = UndoNone;
    else if (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete || e->matches(QKeySequence::Cut) ||
             e->matches(QKeySequence::DeleteStartOfWord) || e->matches(QKeySequence::DeleteEndOfWord))
        kind = UndoDeletion;
    else if (!text.isEmpty() || e->matches(QKeySequence::Paste))
        kind = UndoTyping;
    editAs(kind, [&] { QTextEdit::keyPressEvent(e); });
}

namespace {

int vbButton(Qt::MouseButton b) {
    switch (b) {
        case Qt::LeftButton: return 1;
        case Qt::RightButton: return 2;
        case Qt::MiddleButton: return 4;
        default: return 0;
    }
}

} // namespace

void RichTextEdit::mousePressEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    emit mouseDown(vbButton(e->button()), win::ShiftState(e->modifiers()), win::PixelsToTwips(p.x()),
                   win::PixelsToTwips(p.y()));
    if (e->button() == Qt::LeftButton)
        emit caretPlacedByMouse();
    QTextEdit::mousePressEvent(e);
}

void RichTextEdit::mouseReleaseEvent(QMouseEvent* e) {
    QTextEdit::mouseReleaseEvent(e);
    if (e->button() != Qt::LeftButton || textCursor().hasSelection())
        return;
    const QPoint at = e->position().toPoint() + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const int pos = document()->documentLayout()->hitTest(at, Qt::ExactHit);
    if (pos < 0)
        return;
    // The character hit is the one after the boundary found, or the one before it.
    for (int p : {pos, pos - 1}) {
        if (p < 0)
            continue;
        QTextCursor c(document());
        c.setPosition(p);
        c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        const QTextCharFormat f = c.charFormat();
        if (f.isImageFormat()) {
            int image = 0;
            for (QTextBlock b = document()->begin(); b.isValid() && b.position() <= p; b = b.next())
                for (auto it = b.begin(); !it.atEnd(); ++it)
                    if (it.fragment().position() <= p && it.fragment().charFormat().isImageFormat())
                        ++image;
            emit imageClicked(image);
            return;
        }
        const int field = f.property(QTextFormat::UserProperty + 1).toInt();
        if (field > 0 && f.property(QTextFormat::UserProperty + 2).toInt() == FieldLink) {
            emit linkClicked(field);
            return;
        }
    }
}

void RichTextEdit::contextMenuEvent(QContextMenuEvent* e) {
    // A host that handles the right button shows its own menu.
    if (isSignalConnected(QMetaMethod::fromSignal(&RichTextEdit::mouseDown))) {
        e->accept();
        return;
    }
    QTextEdit::contextMenuEvent(e);
}

void RichTextEdit::insertFromMimeData(const QMimeData* source) {
    // Qt reads the first format without asking whether there is one: nothing copied pastes nothing.
    if (!source || source->formats().isEmpty() || EditTouchesField(false, false))
        return;
    editAs(UndoTyping, [&] { QTextEdit::insertFromMimeData(source); });
}

#include "moc_RichTextEdit.cpp"
