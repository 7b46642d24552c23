#pragma once
// The imaging engine: pictures of one or more pages, read and written through a coder
// the caller names. Stored bytes come from records and files of unknown origin, so the
// engine never guesses a coder from them (no text, script, vector or URL coder can be
// reached), and memory, pixel area and size limits make a picture beyond them unreadable.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <memory>

namespace imaging {

enum class Coder { Tiff, Png, Gif, Jpeg, Ico, Jp2, Pcx, Bmp };

// Limits every read and write runs under.
struct Limits {
    static constexpr qint64 MemoryBytes = 256LL * 1024 * 1024;
    static constexpr qint64 AreaBytes = 256LL * 1024 * 1024;
    static constexpr int MaxSide = 20000; // pixels, either way
    static constexpr int MaxPages = 1000;
};

// Whether a GIF's declared screen and frames lie within the limits and could be filled by
// the data that follows the frames. Decoders walk every declared pixel whatever the data
// holds, so a few bytes declaring a large picture would take seconds. Bytes that are no
// GIF pass.
bool gifWithinLimits(const QByteArray& bytes);

// A picture from bytes through Qt's reader of `format` (empty: the reader the bytes' content
// names), under the limits above: a GIF beyond them is not read, nor a picture larger than
// MaxSide either way. `text`, when given, receives the picture's Description or Comment
// text (a PNG text chunk, a JPEG comment). Null when it cannot be read.
QImage imageFromBytes(const QByteArray& bytes, const QByteArray& format = QByteArray(), QString* text = nullptr);

class Picture {
public:
    Picture();
    ~Picture();
    Picture(const Picture&);
    Picture& operator=(const Picture&);

    // The pages the coder reads from the bytes; a null picture when it cannot, or when
    // the picture exceeds the limits.
    static Picture read(const QByteArray& bytes, Coder coder);
    static Picture fromImage(const QImage& image);

    bool isNull() const;
    int pageCount() const;
    QImage page(int index) const;
    QSize size(int index = 0) const;

    // Every page scaled to the size in pixels.
    void resize(const QSize& pixels);
    // The other picture's pages after this one's.
    void append(const Picture& other);
    // The one page alone.
    Picture pageAt(int index) const;

    // TIF, GIF and ICO keep every page (TIF losslessly); other coders write the first.
    // Empty when it cannot be written.
    QByteArray write(Coder coder) const;
    QByteArray encodeJpeg(int quality) const;

    // The embedded description (PNG Description or Comment, TIFF ImageDescription, JPEG
    // comment or EXIF ImageDescription); false when the picture carries none.
    bool description(QString* text) const;

private:
    struct Data;
    std::shared_ptr<Data> d;
};

} // namespace imaging
