// Number columns as wide as their widest value and total: a number cut short reads as
// another number.
#include "GridFixtures.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/grid/GridLayout.h"

#include <gtest/gtest.h>

#include <QFontMetrics>

#include <functional>
#include <tuple>
#include <utility>
#include <vector>

using namespace widgets;

namespace {

int shownWidth(GridControl& g, const char* column) { return twipsToPixels(g.column(QLatin1String(column))->width()); }

int textWidth(GridControl& g, const QString& text) {
    return QFontMetrics(g.layout().options.font).horizontalAdvance(text);
}

// Amount, cut to 20 pixels, summed under "Sum: " in the groups' and the grid's totals rows.
void sumAmounts(GridControl& g) {
    GridColumn* amount = g.column("Amount");
    amount->setWidth(pixelsToTwips(20));
    amount->setAggregate(AggSum);
    amount->setTotalFormat(QStringLiteral("#,##0.00"));
    amount->setTotalPrefix(QStringLiteral("Sum: "));
    g.layout().options.totalsRow = 2;
    g.applyOptions();
}

} // namespace

TEST(GridNumberWidth, ANumberColumnFitsItsWidestValueAndItsTotalTextsKeepTheirWidth) {
    MemoryRowSource src({{"Id", 3}, {"Name", 202}, {"Amount", 5}});
    for (int i = 1; i <= 40; ++i)
        src.appendRow({i == 40 ? 98765432 : i, QStringLiteral("A name longer than its column %1").arg(i), -i * 1000.5});
    GridControl g;
    g.resize(600, 400);
    g.setRecordset(&src);
    for (const char* c : {"Id", "Name", "Amount"})
        g.column(QLatin1String(c))->setWidth(pixelsToTwips(20));
    GridColumn* amount = g.column("Amount");
    amount->setAggregate(AggSum);
    amount->setTotalFormat(QStringLiteral("#,##0.00"));
    g.layout().options.totalsRow = 2;
    g.applyOptions();
    g.rebind();
    // The largest id is the last row's; the widest amount is the total.
    EXPECT_GE(shownWidth(g, "Id"), textWidth(g, QStringLiteral("98765432")));
    EXPECT_GE(shownWidth(g, "Amount"), textWidth(g, QStringLiteral("-820,410.00")));
    EXPECT_LT(shownWidth(g, "Name"), textWidth(g, QStringLiteral("A name longer"))) << "a text column was widened";
    g.show();
    gridtest::screenshot(&g, "grid-number-widths");
}

TEST(GridNumberWidth, AGroupsTotalWiderThanEveryValueAndTheGrandTotalWidensItsColumn) {
    MemoryRowSource src({{"Kind", 202}, {"Amount", 5}});
    // The grand total is -1; the widest text is the first group's total.
    for (const auto& [kind, amount] : std::vector<std::pair<const char*, double>>{
             {"A", -5000000}, {"A", -4999999}, {"B", 5000000}, {"B", 4999998}})
        src.appendRow({QString::fromLatin1(kind), amount});
    GridControl g;
    g.resize(600, 400);
    g.setRecordset(&src);
    sumAmounts(g);
    g.addGroup(1, 1);
    g.rebind();
    // A group's totals row is bold: measured in its own font, it is not cut short.
    QFont bold = g.layout().options.font;
    bold.setBold(true);
    EXPECT_GE(shownWidth(g, "Amount"), QFontMetrics(bold).horizontalAdvance(QStringLiteral("Sum: -9,999,999.00")));
    g.show();
    gridtest::screenshot(&g, "grid-number-widths-group-totals");
}

// Rows that stand apart in the table, each under a totals row of two levels of grouping:
// the widest total is an inner group's in one case, an outer group's in the other.
TEST(GridNumberWidth, TheWidestTotalOfTwoLevelsOfGroupsOverScatteredRowsWidensItsColumn) {
    using Row = std::tuple<const char*, const char*, double>;
    const struct {
        std::vector<Row> rows;
        const char* widest;
    } cases[] = {
        {{{"R1", "A", -5000000}, {"R1", "B", 5000000}, {"R1", "A", -4999999}, {"R1", "B", 4999999}},
         "Sum: -9,999,999.00"},
        {{{"R1", "A", 9000000}, {"R2", "A", -9000000}, {"R1", "B", 9000000}, {"R2", "B", -9000000}},
         "Sum: -18,000,000.00"},
    };
    for (const auto& c : cases) {
        MemoryRowSource src({{"Region", 202}, {"Kind", 202}, {"Amount", 5}});
        for (const auto& [region, kind, amount] : c.rows)
            src.appendRow({QString::fromLatin1(region), QString::fromLatin1(kind), amount});
        GridControl g;
        g.resize(600, 400);
        g.setRecordset(&src);
        sumAmounts(g);
        g.addGroup(1, 1);
        g.addGroup(2, 1);
        g.rebind();
        QFont bold = g.layout().options.font;
        bold.setBold(true);
        EXPECT_GE(shownWidth(g, "Amount"), QFontMetrics(bold).horizontalAdvance(QString::fromLatin1(c.widest)))
            << c.widest;
    }
}

// The widths measured before are kept for the font and the format they were measured in:
// a larger font or a longer format widens the column again for the same numbers.
TEST(GridNumberWidth, TheSameNumbersInALargerFontOrALongerFormatWidenTheirColumnAgain) {
    const struct {
        const char* change;
        std::function<void(GridControl&)> apply;
        const char* shown;
    } cases[] = {
        {"font",
         [](GridControl& g) {
             QFont large = g.layout().options.font;
             large.setPointSizeF(large.pointSizeF() * 3);
             g.layout().options.font = large;
             g.applyOptions();
         },
         "987654321"},
        {"format", [](GridControl& g) { g.column("Amount")->setFormat(QStringLiteral("#,##0.000000")); },
         "987,654,321.000000"},
    };
    for (const auto& c : cases) {
        MemoryRowSource src({{"Amount", 5}});
        src.appendRow({987654321.0});
        GridControl g;
        g.resize(600, 400);
        g.setRecordset(&src);
        g.rebind();
        const int before = shownWidth(g, "Amount");
        c.apply(g);
        g.rebind();
        EXPECT_GE(shownWidth(g, "Amount"), textWidth(g, QString::fromLatin1(c.shown))) << c.change;
        EXPECT_GT(shownWidth(g, "Amount"), before) << c.change;
    }
}

// The main window loads a catalog with painting held, over the columns of the one before:
// a number column is fitted against its own width, not against the width the header still
// shows for the column that stood there, and a refresh then finds nothing to widen.
TEST(GridNumberWidth, ANumberColumnLoadedWhilePaintingIsHeldFitsAtOnce) {
    MemoryRowSource names({{"Name", 202}});
    names.appendRow({QStringLiteral("A long name")});
    GridControl g;
    g.resize(600, 400);
    g.setRecordset(&names);
    g.column("Name")->setWidth(pixelsToTwips(400));
    g.rebind();
    g.show();

    g.setRedraw(false);
    g.setRecordset(nullptr);
    g.clearFields();
    MemoryRowSource prices({{"Price", 5}});
    prices.appendRow({98765432109.5});
    prices.appendRow({12.0});
    g.setRecordset(&prices);
    g.setRedraw(true);
    const int first = shownWidth(g, "Price");
    EXPECT_GT(first, textWidth(g, QStringLiteral("98765432109.5")));
    g.rebind();
    EXPECT_EQ(shownWidth(g, "Price"), first) << "the refresh widened it again";
}

// A table too large to look at every row when its rows are taken in: its first and last
// rows widen their column at once, any other row once it comes on show.
TEST(GridNumberWidth, AWideValueOfALargeTableWidensItsColumnOnceOnShow) {
    const int rows = kNumberWidthScanRows + 4 * kNumberWidthEndRows;
    for (const int wide : {0, rows - 1, rows / 2}) {
        MemoryRowSource src({{"Amount", 5}});
        for (int i = 0; i < rows; ++i)
            src.appendRow({i == wide ? 98765432109.5 : 1.0});
        GridControl g;
        g.resize(600, 400);
        g.setRecordset(&src);
        g.column("Amount")->setWidth(pixelsToTwips(20));
        g.rebind();
        const int wanted = textWidth(g, QStringLiteral("98765432109.5"));
        if (wide == rows / 2) {
            EXPECT_LT(shownWidth(g, "Amount"), wanted) << "every row was read";
        }
        g.setFirstRow(wide + 1);
        g.grab();
        EXPECT_GE(shownWidth(g, "Amount"), wanted) << "row " << wide;
    }
}

// The groups' totals of a large table are worked out as their rows are shown: a group's
// totals row widens its column, in bold, once on show.
TEST(GridNumberWidth, AGroupsTotalOfALargeTableWidensItsColumnOnceOnShow) {
    const int rows = kNumberWidthScanRows + 4 * kNumberWidthEndRows, half = rows / 2;
    const double wide = 98765432109.5;
    MemoryRowSource src({{"Kind", 202}, {"Amount", 5}});
    // A sums to `wide`, B to about as much below zero: the grand total stays small.
    for (int i = 0; i < rows; ++i)
        src.appendRow({QString::fromLatin1(i < half ? "A" : "B"),
                       i == half / 2 ? wide - (half - 1) : i == half + half / 2 ? -wide : 1.0});
    GridControl g;
    g.resize(600, 400);
    g.setRecordset(&src);
    sumAmounts(g);
    g.addGroup(1, 1);
    g.rebind();
    QFont bold = g.layout().options.font;
    bold.setBold(true);
    const int wanted = QFontMetrics(bold).horizontalAdvance(QStringLiteral("Sum: 98,765,432,109.50"));
    EXPECT_LT(shownWidth(g, "Amount"), wanted) << "every row was read";
    g.setFirstRow(half + 2); // A's header and rows, then its totals row
    g.grab();
    EXPECT_GE(shownWidth(g, "Amount"), wanted);
}
