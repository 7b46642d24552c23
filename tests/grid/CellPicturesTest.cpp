/*
 * Checks how the bytes of a cell become a picture with a description and pages, and how a picture
 * is shrunk to fit a box. The inputs are made in memory: plain coloured images go through Qt's
 * writers or the imaging coders and may be padded to a wanted size. The first test also lists the
 * temp directory before and after its loop, to catch files the loader leaves behind.
 */
#include "grid/CellPictures.h"

#include <QBuffer>
#include <QDir>
#include <QImageWriter>
#include <gtest/gtest.h>

namespace {

QImage filled(int w, int h, QColor colour) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The image comes by value, so the description is set on a copy and the caller's picture can be
// encoded again without it.
QByteArray encoded(QImage image, const char* format, const QString& description = {}) {
    if (!description.isEmpty())
        image.setText(QStringLiteral("Description"), description);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return bytes;
}

// The zeros follow the picture's own data and only raise the byte count that the description
// reports. `size` must not be below the present length.
QByteArray padded(QByteArray bytes, qsizetype size) {
    bytes.append(QByteArray(size - bytes.size(), '\0'));
    return bytes;
}

QByteArray threePageTiff() {
    imaging::Picture pages = imaging::Picture::fromImage(filled(60, 40, Qt::red));
    pages.append(imaging::Picture::fromImage(filled(60, 40, Qt::green)));
    pages.append(imaging::Picture::fromImage(filled(60, 40, Qt::blue)));
    return pages.write(imaging::Coder::Tiff);
}

QStringList ownTempFiles() { return QDir(QDir::tempPath()).entryList({QStringLiteral("~qz*")}, QDir::Files); }

} // namespace

TEST(CellPictures, DescriptionsNameTheReaderAndSize) {
    const QImage picture = filled(60, 40, Qt::darkCyan);
    const QByteArray png = encoded(picture, "png");
    imaging::Picture pcx = imaging::Picture::fromImage(picture);
    // Kilobytes are whole ones, rounded down: 25000 bytes give 24, 10 * 1024 + 5 give 10 and a
    // small PNG gives 0. An empty description marks bytes that must be refused.
    const struct {
        const char* name;
        QByteArray bytes;
        QString description;
    } cases[] = {
        {"3-page TIFF", padded(threePageTiff(), 25000), QStringLiteral("TIF   24 kb.  3 Images.")},
        {"PNG", png, QStringLiteral("PNG   0 kb.  ")},
        {"PNG of 1024 bytes", padded(png, 1024), QStringLiteral("PNG   1 kb.  ")},
        {"described PNG", encoded(picture, "png", QStringLiteral("Front")), QStringLiteral("PNG   0 kb.    Front")},
        {"JPEG", encoded(picture, "jpeg"), QStringLiteral("BMP   0 kb.  ")},
        {"GIF", imaging::Picture::fromImage(picture).write(imaging::Coder::Gif), QStringLiteral("BMP   0 kb.  ")},
        {"BMP", padded(encoded(picture, "bmp"), 10 * 1024 + 5), QStringLiteral("BMP   10 kb.  ")},
        {"ICO", encoded(filled(32, 32, Qt::red), "ico"), QStringLiteral("BMP   4 kb.  ")},
        {"PCX", pcx.write(imaging::Coder::Pcx),
         QStringLiteral("PCX   ") + modMain::DescribeImage(1, pcx.write(imaging::Coder::Pcx)).mid(1)},
        {"one byte", QByteArray(1, '\0'), QString()},
        {"empty", QByteArray(), QString()},
        {"II and garbage", QByteArray("II") + QByteArray(300, '\x55'), QString()},
        {"MM and a PNG", QByteArray("MM") + png, QString()},
        {"text", QByteArray("Just some words, no picture."), QString()},
        {"too wide", encoded(filled(imaging::Limits::MaxSide + 1, 1, Qt::white), "png"), QString()},
    };
    const QStringList before = ownTempFiles();
    for (const auto& c : cases) {
        const QByteArray copy = c.bytes;
        // Starts non-empty, so refused bytes pass only if the loader clears the text itself.
        QString description = QStringLiteral("stale");
        const QImage image = modMain::LoadPictureFromBytes(c.bytes, &description);
        EXPECT_EQ(description, c.description) << c.name;
        EXPECT_EQ(image.isNull(), c.description.isEmpty()) << c.name;
        EXPECT_EQ(c.bytes, copy) << c.name;
    }
    EXPECT_EQ(ownTempFiles(), before);
}

TEST(CellPictures, LoadedPicturesKeepTheirPages) {
    const modMain::LoadedPicture tiff = modMain::LoadPicture(threePageTiff());
    EXPECT_EQ(tiff.type, QStringLiteral("TIF"));
    EXPECT_EQ(tiff.pages.pageCount(), 3);
    EXPECT_EQ(tiff.image.size(), QSize(60, 40));
    // Red is the first of the three pages, so the image is page one.
    EXPECT_EQ(tiff.image.pixel(1, 1), qRgb(255, 0, 0));
}

TEST(CellPictures, FitImageToSizeOnlyShrinks) {
    const QImage picture = filled(400, 200, Qt::gray);
    // 3000 units come out as 200 pixels, 15 to the pixel, and the height follows the 2:1 shape.
    // 9000 would be 600 pixels, more than the picture has, so it keeps its size.
    EXPECT_EQ(modMain::FitImageToSize(picture, 3000, 3000).size(), QSize(200, 100));
    EXPECT_EQ(modMain::FitImageToSize(picture, 9000, 9000).size(), QSize(400, 200));
    EXPECT_EQ(modMain::FitImageToSize(picture, 0, 3000).size(), QSize(400, 200));
    EXPECT_EQ(modMain::FitImageToSize(picture, 3000, 0).size(), QSize(400, 200));
}
