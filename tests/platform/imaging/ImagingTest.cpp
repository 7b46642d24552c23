/*
 * Exercises reading, writing, resizing and describing pictures through Picture, and the limit
 * check on raw GIF bytes. The inputs are made in memory: Qt's writer encodes small images, while
 * TIFF and GIF bytes are put together by hand where a test needs tags or sizes an ordinary encoder
 * would not write. Input that cannot be read or goes past a limit is expected to give a null
 * Picture, not an exception or an abort. The tests share helpers but no state, so they can run in
 * any order.
 */
#include "platform/imaging/Imaging.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImageWriter>
#include <functional>
#include <gtest/gtest.h>

using imaging::Coder;
using imaging::Picture;

namespace {

QByteArray encoded(const QImage& image, const char* format, const QString& descriptionKey = {},
                   const QString& description = {}) {
    // setText changes the image, so it works on a copy; the pixels stay shared with the caller's
    // image until then.
    QImage copy = image;
    if (!descriptionKey.isEmpty())
        copy.setText(descriptionKey, description);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.write(copy);
    return bytes;
}

// RGB32 carries no alpha, so pixels read back as opaque and compare equal to qRgb values.
QImage filled(int w, int h, QColor colour) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A one-pixel grey TIFF carrying an ImageDescription tag (Qt's writer sets none).
QByteArray describedTiff(const QByteArray& description) {
    // The terminating NUL is part of the text, since a TIFF text field counts it: "Scan 1" takes 7
    // bytes.
    QByteArray text = description + '\0';
    // The length is given because the literal holds a NUL. "II" declares little-endian order,
    // which is why u16 and u32 append the low byte first.
    QByteArray tiff("II*\0", 4);
    auto u16 = [&](quint16 v) { tiff.append(char(v & 0xFF)).append(char(v >> 8)); };
    auto u32 = [&](quint32 v) {
        u16(quint16(v & 0xFFFF));
        u16(quint16(v >> 16));
    };
    // The directory follows the 8-byte header: a 2-byte count, 9 entries of 12 bytes and a 4-byte
    // link put the text at 8 + 2 + 108 + 4 = 122. With "Scan 1" the pixel is then at 122 + 7 =
    // 129. A new entry needs a new count here, or both offsets point at the wrong bytes.
    const quint32 ifd = 8, entries = 9, textAt = ifd + 2 + entries * 12 + 4, pixelAt = textAt + quint32(text.size());
    u32(ifd);
    u16(entries);
    // Twelve bytes per entry, as the offsets above assume. A value of up to four bytes sits in the
    // last field itself; anything longer is stored elsewhere and the field holds its offset.
    auto entry = [&](quint16 tag, quint16 type, quint32 count, quint32 value) {
        u16(tag);
        u16(type);
        u32(count);
        u32(value);
    };
    // Tags go in ascending order, as TIFF asks.
    entry(256, 3, 1, 1); // width
    entry(257, 3, 1, 1); // height
    entry(258, 3, 1, 8); // bits per sample
    entry(259, 3, 1, 1); // no compression
    entry(262, 3, 1, 1); // black is zero
    // Stored by offset, so the description needs at least four characters; with its NUL it is then
    // too long for the entry's own field.
    entry(270, 2, quint32(text.size()), textAt); // description
    entry(273, 4, 1, pixelAt); // strip offset
    entry(278, 3, 1, 1); // rows per strip
    entry(279, 4, 1, 1); // strip bytes
    // No further directory follows, so the file has one page.
    u32(0);
    // Text first, then the pixel, in the order textAt and pixelAt were worked out.
    tiff.append(text).append(char(0x80));
    return tiff;
}

} // namespace

// The coder passed in decides how the bytes are read, not what they look like: valid PNG bytes
// read as TIFF or JPEG give a null picture, and text formats such as SVG are not picked up under a
// raster coder.
TEST(Imaging, ReadsOnlyThroughTheNamedCoder) {
    const QByteArray png = encoded(filled(40, 30, Qt::red), "png");
    const QByteArray jpeg = encoded(filled(40, 30, Qt::red), "jpeg");
    const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"30\"/>";
    const QByteArray mvg = "push graphic-context\nviewbox 0 0 40 30\n";
    const struct {
        QByteArray bytes;
        Coder coder;
        bool readable;
    } cases[] = {
        {png, Coder::Png, true},   {png, Coder::Tiff, false},
        {png, Coder::Jpeg, false}, {jpeg, Coder::Jpeg, true},
        {jpeg, Coder::Png, false}, {QByteArray("II") + QByteArray(60, 'x'), Coder::Tiff, false},
        {svg, Coder::Png, false},  {svg, Coder::Pcx, false},
        {mvg, Coder::Gif, false},  {QByteArray(), Coder::Png, false},
    };
    for (const auto& c : cases) {
        const Picture picture = Picture::read(c.bytes, c.coder);
        // The first eight bytes and the coder tell the cases apart in a failure message.
        EXPECT_EQ(!picture.isNull(), c.readable) << c.bytes.left(8).toHex().constData() << " coder " << int(c.coder);
    }
    const Picture picture = Picture::read(png, Coder::Png);
    EXPECT_EQ(picture.size(), QSize(40, 30));
    EXPECT_EQ(picture.page(0).pixel(5, 5), qRgb(255, 0, 0));
}

// One side goes past the limit while the other is a single pixel, so the side and not the pixel
// count is what refuses the picture. The 2000 by 1 case shows that the thin shape itself is
// accepted.
TEST(Imaging, PicturesBeyondTheLimitsAreUnreadable) {
    EXPECT_TRUE(
        Picture::read(encoded(filled(imaging::Limits::MaxSide + 100, 1, Qt::white), "png"), Coder::Png).isNull());
    EXPECT_TRUE(
        Picture::read(encoded(filled(1, imaging::Limits::MaxSide + 100, Qt::white), "png"), Coder::Png).isNull());
    EXPECT_FALSE(Picture::read(encoded(filled(2000, 1, Qt::white), "png"), Coder::Png).isNull());
    // Within the sides but beyond the memory limit: a null picture, not an abort.
    EXPECT_TRUE(Picture::fromImage(filled(6000, 6000, Qt::white)).isNull());
    // A half-clear colour shows that fromImage keeps alpha and does not blend or scale the
    // channels.
    QImage halfClear(4, 3, QImage::Format_ARGB32);
    halfClear.fill(qRgba(255, 0, 0, 128));
    const Picture kept = Picture::fromImage(halfClear);
    ASSERT_FALSE(kept.isNull());
    EXPECT_EQ(kept.page(0).pixel(1, 1), qRgba(255, 0, 0, 128));
}

TEST(Imaging, ContainersKeepEveryPage) {
    // Three different colours, so that a repeated or swapped page shows up and not just a wrong
    // count.
    Picture pages = Picture::fromImage(filled(30, 20, Qt::red));
    pages.append(Picture::fromImage(filled(30, 20, Qt::green)));
    pages.append(Picture::fromImage(filled(30, 20, Qt::blue)));
    ASSERT_EQ(pages.pageCount(), 3);
    for (Coder coder : {Coder::Tiff, Coder::Gif, Coder::Ico}) {
        const Picture back = Picture::read(pages.write(coder), coder);
        EXPECT_EQ(back.pageCount(), 3) << int(coder);
    }
    // TIF is lossless: the colours come back exactly.
    const Picture tiff = Picture::read(pages.write(Coder::Tiff), Coder::Tiff);
    EXPECT_EQ(tiff.page(1).pixel(3, 3), qRgb(0, 255, 0));
    EXPECT_EQ(tiff.page(2).pixel(3, 3), qRgb(0, 0, 255));
    // PNG holds a single picture, so writing three pages leaves one.
    EXPECT_EQ(Picture::read(pages.write(Coder::Png), Coder::Png).pageCount(), 1);
    // pageAt gives a Picture of its own whose pages count from 0 again: the blue third page is its
    // page 0.
    EXPECT_EQ(pages.pageAt(2).page(0).pixel(0, 0), qRgb(0, 0, 255));
}

TEST(Imaging, JpegQualityAndResize) {
    // Busy pixels make the quality setting matter; a flat colour would pack to much the same size
    // at 20 and at 95. The formula gives the same picture each run, for example (147, 30, 169) at
    // x 10, y 3.
    QImage noise(200, 100, QImage::Format_RGB32);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            noise.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (x + y * 53) % 256));
    Picture picture = Picture::fromImage(noise);
    const QByteArray low = picture.encodeJpeg(20), high = picture.encodeJpeg(95);
    ASSERT_FALSE(low.isEmpty());
    EXPECT_LT(low.size(), high.size());
    // FF D8 is the marker that opens a JPEG stream.
    EXPECT_TRUE(low.startsWith("\xFF\xD8"));
    picture.resize(QSize(50, 25));
    EXPECT_EQ(picture.size(), QSize(50, 25));
    EXPECT_EQ(Picture::read(picture.encodeJpeg(40), Coder::Jpeg).size(), QSize(50, 25));
}

TEST(Imaging, EmbeddedDescription) {
    const QImage image = filled(20, 10, Qt::yellow);
    const struct {
        QByteArray bytes;
        Coder coder;
        // Null means that no description is expected.
        const char* text;
    } cases[] = {
        {encoded(image, "png", "Description", "Front"), Coder::Png, "Front"},
        {encoded(image, "png", "Comment", "Back side"), Coder::Png, "Back side"},
        {describedTiff("Scan 1"), Coder::Tiff, "Scan 1"},
        {encoded(image, "tiff"), Coder::Tiff, nullptr},
        {encoded(image, "png"), Coder::Png, nullptr},
        {encoded(image, "bmp"), Coder::Bmp, nullptr},
    };
    for (const auto& c : cases) {
        // Fresh for each case, so a text found earlier cannot pass for this one's.
        QString text;
        const Picture picture = Picture::read(c.bytes, c.coder);
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.description(&text), c.text != nullptr) << c.text;
        if (c.text) {
            EXPECT_EQ(text, QString::fromUtf8(c.text));
        }
    }
    // A JPEG's comment, written by the engine's own reader and writer round trip.
    QString text;
    // The source image has no text, so its JPEG must not report one.
    EXPECT_FALSE(Picture::read(Picture::fromImage(image).encodeJpeg(40), Coder::Jpeg).description(&text));
}

// The engine's TIFF reads and writes, then Qt's own reader on damaged TIFFs: libtiff's
// errors once went to an exception the engine had destroyed, and the program aborted.
TEST(Imaging, QtReadsADamagedTiffAfterTheEngine) {
    const QByteArray tiff = Picture::fromImage(filled(4, 3, Qt::red)).write(Coder::Tiff);
    ASSERT_FALSE(tiff.isEmpty());
    // The first is a header whose directory has no entries, the second the front half of a good
    // file.
    const QByteArray damaged[] = {QByteArray("II*\0\x08\0\0\0\0\0", 10), tiff.left(tiff.size() / 2)};
    // The engine's last act before Qt reads is in turn a good read, a failed read and a write,
    // since each may leave libtiff's handlers in a different state.
    for (const auto& engine : {std::function<void()>([&] { Picture::read(tiff, Coder::Tiff); }),
                               std::function<void()>([&] { Picture::read(damaged[0], Coder::Tiff); }),
                               std::function<void()>([&] { Picture::fromImage(filled(2, 2, Qt::blue)).write(Coder::Tiff); })}) {
        engine();
        for (const QByteArray& bytes : damaged)
            QImage::fromData(bytes, "TIF"); // whatever it makes of them, the program goes on
        // The halved file is not judged here, as a reader may still return part of it; a directory
        // without entries can give no image.
        EXPECT_TRUE(QImage::fromData(damaged[0], "TIF").isNull());
    }
    EXPECT_EQ(QImage::fromData(tiff, "TIF").size(), QSize(4, 3));
}

// A few bytes declaring a large GIF frame kept the decoders walking its pixels for seconds.
TEST(Imaging, GifFramesTheirDataCannotFillAreUnreadable) {
    // Builds a GIF with a 1 by 1 screen and a two-colour palette, 19 bytes in all, then the
    // frames. Each frame declares its own size, low byte first, whatever the data behind it. The
    // data is one block whose length is a single byte, so dataBytes may not exceed 255.
    const auto gif = [](int frames, int width, int height, int dataBytes) {
        QByteArray bytes("GIF89a\x01\0\x01\0\x80\0\0" "\0\0\0\xff\xff\xff", 19);
        for (int i = 0; i < frames; ++i) {
            bytes += QByteArray("\x2c\0\0\0\0", 5);
            bytes += char(width & 0xFF);
            bytes += char(width >> 8);
            bytes += char(height & 0xFF);
            bytes += char(height >> 8);
            bytes += QByteArray("\0\x02", 2);
            bytes += char(dataBytes);
            bytes += QByteArray(dataBytes, '\x44');
            bytes += '\0';
        }
        return bytes + ';';
    };
    // 120 by 100 asks 12,000 pixels of one data byte and passes; 8703 by 1273 asks 11,078,919 of
    // two and does not. The 20001 wide frame has plenty of data for its pixels, so its side is
    // what fails. Cutting at 30 bytes ends the file just before the block's length. Bytes that are
    // no GIF pass, as the check judges limits and not format.
    const struct {
        QByteArray bytes;
        bool within;
    } cases[] = {
        {gif(1, 8703, 1273, 2), false},
        {gif(1, 120, 100, 1), true},
        {gif(1, 20001, 1, 255), false},
        {gif(imaging::Limits::MaxPages, 1, 1, 1), true},
        {gif(imaging::Limits::MaxPages + 1, 1, 1, 1), false},
        {gif(1, 8703, 1273, 2).left(30), false}, // the data cut short
        {QByteArray("GIF89a\x21\x4e\x01\0\0\0\0", 13), false}, // a screen beyond the sides
        {QByteArray("not a GIF"), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(imaging::gifWithinLimits(c.bytes), c.within) << c.bytes.left(40).toHex().constData();
    // Qt's reader paints on a picture of the screen's size: a large screen over one pixel.
    QByteArray wideScreen = gif(1, 1, 1, 1);
    // Bytes 6 to 9 hold the screen size, here 8193 by 2561, while the frame stays one pixel.
    wideScreen.replace(6, 4, QByteArray("\x01\x20\x01\x0a", 4));
    EXPECT_FALSE(imaging::gifWithinLimits(wideScreen));
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(Picture::read(gif(1, 8703, 1273, 2), Coder::Gif).isNull());
    // The time bound shows that the frame was refused without walking its eleven million pixels.
    EXPECT_LT(timer.elapsed(), 500);
    // A plain picture of one colour packs far tighter than any other and still reads.
    const QByteArray plain = Picture::fromImage(filled(3000, 2000, Qt::white)).write(Coder::Gif);
    ASSERT_FALSE(plain.isEmpty());
    EXPECT_TRUE(imaging::gifWithinLimits(plain));
    EXPECT_EQ(Picture::read(plain, Coder::Gif).size(), QSize(3000, 2000));
}
