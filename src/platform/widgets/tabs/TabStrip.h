#pragma once
// A row of tabs over a client area other controls are laid on. Tabs are numbered from 1
// and may carry a key (found ignoring case). A change of tab, by the user or by program,
// is announced first and can be cancelled; the selection then stays. The tab row can be
// given a fixed tab height and width (a height of a pixel or so leaves a thin line) and
// returned to automatic sizing. Geometry is in twips, colours are OLE colours. A taken
// key raises error 35602, an unknown key or number 35601.

#include "platform/win/OleColor.h"

#include <QWidget>

class QTabBar;

namespace widgets {

class TabStripBar;

class TabStrip : public QWidget {
    Q_OBJECT
public:
    explicit TabStrip(QWidget* parent = nullptr);

    // Adds a tab before number `position` (0: at the end); returns its number.
    int addTab(const QString& caption, const QString& key = QString(), int position = 0);
    void removeTab(int number);
    void clear();
    int count() const;
    int indexOf(const QString& key) const; // raises 35601 when missing
    QString key(int number) const;
    QString caption(int number) const;
    void setCaption(int number, const QString& caption);
    QString toolTip(int number) const;
    void setToolTip(int number, const QString& tip);

    // The selected tab's number, 0 without tabs; during beforeChange still the tab being
    // left. Selecting by program goes through the same before-change and click as a
    // click; returns false when cancelled.
    int selected() const;
    bool setSelected(int number);

    // Height of the tab row (twips).
    int tabRowHeightTwips() const;
    // Fixed tab size (twips); 0 for either means automatic.
    void setFixedTabSize(int widthTwips, int heightTwips);
    void setAutomaticTabSize() { setFixedTabSize(0, 0); }
    // The area below the tab row, in the strip (twips).
    QRect clientRectTwips() const;

    void setBackColor(win::OleColor color);
    void setForeColor(win::OleColor color);
    // Setting 1: the selected tab shows its caption in the second text colour and the
    // second font (the strip's font, bold when asked); off, every tab looks alike.
    void setSelectedLook(bool on);
    void setSelectedForeColor(win::OleColor color);
    void setSelectedFontBold(bool bold);
    bool selectedLook() const;
    QColor selectedForeColor() const; // invalid until set
    QFont selectedFont() const;
    QTabBar* tabBar() const;

signals:
    // Tab `number` is about to become selected; set *cancel to keep the current one.
    void beforeChange(int number, bool* cancel);
    void click();
    void clientAreaChanged();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void checkNumber(int number) const;
    void changed(int index);
    void layoutBar();
    void remeasure();

    TabStripBar* m_bar;
    int m_current = -1;
    bool m_internal = false;
};

} // namespace widgets
