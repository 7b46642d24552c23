/*
 * Previews a picture of the schedule under a one-line header, and prints it or saves it as PDF.
 * LayoutPage stores the font, header texts and picture and asks the preview to refresh; the
 * preview then calls renderPage, which draws from that stored state. Printing and SavePdf go
 * through the same renderPage, so all outputs share one layout. One window at a time is kept,
 * reached through instance and existing.
 */
#include "controls/schedule/frmPrint.h"

#include "controls/schedule/ScheduleDates.h"
#include "platform/ui/Dialogs.h"
#include "platform/win/WholeFile.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>

namespace {
// Becomes null by itself when the window is deleted, which closing does.
QPointer<frmPrint> g_window;
constexpr int kPrintTwipsPerPixel = 15;
} // namespace

// Modes 1 to 7 are landscape and 8 is portrait. Any other mode leaves the orientation unset, and
// LayoutPage then keeps what the printer had. Mode 7 is headed by month and year, the rest by the
// long date.
frmPrint::PageSpec frmPrint::pageSpec(int ViewMode, double datDate, const QString& strTitle, const QLocale& locale) {
    PageSpec spec;
    spec.right = strTitle;
    if (ViewMode >= 1 && ViewMode <= 7)
        spec.orientation = QPageLayout::Landscape;
    else if (ViewMode == 8)
        spec.orientation = QPageLayout::Portrait;
    spec.left = ViewMode == 7 ? ScheduleDates::monthYear(datDate, locale) : ScheduleDates::longDate(datDate, locale);
    return spec;
}

// The owner matters just when a window is created; an open one is returned as it is.
frmPrint* frmPrint::instance(QWidget* owner) {
    if (!g_window)
        g_window = new frmPrint(owner);
    return g_window;
}

frmPrint* frmPrint::existing() { return g_window; }

frmPrint::frmPrint(QWidget* owner) : QMainWindow(owner ? owner->window() : nullptr, Qt::Window) {
    // Closing deletes the window, so the next call of instance builds a fresh one.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Print Schedule"));
    setWindowIcon(QIcon::fromTheme(QStringLiteral("document-print-preview")));
    m_printer = new QPrinter(QPrinter::HighResolution);
    m_prt = new QPrintPreviewWidget(m_printer, this);
    setCentralWidget(m_prt);
    auto* bar = addToolBar(tr("Print"));
    bar->setMovable(false);
    bar->addAction(QIcon::fromTheme(QStringLiteral("document-print")), tr("Print..."), this, &frmPrint::printPage);
    bar->addAction(QIcon::fromTheme(QStringLiteral("document-save-as")), tr("Save as PDF..."), this,
                   &frmPrint::savePdfAs);
    bar->addSeparator();
    bar->addAction(QIcon::fromTheme(QStringLiteral("zoom-in")), tr("Zoom in"), m_prt, [this] { m_prt->zoomIn(); });
    bar->addAction(QIcon::fromTheme(QStringLiteral("zoom-out")), tr("Zoom out"), m_prt, [this] { m_prt->zoomOut(); });
    bar->addAction(QIcon::fromTheme(QStringLiteral("zoom-fit-best")), tr("Whole page"), m_prt,
                   [this] { m_prt->fitInView(); });
    setStatusBar(new QStatusBar(this));
    connect(m_prt, &QPrintPreviewWidget::paintRequested, this, &frmPrint::renderPage);
    // Restored: 6435 x 4770 twips, centred on the owner.
    const QSize restored(6435 / kPrintTwipsPerPixel, 4770 / kPrintTwipsPerPixel);
    // The owner's position is converted to screen coordinates because this is a window of its own.
    // 6435 x 4770 twips at 15 per pixel make 429 x 318 pixels.
    const QRect around = owner ? QRect(owner->mapToGlobal(QPoint(0, 0)), owner->size())
                               : QGuiApplication::primaryScreen()->availableGeometry();
    setGeometry(QRect(around.center() - QPoint(restored.width() / 2, restored.height() / 2), restored));
}

void frmPrint::ShowForm(const QImage& picScreen, int ViewMode, double datDate, const QString& strTitle,
                        const QFont& curFont) {
    m_prt->setVisible(true);
    LayoutPage(picScreen, ViewMode, datDate, strTitle, curFont);
    // The geometry set in the constructor remains the size the window returns to when it is no
    // longer maximized.
    showMaximized();
    raise();
    activateWindow();
}

void frmPrint::LayoutPage(const QImage& picScreen, int ViewMode, double datDate, const QString& strTitle,
                          const QFont& curFont) {
    try {
        m_font = curFont;
        m_spec = pageSpec(ViewMode, datDate, strTitle, locale());
        if (m_spec.orientation)
            m_printer->setPageOrientation(*m_spec.orientation);
        // Pages are drawn again later, for instance on printing, so the window keeps its own deep
        // copy of the pixels.
        m_picture = picScreen.copy();
        // Comes last, since it triggers renderPage, which reads the fields set above.
        m_prt->updatePreview();
    } catch (const std::exception& e) {
        ui::MsgBox(QString::fromUtf8(e.what())); // the description alone, with OK
    }
}

void frmPrint::renderPage(QPrinter* printer) {
    QPainter p(printer);
    // The printer's origin is the corner of the printable area, so the page below starts at 0, 0
    // and takes just the size from here.
    const QRect area = printer->pageLayout().paintRectPixels(printer->resolution());
    const QRect page(0, 0, area.width(), area.height());
    QFont font = m_font;
    p.setFont(font);
    // Two text lines, one for the header and one as a gap: with a line height of 100 pixels the
    // picture starts at 200.
    const int headerHeight = p.fontMetrics().height() * 2;
    const QRect header(page.left(), page.top(), page.width(), p.fontMetrics().height());
    p.drawText(header, Qt::AlignLeft | Qt::AlignVCenter, m_spec.left);
    p.drawText(header, Qt::AlignRight | Qt::AlignVCenter, m_spec.right);
    // Without a picture the page holds the header alone.
    if (m_picture.isNull())
        return;
    const QRect room(page.left(), page.top() + headerHeight, page.width(), page.height() - headerHeight);
    QSize size = m_picture.size();
    // Fits the picture into the room without distortion. One of 800 x 400 in a room of 4000 x 1000
    // becomes 2000 x 1000, and the centring below moves it 1000 to the right.
    size.scale(room.size(), Qt::KeepAspectRatio);
    const QRect target(room.left() + (room.width() - size.width()) / 2, room.top(), size.width(), size.height());
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, m_picture);
}

// Writes to the temporary path it is given and reports success by a non-empty file. Orientation
// and paper size are copied from m_printer so the PDF matches the preview.
bool frmPrint::SavePdf(const QString& path) {
    return win::WriteWhole(path, [&](const QString& temp) {
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setOutputFileName(temp);
        pdf.setPageOrientation(m_printer->pageLayout().orientation());
        pdf.setPageSize(m_printer->pageLayout().pageSize());
        // The painter inside ends when this returns, which completes the file before its size is
        // read.
        renderPage(&pdf);
        return QFileInfo(temp).size() > 0;
    });
}

// The dialog changes m_printer itself, and the preview prints to that same printer.
void frmPrint::printPage() {
    QPrintDialog dialog(m_printer, this);
    if (dialog.exec() == QDialog::Accepted)
        m_prt->print();
}

void frmPrint::savePdfAs() {
    const QString path = ui::GetSaveFileName(tr("Save as PDF"), QStringLiteral("PDF files (*.pdf)|*.pdf"));
    // An empty path means no file was chosen and passes without a message.
    if (!path.isEmpty() && !SavePdf(path))
        ui::MsgBox(tr("The PDF file could not be written."));
}

#include "moc_frmPrint.cpp"
