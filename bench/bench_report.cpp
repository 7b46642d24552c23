// The report renderer: 10,000 grid rows x 6 columns laid out by the renderer and written to
// PDF, against Qt's QTextDocument printing the same rows as one HTML table to QPdfWriter
// (goal: at most the same time), and the HTML export of the same rows (goal: at most that
// time too).
#include "platform/widgets/common/HtmlSafe.h"
#include "platform/widgets/pagedoc/PageDocument.h"
#include "platform/widgets/pagedoc/PagePdf.h"
#include "reports/CPreviewManual.h"
#include "reports/ReportOutputType.h"

#include "BenchTiming.h"

#include <QApplication>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextDocument>
#include <cstdio>

namespace {

// Also sizes keys and widths and bounds the column loops. A new column needs a name, a width and a
// case in cell(), which otherwise falls through to its default value.
constexpr int rows = 10000, cols = 6;

// Builds each value from the row and column numbers alone, so the HTML reference and the renderer
// get the same text. Row 1000 gives "Customer 1000", "23 Market Street" (1000 % 977), "Berlin",
// "12500.00", "2024-5-21" and "0".
QString cell(int r, int c) {
    switch (c) {
        case 0: return QStringLiteral("Customer %1").arg(r);
        case 1: return QStringLiteral("%1 Market Street").arg(r % 977);
        case 2: return r % 3 ? QStringLiteral("Berlin") : QStringLiteral("Lyon");
        case 3: return QString::number(r * 12.5, 'f', 2);
        // The day stays within 1 to 28, so it exists in every month; month and day are not
        // zero-padded.
        case 4: return QStringLiteral("2024-%1-%2").arg(1 + r % 12).arg(1 + r % 28);
        default: return QString::number(r % 50);
    }
}

// Indexed by the same column number as cell() and widths, so the three must keep one order.
// letterOf() also compares against these names.
const char* const keys[cols] = {"Customer", "Street", "City", "Total", "Date", "Code"};
const int widths[cols] = {2000, 2600, 1200, 1200, 1400, 800};

std::shared_ptr<reports::ListGridSource> grid() {
    auto g = std::make_shared<reports::ListGridSource>();
    for (int c = 0; c < cols; ++c)
        g->columns.push_back({c + 1, true, keys[c], keys[c], widths[c], {}, false});
    g->gridFont = QFont(QStringLiteral("Arial"), 10);
    // Rows count from 1 to match the reference loop in main(); both then hold rows 1 to 10,000.
    for (int r = 1; r <= rows; ++r) {
        std::vector<QVariant> values;
        for (int c = 0; c < cols; ++c)
            values.push_back(cell(r, c));
        g->rows.push_back(std::move(values));
    }
    return g;
}

// Singles out Total and Code, the columns at index 3 and 5 that the HTML reference right-aligns.
// Renaming either one in keys without changing it here would drop it to "T".
QString letterOf(const QString& key) {
    return key == QLatin1String("Total") ? "C" : key == QLatin1String("Code") ? "N" : "T";
}

} // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin while QApplication is constructed, so this has to come first;
    // it lets the benchmark run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Built once, outside the timings, and shared by the PDF and HTML runs.
    const auto source = grid();
    QTemporaryDir dir;
    long pages = 0;

    // Reference: the rows as one HTML table, printed by QTextDocument.
    const double reference = bench::bestOf(
        1,
        [&] {
            // Building the markup is part of the timed work, along with parsing, layout and
            // printing.
            QString html = QStringLiteral("<table border=1 cellspacing=0><tr>");
            for (const char* k : keys)
                html += QStringLiteral("<th>%1</th>").arg(QLatin1String(k));
            html += QLatin1String("</tr>");
            for (int r = 1; r <= rows; ++r) {
                html += QLatin1String("<tr>");
                for (int c = 0; c < cols; ++c)
                    html += (c == 3 || c == 5 ? QLatin1String("<td align=right>") : QLatin1String("<td>")) +
                        widgets::htmlEscaped(cell(r, c)) + QLatin1String("</td>");
                html += QLatin1String("</tr>");
            }
            html += QLatin1String("</table>");
            QTextDocument doc;
            // The same font as gridFont in grid(), so both sides lay out text of the same size.
            doc.setDefaultFont(QFont(QStringLiteral("Arial"), 10));
            doc.setHtml(html);
            QPdfWriter writer(dir.filePath(QStringLiteral("reference.pdf")));
            writer.setPageSize(QPageSize(QPageSize::Letter));
            doc.print(&writer);
            return long(doc.pageCount());
        },
        pages);

    widgets::PageDocument vs;
    const double pdf = bench::bestOf(
        3,
        [&] {
            // A new object for each run, so that one run's grid report is not added to the next.
            reports::CPreviewManual pm;
            pm.AddGridReport(source, letterOf);
            vs.setExportFile(QString());
            vs.startDoc();
            pm.DoReport(vs, reports::ReportOutputType::Pdf);
            vs.endDoc();
            // Comes after endDoc(), when the pages are complete, and inside the timing, so the
            // result covers both layout and writing the file.
            widgets::writePdf(vs, dir.filePath(QStringLiteral("report.pdf")), {});
            return long(vs.pageCount());
        },
        pages);
    // Taken now because the HTML runs below reuse vs and pages.
    const int pdfPages = vs.pageCount();

    const double html = bench::bestOf(
        3,
        [&] {
            reports::CPreviewManual pm;
            pm.AddGridReport(source, letterOf);
            const QString file = dir.filePath(QStringLiteral("Report.htm"));
            // The file name goes to both pm and vs, and it is set with the format and page codes
            // before startDoc() begins the document.
            pm.setExportFile(file);
            vs.setExportFile(file);
            vs.setExportFormat(widgets::PageDocument::ExportHtml);
            vs.setHtmlPageCode(0, reports::CPreviewManual::DefaultHtmlPageCode());
            vs.setHtmlPageCode(1, vs.htmlPageCode(0));
            vs.startDoc();
            pm.DoReport(vs, reports::ReportOutputType::Html);
            vs.endDoc();
            return long(vs.pageCount());
        },
        pages);

    std::printf("QTextDocument printing %d x %d rows as an HTML table to PDF: %.1f ms\n", rows, cols, reference);
    std::printf("report renderer to PDF (%d pages): %.1f ms, ratio %.2f (goal: at most 1)\n", pdfPages, pdf,
                pdf / reference);
    std::printf("report renderer to HTML (%ld parts): %.1f ms, ratio %.2f (goal: at most 1)\n", pages, html,
                html / reference);
    // The goals are printed but not enforced: the exit code is 0 whatever the ratios are.
    return 0;
}
