// The control's image list: 16 x 16 pictures with transparent backgrounds, keyed by name.
#include "controls/schedule/Schedule.h"

#include <QHash>

namespace {

// '.' transparent, 'k' black, 'w' white, 'g' grey, 'b' blue.
constexpr const char* kCheck[16] = {
    "................", "................", "................", "............kk..",
    "...........kkk..", "..........kkk...", ".k.......kkk....", ".kk.....kkk.....",
    ".kkk...kkk......", "..kkk.kkk.......", "...kkkkk........", "....kkk.........",
    ".....k..........", "................", "................", "................",
};
// Like each array given to picture, this needs 16 rows of 16 letters, because the loops there read
// that many without checking lengths.
constexpr const char* kMultiple[16] = {
    "kkkkkkkkk.......", "kwwwwwwwk.......", "kwbbbbbwk.......", "kwwwwwwwkkkkk...",
    "kwbbbbbwkwwwk...", "kwwwwwwwkbbwk...", "kwbbbbbwkwwwk...", "kwwwwwwwkbbwk...",
    "kkkkkkkkkwwwk...", "...kwbbbbbbwk...", "...kwwwwwwwwk...", "...kkkkkkkkkk...",
    "................", "................", "................", "................",
};

QImage picture(const char* const rows[16]) {
    // The format carries alpha, and a new QImage holds undefined pixels, so the fill has to come
    // before drawing. qRgb yields opaque colours; a letter without a case leaves its pixel
    // transparent.
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            switch (rows[y][x]) {
                case 'k': image.setPixel(x, y, qRgb(0, 0, 0)); break;
                case 'w': image.setPixel(x, y, qRgb(255, 255, 255)); break;
                case 'g': image.setPixel(x, y, qRgb(128, 128, 128)); break;
                case 'b': image.setPixel(x, y, qRgb(0, 0, 160)); break;
                default: break;
            }
        }
    }
    return image;
}

} // namespace

// The table is built on the first call and kept until the program ends, so the returned reference
// stays valid. An unknown key gives a reference to an empty image, for which isNull() is true, and
// callers need no pointer check.
const QImage& Schedule::ImageList1(const QString& key) {
    static const QHash<QString, QImage> images{
        {QStringLiteral("check"), picture(kCheck)},
        {QStringLiteral("multiple"), picture(kMultiple)},
    };
    static const QImage none;
    const auto it = images.constFind(key);
    return it == images.constEnd() ? none : *it;
}
