// Screenshots of every widget, popups open, for a person to look at.

#include "gallery/Gallery.h"
#include "platform/widgets/buttonbar/ButtonBar.h"
#include "platform/widgets/inputs/Calculator.h"
#include "platform/widgets/inputs/DateEdit.h"
#include "platform/widgets/inputs/DateTimePicker.h"
#include "platform/widgets/inputs/NumberEdit.h"
#include "platform/widgets/panes/PaneHost.h"
#include "platform/widgets/statusbar/PanelStatusBar.h"
#include "platform/widgets/tabs/TabStrip.h"
#include "platform/widgets/toolbar/ButtonStrip.h"
#include "platform/widgets/toolbar/ToolbarManager.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFrame>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace widgets;

namespace {

// The window's picture with the open pop-ups painted where they stand (the picture grows
// to hold pop-ups that reach past the window).
QImage Shot(QWidget* window, const QList<QWidget*>& popups, const QString& name) {
    // Kept in the window's coordinates with the window at the origin. An 800x600 window with a
    // pop-up at (700, 500) sized 200x300 gives 900x800; a pop-up starting 30 pixels left of the
    // window makes the left edge -30.
    QRect area(QPoint(0, 0), window->size());
    // The pop-ups must be top-level widgets: only then is pos() a screen position that
    // mapFromGlobal can turn into window coordinates. Null or hidden entries are skipped here and
    // in the drawing loop alike.
    for (QWidget* w : popups)
        if (w && w->isVisible())
            area |= QRect(window->mapFromGlobal(w->pos()), w->size());
    // A new QImage holds undefined pixels, and the corners that neither window nor pop-up covers
    // are never painted, so the fill is needed.
    QImage img(area.size(), QImage::Format_ARGB32);
    img.fill(Qt::white);
    {
        // The block ends the painter before the image is saved and returned.
        QPainter p(&img);
        // Shifting by the area's corner keeps everything inside the image: with a left edge of -30
        // the window is drawn at x = 30 and that pop-up at 0.
        p.drawPixmap(-area.topLeft(), window->grab());
        for (QWidget* w : popups)
            if (w && w->isVisible())
                p.drawPixmap(window->mapFromGlobal(w->pos()) - area.topLeft(), w->grab());
    }
    // QImage::save does not create folders; mkpath also succeeds when the path already exists.
    QDir().mkpath(QStringLiteral(QZ_SCREENSHOT_DIR));
    img.save(QStringLiteral(QZ_SCREENSHOT_DIR "/%1.png").arg(name));
    return img;
}

// Each test gets a fresh window, so colours, tab sizes and values changed in one do not show in
// another's pictures.
struct Gallery : ::testing::Test {
    gallery::GalleryWindow w;
    void SetUp() override {
        w.show();
        // A fatal failure in SetUp keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        QCoreApplication::processEvents();
        w.placeOverlays();
    }
};

} // namespace

TEST_F(Gallery, MainWindowWithEveryWidget) {
    const QImage img = Shot(&w, {}, QStringLiteral("gallery-main"));
    // With no pop-ups the area stays the window's own rectangle.
    EXPECT_EQ(img.size(), w.size());
    EXPECT_EQ(img.pixelColor(0, img.height() / 2).alpha(), 255);
    EXPECT_EQ(w.status->count(), 8);
    EXPECT_EQ(w.panes->keys(), QStringList({"Bar", "Title", "Tree", "Sched", "Grid"}));
    Shot(w.buttonBar, {}, QStringLiteral("buttonbar"));
    Shot(w.filterTabs, {}, QStringLiteral("tabstrip-filters"));
    Shot(w.scheduleStrip, {}, QStringLiteral("buttonstrip-schedule"));
    Shot(w.status, {}, QStringLiteral("statusbar-panels"));
    // The changed size stays on the widget, so this comes after the ordinary tab picture.
    w.filterTabs->setFixedTabSize(900, 15);
    Shot(w.filterTabs, {}, QStringLiteral("tabstrip-thin-line"));
    w.buttonBar->setCurrentGroup(2);
    Shot(w.buttonBar, {}, QStringLiteral("buttonbar-small-icons"));
}

TEST_F(Gallery, MenusAndDropDownsOpen) {
    QMenu* file = w.tools->tool(QStringLiteral("ID_mnuFile"))->menu();
    w.tools->popupMenu(QStringLiteral("ID_mnuFile"), 0, 300);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(file));
    Shot(&w, {file}, QStringLiteral("toolbar-file-menu"));
    file->close();

    QMenu* summary = w.tools->tool(QStringLiteral("ID_SUMMARY"))->menu();
    QToolBar* standard = w.tools->toolBar(QStringLiteral("TOOL_STANDARD"));
    QWidget* button = standard->widgetForAction(w.tools->tool(QStringLiteral("ID_SUMMARY"))->action());
    // popup() returns at once, where exec() would block the test until the menu closed.
    summary->popup(button->mapToGlobal(QPoint(0, button->height())));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(summary));
    Shot(&w, {summary}, QStringLiteral("toolbar-dropdown-button"));
    summary->close();

    auto* combo =
        qobject_cast<QComboBox*>(standard->widgetForAction(w.tools->tool(QStringLiteral("ID_CBOSTYLE"))->action()));
    ASSERT_TRUE(combo);
    combo->showPopup();
    // The view sits inside a separate top-level container; that container is what gets exposed and
    // what Shot can place.
    QWidget* list = combo->view()->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
    Shot(&w, {list}, QStringLiteral("toolbar-combo-open"));
    combo->hidePopup();

    w.tools->setBackColor(0xE0F0FF);
    QPixmap shade(8, 32);
    {
        // A new QPixmap is uninitialised, so the gradient covers all of it, and the painter is
        // finished before the pixmap is handed over.
        QPainter p(&shade);
        QLinearGradient g(0, 0, 0, 32);
        g.setColorAt(0, QColor(250, 252, 255));
        g.setColorAt(1, QColor(200, 215, 235));
        p.fillRect(shade.rect(), g);
    }
    w.tools->setBackgroundPicture(shade, PictureStyle::Stretched);
    Shot(&w, {}, QStringLiteral("toolbar-coloured"));
}

TEST_F(Gallery, FieldPopupsOpen) {
    w.inputs.date->openCalendar();
    // Pop-ups below the small offscreen screen are shown but never exposed: grabbed all the same.
    ASSERT_TRUE(w.inputs.date->calendarPopup()->isVisible());
    Shot(&w, {w.inputs.date->calendarPopup()}, QStringLiteral("dateedit-calendar"));
    w.inputs.date->calendarPopup()->hide();

    w.inputs.amount->openDropDown();
    ASSERT_TRUE(w.inputs.amount->calculator()->isVisible());
    Shot(&w, {w.inputs.amount->calculator()}, QStringLiteral("numberedit-calculator"));
    w.inputs.amount->calculator()->hide();

    w.inputs.amount->setValue(-42.5);
    // Grabbing the parent shows the amount field together with its sibling fields.
    QWidget* fields = w.inputs.amount->parentWidget();
    Shot(fields, {}, QStringLiteral("inputs"));

    QDateTimeEdit* stamp = w.inputs.stamp->editor();
    QCalendarWidget* cal = stamp->calendarWidget();
    // calendarWidget() is null unless the editor has its calendar pop-up turned on.
    ASSERT_TRUE(cal);
    // A click on the picker's arrow opens its calendar.
    QStyleOptionComboBox opt;
    // The style computes the arrow from the option's rectangle, which initFrom copies from the
    // editor. An editor with a calendar pop-up is laid out as a combo box, hence CC_ComboBox.
    opt.initFrom(stamp);
    opt.subControls = QStyle::SC_All;
    const QRect arrow = stamp->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, stamp);
    QTest::mouseClick(stamp, Qt::LeftButton, {}, arrow.center());
    QWidget* popup = cal->window();
    EXPECT_TRUE(popup->isVisible());
    Shot(&w, {popup}, QStringLiteral("datetimepicker-calendar"));
    popup->hide();
}
