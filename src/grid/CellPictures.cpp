/*
 * Turns the raw bytes of a field into a picture by trying one reader after another until one gives
 * a result, then describes the picture and shrinks it for display. LoadPicture runs the trials and
 * fills either the engine's pages or only Qt's image, a difference that pageCount and allPages
 * hide from callers. FitSize works out in twips how far a picture must shrink, and FitImageToSize
 * scales the pixels to that size.
 */
#include "grid/CellPictures.h"

#include "platform/win/Twips.h"

#include <QBuffer>
#include <QImageReader>
#include <cmath>

namespace modMain {

namespace {

// Whole twips, halves to even.
double roundEven(double v) { return std::nearbyint(v); }

// Qt's readers stand for the standard picture loader; whatever they read counts as "BMP".
QImage readStandard(const QByteArray& bytes, QString* embedded) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // The format is detected from the content, so a PNG or TIFF that Qt could also decode is
    // turned away here and left to its own step.
    const QByteArray format = QImageReader::imageFormat(&buffer);
    static const QList<QByteArray> standard = {"bmp", "jpeg", "gif", "ico", "cur"};
    if (!standard.contains(format))
        return {};
    return imaging::imageFromBytes(bytes, format, embedded);
}

// A PNG is one page, and Qt's own PNG reader is the quicker one; the engine's takes
// what Qt's cannot read.
QImage readPng(const QByteArray& bytes, QString* embedded) {
    if (!bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return {};
    return imaging::imageFromBytes(bytes, "png", embedded);
}

struct Trial {
    const char* type;
    imaging::Coder coder;
};

} // namespace

LoadedPicture LoadPicture(const QByteArray& bytes) {
    LoadedPicture loaded;
    // A GIF beyond the limits is refused by every reader below.
    if (bytes.size() < 2)
        return loaded;
    const bool tifSigned = bytes.startsWith("II") || bytes.startsWith("MM");
    if (tifSigned) {
        loaded.pages = imaging::Picture::read(bytes, imaging::Coder::Tiff);
        if (!loaded.pages.isNull())
            loaded.type = QStringLiteral("TIF");
    }
    QString embedded;
    if (loaded.type.isEmpty()) {
        loaded.image = readStandard(bytes, &embedded);
        if (!loaded.image.isNull())
            loaded.type = QStringLiteral("BMP");
    }
    if (loaded.type.isEmpty() && !tifSigned) {
        loaded.image = readPng(bytes, &embedded);
        if (!loaded.image.isNull())
            loaded.type = QStringLiteral("PNG");
    }
    if (loaded.type.isEmpty() && !tifSigned) {
        // The first coder that gives pages ends the loop; a failed one leaves pages null for the
        // next.
        static const Trial trials[] = {{"PNG", imaging::Coder::Png},  {"GIF", imaging::Coder::Gif},
                                       {"JPG", imaging::Coder::Jpeg}, {"ICO", imaging::Coder::Ico},
                                       {"JP2", imaging::Coder::Jp2},  {"PCX", imaging::Coder::Pcx}};
        for (const Trial& trial : trials) {
            loaded.pages = imaging::Picture::read(bytes, trial.coder);
            if (!loaded.pages.isNull()) {
                loaded.type = QString::fromLatin1(trial.type);
                break;
            }
        }
    }
    if (loaded.type.isEmpty())
        return LoadedPicture();
    // Only the engine leaves image null at this point, so the shown page and the embedded text are
    // taken from its pages; Qt's readers were handed embedded directly.
    if (loaded.image.isNull()) {
        loaded.image = loaded.pages.page(0);
        loaded.pages.description(&embedded);
    }
    loaded.description = loaded.type + QLatin1String("  ") + DescribeImage(loaded.pageCount(), bytes);
    if (!embedded.isEmpty())
        loaded.description += QLatin1String("  ") + embedded;
    return loaded;
}

int LoadedPicture::pageCount() const { return pages.isNull() ? (image.isNull() ? 0 : 1) : pages.pageCount(); }

imaging::Picture LoadedPicture::allPages() const { return pages.isNull() ? imaging::Picture::fromImage(image) : pages; }

QImage LoadPictureFromBytes(const QByteArray& bytes, QString* description) {
    LoadedPicture loaded = LoadPicture(bytes);
    if (description)
        *description = loaded.description;
    return loaded.image;
}

// The division drops the remainder, so 1023 bytes show as 0 kb. For a single page the text ends in
// two blanks, and an embedded description then follows after four.
QString DescribeImage(int nPages, const QByteArray& bytes) {
    const QString pages = nPages > 1 ? QString::number(nPages) + QLatin1String(" Images.") : QString();
    return QLatin1Char(' ') + QString::number(bytes.size() / 1024) + QLatin1String(" kb.  ") + pages;
}

// The width is limited first, then the height against the already reduced size, so both limits
// hold and the proportions stay. 400 x 200 pixels at 15 twips are 6000 x 3000; limits of 3000 x
// 1200 give 3000 x 1500, then 2400 x 1200, which is 160 x 80 pixels.
QSize FitSize(const QSize& pixels, qint32 nMaxWidth, qint32 nMaxHeight, double twipsPerPixelX, double twipsPerPixelY) {
    double w = roundEven(pixels.width() * twipsPerPixelX), h = roundEven(pixels.height() * twipsPerPixelY);
    bool widthSet = false;
    double newWidth = 0;
    if (nMaxWidth < w) {
        // The divisor w is above a positive limit here, so it is never zero; a limit of 0 or less
        // gives height 0, which the final check turns into the original size.
        const double newHeight = nMaxWidth > 0 ? roundEven(nMaxWidth / w * h) : 0;
        w = nMaxWidth;
        h = newHeight;
        newWidth = w;
        widthSet = true;
    }
    if (nMaxHeight < h) {
        newWidth = nMaxHeight > 0 ? roundEven(nMaxHeight / h * w) : (widthSet ? newWidth : 0);
        h = nMaxHeight;
        w = newWidth;
    }
    // Rounding down keeps the whole pixels within the twip limits.
    const QSize fitted(int(std::floor(w / twipsPerPixelX)), int(std::floor(h / twipsPerPixelY)));
    // Only ever smaller: a limit of 0 or less, or a fit that does not shrink, leaves it.
    if (fitted.width() > 0 && fitted.height() > 0 &&
        (fitted.width() < pixels.width() || fitted.height() < pixels.height()))
        return fitted;
    return pixels;
}

QImage FitImageToSize(const QImage& image, qint32 nMaxWidth, qint32 nMaxHeight) {
    if (image.isNull())
        return image;
    const double tpp = double(win::TwipsPerPixel);
    const QSize size = FitSize(image.size(), nMaxWidth, nMaxHeight, tpp, tpp);
    if (size == image.size())
        return image;
    // FitSize has already kept the proportions, so Qt must not fit the size a second time.
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace modMain
