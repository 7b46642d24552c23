// The page-layout document: positions, tables over pages, headers and footers, PDF and
// printing (checked with poppler's pdfinfo and pdftotext), and the lazy preview.
#include "platform/widgets/pagedoc/PageDocument.h"
#include "platform/widgets/pagedoc/PageHtml.h"
#include "platform/widgets/pagedoc/PagePdf.h"
#include "platform/widgets/pagedoc/PagePreview.h"
#include "platform/widgets/pagedoc/PageRtf.h"
#include "platform/ui/ScriptedAnswerer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtMath>

#include <numeric>

using namespace widgets;

namespace {

QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>").arg(program, QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Page texts of a PDF, split at the form feeds pdftotext puts between pages.
QStringList pdfPages(const QString& path) {
    QStringList pages = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")})
                            .split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

void printToPdf(QPrinter& printer, const QString& path) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
}

QString table200Body() {
    QStringList rows;
    for (int i = 1; i <= 200; ++i)
        rows << QStringLiteral("Row %1|%2").arg(i).arg(i * 7);
    return rows.join(QLatin1Char(';'));
}

// A table laid out alone on a page whose body is `bodyWidth` twips wide (0: Letter's with
// one-inch margins): its columns as the heading row's cells are drawn and as the RTF and
// HTML exports write them, and the lines of text drawn.
struct TableOnPage {
    QVector<int> drawn, rtf, html;
    QStringList lines;
    int width() const { return std::accumulate(drawn.cbegin(), drawn.cend(), 0); }
};

TableOnPage layOutTable(const QString& format, const QString& headings, const QString& body, int bodyWidth = 0) {
    struct Frames final : PageCanvas {
        QVector<QRectF> rects;
        void fill(const QRectF&, QRgb) override {}
        void picture(const QRectF&, const QImage&) override {}
        void frames(const QVector<QRectF>& r, double) override { rects += r; }
        void glyphs(const PageGlyphRun&) override {}
        void text(const QPointF&, const QFont&, QRgb, const QString&) override {}
    };
    QTemporaryDir dir;
    const QString html = dir.filePath(QStringLiteral("t.htm"));
    PageDocument doc;
    if (bodyWidth > 0)
        doc.setMargins(1440, 1440, doc.pageWidth() - 1440 - bodyWidth, 1440);
    doc.setExportFormat(PageDocument::ExportHtml);
    doc.setExportFile(html);
    doc.startDoc();
    doc.startTable();
    doc.addTable(format, headings, body);
    doc.endTable();
    doc.endDoc();
    TableOnPage out;
    Frames frames;
    doc.drawPage(frames, 0);
    const int cols = int(format.count(QLatin1Char('|'))) + 1;
    for (int c = 0; c < cols && c < frames.rects.size(); ++c) // the heading row is drawn first
        out.drawn << qRound(frames.rects.at(c).width());
    static const QRegularExpression cellx(QStringLiteral("\\\\cellx(\\d+)")),
        col(QStringLiteral("<col style=\"width:(\\d+)px\">"));
    int edge = 0;
    for (auto m = cellx.globalMatch(QString::fromLatin1(rtfOf(doc))); m.hasNext() && out.rtf.size() < cols;) {
        const int right = m.next().captured(1).toInt();
        out.rtf << right - edge;
        edge = right;
    }
    QFile file(html);
    if (file.open(QIODevice::ReadOnly))
        for (auto m = col.globalMatch(QString::fromUtf8(file.readAll())); m.hasNext();)
            out.html << m.next().captured(1).toInt();
    out.lines = doc.pageText(0).split(QLatin1Char('\n'));
    return out;
}

// A table's (default) font as laid out, bold (its headings) or not.
QFont tableFont(bool bold) {
    QFont font(QStringLiteral("Arial"), 10);
    font.setBold(bold);
    return PageDocument::layoutFont(font);
}

// The width a column needs to hold `word`, its cell padding included.
int columnFor(const QString& word, bool bold) {
    return qCeil(QFontMetricsF(tableFont(bold)).horizontalAdvance(word)) + 120;
}

// How a column `width` twips wide breaks `text`.
QStringList brokenAt(const QString& text, int width, bool bold) {
    return PageDocument::breakLines(tableFont(bold), text, width - 120, true);
}

} // namespace

TEST(PageDocument, TextBoxesMeasureDrawAndMove) {
    PageDocument doc;
    doc.startDoc();
    EXPECT_EQ(doc.currentY(), doc.bodyTop());
    doc.setCurrentY(3000);
    doc.textBox(QStringLiteral("one two three four five six seven"), 1440, 3000, 1200, 0, true, true, false);
    const double measured = doc.textHeight();
    EXPECT_GT(measured, 0);
    EXPECT_EQ(doc.currentY(), 3000); // measuring draws nothing and keeps y
    EXPECT_TRUE(doc.stream().isEmpty());
    doc.textBox(QStringLiteral("one"), 1440, 3000, 4000, 0, true, true, false);
    EXPECT_LT(doc.textHeight(), measured); // narrow box wraps into more lines

    doc.textBox(QStringLiteral("boxed"), 1440, 3000, 2000, 500, true, false, true);
    EXPECT_EQ(doc.currentY(), 3500);
    ASSERT_EQ(doc.stream().size(), 1);
    EXPECT_EQ(doc.stream().at(0).kind, PageStreamItem::TextBox);

    doc.newPage();
    EXPECT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(doc.currentY(), doc.bodyTop());
    EXPECT_EQ(doc.stream().last().kind, PageStreamItem::PageBreak);
    doc.rawHtml(QStringLiteral("<hr>"));
    doc.paragraph(QStringLiteral("Some flowing text."));
    EXPECT_GT(doc.currentY(), doc.bodyTop());
    EXPECT_EQ(doc.stream().at(doc.stream().size() - 2).kind, PageStreamItem::RawHtml);
    EXPECT_EQ(doc.stream().last().kind, PageStreamItem::Paragraph);
}

TEST(PageDocument, TableSettingsAddressCellsAndColumns) {
    PageDocument doc;
    doc.startDoc();
    doc.startTable();
    doc.addTable(QStringLiteral("<_1440|>_900"), QStringLiteral("Name|Qty"), QStringLiteral("a|1;b|2"));
    EXPECT_EQ(doc.tableCell(TableRows, 0, 0).toInt(), 2);
    EXPECT_EQ(doc.tableCell(TableCellAlign, 1, 1).toInt(), int(PageAlignRight));
    EXPECT_EQ(doc.tableCell(TableColWidth, 0, 0).toInt(), 1440);
    doc.setTableCell(TableRows, 0, 0, 0, 0, 3);
    doc.setTableCell(TableCellText, 3, 0, 3, 0, QStringLiteral("c"));
    doc.setTableCell(TableBackColor, 1, 0, 3, 1, 0x00ff00);
    doc.setTableCell(TableColWidth, 0, 1, 0, 1, 2000);
    doc.setTableCell(TableCellText, 9, 9, 9, 9, QStringLiteral("outside")); // ignored
    EXPECT_EQ(doc.tableCell(TableCellText, 3, 0).toString(), QStringLiteral("c"));
    EXPECT_EQ(doc.tableCell(TableBackColor, 2, 1).toLongLong(), 0x00ff00);
    EXPECT_EQ(doc.tableCell(TableColWidth, 0, 1).toInt(), 2000);
    doc.endTable();
    ASSERT_EQ(doc.stream().size(), 1);
    const auto& table = *doc.stream().at(0).table;
    EXPECT_EQ(table.bodyRows(), 3);
    EXPECT_EQ(table.rows[0][1].text, QStringLiteral("Qty"));
}

// The body's rows and cells as the caller wrote them: short rows padded, cells past the
// last column dropped, and without a format as many columns as the first row has.
TEST(PageDocument, TableBodyReadsIntoRowsAndCells) {
    const struct {
        const char* format;
        const char* body;
        const char* cells; // rows ";"-separated, cells ","
    } cases[] = {
        {"<_1440|>_900", "a|1;b|2", "a,1;b,2"},
        {"<_1440|>_900", "a;b|2|extra;", "a,;b,2;,"},
        {"", "x|y|z;1", "x,y,z;1,,"},
        {"", "solo;two|parts", "solo;two"},
        {"<1440", "", ""},
    };
    for (const auto& c : cases) {
        PageDocument doc;
        doc.startDoc();
        doc.startTable();
        doc.addTable(QString::fromLatin1(c.format), QString(), QString::fromLatin1(c.body));
        QStringList rows;
        int cols = 0;
        while (doc.tableCell(TableColWidth, 0, cols).isValid())
            ++cols;
        for (int r = 1; r <= doc.tableCell(TableRows, 0, 0).toInt(); ++r) {
            QStringList cells;
            for (int col = 0; col < cols; ++col)
                cells << doc.tableCell(TableCellText, r, col).toString();
            rows << cells.join(QLatin1Char(','));
        }
        EXPECT_EQ(rows.join(QLatin1Char(';')), QString::fromLatin1(c.cells)) << c.format << " " << c.body;
    }
}

TEST(PageDocument, TheReportsRowSettingsLeaveWidthsAndFontsAlone) {
    // 8, 11, 30, 32 and 36 are a report's row settings: none of them touches a column's
    // width or a cell's size.
    PageDocument doc;
    doc.startDoc();
    doc.startTable();
    doc.addTable(QStringLiteral("<_1440|>_900"), QStringLiteral("Name|Qty"), QStringLiteral("a|1;b|2;c|3"));
    doc.setTableCell(TableRowEmphasis, 1, 0, 1, 1, 1);
    doc.setTableCell(TableRuleAbove, 1, 0, 1, 1, 1);
    doc.setTableCell(TableKeepWithNext, 1, 0, 1, 1, true);
    doc.setTableCell(TableKeepTogether, 2, 0, 2, 1, true);
    doc.setTableCell(TablePictureFit, 3, 1, 3, 1, 0);
    EXPECT_EQ(doc.tableCell(TableColWidth, 0, 0).toInt(), 1440);
    EXPECT_EQ(doc.tableCell(TableColWidth, 0, 1).toInt(), 900);
    EXPECT_TRUE(doc.tableCell(TableRowEmphasis, 1, 1).toBool());
    EXPECT_FALSE(doc.tableCell(TableRowEmphasis, 2, 1).toBool());
    EXPECT_TRUE(doc.tableCell(TableKeepWithNext, 1, 0).toBool());
    EXPECT_FALSE(doc.tableCell(TableKeepWithNext, 2, 0).toBool());
    EXPECT_TRUE(doc.tableCell(TableKeepTogether, 2, 0).toBool());
    EXPECT_TRUE(doc.tableCell(TableRuleAbove, 1, 0).toBool());
    EXPECT_EQ(doc.tableCell(TableFontSize, 1, 0).toDouble(), doc.tableCell(TableFontSize, 2, 0).toDouble());
    doc.endTable();
    const PageTable& t = *doc.stream().at(0).table;
    EXPECT_EQ(t.colWidths, (QVector<int>{1440, 900}));
    EXPECT_EQ(t.rows[1][0].bold, 1);
    EXPECT_EQ(t.rows[2][0].bold, -1);
    EXPECT_EQ(t.rows[2][0].italic, -1);
}

TEST(PageDocument, ARowKeptWithTheNextGoesToTheNextPageWithIt) {
    // Rows of one line each; `keep` is kept with the row after it. Gives the pages and
    // where the table ends on the last one.
    const auto layout = [](int rows, int keep) {
        PageDocument doc;
        doc.startDoc();
        doc.startTable();
        doc.addTable(QStringLiteral("<_1440|>_900"), QString(), QString());
        doc.setTableCell(TableRows, 0, 0, 0, 0, rows);
        for (int r = 1; r <= rows; ++r)
            doc.setTableCell(TableCellText, r, 0, r, 0, QStringLiteral("Row %1").arg(r));
        if (keep > 0)
            doc.setTableCell(TableKeepWithNext, keep, 0, keep, 1, true);
        doc.endTable();
        return std::make_pair(doc.pageCount(), doc.currentY());
    };
    int full = 1;
    while (layout(full + 1, 0).first == 1)
        ++full;
    ASSERT_GT(full, 3) << "the rows that fill the first page";
    const auto plain = layout(full + 1, 0);
    ASSERT_EQ(plain.first, 2);
    // The last row of page 1 kept with the first of page 2: both stand on page 2.
    const auto kept = layout(full + 1, full);
    EXPECT_EQ(kept.first, 2);
    EXPECT_GT(kept.second, plain.second);
    // Kept with a row on the same page: nothing moves.
    EXPECT_EQ(layout(full + 1, full - 1), plain);
}

TEST(PageDocument, LongTableBreaksOverPagesWithHeadings) {
    QTemporaryDir dir;
    PageDocument doc;
    doc.startDoc();
    doc.startTable();
    doc.addTable(QStringLiteral("<_1440|>_900"), QStringLiteral("Item|Amount"), table200Body());
    doc.endTable();
    doc.endDoc();
    ASSERT_GT(doc.pageCount(), 2);
    EXPECT_GT(doc.currentY(), doc.bodyTop());
    EXPECT_LE(doc.currentY(), doc.bodyBottom());
    QDir().mkpath(QStringLiteral(QZ_SCREENSHOT_DIR));
    const QString pdf = QStringLiteral(QZ_SCREENSHOT_DIR "/pagedoc-table.pdf"); // kept to look at
    ASSERT_TRUE(writePdf(doc, pdf, {}));
    const QStringList pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), doc.pageCount());
    for (const QString& page : pages) {
        EXPECT_TRUE(page.contains(QStringLiteral("Item"))) << page.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("Amount")));
    }
    EXPECT_TRUE(pages.last().contains(QStringLiteral("Row 200")));
    // Column 2 is right-aligned: the amounts end in one column whatever their length.
    const QStringList lines = pages.first().split(QLatin1Char('\n'));
    int endOf7 = -1, endOf70 = -1;
    for (const QString& l : lines) {
        if (l.contains(QStringLiteral("Row 1 ")))
            endOf7 = l.trimmed().size() + l.indexOf(l.trimmed());
        if (l.contains(QStringLiteral("Row 10 ")))
            endOf70 = l.trimmed().size() + l.indexOf(l.trimmed());
    }
    ASSERT_GT(endOf7, 0);
    EXPECT_EQ(endOf7, endOf70);
}

// A heading of one long word over a narrow column ("Subdivision" over a code) is not
// broken as "Subdivi" / "sion": the column takes room the other columns have beyond their
// own widest words, the table keeping its width; a table with no such room takes the
// page's free width.
TEST(PageDocument, ANarrowColumnTakesRoomForItsWidestWord) {
    const TableOnPage t = layOutTable(QStringLiteral("<700|<3000|>1200"), QStringLiteral("Subdivision|Name|Total"),
                                      QStringLiteral("A1|North Market Hall|12.50;B22|South Quay|1234567.00"));
    ASSERT_EQ(t.drawn.size(), 3);
    EXPECT_EQ(t.drawn[0], columnFor(QStringLiteral("Subdivision"), true));
    EXPECT_EQ(t.width(), 4900);
    EXPECT_LT(t.drawn[1], 3000);
    EXPECT_LT(t.drawn[2], 1200);
    EXPECT_GE(t.drawn[1], columnFor(QStringLiteral("Market"), false));
    EXPECT_GE(t.drawn[2], columnFor(QStringLiteral("1234567.00"), false));
    const QSet<QString> words = {QStringLiteral("Subdivision"), QStringLiteral("Name"),  QStringLiteral("Total"),
                                 QStringLiteral("A1"),          QStringLiteral("North"), QStringLiteral("Market"),
                                 QStringLiteral("Hall"),        QStringLiteral("12.50"), QStringLiteral("B22"),
                                 QStringLiteral("South"),       QStringLiteral("Quay"),  QStringLiteral("1234567.00")};
    for (const QString& line : t.lines)
        for (const QString& word : line.split(QLatin1Char(' ')))
            EXPECT_TRUE(words.contains(word)) << "a word broken: " << line.toStdString();
    // The exports give the columns the widths the pages have.
    EXPECT_EQ(t.rtf, t.drawn);
    EXPECT_EQ(t.html, (QVector<int>{t.drawn[0] / 15, t.drawn[1] / 15, t.drawn[2] / 15}));

    // Nothing else has room to give: the table grows into the page, no wider than its body.
    const TableOnPage alone = layOutTable(QStringLiteral("<700"), QStringLiteral("Subdivision"), QStringLiteral("A1"));
    EXPECT_EQ(alone.drawn, QVector<int>{columnFor(QStringLiteral("Subdivision"), true)});
    const TableOnPage tight =
        layOutTable(QStringLiteral("<700"), QStringLiteral("Subdivision"), QStringLiteral("A1"), 900);
    EXPECT_EQ(tight.drawn, QVector<int>{700});
    // A table wider than the page keeps its width too.
    const TableOnPage wide = layOutTable(QStringLiteral("<5000|<5000|<700"), QStringLiteral("Wide|Wider|Subdivision"),
                                         QStringLiteral("a|b|c"));
    EXPECT_EQ(wide.width(), 10700);
    EXPECT_EQ(wide.drawn.value(2), columnFor(QStringLiteral("Subdivision"), true));
    // A cell of several lines: the widest word of any of them.
    const TableOnPage lines =
        layOutTable(QStringLiteral("<700|<3000"), QStringLiteral("Id|Name"), QStringLiteral("A\nSubdivision B|x"));
    EXPECT_EQ(lines.drawn.value(0), columnFor(QStringLiteral("Subdivision"), false));
}

// Where the room is short, the columns it can widen fully are widened (smallest shortfall
// first) and the others break their words as before; a table whose words all fit, or one
// wider than the page, is drawn with the widths it was given.
TEST(PageDocument, ColumnsWithoutRoomOrWithoutLongWordsKeepTheirWidths) {
    const int need0 = columnFor(QStringLiteral("Subdivision"), true);
    const int need1 = columnFor(QStringLiteral("Subdivisions"), true);
    ASSERT_LT(need0, need1);
    // Room for the first heading's shortfall and half the second's.
    const TableOnPage partly = layOutTable(QStringLiteral("<700|<700"), QStringLiteral("Subdivision|Subdivisions"),
                                           QStringLiteral("A|B"), 1400 + (need0 - 700) + (need1 - 700) / 2);
    EXPECT_EQ(partly.drawn, (QVector<int>{need0, 700}));
    const QStringList broken = brokenAt(QStringLiteral("Subdivisions"), 700, true);
    ASSERT_GT(broken.size(), 1);
    EXPECT_EQ(partly.lines.mid(1, broken.size()), broken);

    const struct {
        const char* format;
        const char* headings;
        const char* body;
        int bodyWidth;
    } kept[] = {
        // No room at all: both headings break where they did.
        {"<700|<700", "Subdivision|Subdivisions", "A|B", 1400},
        // Words that fit, the cells wrapping between them.
        {"<1440|>900", "Name|Qty", "North Market Hall|12;South Quay and Pier|7", 0},
        {"<2000|<2600|<1200|>1200|<1400|>800", "Customer|Street|City|Total|Date|Code",
         "Customer 17|17 Market Street|Berlin|212.50|2024-6-17|17", 0},
    };
    for (const auto& c : kept) {
        const QString format = QString::fromLatin1(c.format);
        const TableOnPage t =
            layOutTable(format, QString::fromLatin1(c.headings), QString::fromLatin1(c.body), c.bodyWidth);
        QVector<int> given;
        for (const QString& spec : format.split(QLatin1Char('|')))
            given << spec.mid(1).toInt();
        EXPECT_EQ(t.drawn, given) << c.format;
        EXPECT_EQ(t.rtf, given) << c.format;
        // The heading row as the given widths break it.
        QStringList heading;
        const QStringList heads = QString::fromLatin1(c.headings).split(QLatin1Char('|'));
        for (int k = 0; k < heads.size(); ++k)
            heading << brokenAt(heads.at(k), given.at(k), true);
        EXPECT_EQ(t.lines.mid(0, heading.size()), heading) << c.format;
    }
}

// Right-aligned cells end exactly where Qt's own measure of their text puts the end, in
// every font of the table, pairs a font kerns, accented letters and a font with spacing
// of its own included: the layout measures most text from the font's advances rather than
// asking Qt each time.
TEST(PageDocument, RightAlignedTextEndsWhereQtMeasuresIt) {
    const QStringList texts = {QStringLiteral("AVATAR To"),   QStringLiteral("Yo, Wa! 11 LT"),
                               QStringLiteral("caf\u00e9 na\u00efve \u00c5V"), QStringLiteral("fi fl ffi"),
                               QStringLiteral("P. T, y, r."), QStringLiteral("(To) L'Y 1AV"),
                               QStringLiteral("Customer 12"), QStringLiteral("\u201cTo\u201d \u2013 \u20ac 12"),
                               QStringLiteral(" 7 ")};
    QFont spaced(QStringLiteral("Arial"), 10);
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    spaced.setWordSpacing(3);
    for (const QFont& tableFont : {QFont(QStringLiteral("Arial"), 10), spaced}) {
        // Each text in the table's font, bold, italic and larger.
        QStringList rows;
        for (int k = 0; k < 4; ++k)
            rows << texts;
        PageDocument doc;
        doc.setFont(tableFont);
        doc.startDoc();
        doc.startTable();
        doc.addTable(QStringLiteral(">4000"), QString(), rows.join(QLatin1Char(';')));
        const auto n = int(texts.size());
        doc.setTableCell(TableFontBold, 1 + n, 0, 2 * n, 0, true);
        doc.setTableCell(TableFontItalic, 1 + 2 * n, 0, 3 * n, 0, true);
        doc.setTableCell(TableFontSize, 1 + 3 * n, 0, 4 * n, 0, 13.5);
        doc.endTable();
        doc.endDoc();

        QFont bold = tableFont, italic = tableFont, large = tableFont;
        bold.setBold(true);
        italic.setItalic(true);
        large.setPointSizeF(13.5);
        const QVector<QFont> fonts = {tableFont, bold, italic, large};
        QImage image(100, 100, QImage::Format_RGB32);
        QPainter painter(&image);
        int row = 0;
        doc.paintPage(painter, 0, [&](const PageGlyphRun& run) {
            if (row >= rows.size())
                return false;
            const QString& text = rows.at(row);
            EXPECT_EQ(run.chars, text);
            const double width = QFontMetricsF(PageDocument::layoutFont(fonts.at(row / n))).horizontalAdvance(text);
            EXPECT_EQ(run.positions.first().x(), 1440 + 4000 - 60 - width)
                << text.toStdString() << " in font " << row / n << (tableFont == spaced ? ", spaced" : "");
            ++row;
            return true;
        });
        painter.end();
        EXPECT_EQ(row, rows.size());
    }
}

// Cells of one row in fonts, colours and scripts of their own, and a value met again in
// another font: each word keeps its own place in the PDF and the page keeps its colours.
TEST(PageDocument, CellsOfOwnFontColourAndScriptKeepTheirPlaces) {
    PageDocument doc;
    doc.startDoc();
    doc.startTable();
    // Column 1 is right-aligned: whatever the font, its words end at one edge.
    doc.addTable(QStringLiteral("<_2400|>_2400|<_2400"), QString(),
                 QStringLiteral("Berlin|Berlin|plain;Lyon|Berlin|"
                                "\u05E9\u05DC\u05D5\u05DD;Berlin|Berlin|tail;Berlin|Lyon|Red"));
    doc.setTableCell(TableFontBold, 3, 1, 3, 1, true);
    doc.setTableCell(TableFontSize, 2, 0, 2, 0, 14.0);
    doc.setTableCell(TableForeColor, 4, 2, 4, 2, 0xff0000);
    doc.endTable();
    doc.endDoc();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("cells.pdf"));
    ASSERT_TRUE(writePdf(doc, pdf, {}));
    struct Word {
        QString text;
        double x0, y0, x1, y1;
    };
    QVector<Word> words;
    static const QRegularExpression wordTag(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    const QString boxes = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    for (auto m = wordTag.globalMatch(boxes); m.hasNext();) {
        const auto w = m.next();
        words.append({w.captured(5), w.captured(1).toDouble(), w.captured(2).toDouble(), w.captured(3).toDouble(),
                      w.captured(4).toDouble()});
    }
    // Cells (in points) 72-192, 192-312 and 312-432; text 3 points inside each.
    const auto column = [](const Word& w) { return w.x0 < 192 ? 0 : w.x0 < 312 ? 1 : 2; };
    // The right-to-left word is shaped and may come out a letter at a time; its letters
    // stand in column 2 on the line of their row's column 1.
    const QString hebrew = QStringLiteral("\u05E9\u05DC\u05D5\u05DD");
    QStringList seen;
    QVector<double> column1Bottoms, hebrewBottoms;
    double rightEdge = -1, hebrewLeft = 1e9;
    for (const Word& w : words) {
        if (hebrew.contains(w.text)) {
            EXPECT_EQ(column(w), 2);
            hebrewBottoms.append(w.y1);
            hebrewLeft = qMin(hebrewLeft, w.x0);
            continue;
        }
        seen << QStringLiteral("%1:%2").arg(column(w)).arg(w.text);
        if (column(w) == 1)
            column1Bottoms.append(w.y1);
        if (column(w) == 1) {
            if (rightEdge < 0)
                rightEdge = w.x1;
            // Unshaped text (no ligatures, so PDFs stay searchable) ends within half a point.
            EXPECT_NEAR(w.x1, rightEdge, 0.5) << w.text.toStdString();
        } else {
            EXPECT_NEAR(w.x0, column(w) == 0 ? 75 : 315, 0.01) << w.text.toStdString();
        }
    }
    EXPECT_NEAR(rightEdge, 309, 0.5);
    EXPECT_NEAR(hebrewLeft, 315, 0.5);
    ASSERT_EQ(hebrewBottoms.size(), 4);
    ASSERT_EQ(column1Bottoms.size(), 4);
    for (const double bottom : hebrewBottoms)
        EXPECT_NEAR(bottom, column1Bottoms[1], 2);
    seen.sort();
    EXPECT_EQ(seen.join(' '),
              QStringLiteral("0:Berlin 0:Berlin 0:Berlin 0:Lyon 1:Berlin 1:Berlin 1:Berlin 1:Lyon "
                             "2:Red 2:plain 2:tail"));

    // Painted at 144 dpi (two pixels a point), only the red cell's text is red.
    const Word redWord = words.last();
    ASSERT_EQ(redWord.text, QStringLiteral("Red"));
    const QRect redBox = QRectF(QPointF(redWord.x0 * 2, redWord.y0 * 2), QPointF(redWord.x1 * 2, redWord.y1 * 2))
                             .toAlignedRect()
                             .adjusted(-2, -2, 2, 2);
    QImage image(1224, 600, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(0.1, 0.1);
    doc.paintPage(painter, 0);
    painter.end();
    int red = 0, redOutside = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 150 && c.green() < 100 && c.blue() < 100)
                ++(redBox.contains(x, y) ? red : redOutside);
        }
    EXPECT_GT(red, 10);
    EXPECT_EQ(redOutside, 0);
}

// The PDF export writes the table's text itself; a PDF printer draws it all through Qt.
// Both must carry the same words at the same places, in fonts embedded with their
// characters, and the export must read without complaint.
TEST(PageDocument, PdfExportTextMatchesPrintingAndKeepsItsFonts) {
    PageDocument doc;
    doc.setHeader(QStringLiteral("Orders|\u05E9\u05DC\u05D5\u05DD|Page %d"));
    doc.startDoc();
    doc.paragraph(QStringLiteral("AVATAR Toyota office caf\u00e9 na\u00efve"));
    doc.startTable();
    QStringList rows;
    for (int r = 1; r <= 90; ++r)
        rows << QStringLiteral("Wave %1|T\u00e9l %2|%3").arg(r).arg(r * 7).arg(r * 12.5, 0, 'f', 2);
    doc.addTable(QStringLiteral("<2400|^2400|>2000"), QStringLiteral("Name|Phone|Total"), rows.join(';'));
    doc.setTableCell(TableFontBold, 2, 0, 2, 2, true);
    doc.setTableCell(TableFontItalic, 3, 0, 3, 2, true);
    doc.setTableCell(TableFontSize, 4, 1, 4, 1, 14.0);
    doc.setTableCell(TableForeColor, 5, 2, 5, 2, 0xc00000);
    doc.endTable();
    doc.endDoc();
    ASSERT_GE(doc.pageCount(), 2);

    QTemporaryDir dir;
    const QString exported = dir.filePath(QStringLiteral("e.pdf")), printed = dir.filePath(QStringLiteral("p.pdf"));
    ASSERT_TRUE(writePdf(doc, exported, {}));
    QPrinter printer(QPrinter::HighResolution);
    printToPdf(printer, printed);
    ASSERT_EQ(printDocument(doc, printer), doc.pageCount());

    static const QRegularExpression wordTag(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    struct Word {
        QString text;
        double box[4];
    };
    const auto words = [](const QString& pdf) {
        QVector<Word> out;
        const QString boxes = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
        for (auto m = wordTag.globalMatch(boxes); m.hasNext();) {
            const auto w = m.next();
            out.append({w.captured(5),
                        {w.captured(1).toDouble(), w.captured(2).toDouble(), w.captured(3).toDouble(),
                         w.captured(4).toDouble()}});
        }
        return out;
    };
    const QVector<Word> a = words(exported), b = words(printed);
    ASSERT_GT(a.size(), 270);
    ASSERT_EQ(a.size(), b.size());
    QString text;
    int differing = 0;
    for (int i = 0; i < a.size(); ++i) {
        text += a[i].text + QLatin1Char(' ');
        // Printing goes through another resolution: places agree to a few hundredths of a point.
        bool same = a[i].text == b[i].text;
        for (int k = 0; k < 4; ++k)
            same = same && qAbs(a[i].box[k] - b[i].box[k]) < 0.05;
        if (!same && ++differing < 5)
            ADD_FAILURE() << a[i].text.toStdString() << " at " << a[i].box[0] << "," << a[i].box[1] << " | "
                          << b[i].text.toStdString() << " at " << b[i].box[0] << "," << b[i].box[1];
    }
    for (const char* expected : {"AVATAR Toyota office caf\u00e9 na\u00efve", "Wave 90 ", "T\u00e9l 630 ", "1125.00 "})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;

    // Every font embedded, each with its map back to the characters.
    const QStringList fonts = run(QStringLiteral("pdffonts"), {exported}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GT(fonts.size(), 3) << fonts.join('\n').toStdString();
    for (const QString& line : fonts.mid(2))
        EXPECT_TRUE(line.contains(QRegularExpression(QStringLiteral("\\byes\\s+\\w+\\s+yes\\s+\\d+\\s+0\\s*$"))))
            << line.toStdString();
    for (const char* face : {"LiberationSans ", "LiberationSans-Bold ", "LiberationSans-Italic "})
        EXPECT_TRUE(fonts.join('\n').contains(QLatin1String(face))) << face;

    QProcess render;
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QStringLiteral("36"), exported, dir.filePath(QStringLiteral("r"))});
    ASSERT_TRUE(render.waitForFinished(60000));
    EXPECT_EQ(render.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(render.readAllStandardError()), QString());
}

TEST(PageDocument, HeadersFootersAndDocumentInfoInPdf) {
    QTemporaryDir dir;
    PageDocument doc;
    doc.setOrientation(1);
    doc.setPageWidth(12960);
    doc.setHeader(QStringLiteral("L|Center|R"));
    doc.setFooter(QStringLiteral("left||%d"));
    doc.startDoc();
    for (int p = 0; p < 3; ++p) {
        if (p > 0)
            doc.newPage();
        doc.paragraph(QStringLiteral("Body of page %1").arg(p + 1));
    }
    doc.endDoc();
    const QString pdf = dir.filePath(QStringLiteral("h.pdf"));
    ASSERT_TRUE(writePdf(doc, pdf,
                         {QStringLiteral("The Title"), QStringLiteral("Quillark"), QStringLiteral("ann"),
                          QStringLiteral("Orders Ünïcode")}));
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.contains(QStringLiteral("648 x 612 pts"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("Pages:           3")));
    for (const char* text : {"Title:           The Title", "Creator:         Quillark", "Author:          ann",
                             "Subject:         Orders Ünïcode"})
        EXPECT_TRUE(info.contains(QString::fromUtf8(text))) << text;
    const QStringList pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), 3);
    for (int p = 0; p < 3; ++p) {
        EXPECT_TRUE(pages[p].contains(QStringLiteral("Center")));
        const QStringList lines = pages[p].trimmed().split(QLatin1Char('\n'));
        EXPECT_TRUE(lines.last().trimmed().endsWith(QString::number(p + 1))) << lines.last().toStdString();
    }
}

// A document of tables, frames, fills, pictures and accented text is written by our own
// writer and reads back as Qt's writer would give it: the same pages, text and picture. A
// document with text to be shaped goes through Qt's writer and loses nothing.
TEST(PageDocument, PdfWriterMatchesQtsWriterAndFallsBackForShapedText) {
    QImage logo(40, 20, QImage::Format_ARGB32);
    logo.fill(qRgba(200, 30, 30, 255));
    for (int x = 0; x < 40; ++x)
        logo.setPixel(x, 10, qRgba(0, 0, 255, x < 20 ? 255 : 0)); // half of it see-through
    const auto build = [&](PageDocument& doc, const QString& extra) {
        doc.setHeader(QStringLiteral("Gr\u00f6\u00dfe|\u00c6r\u00f8|Page %d"));
        doc.setFooter(QStringLiteral("|\u2013 \u201cPrices\u201d in \u20ac \u2013|"));
        doc.startDoc();
        doc.paragraph(QStringLiteral("Stock list \u00c6r\u00f8 ") + extra);
        doc.setFillStyle(0);
        doc.setFillColor(0xffffe0a0);
        doc.rectangle(1440, 2400, 6000, 3000);
        doc.textBox(QStringLiteral("Framed Gr\u00f6\u00dfe"), 6400, 2400, 2600, 0, true, false, true);
        doc.picture(logo, 9400, 2400, 1200, 600);
        doc.setCurrentY(3400);
        doc.startTable();
        QStringList rows;
        for (int r = 1; r <= 80; ++r)
            rows << QStringLiteral("Gr\u00f6\u00dfe %1|\u00c6r\u00f8|%2 \u20ac").arg(r).arg(r * 12.5, 0, 'f', 2);
        doc.addTable(QStringLiteral("<2400|^2400|>2000|^1200"), QStringLiteral("Item|Place|Price|Logo"), rows.join(';'));
        doc.setTableCell(TableBackColor, 2, 0, 2, 2, 0xc0e0ff);
        doc.setTableCell(TableForeColor, 3, 2, 3, 2, 0xc00000);
        doc.setTableCell(TableCellPicture, 4, 3, 4, 3, logo);
        doc.endTable();
        doc.endDoc();
    };
    QTemporaryDir dir;
    const auto producer = [](const QString& pdf) {
        static const QRegularExpression line(QStringLiteral("Producer:\\s*(.*)"));
        return line.match(run(QStringLiteral("pdfinfo"), {pdf})).captured(1).trimmed();
    };
    const auto render = [&](const QString& pdf, int page) {
        const QString base = pdf + QStringLiteral("-%1").arg(page);
        run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-f"),
                                         QString::number(page), QStringLiteral("-l"), QString::number(page),
                                         QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, base});
        return QImage(base + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
    };

    PageDocument doc;
    build(doc, QString());
    ASSERT_GE(doc.pageCount(), 2);
    const QString ours = QStringLiteral(QZ_SCREENSHOT_DIR "/pagedoc-direct.pdf"); // kept to look at
    const QString qts = dir.filePath(QStringLiteral("qt.pdf"));
    QDir().mkpath(QStringLiteral(QZ_SCREENSHOT_DIR));
    ASSERT_TRUE(writePdf(doc, ours, {QStringLiteral("Stock"), QString(), QStringLiteral("ann"), QString()}));
    ASSERT_TRUE(writePdfWithQt(doc, qts, {}));
    EXPECT_FALSE(producer(ours).startsWith(QLatin1String("Qt"))) << "went through Qt's writer";
    EXPECT_TRUE(producer(qts).startsWith(QLatin1String("Qt")));
    const QStringList a = pdfPages(ours), b = pdfPages(qts);
    ASSERT_EQ(a.size(), doc.pageCount());
    EXPECT_EQ(a, b);
    for (const char* text : {"Gr\u00f6\u00dfe", "\u00c6r\u00f8", "Page 1", "\u201cPrices\u201d in \u20ac",
                             "Framed Gr\u00f6\u00dfe", "Gr\u00f6\u00dfe 80", "1000.00 \u20ac"})
        EXPECT_TRUE(a.join(QString()).contains(QString::fromUtf8(text))) << text;
    const QString info = run(QStringLiteral("pdfinfo"), {ours});
    EXPECT_TRUE(info.contains(QStringLiteral("Title:           Stock"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("Author:          ann"))) << info.toStdString();
    // Page 1 (fills, frames, pictures) and the last page look the same in both.
    for (const int page : {1, int(doc.pageCount())}) {
        const QImage x = render(ours, page), y = render(qts, page);
        ASSERT_FALSE(x.isNull());
        ASSERT_EQ(x.size(), y.size());
        int differing = 0;
        for (int row = 0; row < x.height(); ++row)
            for (int col = 0; col < x.width(); ++col) {
                const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
                if (qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q)) > 96)
                    ++differing;
            }
        EXPECT_LT(differing, x.width() * x.height() / 200) << "page " << page;
    }

    // Text to be shaped: the whole document through Qt's writer, the shaped text and ours both in.
    PageDocument shaped;
    build(shaped, QStringLiteral("\u05E9\u05DC\u05D5\u05DD"));
    const QString fallback = dir.filePath(QStringLiteral("shaped.pdf"));
    ASSERT_TRUE(writePdf(shaped, fallback, {}));
    EXPECT_TRUE(producer(fallback).startsWith(QLatin1String("Qt")));
    const QString text = pdfPages(fallback).join(QString());
    for (const char* expected : {"Gr\u00f6\u00dfe 80", "\u05E9\u05DC\u05D5\u05DD", "\u20ac"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;

    // A file that cannot be written is told, not taken for done.
    QString error;
    EXPECT_FALSE(writePdf(doc, dir.filePath(QStringLiteral("missing/x.pdf")), {}, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Unable to write "))) << error.toStdString();
}

// Words with "fi" and "fl" are found in the PDF as typed, wherever the page shapes its text
// (the header, a cell of another script) or sets it glyph by glyph (a plain cell).
TEST(PageDocument, PdfTextKeepsTheLettersOfLigatures) {
    for (const char* family : {"Arial", "DejaVu Serif", "Liberation Serif"}) {
        QTemporaryDir dir;
        PageDocument doc;
        doc.setFont(QFont(QString::fromLatin1(family), 11));
        doc.setHeader(QStringLiteral("Lorwell Outfitters|Office files|"));
        doc.startDoc();
        doc.startTable();
        doc.addTable(QStringLiteral("<_3000|<_3000"), QString(),
                     QStringLiteral("Fenwick Outfitters|Flour and affine \u0259;Baffled|Outfitters"));
        doc.endTable();
        doc.endDoc();
        const QString pdf = dir.filePath(QStringLiteral("fi.pdf"));
        ASSERT_TRUE(writePdf(doc, pdf, {}));
        const QString text = pdfPages(pdf).join(QLatin1Char(' '));
        for (const char* word : {"Lorwell Outfitters", "Office files", "Fenwick Outfitters", "Flour", "affine", "Baffled"})
            EXPECT_TRUE(text.contains(QString::fromLatin1(word))) << family << ": " << word << " in " << text.toStdString();
    }
}

TEST(PagePreview, ZoomModesPrintAndLazyPainting) {
    PageDocument doc;
    doc.setHeader(QStringLiteral("Preview|Orders|Acme"));
    doc.setFooter(QStringLiteral("||Page %d"));
    doc.startDoc();
    doc.paragraph(QStringLiteral("Quarterly orders"));
    doc.startTable();
    doc.addTable(QStringLiteral("<2000|<3000|>1500"), QStringLiteral("Customer|City|Total"), QString());
    doc.setTableCell(TableRows, 0, 0, 0, 0, 120);
    for (int r = 1; r <= 120; ++r) {
        doc.setTableCell(TableCellText, r, 0, r, 0, QStringLiteral("Customer %1").arg(r));
        doc.setTableCell(TableCellText, r, 1, r, 1, r % 3 ? QStringLiteral("Berlin") : QStringLiteral("Lyon"));
        doc.setTableCell(TableCellText, r, 2, r, 2, QString::number(r * 12.5, 'f', 2));
    }
    doc.endTable();
    doc.endDoc();

    PagePreview preview;
    preview.resize(900, 700);
    preview.setDocumentName(QStringLiteral("Orders"));
    preview.setDocument(&doc);
    preview.show();
    QDir().mkpath(QStringLiteral(QZ_SCREENSHOT_DIR));
    const char* names[] = {"pagepreview-wholepage", "pagepreview-pagewidth", "pagepreview-twopages",
                           "pagepreview-thumbnail"};
    for (int mode = 0; mode < 4; ++mode) {
        preview.setZoomMode(PagePreview::ZoomMode(mode));
        QApplication::processEvents();
        EXPECT_EQ(preview.zoomMode(), mode);
        preview.grab().save(QStringLiteral(QZ_SCREENSHOT_DIR "/%1.png").arg(QLatin1String(names[mode])));
    }
    preview.setZoomMode(PagePreview::ZoomWholePage);
    preview.goToPage(2);
    EXPECT_EQ(preview.currentPage(), 2);

    // Printing onto a PDF printer gives the pages of the PDF export.
    QTemporaryDir dir;
    const QString exported = dir.filePath(QStringLiteral("e.pdf")), printed = dir.filePath(QStringLiteral("p.pdf"));
    ASSERT_TRUE(writePdf(doc, exported, {}));
    QPrinter printer(QPrinter::HighResolution);
    printToPdf(printer, printed);
    ui::ScriptedAnswerer answers;
    ui::ScopedAnswerer scope(answers);
    answers.expect(QStringLiteral("Print"), true);
    ASSERT_TRUE(preview.print(&printer));
    EXPECT_EQ(printer.docName(), QStringLiteral("Orders")); // what a print to a file is named after
    const QStringList a = pdfPages(exported), b = pdfPages(printed);
    ASSERT_EQ(a.size(), doc.pageCount());
    EXPECT_EQ(a, b);
    answers.expect(QStringLiteral("Print"), false);
    EXPECT_FALSE(preview.print(&printer));
}

TEST(PagePreview, LargeDocumentOpensWithoutPaintingEveryPage) {
    PageDocument doc;
    doc.startDoc();
    for (int p = 0; p < 2000; ++p) {
        if (p > 0)
            doc.newPage();
        doc.paragraph(QStringLiteral("Page text"));
    }
    doc.endDoc();
    PagePreview preview;
    preview.resize(800, 600);
    preview.setZoomMode(PagePreview::ZoomThumbnail);
    QElapsedTimer t;
    t.start();
    preview.setDocument(&doc);
    preview.grab();
    EXPECT_GT(preview.paintedPages(), 0);
    EXPECT_LT(preview.paintedPages(), 100);
    preview.goToPage(2000);
    EXPECT_GT(preview.currentPage(), 1900); // the last rows of thumbnails are in view
}
