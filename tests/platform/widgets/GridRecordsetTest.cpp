// The grid over a real SQLite recordset of 100,000 rows.

#include "GridFixtures.h"
#include "support/TestSupport.h"

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/widgets/grid/GridGroupTotals.h"
#include "platform/widgets/grid/RecordsetRowSource.h"

#include <QApplication>
#include <QDropEvent>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QAbstractItemView>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

using namespace widgets;

namespace {

constexpr int kRows = 100000;

// A database file `name` in `dir` made by `sql`, straight through SQLite; its path.
QString makeDatabase(const QTemporaryDir& dir, const char* name, const char* sql) {
    const QString path = dir.filePath(name);
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return path;
}

// People(Id, Name, City of 20, Dept of 5, Amount).
QString makePeople(const QTemporaryDir& dir) {
    return makeDatabase(dir, "people.db",
                        "CREATE TABLE People(Id INTEGER PRIMARY KEY, Name TEXT, City TEXT, Dept TEXT, Amount REAL);"
                        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000)"
                        " INSERT INTO People SELECT i, 'Person ' || i, 'City ' || (i % 20), 'Dept ' || (i % 5),"
                        " (i % 1000) / 4.0 FROM n;");
}

struct People {
    QTemporaryDir dir;
    ado::Connection conn;
    ado::Recordset rs;
    std::unique_ptr<RecordsetRowSource> src;
    GridControl grid;

    // `source`: the grid's source over the rows, the plain one by default.
    explicit People(const std::function<std::unique_ptr<RecordsetRowSource>(const ado::Recordset&)>& source = {}) {
        conn.Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + makePeople(dir));
        rs.Open("SELECT * FROM People", conn, ado::adOpenKeyset, ado::adLockOptimistic);
        src = source ? source(rs) : std::make_unique<RecordsetRowSource>(rs);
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

// The grid shown on kLateLastRow, its last row still being read.
void showLateLastRow(GridControl& g, ado::Recordset& rs, ado::Connection& conn) {
    rs.Open(kLateLastRow, conn, ado::adOpenKeyset, ado::adLockOptimistic);
    g.resize(800, 500);
    g.setAdoRecordset(rs);
    g.show();
}

// What the work over the rows says it makes, while it is under way; empty when none is.
QString workSaid(GridControl& g) {
    const auto* box = g.findChild<QFrame*>(QStringLiteral("work"));
    return box && g.arranging() ? box->findChild<QLabel*>()->text() : QString();
}

// A column header dropped on the group-by box.
void dropOnGroupBox(GridControl& g, int column) {
    QMimeData mime;
    mime.setData("application/x-quillark-grid-column", QByteArray::number(column));
    QDropEvent drop(QPointF(5, 5), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // Straight to the box: outside a real drag the application passes no drop on.
    static_cast<QObject*>(g.groupByBox())->event(&drop);
}

void clickHeader(GridControl& g, int column) { emit g.columnHeader()->sectionClicked(column - 1); }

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
            // Sorted once the last row is in, the rows shown as they come meanwhile.
            g.addSortKey(g.column("Id")->index(), -1);
            EXPECT_TRUE(g.arranging());
            EXPECT_EQ(g.rowData(1).value(1).toInt(), 1);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !g.arranging(); }, 60000));
            EXPECT_EQ(g.rowData(1).value(1).toInt(), 100000);
        } else {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !g.rowsArriving(); }, 60000));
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
        // The total over every row, wider than any of the first rows, shows whole once the
        // totals row is painted.
        g.grab();
        const int amount = g.column("Amount")->index();
        EXPECT_GE(g.columnHeader()->sectionSize(amount - 1) - 6,
                  QFontMetrics(g.font()).horizontalAdvance(g.totalText(amount)))
            << g.totalText(amount).toStdString();
    }
}

// Over many rows a sort or a grouping is made on a thread: the rows stay as shown until it is
// done, and a cancel leaves rows, keys and header as they were. While the rows still arrive it
// waits for the last without stopping the window, its progress and Cancel shown meanwhile.
TEST(GridRecordset, SortsAndGroupsOnAThreadAndACancelKeepsWhatWasShown) {
    People p;
    GridControl& g = p.grid;
    g.setThreadRows(1000);
    const int city = g.column("City")->index(), amount = g.column("Amount")->index();
    g.addSortKey(amount, -1);
    EXPECT_TRUE(g.arranging());
    EXPECT_EQ(g.rowData(1).cellText(2), "Person 1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !g.arranging(); }, 60000));
    EXPECT_EQ(g.rowData(1).value(amount).toDouble(), 249.75);
    EXPECT_EQ(g.columnHeader()->sortIndicatorSection(), amount - 1);

    g.addGroup(city);
    ASSERT_TRUE(g.arranging());
    g.cancelArranging(); // done or not, nothing of it shows
    EXPECT_FALSE(g.arranging());
    EXPECT_EQ(g.groupCount(), 0);
    EXPECT_EQ(g.sortKeyCount(), 1);
    EXPECT_EQ(g.rowData(1).rowType, RowRecord);
    EXPECT_EQ(g.rowData(1).value(amount).toDouble(), 249.75);

    g.addGroup(city);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !g.arranging(); }, 60000));
    ASSERT_EQ(g.rowData(1).rowType, RowGroupHeader);
    EXPECT_EQ(g.rowData(1).groupValueText, "City 0");
    EXPECT_EQ(g.rowData(1).groupRowCount, kRows / 20);

    ado::Recordset rs;
    GridControl late;
    showLateLastRow(late, rs, p.conn);
    ASSERT_TRUE(late.rowsArriving());
    late.addSortKey(late.column("Id")->index(), -1);
    auto* cancel = late.findChild<QPushButton*>(QStringLiteral("cancelWork"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return cancel && cancel->isVisible(); }));
    ASSERT_TRUE(late.rowsArriving());
    gridtest::screenshot(&late, QStringLiteral("grid-sort-waits-for-rows"));
    cancel->click();
    EXPECT_FALSE(late.arranging());
    EXPECT_EQ(late.sortKeyCount(), 0);
    EXPECT_FALSE(late.columnHeader()->isSortIndicatorShown());
    EXPECT_EQ(late.rowData(1).value(1).toInt(), 1);
}

// The work says what it makes however the order was asked for, and says it anew when another
// order takes its place while it is made.
TEST(GridRecordset, TheWorkSaysWhetherItSortsOrGroups) {
    People p;
    GridControl& g = p.grid;
    const int city = g.column("City")->index(), dept = g.column("Dept")->index(), amount = g.column("Amount")->index();
    const auto dragUpFromHeader = [&](int column) {
        QWidget* header = g.columnHeader()->viewport();
        const QPoint at(g.columnHeader()->sectionViewportPosition(column - 1) + 5, 5), up(at.x(), -10);
        QMouseEvent press(QEvent::MouseButtonPress, at, header->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(header, &press);
        QMouseEvent move(QEvent::MouseMove, up, header->mapToGlobal(up), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(header, &move);
    };
    const auto rightClickFirstLevel = [&] { QTest::mouseClick(g.groupByBox(), Qt::RightButton, {}, QPoint(10, 8)); };
    using Keys = std::vector<GridSortKey>;
    const struct {
        const char* name;
        Keys groups, sortKeys; // before
        std::function<void()> ask;
        const char* said;
        Keys groupsAfter, sortKeysAfter;
    } cases[] = {
        {"a header's click", {}, {}, [&] { clickHeader(g, amount); }, "Sorting...", {}, {{amount, 1}}},
        {"a column dropped on the group-by box", {}, {}, [&] { dropOnGroupBox(g, city); }, "Grouping...", {{city, 1}}, {}},
        {"a header dragged up to the group-by box", {}, {{dept, -1}},
         [&] {
             dragUpFromHeader(city);
             EXPECT_FALSE(g.arranging()) << "no click on the header: it sorts nothing";
             dropOnGroupBox(g, city);
         },
         "Grouping...", {{city, 1}}, {{dept, -1}}},
        {"a group dropped while a sort is made", {}, {},
         [&] {
             clickHeader(g, amount);
             dropOnGroupBox(g, city);
         },
         "Grouping...", {{city, 1}}, {{amount, 1}}},
        {"the only level taken out of the box, a sort key left", {{city, 1}}, {{amount, 1}}, rightClickFirstLevel,
         "Sorting...", {}, {{amount, 1}}},
        {"a level taken out of the box, another left", {{city, 1}, {dept, 1}}, {}, rightClickFirstLevel,
         "Grouping...", {{dept, 1}}, {}},
        {"the level taken out while its grouping is made", {}, {{amount, 1}},
         [&] {
             dropOnGroupBox(g, city);
             EXPECT_EQ(workSaid(g), "Grouping...");
             rightClickFirstLevel();
         },
         "Sorting...", {}, {{amount, 1}}},
        {"a layout loaded",
         {},
         {},
         [&] {
             GridLayout l = g.layout();
             l.groups = {{dept, -1}};
             g.setLayout(l);
         },
         "Grouping...",
         {{dept, -1}},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g.setThreadRows(0);
        g.layout().groups = c.groups;
        g.layout().sortKeys = c.sortKeys;
        g.regroup();
        ASSERT_FALSE(g.arranging());
        g.setThreadRows(1000);
        c.ask();
        EXPECT_EQ(workSaid(g), c.said);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !g.arranging(); }, 60000));
        EXPECT_EQ(g.layout().groups, c.groupsAfter);
        EXPECT_EQ(g.layout().sortKeys, c.sortKeysAfter);
    }
}

// A header's click (or a group dropped) while the rows still arrive waits for them; a Cancel
// of it gives back what was shown before: the order already waited for, made once the rows
// are in, or else the rows as they arrive.
TEST(GridRecordset, ACancelWhileTheRowsArriveGivesBackTheOrderWaitedForBefore) {
    People p;
    const struct {
        const char* name;
        bool sortWaiting; // the grid's own sort waits for the rows
        bool group; // a group dropped, else a header's click
    } cases[] = {
        {"nothing waited for, a header's click", false, false},
        {"a sort waited for, a header's click", true, false},
        {"a sort waited for, a group dropped", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ado::Recordset rs;
        GridControl late;
        showLateLastRow(late, rs, p.conn);
        ASSERT_TRUE(late.rowsArriving());
        const int id = late.column("Id")->index(), city = late.column("City")->index();
        if (c.sortWaiting) {
            late.addSortKey(id, -1);
            ASSERT_TRUE(late.arranging());
        }
        // The owner hears of the column grouped, and of it ungrouped again by the Cancel.
        std::vector<std::pair<int, int>> groupChanges;
        QObject::connect(&late, &GridControl::groupChange,
                         [&](int column, int code) { groupChanges.emplace_back(column, code); });
        c.group ? dropOnGroupBox(late, city) : clickHeader(late, city);
        ASSERT_TRUE(late.arranging());
        ASSERT_TRUE(late.rowsArriving());
        EXPECT_EQ(workSaid(late), c.group ? "Grouping..." : "Sorting...");
        late.findChild<QPushButton*>(QStringLiteral("cancelWork"))->click();
        EXPECT_EQ(late.groupCount(), 0);
        using Changes = std::vector<std::pair<int, int>>;
        const Changes told = c.group ? Changes{{city, 0}, {city, 1}} : Changes{};
        EXPECT_EQ(groupChanges, told);
        if (!c.sortWaiting) {
            EXPECT_FALSE(late.arranging());
            EXPECT_EQ(late.sortKeyCount(), 0);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !late.rowsArriving(); }, 60000));
            EXPECT_EQ(late.rowData(1).value(id).toInt(), 1);
            EXPECT_EQ(late.rowData(late.rowCount()).value(id).toInt(), 100000);
            continue;
        }
        EXPECT_TRUE(late.arranging()) << "the sort waited for still waits";
        EXPECT_EQ(workSaid(late), "Sorting...");
        EXPECT_EQ(late.layout().sortKeys, (std::vector<GridSortKey>{{id, -1}}));
        EXPECT_EQ(late.columnHeader()->sortIndicatorSection(), id - 1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !late.arranging(); }, 60000));
        EXPECT_FALSE(late.rowsArriving());
        EXPECT_EQ(late.rowData(1).value(id).toInt(), 100000);
        EXPECT_EQ(late.rowData(2).value(id).toInt(), kFirstRows);
        EXPECT_EQ(late.layout().sortKeys, (std::vector<GridSortKey>{{id, -1}}));
    }
}

// A Cancel of a sort or a grouping gives the grid back whole: the keys where they were (a
// click on Cancel takes none; a Cancel reached by the keyboard hands them back), and the rows
// where they were (the group-by box back to its height without the level).
TEST(GridRecordset, ACancelGivesBackTheKeysAndThePlaceOfTheRows) {
    People p;
    const struct {
        const char* name;
        bool group; // a group dropped, else a header's click
        bool keys; // Cancel reached by Tab and pressed by Space, else clicked
    } cases[] = {
        {"a sort, Cancel clicked", false, false},
        {"a grouping, Cancel clicked", true, false},
        {"a grouping, Cancel pressed from the keyboard", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ado::Recordset rs;
        GridControl late;
        showLateLastRow(late, rs, p.conn);
        late.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&late));
        QAbstractItemView* view = late.tableView();
        view->setFocus();
        late.setRow(3);
        QApplication::processEvents();
        const QRect place(view->mapTo(&late, QPoint(0, 0)), view->size());
        c.group ? dropOnGroupBox(late, late.column("City")->index()) : clickHeader(late, late.column("Name")->index());
        auto* cancel = late.findChild<QPushButton*>(QStringLiteral("cancelWork"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return cancel && cancel->isVisible(); }));
        ASSERT_TRUE(late.arranging());
        if (c.keys) {
            cancel->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(cancel->hasFocus());
            QTest::keyClick(cancel, Qt::Key_Space);
        } else {
            QTest::mouseClick(cancel, Qt::LeftButton);
        }
        ASSERT_FALSE(late.arranging());
        EXPECT_EQ(late.groupCount(), 0);
        QApplication::processEvents();
        EXPECT_TRUE(view->hasFocus()) << (QApplication::focusWidget()
                                              ? QApplication::focusWidget()->objectName().toStdString()
                                              : std::string("nothing"));
        EXPECT_EQ(QRect(view->mapTo(&late, QPoint(0, 0)), view->size()), place);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        EXPECT_EQ(late.row(), 4) << "Down moves at once";
    }
}

namespace {
// The grid's own source over People whose first sort on a thread is held after its first
// block of values, until the rows are about to change; `atWrite` is told then too, after the
// grid (it watches the rows after the grid's sort does).
class HeldSortSource : public RecordsetRowSource {
public:
    HeldSortSource(const ado::Recordset& rs, std::function<void()> atWrite)
        : RecordsetRowSource(rs), m_rs(rs), m_atWrite(std::move(atWrite)) {}
    mutable std::atomic<bool> held{false}, released{false};
    mutable std::atomic<int> reading{0}; // the thread within a read

    ThreadValues threadValues(std::function<void()> stop) const override {
        auto release = std::make_shared<ado::RowsReading>(m_rs, [this] { released = true; });
        const ThreadValues read = RecordsetRowSource::threadValues(std::move(stop));
        auto look = std::make_shared<ado::RowsReading>(m_rs, m_atWrite);
        if (!read)
            return {};
        return [read, release, look, this](int field, int first, int count, QVariant* out) {
            ++reading;
            read(field, first, count, out);
            if (first == 0 && !held.exchange(true))
                for (int ms = 0; ms < 20000 && !released; ++ms)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            --reading;
        };
    }

private:
    ado::Recordset m_rs;
    std::function<void()> m_atWrite;
};
} // namespace

// A row written through another cursor over the grid's rows (a record form's) while a sort
// reads them on a thread stops the sort before the row changes; the sort starts again and
// orders the row by its written value.
TEST(GridRecordset, AWriteElsewhereStopsASortOnAThreadFirstAndItOrdersTheWrittenValue) {
    QTemporaryDir dir;
    ado::Connection conn;
    conn.Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + makePeople(dir));
    ado::Recordset rs;
    rs.Open("SELECT * FROM People", conn, ado::adOpenKeyset, ado::adLockOptimistic);
    int writes = 0;
    bool sortStoppedFirst = false;
    GridControl* grid = nullptr;
    HeldSortSource src(rs, [&] {
        ++writes;
        sortStoppedFirst = grid && !grid->arranging();
    });
    GridControl g;
    grid = &g;
    g.resize(800, 500);
    g.setRecordset(&src);
    g.waitForRows();
    g.show();
    g.setThreadRows(1000);
    const int amount = g.column("Amount")->index(), name = g.column("Name")->index();
    g.addSortKey(amount, -1);
    ASSERT_TRUE(g.arranging());
    ASSERT_TRUE(QTest::qWaitFor([&] { return src.held.load(); }, 20000));

    // Person 2's amount of 0.5 becomes the largest, through a clone as a record form writes.
    ado::Recordset form = rs.Clone();
    form.Find("Id = 2");
    form.Fields("Amount").setValue(999.0);
    form.Update();
    EXPECT_EQ(writes, 1);
    EXPECT_TRUE(sortStoppedFirst) << "the row changed under the sort's thread";

    // Once the order is on show: the largest amount first.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !g.arranging() && g.rowData(1).value(amount).toDouble() >= 249.75; }, 20000));
    EXPECT_EQ(g.rowData(1).value(name).toString(), QStringLiteral("Person 2"));
    EXPECT_EQ(g.rowData(1).value(amount).toDouble(), 999.0);
    EXPECT_EQ(g.rowData(2).value(amount).toDouble(), 249.75);
    EXPECT_EQ(g.rowCount(), kRows);
}

// A Cancel whose button is held down as the order made on a thread is ready drops it: the
// order waits for the release, and the rows stay in the order shown.
TEST(GridRecordset, ACancelHeldDownAsTheOrderIsReadyDropsIt) {
    People p([](const ado::Recordset& rs) { return std::make_unique<HeldSortSource>(rs, [] {}); });
    GridControl& g = p.grid;
    auto& src = static_cast<HeldSortSource&>(*p.src);
    g.setThreadRows(1000);
    const int amount = g.column("Amount")->index(), name = g.column("Name")->index();
    const QString first = g.rowData(1).value(name).toString();
    g.addSortKey(amount, -1);
    ASSERT_TRUE(g.arranging());
    ASSERT_TRUE(QTest::qWaitFor([&] { return src.held.load(); }, 20000));
    auto* cancel = g.findChild<QPushButton*>(QStringLiteral("cancelWork"));
    ASSERT_TRUE(cancel);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cancel->isVisible(); }, 5000));
    QTest::mousePress(cancel, Qt::LeftButton);
    ASSERT_TRUE(cancel->isDown());
    src.released = true; // the order is made while the button is down
    QTimer::singleShot(1500, cancel, [cancel] { QTest::mouseRelease(cancel, Qt::LeftButton); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !g.arranging(); }, 20000));
    EXPECT_EQ(g.sortKeyCount(), 0);
    EXPECT_EQ(g.rowData(1).value(name).toString(), first);
}

// A Cancel of a sort whose thread is in a step that looks at the cancel only at its end is
// answered at once: the thread ends aside. A write to the rows meanwhile waits for it, so that
// no row changes under it.
TEST(GridRecordset, ACancelAnswersAtOnceAndTheSortsThreadEndsAside) {
    bool threadOverAtWrite = false;
    const HeldSortSource* held = nullptr;
    People p([&](const ado::Recordset& rs) {
        auto made = std::make_unique<HeldSortSource>(rs, [&] { threadOverAtWrite = held && held->reading == 0; });
        held = made.get();
        return made;
    });
    GridControl& g = p.grid;
    auto& src = static_cast<HeldSortSource&>(*p.src);
    g.setThreadRows(1000);
    const int amount = g.column("Amount")->index(), name = g.column("Name")->index();
    const QString first = g.rowData(1).value(name).toString();
    g.addSortKey(amount, -1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return src.held.load(); }, 20000));
    auto* cancel = g.findChild<QPushButton*>(QStringLiteral("cancelWork"));
    ASSERT_TRUE(cancel);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cancel->isVisible(); }, 5000));
    QElapsedTimer clicked;
    clicked.start();
    cancel->click();
    EXPECT_LT(clicked.elapsed(), 5000) << "the Cancel waited for the thread";
    EXPECT_FALSE(g.arranging());
    EXPECT_EQ(g.sortKeyCount(), 0);
    EXPECT_EQ(g.rowData(1).value(name).toString(), first);
    EXPECT_EQ(src.reading.load(), 1) << "the thread is still held";

    ado::Recordset form = p.rs.Clone();
    form.Find("Id = 2");
    form.Fields("Amount").setValue(999.0);
    form.Update();
    EXPECT_TRUE(threadOverAtWrite) << "the row changed under the dropped sort's thread";
    EXPECT_EQ(g.rowData(1).value(name).toString(), first);
}

// Ctrl+End while the rows arrive answers at once, on the last row read so far, and goes to
// the last of all once it is in, unless the user moved meanwhile.
TEST(GridRecordset, CtrlEndWhileRowsArriveAnswersAndGoesToTheLastOnceIn) {
    QTemporaryDir dir;
    ado::Connection conn;
    conn.Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + makePeople(dir));
    for (const bool movedOn : {false, true}) {
        SCOPED_TRACE(movedOn ? "moved on" : "stayed");
        ado::Recordset rs;
        GridControl g;
        showLateLastRow(g, rs, conn);
        ASSERT_TRUE(g.rowsArriving());
        g.setRow(1);
        QTest::keyClick(g.tableView(), Qt::Key_End, Qt::ControlModifier);
        EXPECT_TRUE(g.rowsArriving()) << "Ctrl+End waited for the last row";
        EXPECT_EQ(g.row(), g.rowCount());
        if (movedOn)
            QTest::keyClick(g.tableView(), Qt::Key_Home, Qt::ControlModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !g.rowsArriving(); }, 60000));
        EXPECT_EQ(g.rowCount(), kFirstRows + 1);
        EXPECT_EQ(g.row(), movedOn ? 1 : kFirstRows + 1);
        EXPECT_EQ(g.rowData(g.row()).value(1).toInt(), movedOn ? 1 : 100000);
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return g.recordCount() > first || !g.rowsArriving(); }, 60000));
    // While the end is still sought the rows come in and the totals wait. (On a busy machine
    // the reader may have passed on every row, or found the end, before this looks.)
    if (g.rowsArriving()) {
        EXPECT_EQ(g.rowCount(), g.recordCount());
        EXPECT_LE(g.recordCount(), kRows);
        EXPECT_EQ(g.totalText(g.column("Amount")->index()), QString());
    }
    g.grab();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !g.rowsArriving(); }, 60000));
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return !g.rowsArriving(); }, 60000));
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
        GridControl g;
        showLateLastRow(g, rs, conn);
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

// A column the database computes, in its table or in the record source, takes no typing
// whatever the layout says; the others of its row do.
TEST(GridRecordset, ColumnsTheDatabaseComputesTakeNoTyping) {
    People p;
    p.conn.Execute("CREATE TABLE Lines (Id INTEGER PRIMARY KEY, Qty INTEGER, "
                   "Twice INTEGER GENERATED ALWAYS AS (Qty * 2), Label TEXT AS ('#' || Qty) STORED)");
    p.conn.Execute("INSERT INTO Lines (Qty) VALUES (3)");
    ado::Recordset rs;
    rs.Open("SELECT Id, Qty, Twice, Label, Qty + 1 AS Next FROM Lines", p.conn, ado::adOpenKeyset,
            ado::adLockOptimistic);
    RecordsetRowSource src(rs);
    GridControl g;
    g.setRecordset(&src);
    const QAbstractItemModel* m = g.tableView()->model();
    const std::pair<const char*, bool> cases[] = {{"Qty", true}, {"Twice", false}, {"Label", false}, {"Next", false}};
    for (const auto& [name, editable] : cases)
        EXPECT_EQ(bool(m->flags(m->index(0, g.column(name)->index() - 1)) & Qt::ItemIsEditable), editable) << name;
}

namespace {

// Parts(Id, Name required, Code of at most 5 letters, Qty of 0 to 1000, KindId of a kind
// (a trigger stands for the relation), Serial unique, Note) and two kinds.
struct Parts {
    QTemporaryDir dir;
    ado::Connection conn;
    ado::Recordset rs;
    std::unique_ptr<RecordsetRowSource> src;
    GridControl grid;

    Parts() {
        const QString path = makeDatabase(
            dir, "parts.db",
            "CREATE TABLE Kinds(Id INTEGER PRIMARY KEY);"
            "INSERT INTO Kinds VALUES (1), (2);"
            "CREATE TABLE Parts(Id INTEGER PRIMARY KEY, Name TEXT NOT NULL,"
            " Code TEXT CHECK (length(Code) <= 5), Qty INTEGER CHECK (Qty BETWEEN 0 AND 1000),"
            " KindId INTEGER, Serial INTEGER UNIQUE, Note TEXT);"
            "CREATE TRIGGER PartKind BEFORE UPDATE OF KindId ON Parts"
            " WHEN NEW.KindId NOT IN (SELECT Id FROM Kinds)"
            " BEGIN SELECT RAISE(ABORT, 'FOREIGN KEY constraint failed'); END;"
            "INSERT INTO Parts VALUES (1, 'Bolt', 'B1', 10, 1, 100, 'n1'), (2, 'Nut', 'N1', 20, 1, 200, 'n2'),"
            " (3, 'Pin', 'P1', 30, 2, 300, 'n3'), (4, 'Cam', 'C1', 40, 2, 400, 'n4');");
        conn.Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path);
        rs.Open("SELECT * FROM Parts ORDER BY Id", conn, ado::adOpenKeyset, ado::adLockOptimistic);
        src = std::make_unique<RecordsetRowSource>(rs);
        grid.resize(800, 400);
        grid.setRecordset(src.get());
        grid.show();
    }
    QVariant stored(int id, const char* column) {
        ado::Recordset r;
        r.Open(QStringLiteral("SELECT %1 FROM Parts WHERE Id = %2").arg(column).arg(id), conn);
        return r.Fields(0).Value();
    }
    bool type(int row, const char* column, const QVariant& value) {
        QAbstractItemModel* m = grid.tableView()->model();
        return m->setData(m->index(row - 1, grid.column(column)->index() - 1), value, Qt::EditRole);
    }
};

} // namespace

// A row the database refuses keeps what was typed, all of it, and stays current: the
// message says why, once; the value corrected, the row is written when it is left again;
// Escape takes the changes back. The stored row never holds part of a refused write.
TEST(GridRecordset, ARowTheDatabaseRefusesKeepsWhatWasTypedUntilCorrectedOrTakenBack) {
    Parts p;
    GridControl& g = p.grid;
    g.options().frozenColumns = 1; // a second view over the rows hears of every move too
    g.applyOptions();
    QAbstractItemView* view = g.tableView();
    const auto clickRow = [&](int row) {
        const QRect cell = view->visualRect(view->model()->index(row - 1, 1));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    };
    const struct {
        const char* cause;
        const char* column;
        QVariant refused, corrected;
        const char* said; // part of the message
        std::function<void()> leave;
    } cases[] = {
        {"a required field emptied", "Name", QVariant(), "Washer", "Name must be filled in", [&] { QTest::keyClick(view, Qt::Key_Down); }},
        {"a value too long", "Code", "TOOLONG", "OK1", "Code is longer than the field holds", [&] { clickRow(4); }},
        {"a number out of range", "Qty", 5000, 50, "breaks a rule of the table", [&] { QTest::keyClick(view, Qt::Key_Return); }},
        {"a relation refused", "KindId", 9, 2, "FOREIGN KEY", [&] { g.setRow(4); }},
        {"a key refused", "Serial", 300, 250, "its Serial is already held by another record", [&] { QTest::keyClick(view, Qt::Key_Up); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cause);
        qztest::dialogs().clear();
        g.setRow(2);
        view->setFocus();
        const QVariant before = p.stored(2, c.column);
        const QString note = p.stored(2, "Note").toString();
        ASSERT_TRUE(p.type(2, "Note", note + "+"));
        ASSERT_TRUE(p.type(2, c.column, c.refused));
        qztest::dialogs().expectMsgBox();
        c.leave();
        QCoreApplication::processEvents();
        ASSERT_EQ(qztest::dialogs().messages().size(), 1) << qztest::dialogs().messages().join('|').toStdString();
        EXPECT_TRUE(qztest::dialogs().messages().first().contains(c.said)) << qztest::dialogs().messages().first().toStdString();
        EXPECT_EQ(g.row(), 2) << "the row refused was left";
        EXPECT_EQ(g.selectedRows(), std::vector<int>{2});
        EXPECT_TRUE(g.rowChangePending());
        EXPECT_TRUE(g.rowChangeRefused());
        EXPECT_EQ(g.rowData(2).value(g.column("Note")->index()).toString(), note + "+") << "the typing was lost";
        EXPECT_EQ(g.rowData(2).value(g.column(c.column)->index()), c.refused);
        EXPECT_EQ(p.stored(2, c.column), before);
        EXPECT_EQ(p.stored(2, "Note").toString(), note) << "half the row was written";

        // Corrected, and left the same way: written whole, and the move goes on.
        ASSERT_TRUE(p.type(2, c.column, c.corrected));
        EXPECT_FALSE(g.rowChangeRefused());
        c.leave();
        QCoreApplication::processEvents();
        EXPECT_EQ(qztest::dialogs().messages().size(), 1) << qztest::dialogs().messages().join('|').toStdString();
        EXPECT_FALSE(g.rowChangePending());
        EXPECT_EQ(p.stored(2, c.column), c.corrected);
        EXPECT_EQ(p.stored(2, "Note").toString(), note + "+");
    }

    // Refused, then Escape: the row shows what is stored, and nothing was written.
    qztest::dialogs().clear();
    g.setRow(3);
    view->setFocus();
    ASSERT_TRUE(p.type(3, "Qty", -1));
    qztest::dialogs().expectMsgBox();
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(g.row(), 3);
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_FALSE(g.rowChangePending());
    EXPECT_EQ(g.rowData(3).value(g.column("Qty")->index()).toInt(), 30);
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(g.row(), 4);
    EXPECT_EQ(p.stored(3, "Qty").toInt(), 30);
    EXPECT_EQ(qztest::dialogs().messages().size(), 1);
}

// Another user changed the row: the write is refused, the row is read again and keeps
// what was typed, and leaving it again writes that over the other change.
TEST(GridRecordset, ARowAnotherUserChangedIsReadAgainAndKeepsWhatWasTyped) {
    Parts p;
    GridControl& g = p.grid;
    QAbstractItemView* view = g.tableView();
    g.setRow(1);
    view->setFocus();
    ASSERT_TRUE(p.type(1, "Name", "Bolt M6"));
    ado::Connection other;
    other.Open(p.conn.ConnectionString());
    other.Execute("UPDATE Parts SET Name = 'Bolt M8', Note = 'theirs' WHERE Id = 1");
    qztest::dialogs().expectMsgBox();
    QTest::keyClick(view, Qt::Key_Down);
    ASSERT_EQ(qztest::dialogs().messages().size(), 1);
    EXPECT_TRUE(qztest::dialogs().messages().first().contains("Another user has changed this row"))
        << qztest::dialogs().messages().first().toStdString();
    EXPECT_EQ(g.row(), 1);
    EXPECT_EQ(g.rowData(1).cellText(g.column("Name")->index()), "Bolt M6");
    EXPECT_EQ(g.rowData(1).cellText(g.column("Note")->index()), "theirs") << "the row was not read again";
    EXPECT_EQ(p.stored(1, "Name").toString(), "Bolt M8");

    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(g.row(), 2);
    EXPECT_FALSE(g.rowChangePending());
    EXPECT_EQ(p.stored(1, "Name").toString(), "Bolt M6");
    EXPECT_EQ(p.stored(1, "Note").toString(), "theirs");
    EXPECT_EQ(qztest::dialogs().messages().size(), 1);
}

// The selected records go together or not at all: a record other rows still use is named
// and nothing goes; otherwise every selected one goes. A row another user deleted is said
// to be so, when it is written and when it is deleted, and leaves the grid.
TEST(GridRecordset, SelectedRecordsGoTogetherOrNotAtAllAndARowDeletedElsewhereIsSaidToBe) {
    QTemporaryDir dir;
    const QString path = makeDatabase(dir, "kinds.db",
                                      "CREATE TABLE Kinds(Id INTEGER PRIMARY KEY, Name TEXT);"
                                      "INSERT INTO Kinds VALUES (1, 'Bolts'), (2, 'Nuts'), (3, 'Pins'), (4, 'Cams'),"
                                      " (5, 'Gears'), (6, 'Cogs');"
                                      "CREATE TABLE Parts(Id INTEGER PRIMARY KEY, KindId INTEGER REFERENCES Kinds(Id));"
                                      "INSERT INTO Parts VALUES (1, 2), (2, 2), (3, 4);");
    ado::Connection conn;
    conn.Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path);
    ado::Recordset rs;
    rs.Open("SELECT * FROM Kinds ORDER BY Id", conn, ado::adOpenKeyset, ado::adLockOptimistic);
    RecordsetRowSource src(rs);
    GridControl g;
    g.options().allowDelete = true;
    g.options().multiSelect = true;
    g.applyOptions();
    g.resize(600, 300);
    g.setRecordset(&src);
    g.show();
    QAbstractItemView* view = g.tableView();
    const auto selectOnly = [&](std::initializer_list<int> rows) {
        view->selectionModel()->clearSelection();
        for (int row : rows)
            view->selectionModel()->select(view->model()->index(row - 1, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };
    const auto stored = [&] {
        ado::Recordset r;
        r.Open("SELECT count(*) FROM Kinds", conn);
        return r.Fields(0).Value().toInt();
    };

    // The first, a used one and the one after it: nothing goes, and the message names it.
    selectOnly({1, 2, 3});
    qztest::dialogs().expectMsgBox(ui::vbYes);
    qztest::dialogs().expectMsgBox();
    EXPECT_FALSE(g.deleteSelectedRows());
    EXPECT_EQ(qztest::dialogs().messages(),
              QStringList({"Delete the 3 selected rows?",
                           "Nothing was deleted: some of the kinds are still used.\nNuts is used by 2 parts."}));
    EXPECT_EQ(stored(), 6);
    EXPECT_EQ(g.recordCount(), 6);

    // A row another user deleted: written, it is said to be gone and leaves the grid.
    ado::Connection other;
    other.Open(conn.ConnectionString());
    other.Execute("DELETE FROM Kinds WHERE Id = 6");
    qztest::dialogs().clear();
    qztest::dialogs().expectMsgBox();
    g.setRow(6);
    view->setFocus();
    QAbstractItemModel* m = view->model();
    ASSERT_TRUE(m->setData(m->index(5, g.column("Name")->index() - 1), "Wheels", Qt::EditRole));
    EXPECT_FALSE(g.updatePendingEdit());
    QCoreApplication::processEvents();
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{"This record was deleted by another user."});
    EXPECT_EQ(g.recordCount(), 5);
    EXPECT_FALSE(g.rowChangePending());

    // Deleted here after another user did: said, and gone from the grid too.
    other.Execute("DELETE FROM Kinds WHERE Id = 5");
    qztest::dialogs().clear();
    qztest::dialogs().expectMsgBox(ui::vbYes);
    qztest::dialogs().expectMsgBox();
    selectOnly({5});
    EXPECT_FALSE(g.deleteSelectedRows());
    QCoreApplication::processEvents();
    EXPECT_EQ(qztest::dialogs().messages(),
              QStringList({"Delete the selected row?", "This record was deleted by another user."}));
    EXPECT_EQ(g.recordCount(), 4);

    // The two nobody uses: both go.
    qztest::dialogs().clear();
    selectOnly({1, 3});
    qztest::dialogs().expectMsgBox(ui::vbYes);
    EXPECT_TRUE(g.deleteSelectedRows());
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{"Delete the 2 selected rows?"});
    EXPECT_EQ(stored(), 2);
    EXPECT_EQ(g.recordCount(), 2);
}
