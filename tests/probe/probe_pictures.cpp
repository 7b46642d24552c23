// Probe verbs of picture loading and sizing.
#include "Probe.h"

#include "core/FileHelpers.h"
#include "grid/CellPictures.h"
#include "richtext/frmImportImage.h"

// modMain.LoadPictureFromBytes FILE: the description of the file's bytes, with no target.
QZ_PROBE("modMain.LoadPictureFromBytes") {
    QString description;
    modMain::LoadPictureFromBytes(modMain::ReadFileBytes(probe::arg(args, 0)), &description);
    return description;
}

// modMain.FitImageToSize W H MAXW MAXH: the pixel size at 15 twips a pixel, or "unchanged".
QZ_PROBE("modMain.FitImageToSize") {
    const QSize pixels(int(probe::number(probe::arg(args, 0))), int(probe::number(probe::arg(args, 1))));
    const QSize fitted = modMain::FitSize(pixels, qint32(probe::number(probe::arg(args, 2))),
                                          qint32(probe::number(probe::arg(args, 3))));
    if (fitted == pixels)
        return QStringLiteral("unchanged");
    return QString::number(fitted.width()) + QLatin1Char(' ') + QString::number(fitted.height());
}

// frmImportImage.PlacePicture W H PW PH: "x y width height" in twips on a usable area of
// W by H twips for a picture of PW by PH pixels.
QZ_PROBE("frmImportImage.PlacePicture") {
    const QRect r = richtext::frmImportImage::PlacePicture(
        QSize(int(probe::number(probe::arg(args, 0))), int(probe::number(probe::arg(args, 1)))),
        QSize(int(probe::number(probe::arg(args, 2))), int(probe::number(probe::arg(args, 3)))));
    return QStringLiteral("%1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}
