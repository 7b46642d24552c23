/*
 * Drives the Group By and Sort dialogs over a small grid and checks the groups, sort keys and
 * default expansion they write back. Each test first hands whenShown a function that works the
 * dialog's boxes and buttons, then makes the GroupGrid or SortGrid call that opens the dialog, and
 * reads the grid once that call has returned. The order matters, since nothing would drive a
 * dialog opened before its function is registered. The last test uses a real recordset instead,
 * and cancels the ordering that the dialog has started.
 */
#include "ViewDialogFixture.h"

#include "grid/frmGroupBy.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/widgets/grid/RecordsetRowSource.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

using viewtest::people;
using viewtest::whenShown;
using widgets::GridSortKey;

namespace {

// The grid numbers its groups from 1. The list holds copies, so it can be compared whole: columns,
// directions and order at once.
std::vector<GridSortKey> groupsOf(widgets::GridControl& g) {
    std::vector<GridSortKey> out;
    for (int i = 1; i <= g.groupCount(); ++i)
        out.push_back(g.group(i));
    return out;
}

std::vector<GridSortKey> keysOf(widgets::GridControl& g) {
    std::vector<GridSortKey> out;
    for (int i = 1; i <= g.sortKeyCount(); ++i)
        out.push_back(g.sortKey(i));
    return out;
}

// Finds the entry by the column index stored as its data, not by its text; 0 is the "(None)"
// entry. A column the box does not list gives -1, which leaves the box with nothing selected.
void choose(QComboBox* box, int column) { box->setCurrentIndex(box->findData(column)); }

} // namespace

TEST(GroupByDialog, OpensEmptyWithLowerLevelsDisabledAndOkWritesOnlyTheExpansion) {
    auto g = people();
    g->options().defaultGroupExpansion = 1;
    whenShown<frmGroupBy>([](frmGroupBy& d) {
        EXPECT_EQ(d.windowTitle(), "Group By");
        EXPECT_EQ(d.cboGroups[0]->currentText(), "(None)");
        EXPECT_EQ(d.cboExpand->currentText(), "All Collapsed");
        // The boxes count from 0, so these are levels 2 to 4. They stay closed while level 1 is
        // "(None)".
        for (int n = 1; n < 4; ++n)
            EXPECT_FALSE(d.cboGroups[n]->isEnabled()) << n;
        for (QRadioButton* o : d.optOrder)
            EXPECT_FALSE(o->isEnabled());
        viewtest::screenshot(&d, QStringLiteral("frmGroupBy"));
        d.cmdOK->click();
    });
    frmGroupBy().GroupGrid(*g);
    EXPECT_EQ(g->groupCount(), 0);
    EXPECT_EQ(g->options().defaultGroupExpansion, 1);
}

TEST(GroupByDialog, LevelsFollowTheLevelAboveAndOkRewritesEveryMember) {
    auto g = people();
    g->addGroup(g.index("City"), 1);
    g->addGroup(g.index("Name"), -1);
    g->addGroup(g.index("Amount"), 1);
    whenShown<frmGroupBy>([&](frmGroupBy& d) {
        // Shown from the grid, a descending member as Descending.
        EXPECT_EQ(d.cboGroups[1]->currentData().toInt(), g.index("Name"));
        // Each level has two buttons, Ascending at 2n and Descending at 2n + 1. Name stands in box
        // 1, so its Descending is button 3; Amount in box 2 has button 5.
        EXPECT_TRUE(d.optOrder[3]->isChecked());
        // Three levels are filled, so the fourth is open for a choice although it holds no column
        // yet.
        EXPECT_TRUE(d.cboGroups[3]->isEnabled());
        // Only level 3's order changes.
        d.optOrder[5]->setChecked(true);
        d.cmdOK->click();
    });
    frmGroupBy().GroupGrid(*g);
    EXPECT_EQ(groupsOf(*g),
              (std::vector<GridSortKey>{{g.index("City"), 1}, {g.index("Name"), -1}, {g.index("Amount"), -1}}));

    // The second round starts from the three groups the first one wrote, with Name descending in
    // box 1.
    whenShown<frmGroupBy>([&](frmGroupBy& d) {
        // A newly chosen column starts Ascending; none in level 1 clears the rest.
        choose(d.cboGroups[1], g.index("Id"));
        // Name's Descending must not carry over to the column that replaces it.
        EXPECT_TRUE(d.optOrder[2]->isChecked());
        // Emptying level 1 empties and closes all the levels below, so a grouping never has a gap
        // between levels.
        choose(d.cboGroups[0], 0);
        for (int n = 1; n < 4; ++n) {
            EXPECT_EQ(d.cboGroups[n]->currentData().toInt(), 0) << n;
            EXPECT_FALSE(d.cboGroups[n]->isEnabled()) << n;
        }
        // One column may stand at two levels.
        choose(d.cboGroups[0], g.index("City"));
        choose(d.cboGroups[1], g.index("City"));
        // Opposite directions tell the two City levels apart in the result.
        d.optOrder[3]->setChecked(true);
        d.cmdOK->click();
    });
    frmGroupBy().GroupGrid(*g);
    // Three groups went in and two come out: the old third level, Amount, must not survive the
    // rewrite.
    EXPECT_EQ(groupsOf(*g), (std::vector<GridSortKey>{{g.index("City"), 1}, {g.index("City"), -1}}));
}

TEST(GroupByDialog, ColumnsThatLeaveTheGroupingAreReportedToTheGridsOwner) {
    auto g = people();
    g->addGroup(g.index("City"));
    g->addGroup(g.index("Name"));
    std::vector<std::pair<int, int>> changes;
    // Connected after both addGroup calls, so the list holds only what the dialog causes.
    QObject::connect(&*g, &widgets::GridControl::groupChange,
                     [&](int column, int code) { changes.emplace_back(column, code); });
    whenShown<frmGroupBy>([&](frmGroupBy& d) {
        choose(d.cboGroups[1], 0); // Name leaves, City stays
        d.cmdOK->click();
    });
    frmGroupBy().GroupGrid(*g);
    // Exactly one report, for Name with code 1. City is written again by OK but did not leave the
    // grouping, so it must not appear.
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{g.index("Name"), 1}}));
}

TEST(GroupByDialog, CancelKeepsTheGroupsButWritesTheExpansionShown) {
    auto g = people();
    g->addGroup(g.index("City"));
    whenShown<frmGroupBy>([&](frmGroupBy& d) {
        choose(d.cboGroups[0], g.index("Name"));
        d.cboExpand->setCurrentIndex(1);
        d.cmdCancel->click();
    });
    // Cancel treats the two changes differently: the move from City to Name is dropped, while the
    // expansion goes from the box to the grid's options.
    frmGroupBy().GroupGrid(*g);
    EXPECT_EQ(groupsOf(*g), (std::vector<GridSortKey>{{g.index("City"), 1}}));
    EXPECT_EQ(g->options().defaultGroupExpansion, 1);
}

TEST(GroupByDialog, MarkerTextsOtherThanCaptionsOpenAndFiveLevelsAreRefused) {
    auto g = people();
    g->column(g.index("City"))->setMarkerText(QStringLiteral("Town"));
    g->addGroup(g.index("City"));
    whenShown<frmGroupBy>([](frmGroupBy& d) {
        EXPECT_EQ(d.cboGroups[0]->currentText(), "Town");
        d.cmdOK->click();
    });
    frmGroupBy().GroupGrid(*g);
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty());

    // Four more groups on top of City make five, one more than the dialog has boxes for. City is
    // in there twice, which the grid accepts.
    for (const char* c : {"Id", "Name", "Amount", "City"})
        g->addGroup(g.index(c));
    ASSERT_EQ(g->groupCount(), 5);
    qztest::dialogs().expectMsgBox();
    frmGroupBy().GroupGrid(*g); // no dialog: nothing is driven
    // A count of one also shows that the first GroupGrid call raised no message. It is asserted,
    // not expected, because the next lines read element 0.
    ASSERT_EQ(qztest::dialogs().calls().size(), 1);
    EXPECT_TRUE(qztest::dialogs().calls()[0].text.startsWith("Group grid error.\r"));
    EXPECT_EQ(qztest::dialogs().calls()[0].flags, ui::vbOKOnly);
    EXPECT_EQ(g->groupCount(), 5);
}

TEST(SortDialog, ListsEveryColumnAndWritesKeysWithOrWithoutRows) {
    for (int rows : {6, 0}) {
        auto g = people(rows);
        // This column type keeps Amount out of the Group By list but not out of the Sort list;
        // both sides are checked here.
        g->column(g.index("Amount"))->setColumnType(widgets::ColumnNoGroup);
        whenShown<frmSort>([&](frmSort& d) {
            EXPECT_EQ(d.windowTitle(), "Sort");
            EXPECT_EQ(d.fraLevel[0]->title(), "Sort Items By");
            // The sort form has no expansion box and leaves the pointer null, so code shared by
            // both forms has to test it before use.
            EXPECT_EQ(d.cboExpand, nullptr);
            EXPECT_GE(d.cboGroups[0]->findData(g.index("Amount")), 0);
            if (rows)
                viewtest::screenshot(&d, QStringLiteral("frmSort"));
            choose(d.cboGroups[0], g.index("Amount"));
            d.optOrder[1]->setChecked(true);
            d.cmdOK->click();
        });
        frmSort().SortGrid(*g);
        EXPECT_EQ(keysOf(*g), (std::vector<GridSortKey>{{g.index("Amount"), -1}})) << rows;
        // Without rows there is no first row to read; the key itself must be written all the same.
        if (rows) {
            EXPECT_EQ(g->rowData(1).cellText(g.index("Amount")).toDouble(), 60);
        }
    }
    auto g = people();
    g->column(g.index("Amount"))->setColumnType(widgets::ColumnNoGroup);
    whenShown<frmGroupBy>([&](frmGroupBy& d) { EXPECT_EQ(d.cboGroups[0]->findData(g.index("Amount")), -1); });
    frmGroupBy().GroupGrid(*g);
}

// The levels a dialog writes are ordered together, on a thread over a recordset: a Cancel of
// that order keeps the grouping or sort shown before, never one level of the new one or none.
TEST(GroupByDialog, ACancelOfTheOrderKeepsWhatWasShownBefore) {
    // Declared before the connection, so the folder is removed only after the connection has been
    // destroyed.
    QTemporaryDir dir;
    QFile(dir.filePath("people.db")).open(QIODevice::WriteOnly); // an empty file is an empty database
    ado::Connection conn;
    conn.Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + dir.filePath("people.db"));
    conn.Execute("CREATE TABLE People(Id INTEGER PRIMARY KEY, City TEXT, Dept TEXT)");
    // 600 rows over 3 cities and 4 departments give 12 pairs of 50 rows each, so both levels have
    // many equal values to order.
    conn.Execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600)"
                 " INSERT INTO People SELECT i, 'City ' || (i % 3), 'Dept ' || (i % 4) FROM n");
    for (const bool group : {true, false}) {
        SCOPED_TRACE(group ? "group by" : "sort");
        // The recordset, the row source over it and the grid are declared in this order so that
        // they are destroyed in reverse, the grid first.
        ado::Recordset rs;
        rs.Open("SELECT * FROM People", conn, ado::adOpenKeyset, ado::adLockOptimistic);
        widgets::RecordsetRowSource src(rs);
        widgets::GridControl g;
        g.resize(600, 300);
        g.setRecordset(&src);
        for (int c = 1; c <= g.columnCount(); ++c)
            g.column(c)->setCaption(g.column(c)->key());
        const int city = g.column("City")->index(), dept = g.column("Dept")->index();
        group ? g.addGroup(city) : g.addSortKey(city, -1);
        // Reads row 1 anew at each call. Group text and City cell together show whether the rows,
        // and not just the list of keys, are back as they were.
        const auto shown = [&] { return std::pair(g.rowData(1).groupValueText, g.rowData(1).cellText(city)); };
        const auto before = shown();
        // Lowered only after the first arrangement has been read, so that the order the dialog
        // starts goes to the thread and can still be cancelled.
        g.setThreadRows(1);
        // Generic because both dialog types pass through it. It asks for Dept, then City, so both
        // the columns and the number of levels differ from what is shown.
        const auto drive = [&](auto& d) {
            choose(d.cboGroups[0], dept);
            choose(d.cboGroups[1], city);
            d.cmdOK->click();
        };
        if (group) {
            whenShown<frmGroupBy>(drive);
            frmGroupBy().GroupGrid(g);
        } else {
            whenShown<frmSort>(drive);
            frmSort().SortGrid(g);
        }
        // The dialog call returns while the ordering is still under way. If it had already
        // finished there would be nothing to cancel, so the test stops here.
        ASSERT_TRUE(g.arranging());
        EXPECT_EQ(g.findChild<QFrame*>(QStringLiteral("work"))->findChild<QLabel*>()->text(),
                  group ? "Grouping..." : "Sorting...");
        g.findChild<QPushButton*>(QStringLiteral("cancelWork"))->click();
        EXPECT_FALSE(g.arranging());
        // The single City entry must be back with its own direction, 1 as a group and -1 as a sort
        // key, with no trace of Dept.
        EXPECT_EQ(group ? groupsOf(g) : keysOf(g), (std::vector<GridSortKey>{{city, group ? 1 : -1}}));
        EXPECT_EQ(shown(), before);
    }
}
