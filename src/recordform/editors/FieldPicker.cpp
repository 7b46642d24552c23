/*
 * Presents a framed text box and a button as one control and works out their places in twips.
 * Pixel sizes are turned into twips, laid out by a plain function and turned back, both on a
 * resize and when the host calls RefreshField. Text, alignment and length live in the line edit
 * itself, while appearance, border style and button setting are stored here. Changing the button
 * setting moves nothing by itself, so a layout has to follow it.
 */
#include "recordform/editors/FieldPicker.h"

#include "platform/vb/Convert.h"
#include "platform/win/Twips.h"

#include <QFrame>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace recordform {

namespace {
constexpr int FieldPickerButtonWidth = 375;
constexpr int ButtonTop = 30;
}

// With the button, a control 3000 wide and 315 high puts it at x 2625, 375 wide and 285 high, and
// the box takes the 2625 before it. Any nonzero showButton counts as shown here.
PickerLayout LayoutPicker(int width, int height, int showButton, int lngHeight) {
    PickerLayout l;
    if (showButton != 0) {
        l.btnDD = QRect(width - FieldPickerButtonWidth, ButtonTop, FieldPickerButtonWidth, height - ButtonTop);
        l.txtData = QRect(0, 0, width - FieldPickerButtonWidth, height);
    } else {
        // Without the button its place is a small square beyond the control's left edge, out of
        // sight.
        l.btnDD = QRect(-width, 0, 15, 15);
        l.txtData = QRect(0, 0, width, height);
    }
    // Replaces the height given above; the button's height still follows the control.
    l.txtData.setHeight(lngHeight);
    return l;
}

FieldPicker::FieldPicker(QWidget* parent)
    : FieldInput(parent), m_box(new QFrame(this)), m_edit(new QLineEdit(m_box)), m_button(new QToolButton(this)) {
    auto* layout = new QVBoxLayout(m_box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_edit);
    m_box->setFrameShape(QFrame::NoFrame);
    m_button->setText(QStringLiteral("..."));
    // A click on the button leaves the focus in the text box.
    m_button->setFocusPolicy(Qt::NoFocus);
    setFocusPart(m_edit);
    setFocusProxy(m_edit);
    setPickerEnabled(false);
    // Text set while the control is not visible, as when a form is filled before it is shown,
    // raises no change.
    connect(m_edit, &QLineEdit::textChanged, this, [this] {
        if (isVisible())
            emit change();
    });
    connect(m_button, &QToolButton::released, this, &FieldPicker::buttonUp);
}

QString FieldPicker::Text() const { return m_edit->text(); }
void FieldPicker::setText(const QString& text) { m_edit->setText(text); }

void FieldPicker::SetToolTip(const QString& tip) {
    if (vb::IsNumeric(QVariant(tip))) {
        m_helpContextId = vb::CLng(QVariant(tip));
        m_edit->setToolTip(QString());
        m_button->setToolTip(QString());
        return;
    }
    m_helpContextId = 0;
    m_edit->setToolTip(tip);
    m_button->setToolTip(tip);
}

int FieldPicker::alignment() const {
    // The vertical flag that setAlignment adds is masked out, or the comparisons below would fail.
    const Qt::Alignment a = m_edit->alignment() & Qt::AlignHorizontal_Mask;
    return a == Qt::AlignRight ? 1 : a == Qt::AlignHCenter ? 2 : 0;
}

void FieldPicker::setAlignment(int alignment) {
    static const Qt::Alignment horizontal[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
    if (alignment >= 0 && alignment <= 2)
        m_edit->setAlignment(horizontal[alignment] | Qt::AlignVCenter);
}

// 32767 is QLineEdit's own default limit; it stands for "no limit" and is read back as 0.
void FieldPicker::setMaxLength(int length) { m_edit->setMaxLength(length > 0 ? length : 32767); }
int FieldPicker::maxLength() const { return m_edit->maxLength() == 32767 ? 0 : m_edit->maxLength(); }

void FieldPicker::setAppearance(int appearance) {
    m_appearance = appearance;
    if (appearance < 0 || appearance > 3)
        return;
    m_borderStyle = appearance == 0 ? 3 : appearance - 1;
    m_button->setAutoRaise(appearance == 0);
    // Style 0 is the platform's own line edit; the others draw their frame around a bare
    // one: 1 a single dark line, 2 a sunken panel, 3 a flat line in the soft frame colour.
    m_edit->setFrame(m_borderStyle == 0);
    QPalette line; // only the frame's own colour: the box's text and colours follow the picker
    if (m_borderStyle == 3)
        line.setColor(QPalette::WindowText, palette().color(QPalette::Mid));
    // The palette is set for the other styles too, so a line colour left from style 3 goes away.
    m_box->setPalette(line);
    switch (m_borderStyle) {
        case 1:
        case 3:
            m_box->setFrameStyle(QFrame::Box | QFrame::Plain);
            m_box->setLineWidth(1);
            break;
        case 2:
            m_box->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            m_box->setLineWidth(2);
            break;
        default: m_box->setFrameStyle(QFrame::NoFrame);
    }
}

void FieldPicker::setPickerEnabled(bool on) {
    m_edit->setEnabled(on);
    m_button->setEnabled(on);
    m_edit->setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
}

bool FieldPicker::pickerEnabled() const { return m_edit->isEnabled(); }

void FieldPicker::setShowButton(int show) {
    m_showButton = show;
    if (show == 1) {
        m_button->setText(QStringLiteral("..."));
        m_button->show();
    } else if (show == 0) {
        m_button->setText(QString());
        m_button->hide();
    }
}

void FieldPicker::RefreshField(int lngHeight) {
    const PickerLayout l =
        LayoutPicker(win::PixelsToTwips(width()), win::PixelsToTwips(height()), m_showButton, lngHeight);
    m_button->setGeometry(win::TwipsToPixels(l.btnDD));
    m_box->setGeometry(win::TwipsToPixels(l.txtData));
}

// A new size lays the parts out for it, the box as high as the control.
void FieldPicker::resizeEvent(QResizeEvent*) { RefreshField(win::PixelsToTwips(height())); }

} // namespace recordform

#include "moc_FieldPicker.cpp"
