// Fields of the rich-text editor: runs of characters whose format carries a field
// number, kind and tag. Text typed next to a field never joins it.
#include "platform/widgets/richtext/RichTextEdit.h"

#include <QHash>
#include <QTextBlock>
#include <QScopedValueRollback>
#include <QTimer>

namespace {

// The ids of the three properties that make a run a field. A field has no object of its own: it
// lives only as these properties on its characters, so it vanishes with its last character.
constexpr int FieldNumberProperty = QTextFormat::UserProperty + 1;
constexpr int FieldKindProperty = QTextFormat::UserProperty + 2;
constexpr int FieldTagProperty = QTextFormat::UserProperty + 3;

// A format without the property yields an invalid variant, which toInt() turns into 0. So 0 means
// "no field" throughout, and real numbers are positive.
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

// Field number of the character at position, 0 if it has none. The document's last character is
// its closing paragraph separator, hence the minus one: for "abc" characterCount() is 4, and
// positions 0 to 2 are looked up.
int RichTextEdit::fieldAt(int position) const {
    if (position < 0 || position >= document()->characterCount() - 1)
        return 0;
    QTextCursor c(document());
    // charFormat() describes the character before a cursor, so the cursor goes one behind the
    // character asked about.
    c.setPosition(position + 1);
    if (c.atBlockStart()) // the character is the paragraph's end
        return 0;
    return fieldOf(c.charFormat());
}

// The caret's field is that of the character to its left; at position 0 this asks for -1 and gets
// 0.
int RichTextEdit::FieldAtInputPos() const { return fieldAt(textCursor().position() - 1); }

// A field set with setFieldCurrent() wins over the one at the caret; setting 0 goes back to
// following the caret.
int RichTextEdit::FieldCurrent() const { return m_currentField > 0 ? m_currentField : FieldAtInputPos(); }

void RichTextEdit::setFieldCurrent(int field) { m_currentField = field; }

// First position of the current field, -1 if there is none or it is no longer in the text. Runs
// before the field keep the walk going; the first foreign run behind it ends the walk.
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

// Position just behind the current field's last character, or -1. The short way is possible
// because fieldAt() gives 0 for a paragraph's end, so a field found left of the caret lies in the
// caret's paragraph.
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

// Joins all runs of the field, then drops the zero-width space that stands for an empty field, so
// such a field reads as an empty string.
QString RichTextEdit::FieldText(int field) const {
    QString text;
    eachFragment(document(), [&](const QTextFragment& f) {
        if (fieldOf(f.charFormat()) == field)
            text += f.text();
        return true;
    });
    return text.remove(QChar(0x200B));
}

QString RichTextEdit::FieldTag(int field) const {
    return firstFormatOf(document(), field).property(FieldTagProperty).toString();
}

int RichTextEdit::FieldKindOf(int field) const {
    return firstFormatOf(document(), field).property(FieldKindProperty).toInt();
}

// Field numbers in document order. A field of several formats has several runs, so a number equal
// to the last one kept is dropped: runs of 3, 3, plain text, 3, 5 give 3, 5.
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

// Puts a new field at the caret, or over the selection, in the format in use there plus the three
// field properties. The flag stays set until the method returns, so neither the caret move nor the
// onCursorMoved() call reports the field as entered.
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
    // Takes the field properties out of the typing format again, so that what is typed next is not
    // part of the new field.
    onCursorMoved();
    return field;
}

// Collects every field in one walk, ordered by first run. Kind and tag come from that first run;
// later runs only extend the end and the text.
QVector<RichTextEdit::FieldInfo> RichTextEdit::Fields() const {
    QVector<FieldInfo> out;
    // Holds indexes, not pointers, as appending to out may move its entries.
    QHash<int, int> at; // field number to its entry
    eachFragment(document(), [&](const QTextFragment& f) {
        const QTextCharFormat cf = f.charFormat();
        const int n = fieldOf(cf);
        if (n <= 0)
            return true;
        const auto it = at.constFind(n);
        if (it == at.constEnd()) {
            at.insert(n, int(out.size()));
            out.append({n, f.position(), f.position() + f.length(), cf.property(FieldKindProperty).toInt(), f.text(),
                        cf.property(FieldTagProperty).toString()});
        } else {
            FieldInfo& info = out[*it];
            info.end = f.position() + f.length();
            info.text += f.text();
        }
        return true;
    });
    return out;
}

// Reports the field's first unbroken stretch, end exclusive: the walk stops at the first foreign
// run after it. Both results are -1 when false is returned.
bool RichTextEdit::FieldRange(int field, int& start, int& end) const {
    start = end = -1;
    if (field <= 0)
        return false;
    eachFragment(document(), [&](const QTextFragment& f) {
        if (fieldOf(f.charFormat()) != field)
            return start < 0;
        if (start < 0)
            start = f.position();
        end = f.position() + f.length();
        return true;
    });
    return start >= 0;
}

namespace {
// A field exists only as a format on characters, so one without text needs a character to carry
// it. FieldText() and the HTML and RTF writers leave this mark out.
const QChar kEmptyFieldMark(0x200B);
}

namespace {
// A cursor over a field's characters; a null cursor for a field not in the text.
QTextCursor fieldSelection(const RichTextEdit* tx, int field) {
    int start = 0, end = 0;
    if (!tx->FieldRange(field, start, end))
        return QTextCursor();
    QTextCursor c(tx->document());
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    return c;
}
} // namespace

// Replaces the field's characters but keeps its number, kind and tag. An unknown field or an
// unchanged text returns early and leaves the document untouched.
void RichTextEdit::SetFieldText(int field, const QString& text) {
    QTextCursor c = fieldSelection(this, field);
    const QString shown = text.isEmpty() ? QString(kEmptyFieldMark) : text;
    if (c.isNull() || c.selectedText() == shown)
        return;
    QTextCursor first(document());
    // One behind the start, so that charFormat() gives the field's first character and not the
    // text before it. All of the new text takes this one format.
    first.setPosition(c.selectionStart() + 1);
    c.insertText(shown, first.charFormat());
}

void RichTextEdit::SetFieldTag(int field, const QString& tag) {
    QTextCursor c = fieldSelection(this, field);
    if (c.isNull())
        return;
    // Holds nothing but the tag, so merging it leaves the number, the kind and each run's look as
    // they are.
    QTextCharFormat f;
    f.setProperty(FieldTagProperty, tag);
    c.mergeCharFormat(f);
}

void RichTextEdit::FieldDelete(int field) {
    QTextCursor c = fieldSelection(this, field);
    if (c.isNull())
        return;
    editAs(UndoDeletion, [&] { c.removeSelectedText(); });
    // Otherwise FieldCurrent() would go on returning a number that is no longer in the text.
    if (m_currentField == field)
        m_currentField = 0;
}

// Turns the characters from start to end into a field with a number chosen by the caller. With
// start equal to end it inserts one without replacing anything.
void RichTextEdit::MakeField(int start, int end, const QString& text, int number, int kind, const QString& tag,
                             bool linkLook, bool placeCaret) {
    QTextCursor c(document());
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    QTextCursor at(document());
    // The format comes from the first replaced character, or from the one before start if nothing
    // is replaced.
    at.setPosition(start + (end > start ? 1 : 0));
    QTextCharFormat f = at.charFormat();
    f.setProperty(FieldNumberProperty, number);
    f.setProperty(FieldKindProperty, kind);
    f.setProperty(FieldTagProperty, tag);
    if (linkLook) {
        f.setForeground(QColor(0, 0, 255));
        f.setFontUnderline(true);
    }
    c.insertText(text.isEmpty() ? QString(kEmptyFieldMark) : text, f);
    // Keeps FieldInsert() from handing out a number already used: with 4 next, making field 9
    // moves it to 10, while making field 2 leaves it at 4.
    m_nextField = std::max(m_nextField, number + 1);
    if (placeCaret) {
        // Behind the new field, typing outside it.
        const QScopedValueRollback<bool> inserting(m_fieldInserting, true);
        QTextCursor after(document());
        after.setPosition(c.position());
        // Set before the caret moves, so that onCursorMoved() takes the field as already known.
        m_lastFieldAtCaret = number;
        setTextCursor(after);
        onCursorMoved();
    }
}

// Whether an edit at the caret or selection would reach a field; backward and forward tell which
// neighbour of the caret the edit takes in. With field 3 at positions 5 to 7, a caret at 6 is
// inside and counts for any edit, while at 8 only a backward edit touches it.
bool RichTextEdit::EditTouchesField(bool backward, bool forward) const {
    const QTextCursor c = textCursor();
    if (c.hasSelection()) {
        for (int p = c.selectionStart(); p < c.selectionEnd(); ++p)
            if (fieldAt(p) > 0)
                return true;
        return false;
    }
    const int pos = c.position();
    const int before = fieldAt(pos - 1);
    const int after = fieldAt(pos);
    if (before > 0 && before == after)
        return true; // inside a field
    return (backward && before > 0) || (forward && after > 0);
}

void RichTextEdit::onCursorMoved() {
    // Text typed next to a field starts outside it.
    QTextCharFormat typing = currentCharFormat();
    if (typing.hasProperty(FieldNumberProperty)) {
        // The link properties go too, or text typed behind a linked field would continue its link.
        for (int p : {FieldNumberProperty, FieldKindProperty, FieldTagProperty, int(QTextFormat::AnchorHref),
                      int(QTextFormat::IsAnchor)})
            typing.clearProperty(p);
        QTextCursor c = textCursor();
        // With a selection, setCharFormat() would reformat the selected characters and strip the
        // fields among them. Without one it changes only the format for the next typed text, which
        // setTextCursor() hands back to the editor.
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
            // The caret may have moved on before the timer fires; then nothing is reported.
            if (FieldAtInputPos() == field)
                emit fieldEntered(field);
        });
    }
    // Also set when the caret is in no field, so that leaving a field and coming back reports it
    // again.
    m_lastFieldAtCaret = field;
}
