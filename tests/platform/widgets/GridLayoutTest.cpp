/*
 * Tests the grid's layout model and its stored forms: the JSON text and the byte container around
 * that text. Most tests build a layout in code or from a short JSON text, pass it through toJson
 * and fromJson, and compare the result as text and as typed values. Groups and sort keys refer to
 * columns by a number counted from 1, so several tests check that those numbers stay right when
 * columns are missing, moved or removed. One test carries the text on into a real GridControl to
 * see that the header shows it and that saving gives the same text back.
 */
#include "GridFixtures.h"

#include "platform/widgets/grid/GridLayout.h"

#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QAbstractItemView>
#include <gtest/gtest.h>

using namespace widgets;

namespace {

// A layout with something other than the default in every kind of attribute.
GridLayout richLayout() {
    GridLayout l;
    GridColumn* id = l.addColumn("Id", "Number");
    id->setWidth(900);
    id->setSortType(SortNumeric);
    id->setTextAlignment(AlignRight);
    id->setHeaderAlignment(AlignCenter);
    id->setEditType(EditNone);
    id->setAggregate(AggSum);
    id->setTotalFormat("#,##0");
    id->setTotalPrefix("Total: ");
    GridColumn* name = l.addColumn("Name");
    name->setMarkerText("Full name");
    name->setMaxLength(40);
    name->setIsText(true);
    name->setLines(1, 3);
    name->setEmptyValue(2);
    name->setDefaultValue(QStringLiteral("nobody"));
    GridColumn* joined = l.addColumn("Joined", "Joined on");
    joined->setFormat("Short Date");
    joined->setSortType(SortDate);
    joined->setEditType(EditCalendarCombo);
    // A date rather than a string, so the round trip has to bring back the value's type as well as
    // its text.
    joined->setDefaultValue(QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
    GridColumn* hidden = l.addColumn("Secret");
    hidden->setVisible(false);
    hidden->setEditType(EditCustom);
    hidden->setColumnType(ColumnNoGroup);
    hidden->setCalculated(true);
    // Joined goes to first place, which makes display order differ from the order of adding; a
    // loader that ignored positions would be caught.
    l.moveColumn(3, 1);
    GridFormatStyle* s = l.addStyle("Style2");
    s->backColor = 0x0000FF;
    s->foreColor = 0xFFFFFF;
    s->bold = true;
    s->strikeOut = true;
    // This style gets no colours, so the round trip can tell an unset colour from colour 0.
    l.addStyle("Default")->predefined = 1;
    l.groups = {{2, -1}};
    l.sortKeys = {{1, 1}, {3, -1}};
    GridOptions& o = l.options;
    o.viewMode = ViewCard;
    o.cardWidth = 4000;
    o.cardCaptionPrefix = "Card: ";
    o.previewColumn = "Name";
    o.previewLines = 3;
    o.previewIndent = 200;
    o.groupByBoxVisible = false;
    o.useEvenOddColor = true;
    o.oddRowColor = 0x123456;
    o.gridLines = 2;
    o.gridLineStyle = 0;
    o.frozenColumns = 1;
    o.defaultGroupExpansion = 1;
    o.columnAutoResize = true;
    // The value is above the largest 32-bit int and becomes -2147483632, so a negative number has
    // to survive the JSON too.
    o.groupRowBackColor = int(0x80000010);
    o.font = QFont("Liberation Serif", 13);
    o.font.setItalic(true);
    o.columnHeaderFont = QFont("Liberation Sans", 7);
    o.fontChosen = true;
    o.groupByBoxInfoText = "Drop here";
    o.todayCaption = "Heute";
    o.lockType = 1;
    o.boundColumnIndex = 1;
    o.replaceColumnIndex = 2;
    return l;
}

} // namespace

TEST(GridLayout, JsonRoundTripKeepsEveryAttribute) {
    const GridLayout l = richLayout();
    const QString text = l.toJson();
    GridLayout back;
    QString error;
    ASSERT_TRUE(back.fromJson(text, &error)) << error.toStdString();
    // Equal texts cannot reveal an attribute that toJson never writes, which is why typed values
    // are read back below as well.
    EXPECT_EQ(back.toJson(), text);
    EXPECT_TRUE(back == l);
    // Spot checks on what the text alone would not show is typed back.
    EXPECT_EQ(back.column("joined")->position(), 1);
    EXPECT_EQ(back.column("Joined")->defaultValue().toDateTime(), QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
    EXPECT_EQ(back.findStyle("style2")->backColor, std::optional<int>(0x0000FF));
    EXPECT_FALSE(back.findStyle("Default")->backColor.has_value());
    EXPECT_EQ(back.options.font, l.options.font);
    EXPECT_EQ(back.sortKeys, (std::vector<GridSortKey>{{1, 1}, {3, -1}}));
    EXPECT_FALSE(back.column("Secret")->visible());
}

TEST(GridLayout, RejectsTextThatIsNoLayoutAndKeepsWhatItHad) {
    const struct {
        const char* text;
        const char* why;
    } cases[] = {
        {"", "not readable"},
        {"not json", "not readable"},
        {"[1,2]", "not readable"},
        {R"({"format":"other","version":1})", "not a grid layout"},
        {R"({"format":"quillark-grid-layout","version":99})", "not supported"},
        {R"({"format":"quillark-grid-layout"})", "not supported"},
    };
    for (const auto& c : cases) {
        GridLayout l = richLayout();
        // Taken before the failing load: a loader that cleared or half filled the layout before
        // refusing the text would change it.
        const QString before = l.toJson();
        QString error;
        EXPECT_FALSE(l.fromJson(QString::fromUtf8(c.text), &error)) << c.text;
        EXPECT_TRUE(error.contains(QLatin1String(c.why))) << c.text << " -> " << error.toStdString();
        EXPECT_EQ(l.toJson(), before) << c.text;
    }
}

TEST(GridLayout, GroupsAndSortKeysFollowTheirColumns) {
    // Keys naming a column that is not there are dropped on load.
    GridLayout l;
    ASSERT_TRUE(l.fromJson(R"({"format":"quillark-grid-layout","version":1,
        "columns":[{"key":"A"},{"key":"B"}],
        "groups":[{"column":2,"order":-1},{"column":7,"order":1},{"column":0}],
        "sortKeys":[{"column":1,"order":5}]})"));
    // With two columns the valid numbers are 1 and 2, so the groups on 7 and 0 go and only the one
    // on B stays, its descending order kept.
    EXPECT_EQ(l.groups, (std::vector<GridSortKey>{{2, -1}}));
    // An order of 5 is read as 1.
    EXPECT_EQ(l.sortKeys, (std::vector<GridSortKey>{{1, 1}}));
    // Removing a column drops its keys and renumbers the ones after it.
    l.addColumn("C");
    l.groups = {{1, 1}, {3, -1}};
    l.sortKeys = {{2, 1}, {3, 1}};
    // Column 2 is B. The sort key on 2 goes with it, while the group and the sort key on 3 now say
    // 2, because C has moved up; their orders stay as they were.
    l.removeColumn(2);
    EXPECT_EQ(l.groups, (std::vector<GridSortKey>{{1, 1}, {2, -1}}));
    EXPECT_EQ(l.sortKeys, (std::vector<GridSortKey>{{2, 1}}));
    EXPECT_EQ(l.column(2)->key(), "C");
    EXPECT_EQ(l.column(2)->position(), 2);
}

TEST(GridLayout, StylesByNameAndColourStylesDroppedByExactPrefix) {
    GridLayout l;
    ASSERT_NE(l.addStyle("Color255"), nullptr);
    ASSERT_NE(l.addStyle("color1"), nullptr);
    ASSERT_NE(l.addStyle("Style1"), nullptr);
    EXPECT_EQ(l.addStyle("STYLE1"), nullptr); // names ignore case
    EXPECT_EQ(l.addStyle(""), nullptr);
    // Unlike lookup by name, the prefix match heeds case: Color255 goes and color1 stays, so the
    // count is 1.
    EXPECT_EQ(l.removeStylesWithPrefix("Color"), 1);
    EXPECT_EQ(l.findStyle("Color255"), nullptr);
    EXPECT_NE(l.findStyle("color1"), nullptr);
    EXPECT_TRUE(l.removeStyle("style1"));
    EXPECT_FALSE(l.removeStyle("NOT_PRESENT"));
}

TEST(GridLayout, ContainerIsUtf16LeAndReadsRawOrRefusesShortValues) {
    const QString text = QStringLiteral("{\"caf\u00e9\":1}");
    const QByteArray stored = widgets::layoutToBytes(text);
    EXPECT_TRUE(stored.startsWith("PK"));
    auto back = widgets::layoutFromBytes(stored);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, text);

    // A stored value that is no archive reaches the loader unchanged, as UTF-16LE.
    const QByteArray raw("{\0}\0", 4);
    // The four bytes are two UTF-16LE units, 7B 00 and 7D 00, which read as "{}". A refusal would
    // show up as "?".
    EXPECT_EQ(widgets::layoutFromBytes(raw).value_or("?"), "{}");

    QString error;
    // One byte is less than a single UTF-16 unit, so it cannot be text.
    EXPECT_FALSE(widgets::layoutFromBytes(QByteArray("P"), &error).has_value());
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    // These 16 bytes would pass as UTF-16LE by their length; it is the leading PK that marks them
    // as an archive, and a broken one is refused instead of being read as raw text.
    EXPECT_FALSE(widgets::layoutFromBytes(QByteArray("PKnot an archive"), &error).has_value());
    EXPECT_FALSE(error.isEmpty());
}

TEST(GridLayout, ModelBuiltWithoutWidgetLoadsIntoAGrid) {
    // What the catalog build does: a layout made with no window, serialised.
    GridLayout built;
    built.addColumn("Name", "Person")->setWidth(2400);
    built.addColumn("City")->setWidth(1500);
    built.addColumn("Id")->setVisible(false);
    built.moveColumn(2, 1);
    built.groups = {{2, 1}};
    const QString text = built.toJson();

    auto src = gridtest::people(12);
    GridControl grid;
    // Loaded before there are any records. The source has seven fields, yet the grid must keep the
    // layout's three columns when the recordset arrives.
    ASSERT_TRUE(grid.loadLayout(text));
    grid.setRecordset(src.get());
    grid.resize(600, 300);
    ASSERT_EQ(grid.columnCount(), 3);
    QHeaderView* h = grid.columnHeader();
    // Header sections count from 0, so City, the layout's column 2, is logical section 1 although
    // it is shown first.
    EXPECT_EQ(h->logicalIndex(0), 1); // City first
    EXPECT_EQ(h->logicalIndex(1), 0);
    // At 1440 twips to the inch and 96 pixels to the inch, 2400 / 1440 * 96 = 160.
    EXPECT_EQ(h->sectionSize(0), 160); // 2400 twips
    EXPECT_TRUE(h->isSectionHidden(2));
    EXPECT_EQ(grid.tableView()->model()->headerData(0, Qt::Horizontal).toString(), "Person");
    EXPECT_EQ(grid.groupCount(), 1);
    EXPECT_EQ(grid.saveLayout(), text);
}

TEST(GridLayout, ColumnAttributesMissingFromTheTextTakeANewColumnsDefaults) {
    GridLayout loaded;
    ASSERT_TRUE(loaded.fromJson(R"({"format":"quillark-grid-layout","version":1,
        "columns":[{"key":"Name"},{"key":"City","caption":"Town"}]})"));
    GridLayout fresh;
    fresh.addColumn("Name");
    fresh.addColumn("City")->setCaption("Town");
    // A column without a caption shows its key.
    EXPECT_EQ(loaded.column(1)->caption(), "Name");
    EXPECT_EQ(loaded.toJson(), fresh.toJson());
}

namespace {
// Global because a Qt message handler is a plain function and cannot carry state of its own.
QStringList g_warnings;
void collectWarnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtDebugMsg)
        g_warnings << message;
}
} // namespace

TEST(GridLayout, AFontWithoutAFamilyIsNotWrittenAndAnOldOneIsReadWithoutAWord) {
    // A layout the catalog build made without a display: its fonts name no family.
    GridLayout built;
    built.addColumn("Name");
    built.options.font = QFont(QString());
    built.options.columnHeaderFont = QFont(QString());
    const QString text = built.toJson();
    EXPECT_FALSE(text.contains(QStringLiteral("\"font\""))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("\"columnHeaderFont\"")));

    // Layouts stored before hold such a font's description; loading says nothing on stderr.
    QJsonObject root = QJsonDocument::fromJson(text.toUtf8()).object();
    QJsonObject options = root.value("options").toObject();
    options.insert("font", ",-1,-1,5,400,0,0,0,0,0,0,0,0,0,0,1");
    options.insert("columnHeaderFont", "Liberation Serif,11,-1,5,700,0,0,0,0,0,0,0,0,0,0,1");
    // The options object taken from root above is a copy, so the edited one has to be put back.
    root.insert("options", options);
    g_warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    GridLayout loaded;
    const bool ok = loaded.fromJson(QString::fromUtf8(QJsonDocument(root).toJson()));
    // Restored before the first assertion, since a failing ASSERT_TRUE leaves the test at once and
    // would keep the collector installed for the tests that follow.
    qInstallMessageHandler(previous);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(g_warnings.isEmpty()) << g_warnings.join('\n').toStdString();
    // The stored description names no family, yet the loaded font must have one; the header font,
    // which does name its family, comes through as stored.
    EXPECT_FALSE(loaded.options.font.family().isEmpty());
    EXPECT_EQ(loaded.options.columnHeaderFont.family(), QStringLiteral("Liberation Serif"));
    EXPECT_TRUE(loaded.options.columnHeaderFont.bold());
}
