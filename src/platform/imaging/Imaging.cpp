#include "platform/imaging/Imaging.h"

#include <Magick++.h>

#include <QBuffer>
#include <QImageReader>

#include <list>
#include <mutex>

namespace imaging {

namespace {

const char* coderName(Coder coder) {
    switch (coder) {
        case Coder::Tiff: return "TIFF";
        case Coder::Png: return "PNG";
        case Coder::Gif: return "GIF";
        case Coder::Jpeg: return "JPEG";
        case Coder::Ico: return "ICO";
        case Coder::Jp2: return "JP2";
        case Coder::Pcx: return "PCX";
        case Coder::Bmp: return "BMP";
    }
    return "";
}

void initialise() {
    static std::once_flag once;
    std::call_once(once, [] {
        Magick::InitializeMagick(nullptr);
        Magick::ResourceLimits::memory(Limits::MemoryBytes);
        Magick::ResourceLimits::map(Limits::MemoryBytes);
        Magick::ResourceLimits::area(Limits::AreaBytes);
        // No spilling to disk: a picture beyond memory is unreadable, not slow.
        Magick::ResourceLimits::disk(0);
        Magick::ResourceLimits::width(Limits::MaxSide);
        Magick::ResourceLimits::height(Limits::MaxSide);
        Magick::ResourceLimits::listLength(Limits::MaxPages);
    });
}

// Names the coder the way the general reader would have.
void nameCoder(MagickCore::ImageInfo* info, Coder coder) {
    MagickCore::CopyMagickString(info->filename, (std::string(coderName(coder)) + ":").c_str(), MaxTextExtent);
    MagickCore::CopyMagickString(info->magick, coderName(coder), MaxTextExtent);
    info->affirm = MagickCore::MagickTrue;
}

QImage toImage(const Magick::Image& source) {
    const int w = int(source.columns()), h = int(source.rows());
    QImage image(w, h, QImage::Format_ARGB32);
    if (image.isNull())
        return {};
    // ARGB32 lies in memory as B, G, R, A on this byte order; rows are w * 4 bytes.
    Magick::Image copy(source);
    copy.write(0, 0, size_t(w), size_t(h), "BGRA", Magick::CharPixel, image.bits());
    return image;
}

} // namespace

bool gifWithinLimits(const QByteArray& bytes) {
    if (!bytes.startsWith("GIF8"))
        return true;
    // One LZW code gives at most 4096 pixels and takes at least 2 bits.
    constexpr qint64 pixelsPerByte = 4096 * 4;
    const qsizetype n = bytes.size();
    auto byte = [&](qsizetype at) { return at < n ? uchar(bytes.at(at)) : 0; };
    auto word = [&](qsizetype at) { return int(byte(at) | byte(at + 1) << 8); };
    auto colourTable = [&](qsizetype at) { return byte(at) & 0x80 ? 3 * (qsizetype(2) << (byte(at) & 7)) : 0; };
    // Sub-blocks up to the empty one; answers the data bytes present and moves past them.
    auto subBlocks = [&](qsizetype& at) {
        qint64 data = 0;
        while (at < n && byte(at) != 0) {
            const qsizetype length = byte(at);
            data += qMin<qint64>(length, n - at - 1);
            at += 1 + length;
        }
        ++at;
        return data;
    };
    const qint64 screenWidth = word(6), screenHeight = word(8);
    if (screenWidth > Limits::MaxSide || screenHeight > Limits::MaxSide)
        return false;
    qsizetype at = 13 + colourTable(10);
    int frames = 0;
    qint64 allData = 0;
    while (at < n) {
        const uchar block = byte(at);
        if (block == 0x3B)
            break;
        if (block == 0x21) {
            at += 2;
            subBlocks(at);
        } else if (block == 0x2C) {
            const qint64 width = word(at + 5), height = word(at + 7);
            at += 10 + colourTable(at + 9);
            const int codeBits = byte(at++);
            const qint64 data = subBlocks(at);
            allData += data;
            if (++frames > Limits::MaxPages || width == 0 || height == 0 || width > Limits::MaxSide ||
                height > Limits::MaxSide || codeBits > 11 || width * height > data * pixelsPerByte)
                return false;
        } else {
            ++at; // decoders step over a stray byte
        }
    }
    // Qt's reader paints every frame on a picture of the screen's size.
    return screenWidth * screenHeight <= allData * pixelsPerByte;
}

struct Picture::Data {
    std::list<Magick::Image> pages;
};

Picture::Picture() : d(std::make_shared<Data>()) {}
Picture::~Picture() = default;
Picture::Picture(const Picture&) = default;
Picture& Picture::operator=(const Picture&) = default;

namespace {

// ImageMagick's TIFF coder sets libtiff's error handler for the whole process and hands
// each error to the exception of the thread's last TIFF read or write. Qt's own TIFF
// reader uses the same libtiff: a damaged TIFF it reads would be reported into an
// exception long destroyed (an abort). Reads on a thread therefore share one exception
// that lives as long as the thread, and a write is followed by a read that points the
// coder at it again.
MagickCore::ExceptionInfo* threadException() {
    thread_local struct Holder {
        MagickCore::ExceptionInfo* exception = MagickCore::AcquireExceptionInfo();
        ~Holder() { MagickCore::DestroyExceptionInfo(exception); }
    } holder;
    MagickCore::ClearMagickException(holder.exception);
    return holder.exception;
}

// A read of a one-pixel TIFF, which hands the coder this thread's lasting exception.
void pointTiffErrorsHere() {
    static const QByteArray onePixel = QByteArray::fromHex(
        "49492a000800000009000001030001000000010000000101030001000000010000000201030001000000080000000301"
        "0300010000000100000006010300010000000100000011010400010000007a0000001501030001000000010000001601"
        "030001000000010000001701040001000000010000000000000080");
    Picture::read(onePixel, Coder::Tiff);
}

} // namespace

QImage imageFromBytes(const QByteArray& bytes, const QByteArray& format, QString* text) {
    if (bytes.isEmpty() || !gifWithinLimits(bytes))
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(format.isEmpty());
    reader.setAllocationLimit(int(Limits::MemoryBytes / (1024 * 1024)));
    const QSize size = reader.size();
    if (size.width() > Limits::MaxSide || size.height() > Limits::MaxSide)
        return {};
    const QImage image = reader.read();
    if (text) {
        for (const char* key : {"Description", "Comment"}) {
            const QString found = image.text(QString::fromLatin1(key)).trimmed();
            if (!found.isEmpty()) {
                *text = found;
                break;
            }
        }
    }
    return image;
}

Picture Picture::read(const QByteArray& bytes, Coder coder) {
    initialise();
    Picture picture;
    if (bytes.isEmpty() || (coder == Coder::Gif && !gifWithinLimits(bytes)))
        return picture;
    MagickCore::ExceptionInfo* exception = threadException();
    MagickCore::Image* images = nullptr;
    // The coder's own decoder, called directly: the general reader would look at the
    // bytes' signature and could hand them to any coder it knows.
    const MagickCore::MagickInfo* info = MagickCore::GetMagickInfo(coderName(coder), exception);
    MagickCore::DecodeImageHandler* decoder = info ? MagickCore::GetImageDecoder(info) : nullptr;
    if (decoder) {
        MagickCore::ImageInfo* imageInfo = MagickCore::CloneImageInfo(nullptr);
        nameCoder(imageInfo, coder);
        MagickCore::SetImageInfoBlob(imageInfo, bytes.constData(), size_t(bytes.size()));
        images = decoder(imageInfo, exception);
        MagickCore::DestroyImageInfo(imageInfo);
    }
    // Some decoders answer bytes they do not know with an empty picture, not an error.
    bool empty = false;
    for (const MagickCore::Image* page = images; page; page = page->next)
        empty = empty || page->columns == 0 || page->rows == 0;
    if (images && (empty || exception->severity >= MagickCore::ErrorException)) {
        MagickCore::DestroyImageList(images);
        images = nullptr;
    }
    MagickCore::ClearMagickException(exception);
    try {
        for (MagickCore::Image* next = images; next;) {
            MagickCore::Image* page = next;
            next = next->next;
            page->previous = page->next = nullptr;
            picture.d->pages.emplace_back(page);
            picture.d->pages.back().quiet(true);
        }
    } catch (const std::exception&) {
        picture.d->pages.clear();
    }
    return picture;
}

Picture Picture::fromImage(const QImage& image) {
    initialise();
    Picture picture;
    if (image.isNull())
        return picture;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    if (argb.isNull())
        return picture;
    // The pixels go in by hand: the engine's one-call constructor aborts the program when
    // a picture is beyond the memory limits, where this path fails.
    MagickCore::Image* page = MagickCore::AcquireImage(nullptr);
    if (!page)
        return picture;
    page->depth = 8;
    page->matte = MagickCore::MagickTrue;
    if (!MagickCore::SetImageExtent(page, size_t(argb.width()), size_t(argb.height())) ||
        !MagickCore::ImportImagePixels(page, 0, 0, size_t(argb.width()), size_t(argb.height()), "BGRA",
                                       MagickCore::CharPixel, argb.constBits())) {
        MagickCore::DestroyImage(page);
        return picture;
    }
    try {
        picture.d->pages.emplace_back(page);
        picture.d->pages.back().quiet(true);
    } catch (const std::exception&) {
        picture.d->pages.clear();
    }
    return picture;
}

bool Picture::isNull() const { return d->pages.empty(); }

int Picture::pageCount() const { return int(d->pages.size()); }

QImage Picture::page(int index) const {
    if (index < 0 || index >= pageCount())
        return {};
    try {
        return toImage(*std::next(d->pages.begin(), index));
    } catch (const std::exception&) {
        return {};
    }
}

QSize Picture::size(int index) const {
    if (index < 0 || index >= pageCount())
        return {};
    const Magick::Image& page = *std::next(d->pages.begin(), index);
    return QSize(int(page.columns()), int(page.rows()));
}

void Picture::resize(const QSize& pixels) {
    if (pixels.width() <= 0 || pixels.height() <= 0)
        return;
    auto data = std::make_shared<Data>(*d);
    try {
        Magick::Geometry geometry(size_t(pixels.width()), size_t(pixels.height()));
        geometry.aspect(true);
        for (Magick::Image& page : data->pages)
            page.resize(geometry);
        d = data;
    } catch (const std::exception&) {
        // The picture keeps its size; the copy is dropped.
    }
}

void Picture::append(const Picture& other) {
    auto data = std::make_shared<Data>(*d);
    data->pages.insert(data->pages.end(), other.d->pages.begin(), other.d->pages.end());
    d = data;
}

Picture Picture::pageAt(int index) const {
    Picture picture;
    if (index >= 0 && index < pageCount())
        picture.d->pages.push_back(*std::next(d->pages.begin(), index));
    return picture;
}

QByteArray Picture::write(Coder coder) const {
    if (isNull())
        return {};
    initialise();
    try {
        std::list<Magick::Image> pages;
        const bool allPages = coder == Coder::Tiff || coder == Coder::Gif || coder == Coder::Ico;
        for (const Magick::Image& page : d->pages) {
            pages.push_back(page);
            Magick::Image& out = pages.back();
            out.magick(coderName(coder));
            if (coder == Coder::Tiff)
                out.compressType(Magick::LZWCompression);
            if (!allPages)
                break;
        }
        Magick::Blob blob;
        Magick::writeImages(pages.begin(), pages.end(), &blob, allPages);
        if (coder == Coder::Tiff)
            pointTiffErrorsHere();
        return QByteArray(static_cast<const char*>(blob.data()), qsizetype(blob.length()));
    } catch (const std::exception&) {
        if (coder == Coder::Tiff)
            pointTiffErrorsHere();
        return {};
    }
}

QByteArray Picture::encodeJpeg(int quality) const {
    if (isNull())
        return {};
    try {
        Magick::Image page(d->pages.front());
        // JPEG has no transparency: the picture lies on white, as a page shows it.
        if (page.matte()) {
            Magick::Image canvas(Magick::Geometry(page.columns(), page.rows()), Magick::Color("white"));
            canvas.composite(page, 0, 0, Magick::OverCompositeOp);
            page = canvas;
        }
        page.magick("JPEG");
        page.quality(size_t(qBound(1, quality, 100)));
        Magick::Blob blob;
        page.write(&blob);
        return QByteArray(static_cast<const char*>(blob.data()), qsizetype(blob.length()));
    } catch (const std::exception&) {
        return {};
    }
}

bool Picture::description(QString* text) const {
    if (isNull())
        return false;
    const MagickCore::Image* first = d->pages.front().constImage();
    for (const char* key : {"comment", "Description", "exif:ImageDescription"}) {
        // An exif: key is looked up in the EXIF profile.
        const char* value = MagickCore::GetImageProperty(first, key);
        if (value && *value) {
            if (text)
                *text = QString::fromUtf8(value).trimmed();
            return true;
        }
    }
    return false;
}

} // namespace imaging
