#include "platform/widgets/inputs/MaskedEdit.h"

#include "platform/widgets/inputs/LineEditSteps.h"
#include "platform/widgets/inputs/MemoTextEdit.h"
#include "platform/widgets/inputs/TypedValues.h"

#include <QLineEdit>
#include <QScopedValueRollback>
#include <QTextBlock>

namespace widgets {

namespace {

// Our mask in the line edit's own notation: every position optional, so that a half
// filled mask can be left; letter case is applied apart.
QString lineEditMask(const QString& mask, LetterCase letterCase) {
    static const QString Special = QStringLiteral("AaNnXx90Dd#HhBb><![]{}\\;");
    QString out;
    for (const QChar c : mask) {
        switch (c.unicode()) {
            case '&': out += QLatin1Char('x'); break;
            case '#': out += QLatin1Char('0'); break;
            case '?': out += QLatin1Char('a'); break;
            case 'A': out += QLatin1Char('n'); break;
            default:
                if (Special.contains(c))
                    out += QLatin1Char('\\');
                out += c;
        }
    }
    if (out.isEmpty())
        return out;
    const QString caseMark = letterCase == LetterCase::Upper ? QStringLiteral(">")
        : letterCase == LetterCase::Lower                    ? QStringLiteral("<")
                                                             : QString();
    return caseMark + out + QStringLiteral(";_");
}

} // namespace

// The shown part fills the box; no layout: a form holds hundreds of boxes, and a layout
// for each costs more to make, show and drop than the box itself.
MaskedEdit::MaskedEdit(QWidget* parent) : FieldInput(parent), m_line(new QLineEdit(this)) {
    m_line->setGeometry(rect());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFocusPart(m_line);
    connect(m_line, &QLineEdit::textEdited, this, &MaskedEdit::edited);
}

// The multi-line part is made when first needed: most fields are one line, and a form
// holds hundreds of them. It gives the text back with the line breaks it was set with (CR LF
// or LF): a memo edited in the form keeps them as the grid does.
MemoTextEdit* MaskedEdit::multi() {
    if (m_multi)
        return m_multi;
    const QScopedValueRollback guard(m_adjusting, true);
    m_multi = new MemoTextEdit(this);
    m_multi->setGeometry(rect());
    m_multi->setVisible(m_multiLine);
    m_multi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_multi->setReadOnly(m_line->isReadOnly());
    m_multi->setText(m_line->text());
    watchPart(m_multi);
    connect(m_multi, &QPlainTextEdit::textChanged, this, [this] {
        if (m_multiLine && !m_adjusting)
            edited();
    });
    setAlignment(m_alignment);
    return m_multi;
}

QString MaskedEdit::text() const { return m_multiLine ? m_multi->text() : m_line->text(); }

QString MaskedEdit::cased(const QString& text) const {
    return m_case == LetterCase::Upper ? text.toUpper() : m_case == LetterCase::Lower ? text.toLower() : text;
}

// A value set is shown whole, also one longer than the box takes typed: cut here, it would
// be written back cut.
void MaskedEdit::setText(const QString& text) {
    const QScopedValueRollback guard(m_adjusting, true);
    const QString t = cased(text);
    m_taken = t;
    // Laying the same text out again is most of a field's set-up time.
    if (m_line->text() != t)
        m_line->setText(t);
    if (t.isEmpty())
        m_line->setCursorPosition(0);
    if (m_multi && m_multi->text() != t)
        m_multi->setText(t);
    emit change();
}

void MaskedEdit::edited() {
    if (m_adjusting)
        return;
    const QScopedValueRollback guard(m_adjusting, true);
    // Letter case and length are kept as the user types, the caret staying where it was. A
    // change that would pass the length is taken back whole, never cut: a key beyond it
    // does nothing, a paste or a drop of more than one character says so.
    const QString now = m_multiLine ? m_multi->text() : m_line->text();
    if (!m_multiLine && !m_line->inputMask().isEmpty()) { // a masked line keeps both by its mask
        m_taken = now;
        emit change();
        return;
    }
    if (!m_multiLine && StepPastUnmended(m_line, m_taken, m_lastMend)) {
        if (m_multi)
            m_multi->setText(m_line->text());
        if (m_line->text() != m_taken) {
            m_taken = m_line->text();
            emit change();
        }
        return;
    }
    const QString t = cased(m_multiLine ? now : JoinedNewLines(m_taken, now));
    const bool tooLong = m_maxLength > 0 && t.size() > m_maxLength && t.size() > m_taken.size();
    const QString shown = tooLong ? m_taken : t;
    if (shown != now) {
        if (m_multiLine) {
            // Positions in the editor count a CR LF as one.
            const int before = m_multi->document()->characterCount();
            QTextCursor c = m_multi->textCursor();
            const int at = c.position();
            m_multi->setText(shown);
            const int after = m_multi->document()->characterCount();
            c = m_multi->textCursor();
            c.setPosition(qBound(0, at - (tooLong ? before - after : 0), after - 1));
            m_multi->setTextCursor(c);
        } else {
            ReplaceEditedText(m_line, shown); // Ctrl+Z takes it back with what it mended
            m_lastMend = {now, shown};
        }
    }
    if (m_multiLine)
        m_line->setText(shown);
    else if (m_multi)
        m_multi->setText(shown);
    if (tooLong) {
        if (t.size() - m_taken.size() > 1)
            emit textTooLong(int(t.size()), m_maxLength);
        return;
    }
    m_taken = shown;
    emit change();
}

void MaskedEdit::setAlignment(int alignment) {
    m_alignment = alignment;
    const Qt::Alignment a = alignment == 1 ? Qt::AlignRight : alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    m_line->setAlignment(a | Qt::AlignVCenter);
    if (!m_multi)
        return;
    QTextOption opt = m_multi->document()->defaultTextOption();
    opt.setAlignment(a);
    m_multi->document()->setDefaultTextOption(opt);
}

void MaskedEdit::setMultiLine(bool on) {
    // A form sets it again on every record it loads: a box already so changes nothing.
    if (on == m_multiLine && focusProxy() == (on ? static_cast<QWidget*>(m_multi) : m_line))
        return;
    const QString t = text();
    if (on)
        multi();
    m_multiLine = on;
    QWidget* shown = on ? static_cast<QWidget*>(m_multi) : m_line;
    QWidget* hidden = on ? static_cast<QWidget*>(m_line) : m_multi;
    if (hidden && hidden != shown) {
        // The focus goes along to the part now shown.
        const bool focused = hidden->hasFocus();
        shown->show();
        hidden->hide();
        if (focused)
            shown->setFocus();
    }
    setSizePolicy(QSizePolicy::Preferred, on ? QSizePolicy::Expanding : QSizePolicy::Fixed);
    updateGeometry();
    setFocusProxy(on ? static_cast<QWidget*>(m_multi) : m_line);
    setText(t);
    applyEchoAndMask();
}

void MaskedEdit::setPasswordChar(const QString& c) {
    m_passwordChar = c.left(1);
    applyEchoAndMask();
}

void MaskedEdit::setLetterCase(LetterCase c) {
    if (c == m_case)
        return; // the text is already so
    m_case = c;
    applyEchoAndMask();
    setText(text());
}

void MaskedEdit::setMask(const QString& mask) {
    m_mask = mask;
    applyEchoAndMask();
}

void MaskedEdit::setMaxLength(int length) {
    // The line edit itself takes any length: it would cut a paste without a word.
    m_maxLength = qMax(0, length);
}

void MaskedEdit::applyEchoAndMask() {
    m_line->setEchoMode(m_passwordChar.isEmpty() ? QLineEdit::Normal : QLineEdit::Password);
    const QString sheet = m_passwordChar.isEmpty()
        ? QString()
        : QStringLiteral("QLineEdit { lineedit-password-character: %1; }").arg(m_passwordChar.at(0).unicode());
    // Setting a style sheet re-polishes the box even when it is the same.
    if (m_line->styleSheet() != sheet)
        m_line->setStyleSheet(sheet);
    const QString mask = m_multiLine ? QString() : lineEditMask(m_mask, m_case);
    if (m_lineMask == mask)
        return;
    m_lineMask = mask;
    const QString t = m_line->text();
    m_line->setInputMask(mask);
    m_line->setText(t);
    if (t.isEmpty())
        m_line->setCursorPosition(0); // typing into an empty mask starts at its first place
}

bool MaskedEdit::isReadOnly() const { return m_line->isReadOnly(); }
void MaskedEdit::setReadOnly(bool on) {
    m_line->setReadOnly(on);
    if (m_multi)
        m_multi->setReadOnly(on);
}

void MaskedEdit::resizeEvent(QResizeEvent* event) {
    FieldInput::resizeEvent(event);
    m_line->setGeometry(rect());
    if (m_multi)
        m_multi->setGeometry(rect());
}

QSize MaskedEdit::sizeHint() const { return m_multiLine ? m_multi->sizeHint() : m_line->sizeHint(); }

QSize MaskedEdit::minimumSizeHint() const {
    return m_multiLine ? m_multi->minimumSizeHint() : m_line->minimumSizeHint();
}

int MaskedEdit::selStart() const {
    if (m_multiLine)
        return m_multi->textCursor().selectionStart();
    return m_line->hasSelectedText() ? m_line->selectionStart() : m_line->cursorPosition();
}

int MaskedEdit::selLength() const {
    if (m_multiLine) {
        const QTextCursor c = m_multi->textCursor();
        return c.selectionEnd() - c.selectionStart();
    }
    return m_line->selectionLength();
}

QString MaskedEdit::selText() const {
    return m_multiLine ? m_multi->textCursor().selectedText() : m_line->selectedText();
}

void MaskedEdit::setSelection(int start, int length) {
    const int size = m_multiLine ? m_multi->document()->characterCount() - 1 : int(text().size());
    start = qBound(0, start, size);
    length = qBound(0, length, size - start);
    if (m_multiLine) {
        QTextCursor c = m_multi->textCursor();
        c.setPosition(start);
        c.setPosition(start + length, QTextCursor::KeepAnchor);
        m_multi->setTextCursor(c);
    } else {
        m_line->setSelection(start, length);
    }
}

} // namespace widgets

#include "moc_MaskedEdit.cpp"
