// Pictures of a report: the export's side-file names, fitting a picture to its box, the
// logo's and a picture file's size, and pictures written beside the HTML pages or put
// into table cells.
#include "reports/CPreviewManual.h"

#include "core/FileHelpers.h"
#include "grid/CellPictures.h"
#include "platform/ui/Dialogs.h"
#include "platform/widgets/common/HtmlSafe.h"
#include "platform/widgets/pagedoc/PageDocument.h"

#include <QFileInfo>

#include <cmath>
#include <exception>

using widgets::PageDocument;

namespace reports {

namespace {

// An inch is 1440 twips and 96 pixels, and 1440 / 96 = 15, so a picture 40 pixels wide takes 600
// twips.
constexpr double kTwipsPerPixel = 15; // the report layer's 96-dpi pixel

// Whole-number rounding of the stored numbers: halves to even.
int roundEven(double v) { return int(std::nearbyint(v)); }

// Links carry the file name without its folder, so they hold as long as the page and its side
// files lie together. The name lands inside SRC and HREF attributes and is escaped for that.
QString bare(const QString& path) { return widgets::htmlEscaped(modMain::FileBaseName(path), false); }

// A null picture writes no file. The callers here ignore the result and ask FileExists afterwards
// where they need to know.
bool savePng(const QImage& image, const QString& path) { return !image.isNull() && image.save(path, "PNG"); }

} // namespace

// Every side-file name starts with the stem kept here. Setting the same path again restarts the
// numbers, so later pictures take the names of earlier ones.
void CPreviewManual::setExportFile(const QString& path) {
    // Everything before the extension's full stop; a dot in a folder name is no extension.
    const int dot = int(path.lastIndexOf(QLatin1Char('.')));
    // Both kinds of separator count. In C:/out.v2/report the last dot (6) lies before the last
    // separator (9), so the whole path is kept; C:/out.v2/report.htm is cut at its last dot.
    const int sep = int(qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))));
    m_exportFile = dot > sep ? path.left(dot) : path;
    lngPicNo = 1;
}

// Pages and pictures draw on one counter, and each call uses up a number. A shrunk picture can
// thus take three: -1.png as shown, -2.png in full size and -pic-3.htm to link to.
QString CPreviewManual::NextPicturePageName() {
    return m_exportFile + QStringLiteral("-pic-") + QString::number(lngPicNo++) + QStringLiteral(".htm");
}

QString CPreviewManual::NextPictureFileName() {
    return m_exportFile + QLatin1Char('-') + QString::number(lngPicNo++) + QStringLiteral(".png");
}

// The box is in twips, the picture and the result are in pixels. A 400 x 200 picture (6000 x 3000
// twips) in a 3000 x 1500 box gets h = 1500 and w = 1500 / 3000 * 6000 = 3000, which is 200 x 100
// pixels with shrink set.
CPreviewManual::PictureFit CPreviewManual::ShrinkToBox(int boxW, int boxH, int picW, int picH, bool blnDrawBoxLines) {
    const int pw = roundEven(picW * kTwipsPerPixel), ph = roundEven(picH * kTwipsPerPixel);
    int w = boxW, h = boxH;
    if (boxH != ph && boxH > 0) {
        h = blnDrawBoxLines ? qMax(0, boxH - 120) : boxH;
        if (ph != 0)
            w = roundEven(double(h) / ph * pw);
    }
    if (w > boxW && boxW > 0) {
        w = blnDrawBoxLines ? qMax(0, boxW - 120) : boxW;
        h = roundEven(double(w) / boxW * boxH);
    }
    // A box with neither width nor height sets no limit, so the picture keeps its own size.
    if (w == 0 && h == 0) {
        w = pw;
        h = ph;
    }
    PictureFit fit;
    fit.widthPx = int(std::floor(w / kTwipsPerPixel));
    fit.heightPx = int(std::floor(h / kTwipsPerPixel));
    // A picture smaller than its box both ways is not marked, so the callers leave its pixels as
    // they are although the fit may be larger. An empty picture is not marked either.
    fit.shrink = (fit.heightPx < picH || fit.widthPx < picW) && picW != 0 && picH != 0;
    return fit;
}

// Sizes of 0 mean there is no usable logo. On success the decoded picture stays in imgThb, from
// where DrawLogo draws it and then clears it.
void CPreviewManual::GetLogoSize(double& dblHeight, double& dblWidth) {
    dblHeight = dblWidth = 0;
    if (lngLogo <= 0)
        return;
    imgThb = modMain::LoadPictureFromBytes(picLogo);
    if (imgThb.isNull())
        return;
    dblHeight = kTwipsPerPixel * imgThb.height();
    dblWidth = kTwipsPerPixel * imgThb.width();
}

// Same agreement as GetLogoSize. A missing file leaves imgThb as it was, so test the sizes before
// using it.
void CPreviewManual::GetPictureFileSize(const QString& strFile, double& dblHeight, double& dblWidth) {
    dblHeight = dblWidth = 0;
    if (!modMain::FileExists(strFile))
        return;
    imgThb = modMain::LoadPictureFromBytes(modMain::ReadFileBytes(strFile));
    if (imgThb.isNull())
        return;
    dblHeight = kTwipsPerPixel * imgThb.height();
    dblWidth = kTwipsPerPixel * imgThb.width();
}

void CPreviewManual::WriteHtmlPicture(PageDocument& vs, const QImage& picture, int lngLeft, int lngTop, int lngWidth,
                                      int lngHeight, bool blnShared) {
    try {
        const double top = lngTop == 0 ? vs.currentY() : lngTop;
        const double left = lngLeft == 0 ? vs.currentX() : lngLeft;
        // A shared picture, such as the tick, gets a name the first time and is then reused, so
        // its many places point at one PNG.
        const QString picFile = !blnShared || strSharedPicFile.isEmpty() ? NextPictureFileName() : strSharedPicFile;
        QImage imgX = picture;
        const PictureFit fit = ShrinkToBox(lngWidth, lngHeight, imgX.width(), imgX.height(), blnDrawBoxLines);
        QString fullFile, linkPage;
        if (fit.shrink) {
            // The full-size picture must be saved before imgX is replaced by the scaled one; the
            // link page shows this file.
            fullFile = NextPictureFileName();
            linkPage = NextPicturePageName();
            savePng(imgX, fullFile);
            imgX = imgX.scaled(qMax(1, fit.widthPx), qMax(1, fit.heightPx), Qt::IgnoreAspectRatio,
                               Qt::SmoothTransformation);
        }
        if (!blnShared) {
            if (imgX.width() != 0 && imgX.height() != 0)
                savePng(imgX, picFile);
        } else if (strSharedPicFile.isEmpty()) {
            strSharedPicFile = picFile;
            if (imgX.width() != 0 && imgX.height() != 0)
                savePng(imgX, picFile);
        }
        QString div = QStringLiteral("<DIV STYLE=\"position:absolute;left:%1px;top:%2px;width:%3px;height:%4px;")
                          .arg(int(left / kTwipsPerPixel))
                          .arg(int(top / kTwipsPerPixel))
                          .arg(fit.widthPx)
                          .arg(fit.heightPx);
        if (blnDrawBoxLines)
            div += QStringLiteral("border:1 solid #000000;");
        vs.rawHtml(div + QStringLiteral("\">"));
        const QString img = QStringLiteral("<IMG SRC=\"") + bare(picFile) + QStringLiteral("\">");
        if (!linkPage.isEmpty()) {
            modMain::WriteTextFile(linkPage,
                                   QStringLiteral("<HTML><BODY><IMG SRC=\"") + bare(fullFile) +
                                       QStringLiteral("\"></BODY></HTML>"),
                                   false);
            vs.rawHtml(QStringLiteral("<A HREF=\"") + bare(linkPage) + QStringLiteral("\" TARGET=\"_blank\">"));
            // Without a file no IMG is written, but the DIV still holds the place. That is how an
            // unticked box, passed as a null picture, comes out.
            if (modMain::FileExists(picFile))
                vs.rawHtml(img);
            vs.rawHtml(QStringLiteral("</A>"));
        } else if (modMain::FileExists(picFile)) {
            vs.rawHtml(img);
        }
        // RenderCardField reads this height to place the next line below the tallest field.
        dblLineHeight = qMax(dblLineHeight, fit.heightPx * kTwipsPerPixel + 45);
        // The pixel count as it is: the card's next line follows the line height above.
        vs.setCurrentY(vs.currentY() + fit.heightPx);
        vs.rawHtml(QStringLiteral("</DIV>"));
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Html Picture Extract Error\r") + QString::fromUtf8(e.what()));
    }
}

// The result is the bare name for the cell, or empty if no file came about, for instance from a
// null picture.
QString CPreviewManual::SaveGridPicture(PageDocument&, const QImage& picture, int, int) {
    const QString file = NextPictureFileName();
    savePng(picture, file);
    return modMain::FileExists(file) ? modMain::FileBaseName(file) : QString();
}

void CPreviewManual::PutGridPicture(PageDocument& vs, const QImage& picture, int lngRow, int lngCol) {
    const int boxW = vs.tableCell(widgets::TableColWidth, 0, lngCol).toInt();
    int rowH = vs.tableCell(widgets::TableRowHeight, lngRow, lngCol).toInt();
    // Rows here fit their content (height 0): the grid's own row height is the box then.
    if (rowH <= 0 && lngTableRep >= 0 && Reports.at(lngTableRep).grGrid)
        rowH = Reports.at(lngTableRep).grGrid->rowHeight();
    // A picture may be two rows high: with rows of 300 twips the box is 600 twips, or 40 pixels.
    const PictureFit fit = ShrinkToBox(boxW, 2 * rowH, picture.width(), picture.height(), blnDrawBoxLines);
    QImage imgX = picture;
    // With no row height known the fit is 0 pixels high; the picture then goes in unscaled.
    if (fit.shrink && fit.widthPx > 0 && fit.heightPx > 0)
        imgX = imgX.scaled(fit.widthPx, fit.heightPx, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    vs.setTableCell(widgets::TablePictureFit, lngRow, lngCol, lngRow, lngCol, 0);
    vs.setTableCell(widgets::TableCellPicture, lngRow, lngCol, lngRow, lngCol, imgX);
}

} // namespace reports
