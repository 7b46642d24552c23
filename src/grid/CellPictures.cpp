#include "grid/CellPictures.h"

#include "platform/win/Twips.h"

#include <QBuffer>
#include <QImageReader>

namespace modMain {

QImage LoadPictureFromBytes(const QByteArray& bytes, QString* description)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    if (description)
        *description = image.isNull() ? reader.errorString()
                                      : QStringLiteral("%1 %2 x %3")
                                            .arg(QString::fromLatin1(reader.format()))
                                            .arg(image.width())
                                            .arg(image.height());
    return image;
}

QImage FitImageToSize(const QImage& image, qint32 nMaxWidth, qint32 nMaxHeight)
{
    const int w = win::TwipsToPixels(nMaxWidth), h = win::TwipsToPixels(nMaxHeight);
    if (image.isNull() || (image.width() <= w && image.height() <= h))
        return image;
    return image.scaled(std::max(1, w), std::max(1, h), Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace modMain
