// Group footer rows: under every group of a grouped grid that shows totals, with the totals
// of the group's records by the columns' footer functions.
#include "GridFixtures.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/grid/GridLayout.h"
#include "platform/widgets/grid/GridModel.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>

using namespace widgets;

namespace {

struct Footed {
    std::unique_ptr<MemoryRowSource> src = gridtest::people(12);
    GridControl grid;

    explicit Footed(bool totals) {
        grid.resize(700, 500);
        grid.setRecordset(src.get());
        GridColumn* amount = grid.column("Amount");
        amount->setAggregate(AggSum);
        amount->setTotalPrefix(QStringLiteral("Sum: "));
        amount->setTotalFormat(QStringLiteral("0"));
        grid.column("Id")->setAggregate(AggCount);
        grid.layout().options.totalsRow = totals ? 2 : 0;
        grid.applyOptions();
        grid.addGroup(grid.column("City")->index());
        grid.addGroup(grid.column("Active")->index());
        grid.expandAll();
    }
};

} // namespace

TEST(GridGroupFooter, EveryGroupEndsWithItsTotals) {
    Footed f(true);
    GridControl& g = f.grid;
    // 12 people in 4 cities (3 each); Active splits every city in two: 4 + 8 headers, 12
    // records and a footer under each of the 12 groups.
    ASSERT_EQ(g.rowCount(), 4 + 8 + 12 + 12);
    QList<int> kinds, levels;
    for (int r = 1; r <= 10; ++r) {
        kinds << g.rowData(r).rowType;
        levels << g.rowData(r).groupLevel;
    }
    // Athens (ids 3, 7, 11): Active False for 7 and 11, then True for 3 (unticked first).
    EXPECT_EQ(kinds, (QList<int>{1, 1, 0, 0, 2, 1, 0, 2, 2, 1}));
    EXPECT_EQ(levels.mid(4, 1), QList<int>{2});
    const GridRowData inner = g.rowData(5); // the False group of Athens: ids 7 and 11
    ASSERT_EQ(inner.rowType, RowGroupFooter);
    EXPECT_EQ(inner.groupLevel, 2);
    EXPECT_EQ(inner.value(g.column("Amount")->index()).toDouble(), 9 + 7); // 49 % 10, 77 % 10
    EXPECT_EQ(inner.cellText(g.column("Amount")->index()), QStringLiteral("16"));
    EXPECT_EQ(inner.value(g.column("Id")->index()).toDouble(), 2);
    EXPECT_TRUE(inner.cellText(g.column("Name")->index()).isEmpty());
    const GridRowData outer = g.rowData(9);
    EXPECT_EQ(outer.groupLevel, 1);
    EXPECT_EQ(outer.cellText(g.column("Amount")->index()), QStringLiteral("17")); // 21 % 10 + 16
    // The grid shows the prefix; the row is read-only and stands for no record.
    g.setRow(5);
    const QModelIndex current = g.tableView()->currentIndex();
    const QModelIndex cell = current.sibling(current.row(), g.column("Amount")->index() - 1);
    EXPECT_EQ(cell.data(Qt::DisplayRole).toString(), QStringLiteral("Sum: 16"));
    EXPECT_FALSE(cell.flags() & Qt::ItemIsEditable);
    EXPECT_EQ(g.rowIndex(5), 0);
    g.show();
    gridtest::screenshot(&g, "table-group-footers");
}

TEST(GridGroupFooter, NoFootersWithoutTotalsOrGroups) {
    Footed f(false);
    EXPECT_EQ(f.grid.rowCount(), 4 + 8 + 12);
    Footed ungrouped(true);
    ungrouped.grid.clearGroups();
    EXPECT_EQ(ungrouped.grid.rowCount(), 12);
}
