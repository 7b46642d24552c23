#pragma once
// A bar of button groups stacked one above the other: a click on a group's caption opens
// it and shows its buttons, with large (28 px) or small (16 px) icons as the group asks.
// Groups are numbered from 1 and may carry a key; buttons are keyed across the whole bar.
// One button at most shows pressed; the program sets or clears it. Keys are found
// ignoring case; a taken key raises error 35602, an unknown key or number 35601.

#include "platform/win/OleColor.h"

#include <QFont>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QSet>
#include <QWidget>

#include <optional>

#include <vector>

class QToolBox;
class QToolButton;

namespace widgets {

class ButtonBar : public QWidget {
    Q_OBJECT
public:
    explicit ButtonBar(QWidget* parent = nullptr);

    // Pictures by 1-based image number; large ones show at 28 px, small ones at 16 px.
    void setLargeImages(const QList<QPixmap>& images);
    void setSmallImages(const QList<QPixmap>& images);
    QList<QPixmap> largeImages() const { return m_large; }
    QList<QPixmap> smallImages() const { return m_small; }

    // Adds a group before number `position` (0: at the end); returns its number.
    int addGroup(const QString& caption, const QString& toolTip = QString(), bool smallIcons = false, int position = 0,
                 const QString& key = QString());
    // Removes group `number` with its buttons.
    void removeGroup(int number);
    int groupCount() const { return int(m_groups.size()); }
    int groupIndex(const QString& key) const;
    QString groupCaption(int number) const;
    bool groupSmallIcons(int number) const;
    int currentGroup() const; // 0 without groups
    void setCurrentGroup(int number);

    void addButton(int group, const QString& key, const QString& caption, int largeImage = 0, int smallImage = 0,
                   const QString& toolTip = QString());
    void removeButton(const QString& key);
    bool hasButton(const QString& key) const;
    int buttonGroup(const QString& key) const;
    QStringList buttonKeys(int group) const;
    QString buttonCaption(const QString& key) const;
    QString buttonToolTip(const QString& key) const;
    QToolButton* button(const QString& key) const;
    // The button's large image number, 0 for none or an unknown key.
    int buttonLargeImage(const QString& key) const;

    // Sections as a designer edits them: a tag of the caller's, the caption, and the style
    // (0 large icons, 1 small ones).
    QString groupTag(int number) const;
    void setGroupTag(int number, const QString& tag);
    void setGroupCaption(int number, const QString& caption);
    int groupStyle(int number) const { return groupSmallIcons(number) ? 1 : 0; }
    void setGroupStyle(int number, int style);

    // A section's items by position from 1: each with a tag of the caller's and its pictures
    // named by keys of the keyed image collections below. An item gets a bar-wide key of
    // its own, which the keyed calls above take.
    int itemCount(int group) const { return int(buttonKeys(group).size()); }
    int addItem(int group, const QString& caption, const QString& largeKey, const QString& smallKey);
    void removeItem(int group, int position);
    QString itemKey(int group, int position) const;
    QString itemTag(int group, int position) const;
    void setItemTag(int group, int position, const QString& tag);
    QString itemCaption(int group, int position) const;
    void setItemCaption(int group, int position, const QString& caption);
    void setItemIconKeys(int group, int position, const QString& largeKey, const QString& smallKey);
    QString itemLargeIconKey(int group, int position) const;

    // Two picture collections by key (large and small); adding a taken key raises 35602.
    void addKeyedLargeImage(const QString& key, const QPixmap& picture);
    void addKeyedSmallImage(const QString& key, const QPixmap& picture);
    bool hasKeyedLargeImage(const QString& key) const { return m_keyedLarge.contains(key); }
    void clearKeyedImages();

    // The pressed button's key, empty when none.
    QString pressed() const { return m_pressed; }
    void setPressed(const QString& key);
    void clearPressed() { setPressed(QString()); }

    void setBackColor(win::OleColor color);
    void setForeColor(win::OleColor color);
    // The font of the buttons and of the group captions, also of those added later; until
    // set they follow the bar's own.
    void setButtonFont(const QFont& font);
    void setGroupFont(const QFont& font);

    // What lies at a point of the bar (twips, the bar's own coordinates): 1 a section's
    // header, 2 an item of the current section, 3 the current section's free area, 0 else.
    int hitTest(double xTwips, double yTwips) const;
    // The section (number from 1) and the current section's item (position from 1) at a
    // point, 0 for none.
    int groupAtPoint(double xTwips, double yTwips) const;
    int itemAtPoint(double xTwips, double yTwips) const;

    // Wide enough for every button's and group's caption, whole.
    QSize minimumSizeHint() const override;

signals:
    void buttonClick(const QString& key);
    void groupChange(int number);
    // A mouse button pressed over the bar: button 1 left, 2 right, 4 middle; shift 1 Shift,
    // 2 Ctrl, 4 Alt; the point in twips in the bar's coordinates.
    void mouseDown(int button, int shift, double xTwips, double yTwips);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Group {
        QString key;
        QString caption;
        bool smallIcons;
        QWidget* page;
        QString tag = {};
    };
    struct Button {
        QString key;
        QToolButton* button;
        int largeImage;
        int smallImage;
        QString tag;
        QString largeKey; // pictures of the keyed collections, when set
        QString smallKey;
    };
    Button& itemAt(int group, int position);
    const Button& itemAt(int group, int position) const;
    void checkGroup(int number) const;
    int groupOfPage(const QWidget* page) const;
    const Button* findButton(const QString& key) const;
    void applyImage(const Button& b);
    void addKeyedImage(QHash<QString, QPixmap>& images, const QString& key, const QPixmap& picture);
    QWidget* widgetAtTwips(double xTwips, double yTwips) const;
    void watchMouse(QWidget* w);

    QToolBox* m_box;
    std::vector<Group> m_groups;
    std::vector<Button> m_buttons;
    // The buttons' keys case-folded: a bar of hundreds of buttons is filled without
    // comparing each new key with every key before it.
    QSet<QString> m_keys;
    QList<QPixmap> m_large;
    QList<QPixmap> m_small;
    QHash<QString, QPixmap> m_keyedLarge, m_keyedSmall;
    int m_lastItem = 0;
    QString m_pressed;
    std::optional<QFont> m_buttonFont, m_groupFont;
};

} // namespace widgets
