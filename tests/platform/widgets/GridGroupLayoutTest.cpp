// A grouping over more records than the grid's layout limit: its groups open as they are
// shown, yet rows, printing and moves see every record as in a small grouping.
#include "GridFixtures.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/grid/GridModel.h"
#include "platform/widgets/grid/GridPrinter.h"

#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace widgets;

namespace {

// 40 people grouped by City (10 each: Athens, berlin, Oslo, Paris), Amount summed under
// every group; `limit` records or fewer are laid out at once.
struct Grouped {
    std::unique_ptr<MemoryRowSource> src = gridtest::people(40);
    GridControl grid;

    explicit Grouped(int limit, bool twoLevels = false) {
        grid.setGroupLayoutLimit(limit);
        grid.resize(700, 500);
        grid.setRecordset(src.get());
        grid.column("Amount")->setAggregate(AggSum);
        grid.layout().options.totalsRow = 2;
        grid.applyOptions();
        grid.show();
        grid.addGroup(grid.column("City")->index());
        if (twoLevels)
            grid.addGroup(grid.column("Active")->index());
    }
    QTreeView* tree() const { return static_cast<QTreeView*>(grid.tableView()); }
    // Every displayed row as the grid's callers read it: [header], record id, or (footer).
    QStringList rows() {
        QStringList out;
        for (int r = 1; r <= grid.rowCount(); ++r) {
            const GridRowData d = grid.rowData(r);
            out << (d.rowType == RowGroupHeader  ? "[" + d.groupCaption + "]"
                        : d.rowType == RowRecord ? d.cellText(1)
                                                 : "(" + d.cellText(grid.column("Amount")->index()) + ")");
        }
        return out;
    }
    // The rows the tree lays out and paints, walked as the keyboard walks them.
    QStringList shown() const {
        QStringList out;
        for (QModelIndex i = tree()->model()->index(0, 0); i.isValid(); i = tree()->indexBelow(i)) {
            const int type = i.data(RowTypeRole).toInt();
            out << (type == RowGroupHeader  ? "[" + i.data().toString() + "]"
                        : type == RowRecord ? i.data().toString()
                                            : "()");
        }
        return out;
    }
};

} // namespace

TEST(GridGroupLayout, ALargeGroupingOpensUnlaidYetReadsAsEveryGroupOpen) {
    struct Case {
        bool twoLevels;
    };
    for (const Case c : {Case{false}, Case{true}}) {
        Grouped small(1000, c.twoLevels), large(5, c.twoLevels);
        // Counts, totals and every record in order, as in a grouping laid out whole.
        ASSERT_EQ(large.rows(), small.rows()) << c.twoLevels;
        EXPECT_EQ(large.rows().first(), "[City: Athens (10)]");
        EXPECT_TRUE(small.tree()->isExpanded(small.tree()->model()->index(0, 0)));
        // Only the group headers are laid out; printing still takes every row.
        EXPECT_EQ(
            large.shown(),
            (QStringList{"[City: Athens (10)]", "[City: berlin (10)]", "[City: Oslo (10)]", "[City: Paris (10)]"}));
        const GridPrinterSettings s;
        EXPECT_EQ(GridPrinter(large.grid, s, false).rowCount(), GridPrinter(small.grid, s, false).rowCount());
        EXPECT_TRUE(large.grid.isGroupExpanded(1));
    }
    Grouped large(5);
    gridtest::screenshot(&large.grid, "table-grouped-large");
}

TEST(GridGroupLayout, AGroupOpenedShowsItsRecordsInOrderAndClosedItLeavesTheRows) {
    Grouped g(5, true);
    GridControl& grid = g.grid;
    grid.options().frozenColumns = 1;
    grid.applyOptions();
    const QStringList all = g.rows();
    // 4 cities and 8 inner groups, 40 records, a totals row under each of the 12 groups.
    ASSERT_EQ(all.size(), 4 + 8 + 40 + 12);
    // Opening Athens lays out its inner groups that are small enough: True (ids 3, 15, 27,
    // 39), not False (6 records), which comes first as unticked sorts before ticked.
    grid.setGroupExpanded(1, true);
    EXPECT_EQ(
        g.shown(),
        (QStringList{"[City: Athens (10)]", "[Active: False (6)]", "[Active: True (4)]", "3", "15", "27", "39", "()",
                     "()", "[City: berlin (10)]", "[City: Oslo (10)]", "[City: Paris (10)]"}));
    EXPECT_EQ(g.rows(), all);
    // The frozen columns' view opens the same groups.
    const auto* frozen = g.tree()->findChild<QTreeView*>();
    ASSERT_NE(frozen, nullptr);
    const QModelIndex athens = frozen->model()->index(0, 0);
    EXPECT_TRUE(frozen->isExpanded(athens));
    EXPECT_FALSE(frozen->isExpanded(frozen->model()->index(0, 0, athens)));
    EXPECT_TRUE(frozen->isExpanded(frozen->model()->index(1, 0, athens)));
    EXPECT_FALSE(frozen->isExpanded(frozen->model()->index(1, 0)));
    // Closed by the user, a group's rows leave the displayed rows; Expand all lays out every one.
    grid.setGroupExpanded(1, false);
    EXPECT_FALSE(grid.isGroupExpanded(1));
    EXPECT_EQ(grid.rowCount(), all.size() - (2 + 10 + 2 + 1));
    EXPECT_EQ(grid.rowData(2).groupCaption, "City: berlin (10)");
    grid.expandAll();
    EXPECT_EQ(g.rows(), all);
    EXPECT_EQ(g.shown().size(), all.size());
}

TEST(GridGroupLayout, KeysAndMovesCrossUnopenedGroupsAndKeepTheCurrentRecord) {
    Grouped g(5);
    GridControl& grid = g.grid;
    QTreeView* tree = g.tree();
    tree->setFocus();
    grid.setRow(1);
    // Down from a shut group's header goes to the next header: its row counts the records passed.
    QTest::keyClick(tree, Qt::Key_Down);
    EXPECT_EQ(grid.rowData(grid.row()).groupCaption, "City: berlin (10)");
    EXPECT_EQ(grid.row(), 1 + 10 + 1 + 1);
    QTest::keyClick(tree, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid.rowData(grid.row()).groupCaption, "City: Paris (10)");
    // Opening the group with the key shows its first record below the header.
    QTest::keyClick(tree, Qt::Key_Right);
    QTest::keyClick(tree, Qt::Key_Down);
    EXPECT_EQ(grid.rowData(grid.row()).value(1).toInt(), 4);
    EXPECT_EQ(grid.rowIndex(grid.row()), 31);
    // A move to a record inside an unopened group opens it; the row is the record's.
    ASSERT_TRUE(grid.moveToBookmark(g.src->bookmark(1))); // Id 2: Oslo
    EXPECT_EQ(grid.rowData(grid.row()).value(1).toInt(), 2);
    EXPECT_TRUE(tree->isExpanded(tree->currentIndex().parent()));
    EXPECT_EQ(grid.findRow(1, FindEqual, 5), 13 + 2); // berlin's second record

    // Grouped again, the current record stays current, its group laid out when small
    // enough, else the group's header is current.
    grid.clearGroups();
    ASSERT_TRUE(grid.moveToBookmark(g.src->bookmark(6))); // Id 7: Athens
    grid.setGroupLayoutLimit(20);
    grid.addGroup(grid.column("City")->index());
    EXPECT_EQ(grid.rowData(grid.row()).value(1).toInt(), 7);
    grid.clearGroups();
    grid.setGroupLayoutLimit(5);
    grid.addGroup(grid.column("City")->index());
    EXPECT_EQ(grid.rowData(grid.row()).groupCaption, "City: Athens (10)");
}
