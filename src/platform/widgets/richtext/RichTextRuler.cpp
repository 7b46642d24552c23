/*
 * Draws an inch scale lined up with another widget's text, from live measurements rather than
 * stored ones. setEditor moves the event filter and signal connections from the old editor to the
 * new one, and these do no more than ask for a repaint. paintEvent then reads position, page width
 * and caret paragraph afresh, with textLeft and pageRight as the two ends from which ticks and
 * indent marks are placed.
 */
#include "platform/widgets/richtext/RichTextRuler.h"

#include "platform/widgets/richtext/RichTextEdit.h"
#include "platform/win/Twips.h"

#include <QEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>

namespace {
constexpr int kTwipsPerInch = 1440;
} // namespace

RichTextRuler::RichTextRuler(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TXRuler1"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize RichTextRuler::sizeHint() const { return {200, fontMetrics().height() + 8}; }

void RichTextRuler::setEditor(RichTextEdit* editor) {
    if (editor == m_editor)
        return;
    // watch works on m_editor, so the old editor must be let go before the pointer changes and the
    // new one taken up after it.
    watch(false);
    m_editor = editor;
    watch(true);
    update();
}

// The ruler repaints when the editor scrolls, moves, changes size or page width, or the
// caret goes to another paragraph.
void RichTextRuler::watch(bool on) {
    if (!on) {
        for (const QMetaObject::Connection& c : std::as_const(m_watches))
            disconnect(c);
        m_watches.clear();
        // m_editor is null here once the editor has been destroyed, so there is no filter left to
        // remove.
        if (m_editor)
            m_editor->removeEventFilter(this);
        m_watched = nullptr;
        return;
    }
    if (!m_editor)
        return;
    auto repaint = [this] { update(); };
    m_editor->installEventFilter(this);
    m_watched = m_editor.data();
    m_watches << connect(m_editor->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint)
              << connect(m_editor, &QTextEdit::cursorPositionChanged, this, repaint)
              << connect(m_editor, &RichTextEdit::pageWidthChanged, this, repaint)
              << connect(m_editor, &QObject::destroyed, this, repaint);
}

bool RichTextRuler::eventFilter(QObject* watched, QEvent* event) {
    // By address only: the editor may be half destroyed when its last events arrive.
    if (watched == m_watched &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show ||
         event->type() == QEvent::Hide))
        update();
    return QWidget::eventFilter(watched, event);
}

// Both widgets are mapped to the top-level window, so they need not be parent and child but must
// share that window. A viewport 2 pixels right of the ruler, a margin of 4 and a scroll of 30 give
// -24: the text starts off to the left.
int RichTextRuler::textLeft() const {
    if (!m_editor || !m_editor->isVisible())
        return 0;
    const QWidget* top = window();
    const int viewport = m_editor->viewport()->mapTo(top, QPoint(0, 0)).x() - mapTo(top, QPoint(0, 0)).x();
    return viewport + int(m_editor->document()->documentMargin()) - m_editor->horizontalScrollBar()->value();
}

int RichTextRuler::pageRight() const {
    if (!m_editor || !m_editor->isVisible())
        return 0;
    const int twips = m_editor->pageWidthTwips();
    // Without a page width the text wraps at the window's width.
    const int width = twips > 0 ? win::TwipsToPixels(twips)
                                : m_editor->viewport()->width() - 2 * int(m_editor->document()->documentMargin());
    return textLeft() + width;
}

void RichTextRuler::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    if (!m_editor || !m_editor->isVisible())
        return;
    const int left = textLeft(), right = pageRight();
    const QRect band(left, 3, right - left, height() - 6);
    p.fillRect(band, palette().color(QPalette::Base));
    p.setPen(palette().color(QPalette::Mid));
    // drawRect's outline reaches one pixel beyond the given width and height, so the rectangle is
    // shrunk to stay in the band.
    p.drawRect(band.adjusted(0, 0, -1, -1));

    // Inches numbered, quarters as short ticks.
    p.setPen(palette().color(QPalette::Text));
    QFont small = font();
    // pointSizeF is -1 for a font sized in pixels; the lower bound then gives 6.
    small.setPointSizeF(qMax(6.0, small.pointSizeF() - 2));
    p.setFont(small);
    for (int quarter = 1;; ++quarter) {
        // Each tick is computed from the left edge, so rounding does not add up: quarter 3 is 1080
        // twips, 72 pixels at 96 dpi.
        const int x = left + win::TwipsToPixels(quarter * kTwipsPerInch / 4);
        if (x >= right)
            break;
        if (quarter % 4 == 0)
            p.drawText(QRect(x - 10, band.top(), 20, band.height()), Qt::AlignCenter, QString::number(quarter / 4));
        else
            p.drawLine(x, band.center().y() - (quarter % 2 ? 1 : 3), x, band.center().y() + (quarter % 2 ? 1 : 3));
    }

    // The caret paragraph's left and right indents.
    const QTextBlockFormat f = m_editor->textCursor().blockFormat();
    // indent counts levels: a margin of 10 and indent 2 at 40 pixels a level put the mark 90
    // pixels from left.
    const int indentLeft = left + int(f.leftMargin() + f.indent() * m_editor->document()->indentWidth());
    const int indentRight = right - int(f.rightMargin());
    p.setBrush(palette().color(QPalette::Text));
    for (const int x : {indentLeft, indentRight})
        p.drawPolygon(
            QPolygon({QPoint(x - 3, band.bottom()), QPoint(x + 3, band.bottom()), QPoint(x, band.bottom() - 4)}));
}

#include "moc_RichTextRuler.cpp"
