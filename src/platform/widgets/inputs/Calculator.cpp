/*
 * Works on the display's own text: the shown number is the right operand, m_acc holds the left one
 * and m_op the operation waiting between them. Buttons and typed characters go through press,
 * while OK and Enter finish the waiting operation and emit picked. m_fresh decides whether the
 * next digit replaces the shown number or extends it.
 */
#include "platform/widgets/inputs/Calculator.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace widgets {

Calculator::Calculator(QWidget* parent) : QFrame(parent), m_display(new QLineEdit(QStringLiteral("0"))) {
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_display->setReadOnly(true);
    m_display->setAlignment(Qt::AlignRight);
    // Neither the display nor the buttons take focus, so typed keys keep reaching keyPressEvent on
    // the frame.
    m_display->setFocusPolicy(Qt::NoFocus);
    auto* g = new QGridLayout(this);
    g->setContentsMargins(4, 4, 4, 4);
    g->setSpacing(2);
    g->setSizeConstraint(QLayout::SetFixedSize);
    g->addWidget(m_display, 0, 0, 1, 4);
    const char* keys[] = {"7", "8", "9", "/", "4", "5", "6", "*", "1", "2", "3", "-", "0", "\u00b1", ".", "+"};
    for (int i = 0; i < 16; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(keys[i]));
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(32, 26);
        const QString k = b->text();
        connect(b, &QPushButton::clicked, this, [this, k] { press(k); });
        g->addWidget(b, 1 + i / 4, i % 4);
    }
    const struct {
        const char* text;
        int col;
    } last[] = {{"C", 0}, {"=", 1}, {"OK", 2}};
    for (const auto& l : last) {
        auto* b = new QPushButton(QString::fromLatin1(l.text));
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedHeight(26);
        const QString k = b->text();
        connect(b, &QPushButton::clicked, this, [this, k] {
            if (k == QLatin1String("OK")) {
                finishPending();
                emit picked(value());
            } else {
                press(k);
            }
        });
        g->addWidget(b, 5, l.col, 1, l.col == 2 ? 2 : 1);
    }
    setFocusPolicy(Qt::StrongFocus);
}

void Calculator::setValue(double v) {
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 shows 0.3, and value() reads that
    // text back.
    m_display->setText(QString::number(v, 'g', 15));
    m_acc = 0;
    m_op = QChar();
    m_fresh = true;
}

double Calculator::value() const { return m_display->text().toDouble(); }
QString Calculator::display() const { return m_display->text(); }

// Puts the result of m_acc, m_op and the shown number on the display, then clears m_op so that a
// second call changes nothing. Dividing by zero gives 0.
void Calculator::finishPending() {
    if (m_op.isNull())
        return;
    const double b = value();
    double r = m_acc;
    switch (m_op.unicode()) {
        case '+': r = m_acc + b; break;
        case '-': r = m_acc - b; break;
        case '*': r = m_acc * b; break;
        case '/': r = b == 0 ? 0 : m_acc / b; break;
    }
    m_display->setText(m_op == QLatin1Char('/') && b == 0 ? QStringLiteral("0") : QString::number(r, 'g', 15));
    m_op = QChar();
}

void Calculator::press(const QString& key) {
    if (key.isEmpty())
        return;
    const QChar c = key.at(0);
    if (c.isDigit() || c == QLatin1Char('.')) {
        QString t = m_fresh ? QString() : m_display->text();
        if (c == QLatin1Char('.') && t.contains(QLatin1Char('.')))
            return;
        // A lone 0 gives way to a digit, so 0 then 5 reads 5; a point keeps it, as in 0.5.
        if (t == QLatin1String("0") && c != QLatin1Char('.'))
            t.clear();
        t += c;
        if (t.startsWith(QLatin1Char('.')))
            t.prepend(QLatin1Char('0'));
        m_display->setText(t);
        m_fresh = false;
    } else if (QStringLiteral("+-*/").contains(c)) {
        // Straight after another operator this one only replaces it. Otherwise the waiting
        // operation is worked first: 2 + 3 * 4 = stores 5 at the "*" and ends at 20.
        if (!m_fresh || m_op.isNull())
            finishPending();
        m_acc = value();
        m_op = c;
        m_fresh = true;
    } else if (c == QLatin1Char('=')) {
        finishPending();
        m_fresh = true;
    } else if (c == QLatin1Char('C')) {
        setValue(0);
    } else if (c == QChar(0x00b1)) {
        m_display->setText(QString::number(-value(), 'g', 15));
    }
}

void Calculator::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        finishPending();
        emit picked(value());
    } else if (e->key() == Qt::Key_Escape) {
        QFrame::keyPressEvent(e);
    } else if (e->key() == Qt::Key_Delete) {
        press(QStringLiteral("C"));
    } else {
        // Keys without text, such as Shift, give an empty string, which press ignores.
        press(e->text());
    }
}

} // namespace widgets

#include "moc_Calculator.cpp"
