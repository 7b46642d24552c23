// The page-layout document: a 10,000-row, 6-column table laid out and written to PDF
// against measuring its 60,000 cell texts with QFontMetricsF alone (goal: at most 4), and
// the preview painting page 1 of the result against that layout (goal: under 5%).
#include "platform/widgets/pagedoc/PageDocument.h"
#include "platform/widgets/pagedoc/PagePdf.h"
#include "platform/widgets/pagedoc/PagePreview.h"

#include "BenchTiming.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int rows = 10000, cols = 6;

QString cell(int r, int c) {
    switch (c) {
        case 0: return QStringLiteral("Customer %1").arg(r);
        case 1: return QStringLiteral("%1 Market Street").arg(r % 977);
        case 2: return r % 3 ? QStringLiteral("Berlin") : QStringLiteral("Lyon");
        case 3: return QString::number(r * 12.5, 'f', 2);
        case 4: return QStringLiteral("2024-%1-%2").arg(1 + r % 12).arg(1 + r % 28);
        default: return QString::number(r % 50);
    }
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList texts;
    QStringList bodyRows;
    for (int r = 1; r <= rows; ++r) {
        QStringList cells;
        for (int c = 0; c < cols; ++c) {
            cells << cell(r, c);
            texts << cells.last();
        }
        bodyRows << cells.join(QLatin1Char('|'));
    }
    const QString body = bodyRows.join(QLatin1Char(';'));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("bench.pdf"));

    long unused = 0;
    const QFont font = widgets::PageDocument::layoutFont(QFont(QStringLiteral("Arial"), 10));
    const double measure = bench::bestOf(
        3,
        [&] {
            const QFontMetricsF fm(font);
            double sum = 0;
            for (const QString& t : texts)
                sum += fm.horizontalAdvance(t);
            return long(sum);
        },
        unused);

    widgets::PageDocument doc;
    const double layout = bench::bestOf(
        3,
        [&] {
            doc.startDoc();
            doc.startTable();
            doc.addTable(QStringLiteral("<2000|<2600|<1200|>1200|<1400|>800"),
                         QStringLiteral("Customer|Street|City|Total|Date|Code"), body);
            doc.endTable();
            doc.endDoc();
            widgets::writePdf(doc, pdf, {});
            return long(doc.pageCount());
        },
        unused);

    const double layoutOnly = bench::bestOf(
        3,
        [&] {
            doc.startDoc();
            doc.startTable();
            doc.addTable(QStringLiteral("<2000|<2600|<1200|>1200|<1400|>800"),
                         QStringLiteral("Customer|Street|City|Total|Date|Code"), body);
            doc.endTable();
            doc.endDoc();
            return long(doc.pageCount());
        },
        unused);

    widgets::PagePreview preview;
    preview.resize(900, 1000);
    preview.setDocument(&doc);
    QImage target(preview.size(), QImage::Format_ARGB32_Premultiplied);
    const double paint = bench::bestOf(
        5,
        [&] {
            preview.render(&target);
            return long(preview.paintedPages());
        },
        unused);

    std::printf("measuring %d cell texts with QFontMetricsF: %.1f ms\n", rows * cols, measure);
    std::printf("laying out %d x %d table and writing the PDF (%d pages): %.1f ms\n", rows, cols, doc.pageCount(),
                layout);
    std::printf("of which the layout alone: %.1f ms\n", layoutOnly);
    std::printf("ratio: %.2f (goal: at most 4)\n", layout / measure);
    std::printf("preview painting page 1: %.2f ms, %.2f%% of the layout (goal: under 5%%)\n", paint,
                100.0 * paint / layout);
    return 0;
}
