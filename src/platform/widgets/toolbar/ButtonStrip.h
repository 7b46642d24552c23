#pragma once
// A keyed strip of buttons, as a form or a grid carries for its own commands. Buttons are
// plain, check (pressed 1 / released 0), option group (a run of neighbouring option
// buttons releases the others when one is pressed), separators, or placeholders: an empty
// width another control is laid over (its rectangle says where). Keys are found ignoring
// case, hidden buttons included. Geometry is in twips. A taken key raises error 35602,
// an unknown one 35601.

#include <QList>
#include <QPixmap>
#include <QToolBar>

#include <vector>

namespace widgets {

enum class StripStyle { Plain, Check, OptionGroup, Separator, Placeholder };

class ButtonStrip : public QToolBar {
    Q_OBJECT
public:
    explicit ButtonStrip(QWidget* parent = nullptr);

    // The pictures buttons show by image index (1-based; 0 none).
    void setImages(const QList<QPixmap>& images);

    // Adds a button before 1-based `position` (0: at the end).
    void addButton(const QString& key, StripStyle style, const QString& caption = QString(), int image = 0,
                   int position = 0);
    void removeButton(const QString& key);
    void clear();
    int count() const { return int(m_buttons.size()); }
    bool hasButton(const QString& key) const;
    QStringList keys() const;
    // 1-based index of a key.
    int indexOf(const QString& key) const;
    StripStyle style(const QString& key) const;

    QString caption(const QString& key) const;
    void setCaption(const QString& key, const QString& caption);
    QString toolTip(const QString& key) const;
    void setToolTip(const QString& key, const QString& tip);
    int image(const QString& key) const;
    void setImage(const QString& key, int image);
    // 1 pressed, 0 released (check and option buttons).
    int value(const QString& key) const;
    void setValue(const QString& key, int value);
    bool isButtonEnabled(const QString& key) const;
    void setButtonEnabled(const QString& key, bool on);
    bool isButtonVisible(const QString& key) const;
    void setButtonVisible(const QString& key, bool on);
    // Width of a placeholder (twips); other buttons size themselves.
    int widthTwips(const QString& key) const;
    void setWidthTwips(const QString& key, int twips);
    // Where the button stands in the strip (twips); empty while hidden.
    QRect rectTwips(const QString& key) const;

signals:
    void buttonClick(const QString& key);

private:
    struct Button {
        QString key;
        StripStyle style;
        QAction* action;
        QWidget* placeholder = nullptr;
        int image = 0;
        int widthTwips = 0;
    };
    Button& find(const QString& key);
    const Button& find(const QString& key) const;
    int slot(const QString& key) const;
    void pressed(const QString& key);

    std::vector<Button> m_buttons;
    QList<QPixmap> m_images;
};

} // namespace widgets
