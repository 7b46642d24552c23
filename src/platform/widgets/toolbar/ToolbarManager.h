#pragma once
// The toolbar host of a main window: tools made once by identifier and placed as copies on
// keyed bands (the menu bar or tool bars) and in menus. All copies of a tool share its
// state: disabling a tool disables every copy, and a click on any copy is one tool click.
// Identifiers and band keys are found ignoring case. Tools keep their creation order, in
// which position 1 is the first tool made (formulas address tools by that position).
// Geometry is in twips and colours are OLE colours. A taken identifier or key raises
// error 35602 and adds nothing; an unknown one raises 35601.

#include "platform/win/OleColor.h"

#include <QIcon>
#include <QKeySequence>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

class QAction;
class QActionGroup;
class QMainWindow;
class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;

namespace widgets {

enum class ToolKind { Button, StateButton, DropDownButton, Combo, TextBox, Menu, Separator };
enum class ToolDisplay { Default, IconOnly, TextOnly, IconAndText };
enum class BandKind { MenuBar, ToolBar };
// Where a band docks; a fixed band cannot be dragged away.
enum class BandDock { Top, Bottom, Left, Right };
enum class PictureStyle { Tiled, Stretched, Centred };

class ToolbarManager;

// One tool with the state all its copies share. Owned by the manager; change it only
// through its setters so that every copy follows.
class Tool : public QObject {
    Q_OBJECT
public:
    ~Tool() override;
    const QString& id() const { return m_id; }
    ToolKind kind() const { return m_kind; }
    int position() const; // 1-based creation order

    QString caption() const; // with its "&" accelerator
    void setCaption(const QString& caption);
    QString toolTip() const;
    void setToolTip(const QString& tip);
    void setPicture(const QPixmap& picture);
    // Shown while a state button is pressed.
    void setPressedPicture(const QPixmap& picture);
    QIcon icon() const;
    QKeySequence shortcut() const;
    void setShortcut(const QKeySequence& keys);
    bool isEnabled() const;
    void setEnabled(bool on);
    bool isVisible() const;
    void setVisible(bool on);
    ToolDisplay display() const { return m_display; }
    void setDisplay(ToolDisplay style);
    QString category() const { return m_category; }
    void setCategory(const QString& c) { m_category = c; }
    // Free strings the caller keeps with the tool.
    QStringList& data() { return m_data; }

    // State buttons: 1 pressed, 0 released. Buttons of one option group release each other.
    int checked() const;
    void setChecked(int value);
    QString optionGroup() const { return m_group; }

    // Combo: entries with item data; index -1 is no entry. Setting the index or text by
    // program gives one combo change, as a pick by the user does.
    void addEntry(const QString& text, const QVariant& itemData = QVariant());
    void clearEntries();
    int entryCount() const { return int(m_entries.size()); }
    QString entryText(int index) const;
    QVariant entryData(int index) const;
    int selectedIndex() const { return m_index; }
    void setSelectedIndex(int index);
    // Combo and text box text.
    QString text() const { return m_text; }
    void setText(const QString& text);
    // A text box's text that is not in force (typed, not applied yet): shown in italics,
    // with `note` as its box's tip.
    bool textPending() const { return m_textPending; }
    void setTextPending(bool pending, const QString& note = QString());
    int widthTwips() const { return m_widthTwips; }
    void setWidthTwips(int twips);
    // An editable combo keeps a typed text that no entry has (its index then -1); typing
    // gives textChange, Enter and Tab a toolKeyPress.
    bool isEditable() const { return m_editable; }
    void setEditable(bool on);
    // A combo or text box shown with its caption (display IconAndText) on a tool bar has the
    // caption before the box, or after it when set here ("[3] of 12").
    void setCaptionAfterBox(bool after) { m_captionAfter = after; }
    bool captionAfterBox() const { return m_captionAfter; }

    // The shared action (buttons, menus); for a menu tool also its drop-down menu.
    QAction* action() const { return m_action; }
    QMenu* menu() const { return m_menu; }

private:
    friend class ToolbarManager;
    friend class ToolWidgetAction;
    Tool(ToolbarManager* owner, const QString& id, ToolKind kind);
    void updateIcon();
    void syncWidgets();
    void userPickedIndex(int index);
    void userEditedText(const QString& text);

    ToolbarManager* m_owner;
    QString m_id;
    ToolKind m_kind;
    QAction* m_action = nullptr;
    QMenu* m_menu = nullptr;
    QPixmap m_picture;
    QPixmap m_pressedPicture;
    ToolDisplay m_display = ToolDisplay::Default;
    QString m_category;
    QStringList m_data;
    QString m_group;
    struct Entry {
        QString text;
        QVariant data;
    };
    std::vector<Entry> m_entries;
    int m_index = -1;
    QString m_text;
    int m_widthTwips = 1500;
    bool m_editable = false;
    bool m_captionAfter = false;
    bool m_textPending = false;
    QString m_pendingNote;
};

class ToolbarManager : public QObject {
    Q_OBJECT
public:
    // Bands dock in `window`'s tool areas; the menu bar band becomes its menu bar.
    explicit ToolbarManager(QMainWindow* window);
    ~ToolbarManager() override;

    // ---- tools ----
    Tool* addTool(const QString& id, ToolKind kind, const QString& caption = QString());
    Tool* tool(const QString& id) const; // raises 35601 when missing
    Tool* findTool(const QString& id) const; // null when missing
    Tool* toolAt(int position) const; // 1-based; raises 35601 out of range
    int toolCount() const { return int(m_tools.size()); }
    // Makes state button `id` one of an option group (pressing one releases the others).
    void setOptionGroup(const QString& id, const QString& group);
    // Removes every tool; call after removeAllBands().
    void removeAllTools();

    // ---- bands ----
    // A menu bar band becomes the window's menu bar (one only). A tool bar docks in `dock`
    // on a new row when `newRow`. `fixed` bands cannot be moved or floated by the user.
    void addBand(const QString& key, BandKind kind, BandDock dock = BandDock::Top, bool newRow = false,
                 bool fixed = false);
    bool hasBand(const QString& key) const;
    QStringList bandKeys() const;
    void removeBand(const QString& key);
    void removeAllBands();
    // Places a copy of tool `id` at the end of band `key`.
    void addToBand(const QString& key, const QString& id);
    // A separator before entry `position` (1-based) as the band stands now.
    void insertBandSeparator(const QString& key, int position);
    // The band's entries in order; "-" for a separator.
    QStringList bandEntries(const QString& key) const;
    int bandToolCount(const QString& key) const;
    void setBandVisible(const QString& key, bool visible);
    bool isBandVisible(const QString& key) const;
    void setBandCaption(const QString& key, const QString& caption);
    BandDock bandDock(const QString& key) const;
    void setBandDock(const QString& key, BandDock dock);
    bool isBandMovable(const QString& key) const;
    // A floating band is a tool window of its own that the caller places (twips, screen).
    void setBandFloating(const QString& key, bool floating);
    bool isBandFloating(const QString& key) const;
    void moveFloatingBand(const QString& key, int leftTwips, int topTwips);
    QRect bandRectTwips(const QString& key) const;
    // Height of the menu bar and the tool bars docked at the top, in twips.
    int dockedTopHeightTwips() const;
    QToolBar* toolBar(const QString& key) const; // null for the menu bar band
    QMenuBar* menuBar() const { return m_menuBar; }

    // ---- menus ----
    // Places a copy of tool `id` at the end of menu tool `menuId`'s drop-down.
    void addToMenu(const QString& menuId, const QString& id);
    void insertMenuSeparator(const QString& menuId, int position);
    QStringList menuEntries(const QString& menuId) const;
    // Pops the menu of tool `menuId` up at a point of the window (twips). Returns at once.
    void popupMenu(const QString& menuId, int xTwips, int yTwips);

    // ---- look ----
    void setBackColor(win::OleColor color);
    void setForeColor(win::OleColor color);
    void setBackgroundPicture(const QPixmap& picture, PictureStyle style);
    void applyMenuFont(const QFont& font);
    void redraw();
    // The drawing switch of the tool bars: while off they keep their last picture; turned on
    // they paint once what changed meanwhile (nothing when they look as they did).
    void setDrawing(bool on);

    QMainWindow* window() const { return m_window; }

signals:
    void toolClick(const QString& id);
    void comboChange(const QString& id);
    void textChange(const QString& id);
    // A key typed in a text tool (13 Enter, 27 Escape, 8 Backspace, else the character).
    void toolKeyPress(const QString& id, int keyAscii);
    // The arrow of a drop-down button was pressed; x, y: its lower left corner (twips, window).
    void dropDownPressed(const QString& id, int xTwips, int yTwips);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    friend class Tool;
    struct Band;
    Band& band(const QString& key) const;
    Band* findBand(const QString& key) const;
    void placeTool(Band& b, Tool* t, QAction* before);
    void applyLook(QWidget* w);
    QPixmap pictureCanvas(const QSize& size, const QColor& base) const;
    void applyDisplay(Tool* t);
    int toolIndex(const Tool* t) const;
    // A tool event being delivered to the program (click, pick, typing). What is removed
    // meanwhile may be the very menu, action or bar delivering it (File > Exit closes the
    // window holding the File menu), so it leaves the window at once and is deleted only
    // once the event has returned.
    struct Delivering {
        explicit Delivering(ToolbarManager* m) : manager(m) { ++manager->m_delivering; }
        ~Delivering() {
            if (manager)
                --manager->m_delivering;
        }
        Delivering(const Delivering&) = delete;
        Delivering& operator=(const Delivering&) = delete;
        QPointer<ToolbarManager> manager; // the window may go while the event is delivered
    };
    void discard(QObject* o);
    void discard(Tool* t);

    QMainWindow* m_window;
    std::vector<Tool*> m_tools;
    std::vector<std::unique_ptr<Band>> m_bands;
    QMenuBar* m_menuBar = nullptr;
    QHash<QString, QActionGroup*> m_groups;
    win::OleColor m_backColor = 0;
    win::OleColor m_foreColor = 0;
    bool m_hasBackColor = false;
    bool m_hasForeColor = false;
    QPixmap m_picture;
    PictureStyle m_pictureStyle = PictureStyle::Tiled;
    int m_delivering = 0;
};

} // namespace widgets
