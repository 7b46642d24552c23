#include "recordform/editors/FieldPicker.h"

#include "platform/win/Twips.h"

#include <QLineEdit>
#include <QToolButton>

namespace recordform {

namespace {
constexpr int ButtonWidthTwips = 375;
constexpr int ButtonTopTwips = 30;
}

FieldPicker::FieldPicker(QWidget* parent)
    : FieldInput(parent), m_edit(new QLineEdit(this)), m_button(new QToolButton(this))
{
    m_button->setText(QStringLiteral("..."));
    m_button->setFocusPolicy(Qt::NoFocus);
    setFocusPart(m_edit);
    setFocusProxy(m_edit);
    connect(m_edit, &QLineEdit::textChanged, this, [this] {
        if (isVisible())
            emit change();
    });
    connect(m_button, &QToolButton::released, this, &FieldPicker::buttonUp);
}

QString FieldPicker::Text() const { return m_edit->text(); }
void FieldPicker::setText(const QString& text) { m_edit->setText(text); }

void FieldPicker::SetToolTip(const QString& tip)
{
    bool numeric = false;
    const int id = tip.trimmed().toInt(&numeric);
    if (numeric && !tip.trimmed().isEmpty()) {
        m_helpContextId = id;
        return;
    }
    m_edit->setToolTip(tip);
    m_button->setToolTip(tip);
}

void FieldPicker::setAlignment(int alignment)
{
    m_edit->setAlignment((alignment == 1 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
}

void FieldPicker::setMaxLength(int length) { m_edit->setMaxLength(length > 0 ? length : 32767); }
int FieldPicker::maxLength() const { return m_edit->maxLength() == 32767 ? 0 : m_edit->maxLength(); }

void FieldPicker::setAppearance(int appearance)
{
    m_appearance = appearance;
    m_button->setAutoRaise(appearance == 0);
    m_edit->setFrame(true);
}

void FieldPicker::setPickerEnabled(bool on)
{
    m_edit->setEnabled(on);
    m_button->setEnabled(on);
    m_edit->setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
}

void FieldPicker::setShowButton(int show)
{
    m_showButton = show;
    if (show == 1) {
        m_button->setText(QStringLiteral("..."));
        m_button->show();
    } else if (show == 0) {
        m_button->setText(QString());
        m_button->hide();
    }
}

void FieldPicker::RefreshField(int heightTwips)
{
    m_boxHeightTwips = heightTwips;
    const int buttonWidth = win::TwipsToPixels(ButtonWidthTwips);
    const int boxHeight = heightTwips > 0 ? win::TwipsToPixels(heightTwips) : height();
    const bool button = !m_button->isHidden();
    m_edit->setGeometry(0, 0, button ? qMax(0, width() - buttonWidth) : width(), boxHeight);
    if (button) {
        const int top = win::TwipsToPixels(ButtonTopTwips);
        m_button->setGeometry(width() - buttonWidth, top, buttonWidth, qMax(1, boxHeight - top));
    }
}

void FieldPicker::resizeEvent(QResizeEvent*) { RefreshField(m_boxHeightTwips); }

} // namespace recordform
