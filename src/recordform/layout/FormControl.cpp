/*
 * Wraps one Qt widget so that a record form can drive it by named properties and hear it through
 * one set of signals, whatever its class. Values enter through the setters, or through set(),
 * which keeps them by name and routes known names to the matching setter. A setter stores the
 * value in a member, then hands it to the widget in the way its class needs. Colours and borders
 * depend on several members, so applyColours and applyBorder work them out together. Events travel
 * the other way: hookEvents, run once by the constructor, joins the widget's signals to this
 * object's own.
 */
#include "recordform/layout/FormControl.h"

#include "controls/colour/ColorCombo.h"
#include "controls/colour/frmDropdown.h"
#include "recordform/editors/FieldPicker.h"
#include "platform/widgets/common/KeyReporter.h"
#include "platform/widgets/inputs/FieldInput.h"
#include "platform/widgets/inputs/NumberEdit.h"
#include "platform/win/Twips.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTextEdit>

#include <algorithm>

namespace recordform {

// The widget is also the QObject parent, so this object is deleted with it and needs no owner of
// its own. Hiding the widget matches m_visible, which starts false; the starting geometry is
// converted so that Left() and the others answer in twips before the first Move.
FormControl::FormControl(const QString& name, qint32 index, QWidget* widget)
    : QObject(widget), m_name(name), m_index(index), m_widget(widget) {
    widget->setObjectName(name + QLatin1Char('_') + QString::number(index));
    widget->hide();
    const QRect r = win::PixelsToTwips(widget->geometry());
    m_left = r.left(), m_top = r.top(), m_width = r.width(), m_height = r.height();
    hookEvents();
}

// Must run only once for a widget: a second run would double the connections, and each event would
// then be raised twice.
void FormControl::hookEvents() {
    QWidget* w = m_widget;
    if (auto* input = qobject_cast<widgets::FieldInput*>(w)) {
        connect(input, &widgets::FieldInput::gotFocus, this, &FormControl::gotFocus);
        connect(input, &widgets::FieldInput::lostFocus, this, &FormControl::lostFocus);
        connect(input, &widgets::FieldInput::keyDown, this, &FormControl::keyDown);
        connect(input, &widgets::FieldInput::keyUp, this, &FormControl::keyUp);
    } else {
        // Other widgets have no common focus and key signals, so a reporter watches them from
        // outside. A text edit shows its text on a separate viewport widget, whose events would
        // not be seen by watching the edit alone.
        auto* reporter = new widgets::KeyReporter(w);
        reporter->watch(w);
        if (auto* text = qobject_cast<QTextEdit*>(w))
            reporter->watch(text->viewport());
        connect(reporter, &widgets::KeyReporter::gotFocus, this, &FormControl::gotFocus);
        connect(reporter, &widgets::KeyReporter::lostFocus, this, &FormControl::lostFocus);
        connect(reporter, &widgets::KeyReporter::keyDown, this, &FormControl::keyDown);
        connect(reporter, &widgets::KeyReporter::keyUp, this, &FormControl::keyUp);
    }
    // These widgets share no base class that declares the signals, so they are looked up by
    // signature at run time. The text must match exactly; a widget without the signal is passed
    // over, where a blind connect would print a Qt warning.
    const QMetaObject* mo = w->metaObject();
    if (mo->indexOfSignal("change()") >= 0)
        connect(w, SIGNAL(change()), this, SIGNAL(change()));
    // The editors' own events, where the widget has them.
    for (const char* sig : {"dblClick()", "buttonUp()", "dropDownRequest()", "spinUp()", "spinDown()"}) {
        if (mo->indexOfSignal(sig) < 0)
            continue;
        // The "2" is the prefix that Qt's SIGNAL macro puts before a signature; it is added by
        // hand because the name comes from a loop variable. One string serves both ends, so each
        // name in the list must also be a signal of this class.
        const QByteArray signal = QByteArray("2") + sig;
        connect(w, signal.constData(), this, signal.constData());
    }
    // A QLabel has no clicked signal, so its mouse releases go through eventFilter to become
    // click().
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        connect(button, &QAbstractButton::clicked, this, &FormControl::click);
    else if (w->inherits("QLabel"))
        w->installEventFilter(this);
    if (auto* combo = qobject_cast<TnColorCombo::ColorCombo*>(w)) {
        connect(combo, &TnColorCombo::ColorCombo::AfterColorChanged, this, &FormControl::change);
        connect(combo, &TnColorCombo::ColorCombo::DblClick, this, &FormControl::dblClick);
    } else if (auto* text = qobject_cast<QTextEdit*>(w)) {
        connect(text, &QTextEdit::textChanged, this, &FormControl::change);
    } else if (auto* box = qobject_cast<QComboBox*>(w)) {
        // Both this signal and a button's toggled also fire when code changes the value, so
        // loading a record raises change() just as typing does.
        connect(box, &QComboBox::currentTextChanged, this, &FormControl::change);
    } else if (auto* button = qobject_cast<QAbstractButton*>(w); button && button->isCheckable()) {
        connect(button, &QAbstractButton::toggled, this, &FormControl::change);
    }
}

// Raises click() for a left release inside an enabled label; a release outside its rectangle
// raises nothing. The event is only observed and still reaches the label.
bool FormControl::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_widget && event->type() == QEvent::MouseButtonRelease && m_widget->isEnabled() &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
        m_widget->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
        emit click();
    return QObject::eventFilter(watched, event);
}

// m_visible keeps what was asked for. The widget's own isVisible() would also be false while a
// parent page is hidden, so it can't answer for Visible().
void FormControl::setVisible(bool on) {
    m_visible = on;
    m_widget->setVisible(on);
}

// The picker and the colour combo manage their enabled state themselves and get it through their
// own setters; the generic setEnabled would bypass these.
void FormControl::setEnabled(bool on) {
    m_enabled = on;
    if (auto* picker = qobject_cast<FieldPicker*>(m_widget.data()))
        picker->setPickerEnabled(on);
    else if (auto* combo = qobject_cast<TnColorCombo::ColorCombo*>(m_widget.data()))
        combo->setEnabledProperty(on);
    else
        m_widget->setEnabled(on);
}

// Works on the widget and all its descendants, since a composite editor takes the focus in an
// inner part. For example, a part with StrongFocus (11) drops to ClickFocus (2) when the stop is
// turned off and returns to 11 when it is turned on.
void FormControl::setTabStop(bool on) {
    m_tabStop = on;
    // The parts that take the focus keep it on a click, but Tab passes them by.
    QList<QWidget*> parts = m_widget->findChildren<QWidget*>();
    parts.prepend(m_widget);
    for (QWidget* part : parts) {
        // A part's own policy is kept on it once, never changed after: what was read of it
        // is read here again without asking the part by name.
        const auto known = std::find_if(m_focusPolicies.cbegin(), m_focusPolicies.cend(),
                                        [part](const auto& p) { return p.first == part; });
        // The list holds QPointers, so the entry of a deleted part turns null and can't be
        // mistaken for a new widget at the same address.
        int original = 0;
        if (known != m_focusPolicies.cend()) {
            original = known->second;
        } else {
            const QVariant kept = part->property("qzFocusPolicy");
            original = kept.isValid() ? kept.toInt() : int(part->focusPolicy());
            if (!kept.isValid()) {
                // A part that Tab never reached is left alone; otherwise turning the stop off
                // would let it take the focus on a click. Nothing is recorded for it, so the next
                // call looks at it afresh.
                if (!(original & Qt::TabFocus))
                    continue;
                part->setProperty("qzFocusPolicy", original);
            }
            m_focusPolicies.emplace_back(part, original);
        }
        part->setFocusPolicy(on ? Qt::FocusPolicy(original) : Qt::ClickFocus);
    }
}

// Twips are kept as given and never read back from the pixels, so rounding can't build up when
// setLeft, setTop, setWidth and setHeight pass the other three values through here.
void FormControl::Move(qint32 left, qint32 top, qint32 width, qint32 height) {
    m_left = left, m_top = top, m_width = width, m_height = height;
    m_widget->setGeometry(win::TwipsToPixels(QRect(left, top, width, height)));
}

void FormControl::setToolTipText(const QString& tip) {
    m_toolTip = tip;
    m_widget->setToolTip(tip);
}

void FormControl::setFont(const StdFont& font) {
    m_font = font;
    // WA_SetFont tells a font set on the widget from one inherited from its parent. An equal but
    // inherited font is still set, or it would change along with the parent's.
    if (auto* combo = qobject_cast<TnColorCombo::ColorCombo*>(m_widget.data()))
        combo->setFontProperty(font.toQFont());
    else if (const QFont f = font.toQFont(); !(m_widget->testAttribute(Qt::WA_SetFont) && m_widget->font() == f))
        m_widget->setFont(f); // a set font spreads to every part of the widget: only when it changes
}

void FormControl::setFontBold(bool bold) {
    StdFont f = m_font;
    f.SetBold(bold);
    setFont(f);
}

void FormControl::setForeColor(win::OleColor color) {
    m_foreColor = color;
    // Noted here before the colours are applied, whichever setter they came through.
    m_coloursSet = true;
    // Negative numbers show in the ordinary colour of the state.
    if (auto* number = qobject_cast<widgets::NumberEdit*>(m_widget.data()))
        number->setNegativeColor(color);
    applyColours();
}

void FormControl::setBackColor(win::OleColor color) {
    m_backColor = color;
    m_coloursSet = true;
    applyColours();
}

// Leaves the same stored values as two set() calls would. The back colour goes straight into its
// member, so that setForeColor applies both at once instead of restyling the widget twice.
void FormControl::setColours(const QVariant& fore, const QVariant& back) {
    m_extra.insert(QStringLiteral("ForeColor"), fore);
    m_extra.insert(QStringLiteral("BackColor"), back);
    // Going through 64 bits lets signed and unsigned spellings of a colour meet: -2147483643 and
    // 2147483653 both become 0x80000005.
    m_backColor = win::OleColor(back.toLongLong());
    setForeColor(win::OleColor(fore.toLongLong()));
}

void FormControl::applyColours() {
    if (auto* combo = qobject_cast<TnColorCombo::ColorCombo*>(m_widget.data())) {
        combo->setForeColor(int(m_foreColor));
        combo->setBackColor(int(m_backColor));
        return;
    }
    // System colours are resolved against the application palette, so its cache key is part of the
    // comparison: a theme change forces a new pass even when the OLE values stay the same.
    const QPalette app = QApplication::palette();
    // A form applies the same colours on every record it loads: while neither they nor the
    // palettes changed since, the widget already shows them.
    const Applied now{m_foreColor, m_backColor, app.cacheKey(), m_widget->palette().cacheKey()};
    if (m_widget->testAttribute(Qt::WA_SetPalette) && m_applied == now)
        return;
    const QColor fore = win::OleToColor(m_foreColor, app);
    const QColor back = win::OleToColor(m_backColor, app);
    // Starts from the widget's present palette so that the roles not named below keep their
    // colours.
    QPalette pal = m_widget->palette();
    // Disabled fields keep the chosen colours instead of the style's own grey: each role
    // is set for every group at once.
    for (auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        pal.setColor(role, fore);
    pal.setColor(QPalette::Base, back);
    // A key can change while the colours stay equal; comparing the palettes then avoids a needless
    // setPalette, which notifies the widget and spreads to its children.
    if (!(m_widget->testAttribute(Qt::WA_SetPalette) && m_widget->palette() == pal))
        m_widget->setPalette(pal);
    // The widget's key is read again because setPalette may have changed it; storing `now` would
    // make the next comparison fail.
    m_applied = {m_foreColor, m_backColor, app.cacheKey(), m_widget->palette().cacheKey()};
}

void FormControl::setBorderStyle(qint32 style) {
    m_borderStyle = style;
    applyBorder();
}

void FormControl::setAppearance(qint32 appearance) {
    m_appearance = appearance;
    applyBorder();
}

void FormControl::applyBorder() {
    // Style 3 or appearance 0 is enough for a flat border. Style 0 with the default appearance 1
    // stays three-dimensional, unless a BorderWidth was stored through set().
    const bool flat = m_borderStyle == 3 || m_appearance == 0 ||
        (m_extra.contains(QStringLiteral("BorderWidth")) && m_borderStyle == 0);
    // A text, number or date field types into a line of its own, which draws the frame: a
    // flat one (a field that takes no input) is a plain line, unlike the fields that do.
    if (qobject_cast<widgets::FieldInput*>(m_widget.data())) {
        // Only a direct child counts, so a line edit nested deeper in the field is not restyled.
        // The sheet is compared first because setting one makes Qt restyle the widget even when
        // the text is the same.
        if (auto* line = m_widget->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly)) {
            const QString sheet = flat ? QStringLiteral("QLineEdit { border: 1px solid palette(mid); }") : QString();
            if (line->styleSheet() != sheet)
                line->setStyleSheet(sheet);
        }
        return;
    }
    // Text edits and labels are QFrames too, and are excluded by name to keep the frame they were
    // made with.
    auto* frame = qobject_cast<QFrame*>(m_widget.data());
    if (!frame || qobject_cast<QTextEdit*>(frame) || frame->inherits("QLabel"))
        return;
    frame->setFrameStyle(flat ? (QFrame::Box | QFrame::Plain) : (QFrame::StyledPanel | QFrame::Sunken));
}

// Names match exactly, including case. The value is stored before it is routed, so an unknown
// name, or one that this widget's class doesn't support, can still be read back.
void FormControl::set(const QString& p, const QVariant& v) {
    m_extra.insert(p, v);
    if (p == QLatin1String("Enabled"))
        setEnabled(v.toBool());
    else if (p == QLatin1String("Visible"))
        setVisible(v.toBool());
    else if (p == QLatin1String("TabStop"))
        setTabStop(v.toBool());
    else if (p == QLatin1String("Font.Bold") || p == QLatin1String("FontBold"))
        setFontBold(v.toBool());
    else if (p == QLatin1String("ForeColor"))
        setForeColor(win::OleColor(v.toLongLong()));
    else if (p == QLatin1String("BackColor"))
        setBackColor(win::OleColor(v.toLongLong()));
    else if (p == QLatin1String("BorderStyle"))
        setBorderStyle(v.toInt());
    else if (p == QLatin1String("Appearance")) {
        setAppearance(v.toInt());
        if (auto* picker = qobject_cast<FieldPicker*>(m_widget.data()))
            picker->setAppearance(v.toInt());
    } else if (p == QLatin1String("ReadOnly")) {
        if (auto* number = qobject_cast<widgets::NumberEdit*>(m_widget.data()))
            number->setReadOnly(v.toBool());
    } else if (p == QLatin1String("EditMode")) {
        if (auto* text = qobject_cast<QTextEdit*>(m_widget.data()))
            text->setReadOnly(v.toInt() != 0);
    } else if (p == QLatin1String("ShowButton")) {
        if (auto* picker = qobject_cast<FieldPicker*>(m_widget.data()))
            picker->setShowButton(v.toInt());
    } else if (p == QLatin1String("RefreshField")) {
        // The value is ignored; setting the name is the action. It passes the height last given in
        // twips, so Move has to come first.
        if (auto* picker = qobject_cast<FieldPicker*>(m_widget.data()))
            picker->RefreshField(m_height);
    } else if (p == QLatin1String("PopupMenu")) {
        // With NoContextMenu Qt leaves the request to the parent widget instead of showing the
        // editor's own menu.
        m_widget->setContextMenuPolicy(v.toBool() ? Qt::DefaultContextMenu : Qt::NoContextMenu);
    }
}

// Names with a member of their own are answered from it, because a direct setter call does not
// update m_extra. A name never set gives an invalid QVariant.
QVariant FormControl::get(const QString& p) const {
    if (p == QLatin1String("Enabled"))
        return m_enabled;
    if (p == QLatin1String("Visible"))
        return m_visible;
    if (p == QLatin1String("TabStop"))
        return m_tabStop;
    if (p == QLatin1String("Font.Bold") || p == QLatin1String("FontBold"))
        return m_font.Bold;
    // Wrapped as quint32 because system colours have the top bit set and would turn negative in a
    // qint32.
    if (p == QLatin1String("ForeColor"))
        return QVariant::fromValue<quint32>(m_foreColor);
    if (p == QLatin1String("BackColor"))
        return QVariant::fromValue<quint32>(m_backColor);
    if (p == QLatin1String("BorderStyle"))
        return m_borderStyle;
    if (p == QLatin1String("Appearance"))
        return m_appearance;
    return m_extra.value(p);
}

} // namespace recordform

#include "moc_FormControl.cpp"
