// Pictures from records and files: the first byte picks the type the record names, the
// rest are the picture's bytes, read as a picture box and a grid cell read them.

#include "FuzzSupport.h"

#include "core/PictureBox.h"
#include "grid/CellPictures.h"
#include "platform/imaging/Imaging.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::init();
    if (size < 1)
        return 0;
    static const struct {
        imaging::Coder coder;
        const char* type;
    } kinds[] = {{imaging::Coder::Tiff, "TIF"}, {imaging::Coder::Png, "PNG"}, {imaging::Coder::Gif, "GIF"},
                 {imaging::Coder::Jpeg, "JPG"}, {imaging::Coder::Ico, "ICO"}, {imaging::Coder::Jp2, "JP2"},
                 {imaging::Coder::Pcx, "PCX"}, {imaging::Coder::Bmp, "BMP"}};
    const auto& kind = kinds[data[0] % (sizeof kinds / sizeof kinds[0])];
    const QByteArray bytes = fuzz::bytes(data + 1, size - 1);
    const imaging::Picture picture = imaging::Picture::read(bytes, kind.coder);
    if (!picture.isNull()) {
        QString text;
        picture.description(&text);
        for (int i = 0; i < picture.pageCount() && i < 4; ++i)
            picture.size(i);
    }
    // A grid cell tries the types in turn, without being told one.
    modMain::LoadPicture(bytes);
    static PictureBox* box = new PictureBox;
    modMain::LoadImageXFromBytes(box, bytes, QString::fromLatin1(kind.type));
    return 0;
}
