// The page-layout document: a 10,000-row, 6-column table laid out and written to PDF
// against measuring its 60,000 cell texts with QFontMetricsF alone (goal: at most 2), and
// the preview painting page 1 of the result against that layout (goal: under 5%), in
// interleaved rounds judged on the median; the compared sides are timed warm.
//
// Where the time goes (perf, layout and PDF side): the layout, whose measuring is the
// floor's own work done once for each distinct text of a font, is now more than half. The
// PDF is our own writer: of its work, deflating the pages (shared among up to four cores; on a
// busy machine that saves little) about two fifths, writing the text runs a quarter,
// finding the glyphs (once a character and font, the kerned pairs asked of Qt once) a
// seventh, the frames a tenth; the file is written at once. Qt's writer, which a document
// with text to be shaped still takes, is timed beside it: there most of the time is Qt
// painting (its two 16 MB deflate buffers a page are kept on the heap between pages). The
// bench prints the fresh pages and the kernel's time of the layout-and-PDF side, which the
// load hardly changes.
#include "platform/widgets/pagedoc/PageDocument.h"
#include "platform/widgets/pagedoc/PagePdf.h"
#include "platform/widgets/pagedoc/PagePreview.h"

#include "BenchTiming.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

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

    const QFont font = widgets::PageDocument::layoutFont(QFont(QStringLiteral("Arial"), 10));
    widgets::PageDocument doc;
    const auto layOut = [&] {
        doc.startDoc();
        doc.startTable();
        doc.addTable(QStringLiteral("<2000|<2600|<1200|>1200|<1400|>800"),
                     QStringLiteral("Customer|Street|City|Total|Date|Code"), body);
        doc.endTable();
        doc.endDoc();
    };
    widgets::PagePreview preview;
    preview.resize(900, 1000);
    QImage target(preview.size(), QImage::Format_ARGB32_Premultiplied);
    double sum = 0;
    const auto measure = [&] {
        const QFontMetricsF fm(font);
        for (const QString& t : texts)
            sum += fm.horizontalAdvance(t);
    };
    const auto layOutAndWrite = [&] {
        layOut();
        widgets::writePdf(doc, pdf, {});
    };
    const auto layOutAndWriteWithQt = [&] {
        layOut();
        widgets::writePdfWithQt(doc, pdf, {});
    };
    // Each compared side is timed on its second run in a row: its first run after the
    // other sides' work meets cold caches, which disturbed the short measuring side far
    // more than the long ones.
    const auto warmMs = [](const std::function<void()>& work) {
        work();
        return bench::timeMs(work);
    };
    // The fresh pages and the kernel's time of one side's timed run: the memory's share,
    // which the load hardly touches.
    const auto usage = [] {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        return std::pair<long, double>(u.ru_minflt, u.ru_stime.tv_sec * 1e3 + u.ru_stime.tv_usec / 1e3);
    };
    bench::Runs faults, kernelMs;
    const auto counted = [&](const std::function<void()>& work) {
        work();
        const auto before = usage();
        const double ms = bench::timeMs(work);
        const auto after = usage();
        faults.ms.push_back(double(after.first - before.first));
        kernelMs.ms.push_back(after.second - before.second);
        return ms;
    };
    const QString load = bench::loadText();
    const int rounds = bench::roundsFrom(argc, argv);
    const auto runs = bench::interleaved(rounds,
                                         {[&] { return warmMs(measure); }, [&] { return counted(layOutAndWrite); },
                                          [&] { return warmMs(layOut); },
                                          [&] {
                                              preview.setDocument(&doc);
                                              return bench::timeMs([&] { preview.render(&target); });
                                          },
                                          [&] { return warmMs(layOutAndWriteWithQt); }});
    if (sum <= 0 || preview.paintedPages() <= 0)
        std::printf("nothing measured or painted\n");

    std::printf("page layout: a %d x %d table laid out and written to PDF (%d pages)\n", rows, cols, doc.pageCount());
    bench::printRounds(rounds, load);
    std::printf("measuring %d cell texts with QFontMetricsF: median %.1f ms (best %.1f)\n", rows * cols,
                runs[0].median(), runs[0].best());
    std::printf("the layout alone: median %.1f ms (best %.1f)\n", runs[2].median(), runs[2].best());
    bench::printRatio("layout and PDF", runs[1], "measuring", runs[0], 2);
    std::printf("layout and PDF: fresh pages taken median %.0f, the kernel's time median %.1f ms\n", faults.median(),
                kernelMs.median());
    std::printf("layout and PDF through Qt's writer (what a document it cannot write takes): median %.1f ms "
                "(best %.1f), %.2f times the measuring\n",
                runs[4].median(), runs[4].best(), runs[4].median() / runs[0].median());
    std::printf("preview painting page 1: median %.2f ms, %.2f%% of the layout and PDF (goal: under 5%%): %s\n",
                runs[3].median(), 100.0 * runs[3].median() / runs[1].median(),
                runs[3].median() < 0.05 * runs[1].median() ? "met" : "MISSED");
    return 0;
}
