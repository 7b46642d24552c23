#pragma once
// The main window's title strip: the home button, the scroller that holds the grid pane's
// filter tabs under the catalog's caption, and the catalog's large icon at the right. The
// strip follows the catalog switch itself: the caption of the catalog to come is set
// hidden before the switch and shown, laid out anew, once the switch is done. The window
// attaches the strip to the "Title" pane.

#include "mainwindow/CatalogSwitcher.h"

#include <QObject>

class PictureBox;
class QLabel;
class QPixmap;
class QPushButton;
class QScrollArea;
class QWidget;
class frmMain;

namespace mainwindow {

class TitlePane : public QObject {
    Q_OBJECT
public:
    // The strip is made as a child of the window; the caller connects the home button.
    TitlePane(frmMain& window, CatalogSwitcher& catalogs);
    ~TitlePane() override;

    QWidget* widget() const { return m_title; }
    QLabel* lblfront() const { return m_lblFront; }
    QPushButton* btnHome() const { return m_btnHome; }
    QLabel* imgCat() const { return m_imgCat; }
    // Where the grid pane's filter tabs go: the scroller's content, under the caption.
    QWidget* tabsHolder() const;

    // Places home button, scroller, filter tabs, caption and icon for the strip's size.
    void LayoutTitlePane();
    // The catalog's large icon, or the program's own on the start page.
    void setCatalogImage(const QPixmap& image);
    void showProgramIcon();
    // The program's 16-pixel icon, also made the window's icon; null when there is none.
    QPixmap programIcon();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void captionAboutToChange(long oldId, long newId);
    void follow(long id);

    frmMain& m_window;
    CatalogSwitcher& m_catalogs;
    QWidget* m_title = nullptr;
    QLabel* m_lblFront = nullptr;
    QPushButton* m_btnHome = nullptr;
    QLabel* m_imgCat = nullptr;
    QScrollArea* m_scrTabs = nullptr;
    PictureBox* m_picIcon = nullptr; // hidden: the program's icon is read from it
};

} // namespace mainwindow
