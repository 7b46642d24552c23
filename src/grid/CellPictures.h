#pragma once
// Pictures held as bytes in a field: read through Qt's image readers (the type from the
// bytes themselves) and scaled down to fit a cell. One routine for grids now; the picture
// services of the record form can take it over.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace modMain {

// The picture in the bytes, null when no reader knows them; description gets the format
// and size ("png 40 x 30"), or the reader's error.
QImage LoadPictureFromBytes(const QByteArray& bytes, QString* description = nullptr);
// Scaled down, aspect kept, to fit both bounds (twips); a picture that fits stays as it is.
QImage FitImageToSize(const QImage& image, qint32 nMaxWidth, qint32 nMaxHeight);

} // namespace modMain
