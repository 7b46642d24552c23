#include "platform/widgets/inputs/MemoTextEdit.h"

#include "platform/ui/PasteGuard.h"
#include "platform/widgets/inputs/TypedValues.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>

namespace widgets {

namespace {

bool isBreak(QChar c) { return c == QLatin1Char('\n') || c == QChar::ParagraphSeparator; }

} // namespace

MemoTextEdit::MemoTextEdit(QWidget* parent) : QPlainTextEdit(parent) { setProperty(ui::kChecksOwnPaste, true); }

void MemoTextEdit::setText(const QString& stored) {
    m_stored = stored;
    m_break = StoredLineBreak(stored);
    setPlainText(LfLineBreaks(stored));
    m_shown = lines().join(QLatin1Char('\n'));
    document()->setModified(false);
}

// The blocks' own text: toPlainText() would also turn a no-break space into a space.
QStringList MemoTextEdit::lines() const {
    QStringList out;
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
        out << b.text();
    return out;
}

QString MemoTextEdit::text() const {
    const QStringList now = lines();
    return now.join(QLatin1Char('\n')) == m_shown ? m_stored : now.join(m_break);
}

bool MemoTextEdit::isModified() const { return lines().join(QLatin1Char('\n')) != m_shown; }

int MemoTextEdit::lineCount() const { return document()->blockCount(); }

// Stored length of a piece of the editor's text (or of a text to go in): each line break
// counts as the stored one does.
int MemoTextEdit::storedLength(const QString& piece) const {
    QString normal = piece;
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    qsizetype n = normal.size();
    for (QChar c : normal)
        if (isBreak(c) || c == QLatin1Char('\r'))
            n += m_break.size() - 1;
    return int(n);
}

// The length after `adding` (stored length) replaces the selection; true when it is within
// the limit, or no longer than the text is now (a text loaded longer may still be edited).
bool MemoTextEdit::fits(int adding, int* wouldBe) const {
    const int now = storedLength(text());
    const int after = now - storedLength(textCursor().selectedText()) + adding;
    if (wouldBe)
        *wouldBe = after;
    return m_maxLength <= 0 || after <= m_maxLength || after <= now;
}

void MemoTextEdit::keyPressEvent(QKeyEvent* e) {
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (enter) {
        // A line break, never the line separator a Shift+Enter would otherwise put in the line.
        if (fits(int(m_break.size())))
            insertPlainText(QStringLiteral("\n"));
        return;
    }
    const QString typed = e->text();
    if (!typed.isEmpty() && typed.at(0).isPrint() && !(e->modifiers() & Qt::ControlModifier) &&
        !fits(storedLength(typed)))
        return;
    QPlainTextEdit::keyPressEvent(e);
}

void MemoTextEdit::insertFromMimeData(const QMimeData* source) {
    // Qt reads the first format without asking whether there is one: nothing copied pastes nothing.
    if (!source || source->formats().isEmpty())
        return;
    int wouldBe = 0;
    if (source && source->hasText() && !fits(storedLength(source->text()), &wouldBe)) {
        // Told once the paste is over: a box shown from inside it may see the editor deleted.
        QMetaObject::invokeMethod(this, [this, wouldBe] { emit tooLong(wouldBe); }, Qt::QueuedConnection);
        return;
    }
    QPlainTextEdit::insertFromMimeData(source);
}

} // namespace widgets
