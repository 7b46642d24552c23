// Pane host, tab strip and panel status bar.

#include "WidgetErrorOf.h"
#include "platform/widgets/common/Mnemonics.h"
#include "platform/widgets/panes/PaneHost.h"
#include "platform/widgets/statusbar/PanelStatusBar.h"
#include "platform/widgets/tabs/TabStrip.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace widgets;
using widgetstest::ErrorOf;

// Keys are compared without regard to case but keep the spelling they were given. Positions follow
// the layout, so a pane added later can come first: Bar, placed left of Title, takes index 0 and
// moves the others up.
TEST(PaneHost, PanesAreNumberedInLayoutOrderAndSizedInTwips) {
    PaneHost host;
    host.resize(800, 500);
    // The first pane needs no neighbour. Each later one names an existing pane and the side of it
    // on which it goes.
    host.addPane(QStringLiteral("Title"));
    host.addPane(QStringLiteral("Grid"), QStringLiteral("Title"), PaneSide::Below);
    host.addPane(QStringLiteral("Bar"), QStringLiteral("title"), PaneSide::Left);
    EXPECT_EQ(host.keys(), QStringList({"Bar", "Title", "Grid"}));
    EXPECT_EQ(host.indexOf(QStringLiteral("GRID")), 2);
    host.addPane(QStringLiteral("Tree"), QStringLiteral("Grid"), PaneSide::Left);
    EXPECT_EQ(host.keys(), QStringList({"Bar", "Title", "Tree", "Grid"}));

    // Error 35602 means that the key is already taken, whether by adding or by renaming, and 35601
    // that no such pane exists. The count afterwards shows that a refused call leaves no
    // half-added pane behind.
    EXPECT_EQ(ErrorOf([&] { host.addPane(QStringLiteral("bar"), QStringLiteral("Grid")); }), 35602);
    EXPECT_EQ(ErrorOf([&] { host.addPane(QStringLiteral("X"), QStringLiteral("Nope")); }), 35601);
    EXPECT_EQ(ErrorOf([&] { host.rekey(QStringLiteral("Grid"), QStringLiteral("TREE")); }), 35602);
    EXPECT_EQ(host.count(), 4);

    host.show();
    // The sizes are set and measured only once the window is on screen, when Qt has given the
    // panes their real geometry.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    host.setWidthTwips(QStringLiteral("Tree"), 1800);
    // Sizes are held in whole pixels, so a tolerance of 15 twips allows for one pixel.
    EXPECT_NEAR(host.widthTwips(QStringLiteral("Tree")), 1800, 15);
    host.setWidthTwips(QStringLiteral("Bar"), 1200);
    EXPECT_NEAR(host.widthTwips(QStringLiteral("Bar")), 1200, 15);
    // Widening or narrowing Bar must not be paid for by Tree, whose width was set earlier.
    EXPECT_NEAR(host.widthTwips(QStringLiteral("Tree")), 1800, 15);

    // One pane changes its key and its control; the rest stay.
    auto* label = new QLabel(QStringLiteral("start"));
    host.attach(QStringLiteral("Grid"), label);
    // Renaming changes the key only: the attached label stays in the pane and is found under the
    // new key in any case.
    host.rekey(QStringLiteral("Grid"), QStringLiteral("StartUp"));
    EXPECT_EQ(host.control(QStringLiteral("startup")), label);
    // detach hands the control back without a parent, so the caller owns it from here on and has
    // to delete it.
    EXPECT_EQ(host.detach(QStringLiteral("StartUp")), label);
    EXPECT_EQ(host.control(QStringLiteral("StartUp")), nullptr);
    EXPECT_EQ(label->parent(), nullptr);
    delete label;

    host.removePane(QStringLiteral("Tree"));
    EXPECT_EQ(host.keys(), QStringList({"Bar", "Title", "StartUp"}));
    host.removePane(QStringLiteral("Bar"));
    // When Bar goes, the panes after it move down one place, and Title is now at index 0.
    EXPECT_EQ(host.keyAt(0), QStringLiteral("Title"));
}

TEST(PaneHost, ASpanningPaneRunsBesideTheWholeGroupAndALockedHeightStays) {
    PaneHost host;
    host.resize(800, 500);
    host.addPane(QStringLiteral("Title"));
    host.addPane(QStringLiteral("Grid"), QStringLiteral("Title"), PaneSide::Below);
    // The last argument makes Bar span the whole group that Title belongs to, not just Title. The
    // order of the keys is the same as without it, so only the height tells the two layouts apart.
    host.addPane(QStringLiteral("Bar"), QStringLiteral("Title"), PaneSide::Left, true);
    EXPECT_EQ(host.keys(), QStringList({"Bar", "Title", "Grid"}));
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    EXPECT_EQ(host.pane(QStringLiteral("Bar"))->height(), host.height());

    host.setHeightTwips(QStringLiteral("Title"), 900);
    // The lock keeps the height of 900 twips, or 60 pixels, while the host grows from 500 to 700
    // pixels; the other panes take up the difference.
    host.setHeightLocked(QStringLiteral("Title"), true);
    host.resize(900, 700);
    // Lets pending layout events run before the height is measured.
    QCoreApplication::processEvents();
    EXPECT_NEAR(host.heightTwips(QStringLiteral("Title")), 900, 15);
    EXPECT_TRUE(host.isHeightLocked(QStringLiteral("title")));
}

TEST(TabStrip, TabsAreNumberedFromOneAndRemovedByNumber) {
    TabStrip tabs;
    for (const char* t : {"All", "Open", "Closed", "Mine"})
        tabs.addTab(QString::fromLatin1(t), QString::fromLatin1(t).toUpper());
    // Inserting at position 1 returns that number and moves the others up by one, so "All" becomes
    // tab 2 and "Mine" tab 5.
    EXPECT_EQ(tabs.addTab(QStringLiteral("First"), QStringLiteral("FIRST"), 1), 1);
    EXPECT_EQ(tabs.caption(2), QStringLiteral("All"));
    EXPECT_EQ(tabs.indexOf(QStringLiteral("mine")), 5);
    EXPECT_EQ(ErrorOf([&] { tabs.addTab(QStringLiteral("x"), QStringLiteral("open")); }), 35602);
    EXPECT_EQ(ErrorOf([&] { tabs.removeTab(6); }), 35601);
    // Removal renumbers the tabs behind the removed one, so the loop runs from the end. Counting
    // upwards would skip a tab after each removal.
    for (int n = tabs.count(); n >= 2; --n)
        tabs.removeTab(n);
    EXPECT_EQ(tabs.count(), 1);
    EXPECT_EQ(tabs.key(1), QStringLiteral("FIRST"));
    EXPECT_EQ(tabs.selected(), 1);
}

TEST(TabStrip, AnAmpersandThatMarksNoLetterShowsAsItself) {
    TabStrip tabs;
    tabs.addTab(QStringLiteral("Records & Views"), QStringLiteral("A"));
    tabs.addTab(QStringLiteral("&Lines"), QStringLiteral("B"));
    tabs.setCaption(2, QStringLiteral("&Lines & more"));
    // Qt takes a single ampersand as the mark of an access key and shows "&&" as one character.
    // Those that mark no letter are therefore doubled for the tab bar, while caption() returns the
    // text as it was given. The tab bar counts from 0, the strip from 1.
    EXPECT_EQ(tabs.tabBar()->tabText(0), QStringLiteral("Records && Views"));
    EXPECT_EQ(tabs.tabBar()->tabText(1), QStringLiteral("&Lines && more"));
    EXPECT_EQ(tabs.caption(1), QStringLiteral("Records & Views"));
    EXPECT_EQ(tabs.caption(2), QStringLiteral("&Lines & more"));
}

// Captions of one window in turn, after buttons "&Ok", "&Cancel", "&Apply" and "&Delete":
// each keeps its text and gets a key no other caption has.
TEST(Mnemonics, EachCaptionOfAWindowGetsAKeyOfItsOwn) {
    // Each call adds the key it chose to this string, so the cases depend on their order.
    QString taken = QStringLiteral("ocad");
    const struct {
        const char* caption;
        const char* expected;
    } cases[] = {
        {"&Customer", "C&ustomer"}, // C is Cancel's: the next free letter
        {"&City", "C&ity"},
        {"&Order Date", "O&rder Date"}, // O and D (word starts) both taken
        {"&Phone", "&Phone"},           // free: kept
        {"&Notes", "&Notes"},
        {"&Order No.", "Ord&er No."},
        {"&Due", "Due"}, // every letter taken: no key
        {"Ship &to", "Ship &to"},
        {"R&&D &team", "R&&D tea&m"}, // the literal "&&" stays, D after it is never a key
        {"Records & Views", "Records & Views"}, // no key: none added
        {"&Pay 2", "Pay &2"},
    };
    // The search tries the marked letter, then the starts of words, then the other letters from
    // left to right. "&Order No." finds o, n, r and d taken and gets e. "&Pay 2" gets 2 although y
    // is free, because a word start comes first.
    for (const auto& c : cases)
        EXPECT_EQ(captionWithFreeKey(QString::fromLatin1(c.caption), taken), QString::fromLatin1(c.expected))
            << c.caption;
    EXPECT_EQ(taken, QStringLiteral("ocaduirpnetm2"));
    // The doubled ampersand is passed over as text, and the key is returned in lower case.
    EXPECT_EQ(accessKeyOf(QStringLiteral("R&&D s&Pend")), QLatin1Char('p'));
    EXPECT_TRUE(accessKeyOf(QStringLiteral("Records & Views")).isNull());
}

TEST(TabStrip, ACancelledChangeKeepsTheSelection) {
    TabStrip tabs;
    tabs.resize(400, 200);
    for (const char* t : {"All", "Open", "Closed"})
        tabs.addTab(QString::fromLatin1(t));
    tabs.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tabs));
    QSignalSpy clicks(&tabs, &TabStrip::click);
    bool refuse = true;
    QList<int> leaving; // the tab still selected while the change is announced
    // The handler takes refuse by reference, so changing it later makes the same handler allow the
    // change.
    QObject::connect(&tabs, &TabStrip::beforeChange, [&](int, bool* cancel) {
        leaving << tabs.selected();
        *cancel = refuse;
    });
    // The tab bar's index 2 is the strip's tab 3, the same one that setSelected asks for next.
    QTest::mouseClick(tabs.tabBar(), Qt::LeftButton, {}, tabs.tabBar()->tabRect(2).center());
    EXPECT_EQ(tabs.selected(), 1);
    EXPECT_FALSE(tabs.setSelected(3));
    EXPECT_EQ(tabs.selected(), 1);
    EXPECT_EQ(clicks.size(), 0);
    refuse = false;
    EXPECT_TRUE(tabs.setSelected(3));
    EXPECT_EQ(tabs.selected(), 3);
    EXPECT_EQ(clicks.size(), 1);
    // All three attempts, two refused and one allowed, announced the change while tab 1 was still
    // selected. The click signal came only for the one that went through.
    EXPECT_EQ(leaving, (QList<int>{1, 1, 1}));
}

TEST(TabStrip, AFixedThinHeightShrinksTheRowAndAutomaticRestoresIt) {
    TabStrip tabs;
    tabs.resize(400, 200);
    tabs.addTab(QStringLiteral("All"));
    tabs.addTab(QStringLiteral("Open"));
    tabs.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tabs));
    const int automatic = tabs.tabRowHeightTwips();
    EXPECT_GT(automatic, 200);
    QSignalSpy client(&tabs, &TabStrip::clientAreaChanged);
    // A height of 15 twips is one pixel; the row may be up to three pixels high, as the limit of
    // 45 allows.
    tabs.setFixedTabSize(600, 15);
    EXPECT_LE(tabs.tabRowHeightTwips(), 45);
    EXPECT_GE(client.size(), 1);
    // The client area has to begin right where the tab row ends, so it must follow the new height.
    EXPECT_EQ(tabs.clientRectTwips().top(), tabs.tabRowHeightTwips());
    tabs.setAutomaticTabSize();
    EXPECT_EQ(tabs.tabRowHeightTwips(), automatic);
}

TEST(PanelStatusBar, PanelsHaveFixedWidthsAndOneTakesTheFreeWidth) {
    PanelStatusBar bar;
    bar.resize(600, 22);
    bar.addPanel(QStringLiteral("Status"), 1500, QStringLiteral("Ready"));
    bar.addPanel(QStringLiteral("Progress"), 1800);
    bar.addPanel(QStringLiteral("User"), 1500, QStringLiteral("admin"));
    // The spring panel gives up its own 1500 and takes what remains. The bar is 9000 twips wide,
    // so less 1800, 1500 and two gaps of 30 it gets 5640.
    bar.setSpring(QStringLiteral("status"));
    EXPECT_EQ(ErrorOf([&] { bar.addPanel(QStringLiteral("USER"), 100); }), 35602);
    EXPECT_EQ(ErrorOf([&] { bar.setText(QStringLiteral("Memory"), QString()); }), 35601);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    EXPECT_EQ(bar.widthTwips(QStringLiteral("Progress")), 1800);
    // QRect::right() is the last unit inside the rectangle, so the bar's 600 pixels end at 8999
    // twips, which divides down to pixel 599.
    EXPECT_EQ(bar.rectTwips(QStringLiteral("User")).right() / 15, 599 - 0);
    const int progressLeft = bar.leftTwips(QStringLiteral("Progress"));
    EXPECT_EQ(progressLeft, bar.widthTwips(QStringLiteral("Status")) + 30);
    // A hidden panel's width goes to the spring; the panels right of it stay.
    const int userLeft = bar.leftTwips(QStringLiteral("User"));
    const int springWidth = bar.widthTwips(QStringLiteral("Status"));
    bar.setPanelVisible(QStringLiteral("Progress"), false);
    EXPECT_EQ(bar.leftTwips(QStringLiteral("User")), userLeft);
    // The gap beside the hidden panel goes too, so the spring grows by 1800 plus 30, from 5640 to
    // 7470.
    EXPECT_EQ(bar.widthTwips(QStringLiteral("Status")), springWidth + 1800 + 30);
    EXPECT_EQ(bar.text(QStringLiteral("user")), QStringLiteral("admin"));
}
