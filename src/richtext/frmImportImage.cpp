#include "richtext/frmImportImage.h"

#include "core/CLang.h"
#include "core/FileHelpers.h"
#include "core/ShellLauncher.h"
#include "platform/ui/Dialogs.h"
#include "platform/win/TempFiles.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <exception>

namespace richtext {

namespace {

// "*.*" would pass by the many files here that have no extension.
const QString kAllFiles = QStringLiteral("All Files (*)|*");

QStringList& viewed()
{
    static QStringList files;
    return files;
}

void removeViewedFiles()
{
    for (const QString& path : std::as_const(viewed()))
        win::removeOwnTempFile(path);
    viewed().clear();
}

} // namespace

QStringList frmImportImage::viewedFiles() { return viewed(); }

bool frmImportImage::ShowForm(qint32, qint32 lngOptIdx, QWidget* parent, QByteArray& bytCur)
{
    try {
        switch (lngOptIdx) {
        case ImportFile: return importFile(parent, bytCur);
        case ViewImage: return viewImage(parent, bytCur);
        case DeleteImage: return deleteImage(bytCur);
        default: return false; // ImportScanner: no scanner support yet
        }
    } catch (const std::exception&) {
        return false;
    }
}

bool frmImportImage::importFile(QWidget* parent, QByteArray& bytCur)
{
    QString path, extension;
    modMain::ShowFileDialog(true, modMain::Lang().GetLang(156), QString(), parent, kAllFiles, QString(), path,
                            extension);
    if (path.isEmpty() || !modMain::FileExists(path))
        return false;
    const QByteArray bytes = modMain::ReadFileBytes(path);
    if (bytes.isEmpty())
        return false;
    bytCur = bytes;
    return true;
}

bool frmImportImage::viewImage(QWidget* parent, const QByteArray& bytCur)
{
    const QString path = win::createUniqueFile(win::tempFolder(), QStringLiteral("~qz"), QStringLiteral(".pdf"));
    if (path.isEmpty())
        return false;
    if (!WritePicturePdf(bytCur, path)) {
        win::removeOwnTempFile(path);
        return false;
    }
    // LaunchShell is True when nothing took the file.
    if (CShellExecute().LaunchShell(parent, path)) {
        win::removeOwnTempFile(path);
        return false;
    }
    if (viewed().isEmpty())
        qAddPostRoutine(removeViewedFiles);
    viewed().append(path);
    return false; // viewing never changes the picture
}

bool frmImportImage::deleteImage(QByteArray& bytCur)
{
    const CLang& lang = modMain::Lang();
    if (ui::MsgBox(lang.GetLang(158), ui::vbYesNo | ui::vbDefaultButton2 | ui::vbExclamation, lang.GetLang(159)) !=
        ui::vbYes)
        return false;
    bytCur = QByteArray(1, '\0');
    return true;
}

bool frmImportImage::WritePicturePdf(const QByteArray& bytes, const QString& path)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    QImage page = reader.read();
    if (page.isNull())
        return false;
    QPdfWriter pdf(path);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    pdf.setResolution(300);
    pdf.setTitle(QStringLiteral("Picture"));
    QPainter painter;
    if (!painter.begin(&pdf))
        return false;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect area = pdf.pageLayout().paintRectPixels(pdf.resolution());
    for (bool first = true; !page.isNull(); first = false) {
        if (!first)
            pdf.newPage();
        // A picture smaller than the page keeps its own size at 96 dots an inch.
        QSizeF size = QSizeF(page.size()) * (pdf.resolution() / 96.0);
        if (size.width() > area.width() || size.height() > area.height())
            size.scale(area.size(), Qt::KeepAspectRatio);
        const QRectF target(QPointF(0, 0), size);
        painter.drawImage(target.translated((area.width() - size.width()) / 2, 0), page);
        page = reader.jumpToNextImage() ? reader.read() : QImage();
    }
    return painter.end();
}

} // namespace richtext
