// The report renderer: grid reports as tables (HTML parts of 12 rows, group rows, Boolean and
// colour cells), card reports line by line, and a grid that goes away while it is read.
#include "platform/widgets/pagedoc/PageDocument.h"
#include "platform/widgets/pagedoc/PagePdf.h"
#include "reports/CPreviewManual.h"
#include "reports/ReportOutputType.h"
#include "ReportTestGrid.h"

#include <gtest/gtest.h>

#include <QDir>

using reports::CPreviewManual;
using reporttest::letterOf;
using reporttest::makeGrid;
using widgets::PageDocument;
using widgets::PageStreamItem;

namespace {

// Lays out small reports and inspects what lands in the page document. AddGridReport or AddFld
// fills a CPreviewManual, DoReport writes it to the document for one output type, and tables()
// picks the tables out of the document's stream. Row 0 of each table holds the headings, so body
// rows count from 1 while the grid's own rows count from 0. After a run lngTableRep is expected
// back at -1, also when the grid was empty or vanished midway.
QVector<std::shared_ptr<const widgets::PageTable>> tables(const PageDocument& vs) {
    QVector<std::shared_ptr<const widgets::PageTable>> out;
    for (const auto& item : vs.stream())
        if (item.kind == PageStreamItem::Table)
            out << item.table;
    return out;
}

// DoReport has to run between startDoc and endDoc. The test of the row settings takes these steps
// itself, since it looks at the tables before the document is ended.
void render(CPreviewManual& pm, PageDocument& vs, reports::ReportOutputType view) {
    vs.startDoc();
    pm.DoReport(vs, view);
    vs.endDoc();
}

// Six rows: row 1 heads the outermost group North, row 3 a group Deep two levels in,
// row 6 is the footer with the group's sum.
auto groupedGrid() {
    auto g = makeGrid(6);
    g->groups = {1};
    // One entry for each grid row; those not set below have no group heading. The number in an
    // entry is the group's level, and the text its caption.
    g->headers.resize(6);
    g->headers[0] = {1, QStringLiteral("North")};
    g->headers[2] = {3, QStringLiteral("Deep")};
    g->footers = {0, 0, 0, 0, 0, 1};
    // 150 is the sum of the prices 10 to 50 in the five rows above. The other two cells are empty,
    // as in a total row.
    g->rows[5] = {QString(), QString(), QStringLiteral("150")};
    return g;
}

} // namespace

TEST(ReportRender, HtmlTablesComeInPartsOfTwelveRows) {
    CPreviewManual pm;
    pm.AddGridReport(makeGrid(30), letterOf);
    PageDocument vs;
    render(pm, vs, reports::ReportOutputType::Html);
    const auto t = tables(vs);
    ASSERT_EQ(t.size(), 3);
    QVector<int> rows;
    for (const auto& p : t)
        rows << p->bodyRows();
    // 30 rows split as 12 + 12 + 6; the last part is simply shorter.
    EXPECT_EQ(rows, (QVector<int>{12, 12, 6}));
    EXPECT_EQ(t[1]->rows[0][0].text, QStringLiteral("Name")); // headings on every part
    // Row 0 repeats the headings, so the second part's first body row is the 13th of the grid.
    EXPECT_EQ(t[1]->rows[1][0].text, QStringLiteral("Row 13"));
    // makeGrid writes "True" on odd rows and "False" on even ones. HTML shows a true value as a
    // letter, where the PDF test below expects a picture.
    EXPECT_EQ(t[0]->rows[1][1].text, QStringLiteral("Y"));
    EXPECT_TRUE(t[0]->rows[2][1].text.isEmpty()); // a False Boolean stays empty
    EXPECT_EQ(t[0]->rows[1][2].align, int(widgets::PageAlignRight));
    // Each part stands on a page of its own.
    EXPECT_EQ(vs.pageCount(), 3);
    EXPECT_EQ(pm.lngTableRep, -1);
}

TEST(ReportRender, PdfTableWithGroupRowsTotalsAndTicks) {
    CPreviewManual pm;
    auto g = groupedGrid();
    g->gridFont = QFont(QStringLiteral("Sans"), 8, QFont::Bold);
    g->captionFont = QFont(QStringLiteral("Sans"), 11);
    pm.AddGridReport(g, letterOf);
    PageDocument vs;
    render(pm, vs, reports::ReportOutputType::Pdf);
    const auto t = tables(vs);
    ASSERT_EQ(t.size(), 1);
    // A group heading takes the place of its grid row and adds none, so six grid rows stay six. In
    // the footer row the price column's prefix "Sum: " is put before the 150.
    ASSERT_EQ(t[0]->bodyRows(), 6);
    // The group's totals print under their columns.
    EXPECT_EQ(t[0]->rows[6][2].text, QStringLiteral("Sum: 150"));
    EXPECT_EQ(t[0]->rows[6][2].align, int(widgets::PageAlignRight));
    EXPECT_TRUE(t[0]->rows[6][0].text.isEmpty());
    EXPECT_EQ(t[0]->rows[1][0].text, QStringLiteral("North"));
    EXPECT_EQ(t[0]->rows[1][0].span, 3);
    // Four spaces for each level below the first: level 3 gives (3 - 1) * 4 = 8.
    EXPECT_EQ(t[0]->rows[3][0].text, QStringLiteral("        Deep"));
    EXPECT_FALSE(t[0]->rows[5][1].picture.isNull()); // "True" draws the tick
    EXPECT_TRUE(t[0]->rows[2][1].picture.isNull());
    // Headings in the grid's caption font, which its column widths were made for.
    EXPECT_EQ(t[0]->rows[0][0].bold, 0);
    EXPECT_EQ(t[0]->rows[0][2].fontSize, 11.0f);

    QDir().mkpath(QStringLiteral(QZ_SCREENSHOT_DIR));
    EXPECT_TRUE(widgets::writePdf(vs, QStringLiteral(QZ_SCREENSHOT_DIR "/report-grid.pdf"), {}));
}

TEST(ReportRender, GroupAndFooterRowsCarryTheirRowSettingsInEveryOutput) {
    const struct {
        reports::ReportOutputType view;
        bool html, word;
    } outputs[] = {{reports::ReportOutputType::Pdf, false, false},
                   {reports::ReportOutputType::Regular, false, false},
                   {reports::ReportOutputType::Word, false, true},
                   {reports::ReportOutputType::Html, true, false}};
    for (const auto& o : outputs) {
        CPreviewManual pm;
        pm.AddGridReport(groupedGrid(), letterOf);
        PageDocument vs;
        vs.startDoc();
        pm.DoReport(vs, o.view);
        const auto t = tables(vs);
        ASSERT_FALSE(t.isEmpty()) << int(o.view);
        const widgets::PageTable& table = *t[0];
        ASSERT_GE(table.bodyRows(), 6) << int(o.view);
        // value() gives default settings for a row that has none, so plain rows can be asked in
        // the same way.
        const auto row = [&](int r) { return table.rowSettings.value(r); };
        EXPECT_TRUE(row(1).keepWithNext) << int(o.view);
        EXPECT_TRUE(row(3).keepWithNext) << int(o.view);
        // The footer is row 6, so row 5 must not be parted from it at a page break. HTML sets no
        // such flag here, though its group headings do carry it.
        EXPECT_EQ(row(5).keepWithNext, !o.html) << "the row above the footer, " << int(o.view);
        EXPECT_FALSE(row(4).keepWithNext) << int(o.view);
        EXPECT_EQ(row(1).ruleAbove, !o.html) << int(o.view);
        EXPECT_FALSE(row(3).ruleAbove) << int(o.view);
        // Only the outermost group is made bold, and not in HTML; the inner group keeps -1 in all
        // four outputs.
        EXPECT_EQ(table.rows[1][0].bold, o.html ? -1 : 1) << "outermost group emphasised, " << int(o.view);
        EXPECT_EQ(table.rows[3][0].bold, -1) << int(o.view);
        EXPECT_EQ(row(1).keepTogether, o.word) << int(o.view);
        EXPECT_FALSE(row(2).keepTogether) << int(o.view);
        // The settings never change the columns the format gave.
        QVector<int> formatWidths;
        // Two characters stand before the width in each item of the format, so mid(2) leaves the
        // number to compare.
        for (const QString& item : pm.strTableFormat.split(QLatin1Char('|')))
            formatWidths << item.mid(2).toInt();
        EXPECT_EQ(table.colWidths, formatWidths) << int(o.view);
        vs.endDoc();
    }
}

TEST(ReportRender, EmptyGridPrintsNothing) {
    CPreviewManual pm;
    pm.AddGridReport(makeGrid(0), letterOf);
    PageDocument vs;
    render(pm, vs, reports::ReportOutputType::Regular);
    // Without rows not even the headings are written.
    EXPECT_TRUE(tables(vs).isEmpty());
    EXPECT_EQ(pm.lngTableRep, -1);
}

TEST(ReportRender, CardLinesAndAGridAfterTheCard) {
    CPreviewManual pm;
    const int rep = pm.AddNxtRep(0, 0, nullptr);
    pm.SetSecType(rep, 0, reports::SecRecordFields);
    // Makes a text or picture field and puts it into the card's section at once. newLine tells
    // whether it starts a new line or stands beside the field before it.
    const auto add = [&](int height, bool newLine, int def, const QVariant& v) {
        pm.AddFldToSec(rep, 0, pm.AddFld("F", "F", 0, def, 0, 2000, height, newLine, false, true, {}, false, v, {}));
    };
    add(300, false, reports::FieldText, "a");
    add(600, false, reports::FieldText, "b");
    add(300, true, reports::FieldPictureFile, QString()); // takes no room
    add(300, true, reports::FieldText, "c");
    pm.AddGridReport(makeGrid(2), letterOf);

    for (reports::ReportOutputType view : {reports::ReportOutputType::Pdf, reports::ReportOutputType::Word}) {
        // Each output renders its own copy, so the second run does not start from what the first
        // left in the model.
        CPreviewManual run = pm;
        PageDocument vs;
        const double top = vs.marginTop();
        render(run, vs, view);
        QVector<double> tops;
        // Empty boxes are skipped, leaving the tops of a, b and c ahead of whatever else the
        // stream holds.
        for (const auto& item : vs.stream())
            if (item.kind == PageStreamItem::TextBox && !item.text.isEmpty())
                tops << item.rect.top();
        ASSERT_GE(tops.size(), 3);
        EXPECT_EQ(tops[0], top + 45);
        EXPECT_EQ(tops[1], tops[0]);
        // The line with a and b is as high as its tallest field, 600, and 45 more separate the
        // lines: 600 + 45 = 645.
        EXPECT_EQ(tops.last(), tops[0] + 645); // the empty picture file line took no room
        // Word starts the grid on a new page after the card, while PDF continues on the same one.
        EXPECT_EQ(vs.pageCount(), view == reports::ReportOutputType::Word ? 2 : 1) << int(view);
    }
}

TEST(ReportRender, GridClosedWhileReadEndsTheReport) {
    // A source whose rows disappear after the third one is read, as a closed grid does.
    struct Vanishing : reports::ListGridSource {
        // Counts cells and not rows: with three columns, a single row can use up the three reads.
        // It is mutable because text() is const.
        mutable int reads = 0;
        int rowCount() const override { return reads >= 3 ? 0 : int(rows.size()); }
        QString text(int row, int column) const override {
            ++reads;
            // The rows stay in the list even when rowCount() already says 0, so a cell asked for
            // late still gets its text.
            return ListGridSource::text(row, column);
        }
    };
    // Only the base part is then filled from makeGrid(10), so reads stays 0 and the overrides stay
    // in force.
    auto g = std::make_shared<Vanishing>();
    *static_cast<reports::ListGridSource*>(g.get()) = *makeGrid(10);
    CPreviewManual pm;
    pm.AddGridReport(g, letterOf);
    PageDocument vs;
    render(pm, vs, reports::ReportOutputType::Regular);
    // What was read before the grid went away is still printed as a table.
    ASSERT_EQ(tables(vs).size(), 1);
    EXPECT_EQ(tables(vs)[0]->rows[1][0].text, QStringLiteral("Row 1"));
    EXPECT_EQ(pm.lngTableRep, -1);
}
