// The keyed button strip and the grouped button bar.

#include "WidgetErrorOf.h"
#include "gallery/Gallery.h"
#include "platform/widgets/buttonbar/ButtonBar.h"
#include "platform/widgets/toolbar/ButtonStrip.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalSpy>
#include <QToolBox>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace widgets;
using widgetstest::ErrorOf;

// Checks two keyed button containers through their public calls, their signals and the Qt widgets
// they hold. Keys match whatever their case, the containers' own positions count from 1, and
// refused calls are compared by number: 35602 for a key already taken, 35601 for a key or position
// that does not exist. The strip tests start from the gallery's schedule strip, while the bar
// tests build their own groups. Several checks follow a removal, because later positions then move
// down by one. Geometry is in twips, 15 to the pixel.
TEST(ButtonStrip, KeysFindHiddenButtonsAndPlaceholdersKeepTheirWidth) {
    ButtonStrip strip;
    gallery::BuildScheduleStrip(strip);
    strip.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip));
    EXPECT_TRUE(strip.hasButton(QStringLiteral("print")));
    EXPECT_FALSE(strip.isButtonVisible(QStringLiteral("PRINT")));
    // A hidden button stays in the strip, so its key still answers; only its rectangle is empty.
    EXPECT_TRUE(strip.rectTwips(QStringLiteral("PRINT")).isEmpty());
    EXPECT_EQ(strip.image(QStringLiteral("Print")), 3);
    // 1800 twips are 120 pixels at 15 to the pixel; the laid-out rectangle must agree with the
    // width asked for.
    EXPECT_EQ(strip.widthTwips(QStringLiteral("DATEBOX")), 1800);
    EXPECT_EQ(strip.rectTwips(QStringLiteral("DATEBOX")).width(), 1800);
    EXPECT_EQ(strip.indexOf(QStringLiteral("datebox")), 6);
    EXPECT_EQ(ErrorOf([&] { strip.addButton(QStringLiteral("daysdown"), StripStyle::Plain); }), 35602);
    EXPECT_EQ(ErrorOf([&] { strip.setValue(QStringLiteral("NOPE"), 1); }), 35601);
    EXPECT_EQ(strip.count(), 7);
    // DATEBOX stands at 6 of 7, so PRINT drops from 7 to 6 when it goes.
    strip.removeButton(QStringLiteral("DATEBOX"));
    EXPECT_EQ(strip.indexOf(QStringLiteral("PRINT")), 6);
    strip.clear();
    EXPECT_EQ(strip.count(), 0);
    EXPECT_TRUE(strip.actions().isEmpty());
}

TEST(ButtonStrip, PressingOneOptionReleasesTheOther) {
    ButtonStrip strip;
    gallery::BuildScheduleStrip(strip);
    QSignalSpy clicks(&strip, &ButtonStrip::buttonClick);
    EXPECT_EQ(strip.value(QStringLiteral("DAYSDOWN")), 1);
    // actions() counts from 0, so this is the fourth action; the checks below show it to be
    // DAYSACROSS.
    auto* across = qobject_cast<QToolButton*>(strip.widgetForAction(strip.actions().at(3)));
    ASSERT_TRUE(across);
    across->click();
    EXPECT_EQ(strip.value(QStringLiteral("DAYSACROSS")), 1);
    EXPECT_EQ(strip.value(QStringLiteral("DAYSDOWN")), 0);
    across->click(); // pressing the pressed option keeps it pressed
    EXPECT_EQ(strip.value(QStringLiteral("DAYSACROSS")), 1);
    // Both clicks are reported, though the second changed no value.
    ASSERT_EQ(clicks.size(), 2);
    EXPECT_EQ(clicks.at(0).at(0).toString(), QStringLiteral("DAYSACROSS"));
    strip.setValue(QStringLiteral("daysdown"), 1);
    EXPECT_EQ(strip.value(QStringLiteral("DAYSACROSS")), 0);
}

TEST(ButtonBar, GroupsByPositionAndOnePressedButton) {
    ButtonBar bar;
    bar.addGroup(QStringLiteral("Design"));
    bar.addGroup(QStringLiteral("Sales"), QStringLiteral("Sales catalogs"));
    bar.addGroup(QStringLiteral("Stock"), QStringLiteral("Stock catalogs"), true);
    bar.addButton(2, QStringLiteral("K1"), QStringLiteral("Customers"), 1, 1, QStringLiteral("Sales: Customers"));
    bar.addButton(3, QStringLiteral("K2"), QStringLiteral("Products"), 2, 1);
    EXPECT_EQ(ErrorOf([&] { bar.addButton(2, QStringLiteral("k1"), QStringLiteral("x")); }), 35602);
    EXPECT_EQ(ErrorOf([&] { bar.addButton(4, QStringLiteral("K9"), QStringLiteral("x")); }), 35601);

    bar.removeGroup(1); // the design-time group goes; the others move up
    EXPECT_EQ(bar.groupCount(), 2);
    // K2 went into group 3, which is group 2 now; the small-icon setting moves along with the
    // group.
    EXPECT_EQ(bar.buttonGroup(QStringLiteral("k2")), 2);
    EXPECT_TRUE(bar.groupSmallIcons(2));
    EXPECT_EQ(bar.button(QStringLiteral("K2"))->iconSize(), QSize(16, 16));
    EXPECT_EQ(bar.button(QStringLiteral("K1"))->iconSize(), QSize(28, 28));
    EXPECT_EQ(bar.buttonToolTip(QStringLiteral("K1")), QStringLiteral("Sales: Customers"));

    QSignalSpy clicks(&bar, &ButtonBar::buttonClick);
    bar.setPressed(QStringLiteral("k1"));
    // The key comes back as it was added, not as setPressed was given it.
    EXPECT_EQ(bar.pressed(), QStringLiteral("K1"));
    bar.button(QStringLiteral("K2"))->click();
    EXPECT_EQ(bar.pressed(), QStringLiteral("K2"));
    EXPECT_FALSE(bar.button(QStringLiteral("K1"))->isChecked());
    // Only the click counts: setPressed above changed the pressed button without emitting
    // buttonClick.
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks.at(0).at(0).toString(), QStringLiteral("K2"));
    bar.clearPressed();
    EXPECT_FALSE(bar.button(QStringLiteral("K2"))->isChecked());
    bar.removeGroup(2);
    EXPECT_FALSE(bar.hasButton(QStringLiteral("K2")));
}

// A focused button opens with Enter as with Space or a click; other keys open nothing.
TEST(ButtonBar, EnterOnAFocusedButtonClicksIt) {
    ButtonBar bar;
    bar.addGroup(QStringLiteral("Sales"));
    bar.addButton(1, QStringLiteral("K1"), QStringLiteral("Customers"));
    bar.addButton(1, QStringLiteral("K2"), QStringLiteral("Orders"));
    bar.show();
    QSignalSpy clicks(&bar, &ButtonBar::buttonClick);
    QToolButton* orders = bar.button(QStringLiteral("K2"));
    orders->setFocus();
    // The counts are running totals over one spy: A leaves 0, Return makes 1, Enter 2 and Space 3.
    const struct {
        Qt::Key key;
        int clicks;
    } keys[] = {{Qt::Key_A, 0}, {Qt::Key_Return, 1}, {Qt::Key_Enter, 2}, {Qt::Key_Space, 3}};
    for (const auto& k : keys) {
        QTest::keyClick(orders, k.key);
        EXPECT_EQ(clicks.size(), k.clicks) << int(k.key);
    }
    EXPECT_EQ(bar.pressed(), QStringLiteral("K2"));
}

// A click on a button leaves the keys where they were (the grid beside the bar): the page's
// scroll area took them, and the grid's arrows went nowhere after a catalog's click.
TEST(ButtonBar, AClickLeavesTheKeysWhereTheyWere) {
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* bar = new ButtonBar;
    auto* grid = new QLineEdit;
    layout->addWidget(bar);
    layout->addWidget(grid);
    bar->addGroup(QStringLiteral("Sales"));
    bar->addButton(1, QStringLiteral("K1"), QStringLiteral("Customers"));
    window.show();
    window.activateWindow();
    // hasFocus is true only in the active window, so without this wait the focus checks could fail
    // whatever the bar does.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    grid->setFocus();
    ASSERT_TRUE(grid->hasFocus());
    QSignalSpy clicks(bar, &ButtonBar::buttonClick);
    QTest::mouseClick(bar->button(QStringLiteral("K1")), Qt::LeftButton);
    EXPECT_EQ(clicks.size(), 1);
    EXPECT_TRUE(grid->hasFocus()) << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                                                   : "nothing");
}

TEST(ButtonBar, CaptionsShowTheirAmpersandsAsWritten) {
    ButtonBar bar;
    bar.addGroup(QStringLiteral("Formats & Settings"));
    bar.addButton(1, QStringLiteral("K1"), QStringLiteral("R&D Projects"));
    EXPECT_EQ(bar.groupCaption(1), QStringLiteral("Formats & Settings"));
    EXPECT_EQ(bar.buttonCaption(QStringLiteral("K1")), QStringLiteral("R&D Projects"));
    // What the tool box and the button draw: every "&" a character, none an access key.
    const auto* box = bar.findChild<QToolBox*>();
    ASSERT_NE(box, nullptr);
    // Qt reads a single & as an access key marker and draws && as one &, so the captions are
    // doubled for the widgets while the getters return them as given. Group 1 of the bar is item 0
    // of the tool box.
    EXPECT_EQ(box->itemText(0), QStringLiteral("Formats && Settings"));
    EXPECT_EQ(bar.button(QStringLiteral("K1"))->text(), QStringLiteral("R&&D Projects"));
}

TEST(ButtonBar, DesignedSectionsAndItemsByPositionWithKeyedPictures) {
    ButtonBar bar;
    bar.addGroup(QStringLiteral("Items"));
    bar.setGroupTag(1, QStringLiteral("0"));
    const int second = bar.addGroup(QStringLiteral("Admin"));
    bar.setGroupTag(second, QStringLiteral("7"));
    // Style 1 marks the small-icon section; group 1 stays at 0, so the two sections pick from
    // different picture lists.
    bar.setGroupStyle(second, 1);
    bar.setGroupCaption(1, QStringLiteral("Sales"));
    EXPECT_EQ(bar.groupCaption(1), QStringLiteral("Sales"));
    EXPECT_EQ(bar.groupTag(second), QStringLiteral("7"));
    EXPECT_EQ(bar.groupStyle(1), 0);
    EXPECT_EQ(bar.groupStyle(second), 1);

    // Different colours and sizes let one pixel tell which picture was taken: red from the large
    // list, blue from the small one.
    QPixmap red(28, 28), blue(16, 16);
    red.fill(Qt::red);
    blue.fill(Qt::blue);
    bar.addKeyedLargeImage(QStringLiteral("K3"), red);
    bar.addKeyedSmallImage(QStringLiteral("K3"), blue);
    EXPECT_EQ(ErrorOf([&] { bar.addKeyedLargeImage(QStringLiteral("K3"), red); }), 35602);

    // Items are counted within their own group, so C in the second group is 1 again. K9 has no
    // picture, yet its item is added.
    EXPECT_EQ(bar.addItem(1, QStringLiteral("A"), QStringLiteral("K3"), QStringLiteral("K3")), 1);
    EXPECT_EQ(bar.addItem(1, QStringLiteral("B"), QStringLiteral("K9"), QStringLiteral("K9")), 2);
    EXPECT_EQ(bar.addItem(second, QStringLiteral("C"), QStringLiteral("K3"), QStringLiteral("K3")), 1);
    bar.setItemTag(1, 2, QStringLiteral("5"));
    bar.setItemCaption(1, 2, QStringLiteral("B & Co"));
    EXPECT_EQ(bar.itemCaption(1, 2), QStringLiteral("B & Co"));
    // Large pictures in a large-icon section, small ones in a small-icon section; an unknown key shows none.
    EXPECT_EQ(bar.button(bar.itemKey(1, 1))->icon().pixmap(28, 28).toImage().pixelColor(5, 5), QColor(Qt::red));
    EXPECT_TRUE(bar.button(bar.itemKey(1, 2))->icon().isNull());
    EXPECT_EQ(bar.button(bar.itemKey(second, 1))->icon().pixmap(16, 16).toImage().pixelColor(5, 5), QColor(Qt::blue));

    bar.removeItem(1, 1);
    EXPECT_EQ(bar.itemCount(1), 1);
    // The tag was set on B at position 2; with A removed, B is item 1 and keeps it, and position 2
    // no longer exists.
    EXPECT_EQ(bar.itemTag(1, 1), QStringLiteral("5"));
    EXPECT_EQ(ErrorOf([&] { bar.itemTag(1, 2); }), 35601);
    bar.clearKeyedImages();
    EXPECT_FALSE(bar.hasKeyedLargeImage(QStringLiteral("K3")));
    EXPECT_TRUE(bar.button(bar.itemKey(second, 1))->icon().isNull());
}

TEST(ButtonBar, HitTestAndMouseButtonsInTwips) {
    ButtonBar bar;
    bar.addGroup(QStringLiteral("Items"));
    bar.addGroup(QStringLiteral("Admin"));
    bar.addItem(1, QStringLiteral("Customers"), QString(), QString());
    bar.addItem(1, QStringLiteral("Orders"), QString(), QString());
    bar.resize(105, 313);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    // Maps a point of a widget inside the bar to bar coordinates and then to twips: pixel (4, 5)
    // in a button at (0, 30) gives (60, 525).
    const auto twips = [&](QWidget* w, QPoint at) {
        const QPoint p = w->mapTo(&bar, at);
        return std::pair{p.x() * 15.0, p.y() * 15.0};
    };
    QList<QAbstractButton*> headers =
        bar.findChild<QToolBox*>()->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly);
    // findChildren promises no order on screen, so the headers are sorted from top to bottom
    // before being used as first and second.
    std::sort(headers.begin(), headers.end(), [](auto* l, auto* r) { return l->y() < r->y(); });
    ASSERT_EQ(headers.size(), 2);
    QToolButton* orders = bar.button(bar.itemKey(1, 2));
    QWidget* page = orders->parentWidget();

    // Expected results for one point: hit is 1 on a header, 2 on an item, 3 on free page area and
    // 0 outside; group and item are 0 where none applies.
    struct Case {
        const char* what;
        std::pair<double, double> at;
        int hit, group, item;
    };
    // The outside points lie 10 pixels beyond an edge: -150 / 15 = -10 to the left, and (313 * 15
    // + 150) / 15 = 323 for a bar 313 high.
    const Case cases[] = {
        {"first header", twips(headers[0], headers[0]->rect().center()), 1, 1, 0},
        {"second header", twips(headers[1], headers[1]->rect().center()), 1, 2, 0},
        {"an item", twips(orders, orders->rect().center()), 2, 1, 2},
        {"free area", twips(page, QPoint(page->width() / 2, page->height() - 3)), 3, 1, 0},
        {"outside", {-150.0, 30.0}, 0, 0, 0},
        {"below the bar", {30.0, 313 * 15.0 + 150}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(bar.hitTest(c.at.first, c.at.second), c.hit);
        EXPECT_EQ(bar.groupAtPoint(c.at.first, c.at.second), c.group);
        EXPECT_EQ(bar.itemAtPoint(c.at.first, c.at.second), c.item);
    }

    QSignalSpy downs(&bar, &ButtonBar::mouseDown);
    QTest::mouseClick(orders, Qt::RightButton, Qt::NoModifier, QPoint(4, 5));
    QTest::mouseClick(headers[1], Qt::LeftButton, Qt::ShiftModifier, QPoint(4, 5));
    ASSERT_EQ(downs.size(), 2);
    const auto [ox, oy] = twips(orders, QPoint(4, 5));
    // The arguments are mouse button, shift state, x and y; a right click without modifiers gives
    // 2 and 0, a left click with Shift 1 and 1.
    EXPECT_EQ(downs[0], (QVariantList{2, 0, ox, oy}));
    EXPECT_EQ(downs[1].at(0).toInt(), 1);
    EXPECT_EQ(downs[1].at(1).toInt(), 1);
    // An item added later is found and reports its clicks too.
    bar.setCurrentGroup(1);
    // The click on the second header opened its page, so group 1 is brought back and given time to
    // lay out before the item is added.
    QTest::qWait(20);
    bar.addItem(1, QStringLiteral("Stock"), QString(), QString());
    QToolButton* stock = bar.button(bar.itemKey(1, 3));
    const auto [sx, sy] = twips(stock, stock->rect().center());
    // The test runs no events between adding and asking, so the hit test must already know the new
    // item's place.
    EXPECT_EQ(bar.itemAtPoint(sx, sy), 3);
    QTest::mouseClick(bar.button(bar.itemKey(1, 3)), Qt::RightButton);
    EXPECT_EQ(downs.size(), 3);
}
