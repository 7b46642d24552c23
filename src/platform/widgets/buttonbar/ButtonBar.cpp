/*
 * Shows groups of tool buttons as the pages of a QToolBox and keeps its own records beside the
 * widgets. m_groups runs parallel to the tool box's pages, so group number n is index n - 1 in
 * both, and a button belongs to the group whose page is its parent widget. m_buttons holds all
 * groups' buttons in the order they were added, with m_keys as a quick index of their case-folded
 * keys; the three must change together. A click goes through setPressed and then out as
 * buttonClick, while presses and the Enter key are caught by an event filter installed on every
 * widget inside the box.
 */
#include "platform/widgets/buttonbar/ButtonBar.h"

#include "platform/widgets/common/KeyedErrors.h"
#include "platform/widgets/common/Mnemonics.h"
#include "platform/win/Twips.h"

#include <QAbstractButton>
#include <QKeyEvent>

#include <algorithm>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QScrollArea>
#include <QToolBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace widgets {

ButtonBar::ButtonBar(QWidget* parent) : QWidget(parent), m_box(new QToolBox(this)) {
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_box);
    // The box reports -1 when its last page has gone, which becomes group 0, the same answer
    // currentGroup gives.
    connect(m_box, &QToolBox::currentChanged, this, [this](int i) { emit groupChange(i + 1); });
    watchMouse(m_box);
}

// Installs the bar as event filter on w and all widgets below it. Calling it again for a watched
// widget is harmless: Qt moves an installed filter to the front instead of adding it twice.
void ButtonBar::watchMouse(QWidget* w) {
    w->installEventFilter(this);
    for (QWidget* child : w->findChildren<QWidget*>())
        child->installEventFilter(this);
}

// Watches the widgets inside the bar. A child added later is watched together with its own
// children, so new pages and buttons need no call of their own. A mouse press is only reported and
// still reaches its widget; an Enter that opens a button is consumed.
bool ButtonBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ChildAdded) {
        if (auto* w = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
            watchMouse(w);
    } else if (event->type() == QEvent::MouseButtonPress) {
        auto* w = qobject_cast<QWidget*>(watched);
        auto* me = static_cast<QMouseEvent*>(event);
        const QPoint at = w ? w->mapTo(this, me->position().toPoint()) : QPoint();
        // A press the widget under the mouse passes on reaches its parents too: report it once.
        QWidget* under = childAt(at);
        if (w && (w == this || isAncestorOf(w)) && w == (under ? under : this)) {
            int button = 0;
            if (me->button() == Qt::LeftButton)
                button = 1;
            else if (me->button() == Qt::RightButton)
                button = 2;
            else if (me->button() == Qt::MiddleButton)
                button = 4;
            // The values add up: Shift with Ctrl gives 3.
            int shift = 0;
            if (me->modifiers() & Qt::ShiftModifier)
                shift |= 1;
            if (me->modifiers() & Qt::ControlModifier)
                shift |= 2;
            if (me->modifiers() & Qt::AltModifier)
                shift |= 4;
            emit mouseDown(button, shift, win::PixelsToTwips(at.x()), win::PixelsToTwips(at.y()));
        }
    } else if (event->type() == QEvent::KeyPress) {
        // Enter on a focused button opens it, as Space does.
        const auto* k = static_cast<QKeyEvent*>(event);
        // The keypad's Enter carries KeypadModifier, which is masked out here; with Shift, Ctrl or
        // Alt held the key is left alone.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
            (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier)
            for (const Button& b : m_buttons)
                if (b.button == watched && b.button->isEnabled()) {
                    // The loop must end right after the click: a handler of buttonClick may add or
                    // remove buttons, which would invalidate the iteration over m_buttons.
                    b.button->click();
                    return true;
                }
    }
    return QWidget::eventFilter(watched, event);
}

void ButtonBar::setLargeImages(const QList<QPixmap>& images) {
    m_large = images;
    for (const auto& b : m_buttons)
        applyImage(b);
}

void ButtonBar::setSmallImages(const QList<QPixmap>& images) {
    m_small = images;
    for (const auto& b : m_buttons)
        applyImage(b);
}

void ButtonBar::checkGroup(int number) const {
    if (number < 1 || number > groupCount())
        throw keyMissing(QString::number(number));
}

// Inserts an empty page and its record, and returns the group's number. All checks come before
// anything is created, so a bad position or a taken key leaves the bar unchanged. Groups without a
// key may be added in any number, since an empty key is not compared.
int ButtonBar::addGroup(const QString& caption, const QString& toolTip, bool smallIcons, int position,
                        const QString& key) {
    if (position < 0 || position > groupCount() + 1)
        throw vb::Error::invalidProcedureCall();
    if (!key.isEmpty())
        for (const auto& g : m_groups)
            if (g.key.compare(key, Qt::CaseInsensitive) == 0)
                throw keyTaken(key);
    auto* page = new QWidget;
    auto* l = new QVBoxLayout(page);
    l->setContentsMargins(2, 2, 2, 2);
    l->setSpacing(smallIcons ? 0 : 4);
    // The stretch stays the last entry of the layout and holds the buttons at the top of the page.
    l->addStretch(1);
    // With three groups, position 2 gives index 1 and returns 2; positions 0 and 4 both give index
    // 3 and return 4.
    const int at = position == 0 ? groupCount() : position - 1;
    // The record goes in before the page: inserting a page can make the box emit currentChanged,
    // and a handler of groupChange then finds the number it gets already valid in m_groups.
    m_groups.insert(m_groups.begin() + at, Group{key, caption, smallIcons, page});
    // Captions come from the catalogs: an "&" in them is a character, not an access key.
    m_box->insertItem(at, page, literalCaption(caption));
    // The box scrolls each page in an area of its own, which a click on a button would hand
    // the keys of the grid; the buttons themselves are still reached by Tab.
    if (auto* area = qobject_cast<QScrollArea*>(page->parentWidget() ? page->parentWidget()->parentWidget() : nullptr))
        area->setFocusPolicy(Qt::NoFocus);
    m_box->setItemToolTip(at, toolTip);
    // The new caption is a new button of the tool box, so a font set earlier has to be applied
    // again.
    if (m_groupFont)
        setGroupFont(*m_groupFont);
    updateGeometry();
    return at + 1;
}

// Removes a group in a fixed order: first the records of its buttons, then its own record, then
// the page. The buttons are recognised by their parent page, so the page must live until their
// records are gone.
void ButtonBar::removeGroup(int number) {
    checkGroup(number);
    QWidget* page = m_groups[size_t(number - 1)].page;
    std::erase_if(m_buttons, [&](const Button& b) {
        if (b.button->parentWidget() != page)
            return false;
        if (b.key.compare(m_pressed, Qt::CaseInsensitive) == 0)
            m_pressed.clear();
        m_keys.remove(b.key.toCaseFolded());
        return true;
    });
    // Erased before the tool box changes, since removeItem can move the current page and so emit
    // groupChange; its handlers then see the new numbering.
    m_groups.erase(m_groups.begin() + number - 1);
    m_box->removeItem(number - 1);
    // The tool box only lets go of the page. Deleting it also deletes the buttons, which are its
    // children.
    delete page;
}

// An empty key throws even when there are groups without a key, because it could not tell them
// apart.
int ButtonBar::groupIndex(const QString& key) const {
    for (size_t i = 0; i < m_groups.size(); ++i)
        if (!key.isEmpty() && m_groups[i].key.compare(key, Qt::CaseInsensitive) == 0)
            return int(i) + 1;
    throw keyMissing(key);
}

QString ButtonBar::groupCaption(int number) const {
    checkGroup(number);
    return m_groups[size_t(number - 1)].caption;
}

bool ButtonBar::groupSmallIcons(int number) const {
    checkGroup(number);
    return m_groups[size_t(number - 1)].smallIcons;
}

int ButtonBar::currentGroup() const { return m_box->currentIndex() + 1; }

void ButtonBar::setCurrentGroup(int number) {
    checkGroup(number);
    m_box->setCurrentIndex(number - 1);
}

// Gives the number of the group that owns a page, or 0 when none does. This is how a button's
// group is found, so numbers stay right when groups before it come or go.
int ButtonBar::groupOfPage(const QWidget* page) const {
    for (size_t i = 0; i < m_groups.size(); ++i)
        if (m_groups[i].page == page)
            return int(i) + 1;
    return 0;
}

// Asks m_keys first, so an unknown key costs one hash look-up and only a known one is searched for
// in the list. The pointer leads into m_buttons and holds only until a button is added or removed.
const ButtonBar::Button* ButtonBar::findButton(const QString& key) const {
    if (!m_keys.contains(key.toCaseFolded()))
        return nullptr;
    for (const auto& b : m_buttons)
        if (b.key.compare(key, Qt::CaseInsensitive) == 0)
            return &b;
    return nullptr;
}

// Creates the button in the group's page, records it and connects its click. The key must not be
// empty and must be free across all groups, not just this one.
void ButtonBar::addButton(int group, const QString& key, const QString& caption, int largeImage, int smallImage,
                          const QString& toolTip) {
    checkGroup(group);
    if (key.isEmpty())
        throw vb::Error::invalidProcedureCall();
    if (findButton(key))
        throw keyTaken(key);
    const Group& g = m_groups[size_t(group - 1)];
    auto* b = new QToolButton(g.page);
    b->setText(literalCaption(caption));
    b->setToolTip(toolTip);
    b->setCheckable(true);
    b->setAutoRaise(true);
    b->setObjectName(key);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setToolButtonStyle(g.smallIcons ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonTextUnderIcon);
    b->setIconSize(g.smallIcons ? QSize(16, 16) : QSize(28, 28));
    if (m_buttonFont)
        b->setFont(*m_buttonFont);
    auto* l = static_cast<QVBoxLayout*>(g.page->layout());
    // With two buttons the layout counts three entries, so the new one goes in at index 2 and the
    // stretch moves to 3.
    l->insertWidget(l->count() - 1, b); // above the closing stretch
    // Placed at once, so that the hit test finds it before the event loop runs again.
    if (g.page->isVisible()) {
        // Qt leaves a child hidden when it is added to a parent already on screen, so it is shown
        // here; activate() then gives it its place.
        b->show();
        l->activate();
    }
    m_buttons.push_back(Button{key, b, largeImage, smallImage});
    m_keys.insert(key.toCaseFolded());
    applyImage(m_buttons.back());
    // The click has already toggled the checkable button, so clicking the pressed one would
    // release it; setPressed checks it again. It runs before the signal, so pressed() gives the
    // new key to the handlers.
    connect(b, &QToolButton::clicked, this, [this, key] {
        setPressed(key);
        emit buttonClick(key);
    });
    updateGeometry();
}

// Chooses the icon from the group's size and the button's picture key or number. The button's page
// must still be in m_groups, because the group number found for it is used as an index unchecked.
void ButtonBar::applyImage(const Button& b) {
    const bool small = m_groups[size_t(groupOfPage(b.button->parentWidget()) - 1)].smallIcons;
    const QString& pictureKey = small ? b.smallKey : b.largeKey;
    // A picture key takes precedence over the image number. If no picture has that key yet, the
    // icon stays empty instead of falling back to the number.
    if (!pictureKey.isEmpty()) {
        const QHash<QString, QPixmap>& keyed = small ? m_keyedSmall : m_keyedLarge;
        b.button->setIcon(keyed.contains(pictureKey) ? QIcon(keyed.value(pictureKey)) : QIcon());
        return;
    }
    const QList<QPixmap>& list = small ? m_small : m_large;
    const int n = small ? b.smallImage : b.largeImage;
    // Image numbers start at 1, so 0 and numbers beyond the list clear the icon.
    b.button->setIcon(n >= 1 && n <= list.size() ? QIcon(list.at(n - 1)) : QIcon());
}

// Deletes the button and its record. The key passed in may be the record's own string, as it is
// from removeItem, so it must not be read once the record is erased.
void ButtonBar::removeButton(const QString& key) {
    const Button* b = findButton(key);
    if (!b)
        throw keyMissing(key);
    if (b->key.compare(m_pressed, Qt::CaseInsensitive) == 0)
        m_pressed.clear();
    delete b->button;
    m_keys.remove(b->key.toCaseFolded());
    // Compared by address, as b still points at the record inside m_buttons.
    std::erase_if(m_buttons, [&](const Button& x) { return &x == b; });
}

bool ButtonBar::hasButton(const QString& key) const { return findButton(key) != nullptr; }

int ButtonBar::buttonGroup(const QString& key) const {
    if (const Button* b = findButton(key))
        return groupOfPage(b->button->parentWidget());
    throw keyMissing(key);
}

// Lists the group's keys in the order its buttons were added, which is also their order on the
// page. Item positions are counted in this list.
QStringList ButtonBar::buttonKeys(int group) const {
    checkGroup(group);
    QStringList out;
    for (const auto& b : m_buttons)
        if (b.button->parentWidget() == m_groups[size_t(group - 1)].page)
            out << b.key;
    return out;
}

QToolButton* ButtonBar::button(const QString& key) const {
    if (const Button* b = findButton(key))
        return b->button;
    throw keyMissing(key);
}

// The button's text went through literalCaption, so it is turned back into a plain caption before
// it is returned.
QString ButtonBar::buttonCaption(const QString& key) const { return withoutMnemonic(button(key)->text()); }
QString ButtonBar::buttonToolTip(const QString& key) const { return button(key)->toolTip(); }

// Checks the one button with this key and releases the others; an empty key releases all. It emits
// no buttonClick, since setChecked does not count as a click.
void ButtonBar::setPressed(const QString& key) {
    // Called only for its exception: an unknown key must throw before any button changes.
    if (!key.isEmpty())
        button(key);
    for (const auto& b : m_buttons)
        b.button->setChecked(!key.isEmpty() && b.key.compare(key, Qt::CaseInsensitive) == 0);
    // Keeps the spelling the button was added with: setPressed("OPEN") on a button added as "open"
    // stores "open".
    m_pressed = key.isEmpty() ? QString() : findButton(key)->key;
}

void ButtonBar::setBackColor(win::OleColor color) {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, win::OleToColor(color));
    pal.setColor(QPalette::Button, win::OleToColor(color));
    setPalette(pal);
    setAutoFillBackground(true);
    for (const auto& g : m_groups)
        g.page->setAutoFillBackground(true);
}

void ButtonBar::setForeColor(win::OleColor color) {
    // Starts from the palette in use, so background colors set earlier are kept.
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, win::OleToColor(color));
    pal.setColor(QPalette::ButtonText, win::OleToColor(color));
    setPalette(pal);
}

void ButtonBar::setButtonFont(const QFont& font) {
    // Remembered as well as applied, because addButton gives it to later buttons.
    m_buttonFont = font;
    for (const auto& b : m_buttons)
        b.button->setFont(font);
    updateGeometry();
}

void ButtonBar::setGroupFont(const QFont& font) {
    m_groupFont = font;
    // The captions are the tool box's own buttons, its direct children.
    for (QAbstractButton* caption : m_box->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
        caption->setFont(font);
    updateGeometry();
}

// Measures the buttons and captions of every group, not just the open one, so the width does not
// change when another group opens. With a widest button of 120 px and a widest caption text of 100
// px, it is max(120, 100 + 28) + 4 = 132.
QSize ButtonBar::minimumSizeHint() const {
    // A group caption has the tool box's frame and arrow room around its text.
    constexpr int kCaptionRoom = 28;
    int width = 0;
    for (const auto& b : m_buttons)
        width = std::max(width, b.button->sizeHint().width());
    const QFontMetrics captions(m_groupFont ? *m_groupFont : m_box->font());
    for (int i = 0; i < m_box->count(); ++i)
        width = std::max(width, captions.horizontalAdvance(m_box->itemText(i)) + kCaptionRoom);
    // The pages' own margins.
    return QSize(width + 4, QWidget::minimumSizeHint().height());
}

// Only the image number counts here: an item whose picture is named by key gives 0.
int ButtonBar::buttonLargeImage(const QString& key) const {
    const Button* b = findButton(key);
    return b ? b->largeImage : 0;
}

// ---- what lies at a point

QWidget* ButtonBar::widgetAtTwips(double xTwips, double yTwips) const {
    const QPoint at(win::TwipsToPixels(xTwips), win::TwipsToPixels(yTwips));
    if (!rect().contains(at))
        return nullptr;
    return childAt(at);
}

int ButtonBar::groupAtPoint(double xTwips, double yTwips) const {
    // The tool box's headers are its direct child buttons, stacked in the order of its pages.
    QList<QAbstractButton*> headers = m_box->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly);
    // Children are listed in the order they were created, which differs from the order on screen
    // once a group has been inserted before another.
    std::sort(headers.begin(), headers.end(), [](auto* l, auto* r) { return l->y() < r->y(); });
    for (QWidget* w = widgetAtTwips(xTwips, yTwips); w && w != this; w = w->parentWidget()) {
        if (const auto i = headers.indexOf(w); i >= 0)
            return int(i) + 1;
        if (qobject_cast<QScrollArea*>(w) && w->parentWidget() == m_box)
            return currentGroup(); // only the current page's area shows
    }
    return 0;
}

// Only the current group's buttons are compared, and the position is their place in buttonKeys,
// counted from 1.
int ButtonBar::itemAtPoint(double xTwips, double yTwips) const {
    const int current = currentGroup();
    if (current < 1)
        return 0;
    QWidget* w = widgetAtTwips(xTwips, yTwips);
    const QStringList keys = buttonKeys(current);
    for (; w && w != this; w = w->parentWidget())
        for (int i = 0; i < keys.size(); ++i)
            if (findButton(keys.at(i))->button == w)
                return i + 1;
    return 0;
}

// Tests from the inside out: an item also lies within its group's page, so it has to be ruled out
// before the free area, and what remains of a group is its header.
int ButtonBar::hitTest(double xTwips, double yTwips) const {
    if (itemAtPoint(xTwips, yTwips))
        return 2;
    if (!groupAtPoint(xTwips, yTwips))
        return 0;
    for (QWidget* w = widgetAtTwips(xTwips, yTwips); w && w != this; w = w->parentWidget())
        if (qobject_cast<QScrollArea*>(w) && w->parentWidget() == m_box)
            return 3;
    return 1;
}

// ---- sections and items as a designer edits them

QString ButtonBar::groupTag(int number) const {
    checkGroup(number);
    return m_groups[size_t(number - 1)].tag;
}

void ButtonBar::setGroupTag(int number, const QString& tag) {
    checkGroup(number);
    m_groups[size_t(number - 1)].tag = tag;
}

void ButtonBar::setGroupCaption(int number, const QString& caption) {
    checkGroup(number);
    m_groups[size_t(number - 1)].caption = caption;
    // The record keeps the caption as given, and only the tool box gets the literal form, so
    // groupCaption returns what was set.
    m_box->setItemText(number - 1, literalCaption(caption));
    updateGeometry();
}

// Style 1 means small icons and any other value large ones. The record is changed first because
// applyImage reads the size from it.
void ButtonBar::setGroupStyle(int number, int style) {
    checkGroup(number);
    Group& g = m_groups[size_t(number - 1)];
    g.smallIcons = style == 1;
    g.page->layout()->setSpacing(g.smallIcons ? 0 : 4);
    for (const auto& b : m_buttons) {
        if (b.button->parentWidget() != g.page)
            continue;
        b.button->setToolButtonStyle(g.smallIcons ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonTextUnderIcon);
        b.button->setIconSize(g.smallIcons ? QSize(16, 16) : QSize(28, 28));
        applyImage(b);
    }
}

// Shares the const look-up; casting const away is allowed because this object is itself not const.
ButtonBar::Button& ButtonBar::itemAt(int group, int position) {
    return const_cast<Button&>(std::as_const(*this).itemAt(group, position));
}

// Positions count within one group: with "a" and "c" in group 1 and "b" added between them to
// group 2, position 2 of group 1 is "c". The reference holds only until a button is added or
// removed.
const ButtonBar::Button& ButtonBar::itemAt(int group, int position) const {
    const QStringList keys = buttonKeys(group);
    if (position < 1 || position > keys.size())
        throw keyMissing(QString::number(position));
    return *findButton(keys.at(position - 1));
}

// Adds a button under a generated key such as "#item1" and returns its position, which is the
// group's new item count because it comes last.
int ButtonBar::addItem(int group, const QString& caption, const QString& largeKey, const QString& smallKey) {
    QString key;
    // The counter only goes up, so the key of a removed item is not handed out again; the loop
    // skips keys a caller has already used.
    do
        key = QStringLiteral("#item%1").arg(++m_lastItem);
    while (findButton(key));
    addButton(group, key, caption);
    // addButton appends its record, so the new item is the last one. It was added without picture
    // keys, so its icon is set again below.
    Button& b = m_buttons.back();
    b.largeKey = largeKey;
    b.smallKey = smallKey;
    applyImage(b);
    return itemCount(group);
}

void ButtonBar::removeItem(int group, int position) { removeButton(itemAt(group, position).key); }

QString ButtonBar::itemKey(int group, int position) const { return itemAt(group, position).key; }
QString ButtonBar::itemTag(int group, int position) const { return itemAt(group, position).tag; }
void ButtonBar::setItemTag(int group, int position, const QString& tag) { itemAt(group, position).tag = tag; }

QString ButtonBar::itemCaption(int group, int position) const {
    return withoutMnemonic(itemAt(group, position).button->text());
}

void ButtonBar::setItemCaption(int group, int position, const QString& caption) {
    itemAt(group, position).button->setText(literalCaption(caption));
    updateGeometry();
}

void ButtonBar::setItemIconKeys(int group, int position, const QString& largeKey, const QString& smallKey) {
    Button& b = itemAt(group, position);
    b.largeKey = largeKey;
    b.smallKey = smallKey;
    applyImage(b);
}

QString ButtonBar::itemLargeIconKey(int group, int position) const { return itemAt(group, position).largeKey; }

void ButtonBar::addKeyedImage(QHash<QString, QPixmap>& images, const QString& key, const QPixmap& picture) {
    if (images.contains(key))
        throw keyTaken(key);
    images.insert(key, picture);
    // Items may name a picture before it is added; refreshing every button lets it appear now.
    for (const auto& b : m_buttons)
        applyImage(b);
}

void ButtonBar::addKeyedLargeImage(const QString& key, const QPixmap& picture) {
    addKeyedImage(m_keyedLarge, key, picture);
}

void ButtonBar::addKeyedSmallImage(const QString& key, const QPixmap& picture) {
    addKeyedImage(m_keyedSmall, key, picture);
}

// The buttons keep their picture keys, so their icons return when pictures with the same keys are
// added again.
void ButtonBar::clearKeyedImages() {
    m_keyedLarge.clear();
    m_keyedSmall.clear();
    for (const auto& b : m_buttons)
        applyImage(b);
}

} // namespace widgets

#include "moc_ButtonBar.cpp"
