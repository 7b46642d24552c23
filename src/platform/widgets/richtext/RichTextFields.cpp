// Fields of the rich-text editor: runs of characters whose format carries a field
// number, kind and tag. Text typed next to a field never joins it.
#include "platform/widgets/richtext/RichTextEdit.h"

#include <QTextBlock>
#include <QScopedValueRollback>
#include <QTimer>

namespace {

constexpr int FieldNumberProperty = QTextFormat::UserProperty + 1;
constexpr int FieldKindProperty = QTextFormat::UserProperty + 2;
constexpr int FieldTagProperty = QTextFormat::UserProperty + 3;

int fieldOf(const QTextCharFormat& f) { return f.property(FieldNumberProperty).toInt(); }

// Calls fn(fragment) for every fragment of the document until it returns false.
template <class Fn> void eachFragment(const QTextDocument* doc, Fn fn) {
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (!fn(it.fragment()))
                return;
}

// The format of a field's first run; an empty one for a field not in the text.
QTextCharFormat firstFormatOf(const QTextDocument* doc, int field) {
    QTextCharFormat found;
    eachFragment(doc, [&](const QTextFragment& f) {
        if (fieldOf(f.charFormat()) != field)
            return true;
        found = f.charFormat();
        return false;
    });
    return found;
}

} // namespace

int RichTextEdit::fieldAt(int position) const {
    if (position < 0 || position >= document()->characterCount() - 1)
        return 0;
    QTextCursor c(document());
    c.setPosition(position + 1);
    if (c.atBlockStart()) // the character is the paragraph's end
        return 0;
    return fieldOf(c.charFormat());
}

int RichTextEdit::FieldAtInputPos() const { return fieldAt(textCursor().position() - 1); }

int RichTextEdit::FieldCurrent() const { return m_currentField > 0 ? m_currentField : FieldAtInputPos(); }

void RichTextEdit::setFieldCurrent(int field) { m_currentField = field; }

int RichTextEdit::FieldStart() const {
    const int field = FieldCurrent();
    if (field <= 0)
        return -1;
    int start = -1;
    eachFragment(document(), [&](const QTextFragment& f) {
        if (fieldOf(f.charFormat()) != field)
            return start < 0;
        if (start < 0)
            start = f.position();
        return true;
    });
    return start;
}

int RichTextEdit::FieldEnd() const {
    const int field = FieldCurrent();
    if (field <= 0)
        return -1;
    // The caret's field: only its own paragraph is looked at.
    if (field == FieldAtInputPos()) {
        const QTextBlock block = textCursor().block();
        int end = -1;
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (fieldOf(it.fragment().charFormat()) == field)
                end = it.fragment().position() + it.fragment().length();
        return end;
    }
    int end = -1;
    eachFragment(document(), [&](const QTextFragment& f) {
        if (fieldOf(f.charFormat()) == field)
            end = f.position() + f.length();
        return true;
    });
    return end;
}

QString RichTextEdit::FieldText(int field) const {
    QString text;
    eachFragment(document(), [&](const QTextFragment& f) {
        if (fieldOf(f.charFormat()) == field)
            text += f.text();
        return true;
    });
    return text;
}

QString RichTextEdit::FieldTag(int field) const {
    return firstFormatOf(document(), field).property(FieldTagProperty).toString();
}

int RichTextEdit::FieldKindOf(int field) const {
    return firstFormatOf(document(), field).property(FieldKindProperty).toInt();
}

QVector<int> RichTextEdit::FieldNumbers() const {
    QVector<int> out;
    eachFragment(document(), [&](const QTextFragment& f) {
        const int n = fieldOf(f.charFormat());
        if (n > 0 && (out.isEmpty() || out.last() != n))
            out << n;
        return true;
    });
    return out;
}

int RichTextEdit::FieldInsert(const QString& text, int kind, const QString& tag) {
    const int field = m_nextField++;
    const QScopedValueRollback<bool> inserting(m_fieldInserting, true);
    editAs(UndoTyping, [&] {
        QTextCursor c = textCursor();
        QTextCharFormat f = c.charFormat();
        f.setProperty(FieldNumberProperty, field);
        f.setProperty(FieldKindProperty, kind);
        f.setProperty(FieldTagProperty, tag);
        c.insertText(text, f);
        m_lastFieldAtCaret = field; // inserting a field is no entering it
        setTextCursor(c);
    });
    onCursorMoved();
    return field;
}

void RichTextEdit::AdoptLinksAsFields() {
    struct Run {
        int start, length;
        QString href;
    };
    QVector<Run> runs;
    eachFragment(document(), [&](const QTextFragment& f) {
        const QTextCharFormat cf = f.charFormat();
        if (!cf.isAnchor() || cf.anchorHref().isEmpty() || fieldOf(cf) > 0)
            return true;
        if (!runs.isEmpty() && runs.last().href == cf.anchorHref() &&
            runs.last().start + runs.last().length == f.position())
            runs.last().length += f.length();
        else
            runs.append({f.position(), f.length(), cf.anchorHref()});
        return true;
    });
    for (const QVector<int> numbers = FieldNumbers(); int n : numbers)
        m_nextField = std::max(m_nextField, n + 1);
    if (runs.isEmpty())
        return;
    // A loaded document: the marking is no step of its own.
    document()->setUndoRedoEnabled(false);
    for (const Run& r : runs) {
        QTextCursor c(document());
        c.setPosition(r.start);
        c.setPosition(r.start + r.length, QTextCursor::KeepAnchor);
        QTextCharFormat f;
        f.setProperty(FieldNumberProperty, m_nextField++);
        f.setProperty(FieldKindProperty, int(FieldLink));
        f.setProperty(FieldTagProperty, r.href);
        c.mergeCharFormat(f);
    }
    document()->setUndoRedoEnabled(true);
    m_undoKinds.clear();
    m_redoKinds.clear();
    m_undoCount = 0;
}

void RichTextEdit::onCursorMoved() {
    // Text typed next to a field starts outside it.
    QTextCharFormat typing = currentCharFormat();
    if (typing.hasProperty(FieldNumberProperty)) {
        for (int p : {FieldNumberProperty, FieldKindProperty, FieldTagProperty, int(QTextFormat::AnchorHref),
                      int(QTextFormat::IsAnchor)})
            typing.clearProperty(p);
        QTextCursor c = textCursor();
        if (!c.hasSelection()) {
            c.setCharFormat(typing);
            setTextCursor(c);
        }
    }
    emit caretMoved();
    const int field = FieldAtInputPos();
    if (field > 0 && field != m_lastFieldAtCaret && !m_fieldInserting) {
        // Reported once the move is complete, so that a handler may move the caret on.
        QTimer::singleShot(0, this, [this, field] {
            if (FieldAtInputPos() == field)
                emit fieldEntered(field);
        });
    }
    m_lastFieldAtCaret = field;
}
