#pragma once
// The picture tool of picture fields: one action on a field's picture bytes. It shows no
// window of its own; one instance serves one action.
//   0 choose a picture file and take its bytes
//   1 import from a scanner (no scanner support on this system yet: does nothing)
//   2 write the picture to a private temporary PDF file and open it through the desktop
//   3 after "Are you sure?", clear the picture to a single zero byte

#include <QByteArray>
#include <QString>

class QWidget;

namespace richtext {

class frmImportImage {
public:
    enum Option { ImportFile = 0, ImportScanner = 1, ViewImage = 2, DeleteImage = 3 };

    // True when bytCur was replaced (it then holds the new bytes). Errors are cleared:
    // a failing action returns False and leaves the bytes alone. nFieldInfo is the
    // field's descriptor; the actions do not need it.
    bool ShowForm(qint32 nFieldInfo, qint32 lngOptIdx, QWidget* parent, QByteArray& bytCur);

    // Writes every picture (page) of the bytes to a PDF file, one page each, fitted
    // inside the page's margins. False when no picture could be read or written.
    static bool WritePicturePdf(const QByteArray& bytes, const QString& path);

    // The PDF files the views opened; they are removed when the program ends (a viewer
    // may still be reading one until then).
    static QStringList viewedFiles();

private:
    bool importFile(QWidget* parent, QByteArray& bytCur);
    bool viewImage(QWidget* parent, const QByteArray& bytCur);
    bool deleteImage(QByteArray& bytCur);
};

} // namespace richtext
