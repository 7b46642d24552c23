// Reports written out: HTML parts of a grid, pictures beside the HTML pages (names, link
// pages, the shared tick), HTML fields made safe, the logo, RTF and PDF of a card with a
// grouped grid, the progress window, the same HTML over PostgreSQL as over SQLite, and a
// grid closed while its rows are read.
#include "../platform/ado/AdoTestDatabase.h"
#include "core/SessionState.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/pagedoc/PageDocument.h"
#include "platform/widgets/pagedoc/PagePdf.h"
#include "reports/CPreviewManual.h"
#include "reports/GridReportSource.h"
#include "reports/ReportOutputType.h"
#include "ReportTestGrid.h"
#include "reports/frmPrintPreviewWait.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocumentFragment>
#include <QTimer>

using reports::CPreviewManual;
using reporttest::letterOf;
using reporttest::makeGrid;
using widgets::PageDocument;
using widgets::PageStreamItem;

namespace {

// A file that cannot be opened reads as an empty string, so a missing page makes the positive text
// checks fail, while a check that some text is absent would still pass on it.
QString readText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Joins only the RawHtml items, in stream order. Text held in other kinds of item is not in the
// result, so the escaping of ordinary fields has to be checked in the written files.
QString rawHtml(const PageDocument& vs) {
    QString out;
    for (const auto& item : vs.stream())
        if (item.kind == PageStreamItem::RawHtml)
            out += item.text;
    return out;
}

QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    // waitForFinished is false both when the program could not be started and when it runs past 60
    // seconds. Either way, and on a nonzero exit code, the caller gets a marker such as "<unrtf
    // failed>", which then shows in the message of the failing text check.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("<%1 failed>").arg(program);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QByteArray pngBytes(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // QImage::save needs a device that is already open for writing; the buffer writes straight
    // into `bytes`.
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

// Adds one field to section 0 of report `rep` (a card).
int cardField(CPreviewManual& pm, int rep, int kind, const QVariant& value, int left, int width, int height,
              bool newLine, const QVariant& html = {}) {
    // The name is made from the running field counter, so callers give none. `html` is passed
    // apart from `value` and matters to FieldHtml, whose value is only plain text. With newLine
    // false the field stays on the line of the field before it.
    const int f = pm.AddFld(QStringLiteral("F%1").arg(pm.lngFldMax + 1), QString(), 0, kind, left, width, height,
                            newLine, false, true, QString(), false, value, html);
    // AddFld only yields a field number; the field belongs to the card once that number is in its
    // section 0.
    pm.AddFldToSec(rep, 0, f);
    return f;
}

// Runs a whole export. Both objects need the file name: `pm` builds the picture and link page
// names from it, `vs` writes the pages. Any view but Html is written as RTF, so the PDF tests call
// DoReport themselves. Results are to be read only after this returns, when endDoc has closed the
// document.
void exportTo(CPreviewManual& pm, PageDocument& vs, reports::ReportOutputType view, const QString& file) {
    pm.setExportFile(file);
    vs.setExportFile(file);
    vs.setExportFormat(view == reports::ReportOutputType::Html ? PageDocument::ExportHtml : PageDocument::ExportRtf);
    vs.setHtmlPageCode(0, CPreviewManual::DefaultHtmlPageCode());
    vs.setHtmlPageCode(1, vs.htmlPageCode(0));
    vs.startDoc();
    pm.DoReport(vs, view);
    vs.endDoc();
}

} // namespace

TEST(ReportExport, HtmlOfThirtyRowsComesInThreeLinkedParts) {
    QTemporaryDir dir;
    auto grid = makeGrid(30);
    // Markup in the first data row, which falls into part 1, shows below whether cell text is
    // escaped.
    grid->rows[0][0] = QStringLiteral("<b>x</b>");
    CPreviewManual pm;
    pm.AddGridReport(grid, letterOf);
    PageDocument vs;
    exportTo(pm, vs, reports::ReportOutputType::Html, dir.filePath(QStringLiteral("Report.htm")));
    ASSERT_TRUE(vs.lastExportOk()) << vs.lastExportError().toStdString();
    // With several parts the number goes between base name and extension, and no plain Report.htm
    // is left beside them.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"Report1.htm", "Report2.htm", "Report3.htm"}));
    QList<int> dataRows;
    for (int part = 1; part <= 3; ++part) {
        const QString html = readText(dir.filePath(QStringLiteral("Report%1.htm").arg(part)));
        // Cuts out what lies between the first <tbody> and the next </tbody>, so the heading row
        // is not counted as data.
        const QString body = html.section(QStringLiteral("<tbody>"), 1).section(QStringLiteral("</tbody>"), 0, 0);
        dataRows << int(body.count(QStringLiteral("<tr>")));
        EXPECT_EQ(html.count(QStringLiteral("<th ")), 3) << part; // the heading row on every part
    }
    // 30 rows at 12 to a part give 12 + 12 + 6.
    EXPECT_EQ(dataRows, (QList<int>{12, 12, 6}));
    // The middle part is the one that must link both ways, back to part 1 and on to part 3.
    const QString p2 = readText(dir.filePath(QStringLiteral("Report2.htm")));
    EXPECT_TRUE(p2.contains(QStringLiteral("Part 2 of 3")));
    EXPECT_TRUE(p2.contains(QStringLiteral("<a href=\"Report1.htm\" style")));
    EXPECT_TRUE(p2.contains(QStringLiteral("<a href=\"Report3.htm\" style")));
    const QString p1 = readText(dir.filePath(QStringLiteral("Report1.htm")));
    EXPECT_TRUE(p1.contains(QStringLiteral("&lt;b&gt;x&lt;/b&gt;")));
    EXPECT_FALSE(p1.contains(QStringLiteral("<b>x</b>")));
}

TEST(ReportExport, HtmlPicturesAreNumberedFittedAndLinked) {
    QTemporaryDir dir;
    CPreviewManual pm;
    pm.setExportFile(dir.filePath(QStringLiteral("Report.htm")));
    // WriteHtmlPicture is called directly here, without DoReport, so the file name and output type
    // that it works from are set by hand first.
    pm.setOutputType(reports::ReportOutputType::Html);
    PageDocument vs;
    vs.startDoc();
    // Too big for its box: picture file, full-size file and link page take three numbers.
    QImage big(400, 300, QImage::Format_RGB32);
    big.fill(Qt::red);
    // Position and size are in twips, 15 to a pixel: left 1440 / 15 = 96, top 2000 / 15 = 133
    // after dropping the fraction, and the box 1500 / 15 = 100 pixels each way.
    pm.WriteHtmlPicture(vs, big, 1440, 2000, 1500, 1500, false);
    EXPECT_EQ(readText(dir.filePath(QStringLiteral("Report-pic-3.htm"))),
              QStringLiteral("<HTML><BODY><IMG SRC=\"Report-2.png\"></BODY></HTML>"));
    EXPECT_EQ(QImage(dir.filePath(QStringLiteral("Report-2.png"))).size(), QSize(400, 300));
    // The small copy fills its box exactly: 400 x 300 becomes 100 x 100, so the proportions are
    // not kept. The full-size file keeps them.
    EXPECT_EQ(QImage(dir.filePath(QStringLiteral("Report-1.png"))).size(), QSize(100, 100));
    EXPECT_EQ(rawHtml(vs),
              QStringLiteral("<DIV STYLE=\"position:absolute;left:96px;top:133px;width:100px;height:100px;\">"
                             "<A HREF=\"Report-pic-3.htm\" TARGET=\"_blank\"><IMG SRC=\"Report-1.png\"></A></DIV>"));
    // No picture: one number, a DIV without an IMG.
    pm.WriteHtmlPicture(vs, QImage(), 1440, 2000, 1500, 300, false);
    // The counter holds the next free number: 1 to 3 went to the big picture, 4 to the empty box,
    // which leaves 5.
    EXPECT_EQ(pm.lngPicNo, 5);
    EXPECT_TRUE(rawHtml(vs).endsWith(QStringLiteral("height:20px;\"></DIV>")));

    // A grid picture cell shows the picture, not its name.
    const QString name = pm.SaveGridPicture(vs, big, 1, 1);
    // The returned name has no folder, so that it can stand in the page as a relative link; the
    // number is the 5 left free above.
    EXPECT_EQ(name, QStringLiteral("Report-5.png"));
}

TEST(ReportExport, CardTicksAreSharedAndHtmlFieldsAreSafeOnTheirOwnPage) {
    QTemporaryDir dir;
    CPreviewManual pm;
    const int rep = pm.AddNxtRep(0, 0, nullptr);
    // Four ticks on one line, three True and one False. Only the first starts a new line.
    cardField(pm, rep, reports::FieldBoolean, true, 0, 300, 300, true);
    cardField(pm, rep, reports::FieldBoolean, true, 600, 300, 300, false);
    cardField(pm, rep, reports::FieldBoolean, false, 1200, 300, 300, false);
    cardField(pm, rep, reports::FieldBoolean, true, 1800, 300, 300, false);
    cardField(pm, rep, reports::FieldPrompt, QStringLiteral("Notes"), 0, 1400, 300, true);
    // The html argument carries an event attribute, a script element and a javascript: link, one
    // case each for the cleaning. "plain" is the field's ordinary value.
    cardField(pm, rep, reports::FieldHtml, QStringLiteral("plain"), 1500, 3000, 300, false,
              QStringLiteral("<p onclick=\"steal()\">Hi<script>steal()</script> <a href=\"javascript:x()\">a</a></p>"));
    // Added after the HTML field on purpose: it must still come out in part 1, ahead of the HTML
    // page.
    cardField(pm, rep, reports::FieldText, QStringLiteral("<i>after</i>"), 0, 3000, 300, true);
    PageDocument vs;
    exportTo(pm, vs, reports::ReportOutputType::Html, dir.filePath(QStringLiteral("Card.htm")));
    ASSERT_TRUE(vs.lastExportOk());
    // The tick is written once and all three refer to it; the False one takes one number.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.png")}, QDir::Files), QStringList{"Card-1.png"});
    // The shared picture is remembered by its full path, while the pages refer to it by bare name.
    EXPECT_EQ(pm.strSharedPicFile, dir.filePath(QStringLiteral("Card-1.png")));
    const QString raw = rawHtml(vs);
    EXPECT_EQ(raw.count(QStringLiteral("<IMG SRC=\"Card-1.png\">")), 3);
    EXPECT_TRUE(raw.contains(QStringLiteral("width:22px;height:20px;\"></DIV>"))); // (300 + 30) / 15, no IMG
    // The HTML field is cleaned, and comes after the other fields on a page of its own.
    EXPECT_TRUE(raw.contains(QStringLiteral("<p>Hi <a>a</a></p>")));
    // This one word covers both the script element and the javascript: address. The link's text
    // stays, only its href goes.
    EXPECT_FALSE(raw.contains(QStringLiteral("script")));
    EXPECT_FALSE(raw.contains(QStringLiteral("onclick")));
    const QString part1 = readText(dir.filePath(QStringLiteral("Card1.htm")));
    const QString part2 = readText(dir.filePath(QStringLiteral("Card2.htm")));
    EXPECT_TRUE(part1.contains(QStringLiteral("&lt;i&gt;after&lt;/i&gt;")));
    // The prompt standing on the same line as the HTML field moves with it to the second part, so
    // the field keeps its label.
    EXPECT_TRUE(part2.contains(QStringLiteral(">Notes</div>")));
    EXPECT_TRUE(part2.contains(QStringLiteral("<p>Hi <a>a</a></p>")));
}

TEST(ReportExport, LogoStandsInTheTopMarginOncePerDocument) {
    const QByteArray logo = pngBytes(120, 40); // 1800 x 600 twips
    for (const bool right : {true, false}) {
        CPreviewManual pm;
        pm.lngLogo = 1;
        pm.picLogo = logo;
        pm.blnLogoAlignRight = right;
        const int rep = pm.AddNxtRep(0, 0, nullptr);
        cardField(pm, rep, reports::FieldText, QStringLiteral("Body"), 0, 3000, 300, true);
        PageDocument vs;
        vs.startDoc();
        // The start of the body is taken before the report runs, to show below that the logo does
        // not push the card down.
        const double y0 = vs.currentY();
        pm.DoReport(vs, reports::ReportOutputType::Pdf);
        vs.endDoc();
        QList<QRectF> pictures;
        for (const auto& item : vs.stream())
            if (item.kind == PageStreamItem::Picture)
                pictures << item.rect;
        // An ASSERT, since the next lines index the first picture. One picture also shows that the
        // logo is not drawn again.
        ASSERT_EQ(pictures.size(), 1);
        // On a page 12240 twips wide with margins of 1440, the logo reaches 100 twips into the
        // side margin: left edge 9100 when aligned right, 1340 when aligned left.
        EXPECT_EQ(pictures[0].left(), right ? 12240 - 1800 - 1440 + 100 : 1440 - 100);
        // The logo's lower edge ends 150 twips above the top margin: 1440 - 600 - 150 = 690.
        EXPECT_EQ(pictures[0].top(), 1440 - 600 - 150);
        EXPECT_EQ(pm.dblLineTop, y0 + 45); // the card's first line follows the logo's line directly
    }
    CPreviewManual none;
    none.lngLogo = 1; // no picture bytes: nothing drawn, nothing moved
    PageDocument vs;
    vs.startDoc();
    const double y0 = vs.currentY();
    none.DoReport(vs, reports::ReportOutputType::Pdf);
    EXPECT_EQ(vs.currentY(), y0);
    EXPECT_TRUE(vs.stream().isEmpty());
}

namespace {

// A card, then a grid grouped two levels deep with footers; the progress window is caught on
// screen while the rows are read.
struct GroupedReport {
    std::shared_ptr<reports::ListGridSource> grid;
    CPreviewManual pm;

    GroupedReport() {
        // DoReport does not return until the rows are read, so the window has to be caught from
        // inside a call the report makes. This source looks for it when the text of row 5, column
        // 1 is asked for, then answers as the base class does.
        struct Watched : reports::ListGridSource {
            QString text(int row, int column) const override {
                if (row == 5 && column == 1)
                    for (QWidget* w : QApplication::topLevelWidgets())
                        if (auto* wait = qobject_cast<reports::frmPrintPreviewWait*>(w); wait && wait->isVisible()) {
                            // QPixmap::save does not create folders, so the folder must exist
                            // first.
                            QDir().mkpath(QStringLiteral(QZ_SCREENSHOT_DIR));
                            wait->grab().save(QStringLiteral(QZ_SCREENSHOT_DIR "/frmPrintPreviewWait.png"));
                        }
                return ListGridSource::text(row, column);
            }
        };
        // The assignment that follows copies only the ListGridSource part of makeGrid's result.
        // The object stays a Watched, so its text() is still the one called.
        grid = std::make_shared<Watched>();
        *grid = *makeGrid(0);
        grid->groups = {1, 2};
        // Pushes to rows, headers and footers together, so that one index means the same row in
        // all three. A header or footer value is the group level of that row, and 0 means that it
        // is not such a row.
        const auto add = [&](const QVariantList& v, int header = 0, const QString& caption = {}, int footer = 0) {
            grid->rows.push_back(std::vector<QVariant>(v.begin(), v.end()));
            grid->headers.push_back({header, caption});
            grid->footers.push_back(footer);
        };
        add({"", "", ""}, 1, QStringLiteral("Zoë"));
        add({"", "", ""}, 2, QStringLiteral("Ελλάδα"));
        add({"Athens", "True", "10"});
        add({"Patras", "False", "20"});
        // Footer rows carry finished values, here 2 orders and 10 + 20 = 30. The inner level
        // closes before the outer one.
        add({"2", "", "30"}, 0, {}, 2);
        add({"2", "", "30"}, 0, {}, 1);
        const int card = pm.AddNxtRep(0, 0, nullptr);
        cardField(pm, card, reports::FieldText, QStringLiteral("Customer Zoë"), 0, 3000, 300, true);
        pm.AddGridReport(grid, letterOf);
        // Footer sections hold the group columns; the outer footer's first one has a prefix.
        const auto& rep = pm.Reports.at(1);
        // The grid was added after the card, so it is report 1, and the section right after its
        // detail section is the outer footer. This must follow AddGridReport, which makes those
        // sections. The footer's "2" then prints as "Count: 2".
        pm.Fields[rep.Sections.at(rep.lngDetSec + 1).lngFields.at(0)].strFooterPrefix = QStringLiteral("Count: ");
    }
};

} // namespace

TEST(ReportExport, RtfOfACardAndAGroupedGridReadsBack) {
    QTemporaryDir dir;
    GroupedReport r;
    PageDocument vs;
    exportTo(r.pm, vs, reports::ReportOutputType::Word, dir.filePath(QStringLiteral("B.rtf")));
    ASSERT_TRUE(vs.lastExportOk());
    QFile f(dir.filePath(QStringLiteral("B.rtf")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray rtf = f.readAll();
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    // Every RTF group must be closed. Escaped braces are text, not groups, so they are taken off
    // both counts.
    EXPECT_EQ(rtf.count('{') - rtf.count("\\{"), rtf.count('}') - rtf.count("\\}"));
    EXPECT_EQ(rtf.count("\\trowd"), 1 + 6); // headings and every grid row
    const qsizetype page = rtf.indexOf("\\page");
    // The search text stops before the "ë", which RTF does not hold as a plain letter. Together
    // the two checks put the page break between the card and the grid's first table row.
    EXPECT_GT(page, rtf.indexOf("Customer Zo"));
    EXPECT_LT(page, rtf.indexOf("\\trowd"));
    // Group captions span at most four columns in Word: all three here.
    EXPECT_EQ(rtf.count("\\clmgf"), 2);
    const QString html = run(QStringLiteral("unrtf"), {QStringLiteral("--html"), f.fileName()});
    // Reading unrtf's HTML as a fragment drops the tags and resolves entities, so accented and
    // Greek letters can be compared as they are.
    const QString back = QTextDocumentFragment::fromHtml(html).toPlainText();
    // "Y" is how the True in the Athens row is printed, and "Count: 2" needs prefix and value to
    // stand in one cell.
    for (const char* text : {"Customer Zoë", "Zoë", "Ελλάδα", "Athens", "Patras", "Y", "Count: 2", "Name", "Price"})
        EXPECT_TRUE(back.contains(QString::fromUtf8(text))) << text << "\n" << html.toStdString();
}

TEST(ReportExport, PdfOfTheSameReportAndItsProgressWindow) {
    GroupedReport r;
    QWidget owner;
    owner.resize(800, 600);
    owner.show();
    // This flag is shared by the whole process, so it is put back right after the report, before
    // the checks, to leave other tests unaffected.
    Session().gbInteractive = true;
    PageDocument vs;
    vs.startDoc();
    r.pm.DoReport(vs, reports::ReportOutputType::Pdf, &owner);
    vs.endDoc();
    Session().gbInteractive = false;
    // Lets pending events run first, so that the window is judged by its final state.
    QApplication::processEvents();
    EXPECT_TRUE(QFile::exists(QStringLiteral(QZ_SCREENSHOT_DIR "/frmPrintPreviewWait.png")));
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<reports::frmPrintPreviewWait*>(w) && w->isVisible());

    const QString pdf = QStringLiteral(QZ_SCREENSHOT_DIR "/report-card-grid.pdf");
    ASSERT_TRUE(widgets::writePdf(vs, pdf, {}));
    const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // Each search starts where the last text was found, which checks reading order as well as
    // presence: "Zoë" after "Price" can only be the group caption, not the customer on the card.
    qsizetype at = 0;
    for (const char* t :
         {"Customer Zoë", "Name", "Price", "Zoë", "Ελλάδα", "Athens", "10", "Patras", "20", "Count: 2"}) {
        const qsizetype next = text.indexOf(QString::fromUtf8(t), at);
        EXPECT_GE(next, 0) << t << "\n" << text.toStdString();
        // A text that is not found gives -1; qMax then keeps the old position, so the remaining
        // texts are still checked sensibly.
        at = qMax(at, next);
    }
    // With -singlefile, pdftoppm adds only ".png" to the given name and no page number, which is
    // the name expected below. The result is not looked at here; the file's existence is the
    // check.
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-f"), QStringLiteral("1"),
         QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"), pdf,
         QStringLiteral(QZ_SCREENSHOT_DIR "/report-card-grid-page1")});
    EXPECT_TRUE(QFile::exists(QStringLiteral(QZ_SCREENSHOT_DIR "/report-card-grid-page1.png")));
}

namespace {

// Orders grouped by region in a grid control over a recordset of `engine`.
struct OrdersGrid {
    // Members are destroyed in reverse order: recordset, connection, database. The grid, which
    // reads from the recordset, is deleted before them in the destructor.
    adotest::TestDatabase db;
    ado::Connection conn;
    ado::Recordset rs;
    // The grid has no parent, so this struct owns it. QPointer turns null if a test deletes the
    // grid early, and the destructor's delete then does nothing.
    QPointer<widgets::GridControl> grid = new widgets::GridControl;

    explicit OrdersGrid(adotest::Engine engine) : db(engine) {
        // Without a database the object stays half built, with an empty grid. Users must check
        // connectionString() before relying on the orders.
        if (db.connectionString().isEmpty())
            return;
        conn.Open(db.connectionString());
        conn.Execute("CREATE TABLE Orders (Id INTEGER, Customer VARCHAR(40), Region VARCHAR(20), Total NUMERIC(10,2))");
        QStringList values;
        for (int i = 1; i <= 30; ++i)
            values << QStringLiteral("(%1, 'Zoë <%1>', '%2', %3.25)").arg(i).arg(i % 3 ? "North" : "Ελλάδα").arg(i);
        conn.Execute("INSERT INTO Orders VALUES " + values.join(QLatin1Char(',')));
        // SQL promises no row order without ORDER BY, and the two engines can only be compared row
        // by row if it is fixed.
        rs.Open("SELECT * FROM Orders ORDER BY Id", conn, ado::adOpenStatic, ado::adLockReadOnly);
        grid->setAdoRecordset(rs);
        grid->addGroup(grid->column("Region")->index());
        // Both groups are opened so that the report sees all their orders: 30 plus 2 group rows
        // make 32.
        grid->expandAll();
    }
    ~OrdersGrid() { delete grid; }

    void addTo(CPreviewManual& pm) {
        const QHash<QString, QString> types{{"Id", "N"}, {"Customer", "A"}, {"Region", "A"}, {"Total", "C"}};
        // The source gets a plain pointer and does not keep the grid alive. The lambda copies
        // `types`, because it is called during DoReport, long after this method has returned.
        pm.AddGridReport(std::make_shared<reports::GridReportSource>(grid.data()),
                         [types](const QString& key) { return types.value(key); });
    }
};

// The HTML parts of the orders, with the folder's name taken out.
QStringList ordersHtml(adotest::Engine engine) {
    OrdersGrid orders(engine);
    // The error comes back as a list of one entry, so the size check in the test fails and prints
    // it.
    if (orders.db.connectionString().isEmpty())
        return {QStringLiteral("no database: ") + orders.db.error()};
    QTemporaryDir dir;
    CPreviewManual pm;
    orders.addTo(pm);
    PageDocument vs;
    exportTo(pm, vs, reports::ReportOutputType::Html, dir.filePath(QStringLiteral("Report.htm")));
    QStringList parts;
    // entryList sorts by name, so the parts come in order. Each text starts with its file name, so
    // a difference in naming also shows up.
    for (const QString& name : QDir(dir.path()).entryList(QDir::Files))
        parts << name + QLatin1Char('\n') + readText(dir.filePath(name));
    return parts;
}

} // namespace

TEST(ReportExport, PostgresRecordsetGivesTheSameHtmlAsSqlite) {
    const QStringList sqlite = ordersHtml(adotest::Engine::Sqlite);
    const QStringList postgres = ordersHtml(adotest::Engine::Postgres);
    ASSERT_EQ(sqlite.size(), 3); // 30 orders and 2 group rows in parts of 12 rows
    // SQLite's pages are checked for real content first; otherwise two equally wrong exports would
    // pass as equal.
    EXPECT_TRUE(sqlite[0].contains(QStringLiteral("Zoë &lt;1&gt;")));
    EXPECT_TRUE(sqlite[0].contains(QStringLiteral(">North<"))) << sqlite[0].toStdString();
    ASSERT_EQ(postgres.size(), sqlite.size()) << postgres.value(0).toStdString();
    for (int i = 0; i < sqlite.size(); ++i)
        EXPECT_EQ(postgres[i].toStdString(), sqlite[i].toStdString());
}

TEST(ReportExport, ClosingTheGridWhileItsRowsAreReadEndsTheReport) {
    OrdersGrid orders(adotest::Engine::Sqlite);
    ASSERT_FALSE(orders.db.connectionString().isEmpty()) << orders.db.error().toStdString();
    CPreviewManual pm;
    orders.addTo(pm);
    QWidget owner;
    // Pending events run after every row: the grid goes away while the fifth row is read.
    QTimer timer;
    int ticks = 0;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // A zero timer fires each time events are processed. The test for exactly 5 makes the
        // delete happen once, although the timer goes on firing.
        if (++ticks == 5)
            delete orders.grid;
    });
    timer.start(0);
    PageDocument vs;
    vs.startDoc();
    pm.DoReport(vs, reports::ReportOutputType::Pdf, &owner);
    vs.endDoc();
    EXPECT_TRUE(orders.grid.isNull());
    int tables = 0, rows = 0;
    for (const auto& item : vs.stream())
        if (item.kind == PageStreamItem::Table)
            ++tables, rows = item.table->bodyRows();
    EXPECT_EQ(tables, 1);
    EXPECT_EQ(rows, 32); // sized to the grid at the start; the rows after the close stay empty
    for (const auto& item : vs.stream())
        if (item.kind == PageStreamItem::Table) {
            // Row 0 is the heading and row 1 the North group, so row 2 is order 1, read before the
            // close. Row 10 would have held order 13 had the grid lived on.
            EXPECT_EQ(item.table->rows[2][0].text, QStringLiteral("1"));
            EXPECT_TRUE(item.table->rows[10][0].text.isEmpty());
        }
    // No table may remain marked as in progress, even though its source went away halfway.
    EXPECT_EQ(pm.lngTableRep, -1);
}

TEST(ReportExport, PictureCellsAndPictureFiles) {
    QTemporaryDir dir;
    auto g = std::make_shared<reports::ListGridSource>();
    g->columns = {{1, true, "Name", "Name", 1440, {}, false}, {2, true, "Photo", "Photo", 900, {}, false}};
    g->rows.push_back({QStringLiteral("Ann"), pngBytes(200, 100)});
    // An invalid QVariant stands for a cell without a picture.
    g->rows.push_back({QStringLiteral("Bob"), QVariant()});
    // The grid shows some text for a cell that holds a picture.
    struct Shown : reports::ListGridSource {
        // text() and value() differ on purpose: the report must take the picture from value(), as
        // the text is only a placeholder.
        QString text(int row, int column) const override {
            return column == 2 ? (value(row, 2).isValid() ? QStringLiteral("(picture)") : QString())
                               : ListGridSource::text(row, column);
        }
    };
    auto shown = std::make_shared<Shown>();
    *static_cast<reports::ListGridSource*>(shown.get()) = *g;
    const auto typeOf = [](const QString& key) { return key == QLatin1String("Photo") ? "I" : "T"; };

    CPreviewManual html;
    html.AddGridReport(shown, typeOf);
    PageDocument vs;
    exportTo(html, vs, reports::ReportOutputType::Html, dir.filePath(QStringLiteral("Pics.htm")));
    // A report that fits in one part keeps the plain file name, without a number.
    const QString page = readText(dir.filePath(QStringLiteral("Pics.htm")));
    EXPECT_TRUE(page.contains(QStringLiteral("<img src=\"Pics-1.png\">"))) << page.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral(">Pics-1.png<")));
    // For HTML the cell's picture is saved at its own size, not fitted to the column as in the PDF
    // below.
    EXPECT_EQ(QImage(dir.filePath(QStringLiteral("Pics-1.png"))).size(), QSize(200, 100));

    CPreviewManual pdf;
    pdf.AddGridReport(shown, typeOf);
    PageDocument doc;
    doc.startDoc();
    pdf.DoReport(doc, reports::ReportOutputType::Pdf);
    doc.endDoc();
    std::shared_ptr<const widgets::PageTable> table;
    for (const auto& item : doc.stream())
        if (item.kind == PageStreamItem::Table)
            table = item.table;
    ASSERT_TRUE(table);
    // Fitted to the cell: 900 wide and twice the grid's row height (box 900 x 600 -> 60 x 40).
    EXPECT_EQ(table->rows[1][1].picture.size(), QSize(60, 40));
    EXPECT_TRUE(table->rows[2][1].picture.isNull());

    // A card's picture file: drawn from the file; a missing one leaves an empty box.
    const QString file = dir.filePath(QStringLiteral("photo.png"));
    QImage(40, 20, QImage::Format_RGB32).save(file);
    CPreviewManual card;
    const int rep = card.AddNxtRep(0, 0, nullptr);
    cardField(card, rep, reports::FieldPictureFile, file, 0, 1500, 900, true);
    cardField(card, rep, reports::FieldPictureFile, dir.filePath(QStringLiteral("none.png")), 0, 1500, 900, true);
    PageDocument cardDoc;
    cardDoc.startDoc();
    card.DoReport(cardDoc, reports::ReportOutputType::Pdf);
    cardDoc.endDoc();
    int pictures = 0;
    // Adds 1 for each picture item of the file's own size, so an item of another size made for the
    // missing file would not be counted.
    for (const auto& item : cardDoc.stream())
        pictures += item.kind == PageStreamItem::Picture && item.picture.size() == QSize(40, 20);
    EXPECT_EQ(pictures, 1);
    // The last line held the missing picture, and its height is 300 although the field asks for
    // 900.
    EXPECT_EQ(card.dblLineHeight, 300);
}

TEST(ReportExport, OnlyGridRowsBringTheProgressWindow) {
    // The window is made over the owner: count the children it gets.
    struct Watch : QObject {
        int waits = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            // The cast recognises the window only once its own class is constructed, so the count
            // depends on the window getting its owner after that, not from within a base
            // constructor.
            if (e->type() == QEvent::ChildAdded &&
                qobject_cast<reports::frmPrintPreviewWait*>(static_cast<QChildEvent*>(e)->child()))
                ++waits;
            // Returning false passes the event on, so watching does not change how the owner
            // behaves.
            return false;
        }
    };
    QWidget owner;
    Watch watch;
    owner.installEventFilter(&watch);
    CPreviewManual card;
    cardField(card, card.AddNxtRep(0, 0, nullptr), reports::FieldText, QStringLiteral("x"), 0, 1000, 300, true);
    PageDocument vs;
    vs.startDoc();
    card.DoReport(vs, reports::ReportOutputType::Pdf, &owner);
    EXPECT_EQ(watch.waits, 0);
    CPreviewManual rows;
    rows.AddGridReport(makeGrid(3), letterOf);
    // The same open document is used again; only the kind of report differs between the two runs.
    rows.DoReport(vs, reports::ReportOutputType::Pdf, &owner);
    // The count runs on from the card's 0, so 1 means a single window for all three rows, not one
    // for each.
    EXPECT_EQ(watch.waits, 1);
}
