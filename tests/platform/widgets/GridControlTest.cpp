#include "GridFixtures.h"
#include "support/TestSupport.h"

#include "platform/widgets/grid/GridModel.h"
#include "platform/widgets/grid/GridViews.h"

#include <QApplication>
#include <QBackingStore>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QPdfWriter>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QTreeView>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <functional>
#include <numeric>
#include <set>
#include <gtest/gtest.h>

using namespace widgets;

namespace {

struct Bound {
    std::unique_ptr<MemoryRowSource> src;
    std::unique_ptr<GridControl> grid;
};

Bound bound(int rows) {
    Bound b{gridtest::people(rows), std::make_unique<GridControl>()};
    b.grid->resize(700, 400);
    b.grid->setRecordset(b.src.get());
    return b;
}

// A shown grid whose rows can be picked several at a time.
Bound shownMultiSelect(int rows) {
    Bound b = bound(rows);
    b.grid->options().multiSelect = true;
    b.grid->applyOptions();
    b.grid->show();
    return b;
}

// Cell texts of a displayed row, visible columns in the collection's order.
QStringList texts(GridControl& g, int row) {
    const GridRowData d = g.rowData(row);
    QStringList out;
    for (int c = 1; c <= g.columnCount(); ++c)
        out << d.cellText(c);
    return out;
}

} // namespace

TEST(GridControl, BindingMakesColumnsOnceAndKeepsThemForTheNextRecordset) {
    auto b = bound(5);
    GridControl& g = *b.grid;
    ASSERT_EQ(g.columnCount(), 7);
    EXPECT_EQ(g.column("city")->dataField(), "City");
    EXPECT_EQ(g.column("Amount")->sortType(), SortNumeric);
    EXPECT_EQ(g.column("Active")->editType(), EditCheckBox);
    EXPECT_EQ(g.rowCount(), 5);
    EXPECT_EQ(texts(g, 2).mid(0, 4), (QStringList{"2", "Person 002", "Oslo", "4"}));

    // A recordset without the City field: the column stays and shows nothing.
    MemoryRowSource other({{"Id", 3}, {"Name", 202}});
    other.appendRow({41, "Zed"});
    g.column("Name")->setCaption("Who");
    g.setRecordset(&other);
    EXPECT_EQ(g.columnCount(), 7);
    EXPECT_EQ(g.column("Name")->caption(), "Who");
    EXPECT_EQ(texts(g, 1).mid(0, 3), (QStringList{"41", "Zed", ""}));

    // Unbound: no rows, the columns stay; cleared: the next binding makes them afresh.
    g.setRecordset(nullptr);
    EXPECT_EQ(g.rowCount(), 0);
    EXPECT_EQ(g.columnCount(), 7);
    g.clearFields();
    g.setRecordset(&other);
    EXPECT_EQ(g.columnCount(), 2);

    // A result that repeats a name (two joined tables' Notes): each column shows its own field.
    MemoryRowSource joined({{"Id", 3}, {"Notes", 202}, {"Id", 3}, {"notes", 202}});
    joined.appendRow({7, "Gift wrap", 48, "Closed on Mondays"});
    g.clearFields();
    g.setRecordset(&joined);
    ASSERT_EQ(g.columnCount(), 4);
    EXPECT_EQ(texts(g, 1), (QStringList{"7", "Gift wrap", "48", "Closed on Mondays"}));
    EXPECT_EQ(g.column(4)->caption(), "notes");
    EXPECT_NE(g.column(2)->key().compare(g.column(4)->key(), Qt::CaseInsensitive), 0)
        << "each column keeps a key of its own";
}

TEST(GridControl, SortKeysCompareByTheColumnsSortType) {
    MemoryRowSource src({{"Code", 202}, {"When", 7}, {"Done", 11}});
    const char* codes[] = {"10", "9", "100", "b", "A"};
    for (int i = 0; i < 5; ++i)
        src.appendRow({codes[i], QDateTime(QDate(2021, 12 - i, 1), QTime(0, 0)), i % 2 == 0});
    src.appendRow({QVariant::fromValue(nullptr), QVariant::fromValue(nullptr), QVariant::fromValue(nullptr)});
    GridControl g;
    g.setRecordset(&src);
    const struct {
        int column, sortType, order;
        QStringList firstColumn;
    } cases[] = {
        {1, SortText, 1, {"", "10", "100", "9", "A", "b"}},
        {1, SortNumeric, 1, {"b", "A", "", "9", "10", "100"}}, // non-numbers count as null, in source order
        {1, SortText, -1, {"b", "A", "9", "100", "10", ""}},
        {2, SortDate, 1, {"", "A", "b", "100", "9", "10"}},
        {3, SortNumeric, 1, {"", "9", "b", "10", "100", "A"}}, // unticked before ticked going up
    };
    for (const auto& c : cases) {
        g.column(c.column)->setSortType(c.sortType);
        g.clearSortKeys();
        g.addSortKey(c.column, c.order);
        QStringList got;
        for (int r = 1; r <= g.rowCount(); ++r)
            got << g.rowData(r).cellText(1);
        EXPECT_EQ(got, c.firstColumn) << "column " << c.column << " type " << c.sortType;
    }
}

// Whole numbers in a column ordered as text group with the same text and sort by it, nulls
// first; a record keeps its source place among equals unless a further key orders it.
TEST(GridControl, WholeNumbersInATextColumnGroupAndSortByTheirText) {
    MemoryRowSource src({{"Code", 202}, {"N", 3}});
    const QVariant codes[] = {10, 9, QStringLiteral("9"), qlonglong(100), QVariant::fromValue(nullptr), 2u, 10};
    for (int i = 0; i < 7; ++i)
        src.appendRow({codes[i], i + 1});
    GridControl g;
    g.setRecordset(&src);
    g.column(1)->setSortType(SortText);
    const struct {
        int order, nOrder; // nOrder 0: no second key
        QStringList rows;
    } cases[] = {
        {1, 0, {"[]", "5", "[10]", "1", "7", "[100]", "4", "[2]", "6", "[9]", "2", "3"}},
        {-1, 0, {"[9]", "2", "3", "[2]", "6", "[100]", "4", "[10]", "1", "7", "[]", "5"}},
        {1, -1, {"[]", "5", "[10]", "7", "1", "[100]", "4", "[2]", "6", "[9]", "3", "2"}},
    };
    for (const auto& c : cases) {
        g.clearGroups();
        g.clearSortKeys();
        g.addGroup(1, c.order);
        if (c.nOrder != 0)
            g.addSortKey(2, c.nOrder);
        QStringList got;
        for (int r = 1; r <= g.rowCount(); ++r) {
            const GridRowData d = g.rowData(r);
            got << (d.rowType == RowGroupHeader ? "[" + d.groupValueText + "]" : d.cellText(2));
        }
        EXPECT_EQ(got, c.rows) << "order " << c.order << " second key " << c.nOrder;
    }
}

TEST(GridControl, GroupsShowValueAndCountAndRowsMapBothWays) {
    auto b = bound(40);
    GridControl& g = *b.grid;
    const int city = g.column("City")->index(), active = g.column("Active")->index();
    g.addGroup(city, 1);
    g.addGroup(active, 1);
    g.addSortKey(g.column("Id")->index(), -1);
    // Cities rank ignoring case: Athens, berlin, Oslo, Paris.
    GridRowData first = g.rowData(1);
    ASSERT_EQ(first.rowType, RowGroupHeader);
    EXPECT_EQ(first.groupValueText, "Athens");
    EXPECT_EQ(first.groupRowCount, 10);
    EXPECT_EQ(first.groupCaption, "City: Athens (10)");
    const GridRowData inner = g.rowData(2);
    EXPECT_EQ(inner.rowType, RowGroupHeader);
    EXPECT_EQ(inner.groupLevel, 2);
    EXPECT_EQ(inner.groupValueText, "False"); // unticked before ticked going up
    const GridRowData rec = g.rowData(3);
    ASSERT_EQ(rec.rowType, RowRecord);
    EXPECT_EQ(rec.value(1).toInt(), 35); // ids descending within the group
    // 4 cities, each with 2 inner groups: 8 + 4 headers and 40 records.
    EXPECT_EQ(g.rowCount(), 52);
    g.show();
    g.setGroupExpanded(1, false);
    gridtest::screenshot(&g, "table-grouped");
    EXPECT_EQ(g.rowCount(), 52 - 12);
    g.setGroupExpanded(1, true);

    // Bookmarks and row indexes land on the same row.
    ASSERT_TRUE(g.moveToBookmark(b.src->bookmark(6))); // Id 7: Oslo? 7 % 4 = 3 -> Athens
    EXPECT_EQ(g.rowData(g.row()).value(1).toInt(), 7);
    EXPECT_EQ(g.rowBookmark(g.row()), b.src->bookmark(6));
    EXPECT_TRUE(g.moveToRowIndex(g.rowIndex(g.row())));
    EXPECT_EQ(g.rowData(g.row()).value(1).toInt(), 7);
    EXPECT_EQ(g.rowIndex(1), 0); // group rows have no row index

    // Collapsed by default: only the outer headers show; moving to a record opens its group.
    g.options().defaultGroupExpansion = 1;
    g.applyGroupExpansion();
    EXPECT_EQ(g.rowCount(), 4);
    ASSERT_TRUE(g.moveToBookmark(b.src->bookmark(0))); // Id 1: berlin
    EXPECT_TRUE(g.isGroupExpanded(2));
    EXPECT_EQ(g.rowData(g.row()).value(1).toInt(), 1);
    EXPECT_FALSE(g.moveToBookmark(9999));
}

TEST(GridControl, FindRowUsesConditionsFromStartOrCurrentRow) {
    auto b = bound(20);
    GridControl& g = *b.grid;
    const int name = g.column("Name")->index(), amount = g.column("Amount")->index();
    EXPECT_EQ(g.findRow(name, FindEqual, "person 005"), 5);
    EXPECT_EQ(g.findRow(amount, FindGreaterOrEqual, 9), 7); // 7*7 % 10 = 9
    EXPECT_EQ(g.findRow(name, FindContains, "01"), 1);
    g.setRow(10);
    EXPECT_EQ(g.findRow(name, FindContains, "01", false), 11);
    EXPECT_EQ(g.findRow(name, FindBeginsWith, "nobody"), 0);
    EXPECT_EQ(g.findRow(99, FindEqual, 1), 0);
}

TEST(GridControl, EditingWritesThroughBeforeUpdateAndReportsFailedStores) {
    auto b = bound(3);
    GridControl& g = *b.grid;
    g.show();
    QAbstractItemView* view = g.tableView();
    const int name = g.column("Name")->index();
    bool cancelNext = true;
    int after = 0;
    QObject::connect(&g, &GridControl::beforeUpdate, [&](bool* cancel) { *cancel = cancelNext; });
    QObject::connect(&g, &GridControl::afterUpdate, [&] { ++after; });
    auto typeInto = [&](int row, const QString& text) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        g.setRow(row);
        g.setCol(name);
        view->edit(view->currentIndex());
        auto* editor = view->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the editor commits, and the row is written, on a queued call
    };
    typeInto(1, "Ann");
    EXPECT_EQ(b.src->value(0, 1).toString(), "Person 001"); // cancelled
    // The row keeps what was typed and stays current: a move away is asked again, and refused.
    EXPECT_TRUE(g.rowChangePending());
    EXPECT_EQ(g.rowData(1).cellText(name), "Ann");
    g.setRow(2);
    EXPECT_EQ(g.row(), 1);
    EXPECT_EQ(g.rowData(1).cellText(name), "Ann");
    cancelNext = false;
    typeInto(1, "Ann");
    EXPECT_EQ(b.src->value(0, 1).toString(), "Ann");
    EXPECT_EQ(after, 1);

    // A failing store raises the error event; without a handler clearing the flag the grid says
    // so, naming a field by the caption the user sees.
    g.column("Name")->setCaption("Full Name");
    b.src->setFailWrites("Field 'Name' cannot take the value given: Disk full");
    qztest::dialogs().expectMsgBox();
    typeInto(2, "Bob");
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{"Full Name cannot take the value given: Disk full"});
    QObject::connect(&g, &GridControl::error, [](const QString&, bool* show) { *show = false; });
    typeInto(2, "Bob");
    EXPECT_EQ(qztest::dialogs().messages().size(), 1);
    EXPECT_EQ(b.src->value(1, 1).toString(), "Person 002");
    EXPECT_EQ(g.rowData(2).cellText(name), "Bob");
    // The store works again: the row is written as it is left.
    b.src->setFailWrites(QString());
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(g.row(), 3);
    EXPECT_EQ(b.src->value(1, 1).toString(), "Bob");

    // Read-only lock: nothing is editable.
    g.setLockType(1);
    EXPECT_FALSE(view->model()->flags(view->currentIndex()) & Qt::ItemIsEditable);
}

TEST(GridControl, ACellTakesNoMoreThanItsLengthAndAPasteBeyondItIsSaidAndNotCut) {
    auto b = bound(2);
    GridControl& g = *b.grid;
    g.show();
    QAbstractItemView* view = g.tableView();
    g.column("Name")->setMaxLength(12); // "Person 001" is 10
    g.setRow(1);
    g.setCol(g.column("Name")->index());
    view->edit(view->currentIndex());
    auto* editor = view->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->end(false);
    qztest::dialogs().clear();
    // Keys up to the length go in; one beyond it does nothing, without a word.
    QTest::keyClicks(editor, "ABC");
    EXPECT_EQ(editor->text(), "Person 001AB");
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty());
    // A paste that would pass it is taken back whole and said once the paste is over (a box
    // that takes the focus as a real one does), the editor still there with its text.
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClick(editor, Qt::Key_Backspace);
    QApplication::clipboard()->setText("XYZ");
    qztest::dialogs().expectMsgBox();
    {
        qztest::ModalDialogs modal;
        QPointer<QLineEdit> kept(editor);
        QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        ASSERT_TRUE(kept);
        EXPECT_EQ(editor->text(), "Person 001");
        EXPECT_EQ(editor->cursorPosition(), 10);
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(kept) << "the box closed the editor";
        EXPECT_EQ(modal.shown, 1);
    }
    EXPECT_EQ(editor->text(), "Person 001");
    EXPECT_EQ(view->indexWidget(view->currentIndex()), editor);
    EXPECT_EQ(qztest::dialogs().messages(),
              QStringList{"Name holds at most 12 characters, and the text pasted would make it 13: it was not taken."});
    // A paste that fits goes in.
    QApplication::clipboard()->setText("XY");
    editor->paste();
    EXPECT_EQ(editor->text(), "Person 001XY");
    // Left and Right move inside the text, also at its ends: the edit goes on in the cell.
    const int col = g.col();
    for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Home, Qt::Key_Left}) {
        QTest::keyClick(editor, key);
        EXPECT_EQ(view->indexWidget(view->currentIndex()), editor) << key;
        EXPECT_EQ(g.col(), col) << key;
    }
    EXPECT_EQ(editor->cursorPosition(), 0);
}

TEST(GridControl, ACheckBoxClickedIsWrittenWithItsRowOrTakenBackWithEscape) {
    QWidget window; // the grid and a box beside it: leaving the grid stays in the window
    auto b = bound(3);
    GridControl& g = *b.grid;
    g.setParent(&window);
    auto* outside = new QLineEdit(&window);
    outside->move(0, 410);
    window.show();
    QAbstractItemView* view = g.tableView();
    const int active = g.column("Active")->index();
    const int field = 5; // the source's Active field
    int writes = 0;
    QObject::connect(&g, &GridControl::afterUpdate, [&] { ++writes; });
    auto click = [&](int row) {
        const QRect cell = view->visualRect(view->model()->index(row - 1, active - 1));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 8, cell.center().y()));
    };
    const bool first = b.src->value(0, field).toBool();
    const struct {
        const char* how;
        std::function<void()> finish;
        bool written;
    } cases[] = {
        {"another row", [&] { g.setRow(3); }, true},
        {"Enter", [&] { QTest::keyClick(view, Qt::Key_Return); }, true},
        {"the grid left", [&] { outside->setFocus(Qt::TabFocusReason); }, true},
        {"Escape", [&] { QTest::keyClick(view, Qt::Key_Escape); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        g.setRow(3);
        view->setFocus();
        const bool before = b.src->value(1, field).toBool();
        writes = 0;
        click(2);
        // The clicked row is the one being edited; the box shows ticked, nothing is written.
        EXPECT_EQ(g.row(), 2);
        EXPECT_TRUE(g.editPending());
        EXPECT_EQ(view->model()->index(1, active - 1).data(Qt::CheckStateRole).toInt(),
                  before ? Qt::Unchecked : Qt::Checked);
        EXPECT_EQ(b.src->value(1, field).toBool(), before);
        c.finish();
        QCoreApplication::processEvents();
        EXPECT_FALSE(g.editPending());
        EXPECT_EQ(b.src->value(1, field).toBool(), c.written ? !before : before);
        EXPECT_EQ(writes, c.written ? 1 : 0);
    }
    EXPECT_EQ(b.src->value(0, field).toBool(), first) << "another row was written";
}

TEST(GridControl, RowFormatStyleIsPaintedOnDrawnRowsOnly) {
    auto b = bound(500);
    GridControl& g = *b.grid;
    GridFormatStyle* s = g.addFormatStyle("Style2");
    s->backColor = 0x0000FF; // red as an OLE colour
    s->foreColor = 0xFFFFFF;
    g.stylesChanged();
    std::set<int> formatted;
    QObject::connect(&g, &GridControl::rowFormat, [&](GridRowData& row) {
        if (row.rowType != RowRecord)
            return;
        formatted.insert(row.value(1).toInt());
        if (row.value(1).toInt() % 2 == 1)
            row.rowStyle = "Style2";
    });
    g.show();
    g.clearSelection();
    const QImage img = gridtest::screenshot(&g, "table-row-styles");
    QAbstractItemView* view = g.tableView();
    for (int row = 1; row <= 4; ++row) {
        const QRect r = view->visualRect(view->model()->index(row - 1, 1));
        const QPoint at = view->viewport()->mapTo(&g, QPoint(r.right() - 3, r.center().y()));
        const QColor c = img.pixelColor(at);
        if (row % 2 == 1)
            EXPECT_EQ(c, QColor(255, 0, 0)) << "row " << row;
        else
            EXPECT_NE(c, QColor(255, 0, 0)) << "row " << row;
    }
    EXPECT_FALSE(formatted.empty());
    EXPECT_LT(formatted.size(), 100u); // a screenful, not all 500
    EXPECT_EQ(g.rowData(3).rowStyle, "Style2");
}

namespace {

// A drop-down list of four cities for `owner`'s CityId column: ids 1 to 4 show Lisbon,
// Porto, Faro and Braga.
struct CityList {
    explicit CityList(GridControl& owner) : rows({{"CityId", 3}, {"CityName", 202}}), grid(&owner) {
        const char* names[] = {"Lisbon", "Porto", "Faro", "Braga"};
        for (int i = 0; i < 4; ++i)
            rows.appendRow({i + 1, names[i]});
        grid.hide();
        grid.options().actAsDropDown = true;
        grid.setRecordset(&rows);
        grid.setBoundColumnIndex(1);
        grid.setReplaceColumnIndex(2);
    }
    MemoryRowSource rows;
    GridControl grid;
};

// Eight people whose CityId column has the city list as its drop-down.
struct PeopleWithCities {
    Bound b = bound(8);
    CityList list{*b.grid};
    GridColumn* cityId = b.grid->column("CityId");
    // The city chosen from its list, the grid shown: what a user edits.
    GridControl& shownWithList() {
        cityId->setDropDown(&list.grid);
        cityId->setEditType(EditDropDown);
        b.grid->show();
        return *b.grid;
    }
};

} // namespace

TEST(GridControl, DropDownShowsReplaceTextAndPickingWritesTheBoundValue) {
    PeopleWithCities t;
    auto& [b, list, cityId] = t;
    GridControl& g = *b.grid;
    MemoryRowSource& cities = list.rows;
    GridControl& dd = list.grid;
    cityId->setDropDown(&dd);
    cityId->setEditType(EditDropDown);
    // Stored keys show as names, in cells and in group captions (in the order of the names).
    EXPECT_EQ(g.rowData(1).cellText(cityId->index()), "Porto"); // id 1 -> 1 % 4 + 1 = 2
    g.addGroup(cityId->index());
    EXPECT_EQ(g.rowData(1).groupValueText, "Braga");
    EXPECT_TRUE(g.rowData(1).groupCaption.contains("Braga"));
    g.clearGroups();

    g.show();
    g.setRow(1);
    g.setCol(cityId->index());
    ASSERT_TRUE(g.openDropDown(cityId->index()));
    ASSERT_TRUE(dd.isVisible());
    EXPECT_EQ(dd.rowData(dd.row()).value(1).toInt(), 2); // stands on the present value
    gridtest::screenshot(&dd, "dropdown-open");
    // The owner with the pop-up under the cell, as a person would see it.
    QImage shot = g.grab().toImage();
    {
        QPainter p(&shot);
        p.drawPixmap(g.mapFromGlobal(dd.pos()), dd.grab());
    }
    QDir().mkpath(QZ_SCREENSHOT_DIR);
    shot.save(QZ_SCREENSHOT_DIR "/dropdown-open-under-cell.png");

    QTest::keyClick(dd.tableView(), Qt::Key_Down);
    QTest::keyClick(dd.tableView(), Qt::Key_Return);
    EXPECT_FALSE(dd.isVisible());
    QTest::keyClick(g.tableView(), Qt::Key_Return); // the row written
    EXPECT_EQ(b.src->value(0, 6).toInt(), 3);
    EXPECT_EQ(g.rowData(1).cellText(cityId->index()), "Faro");

    // The list read again (a recalculated pick list): the owner shows the new text.
    ASSERT_TRUE(cities.setValue(2, 1, "Faro Town", nullptr));
    dd.refetch();
    EXPECT_EQ(g.rowData(1).cellText(cityId->index()), "Faro Town");
}

// A value picked shows in its row and is written with the row, once: when the row is left,
// with Enter or when its host saves; Escape takes the row back. A value typed and ended with
// Enter in its cell writes the row at once, with what was picked in it. (Leaving the grid
// writes the row as it writes a clicked box, tested with those.)
TEST(GridControl, AChangeWaitsForItsRowAndIsWrittenWithItOrTakenBack) {
    PeopleWithCities t;
    auto& [b, list, cityId] = t;
    GridControl& g = t.shownWithList();
    QAbstractItemView* view = g.tableView();
    const int city = cityId->index(), name = g.column("Name")->index();
    int writes = 0;
    QObject::connect(&g, &GridControl::afterUpdate, [&] { ++writes; });
    const struct {
        const char* how;
        std::function<void()> finish;
        bool written;
    } cases[] = {
        {"another row", [&] { QTest::keyClick(view, Qt::Key_Down); }, true},
        {"Enter", [&] { QTest::keyClick(view, Qt::Key_Return); }, true},
        {"the host's save", [&] { EXPECT_TRUE(g.updatePendingEdit()); }, true},
        {"Escape", [&] { QTest::keyClick(view, Qt::Key_Escape); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        b.src->setValue(1, 6, 3, nullptr); // Faro
        b.src->setValue(1, 1, "Person 002", nullptr);
        g.setRow(2);
        g.setCol(city);
        view->setFocus();
        writes = 0;
        // Braga picked from the list.
        QTest::keyClick(view, Qt::Key_F4);
        ASSERT_TRUE(list.grid.isVisible());
        QTest::keyClick(list.grid.tableView(), Qt::Key_Down);
        QTest::keyClick(list.grid.tableView(), Qt::Key_Return);
        EXPECT_FALSE(list.grid.isVisible());
        EXPECT_EQ(g.rowData(2).cellText(city), "Braga");
        EXPECT_TRUE(g.rowChangePending());
        EXPECT_EQ(b.src->value(1, 6).toInt(), 3) << "written before its row was done with";
        c.finish();
        QCoreApplication::processEvents();
        EXPECT_FALSE(g.editPending());
        EXPECT_EQ(b.src->value(1, 6).toInt(), c.written ? 4 : 3);
        EXPECT_EQ(g.rowData(2).cellText(city), c.written ? "Braga" : "Faro");
        EXPECT_EQ(writes, c.written ? 1 : 0) << "the row is stored once";
    }

    // Picked, then a name typed in the same row and ended with Enter: one write of both.
    b.src->setValue(1, 6, 3, nullptr);
    g.setRow(2);
    g.setCol(city);
    view->setFocus();
    writes = 0;
    QTest::keyClick(view, Qt::Key_F4);
    QTest::keyClick(list.grid.tableView(), Qt::Key_Down);
    QTest::keyClick(list.grid.tableView(), Qt::Key_Return);
    g.setCol(name);
    ASSERT_TRUE(g.editCurrentCell());
    auto* editor = view->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "Ann");
    EXPECT_EQ(b.src->value(1, 6).toInt(), 3);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_FALSE(g.editPending());
    EXPECT_EQ(b.src->value(1, 6).toInt(), 4);
    EXPECT_EQ(b.src->value(1, 1).toString(), "Ann");
    EXPECT_EQ(writes, 1);
}

// A list opens by its button, F4 or Alt+Down; a second click on the cell, a key typed or
// F2 open nothing. In the list, the keys that move only move: nothing is picked until Enter
// or a click, and Escape leaves the value as it was.
TEST(GridControl, AListOpensOnlyWhenAskedForAndItsMovesPickNothing) {
    PeopleWithCities t;
    auto& [b, list, cityId] = t;
    GridControl& g = t.shownWithList();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    QAbstractItemView* view = g.tableView();
    const int city = cityId->index();
    const auto atCell = [&] {
        g.setRow(2);
        g.setCol(city);
        view->setFocus();
    };
    const QPoint text = view->visualRect(view->model()->index(1, city - 1)).topLeft() + QPoint(6, 6);
    const struct {
        const char* how;
        std::function<void()> ask;
        bool opens;
    } asks[] = {
        {"a second click", [&] {
             QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, text);
             QTest::qWait(QApplication::doubleClickInterval() + 50);
             QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, text);
             QTest::qWait(QApplication::doubleClickInterval() + 50); // a click's edit waits that long
         }, false},
        {"a letter", [&] { QTest::keyClick(view, Qt::Key_X); }, false},
        {"F2", [&] { QTest::keyClick(view, Qt::Key_F2); }, false},
        {"F4", [&] { QTest::keyClick(view, Qt::Key_F4); }, true},
        {"Alt+Down", [&] { QTest::keyClick(view, Qt::Key_Down, Qt::AltModifier); }, true},
        {"its button", [&] {
             const QRect button = g.dropDownButtonRect();
             ASSERT_FALSE(button.isEmpty());
             QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, button.center());
         }, true},
    };
    for (const auto& a : asks) {
        SCOPED_TRACE(a.how);
        atCell();
        a.ask();
        QCoreApplication::processEvents();
        EXPECT_EQ(list.grid.isVisible(), a.opens);
        if (!a.opens) {
            EXPECT_EQ(g.row(), 2);
            continue;
        }
        EXPECT_EQ(list.grid.rowData(list.grid.row()).value(1).toInt(), 3); // on the present value
        for (const auto& [key, mods] : std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>{
                 {Qt::Key_End, Qt::ControlModifier},
                 {Qt::Key_Home, Qt::ControlModifier},
                 {Qt::Key_PageDown, Qt::NoModifier},
                 {Qt::Key_Down, Qt::NoModifier}}) {
            QTest::keyClick(list.grid.tableView(), key, mods);
            EXPECT_TRUE(list.grid.isVisible()) << int(key);
        }
        QTest::keyClick(list.grid.tableView(), Qt::Key_Escape);
        EXPECT_FALSE(list.grid.isVisible());
        EXPECT_FALSE(g.editPending());
        EXPECT_EQ(b.src->value(1, 6).toInt(), 3);
        EXPECT_EQ(g.rowData(2).cellText(city), "Faro");
    }
    // With the list shut, Ctrl+End goes to the last row and changes nothing.
    atCell();
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(g.row(), 8);
    EXPECT_FALSE(g.editPending());
    EXPECT_EQ(b.src->value(1, 6).toInt(), 3);
    EXPECT_EQ(b.src->value(7, 6).toInt(), 1);
    gridtest::screenshot(&g, "dropdown-button");
}

// Ctrl+C: several selected rows as a spreadsheet pastes them (captions first, cells by tabs,
// a cell with a tab or a line break quoted); one row gives the current cell's text.
TEST(GridControl, CtrlCCopiesSelectedRowsUnderTheirCaptionsOrTheCurrentCell) {
    auto b = bound(5);
    GridControl& g = *b.grid;
    g.options().multiSelect = true;
    g.applyOptions();
    g.column("Joined")->setVisible(false);
    b.src->setValue(2, 1, "Two\tthree \"x\"", nullptr);
    g.show();
    QAbstractItemView* view = g.tableView();
    view->setFocus();
    const auto copied = [&] {
        QApplication::clipboard()->clear();
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        return QApplication::clipboard()->text();
    };
    g.setRow(2);
    g.setCol(g.column("Name")->index());
    QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
    ASSERT_EQ(g.selectedRows(), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(copied(), "Id\tName\tCity\tAmount\tActive\tCityId\n"
                        "2\tPerson 002\tOslo\t4\tFalse\t3\n"
                        "3\t\"Two\tthree \"\"x\"\"\"\tAthens\t1\tTrue\t4\n"
                        "4\tPerson 004\tParis\t8\tFalse\t1");
    const QRect berlin = view->visualRect(view->model()->index(4, g.column("City")->index() - 1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, berlin.center());
    ASSERT_EQ(g.selectedRows(), std::vector<int>{5});
    EXPECT_EQ(copied(), "berlin");
}

// Grouped rows stand indented in the first column: a number there still shows whole at two
// levels of groups, as does the total under it.
TEST(GridControl, NumbersUnderTwoLevelsOfGroupsShowWhole) {
    MemoryRowSource src({{"OrderId", 3}, {"Customer", 202}, {"Shipped", 202}, {"Amount", 5}});
    for (int i = 100; i < 160; ++i)
        src.appendRow({i, QStringLiteral("C%1").arg(i % 3), i % 2 ? "Yes" : "No", 1234567.25 * (i % 7)});
    GridControl g;
    g.resize(900, 500);
    g.setRecordset(&src);
    g.options().totalsRow = 2;
    for (const char* narrow : {"OrderId", "Amount"})
        g.column(narrow)->setWidth(300); // 20 pixels: the values and totals widen it
    g.column("Amount")->setAggregate(AggSum);
    g.column("Amount")->setTotalFormat("#,##0.00");
    g.applyOptions();
    g.addGroup(g.column("Customer")->index());
    g.addGroup(g.column("Shipped")->index());
    g.expandAll();
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    QAbstractItemView* view = g.tableView();
    const QFontMetrics fm(g.options().font);
    int checked = 0;
    for (int row = 1; row <= g.rowCount() && checked < 10; ++row) {
        if (g.rowData(row).rowType != RowRecord)
            continue;
        ++checked;
        for (const char* column : {"OrderId", "Amount"}) {
            const int c = g.column(column)->index();
            const QString text = g.rowData(row).cellText(c);
            const int room = g.columnHeader()->sectionSize(c - 1) -
                (c == 1 ? static_cast<QTreeView*>(view)->indentation() * 3 : 0) - 6;
            EXPECT_GE(room, fm.horizontalAdvance(text)) << column << " row " << row << " " << text.toStdString();
        }
    }
    EXPECT_GT(checked, 0);
    const int amount = g.column("Amount")->index();
    EXPECT_GE(g.columnHeader()->sectionSize(amount - 1) - 6, QFontMetrics(g.font()).horizontalAdvance(g.totalText(amount)))
        << g.totalText(amount).toStdString();
    gridtest::screenshot(&g, "grouped-numbers-whole");
}

// A grid whose painting is held (F5 reading its rows again while the database is waited
// for) shows, when the window repaints over it (a box moved across), the rows it had: not
// the window's background, nor the rows as they are while being read.
TEST(GridControl, AHeldGridShowsItsLastPictureWhenTheWindowRepaints) {
    auto src = gridtest::people(10);
    MemoryRowSource none({{"Id", 3}});
    QWidget window;
    window.resize(720, 420);
    auto* g = new GridControl(&window);
    g->setGeometry(10, 10, 700, 400);
    g->setRecordset(src.get());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_EQ(window.backingStore()->paintDevice()->devType(), QInternal::Image);
    // What the window shows of the grid after a repaint of the whole window.
    const auto shown = [&] {
        window.repaint();
        const auto* store = static_cast<const QImage*>(window.backingStore()->paintDevice());
        const qreal ratio = store->devicePixelRatio();
        const QRect area = g->geometry();
        return store->copy(QRect(area.topLeft() * ratio, area.size() * ratio));
    };
    const QImage before = shown();
    const auto parts = g->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size();
    g->setRedraw(false);
    g->setRecordset(&none);
    EXPECT_TRUE(shown() == before);
    g->setRedraw(false);
    g->setRedraw(true);
    EXPECT_TRUE(shown() == before) << "still held";
    g->setRedraw(true);
    EXPECT_FALSE(shown() == before) << "released, it shows the rows it has now";
    EXPECT_EQ(g->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), parts) << "the picture goes with the hold";
}

TEST(GridControl, RedrawCountsNestedSuspensions) {
    auto b = bound(10);
    GridControl& g = *b.grid;
    g.setRedraw(false);
    g.setRedraw(false);
    g.column("Name")->setVisible(false);
    g.setRedraw(true);
    EXPECT_FALSE(g.redraw());
    EXPECT_FALSE(g.columnHeader()->isSectionHidden(1)); // not applied while suspended
    g.setRedraw(true);
    EXPECT_TRUE(g.redraw());
    EXPECT_TRUE(g.columnHeader()->isSectionHidden(1));
    g.setRedraw(true); // one too many changes nothing
    EXPECT_TRUE(g.redraw());
}

// Rows read while painting is held keep their looks when it resumes, unless the layout
// changed after them: a style added then reaches them.
TEST(GridControl, AStyleAddedWhilePaintingIsHeldReachesTheRowsReadBeforeIt) {
    auto b = bound(5);
    GridControl& g = *b.grid;
    bool hot = false;
    QObject::connect(&g, &GridControl::rowFormat, [&](GridRowData& d) {
        if (hot && d.rowType == RowRecord)
            d.rowStyle = QStringLiteral("Hot");
    });
    g.setRedraw(false);
    g.setRecordset(b.src.get());
    EXPECT_EQ(g.rowData(1).rowStyle, QString());
    hot = true;
    g.addFormatStyle(QStringLiteral("Hot"))->bold = true;
    g.setRedraw(true);
    EXPECT_EQ(g.rowData(1).rowStyle, QStringLiteral("Hot"));
}

TEST(GridControl, HeaderClickSortsAndReportsLayoutChange) {
    auto b = bound(6);
    GridControl& g = *b.grid;
    g.show();
    QSignalSpy changes(&g, &GridControl::layoutChanged);
    QHeaderView* h = g.columnHeader();
    const int amount = g.column("Amount")->index();
    auto clickHeader = [&] {
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(amount - 1) + 5, h->height() / 2));
    };
    // The arrow at the section's right end, by the widths of its top and bottom rows:
    // 1 pointing up, -1 pointing down, 0 none.
    auto arrow = [&] {
        const int right = h->sectionViewportPosition(amount - 1) + h->sectionSize(amount - 1);
        const QImage img = h->viewport()->grab(QRect(right - 16, 0, 16, h->height())).toImage();
        QList<int> widths;
        for (int y = 0; y < img.height(); ++y) {
            int n = 0;
            for (int x = 0; x < img.width(); ++x)
                n += qGray(img.pixel(x, y)) < 140;
            if (n)
                widths << n;
        }
        return widths.isEmpty() ? 0 : widths.first() < widths.last() ? 1 : widths.first() > widths.last() ? -1 : 0;
    };
    clickHeader();
    EXPECT_EQ(g.sortKeyCount(), 1);
    EXPECT_EQ(g.sortKey(1).order, 1);
    EXPECT_EQ(g.rowData(1).value(amount).toInt(), 1); // amounts of ids 1..6: 7 4 1 8 5 2
    EXPECT_EQ(arrow(), 1);
    clickHeader();
    EXPECT_EQ(g.sortKey(1).order, -1);
    EXPECT_EQ(g.rowData(1).value(amount).toInt(), 8);
    EXPECT_EQ(arrow(), -1);
    ASSERT_GE(changes.size(), 2);
    EXPECT_EQ(changes.last().at(0).toInt(), int(ChangeHeaderSort));
}

TEST(GridControl, CardViewShowsVisibleColumnsWithCaptionPrefix) {
    auto b = bound(9);
    GridControl& g = *b.grid;
    g.addGroup(g.column("City")->index());
    g.column("Joined")->setVisible(false);
    g.options().cardCaptionPrefix = "Card: ";
    g.options().cardWidth = 3750;
    g.setViewMode(ViewCard);
    g.show();
    EXPECT_EQ(g.rowCount(), 9); // cards are never grouped
    EXPECT_EQ(g.rowData(1).rowType, RowRecord);
    g.setRow(3);
    EXPECT_EQ(g.row(), 3);
    gridtest::screenshot(&g, "card-view");
    EXPECT_EQ(g.groupCount(), 1); // the group stays in the layout for the table
}

// Table rows are placed by arithmetic: the view keeps nothing a row, and keys, clicks and the
// scroll bar land on the rows they name at any size.
TEST(GridControl, FlatRowsKeepNothingPerRowAndKeysClicksAndScrollingFindTheirRows) {
    constexpr int rows = 100000;
    auto b = bound(rows);
    GridControl& g = *b.grid;
    g.show();
    QCoreApplication::processEvents();
    auto* view = qobject_cast<QTableView*>(g.tableView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->verticalHeader()->count(), 0);
    QScrollBar* bar = view->verticalScrollBar();
    const int height = view->visualRect(view->model()->index(0, 1)).height();
    ASSERT_GT(height, 0);
    const int shown = view->viewport()->height() / height;
    EXPECT_EQ(bar->maximum(), rows - shown);

    // Ctrl+End: the last row, at the bottom, where a click finds it again.
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(g.row(), rows);
    EXPECT_EQ(bar->value(), bar->maximum());
    const QRect last = view->visualRect(view->currentIndex());
    EXPECT_TRUE(view->viewport()->rect().contains(last)) << last.y();
    EXPECT_EQ(view->indexAt(last.center()), view->currentIndex());
    EXPECT_FALSE(view->indexAt(QPoint(1, last.bottom() + 1)).isValid());
    // Page Up: as many rows up as are wholly on show, to the one above the top.
    QTest::keyClick(view, Qt::Key_PageUp);
    EXPECT_EQ(g.row(), rows - shown);
    EXPECT_EQ(g.firstRow(), rows - shown);

    // A row made first, a click and a Shift+click three rows down: the four rows picked.
    g.options().multiSelect = true;
    g.applyOptions();
    g.setFirstRow(500);
    EXPECT_EQ(bar->value(), 499);
    EXPECT_EQ(g.firstRow(), 500);
    const int x = view->visualRect(view->model()->index(0, 1)).center().x();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(x, height / 2));
    EXPECT_EQ(g.row(), 500);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, QPoint(x, 3 * height + height / 2));
    EXPECT_EQ(g.row(), 503);
    EXPECT_EQ(view->selectionModel()->selectedRows().size(), 4);
    QTest::keyClick(view, Qt::Key_PageDown);
    EXPECT_EQ(g.row(), 503 + shown);
    EXPECT_EQ(g.firstRow(), 503 + 1); // the row reached at the bottom

    // Sideways a column at a time: the header and the cells move together.
    for (int c = 1; c <= g.columnCount(); ++c)
        g.column(c)->setWidth(2400);
    QCoreApplication::processEvents();
    QScrollBar* side = view->horizontalScrollBar();
    ASSERT_GT(side->maximum(), 1);
    side->setValue(1);
    const int second = view->horizontalHeader()->logicalIndex(1);
    EXPECT_EQ(view->horizontalHeader()->offset(), view->horizontalHeader()->sectionPosition(second));
    EXPECT_EQ(view->indexAt(QPoint(1, 1)).column(), second);
    EXPECT_LT(view->visualRect(view->model()->index(503, view->horizontalHeader()->logicalIndex(0))).right(), 0);
    side->setValue(0);

    // Fewer rows: the scroll bar follows, the last row at the bottom.
    std::vector<int> kept(size_t(shown + 5));
    std::iota(kept.begin(), kept.end(), 0);
    b.src->setView(kept);
    QCoreApplication::processEvents();
    EXPECT_EQ(g.rowCount(), shown + 5);
    EXPECT_EQ(bar->maximum(), 5);
    g.setRow(1);
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(bar->value(), 5);
    EXPECT_EQ(view->indexAt(view->visualRect(view->currentIndex()).center()).row(), shown + 4);
}

TEST(GridControl, FrozenColumnsStayWhenScrollingSideways) {
    auto b = bound(30);
    GridControl& g = *b.grid;
    for (int c = 1; c <= g.columnCount(); ++c)
        g.column(c)->setWidth(2400);
    g.options().frozenColumns = 2;
    g.applyOptions();
    g.show();
    auto* frozen = g.findChild<QTableView*>("frozenTable");
    ASSERT_NE(frozen, nullptr);
    EXPECT_TRUE(frozen->isVisible());
    EXPECT_FALSE(frozen->isColumnHidden(0));
    EXPECT_FALSE(frozen->isColumnHidden(1));
    EXPECT_TRUE(frozen->isColumnHidden(2));
    EXPECT_EQ(frozen->width(), 2 * 160);
    g.tableView()->verticalScrollBar()->setValue(5);
    EXPECT_EQ(frozen->verticalScrollBar()->value(), 5);
}

TEST(GridControl, PrintsGroupedRowsToPdf) {
    auto b = bound(60);
    GridControl& g = *b.grid;
    g.addGroup(g.column("City")->index());
    QTemporaryDir dir;
    const QString path = dir.filePath("grid.pdf");
    QString error;
    GridPrintOptions opts;
    opts.title = "People";
    opts.subtitle = "By city";
    ASSERT_TRUE(g.exportPdf(path, opts, &error)) << error.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_GT(pdf.size(), 2000);
    // Selected rows only: nothing selected prints the headings alone.
    opts.selectedOnly = true;
    EXPECT_TRUE(g.exportPdf(dir.filePath("none.pdf"), opts, &error));
}

// A long export shows its progress, while the rows are gathered and while the pages are
// written; Cancel at either leaves no file and says nothing more.
TEST(GridControl, ACancelledPdfExportLeavesNoFile) {
    auto b = bound(200);
    GridControl& g = *b.grid;
    ui::LongWork::setShownAfterMs(0);
    for (const char* cancelledAt : {"Preparing ", "Printing "}) {
        SCOPED_TRACE(cancelledAt);
        QTemporaryDir dir;
        qztest::dialogs().clear();
        if (QLatin1String(cancelledAt) == QLatin1String("Printing "))
            qztest::dialogs().expect(QStringLiteral("Progress"), QStringLiteral("Go on"));
        qztest::dialogs().expect(QStringLiteral("Progress"), QStringLiteral("Cancel"));
        QString error;
        EXPECT_FALSE(g.exportPdf(dir.filePath("grid.pdf"), {}, &error));
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        ASSERT_FALSE(qztest::dialogs().calls().isEmpty());
        EXPECT_TRUE(qztest::dialogs().calls().last().text.startsWith(QLatin1String(cancelledAt)))
            << qztest::dialogs().calls().last().text.toStdString();
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
    ui::LongWork::setShownAfterMs(1000);
}

TEST(GridControl, RowsDragAsPlainText) {
    auto b = bound(3);
    GridControl& g = *b.grid;
    g.column("Joined")->setVisible(false);
    QAbstractItemModel* m = g.tableView()->model();
    std::unique_ptr<QMimeData> mime(m->mimeData({m->index(1, 0), m->index(0, 2)}));
    EXPECT_EQ(mime->text(), "1\tPerson 001\tberlin\t7\tFalse\t2\n2\tPerson 002\tOslo\t4\tFalse\t3");
}

TEST(GridControl, TotalsRowAggregatesEveryRecord) {
    MemoryRowSource src({{"N", 5}, {"T", 202}});
    for (const QVariant& v : {QVariant(2.0), QVariant(4.0), QVariant::fromValue(nullptr), QVariant(9.0)})
        src.appendRow({v, v.isNull() ? QVariant::fromValue(nullptr) : QVariant(v.toString())});
    GridControl g;
    g.setRecordset(&src);
    g.options().totalsRow = 2;
    g.applyOptions();
    const struct {
        int aggregate;
        const char* format;
        const char* prefix;
        const char* text;
    } cases[] = {
        {AggCount, "", "", "4"},
        {AggValueCount, "", "n=", "n=3"},
        {AggSum, "0.00", "Total: ", "Total: 15.00"},
        {AggAverage, "0.0", "", "5.0"},
        {AggMin, "", "", "2"},
        {AggMax, "", "", "9"},
        {AggStdDev, "0.000", "", "3.606"},
        {AggNone, "", "", ""},
    };
    for (const auto& c : cases) {
        GridColumn* n = g.column("N");
        n->setAggregate(c.aggregate);
        n->setTotalFormat(c.format);
        n->setTotalPrefix(c.prefix);
        EXPECT_EQ(g.totalText(1), c.text) << "aggregate " << c.aggregate;
    }
    // Totals follow written values.
    g.column("N")->setAggregate(AggSum);
    g.column("N")->setTotalFormat("");
    g.column("N")->setTotalPrefix("");
    QAbstractItemModel* m = g.tableView()->model();
    ASSERT_TRUE(m->setData(m->index(2, 0), 10.0, Qt::EditRole));
    ASSERT_TRUE(g.updatePendingEdit()); // written with its row
    EXPECT_EQ(g.totalText(1), "25");
}

// A larger row font: the totals row grows with it, and a total wider than its column is cut
// at its end, as the cells are, never at its start (a tail such as "913.50" reads as a
// wrong total).
TEST(GridControl, TotalsRowFollowsTheRowFontAndCutsATotalAtItsEnd) {
    MemoryRowSource src({{"N", 5}});
    for (double v : {600000.0, 27913.5})
        src.appendRow({v});
    GridControl g;
    g.resize(500, 300);
    g.setRecordset(&src);
    g.options().totalsRow = 2;
    GridColumn* n = g.column("N");
    n->setAggregate(AggSum);
    n->setTotalFormat("#,##0.00");
    n->setTextAlignment(AlignRight);
    n->setWidth(1500); // 100 pixels
    g.applyOptions();
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    auto* bar = g.findChild<GridTotalsBar*>("totals");
    ASSERT_NE(bar, nullptr);
    const QString total = g.totalText(1);
    ASSERT_EQ(total, "627,913.50");
    const int width = g.columnHeader()->sectionSize(0) - 6;
    EXPECT_EQ(bar->shownText(1), total); // the small font: whole

    QFont big = g.options().font;
    big.setPointSize(24);
    g.options().font = big;
    g.applyOptions();
    QApplication::processEvents();
    const QFontMetrics fm(big);
    EXPECT_GE(bar->height(), fm.height());
    ASSERT_GT(fm.horizontalAdvance(total), width) << "the column must be too narrow for the total";
    const QString shown = bar->shownText(1);
    EXPECT_LE(fm.horizontalAdvance(shown), width);
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith(total.left(2))) << shown.toStdString();
}

TEST(GridControl, PreviewRowShowsItsColumnUnderEachRecord) {
    auto b = bound(6);
    GridControl& g = *b.grid;
    g.show();
    QAbstractItemView* view = g.tableView();
    const int plain = view->visualRect(view->model()->index(0, 0)).height();
    g.column("Name")->setVisible(false);
    g.options().previewColumn = "Name";
    g.options().previewLines = 2;
    g.options().previewIndent = 300;
    g.applyOptions();
    const int tall = view->visualRect(view->model()->index(0, 0)).height();
    EXPECT_GE(tall, plain + 2 * QFontMetrics(g.options().font).height());
    gridtest::screenshot(&g, "table-preview-row");
    // Cards have no preview row.
    g.setViewMode(ViewCard);
    g.setViewMode(ViewTable);
    g.options().previewLines = 0;
    g.applyOptions();
    EXPECT_EQ(view->visualRect(view->model()->index(0, 0)).height(), plain);
}

TEST(GridControl, GroupingMovesTheRowsBetweenTreeAndTableKeepingTheCurrentRecord) {
    auto b = bound(40);
    GridControl& g = *b.grid;
    g.options().frozenColumns = 1;
    g.applyOptions();
    g.show();
    ASSERT_TRUE(g.moveToBookmark(b.src->bookmark(9))); // Id 10
    EXPECT_NE(qobject_cast<QTableView*>(g.tableView()), nullptr);
    g.addGroup(g.column("City")->index());
    ASSERT_NE(qobject_cast<QTreeView*>(g.tableView()), nullptr);
    EXPECT_EQ(g.rowData(g.row()).value(1).toInt(), 10);
    EXPECT_TRUE(g.isGroupExpanded(1)); // the default expansion applies to the tree
    EXPECT_NE(g.findChild<QTreeView*>("frozenTable"), nullptr);
    g.clearGroups();
    ASSERT_NE(qobject_cast<QTableView*>(g.tableView()), nullptr);
    EXPECT_EQ(g.row(), 10);
    EXPECT_EQ(g.rowCount(), 40);
    QCoreApplication::processEvents(); // the frozen overlay follows on a queued call
    auto* frozen = g.findChild<QTableView*>("frozenTable");
    ASSERT_NE(frozen, nullptr);
    EXPECT_TRUE(frozen->isVisible());
}

TEST(GridControl, RowHeadersMarkTheCurrentRowAndEmptyRowsCarryTheGridLinesDown) {
    auto b = bound(3);
    GridControl& g = *b.grid;
    g.options().rowHeaders = true;
    g.options().emptyRows = true;
    g.options().gridLines = 1;
    g.options().gridLineStyle = 0;
    g.options().backColorHeader = 0xFFFFFF;
    g.options().foreColorHeader = 0x000000;
    g.applyOptions();
    g.show();
    g.setRow(2);
    QWidget* headers = g.findChild<QWidget*>("rowHeaders");
    ASSERT_NE(headers, nullptr);
    EXPECT_EQ(headers->width(), twipsToPixels(280));
    const QImage img = gridtest::screenshot(&g, "table-row-headers-empty-rows");
    QAbstractItemView* view = g.tableView();
    auto markerAt = [&](int row) {
        const QRect r = view->visualRect(view->model()->index(row - 1, 0));
        const QPoint c = view->viewport()->mapTo(&g, r.center());
        return img.pixelColor(headers->mapTo(&g, QPoint(headers->width() / 2, 0)).x(), c.y()) == QColor(Qt::black);
    };
    EXPECT_FALSE(markerAt(1));
    EXPECT_TRUE(markerAt(2));
    EXPECT_FALSE(markerAt(3));
    // Below the last record the row lines go on, one row height apart.
    const QRect last = view->visualRect(view->model()->index(2, 0));
    const QRgb line = view->palette().color(QPalette::Mid).rgb();
    const QPoint under = view->viewport()->mapTo(&g, QPoint(last.center().x(), last.bottom() + last.height()));
    EXPECT_EQ(img.pixel(under), line);
    EXPECT_NE(img.pixel(under + QPoint(0, -last.height() / 2)), line);
}

TEST(GridControl, DateDropDownTodayAndNoneButtonsWriteTheDateOrNull) {
    auto b = bound(2);
    GridControl& g = *b.grid;
    const int joined = g.column("Joined")->index();
    g.column("Joined")->setEditType(EditCalendarCombo);
    g.options().todayCaption = "Now";
    g.show();
    QAbstractItemView* view = g.tableView();
    auto pressInEditor = [&](int row, const char* button) {
        g.setRow(row);
        g.setCol(joined);
        view->edit(view->currentIndex());
        QWidget* editor = view->findChild<QWidget*>("dateEditor");
        ASSERT_NE(editor, nullptr);
        auto* b = editor->findChild<QPushButton*>(button);
        ASSERT_NE(b, nullptr);
        if (QByteArray(button) == "today") {
            EXPECT_EQ(b->text(), "Now");
        }
        b->click();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::keyClick(view, Qt::Key_Return); // the row written
    };
    pressInEditor(1, "none");
    EXPECT_EQ(b.src->value(0, joined - 1).metaType().id(), QMetaType::Nullptr);
    pressInEditor(2, "today");
    EXPECT_EQ(b.src->value(1, joined - 1).toDateTime().date(), QDate::currentDate());
}

TEST(GridControl, DraggingARowSelectorsEdgeSetsEveryRowsHeight) {
    auto b = bound(5);
    GridControl& g = *b.grid;
    g.options().rowHeaders = true;
    g.applyOptions();
    g.show();
    QAbstractItemView* view = g.tableView();
    QWidget* headers = g.findChild<QWidget*>("rowHeaders");
    ASSERT_NE(headers, nullptr);
    const QRect first = view->visualRect(view->model()->index(0, 0));
    const int edge = view->viewport()->mapTo(headers->parentWidget(), QPoint(0, first.bottom() + 1)).y() - headers->y();
    auto drag = [&](int dy) {
        QTest::mousePress(headers, Qt::LeftButton, {}, QPoint(5, edge));
        QTest::mouseMove(headers, QPoint(5, edge + dy));
        QTest::mouseRelease(headers, Qt::LeftButton, {}, QPoint(5, edge + dy));
    };
    drag(12);
    const int tall = first.height() + 12;
    EXPECT_EQ(view->visualRect(view->model()->index(3, 0)).height(), tall);
    EXPECT_GT(g.options().rowHeight, 0);

    // The height travels with the layout, and grouped rows take it too.
    GridControl other;
    other.resize(700, 400);
    other.setRecordset(b.src.get());
    ASSERT_TRUE(other.loadLayout(g.saveLayout()));
    other.addGroup(other.column("City")->index());
    other.show();
    QAbstractItemView* tree = other.tableView();
    const QModelIndex record = tree->model()->index(0, 0, tree->model()->index(0, 0));
    EXPECT_EQ(tree->visualRect(record).height(), tall);

    // Without row sizing the edge does nothing.
    g.options().allowRowSizing = false;
    g.applyOptions();
    drag(-6);
    EXPECT_EQ(view->visualRect(view->model()->index(0, 0)).height(), tall);
}

TEST(GridControl, ColumnsDroppedOnTheGroupByBoxBecomeGroupLevels) {
    auto b = bound(12);
    GridControl& g = *b.grid;
    g.show();
    QWidget* box = g.groupByBox();
    std::vector<int> changes;
    QObject::connect(&g, &GridControl::layoutChanged, [&](int c) { changes.push_back(c); });
    auto drop = [&](int column) {
        QMimeData mime;
        mime.setData("application/x-quillark-grid-column", QByteArray::number(column));
        QDropEvent e(QPointF(10, 10), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        // Straight to the box: outside a real drag the application does not pass drops on.
        static_cast<QObject*>(box)->event(&e);
        return e.isAccepted();
    };
    g.column("Amount")->setColumnType(ColumnNoGroup);
    const struct {
        const char* column;
        bool grouped;
    } cases[] = {
        {"City", true}, {"City", false} /* already a level */, {"Amount", false} /* not groupable */, {"Active", true}};
    for (const auto& c : cases)
        EXPECT_EQ(drop(g.column(c.column)->index()), c.grouped) << c.column;
    EXPECT_FALSE(drop(99));
    ASSERT_EQ(g.groupCount(), 2);
    EXPECT_EQ(g.group(1).column, g.column("City")->index());
    EXPECT_EQ(g.group(2).column, g.column("Active")->index());
    EXPECT_EQ(changes, (std::vector<int>{ChangeGroupBox, ChangeGroupBox}));
    EXPECT_EQ(g.rowData(1).rowType, RowGroupHeader);

    // Four levels at most; a layout may still hold more.
    EXPECT_TRUE(drop(g.column("Name")->index()));
    EXPECT_TRUE(drop(g.column("Id")->index()));
    EXPECT_FALSE(drop(g.column("Joined")->index()));
    EXPECT_EQ(g.groupCount(), 4);
    g.addGroup(g.column("Joined")->index());
    EXPECT_EQ(g.groupCount(), 5);
}

TEST(GridControl, SwitchingViewsLeavesNoSelectionModelsBehind) {
    auto b = bound(20);
    GridControl& g = *b.grid;
    g.show();
    auto count = [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return g.findChildren<QItemSelectionModel*>().size();
    };
    const auto start = count();
    int changes = 0;
    QObject::connect(&g, &GridControl::selectionChange, [&] { ++changes; });
    for (int i = 0; i < 5; ++i) {
        g.addGroup(g.column("City")->index());
        g.clearGroups();
    }
    EXPECT_LE(count(), start + 1);
    // A change of row reaches the grid once, from the view that holds the rows.
    changes = 0;
    g.setRow(3);
    EXPECT_EQ(changes, 1);
    // Rows refilled to none drop the selection, and the grid says so (after a held redraw).
    MemoryRowSource none({{"Id", 3}});
    g.setRedraw(false);
    g.setRecordset(&none);
    EXPECT_EQ(changes, 1);
    g.setRedraw(true);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(g.selectedCount(), 0);
}

namespace {

// Group captions of the outer level, top to bottom.
QStringList groupTexts(GridControl& g) {
    QStringList out;
    for (int r = 1; r <= g.rowCount(); ++r)
        if (g.rowData(r).rowType == RowGroupHeader)
            out << g.rowData(r).groupValueText;
    return out;
}

} // namespace

TEST(GridControl, APickListColumnIsOrderedByTheTextItShows) {
    PeopleWithCities t;
    GridControl& g = *t.b.grid;
    GridControl& dd = t.list.grid;
    GridColumn* cityId = t.cityId;
    for (const int type : {int(SortText), int(SortNumeric)}) {
        cityId->setSortType(type);
        // Grouped before the list is hung under the column: the groups follow it then.
        g.clearGroups();
        g.addGroup(cityId->index());
        cityId->setDropDown(&dd);
        EXPECT_EQ(groupTexts(g), QStringList({"Braga", "Faro", "Lisbon", "Porto"})) << "sort type " << type;
        // An under-sorted list keeps the stored order.
        cityId->setDropDown(&dd, true);
        EXPECT_EQ(groupTexts(g), QStringList({"Lisbon", "Porto", "Faro", "Braga"})) << "sort type " << type;
        cityId->setDropDown(&dd);
    }
    cityId->setSortType(SortText);
    // A sort key descending, and a list read again with a new name.
    g.clearGroups();
    g.addSortKey(cityId->index(), -1);
    EXPECT_EQ(g.rowData(1).cellText(cityId->index()), "Porto");
    EXPECT_EQ(g.rowData(8).cellText(cityId->index()), "Braga");
    ASSERT_TRUE(t.list.rows.setValue(1, 1, "Aveiro", nullptr));
    dd.refetch();
    EXPECT_EQ(g.rowData(8).cellText(cityId->index()), "Aveiro");
    // A value the list does not hold sorts by its own text, before every name.
    ASSERT_TRUE(t.b.src->setValue(0, 6, 7, nullptr));
    g.refetch();
    EXPECT_EQ(g.rowData(8).cellText(cityId->index()), "7");
}

TEST(GridControl, CurrentRowFollowsItsRecordAndNeverLiesPastTheRows) {
    for (const int mode : {int(ViewTable), int(ViewCard)}) {
        auto b = bound(6);
        GridControl& g = *b.grid;
        g.setViewMode(mode);
        g.show();
        g.setRow(5);
        ASSERT_EQ(g.row(), 5) << "mode " << mode;
        g.addSortKey(g.column("Id")->index(), -1); // the current record moves up with it
        EXPECT_EQ(g.rowData(g.row()).value(1).toInt(), 5) << "mode " << mode;
        b.src->setView({0, 1});
        EXPECT_EQ(g.rowCount(), 2) << "mode " << mode;
        EXPECT_LE(g.row(), g.rowCount()) << "mode " << mode;
        EXPECT_EQ(g.rowIndex(g.row()), g.row() > 0 ? g.row() : 0) << "mode " << mode;
    }
}

TEST(GridControl, AColumnForgetsItsDropDownGridWhenThatGridIsGone) {
    auto b = bound(3);
    GridControl& g = *b.grid;
    MemoryRowSource cities({{"CityId", 3}, {"CityName", 202}});
    cities.appendRow({2, "Porto"});
    auto dd = std::make_unique<GridControl>();
    dd->setRecordset(&cities);
    dd->setBoundColumnIndex(1);
    dd->setReplaceColumnIndex(2);
    GridColumn* cityId = g.column("CityId");
    cityId->setDropDown(dd.get());
    EXPECT_EQ(g.rowData(1).cellText(cityId->index()), "Porto");
    dd.reset();
    EXPECT_EQ(cityId->dropDown(), nullptr);
    EXPECT_EQ(g.rowData(1).cellText(cityId->index()), "2");
}

TEST(GridControl, MemoryRowsIgnoreViewPositionsThatHoldNoRow) {
    auto src = gridtest::people(2);
    src->setView({1, 7, -1, 0});
    ASSERT_EQ(src->rowCount(), 2);
    EXPECT_EQ(src->value(0, 0).toInt(), 2);
    EXPECT_EQ(src->value(1, 0).toInt(), 1);
    EXPECT_EQ(src->rowOfBookmark(src->bookmark(1)), 1);
}

TEST(GridControl, SelectedRowsAreTheDisplayedRowsOfTheSelectedRecords) {
    auto b = shownMultiSelect(12);
    GridControl& g = *b.grid;
    QAbstractItemView* view = g.tableView();
    auto select = [&](int row) {
        view->selectionModel()->select(view->model()->index(row - 1, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };
    select(7);
    select(2);
    EXPECT_EQ(g.selectedCount(), 2);
    EXPECT_EQ(g.selectedRows(), (std::vector<int>{2, 7}));
    g.clearSelection();
    EXPECT_EQ(g.selectedCount(), 0);

    // Grouped: a selected record inside a group that is then collapsed has no row to give.
    g.addGroup(g.column("City")->index());
    view = g.tableView();
    const QModelIndex firstGroup = view->model()->index(0, 0);
    view->selectionModel()->select(view->model()->index(0, 0, firstGroup),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(g.selectedRows(), std::vector<int>{2});
    g.setGroupExpanded(1, false);
    EXPECT_TRUE(g.selectedRows().empty());
}

// Delete acts on the selection: a move by keys, Ctrl held or not, selects the row it reaches.
TEST(GridControl, CtrlWithAMoveSelectsTheRowItGoesTo) {
    auto b = shownMultiSelect(12);
    GridControl& g = *b.grid;
    QAbstractItemView* view = g.tableView();
    view->setFocus();
    view->selectionModel()->setCurrentIndex(view->model()->index(1, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        std::vector<int> selected;
    } steps[] = {
        {Qt::Key_End, Qt::ControlModifier, {12}},
        {Qt::Key_Home, Qt::ControlModifier, {1}},
        {Qt::Key_Down, Qt::ControlModifier, {2}},
        {Qt::Key_Down, Qt::NoModifier, {3}},
        {Qt::Key_Down, Qt::ShiftModifier | Qt::ControlModifier, {3, 4}}, // Shift still extends
    };
    for (const auto& s : steps) {
        QTest::keyClick(view, s.key, s.mods);
        EXPECT_EQ(g.selectedRows(), s.selected) << int(s.key) << " " << int(s.mods);
    }
    // A host that takes Down for Enter (the main window does) still moves to the next row.
    QObject::connect(&g, &GridControl::beforeKeyDown, [](int* code, int) {
        if (*code == 40)
            *code = 13;
    });
    QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(g.selectedRows(), std::vector<int>{2});
}

TEST(GridControl, ColumnHeaderIsAsTallAsItsTallestCaption) {
    // The grid's header measures one caption for all plain one-line ones; Qt's measures each.
    QPixmap tall(40, 40);
    tall.fill(Qt::red);
    QFont big = QApplication::font();
    big.setPointSize(big.pointSize() * 3);
    const struct {
        const char* what;
        QStringList captions;
        int special; // -1 none, else the section given the icon, the big font or hidden with two lines
        int role;
    } cases[] = {
        {"one line each", {"Order", "Date", "Shipped", "Amount"}, -1, 0},
        {"two lines", {"Order", "Ship\nDate", "Amount"}, -1, 0},
        {"beyond Latin-1", {"Order", QString::fromUtf8("日本語 Ω"), "Amount"}, -1, 0},
        {"empty caption", {"", "Order"}, -1, 0},
        {"an icon", {"Order", "Date", "Amount"}, 2, Qt::DecorationRole},
        {"a font of its own", {"Order", "Date", "Amount"}, 2, Qt::FontRole},
        {"hidden two lines", {"Order", "Ship\nDate\nTime", "Amount"}, 1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QStandardItemModel model(1, int(c.captions.size()));
        model.setHorizontalHeaderLabels(c.captions);
        if (c.role == Qt::DecorationRole)
            model.setHeaderData(c.special, Qt::Horizontal, tall, Qt::DecorationRole);
        else if (c.role == Qt::FontRole)
            model.setHeaderData(c.special, Qt::Horizontal, big, Qt::FontRole);
        QHeaderView qt(Qt::Horizontal);
        GridHeaderView grid(nullptr);
        for (QHeaderView* h : {&qt, static_cast<QHeaderView*>(&grid)}) {
            h->setModel(&model);
            if (c.role == -1)
                h->setSectionHidden(c.special, true);
        }
        EXPECT_EQ(grid.sizeHint().height(), qt.sizeHint().height());
    }
}

TEST(GridControl, APlainClickOnOneOfTheSelectedRowsLeavesOnlyIt) {
    auto b = shownMultiSelect(12);
    GridControl& g = *b.grid;
    QAbstractItemView* view = g.tableView();
    const auto click = [&](int row, Qt::KeyboardModifiers keys) {
        const QModelIndex cell = view->model()->index(row - 1, 1);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, keys, view->visualRect(cell).center());
    };
    click(2, Qt::NoModifier);
    click(4, Qt::ControlModifier);
    click(6, Qt::ControlModifier);
    ASSERT_EQ(g.selectedCount(), 3);
    // The view itself keeps all three, since a click on a selected cell may edit it.
    click(2, Qt::NoModifier);
    EXPECT_EQ(g.selectedRows(), std::vector<int>{2});
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    EXPECT_FALSE(g.cellEditing()) << "the row picked out was put into editing";
    click(6, Qt::ControlModifier);
    EXPECT_EQ(g.selectedRows(), (std::vector<int>{2, 6}));
}

// A press in a row's blank part, right of its last cell, makes that row current: a Shift+Ctrl+End
// then selects from it, not from the top.
TEST(GridControl, APressRightOfTheLastColumnMakesThatRowCurrent) {
    auto b = shownMultiSelect(10);
    GridControl& g = *b.grid;
    g.resize(1600, 400); // room right of the last column
    QAbstractItemView* view = g.tableView();
    g.setRow(2);
    const QRect last = view->visualRect(view->model()->index(5, g.columnCount() - 1));
    ASSERT_LT(last.right() + 20, view->viewport()->width());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(last.right() + 20, last.center().y()));
    EXPECT_EQ(g.row(), 6);
    EXPECT_EQ(g.selectedRows(), std::vector<int>{6});
    // Again on the row selected: it stays the one selected.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(last.right() + 20, last.center().y()));
    EXPECT_EQ(g.row(), 6);
    EXPECT_EQ(g.selectedRows(), std::vector<int>{6});
    QTest::keyClick(view, Qt::Key_End, Qt::ShiftModifier | Qt::ControlModifier);
    const std::vector<int> picked = g.selectedRows();
    ASSERT_FALSE(picked.empty());
    EXPECT_EQ(picked.front(), 6);
    EXPECT_EQ(picked.back(), 10);

    // On the check box column, the press there ticks nothing.
    g.setRow(3);
    g.setCol(g.column("Active")->index());
    const QVariant active = b.src->value(3, 5);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(last.right() + 20, last.center().y() - last.height() * 2));
    EXPECT_EQ(g.row(), 4);
    EXPECT_EQ(g.col(), g.column("Active")->index());
    EXPECT_FALSE(g.editPending());
    EXPECT_EQ(b.src->value(3, 5), active);
}

// A Cancel of work over the rows given as the work ends is still heard before its result is
// taken: one already queued, and one whose button is down (its click comes with the release).
TEST(GridControl, ACancelOnItsWayAsTheWorkEndsIsHeard) {
    const struct {
        const char* name;
        bool queued, held;
        bool cancelled;
    } cases[] = {{"nothing pressed", false, false, false},
                 {"a click queued", true, false, true},
                 {"the button held down", false, true, true}};
    GridControl g;
    g.resize(400, 300);
    g.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool cancelled = false;
        g.beginWork(QStringLiteral("Filtering..."), [&] { cancelled = true; });
        auto* button = g.findChild<QPushButton*>(QStringLiteral("cancelWork"));
        ASSERT_TRUE(button);
        ASSERT_TRUE(QTest::qWaitFor([&] { return button->isVisible(); }, 5000));
        if (c.queued)
            QTimer::singleShot(0, button, [button] { QTest::mouseClick(button, Qt::LeftButton); });
        if (c.held) {
            QTest::mousePress(button, Qt::LeftButton);
            ASSERT_TRUE(button->isDown());
            QTimer::singleShot(100, button, [button] { QTest::mouseRelease(button, Qt::LeftButton); });
        }
        // The work is done here.
        g.settleWork();
        EXPECT_EQ(cancelled, c.cancelled);
        g.endWork();
        EXPECT_FALSE(button->isVisible());
    }
}
