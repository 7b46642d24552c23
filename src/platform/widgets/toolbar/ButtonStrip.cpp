/*
 * Runs a toolbar whose buttons are addressed by text key, with m_buttons holding one record per
 * button in the same order as the toolbar's actions. Lookups by key go through slot(), a linear
 * search, and find() turns a miss into an error. addButton() makes the action and links its click
 * to pressed(), which settles option neighbours through setValue() before buttonClick goes out.
 * Insertion and removal must change the action list and m_buttons together, because positions,
 * option runs and indexOf() are read from the vector alone.
 */
#include "platform/widgets/toolbar/ButtonStrip.h"

#include "platform/widgets/common/KeyedErrors.h"
#include "platform/widgets/toolbar/DisabledToolTips.h"
#include "platform/win/Twips.h"

#include <QLayout>
#include <QWidgetAction>

namespace widgets {

ButtonStrip::ButtonStrip(QWidget* parent) : QToolBar(parent) {
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(16, 16));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Called while the strip is still empty: the filter this installs also takes on buttons added
    // later.
    showDisabledToolTips(this);
}

// Each record keeps its image index, so a new list only needs the icons derived again. An index
// past the end of a shorter list shows no icon but is kept for the next list.
void ButtonStrip::setImages(const QList<QPixmap>& images) {
    m_images = images;
    for (auto& b : m_buttons)
        setImage(b.key, b.image);
}

// Gives the 0-based place in m_buttons, where indexOf() and addButton() count from 1, or -1 for a
// key not held.
int ButtonStrip::slot(const QString& key) const {
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i].key.compare(key, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

ButtonStrip::Button& ButtonStrip::find(const QString& key) {
    const int i = slot(key);
    if (i < 0)
        throw keyMissing(key);
    return m_buttons[size_t(i)];
}

const ButtonStrip::Button& ButtonStrip::find(const QString& key) const {
    return const_cast<ButtonStrip*>(this)->find(key);
}

void ButtonStrip::addButton(const QString& key, StripStyle style, const QString& caption, int image, int position) {
    if (key.isEmpty() && style != StripStyle::Separator)
        throw vb::Error::invalidProcedureCall();
    // Empty keys are exempt, so a strip can hold several separators without a key.
    if (!key.isEmpty() && slot(key) >= 0)
        throw keyTaken(key);
    if (position < 0 || position > count() + 1)
        throw vb::Error::invalidProcedureCall();
    QAction* before = position >= 1 && position <= count() ? m_buttons[size_t(position - 1)].action : nullptr;
    Button b{key, style, nullptr};
    if (style == StripStyle::Separator) {
        b.action = insertSeparator(before);
    } else if (style == StripStyle::Placeholder) {
        // With the 16 pixel icons set in the constructor the height is 22 pixels; 1500 twips is
        // 100 pixels at 96 dpi.
        b.placeholder = new QWidget(this);
        b.widthTwips = 1500;
        b.placeholder->setFixedSize(win::TwipsToPixels(b.widthTwips), iconSize().height() + 6);
        b.action = insertWidget(before, b.placeholder);
    } else {
        b.action = new QAction(caption, this);
        b.action->setCheckable(style != StripStyle::Plain);
        insertAction(before, b.action);
        // setChecked() does not emit triggered, so setValue() causes no buttonClick. The key is
        // captured by value because records move inside m_buttons.
        connect(b.action, &QAction::triggered, this, [this, key] { pressed(key); });
    }
    // Must match `before` above. With 3 buttons, position 2 goes to index 1, in front of the old
    // second; 0 and 4 both append at index 3; 5 was refused.
    const int at = position >= 1 ? position - 1 : count();
    m_buttons.insert(m_buttons.begin() + at, b);
    if (image)
        setImage(key, image);
}

void ButtonStrip::pressed(const QString& key) {
    Button& b = find(key);
    if (b.style == StripStyle::OptionGroup) {
        // An option button stays pressed when clicked again, and releases its neighbours.
        setValue(key, 1);
    }
    emit buttonClick(b.key);
}

void ButtonStrip::removeButton(const QString& key) {
    const int i = slot(key);
    if (i < 0)
        throw keyMissing(key);
    // A placeholder's action deletes its widget with it.
    delete m_buttons[size_t(i)].action;
    m_buttons.erase(m_buttons.begin() + i);
}

void ButtonStrip::clear() {
    // Deleting an action also takes its button off the toolbar.
    for (auto& b : m_buttons)
        delete b.action;
    m_buttons.clear();
}

bool ButtonStrip::hasButton(const QString& key) const { return slot(key) >= 0; }

QStringList ButtonStrip::keys() const {
    QStringList out;
    for (const auto& b : m_buttons)
        out << b.key;
    return out;
}

int ButtonStrip::indexOf(const QString& key) const {
    const int i = slot(key);
    if (i < 0)
        throw keyMissing(key);
    return i + 1;
}

StripStyle ButtonStrip::style(const QString& key) const { return find(key).style; }
QString ButtonStrip::caption(const QString& key) const { return find(key).action->text(); }
void ButtonStrip::setCaption(const QString& key, const QString& caption) { find(key).action->setText(caption); }
QString ButtonStrip::toolTip(const QString& key) const { return find(key).action->toolTip(); }
void ButtonStrip::setToolTip(const QString& key, const QString& tip) { find(key).action->setToolTip(tip); }
int ButtonStrip::image(const QString& key) const { return find(key).image; }

void ButtonStrip::setImage(const QString& key, int image) {
    Button& b = find(key);
    b.image = image;
    // With three pictures, index 3 takes m_images.at(2), while 0 and 4 give an empty icon.
    b.action->setIcon(image >= 1 && image <= m_images.size() ? QIcon(m_images.at(image - 1)) : QIcon());
}

int ButtonStrip::value(const QString& key) const { return find(key).action->isChecked() ? 1 : 0; }

void ButtonStrip::setValue(const QString& key, int value) {
    Button& b = find(key);
    // Plain buttons, separators and placeholders hold no state; a value for them is ignored, not
    // an error.
    if (!b.action->isCheckable())
        return;
    b.action->setChecked(value != 0);
    if (value == 0 || b.style != StripStyle::OptionGroup)
        return;
    // The group is the run of option buttons around this one.
    const int i = slot(key);
    // Both walks stop at the first button of another style. In option, option, separator, option,
    // pressing the first releases the second and leaves the last alone.
    for (int j = i - 1; j >= 0 && m_buttons[size_t(j)].style == StripStyle::OptionGroup; --j)
        m_buttons[size_t(j)].action->setChecked(false);
    for (int j = i + 1; j < count() && m_buttons[size_t(j)].style == StripStyle::OptionGroup; ++j)
        m_buttons[size_t(j)].action->setChecked(false);
}

bool ButtonStrip::isButtonEnabled(const QString& key) const { return find(key).action->isEnabled(); }
void ButtonStrip::setButtonEnabled(const QString& key, bool on) { find(key).action->setEnabled(on); }
bool ButtonStrip::isButtonVisible(const QString& key) const { return find(key).action->isVisible(); }
void ButtonStrip::setButtonVisible(const QString& key, bool on) { find(key).action->setVisible(on); }

int ButtonStrip::widthTwips(const QString& key) const {
    const Button& b = find(key);
    if (b.placeholder)
        return b.widthTwips;
    // The width the button asks for, which need not be the one the layout gave it.
    const QWidget* w = widgetForAction(b.action);
    return w ? win::PixelsToTwips(w->sizeHint().width()) : 0;
}

void ButtonStrip::setWidthTwips(const QString& key, int twips) {
    Button& b = find(key);
    if (!b.placeholder)
        throw vb::Error::invalidProcedureCall();
    b.widthTwips = qMax(0, twips);
    b.placeholder->setFixedWidth(win::TwipsToPixels(b.widthTwips));
}

QRect ButtonStrip::rectTwips(const QString& key) const {
    const Button& b = find(key);
    const QWidget* w = widgetForAction(b.action);
    if (!w || !b.action->isVisible())
        return {};
    // A toolbar lays its buttons out lazily; without this, geometry() could date from before the
    // last change.
    if (QLayout* l = layout())
        l->activate();
    return win::PixelsToTwips(w->geometry());
}

} // namespace widgets

#include "moc_ButtonStrip.cpp"
