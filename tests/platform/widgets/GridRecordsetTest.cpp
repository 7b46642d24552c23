// The grid over a real SQLite recordset of 100,000 rows.

#include "GridFixtures.h"
#include "support/TestSupport.h"

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/widgets/grid/GridGroupTotals.h"
#include "platform/widgets/grid/RecordsetRowSource.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QAbstractItemView>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace widgets;

namespace {

constexpr int kRows = 100000;

// People(Id, Name, City of 20, Dept of 5, Amount) written straight through SQLite.
QString makePeople(const QTemporaryDir& dir) {
    const QString path = dir.filePath("people.db");
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE People(Id INTEGER PRIMARY KEY, Name TEXT, City TEXT, Dept TEXT, Amount REAL);"
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000)"
                 " INSERT INTO People SELECT i, 'Person ' || i, 'City ' || (i % 20), 'Dept ' || (i % 5),"
                 " (i % 1000) / 4.0 FROM n;",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return path;
}

struct People {
    QTemporaryDir dir;
    ado::Connection conn;
    ado::Recordset rs;
    std::unique_ptr<RecordsetRowSource> src;
    GridControl grid;

    People() {
        conn.Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + makePeople(dir));
        rs.Open("SELECT * FROM People", conn, ado::adOpenKeyset, ado::adLockOptimistic);
        src = std::make_unique<RecordsetRowSource>(rs);
        grid.resize(800, 500);
        grid.setRecordset(src.get());
        grid.waitForRows(); // the tests below look at every row
        grid.show();
    }
};

// Rows 1 to 20,000 of People at once and row 100,000 long after them: the grid binds while
// the last is still being read.
constexpr int kFirstRows = 20000;
const char* const kLateLastRow =
    "SELECT * FROM People WHERE Id <= 20000 OR (Id = 100000 AND NOT EXISTS "
    "(SELECT 1 FROM People b, People c WHERE c.Id <= 200 AND b.Id + c.Id = -1))";

} // namespace

// A large result's first page shows from its first rows; the count, the totals and what
// orders every row follow the last row.
TEST(GridRecordset, ShowsTheFirstRowsBeforeTheLastArrives) {
    QTemporaryDir dir;
    ado::Connection conn;
    conn.Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + makePeople(dir));
    for (const char* then : {"wait", "sort", "arrive"}) {
        SCOPED_TRACE(then);
        ado::Recordset rs;
        rs.Open(kLateLastRow, conn, ado::adOpenKeyset, ado::adLockOptimistic);
        GridControl g;
        g.resize(800, 500);
        std::vector<bool> arriving;
        QObject::connect(&g, &GridControl::arrivingChanged, [&](bool a) { arriving.push_back(a); });
        g.setAdoRecordset(rs);
        g.column("Amount")->setAggregate(AggSum);
        g.column("Id")->setAggregate(AggMax); // kept as a value, not a number
        g.column("Amount")->setTotalFormat("#,##0.00");
        g.column("Amount")->setWidth(300); // the first rows' values widen it, not to the total
        g.options().totalsRow = 2;
        g.applyOptions();
        g.show();
        ASSERT_TRUE(g.rowsArriving());
        EXPECT_EQ(arriving, std::vector<bool>{true});
        EXPECT_GE(g.recordCount(), 10000);
        EXPECT_LE(g.recordCount(), kFirstRows);
        EXPECT_EQ(g.rowData(1).cellText(2), "Person 1");
        g.setRow(5000); // a row at hand is reached without the last
        EXPECT_EQ(rs.Fields("Id").Value().toInt(), 5000);
        EXPECT_TRUE(g.rowsArriving());
        EXPECT_EQ(g.totalText(g.column("Amount")->index()), QString()); // no total of the first rows
        if (qstrcmp(then, "wait") == 0)
            gridtest::screenshot(&g, QStringLiteral("grid-rows-arriving"));
        if (qstrcmp(then, "wait") == 0) {
            g.waitForRows();
        } else if (qstrcmp(then, "sort") == 0) {
            g.addSortKey(g.column("Id")->index(), -1);
            EXPECT_EQ(g.rowData(1).value(1).toInt(), 100000);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(!g.rowsArriving(), 60000);
        }
        EXPECT_FALSE(g.rowsArriving());
        EXPECT_EQ(arriving, (std::vector<bool>{true, false}));
        EXPECT_EQ(g.recordCount(), kFirstRows + 1);
        EXPECT_EQ(g.rowCount(), kFirstRows + 1);
        // The totals of every row, however the rows came in: those added as they arrived
        // and the rest.
        const double sum = conn.Execute("SELECT SUM(Amount) FROM People WHERE Id <= 20000 OR Id = 100000")
                               .Fields(0)
                               .Value()
                               .toDouble();
        EXPECT_EQ(g.totalText(g.column("Amount")->index()), gridTotalText(*g.column("Amount"), sum));
        EXPECT_EQ(g.totalText(g.column("Id")->index()), gridTotalText(*g.column("Id"), 100000));
        // The total over every row, wider than any of the first rows, shows whole.
        const int amount = g.column("Amount")->index();
        EXPECT_GE(g.columnHeader()->sectionSize(amount - 1) - 6,
                  QFontMetrics(g.font()).horizontalAdvance(g.totalText(amount)))
            << g.totalText(amount).toStdString();
        g.grab();
    }
}

// Rows read after the first page join the grid's end as they come, while the last is still
// sought (the count and the scroll range grow, the totals wait); the totals are then those
// of every row, the rows added as they came and the rest.
TEST(GridRecordset, TakesRowsInAsTheyArrive) {
    QTemporaryDir dir;
    ado::Connection conn;
    conn.Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + makePeople(dir));
    ado::Recordset rs;
    rs.Open("SELECT * FROM People WHERE Id < 100000 OR (Id = 100000 AND NOT EXISTS "
            "(SELECT 1 FROM People b, People c WHERE c.Id <= 400 AND b.Id + c.Id = -1))",
            conn, ado::adOpenKeyset, ado::adLockOptimistic);
    GridControl g;
    g.resize(800, 500);
    g.setAdoRecordset(rs);
    g.column("Amount")->setAggregate(AggSum);
    g.column("Id")->setAggregate(AggMax); // kept as a value, not as a number
    g.show();
    ASSERT_TRUE(g.rowsArriving());
    const int first = g.recordCount();
    QTRY_VERIFY_WITH_TIMEOUT(g.recordCount() > first || !g.rowsArriving(), 60000);
    EXPECT_TRUE(g.rowsArriving());
    EXPECT_EQ(g.rowCount(), g.recordCount());
    EXPECT_LT(g.recordCount(), kRows);
    EXPECT_EQ(g.totalText(g.column("Amount")->index()), QString());
    g.grab();
    QTRY_VERIFY_WITH_TIMEOUT(!g.rowsArriving(), 60000);
    EXPECT_EQ(g.recordCount(), kRows);
    EXPECT_EQ(g.rowCount(), kRows);
    const double sum = conn.Execute("SELECT SUM(Amount) FROM People").Fields(0).Value().toDouble();
    EXPECT_EQ(g.totalText(g.column("Amount")->index()), gridTotalText(*g.column("Amount"), sum));
    EXPECT_EQ(g.totalText(g.column("Id")->index()), gridTotalText(*g.column("Id"), kRows));
}

// A reading that fails after the first page (the engine's error at a late row) leaves the
// rows read before it, tells the grid's host why, and brings nothing down.
TEST(GridRecordset, AReadingThatFailsLateKeepsItsRowsAndSaysWhy) {
    QTemporaryDir dir;
    ado::Connection conn;
    conn.Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + makePeople(dir));
    ado::Recordset rs;
    rs.Open("SELECT Id, Name, CASE WHEN Id = 100000 THEN abs(-9223372036854775807 - 1) ELSE 1 END AS Late "
            "FROM People",
            conn, ado::adOpenKeyset, ado::adLockReadOnly);
    GridControl g;
    g.resize(800, 500);
    QStringList errors;
    QObject::connect(&g, &GridControl::error, [&](const QString& description, bool* show) {
        errors << description;
        *show = false;
    });
    g.setAdoRecordset(rs);
    g.show();
    ASSERT_TRUE(g.rowsArriving());
    QTRY_VERIFY_WITH_TIMEOUT(!g.rowsArriving(), 60000);
    EXPECT_GT(g.recordCount(), 90000); // those read before the failure
    EXPECT_LT(g.recordCount(), kRows);
    EXPECT_EQ(g.rowCount(), g.recordCount());
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.at(0).contains("overflow", Qt::CaseInsensitive)) << errors.at(0).toStdString();
    g.grab();
}

// A read nobody wants any more stops: Escape in the grid, or the grid given up (another
// catalog); the rows read so far stay and the connection is free at once.
TEST(GridRecordset, StopsReadingRowsNobodyWants) {
    QTemporaryDir dir;
    ado::Connection conn;
    conn.Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + makePeople(dir));
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "cleared");
        ado::Recordset rs;
        rs.Open(kLateLastRow, conn, ado::adOpenKeyset, ado::adLockOptimistic);
        GridControl g;
        g.resize(800, 500);
        g.setAdoRecordset(rs);
        g.show();
        ASSERT_TRUE(g.rowsArriving());
        if (escape) {
            QTest::keyClick(g.tableView(), Qt::Key_Escape);
            EXPECT_FALSE(g.rowsArriving());
            EXPECT_LE(g.recordCount(), kFirstRows);
            EXPECT_EQ(g.rowCount(), g.recordCount());
        } else {
            g.clearAdoRecordset();
        }
        EXPECT_FALSE(rs.RowsArriving());
        EXPECT_LE(rs.RecordCount(), kFirstRows); // the late row never came
        EXPECT_EQ(conn.Execute("SELECT COUNT(*) FROM People").Fields(0).Value().toInt(), kRows);
    }
}

TEST(GridRecordset, OpensScrollsGroupsSortsAndKeepsItsLayout) {
    People p;
    GridControl& g = p.grid;
    ASSERT_EQ(g.rowCount(), kRows);
    ASSERT_EQ(g.columnCount(), 5);
    EXPECT_EQ(g.column("Amount")->sortType(), SortNumeric);

    // To the end and back.
    QScrollBar* bar = g.tableView()->verticalScrollBar();
    bar->setValue(bar->maximum());
    const int first = g.firstRow();
    EXPECT_GT(first, kRows - 60);
    g.setRow(kRows);
    EXPECT_EQ(g.rowData(kRows).value(1).toInt(), kRows);
    bar->setValue(0);
    EXPECT_EQ(g.firstRow(), 1);
    EXPECT_EQ(g.rowData(1).cellText(2), "Person 1");

    // Group by city and department, sort by amount descending.
    const int city = g.column("City")->index(), dept = g.column("Dept")->index(), amount = g.column("Amount")->index();
    g.setRedraw(false);
    g.addGroup(city);
    g.addGroup(dept);
    g.addSortKey(amount, -1);
    g.setRedraw(true);
    const GridRowData outer = g.rowData(1);
    ASSERT_EQ(outer.rowType, RowGroupHeader);
    EXPECT_EQ(outer.groupValueText, "City 0");
    EXPECT_EQ(outer.groupRowCount, kRows / 20);
    EXPECT_EQ(outer.groupCaption, QString("City: City 0 (%1)").arg(kRows / 20));
    const GridRowData inner = g.rowData(2);
    EXPECT_EQ(inner.groupValueText, "Dept 0"); // i % 20 == 0 means i % 5 == 0
    EXPECT_EQ(inner.groupRowCount, kRows / 20);
    const GridRowData top = g.rowData(3);
    ASSERT_EQ(top.rowType, RowRecord);
    EXPECT_EQ(top.value(amount).toDouble(), 245.0); // the largest amount among ids divisible by 20: 980 / 4
    // "City 10" sorts before "City 2": texts compare as texts.
    g.collapseAll();
    EXPECT_EQ(g.rowCount(), 20);
    EXPECT_EQ(g.rowData(3).groupValueText, "City 10");
    g.expandAll();
    EXPECT_EQ(g.rowCount(), kRows + 20 + 20);

    // The current row moves the recordset.
    ASSERT_TRUE(g.moveToRowIndex(1));
    EXPECT_EQ(p.rs.Fields("Amount").Value().toDouble(), 245.0);

    // A layout saved and loaded into another grid gives the same columns, groups, keys and styles.
    GridFormatStyle* s = g.addFormatStyle("Style1");
    s->backColor = 0xC0FFC0;
    s->bold = true;
    g.column("Name")->setWidth(3000);
    g.column("Dept")->setPosition(1);
    const QString saved = g.saveLayout();
    GridControl other;
    ASSERT_TRUE(other.loadLayout(saved));
    RecordsetRowSource otherSrc(p.rs.Clone());
    other.setRecordset(&otherSrc);
    EXPECT_EQ(other.saveLayout(), saved);
    EXPECT_EQ(other.groupCount(), 2);
    EXPECT_EQ(other.sortKey(1).column, amount);
    EXPECT_EQ(other.columnAtPosition(1)->key(), "Dept");
    EXPECT_EQ(other.formatStyle("Style1")->backColor, std::optional<int>(0xC0FFC0));
    EXPECT_EQ(other.rowData(1).groupCaption, outer.groupCaption);
}

TEST(GridRecordset, HonoursTheRecordsetFilterAndWritesThroughUpdate) {
    People p;
    GridControl& g = p.grid;
    p.rs.setFilter("City = 'City 3' AND Amount > 200");
    g.refetch();
    // ids with i % 20 == 3 and i % 1000 > 800: 803, 823, ... 983 of every 1000 ids.
    EXPECT_EQ(g.rowCount(), 10 * (kRows / 1000));
    for (int r = 1; r <= 5; ++r)
        EXPECT_EQ(g.rowData(r).cellText(g.column("City")->index()), "City 3");

    // A cell written in the grid is in the database afterwards.
    const int name = g.column("Name")->index();
    g.setRow(2);
    const int id = g.rowData(2).value(1).toInt();
    QAbstractItemModel* m = g.tableView()->model();
    ASSERT_TRUE(m->setData(m->index(1, name - 1), "Renamed", Qt::EditRole));
    EXPECT_EQ(g.rowData(2).cellText(name), "Renamed");
    ASSERT_TRUE(g.updatePendingEdit()); // written with its row
    ado::Recordset check;
    check.Open(QString("SELECT Name FROM People WHERE Id = %1").arg(id), p.conn);
    EXPECT_EQ(check.Fields(0).Value().toString(), "Renamed");

    // The recordset is read-only: the grid reports the refusal and nothing changes.
    ado::Recordset ro;
    ro.Open("SELECT * FROM People WHERE Id < 10", p.conn, ado::adOpenKeyset, ado::adLockReadOnly);
    RecordsetRowSource roSrc(ro);
    GridControl roGrid;
    roGrid.setRecordset(&roSrc);
    EXPECT_FALSE(roGrid.tableView()->model()->flags(roGrid.tableView()->model()->index(0, 1)) & Qt::ItemIsEditable);
}
