// The demo as a designer ships it, walked on both engines: Demo's first start opens a
// window of a sensible size on the Sales start page with its catalog buttons; Orders has
// the filter tab "All" first, so every order shows and a find reaches last year's; the
// customer column sorts and groups by the names it shows (header click, Group By dialog,
// the designed view); the pick lists show and search names; SYSTEM's button bar shows its
// captions whole; a second start keeps the window's last size. Screenshots under
// build/screenshots/e2e/demo-start-<engine>/ and system-bar-<engine>/. A letter find for
// the numeric Order field is refused at once and not carried to the next log-on
// (find-bar/<engine>/); the View menu names its view list (view-menu/<engine>/).
#include "WalkSupport.h"

#include "catalog/seed/DemoApplication.h"
#include "mainwindow/frmMain.h"
#include "recordform/form/frmSingle.h"

#include "grid/frmGroupBy.h"
#include "grid/frmNowShowing.h"
#include "branding/editor/StartPageObjects.h"
#include "platform/widgets/buttonbar/ButtonBar.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/richtext/RichTextEdit.h"
#include "platform/widgets/tabs/TabStrip.h"
#include "platform/win/Twips.h"
#include "platform/widgets/toolbar/ToolbarManager.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBox>
#include <QTimer>

using namespace qztest;
using ado::SqlTarget;
using recordform::frmSingle;

namespace {

// A walk that logs on by typing the user's name and the demo's password.
class TypedLogOn : public Walk {
protected:
    explicit TypedLogOn(const QString& walk) : Walk(QStringLiteral(QZ_SCREENSHOT_DIR "/") + walk) {}
    frmMain* logOn(const QString& user) {
        return start([user](LoginDialog& d) {
            d.txtUser->clear();
            QTest::keyClicks(d.txtUser, user);
            QTest::keyClicks(d.txtPass, kWalkPassword);
            QTest::mouseClick(d.cmdOK, Qt::LeftButton);
        });
    }
};

class DemoStartWalk : public TypedLogOn {
protected:
    DemoStartWalk() : TypedLogOn(QStringLiteral("demo-start")) {}
};

class SystemBarWalk : public TypedLogOn {
protected:
    SystemBarWalk() : TypedLogOn(QStringLiteral("system-bar")) {}
};

class FindBarWalk : public TypedLogOn {
protected:
    FindBarWalk() : TypedLogOn(QStringLiteral("find-bar")) {}
};

class ViewMenuWalk : public TypedLogOn {
protected:
    ViewMenuWalk() : TypedLogOn(QStringLiteral("view-menu")) {}
};

// The size a first start opens at: most of the screen, never below the window's least.
QSize firstStartSize() {
    const QSize area = QGuiApplication::primaryScreen()->availableGeometry().size();
    return QSize(std::max(area.width() * 4 / 5, 669), std::max(area.height() * 4 / 5, 505));
}

// The texts a grid column shows, top to bottom (group rows give their value).
QStringList shownTexts(widgets::GridControl* grid, int column, bool groups) {
    QStringList out;
    for (int r = 1; r <= grid->rowCount(); ++r) {
        const widgets::GridRowData d = grid->rowData(r);
        if (groups && d.rowType == widgets::RowGroupHeader && d.groupLevel == 1)
            out << d.groupValueText;
        else if (!groups && d.rowType == widgets::RowRecord)
            out << d.cellText(column);
    }
    return out;
}

// True when the texts stand in the order of names, letter case aside.
bool inNameOrder(const QStringList& texts) {
    for (qsizetype i = 1; i < texts.size(); ++i)
        if (texts[i - 1].compare(texts[i], Qt::CaseInsensitive) > 0)
            return false;
    return !texts.isEmpty();
}

} // namespace

TEST_P(DemoStartWalk, DemoFindsTheSalesCatalogsAndEveryOrder) {
    frmMain* main = logOn(QString::fromLatin1(catalog::seed::kDemoUser));
    ASSERT_NE(main, nullptr) << "Demo's log-on did not reach the main window";
    // A first start: most of the screen, centred.
    EXPECT_EQ(main->size(), firstStartSize());

    // The start page: the Sales tab with a button per catalog.
    ASSERT_EQ(main->tabMain()->count(), 1);
    EXPECT_EQ(main->tabMain()->tabText(0), QStringLiteral("Sales"));
    ASSERT_EQ(main->startButtonCount(), 4);
    const QStringList captions{"Customers", "Products", "Orders", "Contacts"};
    for (int i = 1; i <= 4; ++i) {
        LinkButton* b = main->htFilter().at(i);
        EXPECT_EQ(b->text(), captions.at(i - 1));
        EXPECT_TRUE(b->isVisible() && b->isEnabled()) << b->text().toStdString();
    }
    shot(main, QStringLiteral("start-page"));
    // The page is as wide as its tab, not as it was before the window showed.
    EXPECT_GT(win::TwipsToPixels(main->txpicMainFg()->pageWidthTwips()), main->tabMain()->width() * 3 / 4);

    // Orders from its start-page button: the tab "All" first and chosen, every order shown.
    QTest::mouseClick(main->htFilter().at(3), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(main->currentCatalog(), 3);
    widgets::TabStrip* tabs = main->tabFilters();
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->caption(1), QStringLiteral("All"));
    EXPECT_EQ(tabs->caption(2), QStringLiteral("This year"));
    EXPECT_EQ(tabs->selected(), 1);
    widgets::GridControl* grid = main->jsgxMain();
    const long all = count(QStringLiteral("SELECT COUNT(*) FROM Orders"));
    EXPECT_EQ(grid->recordCount(), all);
    shot(main, QStringLiteral("orders-all"));
    const QString yearStart = QStringLiteral("#1/1/%1#").arg(QDate::currentDate().year());
    const long thisYear = count(QStringLiteral("SELECT COUNT(*) FROM Orders WHERE OrderDate >= ") + yearStart);
    ASSERT_LT(thisYear, all) << "no orders of last year to find";
    QTabBar* bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    QApplication::processEvents();
    EXPECT_EQ(grid->recordCount(), thisYear);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    QApplication::processEvents();
    EXPECT_EQ(grid->recordCount(), all);

    // A find for last year's order finds it under "All".
    const long lastYears = count(QStringLiteral("SELECT MAX(OrderId) FROM Orders WHERE OrderDate < ") + yearStart);
    widgets::Tool* find = main->tlbMain()->findTool(QStringLiteral("ID_FINDBUTTON"));
    if (find->checked() != 1)
        find->action()->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(findInBar(main, QStringLiteral("Order"), QString::number(lastYears))) << "no find bar offering Order";
    ASSERT_EQ(grid->recordCount(), 1);
    EXPECT_EQ(grid->rowData(1).value(grid->column(QStringLiteral("OrderId"))->index()).toLongLong(), lastYears);
    shot(main, QStringLiteral("find-last-years-order"));
    find->action()->trigger();
    QApplication::processEvents();
    ASSERT_EQ(grid->recordCount(), all);

    // The customer column sorted with a click on its header: by the names it shows.
    const int customer = grid->column(QStringLiteral("CustomerId"))->index();
    qztest::clickHeader(grid, customer);
    ASSERT_EQ(grid->sortKeyCount(), 1);
    EXPECT_TRUE(inNameOrder(shownTexts(grid, customer, false))) << "the grid sorts customers by their numbers";
    shot(main, QStringLiteral("orders-sorted-by-customer"));

    // The designed view "By Customer" groups the same way.
    QComboBox* views = viewList(main, QStringLiteral("Users: By Customer"));
    ASSERT_NE(views, nullptr);
    const QString plain = views->currentText();
    pickWithKeys(views, QStringLiteral("Users: By Customer"));
    ASSERT_EQ(grid->groupCount(), 1);
    EXPECT_TRUE(inNameOrder(shownTexts(grid, customer, true))) << "the designed view groups by number";
    shot(main, QStringLiteral("view-by-customer"));
    pickWithKeys(views, plain);

    // Grouped by customer in the Group By dialog: the groups in the order of the names.
    int dialogs = 0;
    QTimer answer;
    answer.setInterval(20);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* d = qobject_cast<GroupSortDialog*>(QApplication::activeModalWidget());
        if (!d || dialogs++ > 0)
            return;
        pickWithKeys(d->cboGroups[0], QStringLiteral("Customer"));
        shot(d, QStringLiteral("group-by-customer"));
        QTest::mouseClick(d->cmdOK, Qt::LeftButton);
    });
    answer.start();
    main->tlbMain()->findTool(QStringLiteral("ID_GROUPBY"))->action()->trigger(); // View > Group By
    QApplication::processEvents();
    answer.stop();
    EXPECT_EQ(dialogs, 1) << "no Group By dialog";
    ASSERT_EQ(grid->groupCount(), 1);
    const QStringList groups = shownTexts(grid, customer, true);
    EXPECT_TRUE(inNameOrder(groups)) << groups.mid(0, 4).join(", ").toStdString();
    shot(main, QStringLiteral("orders-grouped-by-customer"));

    // A new order's customer list: names first, its find box narrowing by name.
    frmSingle* form = openForm(main, "ID_NEW");
    ASSERT_NE(form, nullptr);
    auto* pick = form->findChild<QPushButton*>(QStringLiteral("fldStrButton_0"));
    ASSERT_NE(pick, nullptr);
    QTest::mouseClick(pick, Qt::LeftButton);
    QApplication::processEvents();
    frmNowShowing& popup = frmNowShowing::instance();
    widgets::GridControl* list = popup.grDD();
    ASSERT_TRUE(popup.isVisible());
    EXPECT_EQ(list->column(1)->dataField(), QStringLiteral("CustomerName"));
    ASSERT_TRUE(popup.txtFind->isVisible()) << "a list of more than 15 customers has a find box";
    const QString first = list->rowData(1).cellText(1);
    const QString typed = first.left(3);
    QTest::keyClicks(popup.txtFind, typed);
    QApplication::processEvents();
    ASSERT_GE(list->rowCount(), 1);
    for (int r = 1; r <= list->rowCount(); ++r)
        EXPECT_TRUE(list->rowData(r).cellText(1).startsWith(typed, Qt::CaseInsensitive));
    shot(&popup, QStringLiteral("customer-list-found-by-name"));
    QTest::keyClick(popup.txtFind, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(closeWith(form, "Cancel"));

    // An order's lines: the product list shows names first, in their order.
    for (int r = 1; r <= grid->rowCount(); ++r)
        if (grid->rowData(r).rowType == widgets::RowRecord) {
            grid->setRow(r);
            break;
        }
    form = openForm(main, "ID_EDIT");
    ASSERT_NE(form, nullptr);
    QTabBar* pages = form->tabStrip()->tabBar();
    QTest::mouseClick(pages, Qt::LeftButton, {}, pages->tabRect(1).center());
    QApplication::processEvents();
    widgets::GridControl* lines = nullptr;
    for (auto* g : form->findChildren<widgets::GridControl*>())
        if (g->isVisible() && g->objectName().startsWith(QLatin1String("gridEditSingle")))
            lines = g;
    ASSERT_NE(lines, nullptr);
    widgets::GridControl* products = lines->column(QStringLiteral("ProductId"))->dropDown();
    ASSERT_NE(products, nullptr);
    EXPECT_EQ(products->column(1)->dataField(), QStringLiteral("ProductName"));
    EXPECT_TRUE(inNameOrder(shownTexts(products, 1, false)));
    shot(form, QStringLiteral("order-lines-with-product-names"));
    EXPECT_TRUE(closeWith(form, "Cancel"));
}

TEST_P(SystemBarWalk, SystemSeesWholeCaptionsAndTheWindowKeepsItsSize) {
    frmMain* main = logOn(QStringLiteral("SYSTEM"));
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Quillark Demo - Set Up")) << "SYSTEM lost the designer's rights";
    widgets::ButtonBar* bar = main->jsbbMain();
    ASSERT_GE(bar->groupCount(), 5);
    QToolBox* box = bar->findChild<QToolBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_GE(bar->width(), bar->minimumSizeHint().width());
    for (int g = 1; g <= bar->groupCount(); ++g) {
        bar->setCurrentGroup(g);
        QApplication::processEvents();
        if (g == 1)
            shot(main, QStringLiteral("designer-bar"));
        const QString caption = bar->groupCaption(g);
        EXPECT_GE(box->width(), box->fontMetrics().horizontalAdvance(caption) + 16) << caption.toStdString();
        for (const QString& key : bar->buttonKeys(g)) {
            QToolButton* b = bar->button(key);
            EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString() << " is cut";
        }
    }

    // A size of the user's own is the size of the next start.
    const QSize own(900, 640);
    main->resize(own);
    QApplication::processEvents();
    main->tlbMain()->findTool(QStringLiteral("ID_LOGOFF"))->action()->trigger();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(modMain::TakeNewSessionRequest());
    main = logOn(QStringLiteral("SYSTEM"));
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->size(), own);
}

// Letters typed for the numeric Order field: the message comes with the find, the value is
// dropped, the orders shown stay, and the next log-on opens Orders with every order and no
// message.
TEST_P(FindBarWalk, ATextForANumberIsRefusedAtTheFindAndNotCarriedToTheNextStart) {
    frmMain* main = logOn(QString::fromLatin1(catalog::seed::kDemoUser));
    ASSERT_NE(main, nullptr);
    widgets::GridControl* grid = openCatalog(main, 3);
    ASSERT_NE(grid, nullptr);
    const long all = count(QStringLiteral("SELECT COUNT(*) FROM Orders"));
    ASSERT_EQ(grid->recordCount(), all);
    widgets::Tool* find = main->tlbMain()->findTool(QStringLiteral("ID_FINDBUTTON"));
    if (find->checked() != 1)
        find->action()->trigger();
    QApplication::processEvents();
    dialogs().clear();
    dialogs().expectMsgBox();
    QLineEdit* box = findInBar(main, QStringLiteral("Order"), QStringLiteral("abc"));
    ASSERT_NE(box, nullptr) << "no find bar offering Order";
    EXPECT_EQ(dialogs().messages(), QStringList{"Error - Numeric Value Required"});
    EXPECT_TRUE(box->text().isEmpty()) << box->text().toStdString();
    EXPECT_EQ(main->tlbMain()->findTool(QStringLiteral("ID_FINDVALUE"))->text(), QString());
    EXPECT_EQ(grid->recordCount(), all);
    shot(main, QStringLiteral("numeric-value-required"));

    main->tlbMain()->findTool(QStringLiteral("ID_LOGOFF"))->action()->trigger();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(modMain::TakeNewSessionRequest());
    dialogs().clear();
    main = logOn(QString::fromLatin1(catalog::seed::kDemoUser));
    ASSERT_NE(main, nullptr);
    grid = openCatalog(main, 3);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(dialogs().messages(), QStringList{});
    EXPECT_EQ(main->tlbMain()->findTool(QStringLiteral("ID_FINDVALUE"))->text(), QString());
    EXPECT_EQ(grid->recordCount(), all);
    shot(main, QStringLiteral("next-start-every-order"));
}

// The View menu's first entry is the view list under its caption, showing the view on show.
TEST_P(ViewMenuWalk, TheViewMenuOffersTheCurrentViewByItsCaption) {
    frmMain* main = logOn(QString::fromLatin1(catalog::seed::kDemoUser));
    ASSERT_NE(main, nullptr);
    ASSERT_NE(openCatalog(main, 3), nullptr);
    widgets::ToolbarManager* tools = main->tlbMain();
    const widgets::Tool* views = tools->findTool(QStringLiteral("ID_CBOSTYLE"));
    ASSERT_EQ(tools->menuEntries(QStringLiteral("ID_mnuView")).value(0), QStringLiteral("ID_CBOSTYLE"));
    QMenu* menu = tools->findTool(QStringLiteral("ID_mnuView"))->menu();
    QMenuBar* bar = main->menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    QApplication::processEvents();
    ASSERT_TRUE(menu->isVisible());
    auto* caption = menu->findChild<QLabel*>();
    ASSERT_NE(caption, nullptr) << "the view list stands in the menu without its caption";
    EXPECT_EQ(caption->text(), QStringLiteral("&Current View"));
    EXPECT_TRUE(caption->isVisible());
    auto* list = qobject_cast<QComboBox*>(caption->buddy());
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->currentText(), views->text());
    EXPECT_EQ(list->count(), views->entryCount());
    shot(menu, QStringLiteral("view-menu"));
    menu->close();
}

const auto engine = [](const ::testing::TestParamInfo<SqlTarget>& info) {
    return engineName(info.param).toStdString();
};
INSTANTIATE_TEST_SUITE_P(Backends, DemoStartWalk, ::testing::Values(SqlTarget::Sqlite, SqlTarget::Postgres), engine);
INSTANTIATE_TEST_SUITE_P(Backends, SystemBarWalk, ::testing::Values(SqlTarget::Sqlite, SqlTarget::Postgres), engine);
INSTANTIATE_TEST_SUITE_P(Backends, FindBarWalk, ::testing::Values(SqlTarget::Sqlite, SqlTarget::Postgres), engine);
INSTANTIATE_TEST_SUITE_P(Backends, ViewMenuWalk, ::testing::Values(SqlTarget::Sqlite, SqlTarget::Postgres), engine);
