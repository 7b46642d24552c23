// Picture loading: describing and showing a 4000 x 3000 PNG and JPEG against Qt's own
// reading of the same bytes (goal: at most 2). Page data of a 2,000-field configuration
// against splitting its text into lines and fields (goal: at most 3).
#include "grid/CellPictures.h"
#include "richtext/CGenerateHTML.h"

#include "BenchTiming.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>
#include <cstdio>

namespace {

// The places and hues of the 200 rectangles follow from i alone, so each run encodes the same
// pixels. For i = 10 the rectangle is at x = 3970 % 3900 = 70, y = 2110, with hue 370 % 360 = 10.
// The largest possible corner, 3899 + 100 by 2899 + 80, still lies inside the image.
QByteArray photo(const char* format) {
    QImage image(4000, 3000, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 4000, 3000);
    g.setColorAt(0, Qt::darkBlue);
    g.setColorAt(1, Qt::yellow);
    p.fillRect(image.rect(), g);
    for (int i = 0; i < 200; ++i)
        p.fillRect(QRect((i * 397) % 3900, (i * 211) % 2900, 100, 80), QColor::fromHsv((i * 37) % 360, 200, 220));
    // Painting has to be finished before the writer reads the image below.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return bytes;
}

// Builds one XC line, one XD line per field and two closing lines, joined with CRLF; 2,000 fields
// give 2,003 lines.
QString configuration(int fields) {
    QStringList lines{QStringLiteral("XC,1,,,F42746562737,,,,,,,,,,F42746562737")};
    for (int i = 1; i <= fields; ++i) {
        // The list starts as 63 empty entries, so a joined line has 62 commas however few entries
        // are set. The remainders vary some of them: column 15 is "E4" on every third field, and
        // column 47 is "13" only on the first.
        QStringList f(63);
        f[0] = "XD", f[1] = QString::number(i), f[4] = "E416D656", f[5] = "E416D656", f[9] = "3323";
        f[15] = i % 3 ? "14" : "E4", f[16] = "13", f[23] = i % 5 ? "13" : "03", f[47] = i == 1 ? "13" : "03";
        f[48] = "13", f[49] = "D233", f[51] = "34573747", f[52] = "14", f[62] = "3232D2F3F316";
        lines << f.join(',');
    }
    lines << QStringLiteral("XG,1,,,,,,,,,,,,,,,,,,,,,,,45275756,,45275756") << QStringLiteral("XA,1");
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin when the application object is built, so the variable must be
    // set before that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    for (const char* format : {"png", "jpeg"}) {
        const QByteArray bytes = photo(format);
        long sink = 0;
        const double qt = bench::bestOf(
            3, [&] { return long(QImage::fromData(bytes).width()); }, sink);
        // The width and the description's length both go into the result, so both outputs of the
        // call are used. The bytes are the ones the reference has just decoded.
        const double ours = bench::bestOf(
            3,
            [&] {
                QString description;
                const QImage image = modMain::LoadPictureFromBytes(bytes, &description);
                return long(image.width() + description.size());
            },
            sink);
        std::printf("4000 x 3000 %s (%lld bytes): QImage::fromData %.1f ms, described and shown %.1f ms\n", format,
                    static_cast<long long>(bytes.size()), qt, ours);
        std::printf("ratio: %.2f (goal: at most 2)\n", ours / qt);
    }
    const QString config = configuration(2000);
    long sink = 0;
    // The reference only counts the pieces; each XD line contributes 63.
    const double split = bench::bestOf(
        5,
        [&] {
            long n = 0;
            for (const QString& line : config.split(QStringLiteral("\r\n")))
                n += line.split(QLatin1Char(',')).size();
            return n;
        },
        sink);
    const double page = bench::bestOf(
        5, [&] { return long(CGenerateHTML::MakePageData(5, false, config).size()); }, sink);
    std::printf("2,000-field configuration: split %.2f ms, page data %.2f ms\n", split, page);
    std::printf("ratio: %.2f (goal: at most 3)\n", page / split);
    return 0;
}
