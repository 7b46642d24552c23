/*
 * Keeps a window's tools and the bands and menus they stand on. Apart from separators, a tool owns
 * one action that can be put on several bars and menus; combo and text tools make a separate box
 * per place, kept alike by syncWidgets(). User input arrives through the actions, the boxes and
 * the manager's event filter, and leaves as manager signals under a Delivering guard, while
 * discard() puts off deletion as long as m_delivering is set. Look changes run through redraw(),
 * and setDrawing() brackets bulk changes so that little is repainted.
 */
#include "platform/widgets/toolbar/ToolbarManager.h"

#include "platform/widgets/common/KeyedErrors.h"
#include "platform/widgets/toolbar/DisabledToolTips.h"
#include "platform/win/Twips.h"

#include <QAbstractButton>
#include <QActionGroup>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include <optional>
#include <utility>

namespace widgets {

namespace {

// Dynamic property that carries the tool's id on its action and on its line edits. entriesOf()
// reads it to list a band or menu, and eventFilter() to tell whose box a key was typed in.
const char* const ToolIdProperty = "qzToolId";

// Makes keys that differ only in case share one entry of m_groups.
QString foldKey(const QString& key) { return key.toCaseFolded(); }

Qt::ToolBarArea toArea(BandDock dock) {
    switch (dock) {
        case BandDock::Bottom: return Qt::BottomToolBarArea;
        case BandDock::Left: return Qt::LeftToolBarArea;
        case BandDock::Right: return Qt::RightToolBarArea;
        case BandDock::Top: break;
    }
    return Qt::TopToolBarArea;
}

// Lists what stands on a bar or menu, in order, with "-" for a separator; separator actions carry
// no id property.
QStringList entriesOf(const QWidget* w) {
    QStringList out;
    for (QAction* a : w->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->property(ToolIdProperty).toString());
    return out;
}

// The action standing at 1-based `position` of `w`, null past the end.
QAction* actionAt(const QWidget* w, int position) {
    const auto actions = w->actions();
    // One past the end is allowed and gives null, which insertAction() takes as "append". With 3
    // actions, 1 to 3 name an action, 4 appends, and 0 or 5 raises the error.
    if (position < 1 || position > actions.size() + 1)
        throw vb::Error::invalidProcedureCall();
    return position <= actions.size() ? actions.at(position - 1) : nullptr;
}

} // namespace

// Combo and text tools: one widget per band or menu they are placed on, all showing the
// tool's state.
class ToolWidgetAction : public QWidgetAction {
public:
    // The tool is the action's parent and outlives it, so m_tool stays valid for the action's
    // lifetime.
    explicit ToolWidgetAction(Tool* tool) : QWidgetAction(tool), m_tool(tool) {}
    using QWidgetAction::createdWidgets;

protected:
    // Qt calls this once for each bar or menu the action is put on. m_display and m_captionAfter
    // are read at that moment to choose between a bare box and a row with a label; boxOf() later
    // finds the box in either form.
    QWidget* createWidget(QWidget* parent) override {
        if (!qobject_cast<QMenu*>(parent)) {
            if (m_tool->m_display != ToolDisplay::IconAndText)
                return createBox(parent);
            // On a tool bar the caption shown stands beside the box.
            auto* row = new QWidget(parent);
            // A fixed horizontal policy keeps the row from being stretched along the bar.
            row->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
            auto* layout = new QHBoxLayout(row);
            layout->setContentsMargins(2, 0, 2, 0);
            auto* label = new QLabel(text(), row);
            QWidget* box = createBox(row);
            // With the box as buddy, the "&" accelerator in the caption moves the focus into the
            // box.
            label->setBuddy(box);
            layout->addWidget(m_tool->m_captionAfter ? box : label);
            layout->addWidget(m_tool->m_captionAfter ? label : box);
            return row;
        }
        // On a menu the box stands after the tool's caption, which says what it holds.
        auto* row = new QWidget(parent);
        auto* layout = new QHBoxLayout(row);
        // Leaves room for an icon column, so that the label lines up roughly with the captions of
        // ordinary entries.
        const int indent = row->style()->pixelMetric(QStyle::PM_SmallIconSize) + 8;
        layout->setContentsMargins(indent, 2, 4, 2);
        auto* label = new QLabel(text(), row);
        QWidget* box = createBox(row);
        label->setBuddy(box);
        layout->addWidget(label);
        layout->addWidget(box);
        // A pick is the menu's command: the menu closes as after any other.
        if (auto* combo = qobject_cast<QComboBox*>(box))
            connect(combo, &QComboBox::activated, parent, [menu = static_cast<QMenu*>(parent)] { menu->close(); });
        return row;
    }

private:
    // Fills a new box from the tool's present state. From then on syncWidgets() keeps it up to
    // date, so state added here has to be handled there too.
    QWidget* createBox(QWidget* parent) {
        const int width = win::TwipsToPixels(m_tool->m_widthTwips);
        if (m_tool->kind() == ToolKind::Combo) {
            auto* combo = new QComboBox(parent);
            combo->setFixedWidth(width);
            combo->setEditable(m_tool->m_editable);
            for (const auto& e : m_tool->m_entries)
                combo->addItem(e.text, e.data);
            combo->setCurrentIndex(m_tool->m_index);
            combo->setToolTip(toolTip());
            // activated is emitted for a user's pick only, so syncWidgets() can set the index
            // without coming back here.
            connect(combo, &QComboBox::activated, m_tool, [t = m_tool](int i) { t->userPickedIndex(i); });
            if (QLineEdit* edit = combo->lineEdit()) {
                // With the default policy Return would add the typed text as an entry, and the
                // combo would no longer match m_entries.
                combo->setInsertPolicy(QComboBox::NoInsert);
                edit->setText(m_tool->m_text);
                edit->setProperty(ToolIdProperty, m_tool->id());
                // Key presses go to the inner line edit, not to the combo, so the filter and the
                // id property belong on it.
                edit->installEventFilter(m_tool->m_owner);
                connect(edit, &QLineEdit::textEdited, m_tool, [t = m_tool](const QString& s) { t->userEditedText(s); });
            }
            return combo;
        }
        auto* edit = new QLineEdit(parent);
        edit->setFixedWidth(width);
        edit->setText(m_tool->m_text);
        edit->setToolTip(toolTip());
        edit->setProperty(ToolIdProperty, m_tool->id());
        edit->installEventFilter(m_tool->m_owner);
        // textEdited, unlike textChanged, is silent when setText() is called, so syncing the
        // copies does not count as typing.
        connect(edit, &QLineEdit::textEdited, m_tool, [t = m_tool](const QString& s) { t->userEditedText(s); });
        return edit;
    }

    Tool* m_tool;
};

// The combo or text box of a widget made for a tool (on a menu it stands in a row).
static QWidget* boxOf(QWidget* w) {
    if (qobject_cast<QComboBox*>(w) || qobject_cast<QLineEdit*>(w))
        return w;
    // The combo is looked for first: an editable one contains a QLineEdit, which the search below
    // would otherwise return as the box.
    if (auto* combo = w->findChild<QComboBox*>())
        return combo;
    return w->findChild<QLineEdit*>();
}

namespace {

// What one widget of a tool bar shows: its place and everything its picture is drawn from.
struct WidgetLook {
    // Kept for identity as well as for repainting: a widget replaced by a like one in the same
    // spot counts as a change of place.
    QWidget* widget = nullptr;
    QRect geometry;
    bool hidden = false, enabled = false, hovered = false, focused = false;
    bool checked = false, down = false;
    // Cache key of the picture, so that two looks are compared without comparing pixels.
    qint64 icon = 0;
    QString text;
    QPalette palette;
    QFont font;
    // Where it stands (placed, shown, drawn in the same colours and font) apart from its own state.
    bool samePlace(const WidgetLook& o) const {
        // A difference here may uncover or recolour parts of the bar around the widget, so
        // setDrawing() answers it with a full repaint.
        return widget == o.widget && geometry == o.geometry && hidden == o.hidden && palette == o.palette &&
            font == o.font;
    }
    // A difference here concerns the widget's own picture, and updating that one widget is enough.
    bool sameState(const WidgetLook& o) const {
        return enabled == o.enabled && hovered == o.hovered && focused == o.focused && checked == o.checked &&
            down == o.down && icon == o.icon && text == o.text;
    }
};

WidgetLook lookOf(QWidget* w) {
    WidgetLook l;
    l.widget = w;
    l.geometry = w->geometry();
    // isHidden() tells whether the widget itself was hidden, whatever the state of the window
    // around it.
    l.hidden = w->isHidden();
    l.enabled = w->isEnabled();
    l.hovered = w->testAttribute(Qt::WA_UnderMouse);
    l.focused = w->hasFocus();
    l.palette = w->palette();
    l.font = w->font();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        l.checked = b->isChecked();
        l.down = b->isDown();
        l.icon = b->icon().cacheKey();
        l.text = b->text();
        // The button style is mixed into the top byte of the icon key, so a switch between icon
        // and text display counts as a change of picture.
        if (auto* t = qobject_cast<QToolButton*>(w))
            l.icon ^= qint64(t->toolButtonStyle()) << 56;
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        l.text = c->currentText();
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        l.text = e->text();
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        l.text = label->text();
        l.icon = label->pixmap().cacheKey();
    }
    return l;
}

// A bar and every widget in it, in a fixed order.
std::vector<WidgetLook> lookOfBar(QToolBar* bar) {
    // The bar comes first; setDrawing() relies on that to treat entry 0 apart from the tools.
    std::vector<WidgetLook> look{lookOf(bar)};
    // Children that are windows of their own, such as popups, are left out because they are not
    // drawn as part of the bar.
    for (QWidget* w : bar->findChildren<QWidget*>())
        if (!w->isWindow())
            look.push_back(lookOf(w));
    return look;
}

// Updates back on as QWidget::setUpdatesEnabled(true) turns them on, without the repaint of
// the whole widget it asks for: the caller knows the picture on screen is still right.
void resumeUpdatesQuietly(QWidget* w) {
    w->setAttribute(Qt::WA_UpdatesDisabled, false);
    // A child whose updates were switched off by a call of its own carries WA_ForceUpdatesDisabled
    // and stays off, with everything below it.
    for (QObject* o : w->children())
        if (auto* c = qobject_cast<QWidget*>(o); c && !c->isWindow() && !c->testAttribute(Qt::WA_ForceUpdatesDisabled))
            resumeUpdatesQuietly(c);
}

} // namespace

// One bar of the window. Bands are held by unique_ptr, so a Band reference stays valid while
// others are added or removed.
struct ToolbarManager::Band {
    QString key;
    BandKind kind;
    BandDock dock;
    // Neither movable nor floatable; setBandFloating() refuses to float such a band.
    bool fixed;
    QToolBar* bar = nullptr; // null for the menu bar band
    QWidget* widget = nullptr; // the tool bar or the menu bar
    // While its drawing is off: the bar's look when it was switched off, and whether it
    // painted meanwhile (another widget's repaint over it draws its state of the moment).
    std::optional<std::vector<WidgetLook>> held = std::nullopt;
    // Means the look in `held` may no longer be what the screen shows, so comparing against it
    // proves nothing.
    bool paintedWhileHeld = false;
};

// ---------------------------------------------------------------- Tool

Tool::Tool(ToolbarManager* owner, const QString& id, ToolKind kind)
    : QObject(owner), m_owner(owner), m_id(id), m_kind(kind) {
    switch (kind) {
        // A separator tool has no action, which is why the methods below test m_action.
        // placeTool() and addToMenu() make a new separator at each use, so one such tool can be
        // placed repeatedly.
        case ToolKind::Separator: return;
        case ToolKind::Combo:
        case ToolKind::TextBox: m_action = new ToolWidgetAction(this); break;
        default: m_action = new QAction(this); break;
    }
    m_action->setProperty(ToolIdProperty, id);
    if (kind == ToolKind::StateButton)
        m_action->setCheckable(true);
    if (kind == ToolKind::Menu || kind == ToolKind::DropDownButton) {
        // Made without a parent, and QAction::setMenu() takes no ownership, so the destructor
        // deletes it.
        m_menu = new QMenu();
        m_action->setMenu(m_menu);
        showDisabledMenuTips(m_menu);
    }
    // aboutToShow comes before the menu is drawn, which lets a dropDownPressed handler still fill
    // or change it. The point sent is the lower left corner of the button in window coordinates,
    // in twips; with no visible button it is 0, 0.
    if (kind == ToolKind::DropDownButton)
        connect(m_menu, &QMenu::aboutToShow, this, [this] {
            // The copy whose arrow was pressed is the one held down.
            QPoint at;
            // The action may have a button on several bars. The search ends at the one held down;
            // if none is, the last visible one found gives the position.
            for (QObject* o : m_action->associatedObjects())
                if (auto* b = qobject_cast<QToolButton*>(o); b && b->isVisible()) {
                    at = b->mapTo(m_owner->window(), QPoint(0, b->height()));
                    if (b->isDown())
                        break;
                }
            const ToolbarManager::Delivering delivering(m_owner);
            emit m_owner->dropDownPressed(m_id, win::PixelsToTwips(at.x()), win::PixelsToTwips(at.y()));
        });
    // A pure menu tool only opens its menu and reports no click.
    if (kind != ToolKind::Menu)
        connect(m_action, &QAction::triggered, this, [this] {
            // A box's shortcut also takes the user into the box.
            if (auto* wa = dynamic_cast<ToolWidgetAction*>(m_action))
                for (QWidget* w : wa->createdWidgets())
                    if (QWidget* box = boxOf(w); box && box->isVisible()) {
                        box->setFocus(Qt::ShortcutFocusReason);
                        break;
                    }
            const ToolbarManager::Delivering delivering(m_owner);
            emit m_owner->toolClick(m_id);
        });
}

// Deleting the action takes it off the bars and menus it stands on. Both pointers are null for a
// separator, which delete accepts.
Tool::~Tool() {
    delete m_action;
    delete m_menu;
}

// Counts from 1; a tool already taken out of the manager's list, but not yet deleted, gives 0.
int Tool::position() const { return m_owner->toolIndex(this) + 1; }

QString Tool::caption() const { return m_action ? m_action->text() : QString(); }
// One caption is shown in up to three places: the action's buttons and entries, the title of its
// menu, and the label beside a box. A box without a row has no label, and the search simply finds
// none.
void Tool::setCaption(const QString& caption) {
    if (m_action) {
        m_action->setText(caption);
        if (m_menu)
            m_menu->setTitle(caption);
        if (auto* wa = dynamic_cast<ToolWidgetAction*>(m_action))
            for (QWidget* w : wa->createdWidgets())
                if (auto* label = w->findChild<QLabel*>())
                    label->setText(caption);
    }
}

QString Tool::toolTip() const { return m_action ? m_action->toolTip() : QString(); }
void Tool::setToolTip(const QString& tip) {
    if (!m_action)
        return;
    m_action->setToolTip(tip);
    if (auto* wa = dynamic_cast<ToolWidgetAction*>(m_action))
        for (QWidget* w : wa->createdWidgets())
            w->setToolTip(tip);
}

void Tool::setPicture(const QPixmap& picture) {
    m_picture = picture;
    updateIcon();
}

void Tool::setPressedPicture(const QPixmap& picture) {
    m_pressedPicture = picture;
    updateIcon();
}

// Both pictures go into one icon, as its Off and On states, so Qt switches between them as the
// action is checked. Without a pressed picture the normal one serves for both; with neither, the
// icon becomes empty.
void Tool::updateIcon() {
    if (!m_action)
        return;
    QIcon icon;
    if (!m_picture.isNull())
        icon.addPixmap(m_picture, QIcon::Normal, QIcon::Off);
    if (!m_pressedPicture.isNull())
        icon.addPixmap(m_pressedPicture, QIcon::Normal, QIcon::On);
    else if (!m_picture.isNull())
        icon.addPixmap(m_picture, QIcon::Normal, QIcon::On);
    m_action->setIcon(icon);
}

QIcon Tool::icon() const { return m_action ? m_action->icon() : QIcon(); }
QKeySequence Tool::shortcut() const { return m_action ? m_action->shortcut() : QKeySequence(); }
void Tool::setShortcut(const QKeySequence& keys) {
    if (m_action)
        m_action->setShortcut(keys);
}

// Separators, having no action, count as enabled and visible.
bool Tool::isEnabled() const { return !m_action || m_action->isEnabled(); }
void Tool::setEnabled(bool on) {
    if (m_action)
        m_action->setEnabled(on);
}

bool Tool::isVisible() const { return !m_action || m_action->isVisible(); }
void Tool::setVisible(bool on) {
    if (m_action)
        m_action->setVisible(on);
}

void Tool::setDisplay(ToolDisplay style) {
    m_display = style;
    m_owner->applyDisplay(this);
}

int Tool::checked() const { return m_action && m_action->isChecked() ? 1 : 0; }
void Tool::setChecked(int value) {
    if (m_kind != ToolKind::StateButton)
        throw vb::Error::invalidProcedureCall();
    // setChecked() does not trigger the action, so no toolClick follows.
    m_action->setChecked(value != 0);
}

void Tool::addEntry(const QString& text, const QVariant& itemData) {
    m_entries.push_back({text, itemData});
    syncWidgets();
}

// The sync is needed even when new entries follow at once: syncWidgets() refills a combo when the
// number of entries differs, so a list replaced by an equally long one is noticed only because the
// combos were emptied here.
void Tool::clearEntries() {
    m_entries.clear();
    m_index = -1;
    m_text.clear();
    syncWidgets();
}

QString Tool::entryText(int index) const {
    if (index < 0 || index >= entryCount())
        throw vb::Error::invalidProcedureCall();
    return m_entries[size_t(index)].text;
}

QVariant Tool::entryData(int index) const {
    if (index < 0 || index >= entryCount())
        throw vb::Error::invalidProcedureCall();
    return m_entries[size_t(index)].data;
}

// Index -1 means no entry and clears the text. comboChange is sent even when the index stays the
// same; userPickedIndex() does its own check for that.
void Tool::setSelectedIndex(int index) {
    if (m_kind != ToolKind::Combo || index < -1 || index >= entryCount())
        throw vb::Error::invalidProcedureCall();
    m_index = index;
    m_text = index >= 0 ? m_entries[size_t(index)].text : QString();
    syncWidgets();
    const ToolbarManager::Delivering delivering(m_owner);
    emit m_owner->comboChange(m_id);
}

// Takes one of two ways. With entries "Red" and "Blue", "blue" selects index 1, stores "Blue" and
// sends comboChange. "Green" selects nothing: a fixed combo clears its text and sends comboChange,
// an editable one keeps "Green" and sends textChange.
void Tool::setText(const QString& text) {
    if (m_kind == ToolKind::Combo) {
        // The entry of that text is picked; a text no entry has leaves none picked (an
        // editable combo keeps the text).
        int found = -1;
        for (int i = 0; i < entryCount() && found < 0; ++i)
            if (m_entries[size_t(i)].text.compare(text, Qt::CaseInsensitive) == 0)
                found = i;
        if (found >= 0 || !m_editable) {
            setSelectedIndex(found);
            return;
        }
        m_index = -1;
    }
    if (m_kind != ToolKind::TextBox && !(m_kind == ToolKind::Combo && m_editable))
        throw vb::Error::invalidProcedureCall();
    // A text box set to the text it has reports nothing, so a textChange handler can write the
    // same text back without a loop.
    if (m_text == text && m_kind == ToolKind::TextBox)
        return;
    m_text = text;
    syncWidgets();
    const ToolbarManager::Delivering delivering(m_owner);
    emit m_owner->textChange(m_id);
}

// Switches the boxes that exist now; boxes made later read m_editable in createBox().
void Tool::setEditable(bool on) {
    if (m_kind != ToolKind::Combo)
        throw vb::Error::invalidProcedureCall();
    m_editable = on;
    auto* wa = dynamic_cast<ToolWidgetAction*>(m_action);
    for (QWidget* row : wa->createdWidgets())
        if (auto* combo = qobject_cast<QComboBox*>(boxOf(row)))
            combo->setEditable(on);
    syncWidgets();
}

void Tool::setWidthTwips(int twips) {
    m_widthTwips = qMax(0, twips);
    syncWidgets();
}

// Copies the tool's state into all of its boxes. The tool's fields are the truth and the boxes
// only show them, so setters change the fields first and then call this. Other kinds of tool have
// no such boxes and return at once.
void Tool::syncWidgets() {
    auto* wa = dynamic_cast<ToolWidgetAction*>(m_action);
    if (!wa)
        return;
    const int width = win::TwipsToPixels(m_widthTwips);
    for (QWidget* row : wa->createdWidgets()) {
        QWidget* w = boxOf(row);
        if (!w)
            continue;
        const QSignalBlocker block(w);
        w->setFixedWidth(width);
        if (auto* combo = qobject_cast<QComboBox*>(w)) {
            // Only the count is compared, because entries can be appended or cleared but not
            // changed in place.
            if (combo->count() != entryCount()) {
                combo->clear();
                for (const auto& e : m_entries)
                    combo->addItem(e.text, e.data);
            }
            // The index goes before the text: selecting an entry rewrites the edit field, and
            // m_text may hold something typed that is no entry.
            combo->setCurrentIndex(m_index);
            if (combo->isEditable() && combo->currentText() != m_text)
                combo->setEditText(m_text);
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            // Setting the text moves the cursor to the end, so the box being typed in, which
            // already has this text, is left alone.
            if (edit->text() != m_text)
                edit->setText(m_text);
            // Italics mark a text that is still pending.
            if (edit->font().italic() != m_textPending) {
                QFont font = edit->font();
                font.setItalic(m_textPending);
                edit->setFont(font);
            }
            edit->setToolTip(m_textPending ? m_pendingNote : QString()); // else the tool's own tip
        }
    }
}

void Tool::setTextPending(bool pending, const QString& note) {
    if (pending == m_textPending && note == m_pendingNote)
        return;
    m_textPending = pending;
    m_pendingNote = note;
    syncWidgets();
}

// Picking the entry already selected is not a change and sends no comboChange.
void Tool::userPickedIndex(int index) {
    if (index != m_index)
        setSelectedIndex(index);
}

// Typing in one copy brings the tool's other copies into line before textChange is sent, so a
// handler finds them all equal.
void Tool::userEditedText(const QString& text) {
    m_text = text;
    syncWidgets();
    const ToolbarManager::Delivering delivering(m_owner);
    emit m_owner->textChange(m_id);
}

// ---------------------------------------------------------------- manager

ToolbarManager::ToolbarManager(QMainWindow* window) : QObject(window), m_window(window) {}

ToolbarManager::~ToolbarManager() {
    // Tools first: their actions leave the bands the window still owns.
    qDeleteAll(m_tools);
}

// Ids are unique without regard to case, and a second tool of the same id raises an error. The
// tool is not on any band or menu until addToBand() or addToMenu() puts it there.
Tool* ToolbarManager::addTool(const QString& id, ToolKind kind, const QString& caption) {
    if (id.isEmpty())
        throw vb::Error::invalidProcedureCall();
    if (findTool(id))
        throw keyTaken(id);
    auto* t = new Tool(this, id, kind);
    m_tools.push_back(t);
    if (!caption.isEmpty())
        t->setCaption(caption);
    return t;
}

// Compared in place, not folded to new texts: a catalog switch looks up every tool.
Tool* ToolbarManager::findTool(const QString& id) const {
    for (Tool* t : m_tools)
        if (t->id().compare(id, Qt::CaseInsensitive) == 0)
            return t;
    return nullptr;
}

// For callers that need the tool to exist: a miss raises an error, where findTool() returns null.
Tool* ToolbarManager::tool(const QString& id) const {
    if (Tool* t = findTool(id))
        return t;
    throw keyMissing(id);
}

Tool* ToolbarManager::toolAt(int position) const {
    if (position < 1 || position > toolCount())
        throw keyMissing(QString::number(position));
    return m_tools[size_t(position - 1)];
}

int ToolbarManager::toolIndex(const Tool* t) const {
    for (size_t i = 0; i < m_tools.size(); ++i)
        if (m_tools[i] == t)
            return int(i);
    return -1;
}

// Moves a state button into the named group, so that checking one member unchecks the rest. An
// empty name just takes it out of its group.
void ToolbarManager::setOptionGroup(const QString& id, const QString& group) {
    Tool* t = tool(id);
    if (t->kind() != ToolKind::StateButton)
        throw vb::Error::invalidProcedureCall();
    if (QActionGroup* old = t->m_action->actionGroup())
        old->removeAction(t->m_action);
    t->m_group = group;
    if (group.isEmpty())
        return;
    QActionGroup*& g = m_groups[foldKey(group)];
    // A group is created at its first use and then shared; "View" and "VIEW" reach the same one.
    if (!g) {
        g = new QActionGroup(this);
        g->setExclusive(true);
    }
    g->addAction(t->m_action);
}

void ToolbarManager::removeAllTools() {
    // The list is emptied before anything is destroyed, so a lookup made meanwhile cannot return a
    // tool on its way out. Groups follow once their tools have been discarded.
    const auto tools = std::move(m_tools);
    m_tools.clear();
    for (Tool* t : tools)
        discard(t);
    for (QActionGroup* g : std::as_const(m_groups))
        discard(g);
    m_groups.clear();
}

// While a signal is being delivered, the object may be the very one whose code is still on the
// call stack; deleteLater() waits until control is back in the event loop.
void ToolbarManager::discard(QObject* o) {
    if (m_delivering)
        o->deleteLater();
    else
        delete o;
}

// With deletion put off, a tool would remain visible and clickable until the event loop runs, so
// its action is detached by hand. In the direct case the destructor does this.
void ToolbarManager::discard(Tool* t) {
    // Its action leaves every bar and menu now and reports nothing more.
    if (m_delivering && t->m_action) {
        for (QObject* o : t->m_action->associatedObjects())
            if (auto* w = qobject_cast<QWidget*>(o))
                w->removeAction(t->m_action);
        QObject::disconnect(t->m_action, nullptr, t, nullptr);
    }
    // The cast picks the QObject overload; without it the function would call itself without end.
    discard(static_cast<QObject*>(t));
}

ToolbarManager::Band* ToolbarManager::findBand(const QString& key) const {
    for (const auto& b : m_bands)
        if (b->key.compare(key, Qt::CaseInsensitive) == 0)
            return b.get();
    return nullptr;
}

ToolbarManager::Band& ToolbarManager::band(const QString& key) const {
    if (Band* b = findBand(key))
        return *b;
    throw keyMissing(key);
}

// A window has at most one menu bar band, and a second one raises the same error as a taken key.
// Tool bars can be added freely.
void ToolbarManager::addBand(const QString& key, BandKind kind, BandDock dock, bool newRow, bool fixed) {
    if (key.isEmpty())
        throw vb::Error::invalidProcedureCall();
    if (findBand(key) || (kind == BandKind::MenuBar && m_menuBar))
        throw keyTaken(key);
    auto b = std::make_unique<Band>(Band{key, kind, dock, fixed});
    if (kind == BandKind::MenuBar) {
        m_menuBar = new QMenuBar(m_window);
        m_menuBar->setObjectName(key);
        m_window->setMenuBar(m_menuBar);
        // Lets eventFilter() see the resizes after which a background picture must be made anew.
        m_menuBar->installEventFilter(this);
        b->widget = m_menuBar;
        applyLook(m_menuBar);
    } else {
        b->bar = new QToolBar(key, m_window);
        b->bar->setObjectName(key);
        b->bar->setMovable(!fixed);
        b->bar->setFloatable(!fixed);
        b->bar->setIconSize(QSize(16, 16));
        b->bar->installEventFilter(this);
        showDisabledToolTips(b->bar);
        b->widget = b->bar;
        // A break in front of the very first tool bar would separate it from nothing, so newRow
        // counts only from the second on.
        const bool hasBars = std::any_of(m_bands.begin(), m_bands.end(), [](const auto& x) { return x->bar; });
        if (newRow && hasBars)
            m_window->addToolBarBreak(toArea(dock));
        m_window->addToolBar(toArea(dock), b->bar);
        applyLook(b->bar);
    }
    m_bands.push_back(std::move(b));
}

bool ToolbarManager::hasBand(const QString& key) const { return findBand(key) != nullptr; }

QStringList ToolbarManager::bandKeys() const {
    QStringList out;
    for (const auto& b : m_bands)
        out << b->key;
    return out;
}

// Takes the band off the window but keeps its tools, whose actions belong to the Tool objects.
// Separator actions are children of the bar and go with it.
void ToolbarManager::removeBand(const QString& key) {
    Band& b = band(key);
    if (b.kind == BandKind::MenuBar) {
        m_menuBar->clear();
        m_window->setMenuBar(nullptr); // deletes it later
        m_menuBar = nullptr;
    } else {
        // removeToolBar() only hides the bar and takes it out of the layout; deleting it is a
        // separate step.
        m_window->removeToolBar(b.bar);
        discard(b.bar);
    }
    // Comes last because `b` dies here. removeAllBands() passes the band's own key, so `key` must
    // not be read afterwards either.
    std::erase_if(m_bands, [&](const auto& p) { return p.get() == &b; });
}

void ToolbarManager::removeAllBands() {
    while (!m_bands.empty())
        removeBand(m_bands.back()->key);
}

void ToolbarManager::placeTool(Band& b, Tool* t, QAction* before) {
    QWidget* w = b.widget;
    if (t->kind() == ToolKind::Separator) {
        auto* sep = new QAction(w);
        sep->setSeparator(true);
        w->insertAction(before, sep);
        return;
    }
    // insertAction() would quietly move an action that is already there, so a repeat is refused
    // first. The same tool may still stand on other bands.
    if (w->actions().contains(t->m_action))
        throw keyTaken(t->id());
    w->insertAction(before, t->m_action);
    if (b.bar) {
        // The button exists only once the action is on the bar. A drop-down button gets a separate
        // arrow beside its click area, while a menu tool opens its menu wherever it is pressed.
        if (auto* button = qobject_cast<QToolButton*>(b.bar->widgetForAction(t->m_action))) {
            if (t->kind() == ToolKind::DropDownButton)
                button->setPopupMode(QToolButton::MenuButtonPopup);
            else if (t->kind() == ToolKind::Menu)
                button->setPopupMode(QToolButton::InstantPopup);
        }
        applyDisplay(t);
    }
}

void ToolbarManager::addToBand(const QString& key, const QString& id) {
    Band& b = band(key);
    placeTool(b, tool(id), nullptr);
}

void ToolbarManager::insertBandSeparator(const QString& key, int position) {
    Band& b = band(key);
    QWidget* w = b.widget;
    QAction* before = actionAt(w, position);
    auto* sep = new QAction(w);
    sep->setSeparator(true);
    w->insertAction(before, sep);
}

QStringList ToolbarManager::bandEntries(const QString& key) const {
    const Band& b = band(key);
    return entriesOf(b.widget);
}

// For "Open", "-", "Save" the count is 3 - 1 = 2.
int ToolbarManager::bandToolCount(const QString& key) const {
    return int(bandEntries(key).size() - bandEntries(key).count(QStringLiteral("-")));
}

void ToolbarManager::setBandVisible(const QString& key, bool visible) {
    Band& b = band(key);
    QWidget* w = b.widget;
    w->setVisible(visible);
}

bool ToolbarManager::isBandVisible(const QString& key) const {
    const Band& b = band(key);
    const QWidget* w = b.widget;
    // isHidden() rather than isVisible(): a band that will show together with its window counts as
    // visible before the window is shown.
    return !w->isHidden();
}

void ToolbarManager::setBandCaption(const QString& key, const QString& caption) {
    Band& b = band(key);
    if (b.bar)
        b.bar->setWindowTitle(caption);
}

BandDock ToolbarManager::bandDock(const QString& key) const { return band(key).dock; }

// A floating band is docked first, and addToolBar() then moves it to the new side. The band ends
// up shown, even if it was hidden before. A menu bar band is left as it is.
void ToolbarManager::setBandDock(const QString& key, BandDock dock) {
    Band& b = band(key);
    if (!b.bar)
        return;
    if (isBandFloating(key))
        setBandFloating(key, false);
    b.dock = dock;
    m_window->addToolBar(toArea(dock), b.bar);
    b.bar->show();
}

bool ToolbarManager::isBandMovable(const QString& key) const {
    const Band& b = band(key);
    return b.bar && b.bar->isMovable();
}

// The bar's own isWindow() serves as the floating state, so no flag has to be kept in step. Asking
// for the present state, or for a menu bar band, does nothing.
void ToolbarManager::setBandFloating(const QString& key, bool floating) {
    Band& b = band(key);
    if (!b.bar || floating == b.bar->isWindow())
        return;
    if (floating && b.fixed)
        throw vb::Error::invalidProcedureCall();
    // Read before reparenting, because setParent() hides the widget; the last line restores it.
    const bool shown = !b.bar->isHidden();
    if (floating) {
        m_window->removeToolBar(b.bar);
        b.bar->setParent(m_window, Qt::Tool);
        // Outside the main window's layout nothing else gives the bar a fitting size.
        b.bar->adjustSize();
    } else {
        b.bar->setParent(m_window, Qt::Widget);
        m_window->addToolBar(toArea(b.dock), b.bar);
    }
    b.bar->setVisible(shown);
}

bool ToolbarManager::isBandFloating(const QString& key) const {
    const Band& b = band(key);
    return b.bar && b.bar->isWindow();
}

void ToolbarManager::moveFloatingBand(const QString& key, int leftTwips, int topTwips) {
    Band& b = band(key);
    // Only a floating band has a position of its own, which is in screen coordinates; a docked one
    // is placed by the window's layout.
    if (!b.bar || !b.bar->isWindow())
        throw vb::Error::invalidProcedureCall();
    b.bar->move(win::TwipsToPixels(leftTwips), win::TwipsToPixels(topTwips));
}

// Relative to the main window for a docked band, but in screen coordinates for a floating one,
// since geometry() of a window is.
QRect ToolbarManager::bandRectTwips(const QString& key) const {
    const Band& b = band(key);
    const QWidget* w = b.widget;
    return win::PixelsToTwips(w->geometry());
}

// Joins the rectangles of the menu bar and the visible tool bars docked at the top. The layout is
// activated first so that bars just added or shown are measured where they will stand.
int ToolbarManager::dockedTopHeightTwips() const {
    if (QLayout* l = m_window->layout())
        l->activate();
    QRect area;
    if (m_menuBar && !m_menuBar->isHidden())
        area = m_menuBar->geometry();
    for (const auto& b : m_bands)
        if (b->bar && !b->bar->isHidden() && !b->bar->isWindow() && m_window->toolBarArea(b->bar) == Qt::TopToolBarArea)
            area |= b->bar->geometry();
    // QRect::bottom() is the last row inside, hence + 1. A menu bar 22 pixels high with a 28 pixel
    // bar below ends at row 49, giving 50. An area starting above 0 counts in full: top -5 and
    // bottom 44 also give 50.
    return area.isEmpty() ? 0 : win::PixelsToTwips(area.bottom() + 1 - qMin(area.top(), 0));
}

QToolBar* ToolbarManager::toolBar(const QString& key) const { return band(key).bar; }

void ToolbarManager::addToMenu(const QString& menuId, const QString& id) {
    Tool* m = tool(menuId);
    if (!m->m_menu)
        throw vb::Error::invalidProcedureCall();
    Tool* t = tool(id);
    if (t->kind() == ToolKind::Separator) {
        m->m_menu->addSeparator();
        return;
    }
    // A menu cannot contain itself, and it takes each tool at most once; both cases raise the
    // taken-key error.
    if (t == m || m->m_menu->actions().contains(t->m_action))
        throw keyTaken(id);
    m->m_menu->addAction(t->m_action);
}

void ToolbarManager::insertMenuSeparator(const QString& menuId, int position) {
    Tool* m = tool(menuId);
    if (!m->m_menu)
        throw vb::Error::invalidProcedureCall();
    m->m_menu->insertSeparator(actionAt(m->m_menu, position));
}

QStringList ToolbarManager::menuEntries(const QString& menuId) const {
    Tool* m = tool(menuId);
    return m->m_menu ? entriesOf(m->m_menu) : QStringList();
}

void ToolbarManager::popupMenu(const QString& menuId, int xTwips, int yTwips) {
    Tool* m = tool(menuId);
    if (!m->m_menu)
        throw vb::Error::invalidProcedureCall();
    // The position is relative to the window, but popup() wants screen coordinates.
    m->m_menu->popup(m_window->mapToGlobal(QPoint(win::TwipsToPixels(xTwips), win::TwipsToPixels(yTwips))));
}

// Gives the tool's buttons on all tool bars the tool's display style. Boxes are no QToolButton, so
// the cast passes over them. Runs again at each placement, as every bar has a button of its own.
void ToolbarManager::applyDisplay(Tool* t) {
    if (!t->m_action)
        return;
    // Stands for "no choice made" here; such a tool takes on the style of the bar it is on.
    Qt::ToolButtonStyle style = Qt::ToolButtonFollowStyle;
    switch (t->m_display) {
        case ToolDisplay::IconOnly: style = Qt::ToolButtonIconOnly; break;
        case ToolDisplay::TextOnly: style = Qt::ToolButtonTextOnly; break;
        case ToolDisplay::IconAndText: style = Qt::ToolButtonTextBesideIcon; break;
        case ToolDisplay::Default: break;
    }
    for (const auto& b : m_bands)
        if (b->bar)
            if (auto* button = qobject_cast<QToolButton*>(b->bar->widgetForAction(t->m_action)))
                button->setToolButtonStyle(style == Qt::ToolButtonFollowStyle ? b->bar->toolButtonStyle() : style);
}

void ToolbarManager::setBackColor(win::OleColor color) {
    m_backColor = color;
    // A separate flag, since 0 is a valid colour (black) and cannot mean "not set".
    m_hasBackColor = true;
    redraw();
}

void ToolbarManager::setForeColor(win::OleColor color) {
    m_foreColor = color;
    m_hasForeColor = true;
    redraw();
}

void ToolbarManager::setBackgroundPicture(const QPixmap& picture, PictureStyle style) {
    m_picture = picture;
    m_pictureStyle = style;
    redraw();
}

// Starts from the widget's present palette and overrides only the roles for which a colour was
// set. Null is accepted because redraw() passes m_menuBar even when there is no menu bar.
void ToolbarManager::applyLook(QWidget* w) {
    if (!w)
        return;
    QPalette pal = w->palette();
    if (m_hasBackColor) {
        pal.setColor(QPalette::Window, win::OleToColor(m_backColor));
        pal.setColor(QPalette::Button, win::OleToColor(m_backColor));
    }
    if (m_hasForeColor) {
        pal.setColor(QPalette::WindowText, win::OleToColor(m_foreColor));
        pal.setColor(QPalette::ButtonText, win::OleToColor(m_foreColor));
    }
    // The menu bar paints its background with the palette's brush: the picture goes there.
    // Tool bars are painted with the picture by the event filter.
    if (qobject_cast<QMenuBar*>(w) && !m_picture.isNull())
        pal.setBrush(QPalette::Window,
                     QBrush(pal.color(QPalette::Window), pictureCanvas(w->size(), pal.color(QPalette::Window))));
    w->setPalette(pal);
    w->setAutoFillBackground(m_hasBackColor);
    w->update();
}

// Renders the background picture over the base colour at exactly the widget's size. The result
// therefore fits one size only and is made again after a resize.
QPixmap ToolbarManager::pictureCanvas(const QSize& size, const QColor& base) const {
    // A painter cannot draw on an empty pixmap, so a widget not yet sized gets at least one pixel.
    QPixmap canvas(size.expandedTo(QSize(1, 1)));
    canvas.fill(base);
    QPainter p(&canvas);
    switch (m_pictureStyle) {
        case PictureStyle::Tiled: p.drawTiledPixmap(canvas.rect(), m_picture); break;
        case PictureStyle::Stretched: p.drawPixmap(canvas.rect(), m_picture); break;
        case PictureStyle::Centred:
            // Half the spare room goes to each side: a 50 pixel picture on 200 starts at 75. A 300
            // pixel one starts at -50 and is cropped equally on both sides.
            p.drawPixmap((size.width() - m_picture.width()) / 2, (size.height() - m_picture.height()) / 2, m_picture);
            break;
    }
    return canvas;
}

// The font is not stored, so a menu tool or menu bar added later needs another call.
void ToolbarManager::applyMenuFont(const QFont& font) {
    if (m_menuBar)
        m_menuBar->setFont(font);
    for (Tool* t : m_tools)
        if (t->m_menu)
            t->m_menu->setFont(font);
}

// Brings the menu bar, the tool bars and the tools' menus in line with the colours and picture now
// stored.
void ToolbarManager::redraw() {
    applyLook(m_menuBar);
    for (const auto& b : m_bands)
        if (b->bar) {
            applyLook(b->bar);
            b->bar->update();
        }
    for (Tool* t : m_tools)
        if (t->m_menu)
            applyLook(t->m_menu);
}

// Off records how each docked bar looks and stops its painting. On compares that look with the
// present one and repaints as little as it can: nothing, single tools, or the whole bar when in
// doubt.
void ToolbarManager::setDrawing(bool on) {
    if (on)
        m_window->removeEventFilter(this);
    for (const auto& b : m_bands) {
        QToolBar* bar = b->bar;
        if (!bar)
            continue;
        if (!on) {
            // A second switch-off in a row finds updates already disabled and keeps the first
            // look, which is the one still on screen. Floating bars are not recorded and get a
            // full repaint.
            if (bar->updatesEnabled() && !b->held && !bar->isWindow()) {
                b->held = lookOfBar(bar);
                b->paintedWhileHeld = false;
                // A repaint of the window over the bar paints the window's background there.
                m_window->installEventFilter(this);
            }
            bar->setUpdatesEnabled(false);
            continue;
        }
        // Emptied on every path, so that the next switch-off records a new look.
        std::optional<std::vector<WidgetLook>> held = std::exchange(b->held, std::nullopt);
        const bool parentDraws = bar->parentWidget() == m_window && m_window->updatesEnabled();
        // The shortcut needs a recorded look that is still on screen, a window that paints, and a
        // bar still switched off by its own call. If one of these fails, Qt's usual full repaint
        // follows.
        if (!held || b->paintedWhileHeld || !parentDraws || bar->updatesEnabled() ||
            !bar->testAttribute(Qt::WA_ForceUpdatesDisabled)) {
            bar->setUpdatesEnabled(true);
            continue;
        }
        // Switched off and on around work that leaves the bar as it was (a catalog switch
        // disables the tools and enables them again), the bar repaints only what changed.
        const std::vector<WidgetLook> now = lookOfBar(bar);
        // Sizes are compared first; a tool added or removed would otherwise make the loop index
        // past the shorter list.
        bool samePlaces = now.size() == held->size();
        for (size_t i = 0; samePlaces && i < now.size(); ++i)
            samePlaces = now[i].samePlace((*held)[i]);
        // Entry 0 is the bar itself. A change in its own state affects the background behind all
        // tools, so it is repainted as a whole.
        if (!samePlaces || !now.front().sameState(held->front())) {
            bar->setUpdatesEnabled(true);
            continue;
        }
        // Both flags that setUpdatesEnabled(false) set have to go: the forced one here, the
        // inherited one by the walk through the children.
        bar->setAttribute(Qt::WA_ForceUpdatesDisabled, false);
        resumeUpdatesQuietly(bar);
        // If twelve tools were disabled and eleven enabled again, just the one left grey is
        // updated.
        for (size_t i = 1; i < now.size(); ++i)
            if (!now[i].sameState((*held)[i]))
                now[i].widget->update();
    }
}

bool ToolbarManager::eventFilter(QObject* o, QEvent* e) {
    // Only takes note, without consuming the event: a paint of a held bar, or of the window across
    // it, makes its recorded look unreliable.
    if (e->type() == QEvent::Paint)
        for (const auto& b : m_bands)
            if (b->held &&
                (b->bar == o ||
                 (o == m_window && static_cast<QPaintEvent*>(e)->region().intersects(b->bar->geometry()))))
                b->paintedWhileHeld = true;
    // Draws just the bar's background. The buttons are child widgets with paint events of their
    // own and still appear on top.
    if (e->type() == QEvent::Paint && !m_picture.isNull() && qobject_cast<QToolBar*>(o)) {
        auto* w = static_cast<QWidget*>(o);
        QPainter(w).drawPixmap(0, 0, pictureCanvas(w->size(), w->palette().color(QPalette::Window)));
        return true; // the style would paint over it
    } else if (e->type() == QEvent::Resize && !m_picture.isNull() && qobject_cast<QMenuBar*>(o)) {
        applyLook(static_cast<QWidget*>(o));
    } else if (e->type() == QEvent::KeyPress && o->property(ToolIdProperty).isValid()) {
        auto* k = static_cast<QKeyEvent*>(e);
        // 0 means "not reported". "A" gives 65 and Enter 13, while arrow keys have no text and
        // Ctrl combinations yield unprintable characters, so both stay 0. Characters beyond ASCII
        // are passed on with their UTF-16 value.
        int ascii = 0;
        switch (k->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter: ascii = 13; break;
            case Qt::Key_Escape: ascii = 27; break;
            case Qt::Key_Backspace: ascii = 8; break;
            case Qt::Key_Tab: ascii = 9; break;
            default:
                if (!k->text().isEmpty() && k->text().at(0).isPrint())
                    ascii = k->text().at(0).unicode();
        }
        if (ascii) {
            const Delivering delivering(this);
            emit toolKeyPress(o->property(ToolIdProperty).toString(), ascii);
        }
    }
    // The key is reported but not consumed, so the box still handles it as usual.
    return QObject::eventFilter(o, e);
}

} // namespace widgets

#include "moc_ToolbarManager.cpp"
