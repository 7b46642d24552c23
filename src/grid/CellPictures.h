#pragma once
// Pictures held as bytes in a field. A picture column keeps no type beside its bytes, so
// the loader tries the types in a fixed order and names the one that read them: "TIF"
// (the bytes begin "II" or "MM"), "BMP" (Qt's readers of BMP, JPEG, GIF, ICO and CUR
// files), then "PNG" (Qt's PNG reader, else the engine's), "GIF", "JPG", "ICO", "JP2"
// and "PCX" through the imaging engine. Every reader is named, and all keep to the
// engine's size limits.
// Bytes signed as TIF that neither TIF nor the Qt readers take are not tried further.
// Windows metafiles (WMF, EMF) are read by neither reader.

#include "platform/imaging/Imaging.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace modMain {

struct LoadedPicture {
    QString type; // "TIF", "BMP", ...; empty when nothing read the bytes
    imaging::Picture pages; // the pages the engine read; null when Qt read the one page
    QImage image; // the first page, as shown
    QString description; // the text LoadPictureFromBytes returns

    int pageCount() const;
    // Every page, in the engine's form.
    imaging::Picture allPages() const;
};

// The picture in the bytes (fewer than two bytes are no picture). The bytes are never
// changed.
LoadedPicture LoadPicture(const QByteArray& bytes);

// The first page, null when nothing reads the bytes. The description is the type code,
// two blanks and DescribeImage, then two blanks and the picture's embedded description
// when it has one ("TIF   24 kb.  3 Images."); empty when nothing read the bytes.
QImage LoadPictureFromBytes(const QByteArray& bytes, QString* description = nullptr);

// " 24 kb.  3 Images.": whole kilobytes, and the page count when above 1.
QString DescribeImage(int nPages, const QByteArray& bytes);

// The pixel size a picture of `pixels` is shrunk to so that it fits nMaxWidth by
// nMaxHeight twips (twips per pixel taken each way); the size itself when it fits, when
// a limit is 0 or less, or when the result would not be smaller.
QSize FitSize(const QSize& pixels, qint32 nMaxWidth, qint32 nMaxHeight, double twipsPerPixelX = 15,
              double twipsPerPixelY = 15);
// The picture shrunk to FitSize; it is never enlarged.
QImage FitImageToSize(const QImage& image, qint32 nMaxWidth, qint32 nMaxHeight);

} // namespace modMain
