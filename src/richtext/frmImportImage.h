#pragma once
// The picture tool of picture fields: one action on a field's picture bytes. It shows no
// window of its own (but the file dialog, the scanner chooser and the questions); one
// instance serves one action.
//   0 import a picture file: into an empty field as it is (a one-page file byte for
//     byte), into a filled field as further pages
//   1 import from a scanner (SANE): into an empty field as a JPEG, else as a further page
//   2 write every page to a private temporary PDF file and open it through the desktop
//   3 after "Are you sure?", clear the picture to a single zero byte
// Further pages keep a TIF, GIF or ICO container; a picture of any other type is first
// rewritten as a one-page TIF.

#include <QByteArray>
#include <QDialog>
#include <QRect>
#include <QSize>
#include <QString>

#include "platform/imaging/Scanner.h"

class QListWidget;
class QWidget;

namespace imaging {
class Picture;
}

namespace richtext {

class frmImportImage {
public:
    enum Option { ImportFile = 0, ImportScanner = 1, ViewImage = 2, DeleteImage = 3 };

    // True when bytCur was replaced (it then holds the new bytes). Errors are cleared:
    // a failing action returns False and leaves the bytes alone. nFieldInfo is the
    // field's descriptor; the actions do not need it.
    bool ShowForm(qint32 nFieldInfo, qint32 lngOptIdx, QWidget* parent, QByteArray& bytCur);

    // Writes every page of the picture to a PDF file, one JPEG of quality 40 a page, on
    // a Letter page without margins turned by the first page. False, and nothing
    // written, when no page could be read or the file cannot be written.
    static bool WritePicturePdf(const QByteArray& bytes, const QString& path);

    // Where a picture of `pixels` stands on a page whose usable area is `usable` twips:
    // x, y, width and height in twips, shrunk to fit, centred across and, with more
    // than 2880 twips to spare, 1440 twips from the top.
    static QRect PlacePicture(const QSize& usable, const QSize& pixels);

    // The field's bytes with the pages added: a TIF, GIF or ICO field keeps its
    // container, any other picture (or none) becomes a TIF first. Empty when the
    // result cannot be written.
    static QByteArray AddPages(const QByteArray& field, const imaging::Picture& pages);

    // The PDF files the views opened; they are removed when the program ends (a viewer
    // may still be reading one until then).
    static QStringList viewedFiles();

private:
    bool importFile(QWidget* parent, QByteArray& bytCur);
    bool importScanner(QWidget* parent, QByteArray& bytCur);
    bool viewImage(QWidget* parent, const QByteArray& bytCur);
    bool deleteImage(QByteArray& bytCur);
    // The buffer with a new picture taken in: kept as `asFirst` in an empty field.
    static bool takePicture(QByteArray& bytCur, const imaging::Picture& pages, const QByteArray& asFirst);
};

// The chooser of the scanner to import from, shown when SANE lists more than one device.
class frmScanSource : public QDialog {
    Q_OBJECT
public:
    frmScanSource(const QList<imaging::ScanDevice>& devices, QWidget* parent = nullptr);
    // The chosen device's name, empty when cancelled.
    static QString Choose(const QList<imaging::ScanDevice>& devices, QWidget* parent);
    QListWidget* list() const { return m_list; }

private:
    QListWidget* m_list;
};

} // namespace richtext
