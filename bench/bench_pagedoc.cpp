// The page-layout document: a 10,000-row, 6-column table laid out and written to PDF
// against measuring its 60,000 cell texts with QFontMetricsF alone (goal: at most 2), and
// the preview painting page 1 of the result (goal: under 16 ms, one frame of a 60 Hz
// screen), in interleaved rounds judged on the median; the compared sides are timed warm.
//
// Where the time goes (perf, layout and PDF side, the main thread): the layout about two
// fifths. It measures text the font lays out glyph by glyph from the font's advances,
// looked up once a character (the floor asks Qt for every text), so reading the table's
// body into cells, placing the cells' drawings and freeing the previous document now weigh
// as much as the measuring. The PDF is our own writer: writing the text runs about a sixth
// of the whole, assembling them from the glyphs the layout looked up a fifteenth, the
// frames and fills as much, deflating the pages (libdeflate, shared among up to four
// cores) a tenth on this thread and twice that on the others; fonts and the file little.
// Qt's writer, which a document with text to be shaped still takes, is timed beside it:
// there most of the time is Qt painting (its two 16 MB deflate buffers a page are kept on
// the heap between pages). The bench prints the fresh pages and the kernel's time of the
// layout-and-PDF side, which the load hardly changes.
//
// The preview's goal was under 5% of the layout and PDF; it moved each time the PDF got
// faster while the painting stayed as it was, so it is now the time a user would notice.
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
    constexpr double paintGoalMs = 16;
    std::printf("preview painting page 1: median %.2f ms (best %.2f), %.2f%% of the layout and PDF (goal: under "
                "%.0f ms): %s\n",
                runs[3].median(), runs[3].best(), 100.0 * runs[3].median() / runs[1].median(), paintGoalMs,
                runs[3].median() < paintGoalMs ? "met" : "MISSED");
    return 0;
}
