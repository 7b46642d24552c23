// A write that is stored is said stored: an order line saved from the order's line form,
// and the order saved from its form, in each view state of the Orders grid a user works in
// (the grouped view "Users: By Customer" with a find, a sort with a find, the filter tab
// "This year", the card view, the schedule pane open). After each save: no box at all (none
// naming an error number, a module or a procedure), the row stored once, the grid still on
// the order and the schedule holding its appointment. On SQLite and PostgreSQL, with a
// screenshot per state under build/screenshots/e2e/saved-writes/.
#include "WalkSupport.h"

#include "catalog/seed/DemoApplication.h"
#include "controls/schedule/CScheduleCol.h"
#include "controls/schedule/Schedule.h"
#include "mainwindow/frmMain.h"
#include "recordform/form/frmSingle.h"

#include "platform/widgets/buttonbar/ButtonBar.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/tabs/TabStrip.h"
#include "platform/widgets/toolbar/ToolbarManager.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

using namespace qztest;
using ado::SqlTarget;
using recordform::frmSingle;

namespace {

class SavedWritesWalk : public Walk {
protected:
    SavedWritesWalk() : Walk(QStringLiteral(QZ_SCREENSHOT_DIR "/saved-writes")) {}

    frmMain* openOrders() {
        frmMain* main = logOn(QString::fromLatin1(catalog::seed::kDemoUser), QStringLiteral("logged-on"));
        if (!main)
            return nullptr;
        QTest::mouseClick(main->jsbbMain()->button(QStringLiteral("K3")), Qt::LeftButton);
        QApplication::processEvents();
        return main;
    }
};

// How the Orders grid is shown while the order is saved.
struct ViewState {
    const char* name;
    bool grouped = false; // the view "Users: By Customer"
    bool sorted = false; // the date column's header clicked
    bool found = false; // the orders of one customer found with the find bar
    bool thisYear = false; // the filter tab "This year"
    bool cards = false; // the card view
    bool schedule = false; // the schedule pane shown
};

void pickView(frmMain* main, const QString& view) {
    if (QComboBox* views = viewList(main, view); views && views->currentText() != view)
        pickWithKeys(views, view);
}

// The find bar shown and the customer found, or hidden with nothing found.
void setFind(frmMain* main, const QString& customer) {
    QToolButton* button = toolButton(main, "ID_FINDBUTTON");
    ASSERT_NE(button, nullptr);
    const bool shown = main->tlbMain()->tool(QStringLiteral("ID_FINDBUTTON"))->checked() == 1;
    if (shown != !customer.isEmpty()) {
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
    }
    if (!customer.isEmpty()) {
        ASSERT_NE(findInBar(main, QStringLiteral("Customer"), customer), nullptr);
    }
}

void setTab(frmMain* main, int tab) {
    QTabBar* tabs = main->tabFilters()->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab - 1).center());
    QApplication::processEvents();
}

void setSchedule(frmMain* main, bool on) {
    if ((main->tlbMain()->tool(QStringLiteral("ID_SHOWSCHED"))->checked() == 1) != on) {
        QTest::mouseClick(toolButton(main, "ID_SHOWSCHED"), Qt::LeftButton);
        QApplication::processEvents();
    }
}

// The grid's record of that order as the current row.
long currentOrder(widgets::GridControl* grid) {
    const int row = grid->row();
    if (row <= 0 || grid->rowIndex(row) <= 0)
        return 0;
    return grid->rowData(row).value(grid->column(QStringLiteral("OrderId"))->index()).toLongLong();
}

bool goToOrder(widgets::GridControl* grid, long order) {
    const int column = grid->column(QStringLiteral("OrderId"))->index();
    for (int row = 1; row <= grid->rowCount(); ++row)
        if (grid->rowIndex(row) > 0 && grid->rowData(row).value(column).toLongLong() == order) {
            grid->setRow(row);
            QApplication::processEvents();
            return true;
        }
    return false;
}

TEST_P(SavedWritesWalk, ALineAndAnOrderSavedInEveryViewStateAreSaidSavedOnly) {
    frmMain* main = openOrders();
    ASSERT_NE(main, nullptr);
    widgets::GridControl* grid = main->jsgxMain();
    // A customer with several orders of this year, the latest of them the one saved.
    const QString year = QString::number(QDate::currentDate().year());
    const QString customer =
        scalar(QStringLiteral("SELECT c.CustomerName FROM Customers c JOIN Orders o ON o.CustomerId = c.CustomerId "
                              "WHERE o.OrderDate >= #1/1/%1# GROUP BY c.CustomerName ORDER BY COUNT(*) DESC, "
                              "c.CustomerName")
                   .arg(year))
            .toString();
    ASSERT_FALSE(customer.isEmpty());
    const long order = count(QStringLiteral("SELECT MAX(o.OrderId) FROM Orders o JOIN Customers c ON c.CustomerId = "
                                            "o.CustomerId WHERE c.CustomerName = '%1' AND o.OrderDate >= #1/1/%2#")
                                 .arg(customer, year));
    const QString product = scalar(QStringLiteral("SELECT MIN(ProductName) FROM Products")).toString();
    const QString lines = QStringLiteral("SELECT COUNT(*) FROM OrderLines WHERE OrderId = %1").arg(order);

    const ViewState states[] = {
        {"grouped-found", true, false, true},
        {"grouped", true},
        {"found", false, false, true},
        {"sorted-found", false, true, true},
        {"this-year", false, false, false, true},
        {"grouped-this-year-found", true, false, true, true},
        {"cards-found", false, false, true, false, true},
        {"schedule-grouped-found", true, false, true, false, false, true},
    };
    QComboBox* views = viewList(main, QStringLiteral("Users: By Customer"));
    ASSERT_NE(views, nullptr);
    const QString plain = views->currentText();
    int saved = 0;
    for (const ViewState& s : states) {
        SCOPED_TRACE(s.name);
        pickView(main, s.grouped ? QStringLiteral("Users: By Customer") : plain);
        setTab(main, s.thisYear ? 2 : 1);
        setFind(main, s.found ? customer : QString());
        if (s.sorted)
            clickHeader(grid, grid->column(QStringLiteral("OrderDate"))->index());
        grid->setViewMode(s.cards ? widgets::ViewCard : widgets::ViewTable);
        setSchedule(main, s.schedule);
        ASSERT_TRUE(goToOrder(grid, order)) << "the order is not shown";
        shot(main, QString::fromLatin1(s.name));
        qztest::dialogs().clear();

        // A line saved from the order's line form.
        frmSingle* form = openForm(main, "ID_EDIT");
        ASSERT_NE(form, nullptr);
        const long before = count(lines);
        frmSingle* line = openPageRecord(form, QStringLiteral("Lines"), "NEW");
        ASSERT_NE(line, nullptr) << "no line form";
        ASSERT_TRUE(typeInto(line, QStringLiteral("Quantity"), QStringLiteral("2")));
        ASSERT_TRUE(typeInto(line, QStringLiteral("ProductId"), product));
        EXPECT_TRUE(closeWith(line, "Ok"));
        EXPECT_EQ(qztest::dialogs().messages(), QStringList()) << "after the line's save";
        EXPECT_EQ(count(lines), before + 1) << "the line is not stored once";

        // The order itself saved from its form.
        const QString note = QStringLiteral("Saved in %1").arg(QString::fromLatin1(s.name));
        ASSERT_TRUE(typeInto(form, QStringLiteral("Notes"), note));
        EXPECT_TRUE(closeWith(form, "Ok"));
        EXPECT_EQ(qztest::dialogs().messages(), QStringList()) << "after the order's save";
        EXPECT_EQ(scalar(QStringLiteral("SELECT Notes FROM Orders WHERE OrderId = %1").arg(order)).toString(), note);
        ++saved;

        EXPECT_EQ(currentOrder(grid), order) << "the grid left the order saved";
        const auto items = main->SchedMain()->ScheduleItems();
        EXPECT_TRUE(items->Exists(qint32(order))) << "the schedule lost the order";
        shot(main, QString::fromLatin1(s.name) + QStringLiteral("-saved"));
    }
    EXPECT_EQ(saved, int(std::size(states)));
}

INSTANTIATE_TEST_SUITE_P(Backends, SavedWritesWalk, ::testing::Values(SqlTarget::Sqlite, SqlTarget::Postgres),
                         engineOf);

} // namespace
