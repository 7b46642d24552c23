/*
 * Keeps an optional number apart from the text in its line edit, an absent number standing for
 * Null. refresh() writes the number out as text, plain while the line edit has the focus and
 * formatted otherwise. commit() reads the text back and hands it to setValue(), the one place that
 * changes the number and emits change(). Typing alone does neither: eventFilter() commits on Enter
 * and on leaving, and a step or the calculator commits first to start from what was typed. While
 * refused text stands, refresh() leaves the line edit alone.
 */
#include "platform/widgets/inputs/NumberEdit.h"

#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/vb/Format.h"
#include "platform/widgets/common/PopupPlacement.h"
#include "platform/widgets/inputs/Calculator.h"

#include <QDoubleValidator>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace widgets {

NumberEdit::NumberEdit(QWidget* parent)
    : FieldInput(parent), m_edit(new QLineEdit), m_dropButton(new QToolButton), m_spinBox(new QWidget) {
    // The parts are made without a parent; adding them to this layout makes the field their owner.
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(m_edit, 1);
    l->addWidget(m_spinBox);
    l->addWidget(m_dropButton);
    m_dropButton->setArrowType(Qt::DownArrow);
    // A click here takes no focus from the line edit, so no focus-out commits the typed text;
    // openDropDown() and step() commit it themselves.
    m_dropButton->setFocusPolicy(Qt::NoFocus);
    m_dropButton->hide();
    connect(m_dropButton, &QToolButton::clicked, this, &NumberEdit::openDropDown);

    auto* sl = new QVBoxLayout(m_spinBox);
    sl->setContentsMargins(0, 0, 0, 0);
    sl->setSpacing(0);
    for (const int direction : {1, -1}) {
        auto* b = new QToolButton;
        b->setArrowType(direction > 0 ? Qt::UpArrow : Qt::DownArrow);
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRepeat(true);
        b->setFixedSize(16, 11);
        sl->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this, direction] { step(direction); });
    }
    m_spinBox->hide();

    m_edit->installEventFilter(this);
    setFocusPart(m_edit);
    refresh();
}

// The calculator is a popup made without a parent, so it is deleted here; the pointer is null if
// it was never opened.
NumberEdit::~NumberEdit() { delete m_calculator; }

QVariant NumberEdit::value() const { return m_value ? QVariant(*m_value) : vb::Null(); }

bool NumberEdit::setValue(const QVariant& value) {
    std::optional<double> v;
    if (value.isValid() && !vb::IsNull(value) &&
        !(value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty())) {
        try {
            v = vb::CDbl(value);
        } catch (const vb::Error&) {
            return false;
        }
        if (*v < m_min || *v > m_max)
            return false;
    }
    const bool changed = v != m_value;
    m_value = v;
    // The refused text must go before refresh(), which does nothing while there is any. change()
    // comes last, so its receivers find the new value and text in place.
    setRefusedText(QString());
    refresh();
    if (changed)
        emit change();
    return true;
}

// Limits given the wrong way round are swapped: (10, 1) allows 1 to 10. The value held is not
// checked against them here.
void NumberEdit::setLimits(double min, double max) {
    m_min = qMin(min, max);
    m_max = qMax(min, max);
}

void NumberEdit::setSeparators(QChar decimalPoint, QChar group) {
    m_decimal = decimalPoint;
    m_group = group;
    refresh();
}

void NumberEdit::setDisplayFormat(const QString& format) {
    m_displayFormat = format;
    refresh();
}

void NumberEdit::setEditFormat(const QString& format) {
    m_editFormat = format;
    refresh();
}

void NumberEdit::setAlignment(int alignment) {
    m_edit->setAlignment((alignment == 1 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
}

// refresh() sets the text colour on the line edit itself, which stops it following the field's
// palette, so a new colour has to be copied over again.
void NumberEdit::changeEvent(QEvent* e) {
    FieldInput::changeEvent(e);
    if (e->type() == QEvent::PaletteChange)
        refresh();
}

void NumberEdit::setNegativeColor(win::OleColor color) {
    m_negative = color;
    m_hasNegative = true;
    refresh();
}

void NumberEdit::setReadOnly(bool on) {
    m_edit->setReadOnly(on);
    m_dropButton->setEnabled(!on);
    m_spinBox->setEnabled(!on);
}

// Counts the "#" and "0" right after the first section's point: "#,##0.00;(0)" gives 2, "0" gives
// 0. With no edit format the answer is 15.
int NumberEdit::editDecimals() const {
    const QString first = m_editFormat.section(QLatin1Char(';'), 0, 0);
    const int dot = int(first.indexOf(QLatin1Char('.')));
    if (m_editFormat.isEmpty())
        return 15;
    if (dot < 0)
        return 0;
    int n = 0;
    for (int i = dot + 1; i < first.size() && (first[i] == QLatin1Char('#') || first[i] == QLatin1Char('0')); ++i)
        ++n;
    return n;
}

QString NumberEdit::formatted(double v) const {
    // Format speaks en_US; the field's own separators take the place of "," and ".".
    QString t = vb::FormatShown(v, m_displayFormat);
    if (v == 0 && t.isEmpty())
        return QStringLiteral("0"); // a zero held is shown, not an empty box
    // One pass over the characters lets the two separators change places: "1,234.50" becomes
    // "1.234,50". Two replacements in a row would turn the new "." into "," as well.
    for (QChar& c : t) {
        if (c == QLatin1Char(','))
            c = m_group;
        else if (c == QLatin1Char('.'))
            c = m_decimal;
    }
    return t;
}

void NumberEdit::refresh() {
    if (!refusedText().isEmpty())
        return;
    QString t;
    if (m_value) {
        if (m_edit->hasFocus()) {
            // The number held, never fewer of its decimals than it has.
            const double v = *m_value;
            t = QLocale::c().toString(v, 'f', std::max(editDecimals(), vb::DecimalsHeld(v)));
            // Zeros are cut only behind a point: "2.50" becomes "2.5" and "3.00" becomes "3", but
            // "100" must stay as it is.
            if (t.contains(QLatin1Char('.'))) {
                while (t.endsWith(QLatin1Char('0')))
                    t.chop(1);
                if (t.endsWith(QLatin1Char('.')))
                    t.chop(1);
            }
            t.replace(QLatin1Char('.'), m_decimal);
        } else {
            t = formatted(*m_value);
        }
    }
    m_edit->setText(t);
    m_shownText = t;
    QPalette pal = m_edit->palette();
    pal.setColor(QPalette::Text,
                 m_hasNegative && m_value && *m_value < 0 && !m_edit->hasFocus() ? win::OleToColor(m_negative)
                                                                                 : palette().color(QPalette::Text));
    m_edit->setPalette(pal);
}

// Example: 2.346 shown as "2.35" stays 2.346 when a step commits the untouched text.
bool NumberEdit::commit() {
    // Text shown and not edited leaves the value exact (the shown text may be rounded).
    if (m_value && m_edit->text() == m_shownText)
        return true;
    bool ok = true;
    if (m_edit->text().trimmed().isEmpty()) {
        ok = setValue(m_keepZero ? QVariant(0.0) : vb::Null());
    } else {
        const std::optional<double> v = numberOfText(m_edit->text());
        // The whole-number rule is applied to typed text here; setValue() checks only the limits.
        // It runs last, so refused text leaves the value as it was.
        ok = v && !(m_whole && std::trunc(*v) != *v) && setValue(*v);
    }
    if (!ok)
        setRefusedText(m_edit->text());
    return ok;
}

void NumberEdit::setDropDown(NumberDropDown mode) {
    m_dropDown = mode;
    m_dropButton->setVisible(mode != NumberDropDown::None);
}

void NumberEdit::openDropDown() {
    if (m_dropDown == NumberDropDown::PickList) {
        emit dropDownRequest();
        return;
    }
    if (m_dropDown != NumberDropDown::Calculator)
        return;
    if (!m_calculator) {
        m_calculator = new Calculator;
        m_calculator->setWindowFlags(Qt::Popup);
        connect(m_calculator, &Calculator::picked, this, [this](double v) {
            m_calculator->hide();
            if (!setValue(v))
                refresh();
            m_edit->setFocus();
        });
    }
    // The calculator opens on what was just typed; after refused text it opens on the last good
    // value, and on 0 when there is none.
    commit();
    m_calculator->setValue(m_value.value_or(0));
    PlacePopup(m_calculator, this, true);
    m_calculator->show();
    m_calculator->setFocus();
}

void NumberEdit::setSpin(bool visible, int increment, bool wrap, bool arrowKeys) {
    m_spin = visible;
    m_increment = increment < 1 || increment > 32767 ? 1 : increment;
    m_wrap = wrap;
    // Without visible spin buttons the arrow keys stay with the line edit, even when asked for.
    m_arrowKeys = visible && arrowKeys;
    m_spinBox->setVisible(visible);
}

void NumberEdit::stepUp() { step(1); }
void NumberEdit::stepDown() { step(-1); }

void NumberEdit::step(int direction) {
    // Disabling the spin buttons does not stop the arrow keys or stepUp(), so read-only is checked
    // here too.
    if (m_edit->isReadOnly())
        return;
    // The result is not needed: when the text is refused, the step goes on from the last good
    // value and its setValue() clears the refused text.
    commit();
    // Noted before the signal, whose receiver may fill the field. A field that keeps zero has
    // become 0 in commit() if its limits allow, and is stepped from there.
    const bool wasEmpty = !m_value;
    if (direction > 0)
        emit spinUp();
    else
        emit spinDown();
    // An empty field takes the start value its owner gives it; it is not stepped again.
    if (wasEmpty || !m_value)
        return;
    // With limits 1 to 10 and an increment of 3, a step up from 9 reaches 12 and gives 10, or 1
    // when wrapping; the excess is not carried over.
    double v = *m_value + direction * m_increment;
    if (v > m_max)
        v = m_wrap ? m_min : m_max;
    else if (v < m_min)
        v = m_wrap ? m_max : m_min;
    setValue(v);
}

QString NumberEdit::text() const { return m_edit->text(); }

QString NumberEdit::refusalOf(const QString& text) const {
    QString why = NumberRefusal(text, m_whole, m_decimal, m_group);
    if (why.isEmpty()) {
        // An empty reason means the text was read as a number with these same separators, so there
        // is a value to take. Blank text never gets here: it "is not a number", though commit()
        // accepts it as emptying the field.
        const double v = *numberOfText(text);
        if (v < m_min || v > m_max)
            why = QStringLiteral("is not between %1 and %2")
                      .arg(QString::number(m_min, 'g', 15), QString::number(m_max, 'g', 15));
    }
    return why;
}

bool NumberEdit::eventFilter(QObject* o, QEvent* e) {
    if (o == m_edit) {
        switch (e->type()) {
            case QEvent::FocusIn:
            case QEvent::FocusOut:
                if (e->type() == QEvent::FocusOut && !commit())
                    reportRefused(static_cast<QFocusEvent*>(e));
                // Shown after the focus changed: plain for editing, formatted otherwise.
                QMetaObject::invokeMethod(this, &NumberEdit::refresh, Qt::QueuedConnection);
                break;
            case QEvent::KeyPress: {
                const int key = static_cast<QKeyEvent*>(e)->key();
                // Enter is not swallowed: after the commit it goes on to the base class. F4 and
                // the arrow keys end here once they are used.
                if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                    if (commit())
                        refresh();
                } else if (key == Qt::Key_F4 && m_dropDown != NumberDropDown::None) {
                    openDropDown();
                    return true;
                } else if (m_arrowKeys && (key == Qt::Key_Up || key == Qt::Key_Down)) {
                    step(key == Qt::Key_Up ? 1 : -1);
                    return true;
                }
                break;
            }
            default: break;
        }
    }
    return FieldInput::eventFilter(o, e);
}

} // namespace widgets

namespace widgets {

Calculator* NumberEdit::calculator() const { return m_calculator; }

} // namespace widgets

#include "moc_NumberEdit.cpp"
