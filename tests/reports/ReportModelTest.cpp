// The report model: its building operations and grid reports from a grid control.
#include "../platform/ado/AdoTestDatabase.h"
#include "support/TestSupport.h"

#include "platform/vb/Error.h"
#include "platform/widgets/grid/GridControl.h"
#include "reports/CPreviewManual.h"
#include "reports/GridReportSource.h"

#include <gtest/gtest.h>

#include <QImage>

using reports::CPreviewManual;

// Builds reports in a CPreviewManual and checks the resulting model without rendering it, first by
// hand and then from a grid control. Fields live in one list of the model, and sections refer to
// them by index, so a field has to be added before a section can take it. AddGridReport makes the
// sections and fields itself from the grid's visible columns, groups and view mode, and may widen
// grid columns while doing so.
TEST(ReportModel, BuildingOperations) {
    CPreviewManual pm;
    // The Max members hold the highest index and not a count: -1 means empty, and the first entry
    // makes it 0.
    EXPECT_EQ(pm.lngRepMax, -1);
    EXPECT_EQ(pm.lngFldMax, -1);
    EXPECT_EQ(pm.lngTableRep, -1);
    // Returns the new report's index. The report comes with one section already in place, untyped,
    // white and 300 high.
    const int rep = pm.AddNxtRep(0, 0, nullptr);
    EXPECT_EQ(rep, 0);
    EXPECT_EQ(pm.Reports[0].Sections[0].typSec, reports::SecNotSet);
    EXPECT_EQ(pm.Reports[0].Sections[0].lngRowHeight, 300);
    EXPECT_EQ(pm.Reports[0].Sections[0].lngBackColor, 0xFFFFFF);
    pm.SetSecType(rep, 0, reports::SecRecordFields);
    // Puts the field into the model's list and returns its index there; no section shows it yet.
    // The last two arguments are the value and its HTML form.
    const int a = pm.AddFld("Name", "txtName", 1, reports::FieldText, 0, 1000, 300, true, false, true, QString(), false,
                            QStringLiteral("Ann"), QStringLiteral("<b>Ann</b>"));
    const int b = pm.AddFld("Photo", "imgPhoto", 2, reports::FieldPicture, 0, 1000, 300, true, false, true, QString(),
                            false, QImage(4, 4, QImage::Format_RGB32), QStringLiteral("<img>"));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(pm.Fields[0].varConstHtm.toString(), QStringLiteral("<b>Ann</b>"));
    EXPECT_TRUE(pm.Fields[1].varConstHtm.toString().isEmpty()); // an object keeps no HTML form
    EXPECT_EQ(pm.Fields[1].varConstVal.userType(), QMetaType::QImage);
    pm.AddFldToSec(rep, 0, a);
    EXPECT_EQ(pm.Reports[0].Sections[0].lngFldMax, 0);
    EXPECT_EQ(pm.Reports[0].Sections[0].lngFields, QVector<int>{0});
    // The report has only section 0 and the model only report 0, so both calls name something that
    // does not exist and raise an error.
    EXPECT_THROW(pm.AddFldToSec(rep, 1, a), vb::Error);
    EXPECT_THROW(pm.SetSecType(3, 0, 1), vb::Error);
}

TEST(ReportModel, GridReportFromAGridControlOverPostgres) {
    adotest::TestDatabase db(adotest::Engine::Postgres);
    ASSERT_FALSE(db.connectionString().isEmpty()) << db.error().toStdString();
    ado::Connection conn;
    conn.Open(db.connectionString());
    conn.Execute("CREATE TABLE Orders (Id INTEGER, Customer VARCHAR(40), Region VARCHAR(20), Total NUMERIC(10,2), "
                 "Note VARCHAR(40))");
    conn.Execute("INSERT INTO Orders VALUES (1, 'Ann', 'North', 12.5, 'x'), (2, 'Bob', 'South', 20, 'y')");
    ado::Recordset rs;
    rs.Open("SELECT * FROM Orders ORDER BY Id", conn, ado::adOpenStatic, ado::adLockReadOnly);
    widgets::GridControl grid;
    grid.setAdoRecordset(rs);
    ASSERT_EQ(grid.columnCount(), 5);
    grid.column("Id")->setWidth(1000);
    grid.column("Customer")->setWidth(2000);
    grid.column("Region")->setWidth(800);
    grid.column("Total")->setWidth(500);
    grid.column("Note")->setVisible(false);
    // The order of these calls sets the nesting: Region is the outer group and Customer the inner
    // one.
    grid.addGroup(grid.column("Region")->index());
    grid.addGroup(grid.column("Customer")->index());
    // Region is left out, so its lookup gives an empty type and the column does not become a
    // detail field.
    const QHash<QString, QString> types{{"Id", "N"}, {"Customer", "A"}, {"Total", "C"}, {"Note", "A"}};
    CPreviewManual pm;
    pm.AddGridReport(std::make_shared<reports::GridReportSource>(&grid),
                     [&](const QString& key) { return types.contains(key) ? types.value(key) : QString(); });
    const auto& rep = pm.Reports.at(0);
    // Two group headers, the detail and two group footers, with the footers mirroring the headers
    // around section 2.
    ASSERT_EQ(rep.Sections.size(), 5);
    QList<int> kinds;
    for (const auto& s : rep.Sections)
        kinds << s.typSec;
    EXPECT_EQ(kinds, QList<int>({1, 1, 2, 3, 3}));
    // Headers hold the group columns; footers the detail's fields, for the group totals.
    for (int s : {0, 1})
        EXPECT_EQ(rep.Sections[s].lngFields.size(), 2);
    for (int s : {3, 4})
        EXPECT_EQ(rep.Sections[s].lngFields.size(), 3);
    EXPECT_EQ(rep.lngDetSec, 2);
    // Region is no catalog field here and Note is hidden: neither leaves a gap.
    QStringList detail;
    // Writes each field as name, left edge and alignment, so one comparison covers order, position
    // and side.
    for (int f : rep.Sections[2].lngFields)
        detail << QStringLiteral("%1@%2%3")
                      .arg(pm.Fields[f].strFldName)
                      .arg(pm.Fields[f].lngLeft)
                      .arg(pm.Fields[f].blnAlignRight ? "R" : "L");
    // Id stands first, indented under two levels of groups: the grid widened it for them.
    const int id = grid.column("Id")->width();
    EXPECT_GT(id, 1000);
    // Each field starts 45 twips after the end of the one before. If Id were 1300 wide, Customer
    // would start at 1345 and Total at 3390. Region's 800 are not counted.
    const int total = id + 45 + 2000 + 45;
    EXPECT_EQ(detail, QStringList({"Id@0R", QStringLiteral("Customer@%1L").arg(id + 45),
                                   QStringLiteral("Total@%1R").arg(total)}));
    // Total ends the report: the grid widened it past its 500 twips so that "20.00" fits.
    EXPECT_GT(grid.column("Total")->width(), 500);
    // The report ends at the right edge of its last visible field, with no gap added after it.
    EXPECT_EQ(pm.lngWidthActual(), total + grid.column("Total")->width());
    EXPECT_EQ(rep.Sections[2].lngRowHeight, grid.rowHeightTwips());
    // A group column heads its section even when the catalog does not know it as a field.
    EXPECT_EQ(pm.Fields[rep.Sections[0].lngFields[0]].strFldName, QStringLiteral("Region"));

    // In this view mode the two groups set above no longer produce headers and footers: the detail
    // section alone is left, at index 0.
    grid.setViewMode(1);
    CPreviewManual cards;
    cards.AddGridReport(std::make_shared<reports::GridReportSource>(&grid),
                        [&](const QString& key) { return types.value(key); });
    ASSERT_EQ(cards.Reports[0].Sections.size(), 1);
    EXPECT_EQ(cards.Reports[0].Sections[0].typSec, 2);
    EXPECT_EQ(cards.Reports[0].lngDetSec, 0);
}
