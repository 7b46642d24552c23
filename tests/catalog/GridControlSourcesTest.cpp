// The grid control wired to row-format rules and calculated cells.

#include "catalog/GridControlSources.h"

#include "PlaceholderFakes.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/grid/RecordsetRowSource.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

TEST(GridControlSources, RowsOfACatalogGridTakeStylesAndCalculatedTexts) {
    // Each Calc cell stores a template, not a result; the placeholders take the values of their
    // own row, giving 2.5*4 = 10 and 3*0 = 0.
    fakes::Database db({"CREATE TABLE T (Id INTEGER, Price DOUBLE, Qty DOUBLE, Calc VARCHAR(50))",
                        "INSERT INTO T VALUES (1, 2.5, 4, '{{Price}}*{{Qty}}')",
                        "INSERT INTO T VALUES (2, 3, 0, '{{Price}}*{{Qty}}')"});
    ado::Recordset rs;
    // Sorting by Id makes grid row numbers equal the Ids, which the checks below rely on.
    rs.Open(QStringLiteral("SELECT * FROM T ORDER BY Id"), db.conn, ado::adOpenKeyset, ado::adLockOptimistic);
    widgets::RecordsetRowSource source(rs);
    widgets::GridControl grid;
    grid.setRecordset(&source);
    grid.column(QStringLiteral("Calc"))->setCalculated(true);
    grid.column(QStringLiteral("Calc"))->setFormat(QStringLiteral("0.00"));

    catalog::RowFormatRules rules;
    catalog::RowFormatRule over5, positive;
    over5.strField1 = QStringLiteral("{{Price}}*{{Qty}}");
    over5.nOperator1 = catalog::opGreater;
    over5.strValue1 = QStringLiteral("5");
    positive.strField1 = QStringLiteral("{{Price}}");
    positive.nOperator1 = catalog::opGreater;
    positive.strValue1 = QStringLiteral("0");
    // Order decides the style. Row 1 meets both rules with 10 > 5 and 2.5 > 0; row 2 fails the
    // first with 0 > 5 and falls to the second with 3 > 0.
    rules.rules = {over5, positive};

    catalog::GridControlView view(grid);
    // The handler holds view and rules by reference, so rows must be requested while both are in
    // scope.
    QObject::connect(&grid, &widgets::GridControl::rowFormat, [&](widgets::GridRowData& row) {
        catalog::FormatCatalogGridRow(view, grid, row, QStringLiteral("Fmt"), rules, nullptr, {}, 0);
    });
    // Row 2 is made current so that reading row 1 would show up as a changed bookmark.
    grid.setRow(2);
    const QVariant current = rs.Bookmark();

    const widgets::GridRowData first = grid.rowData(1);
    // Columns count from 1, so 4 is Calc.
    EXPECT_EQ(first.cellText(4), QStringLiteral("10.00"));
    EXPECT_EQ(first.rowStyle, QStringLiteral("Style1")); // both rules hold: the first wins
    const widgets::GridRowData second = grid.rowData(2);
    EXPECT_EQ(second.cellText(4), QString()); // 3 * 0 shows an empty cell
    EXPECT_EQ(second.rowStyle, QStringLiteral("Style2"));
    EXPECT_EQ(rs.Bookmark(), current); // drawing never moves the grid's own recordset

    catalog::GridRowValues values;
    ASSERT_TRUE(view.currentRowData(values));
    // Index 2 is Price, and 3 is its value in row 2, the row set above.
    EXPECT_EQ(values.value(2).toDouble(), 3.0);

    // After a requery the cells are calculated from the new rows, not the old ones.
    db.conn.Execute(QStringLiteral("UPDATE T SET Qty = 5 WHERE Id = 1"));
    db.conn.Execute(QStringLiteral("INSERT INTO T VALUES (3, 2, 2, '{{Price}}*{{Qty}}')"));
    // The recordset has to reread the table before the source refreshes from it. Row 1 then gives
    // 2.5*5 = 12.5, and the new row 3 gives 2*2 = 4.
    rs.Requery();
    source.refresh();
    EXPECT_EQ(grid.rowData(1).cellText(4), QStringLiteral("12.50"));
    EXPECT_EQ(grid.rowData(3).cellText(4), QStringLiteral("4.00"));
    EXPECT_TRUE(qztest::dialogs().calls().isEmpty());
}
