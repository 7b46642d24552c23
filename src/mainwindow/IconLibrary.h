#pragma once
// The catalogs' icon library, the object served under "prjIcons.clsIcons", and the look
// of the image lists it fills: mask colour, back colour and whether the mask is used.

#include <QPixmap>

#include <memory>

class QObject;

namespace mainwindow {

struct ImageListLook {
    int maskColor = 0; // OLE colour
    int backColor = 0xFFFFFF; // OLE colour
    bool useMask = false;
};

// The library object; the program's own library serves the identifier when nothing else
// does. Throws vb::Error when no object can be made.
std::unique_ptr<QObject> CreateIconLibrary();
// Its mask colour, back colour and use-mask setting.
ImageListLook ReadImageListLook(QObject* library);
// Icon `number` of the library at 16 or 28 pixels (its intIndex, then GetPicture16 or
// GetPicture32), as a list of that look holds it.
QPixmap LibraryPicture(QObject* library, int number, bool small, const ImageListLook& look);
// With the mask in use, the pixels of the mask colour are transparent.
QPixmap ImageListPicture(const QPixmap& picture, const ImageListLook& look);

} // namespace mainwindow
