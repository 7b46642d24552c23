// HTML and RTF export of the page-layout document: part files with their page code,
// escaping and raw inserts, stored HTML made safe, and RTF read back through unrtf.
#include "platform/widgets/common/HtmlSafe.h"
#include "platform/widgets/pagedoc/PageDocument.h"
#include "platform/widgets/pagedoc/PageHtml.h"
#include "platform/widgets/pagedoc/PageRtf.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTextDocumentFragment>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace widgets;

namespace {

// A file that cannot be opened gives a marker text with its path instead of an empty string, so a
// search for expected output fails and a test that prints the text shows which file was absent.
QString readText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<missing %1>").arg(path);
}

// A document of `parts` explicit pages, each with a two-column table of `rows` rows.
void tablePages(PageDocument& doc, int parts, int rows, const QString& firstCell) {
    doc.startDoc();
    // The bars split the header into left, centre and right parts, and %d stands for the page
    // number. The angle brackets in the left part let the HTML test see that header text is
    // escaped too.
    doc.setHeader(QStringLiteral("Left <1>|Centre|Page %d"));
    for (int p = 0; p < parts; ++p) {
        // The break goes only between parts: three parts need two calls, and startDoc has already
        // opened the first page.
        if (p > 0)
            doc.newPage();
        doc.setTextAlign(PageAlignCenter);
        doc.startTable();
        // The table starts with its two headings and no body. Column widths are in twips, so 1440
        // is one inch.
        doc.addTable(QStringLiteral("<_1440|>_900"), QStringLiteral("Name|Price"), QString());
        // The row count must be set before the cells are filled, as the empty body brought no
        // rows. Body rows count from 1 and columns from 0, so the first body cell is (1, 0).
        doc.setTableCell(TableRows, 0, 0, 0, 0, rows);
        for (int r = 1; r <= rows; ++r) {
            // Only the first body cell of the first part takes the caller's text. The others name
            // their place, such as "P2 R3", beside a price of ten times the row number.
            doc.setTableCell(TableCellText, r, 0, r, 0,
                             p == 0 && r == 1 ? firstCell : QStringLiteral("P%1 R%2").arg(p + 1).arg(r));
            doc.setTableCell(TableCellText, r, 1, r, 1, QString::number(r * 10));
        }
        doc.endTable();
    }
}

// QString::count also counts overlapping matches, so a search text that is the start of a longer
// word is found in that word as well.
int count(const QString& text, const QString& what) { return int(text.count(what)); }

} // namespace

// The results are compared character by character, so the cases fix both what is removed and how
// the remainder is spelled. In the escaping check, "\r\n" gives one <br>, not two.
TEST(HtmlSafe, EscapesTextAndCutsStoredHtmlToWhatCannotRun) {
    EXPECT_EQ(htmlEscaped(QStringLiteral("<b>x</b> & \"q\"\r\nnext")),
              QStringLiteral("&lt;b&gt;x&lt;/b&gt; &amp; &quot;q&quot;<br>next"));
    struct Case {
        const char* in;
        const char* out;
    };
    // A tag that loses nothing stays as written, with its case and missing quotes. One that loses
    // an attribute is written anew with quoted values: src=x beside a dropped onerror becomes
    // src="x". An unknown tag such as blink is shown as text, while script goes together with its
    // content. Addresses are judged after character references are resolved, so
    // "jav&#x09;ascript&colon;" counts as a script address. A data: address stays for an image in
    // img but not for a page in a link.
    const Case cases[] = {
        {"<p align=center>Hi <b>there</b></p>", "<p align=center>Hi <b>there</b></p>"},
        {"Go<BR><A HREF=\"http://x.org\">x</A>", "Go<BR><A HREF=\"http://x.org\">x</A>"},
        {"<form action=\"http://x\"><input type=\"submit\" value=\"Go\" name=\"B1\"></form>",
         "<form action=\"http://x\"><input type=\"submit\" value=\"Go\" name=\"B1\"></form>"},
        {"<blink>x</blink> x<y a < b", "&lt;blink&gt;x&lt;/blink&gt; x&lt;y a &lt; b"},
        {"<A HREF=\"x\" OnClick=\"y()\">z</A>", "<A HREF=\"x\">z</A>"},
        {"a<script>alert(1)</script>b", "ab"},
        {"a<SCRIPT type=x>alert('</scr'+'ipt>')</SCRIPT>b", "ab"},
        {"<img src=x onerror=alert(1)>", "<img src=\"x\">"},
        {"<a href=\"javascript:alert(1)\">go</a>", "<a>go</a>"},
        {"<a href=\"jav&#x09;ascript&colon;alert(1)\">go</a>", "<a>go</a>"},
        {"<a href=\"http://example.com/?a=1&b=2\" target=_blank>go</a>",
         "<a href=\"http://example.com/?a=1&b=2\" target=_blank>go</a>"},
        {"<iframe src=evil></iframe>after", "after"},
        {"<div style=\"width:expression(alert(1))\">x</div>", "<div>x</div>"},
        {"<img src=\"data:image/png;base64,AAAA\"><a href=\"data:text/html,x\">d</a>",
         "<img src=\"data:image/png;base64,AAAA\"><a>d</a>"},
        {"<!-- c --><meta http-equiv=refresh content=0>1 < 2", "1 &lt; 2"},
        {"<object data=x><param name=a></object><embed src=y>z", "z"},
        {"<div title='a\"b'>t</div>", "<div title='a\"b'>t</div>"},
        {"<br/>unclosed <b", "<br/>unclosed &lt;b"},
        {"<a x\"onclick=\"y()\" href=ok>k</a>", "<a href=\"ok\">k</a>"},
    };
    // The input is printed on failure, because all the cases share this one expectation and the
    // line number would not tell them apart.
    for (const Case& c : cases)
        EXPECT_EQ(sanitizedHtml(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

// Builds three parts and exports them through endDoc, then reads the files back. The middle part
// shows links in both directions, while the first and last show what happens where there is no
// page to go to.
TEST(PageHtml, PartsPerPageWithPageCodeLinksAndEscapedCells) {
    QTemporaryDir dir;
    PageDocument doc;
    tablePages(doc, 3, 4, QStringLiteral("<b>x</b>"));
    // This is added after the last table, so it belongs to the third part and is looked for there.
    doc.rawHtml(QStringLiteral("<hr class=\"raw\">"));
    // The placeholders are filled in order: first, previous, part number, number of parts, next,
    // last. Each %s receives a whole href attribute with its leading space, or nothing when there
    // is no target, which is why it touches the "a" in "<a%s>".
    doc.setHtmlPageCode(0, QStringLiteral("<p><a%s>first</a><a%s>prev</a>Part %d of %d<a%s>next</a><a%s>last</a></p>"));
    // Slots 0 and 1 hold the code for above and below the page. Both get the same text, so each
    // part must contain it twice.
    doc.setHtmlPageCode(1, doc.htmlPageCode(0));
    doc.setExportFormat(PageDocument::ExportHtml);
    doc.setExportFile(dir.filePath(QStringLiteral("Report.htm")));
    // endDoc does the export, so the format and the file name have to be set before it and the
    // result can be asked for only afterwards.
    doc.endDoc();
    ASSERT_TRUE(doc.lastExportOk()) << doc.lastExportError().toStdString();

    // With several parts the number goes before the extension, and no plain Report.htm is left
    // beside them. QDir sorts by name, so the list can be compared as it is.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"Report1.htm", "Report2.htm", "Report3.htm"}));
    const QString p1 = readText(dir.filePath(QStringLiteral("Report1.htm")));
    const QString p2 = readText(dir.filePath(QStringLiteral("Report2.htm")));
    const QString p3 = readText(dir.filePath(QStringLiteral("Report3.htm")));
    EXPECT_EQ(count(p2, QStringLiteral("Part 2 of 3<a")), 2); // above and below
    EXPECT_TRUE(p2.contains(QStringLiteral("<a href=\"Report1.htm\">first</a><a href=\"Report1.htm\">prev</a>")));
    EXPECT_TRUE(p2.contains(QStringLiteral("<a href=\"Report3.htm\">next</a><a href=\"Report3.htm\">last</a>")));
    EXPECT_TRUE(p1.contains(QStringLiteral("<a>first</a><a>prev</a>Part 1 of 3<a href=\"Report2.htm\">next</a>")));
    EXPECT_TRUE(p3.contains(QStringLiteral("<a href=\"Report2.htm\">prev</a>Part 3 of 3<a>next</a><a>last</a>")));
    // The header band, a heading row and four data rows per part; cell texts show as text.
    EXPECT_EQ(count(p2, QStringLiteral("<th ")), 2);
    // Six rows are one for the header band, one for the headings and four for the data.
    EXPECT_EQ(count(p2, QStringLiteral("<tr>")), 6);
    EXPECT_TRUE(p1.contains(QStringLiteral("&lt;b&gt;x&lt;/b&gt;")));
    // Together with the check before it, this shows that the cell text appears in escaped form
    // only, not a second time as markup.
    EXPECT_FALSE(p1.contains(QStringLiteral("<b>x</b>")));
    EXPECT_TRUE(p1.contains(QStringLiteral("Left &lt;1&gt;")));
    EXPECT_TRUE(p2.contains(QStringLiteral(">Page 2<")));
    EXPECT_TRUE(p1.contains(QStringLiteral("margin-left:auto;margin-right:auto"))); // centred
    EXPECT_TRUE(p3.contains(QStringLiteral("<hr class=\"raw\">"))); // raw insert as it is
    EXPECT_TRUE(p1.contains(QStringLiteral("<meta charset=\"utf-8\">")));
}

// Calls writeHtmlPages directly, without endDoc or an export format. A single part gets exactly
// the given file name, with no number added.
TEST(PageHtml, OnePartKeepsTheFileNameAndPlacesBoxesInPixels) {
    QTemporaryDir dir;
    PageDocument doc;
    doc.startDoc();
    doc.setFillStyle(0);
    doc.setFillColor(qRgb(0x12, 0x34, 0x56));
    // Position and size are in twips, and 15 twips make one pixel: 1500, 3000, 1500 and 300 come
    // out as 100, 200, 100 and 20 pixels.
    doc.textBox(QStringLiteral("Zoë & co"), 1500, 3000, 1500, 300, true, false, true);
    doc.newPage(); // nothing after it: no empty second part
    const QString path = dir.filePath(QStringLiteral("P.htm"));
    ASSERT_TRUE(writeHtmlPages(doc, path));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"P.htm"});
    const QString html = readText(path);
    EXPECT_TRUE(html.contains(QStringLiteral("left:100px;top:200px;width:100px;height:20px")));
    // The page must reach down to the lower edge of the lowest box: top 200 plus height 20 gives
    // 220.
    EXPECT_TRUE(html.contains(QStringLiteral("min-height:220px")));
    EXPECT_TRUE(html.contains(QStringLiteral("background:#123456;border:1px solid #000000;\">Zoë &amp; co</div>")));
    // A folder that does not exist is reported by the return value; the writer does not create it.
    EXPECT_FALSE(writeHtmlPages(doc, dir.filePath(QStringLiteral("no/such/folder/P.htm"))));
}

// Checks the RTF in two ways: first the bytes, by counting control words and braces, then the text
// that another program reads out of the file. The first finds wrong structure, the second text
// that got lost on the way.
TEST(PageRtf, TablesPagesAndUnicodeReadBackThroughUnrtf) {
    QTemporaryDir dir;
    PageDocument doc;
    doc.setOrientation(1);
    doc.startDoc();
    doc.setHeader(QStringLiteral("{Left}|Report|Page %d"));
    // The text holds a backslash, which is special in RTF, and letters outside ASCII, so both
    // kinds of escaping are needed next to each other.
    doc.textBox(QStringLiteral("Zoë\\Ελλάδα"), 1440, 2000, 3000, 300, true, false, false);
    doc.newPage();
    doc.startTable();
    doc.addTable(QStringLiteral("<_1440|<_1440|>_900"), QStringLiteral("Name|Town|Price"), QString());
    doc.setTableCell(TableRows, 0, 0, 0, 0, 3);
    // Row 1 is a group row whose first cell spans all three columns. It is expected as one cell
    // that starts the merge and two that continue it.
    doc.setTableCell(TableColSpan, 1, 0, 1, 0, 3);
    doc.setTableCell(TableCellText, 1, 0, 1, 0, QStringLiteral("    Group Ελλάδα"));
    // An opaque QRgb has its top byte set and does not fit a signed 32-bit int, so the colour is
    // passed as a 64-bit value.
    doc.setTableCell(TableBackColor, 1, 0, 1, 2, qlonglong(qRgb(200, 220, 240)));
    for (int r = 2; r <= 3; ++r) {
        doc.setTableCell(TableCellText, r, 0, r, 0, QStringLiteral("Name %1").arg(r));
        doc.setTableCell(TableCellText, r, 1, r, 1, QStringLiteral("Town %1").arg(r));
        doc.setTableCell(TableCellText, r, 2, r, 2, QString::number(r * 1.5));
    }
    doc.endTable();
    const QString path = dir.filePath(QStringLiteral("B.rtf"));
    doc.setExportFormat(PageDocument::ExportRtf);
    doc.setExportFile(path);
    doc.endDoc();
    ASSERT_TRUE(doc.lastExportOk()) << doc.lastExportError().toStdString();

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray rtf = f.readAll();
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    // The final depth alone would accept "}{", which ends at 0 although it closes a group before
    // opening one. The lowest depth would then be -1 and show it.
    int depth = 0, lowest = 0;
    for (int i = 0; i < rtf.size(); ++i) {
        // The character after a backslash is skipped, so the escaped forms of the braces and of
        // the backslash itself do not count as group marks. In a control word this skips just one
        // letter, which changes nothing.
        if (rtf[i] == '\\') {
            ++i;
            continue;
        }
        depth += rtf[i] == '{' ? 1 : rtf[i] == '}' ? -1 : 0;
        lowest = qMin(lowest, depth);
    }
    EXPECT_EQ(depth, 0);
    EXPECT_EQ(lowest, 0);
    // One row definition for the headings and one for each of the three body rows; only the
    // heading row is marked to repeat.
    EXPECT_EQ(rtf.count("\\trowd"), 4);
    EXPECT_EQ(rtf.count("\\trhdr"), 1);
    // The line break is part of the search text so that longer control words starting with "\page"
    // are not counted.
    EXPECT_EQ(rtf.count("\\page\n"), 1);
    EXPECT_EQ(rtf.count("\\clmgf"), 1);
    EXPECT_EQ(rtf.count("\\clmrg"), 2);
    EXPECT_TRUE(rtf.contains("\\landscape"));
    EXPECT_TRUE(rtf.contains("{\\chpgn}"));
    EXPECT_TRUE(rtf.contains("Zo\\u235?\\\\\\u917?"));
    for (const char c : rtf)
        ASSERT_LT(uchar(c), 0x80) << "only ASCII in RTF";

    QProcess unrtf;
    unrtf.start(QStringLiteral("unrtf"), {QStringLiteral("--html"), path});
    // This needs the unrtf program on the search path. If it cannot be started, waitForFinished
    // returns false and the test stops here.
    ASSERT_TRUE(unrtf.waitForFinished(30000));
    const QString html = QString::fromUtf8(unrtf.readAllStandardOutput());
    // Turning the HTML into plain text removes tags and resolves entities, so the check does not
    // depend on the markup unrtf chooses.
    const QString back = QTextDocumentFragment::fromHtml(html).toPlainText();
    for (const char* text : {"Zoë", "Ελλάδα", "Group Ελλάδα", "Name", "Town", "Price", "Name 2", "Town 3", "4.5"})
        EXPECT_TRUE(back.contains(QString::fromUtf8(text))) << text << "\n" << html.toStdString();
}

TEST(PageExports, AHeaderPartOfTwoLinesBreaksAsInPrint) {
    // Print breaks each part at its line breaks: the title's two lines stand in the
    // middle one under the other, the right part keeps its own first line.
    QTemporaryDir dir;
    PageDocument doc;
    doc.startDoc();
    // The title is broken by a lone "\r"; the direct calls to bandPartLines cover "\r\n" and "\n".
    // A pair must count as one break, or an empty line would stand between the two.
    doc.setHeader(QStringLiteral("Site|Orders\rOpen only|Page %d"));
    doc.paragraph(QStringLiteral("Body"));
    doc.endDoc();
    EXPECT_EQ(bandPartLines(QStringLiteral("Orders\r\nOpen only")), (QStringList{"Orders", "Open only"}));
    EXPECT_EQ(bandPartLines(QStringLiteral("Orders\nOpen only")), (QStringList{"Orders", "Open only"}));

    const QString htmlPath = dir.filePath(QStringLiteral("H.htm"));
    ASSERT_TRUE(writeHtmlPages(doc, htmlPath));
    const QString html = readText(htmlPath);
    EXPECT_TRUE(html.contains(QStringLiteral(">Orders<br>Open only</td>"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral(">Page 1</td>")));

    // rtfOf gives the bytes without a file, from the same finished document that was just written
    // as HTML.
    const QByteArray rtf = rtfOf(doc);
    // Line 1: left, centre, right; line 2: only the centre's second line, at the centre tab.
    EXPECT_TRUE(rtf.contains("Site\\tab Orders\\tab Page {\\chpgn}\\line \\tab Open only\\tab \\par}"))
        << rtf.constData();
}

TEST(PageExports, RowSettingsOfAReportReachHtmlAndRtf) {
    QTemporaryDir dir;
    PageDocument doc;
    doc.startDoc();
    doc.startTable();
    // The third argument fills the body at once: semicolons separate rows and bars separate cells.
    // This makes three rows, the first with an empty second cell.
    doc.addTable(QStringLiteral("<_1440|>_900"), QStringLiteral("Name|Qty"), QStringLiteral("Group|;a|1;b|2"));
    doc.setTableCell(TableRowEmphasis, 1, 0, 1, 1, 1);
    doc.setTableCell(TableRuleAbove, 1, 0, 1, 1, 1);
    doc.setTableCell(TableKeepWithNext, 1, 0, 1, 1, true);
    doc.setTableCell(TableKeepTogether, 1, 0, 1, 1, true);
    // Setting the value to false must leave no trace in the output; the count of "\trkeep" further
    // down would be 3 if row 2 were marked as well.
    doc.setTableCell(TableKeepTogether, 2, 0, 2, 1, false);
    doc.endTable();
    const QString htmlPath = dir.filePath(QStringLiteral("T.htm"));
    ASSERT_TRUE(writeHtmlPages(doc, htmlPath));
    const QString html = readText(htmlPath);
    // The rule above becomes the top border, keeping together forbids a break inside the row, and
    // keeping with the next forbids one after it.
    EXPECT_TRUE(html.contains(
        QStringLiteral("<tr style=\"border-top:2px solid #000000;page-break-inside:avoid;page-break-after:avoid;\">")))
        << html.toStdString();
    EXPECT_EQ(count(html, QStringLiteral("font-weight:bold")), 2 + 2) << "the headings and the group row";

    const QByteArray rtf = rtfOf(doc);
    EXPECT_EQ(rtf.count("\\trkeep\\trkeepfollow"), 1);
    // "\trkeepfollow" begins with "\trkeep", so the single group row already gives two matches.
    EXPECT_EQ(rtf.count("\\trkeep"), 2) << "\\trkeepfollow counts once";
    // The rule is 30 twips wide in RTF, the same as the 2 pixels in HTML at 15 twips each. It is
    // set per cell, hence two matches.
    EXPECT_EQ(rtf.count("\\clbrdrt\\brdrs\\brdrw30"), 2) << "the group row's two cells";
    EXPECT_EQ(rtf.count("\\cellx1440"), 4) << "the first column stays 1440 wide in every row";
}
