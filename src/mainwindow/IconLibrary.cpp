/*
 * Makes the icon library object and reads pictures from it through calls by name. The look read
 * once by ReadImageListLook() is handed to LibraryPicture(), which passes each picture on to
 * ImageListPicture() for its mask.
 */
#include "mainwindow/IconLibrary.h"

#include "core/Icons.h"
#include "platform/com/Objects.h"
#include "platform/vb/Error.h"
#include "platform/win/OleColor.h"

#include <QBitmap>

namespace mainwindow {

namespace {
const QString kLibrary = QStringLiteral("prjIcons.clsIcons");
}

std::unique_ptr<QObject> CreateIconLibrary() {
    try {
        return com::CreateObject(kLibrary);
    } catch (const vb::Error& e) {
        // Only error 429 leads on to registering the program's own library; any other error goes
        // to the caller.
        if (e.number() != 429)
            throw;
    }
    modMain::RegisterIconLibrary();
    // A second failure is not caught here, so the caller must be ready for it.
    return com::CreateObject(kLibrary);
}

ImageListLook ReadImageListLook(QObject* library) {
    ImageListLook look;
    look.maskColor = com::CallMethod(library, QStringLiteral("GetMaskColor")).toInt();
    look.backColor = com::CallMethod(library, QStringLiteral("GetBackColor")).toInt();
    look.useMask = com::CallMethod(library, QStringLiteral("GetUseMask")).toBool();
    return look;
}

QPixmap LibraryPicture(QObject* library, int number, bool small, const ImageListLook& look) {
    // The index is state kept in the library object, so it must be set before the picture is asked
    // for.
    com::SetProperty(library, QStringLiteral("intIndex"), number);
    const QVariant picture =
        com::CallMethod(library, small ? QStringLiteral("GetPicture16") : QStringLiteral("GetPicture32"));
    return ImageListPicture(picture.value<QPixmap>(), look);
}

QPixmap ImageListPicture(const QPixmap& picture, const ImageListLook& look) {
    // A null picture comes back as it is, so callers can still test for it.
    if (!look.useMask || picture.isNull())
        return picture;
    QPixmap masked = picture;
    masked.setMask(picture.createMaskFromColor(win::OleToColor(look.maskColor), Qt::MaskInColor));
    return masked;
}

} // namespace mainwindow
