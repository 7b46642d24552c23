// The toolbar manager: tools shared across bands and menus, placement, docking.

#include "gallery/Gallery.h"
#include "WidgetErrorOf.h"
#include "platform/widgets/toolbar/ToolbarManager.h"

#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <gtest/gtest.h>

using namespace widgets;
using widgetstest::ErrorOf;

namespace {

// Exercises a toolbar manager that keeps one tool per identifier and can show it on bands and
// menus at once. The fixture builds the gallery's tool set in a shown main window, so that sizes
// and positions are real when a test body starts. Tests then change a tool or click one of its
// copies, and check that the other copies follow and which signals the manager emits. Later tests
// cover teardown during a click, floating bands, drop-down menus and repainting; the last one
// builds its own window and tools. Refused calls are compared by their error number.
struct MainTools : ::testing::Test {
    QMainWindow window;
    ToolbarManager tools{&window};
    void SetUp() override {
        gallery::BuildMainTools(tools);
        window.resize(900, 500);
        window.show();
        // A failed ASSERT in SetUp makes GoogleTest skip the test body, so no test measures a
        // window that was not shown.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // Goes from the tool to its action and from there to the widget the bar made for that action.
    // The result is null when the tool is not on that band or is shown by something other than a
    // QToolButton, such as a combo box.
    QToolButton* buttonOn(const QString& band, const QString& id) {
        return qobject_cast<QToolButton*>(tools.toolBar(band)->widgetForAction(tools.tool(id)->action()));
    }
};

} // namespace

TEST_F(MainTools, ToolsAreFoundIgnoringCaseAndKeepTheirCreationPosition) {
    Tool* sort = tools.tool(QStringLiteral("id_sort"));
    EXPECT_EQ(sort->id(), QStringLiteral("ID_SORT"));
    // Positions count from 1 in the order of creation, so toolAt(0) below is refused like an
    // unknown identifier.
    EXPECT_EQ(tools.toolAt(4)->id(), QStringLiteral("ID_PRINTPREVIEW"));
    EXPECT_EQ(tools.toolAt(4)->position(), 4);
    EXPECT_EQ(sort->position(), 6);
    EXPECT_EQ(ErrorOf([&] { tools.tool(QStringLiteral("ID_NOPE")); }), 35601);
    EXPECT_EQ(ErrorOf([&] { tools.toolAt(0); }), 35601);
    // A taken identifier, in any case, adds nothing.
    const int before = tools.toolCount();
    EXPECT_EQ(ErrorOf([&] { tools.addTool(QStringLiteral("Id_Sort"), ToolKind::Button); }), 35602);
    EXPECT_EQ(ErrorOf([&] { tools.addBand(QStringLiteral("tool_standard"), BandKind::ToolBar); }), 35602);
    EXPECT_EQ(tools.toolCount(), before);
}

TEST_F(MainTools, SeparatorsCountedAsTheBandStandsGiveThePlacementTable) {
    const QStringList expected = {"ID_NEW",
                                  "ID_EDIT",
                                  "-",
                                  "ID_PRINT",
                                  "ID_PRINTPREVIEW",
                                  "-",
                                  "ID_SUMMARY",
                                  "ID_SORT",
                                  "-",
                                  "ID_SHOWSCHED",
                                  "ID_SHOWGROUPBYBOX",
                                  "-",
                                  "ID_CBOSTYLE",
                                  "-",
                                  "ID_FINDBUTTON"};
    // Separators are entries too: 15 entries here, 10 of them tools and 5 separators.
    EXPECT_EQ(tools.bandEntries(QStringLiteral("TOOL_STANDARD")), expected);
    EXPECT_EQ(tools.bandToolCount(QStringLiteral("TOOL_STANDARD")), 10);
    EXPECT_EQ(tools.menuEntries(QStringLiteral("ID_mnuFile")),
              QStringList({"ID_NEW", "ID_EDIT", "-", "ID_PRINT", "ID_PRINTPREVIEW", "-", "ID_EXIT"}));
    // With 15 entries, 17 lies two past the last one and is refused with 5.
    EXPECT_EQ(ErrorOf([&] { tools.insertBandSeparator(QStringLiteral("TOOL_STANDARD"), 17); }), 5);
}

TEST_F(MainTools, CopiesShareStateAndAClickOnAnyIsOneToolClick) {
    QSignalSpy clicks(&tools, &ToolbarManager::toolClick);
    Tool* sort = tools.tool(QStringLiteral("ID_SORT"));
    QMenu* view = tools.tool(QStringLiteral("ID_mnuView"))->menu();
    QToolButton* onBar = buttonOn(QStringLiteral("TOOL_STANDARD"), QStringLiteral("ID_SORT"));
    ASSERT_TRUE(onBar);

    onBar->click();
    view->actions().at(0)->trigger(); // the menu copy
    ASSERT_EQ(clicks.size(), 2);
    EXPECT_EQ(clicks.at(0).at(0).toString(), QStringLiteral("ID_SORT"));
    EXPECT_EQ(clicks.at(1).at(0).toString(), QStringLiteral("ID_SORT"));

    sort->setEnabled(false);
    EXPECT_FALSE(onBar->isEnabled());
    EXPECT_FALSE(view->actions().at(0)->isEnabled());
    onBar->click();
    EXPECT_EQ(clicks.size(), 2);

    // A state button pressed on the bar shows pressed in its menu.
    QToolButton* sched = buttonOn(QStringLiteral("TOOL_STANDARD"), QStringLiteral("ID_SHOWSCHED"));
    sched->click();
    EXPECT_EQ(tools.tool(QStringLiteral("ID_SHOWSCHED"))->checked(), 1);
    EXPECT_TRUE(tools.tool(QStringLiteral("ID_SHOWSCHED"))->action()->isChecked());
}

TEST_F(MainTools, ADisabledToolStillTellsItsToolTip) {
    Tool* sort = tools.tool(QStringLiteral("ID_SORT"));
    sort->setToolTip(QStringLiteral("Sort ..."));
    sort->setEnabled(false);
    QToolButton* onBar = buttonOn(QStringLiteral("TOOL_STANDARD"), QStringLiteral("ID_SORT"));
    ASSERT_TRUE(onBar);
    // The tip is asked of the button under the mouse, or of its bar when the disabled
    // button lets the question pass.
    QToolBar* bar = tools.toolBar(QStringLiteral("TOOL_STANDARD"));
    for (QWidget* asked : {static_cast<QWidget*>(onBar), static_cast<QWidget*>(bar)}) {
        QToolTip::hideText();
        // The position must be in the asked widget's own coordinates: the button's rect() starts
        // at (0, 0), while its geometry() is relative to the bar.
        const QPoint at = asked == onBar ? onBar->rect().center() : onBar->geometry().center();
        QHelpEvent help(QEvent::ToolTip, at, asked->mapToGlobal(at));
        QApplication::sendEvent(asked, &help);
        EXPECT_TRUE(QToolTip::isVisible()) << asked->metaObject()->className();
        EXPECT_EQ(QToolTip::text(), QStringLiteral("Sort ..."));
    }
    QToolTip::hideText();
}

TEST_F(MainTools, OptionGroupStateButtonsReleaseEachOther) {
    tools.setOptionGroup(QStringLiteral("ID_SHOWSCHED"), QStringLiteral("panes"));
    // The group name differs only in case, and the two tools must still end up in one group.
    tools.setOptionGroup(QStringLiteral("ID_SHOWGROUPBYBOX"), QStringLiteral("PANES"));
    tools.tool(QStringLiteral("ID_SHOWSCHED"))->setChecked(1);
    buttonOn(QStringLiteral("TOOL_STANDARD"), QStringLiteral("ID_SHOWGROUPBYBOX"))->click();
    EXPECT_EQ(tools.tool(QStringLiteral("ID_SHOWSCHED"))->checked(), 0);
    EXPECT_EQ(tools.tool(QStringLiteral("ID_SHOWGROUPBYBOX"))->checked(), 1);
    EXPECT_EQ(ErrorOf([&] { tools.setOptionGroup(QStringLiteral("ID_SORT"), QStringLiteral("x")); }), 5);
}

TEST_F(MainTools, CombosAndTextToolsReportChangesAndKeys) {
    QSignalSpy combos(&tools, &ToolbarManager::comboChange);
    QSignalSpy texts(&tools, &ToolbarManager::textChange);
    QSignalSpy keys(&tools, &ToolbarManager::toolKeyPress);
    Tool* style = tools.tool(QStringLiteral("ID_CBOSTYLE"));

    // Selecting by program reports a change as well; entries count from 0, so index 1 is Cards and
    // 3 is out of range.
    style->setSelectedIndex(1); // by program
    ASSERT_EQ(combos.size(), 1);
    EXPECT_EQ(combos.at(0).at(0).toString(), QStringLiteral("ID_CBOSTYLE"));
    EXPECT_EQ(style->text(), QStringLiteral("Cards"));
    EXPECT_EQ(style->entryData(1).toString(), QStringLiteral("cards"));
    auto* combo =
        qobject_cast<QComboBox*>(tools.toolBar(QStringLiteral("TOOL_STANDARD"))->widgetForAction(style->action()));
    ASSERT_TRUE(combo);
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(combo->width(), 90); // 1350 twips
    style->setText(QStringLiteral("tree"));
    EXPECT_EQ(style->selectedIndex(), 2);
    EXPECT_EQ(combos.size(), 2);
    EXPECT_EQ(ErrorOf([&] { style->setSelectedIndex(3); }), 5);

    Tool* find = tools.tool(QStringLiteral("ID_FINDTEXT"));
    auto* edit =
        qobject_cast<QLineEdit*>(tools.toolBar(QStringLiteral("TOOL_FILTER"))->widgetForAction(find->action()));
    ASSERT_TRUE(edit);
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("ab"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(find->text(), QStringLiteral("ab"));
    EXPECT_EQ(texts.size(), 2);
    // The letters a and b give two text changes and two keys; Return adds a third key, code 13,
    // but changes no text.
    ASSERT_EQ(keys.size(), 3);
    EXPECT_EQ(keys.at(2).at(0).toString(), QStringLiteral("ID_FINDTEXT"));
    EXPECT_EQ(keys.at(2).at(1).toInt(), 13);
}

// A combo tool on a menu stands after its caption, in step with its other copies, and a
// pick from it closes the menu.
TEST_F(MainTools, AComboOnAMenuShowsItsCaptionAndClosesTheMenuWhenPicked) {
    QSignalSpy combos(&tools, &ToolbarManager::comboChange);
    Tool* style = tools.tool(QStringLiteral("ID_CBOSTYLE"));
    tools.addToMenu(QStringLiteral("ID_mnuView"), QStringLiteral("ID_CBOSTYLE"));
    QMenu* view = tools.tool(QStringLiteral("ID_mnuView"))->menu();
    view->popup(window.mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    QComboBox* combo = nullptr;
    QLabel* caption = nullptr;
    for (QComboBox* c : view->findChildren<QComboBox*>())
        combo = c;
    for (QLabel* l : view->findChildren<QLabel*>())
        caption = l;
    ASSERT_TRUE(combo && caption);
    EXPECT_EQ(caption->text(), QStringLiteral("Style"));
    // The buddy lets the access key in the caption, the C of "&Current View" below, move the focus
    // to the box.
    EXPECT_EQ(caption->buddy(), combo);
    EXPECT_TRUE(combo->isVisible());
    EXPECT_EQ(combo->width(), 90);
    style->setSelectedIndex(1);
    EXPECT_EQ(combo->currentIndex(), 1);
    style->setCaption(QStringLiteral("&Current View"));
    EXPECT_EQ(caption->text(), QStringLiteral("&Current View"));

    // Emitting the signal leaves the box's own index alone, so the tool must take its new index
    // from the argument 2. The setSelectedIndex call above gave the first comboChange, this gives
    // the second.
    emit combo->activated(2); // the user's pick
    EXPECT_EQ(style->selectedIndex(), 2);
    EXPECT_EQ(combos.size(), 2);
    EXPECT_FALSE(view->isVisible());
}

TEST_F(MainTools, RebuildingAfterRemovingAllLeavesEachIdentifierOnce) {
    tools.removeAllBands();
    tools.removeAllTools();
    EXPECT_EQ(tools.toolCount(), 0);
    // The menu bar may be gone altogether or merely empty: window.menuBar() creates an empty one
    // when the window has none, so the check fails only if the manager's own bar still holds
    // entries.
    EXPECT_FALSE(window.menuBar()->actions().size() > 0 && window.menuBar() == tools.menuBar());
    gallery::BuildMainTools(tools);
    QStringList ids;
    for (int i = 1; i <= tools.toolCount(); ++i)
        ids << tools.toolAt(i)->id().toUpper();
    // The identifiers were upper-cased first, so two that differ only in case count as duplicates
    // and would make the list shorter than the tool count.
    ids.removeDuplicates();
    EXPECT_EQ(ids.size(), tools.toolCount());
    EXPECT_EQ(tools.bandEntries(QStringLiteral("TOOL_STANDARD")).size(), 15);
    // The test runs no event loop after the removal, so the old bars must already have left the
    // window's children; otherwise more than two would be found.
    EXPECT_EQ(window.findChildren<QToolBar*>().size(), 2);
}

// A click that takes every tool and band down (File > Exit closes the window holding the
// File menu): the menu and the bar that deliver it live until the click has returned, and
// no key or click reaches their tools any more.
TEST_F(MainTools, AClickThatRemovesEverythingLeavesItsMenuAndBarUntilItReturns) {
    // QPointer turns null when its object is deleted, so the test can ask whether the menu, bar
    // and entry still exist without touching freed memory.
    QPointer<QMenu> file = tools.tool(QStringLiteral("ID_mnuFile"))->menu();
    QPointer<QToolBar> bar = tools.toolBar(QStringLiteral("TOOL_STANDARD"));
    // This is the first File entry, ID_NEW by the placement table, not ID_EXIT; the removing is
    // done by the slot below, whichever entry is triggered.
    QAction* entry = file->actions().at(0);
    QPointer<QAction> exit(entry);
    bool aliveDuringClick = false;
    int clicks = 0;
    QObject::connect(&tools, &ToolbarManager::toolClick, &window, [&] {
        ++clicks;
        tools.removeAllBands();
        tools.removeAllTools();
        // Evaluated while trigger() is still running: the three objects must exist, yet the action
        // must be off the menu and the bar hidden.
        aliveDuringClick = file && bar && exit && !file->actions().contains(exit) && !bar->isVisible();
    });
    entry->trigger();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(aliveDuringClick);
    EXPECT_EQ(tools.toolCount(), 0);
    exit->trigger(); // off every bar and menu: nothing is delivered
    EXPECT_EQ(clicks, 1);
    // Deferred deletions are asked for by type, as a plain processEvents() would not carry them
    // out here; only after this must the three pointers be null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(file);
    EXPECT_FALSE(bar);
    EXPECT_FALSE(exit);
}

TEST_F(MainTools, FixedBandsStayAndFloatingBandsLeaveTheDockedHeight) {
    EXPECT_FALSE(tools.isBandMovable(QStringLiteral("TOOL_STANDARD")));
    EXPECT_TRUE(tools.isBandMovable(QStringLiteral("TOOL_FILTER")));
    EXPECT_EQ(ErrorOf([&] { tools.setBandFloating(QStringLiteral("TOOL_STANDARD"), true); }), 5);

    const int docked = tools.dockedTopHeightTwips();
    const int filterHeight = tools.bandRectTwips(QStringLiteral("TOOL_FILTER")).height();
    EXPECT_GT(filterHeight, 0);
    tools.setBandFloating(QStringLiteral("TOOL_FILTER"), true);
    QToolBar* filter = tools.toolBar(QStringLiteral("TOOL_FILTER"));
    EXPECT_TRUE(tools.isBandFloating(QStringLiteral("TOOL_FILTER")));
    EXPECT_TRUE(filter->isWindow());
    EXPECT_EQ(filter->windowType(), Qt::Tool);
    // The 15 twips of tolerance are one pixel.
    EXPECT_NEAR(tools.dockedTopHeightTwips(), docked - filterHeight, 15);
    tools.moveFloatingBand(QStringLiteral("TOOL_FILTER"), 1500, 3000);
    // 1500 / 15 = 100 and 3000 / 15 = 200; a floating bar is a window, so pos() is a screen
    // position.
    EXPECT_EQ(filter->pos(), QPoint(100, 200));

    tools.setBandFloating(QStringLiteral("TOOL_FILTER"), false);
    EXPECT_FALSE(filter->isWindow());
    EXPECT_EQ(window.toolBarArea(filter), Qt::TopToolBarArea);
}

TEST_F(MainTools, DropDownButtonsReportWhereTheirArrowIs) {
    QSignalSpy drops(&tools, &ToolbarManager::dropDownPressed);
    QToolButton* summary = buttonOn(QStringLiteral("TOOL_STANDARD"), QStringLiteral("ID_SUMMARY"));
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->popupMode(), QToolButton::MenuButtonPopup);
    QMenu* menu = tools.tool(QStringLiteral("ID_SUMMARY"))->menu();
    // showMenu() does not return until the menu closes, so the close is queued beforehand and runs
    // inside the menu's own event loop; without it the test would hang.
    QTimer::singleShot(0, menu, [menu] { menu->close(); });
    summary->showMenu();
    ASSERT_EQ(drops.size(), 1);
    // The report carries the button's lower left corner in window coordinates as twips; a corner
    // at pixel (100, 50) gives 1500 and 750.
    const QPoint corner = summary->mapTo(&window, QPoint(0, summary->height()));
    EXPECT_EQ(drops.at(0).at(1).toInt(), corner.x() * 15);
    EXPECT_EQ(drops.at(0).at(2).toInt(), corner.y() * 15);
}

namespace {

// The paint events the widgets of one bar receive, and the region the bar itself paints.
struct BarPaints : QObject {
    QToolBar* bar;
    QSet<QObject*> painted;
    QRegion barRegion;
    // Installed on the application, the filter also sees events of widgets the bar creates later;
    // Qt drops it when this object is destroyed.
    explicit BarPaints(QToolBar* b) : bar(b) { qApp->installEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && (o == bar || bar->isAncestorOf(qobject_cast<QWidget*>(o)))) {
            painted.insert(o);
            if (o == bar)
                barRegion += static_cast<QPaintEvent*>(e)->region();
        }
        return false;
    }
    void clear() {
        painted.clear();
        barRegion = QRegion();
    }
};

} // namespace

// Drawing off around work that leaves the bar as it was (tools disabled and enabled again)
// repaints only the tools that changed; a repaint over the bar meanwhile, or a tool that
// moves the others, has the whole bar painted again. The screen shows the bar as it now is.
TEST_F(MainTools, DrawingOffAndOnRepaintsWhatChangedAndTheScreenShowsTheBarAsItIs) {
    QToolBar* bar = tools.toolBar(QStringLiteral("TOOL_STANDARD"));
    QToolButton* sort = buttonOn(QStringLiteral("TOOL_STANDARD"), QStringLiteral("ID_SORT"));
    QToolButton* print = buttonOn(QStringLiteral("TOOL_STANDARD"), QStringLiteral("ID_PRINT"));
    ASSERT_TRUE(sort && print);
    // Pending paints are carried out first, then the window's pixels are taken from the screen and
    // cut down to the bar.
    auto onScreen = [&] {
        QApplication::processEvents();
        const QImage shown = window.screen()->grabWindow(window.winId()).toImage();
        return shown.copy(QRect(bar->mapTo(&window, QPoint()), bar->size()));
    };
    // Renders the bar afresh to compare with the screen, in the same image format because QImage
    // treats different formats as unequal. grab() sends paint events of its own, so the checks on
    // paints must come before drawn() is called.
    auto drawn = [&] { return bar->grab().toImage().convertToFormat(onScreen().format()); };
    const QStringList ids{QStringLiteral("ID_NEW"), QStringLiteral("ID_PRINT"), QStringLiteral("ID_SORT"),
                          QStringLiteral("ID_CBOSTYLE")};
    // Finishes the paints still pending, so that the filter starts with none left over from setup.
    onScreen();
    BarPaints paints(bar);

    tools.setDrawing(false);
    // All four are disabled and then enabled again except ID_SORT, so it alone ends up different.
    for (const QString& id : ids)
        tools.tool(id)->setEnabled(false);
    for (const QString& id : ids)
        tools.tool(id)->setEnabled(id != QLatin1String("ID_SORT"));
    tools.setDrawing(true);
    QImage shown = onScreen();
    EXPECT_TRUE(paints.painted.contains(sort));
    EXPECT_FALSE(paints.painted.contains(print));
    EXPECT_TRUE(paints.barRegion.intersects(sort->geometry()));
    EXPECT_FALSE(paints.barRegion.intersects(print->geometry()));
    EXPECT_EQ(shown, drawn());

    // Painted over while off: the bar drew its disabled Print then.
    paints.clear();
    tools.setDrawing(false);
    tools.tool(QStringLiteral("ID_PRINT"))->setEnabled(false);
    // repaint() draws at once, even with drawing off, and puts the disabled Print on the screen.
    // Print is then enabled again, so comparing its state before and after would find no change;
    // that the bar was painted meanwhile is what calls for a full repaint.
    window.repaint();
    tools.tool(QStringLiteral("ID_PRINT"))->setEnabled(true);
    tools.setDrawing(true);
    shown = onScreen();
    EXPECT_TRUE(paints.barRegion.intersects(print->geometry()));
    EXPECT_EQ(shown, drawn());

    // A hidden tool moves the ones after it.
    paints.clear();
    tools.setDrawing(false);
    tools.tool(QStringLiteral("ID_NEW"))->setVisible(false);
    tools.setDrawing(true);
    shown = onScreen();
    // Print has not changed itself, but ID_NEW stands before it, so its place shifts and must be
    // painted anew.
    EXPECT_TRUE(paints.barRegion.intersects(print->geometry()));
    EXPECT_EQ(shown, drawn());
}

// Boxes placed on two bands share their text; an editable combo keeps a typed text no entry
// has; a box shown with its caption carries it beside the box on every copy; a box's
// shortcut takes the user into it and is one tool click.
TEST(ToolbarBoxes, EditableCombosAndCaptionedBoxesKeepEveryCopyInStep) {
    QMainWindow window;
    ToolbarManager tools(&window);
    Tool* zoom = tools.addTool(QStringLiteral("ID_ZOOM"), ToolKind::Combo, QStringLiteral("Zoom"));
    zoom->setEditable(true);
    Tool* page = tools.addTool(QStringLiteral("ID_PAGE"), ToolKind::TextBox, QStringLiteral("of "));
    page->setDisplay(ToolDisplay::IconAndText);
    page->setCaptionAfterBox(true);
    page->setShortcut(QKeySequence(QStringLiteral("Ctrl+J")));
    for (const char* band : {"ONE", "TWO"}) {
        tools.addBand(QLatin1String(band), BandKind::ToolBar);
        tools.addToBand(QLatin1String(band), QStringLiteral("ID_ZOOM"));
        tools.addToBand(QLatin1String(band), QStringLiteral("ID_PAGE"));
    }
    zoom->addEntry(QStringLiteral("Whole Page"), 2);
    zoom->addEntry(QStringLiteral("75%"), 75);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QSignalSpy combos(&tools, &ToolbarManager::comboChange), texts(&tools, &ToolbarManager::textChange);
    QSignalSpy clicks(&tools, &ToolbarManager::toolClick), keys(&tools, &ToolbarManager::toolKeyPress);

    QList<QComboBox*> boxes;
    for (const char* band : {"ONE", "TWO"})
        boxes << qobject_cast<QComboBox*>(tools.toolBar(QLatin1String(band))->widgetForAction(zoom->action()));
    ASSERT_TRUE(boxes[0] && boxes[1] && boxes[0]->isEditable());
    // No entry is called 150%, so the index is -1 and a text change is reported; 75% is entry 1
    // and reports a combo change.
    zoom->setText(QStringLiteral("150%"));
    EXPECT_EQ(zoom->selectedIndex(), -1);
    EXPECT_EQ(boxes[1]->currentText(), QStringLiteral("150%"));
    EXPECT_EQ(texts.size(), 1);
    zoom->setText(QStringLiteral("75%"));
    EXPECT_EQ(zoom->selectedIndex(), 1);
    EXPECT_EQ(combos.size(), 1);
    boxes[0]->lineEdit()->setFocus();
    // With the old text selected the typing replaces it; otherwise 33 would be added to 75%.
    boxes[0]->lineEdit()->selectAll();
    QTest::keyClicks(boxes[0]->lineEdit(), QStringLiteral("33"));
    QTest::keyClick(boxes[0]->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(zoom->text(), QStringLiteral("33"));
    EXPECT_EQ(boxes[1]->currentText(), QStringLiteral("33"));
    ASSERT_FALSE(keys.isEmpty());
    EXPECT_EQ(keys.last().at(1).toInt(), 13);

    // The caption stands after the box on both bands and follows every change.
    for (const char* band : {"ONE", "TWO"}) {
        // The caption makes the widget for this action a row holding a label and an edit, not the
        // edit itself as for ID_FINDTEXT above.
        QWidget* row = tools.toolBar(QLatin1String(band))->widgetForAction(page->action());
        ASSERT_TRUE(row);
        auto* label = row->findChild<QLabel*>();
        auto* edit = row->findChild<QLineEdit*>();
        ASSERT_TRUE(label && edit);
        page->setCaption(QStringLiteral("of 12+"));
        EXPECT_EQ(label->text(), QStringLiteral("of 12+"));
        EXPECT_GT(label->x(), edit->x());
    }
    // The key goes to the window, not to the box, so the shortcut must find the tool; the typing
    // above produced no toolClick, so the count is 1 here.
    QTest::keyClick(&window, Qt::Key_J, Qt::ControlModifier);
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks.at(0).at(0).toString(), QStringLiteral("ID_PAGE"));
    EXPECT_TRUE(QApplication::focusWidget() && qobject_cast<QLineEdit*>(QApplication::focusWidget()));
}
