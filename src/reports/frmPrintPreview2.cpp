#include "reports/frmPrintPreview2.h"

#include "core/CLang.h"
#include "core/SessionState.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/OwnedWindow.h"
#include "platform/vb/Error.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/pagedoc/PagePdf.h"
#include "platform/widgets/pagedoc/PagePreview.h"
#include "platform/win/WholeFile.h"
#include "reports/CPreviewManual.h"
#include "reports/GridPrinting.h"
#include "reports/ReportOutput.h"
#include "reports/ReportRequest.h"
#include "reports/frmPrintPreviewType.h"

#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QPointer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QStatusBar>

#include <functional>

namespace reports {

namespace {

constexpr int kPrintPreview2TwipsPerPixel = 15;
constexpr int kStatusHeight = 330;

// A file of the run is made by this run alone: an existing one is never written over.
void refuseTaken(const QString& path) {
    if (QFileInfo::exists(path))
        throw vb::Error(58, QStringLiteral("File already exists: ") + path);
}

// Writes the run's file (or, for HTML, its folder of parts) through a copy beside it, put
// in place only when whole and only where nothing is (a kill or a failure leaves nothing
// under its name). A write the user cancelled (`cancelled` set by `write`) leaves nothing
// and says nothing.
void writeNew(const QString& path, const std::function<bool(const QString& temp)>& write, const bool& cancelled,
              bool folder = false) {
    refuseTaken(path);
    const bool written = folder ? win::WriteWholeFolder(path, write, win::Replacing::Never)
                                : win::WriteWhole(path, write, win::Replacing::Never);
    if (!written && !cancelled) {
        refuseTaken(path);
        throw vb::Error(75, QStringLiteral("The export file could not be written: ") + path);
    }
}

} // namespace

frmPrintPreview2::frmPrintPreview2(QWidget* parent)
    : QWidget(parent, Qt::Window), m_doc(std::make_unique<widgets::PageDocument>()) {
    setObjectName(QStringLiteral("frmPrintPreview2"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Print Preview"));
    resize(8820 / kPrintPreview2TwipsPerPixel, 6810 / kPrintPreview2TwipsPerPixel);
    m_preview = new widgets::PagePreview(this);
    m_stbPreview = new QStatusBar(this);
    m_stbPreview->setSizeGripEnabled(false);
}

frmPrintPreview2::~frmPrintPreview2() {
    // The preview holds the document by pointer: let go of it first.
    m_preview->setDocument(nullptr);
}

void frmPrintPreview2::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int bar = kStatusHeight / kPrintPreview2TwipsPerPixel;
    m_preview->setGeometry(0, 0, width(), qMax(0, height() - bar));
    m_stbPreview->setGeometry(0, qMax(0, height() - bar), width(), bar);
}

void frmPrintPreview2::closeEvent(QCloseEvent* event) {
    m_preview->setDocument(nullptr);
    QWidget::closeEvent(event);
}

// The preview has no close button of its own: Escape leaves it, as it leaves a dialog.
void frmPrintPreview2::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && isVisible()) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmPrintPreview2::SetUpPage(widgets::PageDocument& vs, const CPreviewManual& pm, ReportOutputType typView) {
    const ReportPageSetup page = PageSetupFor(pm.lngWidthActual());
    vs.setOrientation(page.orientation);
    const int margin = typView == ReportOutputType::Html ? 20 : 1440; // HTML pages run almost to the edge
    // The paper keeps its size; side margins give way to the widest line (up to the
    // orientation's limit) so no column is cut off.
    const int side = page.width > 0 ? qBound(0, (vs.pageWidth() - page.width) / 2, margin) : margin;
    vs.setMargins(side, margin, side, margin);
    vs.setHeader(PageHeaderText(pm.strHeaderLeft, pm.strHeader1Center, pm.strHeader2Center, pm.strHeaderRight));
    vs.setFooter(PageFooterText(pm.strFooterLeft, pm.strFooterRight));
    vs.startDoc();
    vs.setTextColor(0xff000000);
    vs.setFillColor(0xffffffff);
    vs.setFillStyle(1);
}

void frmPrintPreview2::ShowForm(QWidget* frmParent, CPreviewManual& pm, ado::Connection& objCon, ReportRequest& request,
                                widgets::GridControl* grdGrid) {
    bool chosen = true;
    try {
        // 1. The output type.
        if (pm.blnHideChoices) {
            request.blnGridFitWidth = true;
            request.blnEmailOn = !pm.blnHideEmail;
        } else {
            frmPrintPreviewType chooser;
            chosen = chooser.ShowForm(frmParent, request, pm);
            chooser.close();
            ui::DoEvents();
        }
        const ReportOutputType typView = request.typView;
        if (chosen && typView == ReportOutputType::Grid) {
            // 2. Grid output goes to the grid's own preview.
            if (grdGrid)
                modMain::PrintPreviewGrid(grdGrid, pm.strHeader1Center + QLatin1Char('\r') + pm.strHeader2Center,
                                          pm.strHeader2Center, frmParent, request.blnGridFitWidth);
        } else if (chosen) {
            // 3. The window.
            m_pm = &pm;
            setWindowTitle(modMain::Lang().GetLang(5));
            modMain::PlaceOnWorkArea(this, frmParent);

            // 4. The export target.
            const ReportExportFiles files = ExportFilesFor(typView, pm.strExportDir, pm.strExportPrefix);
            widgets::PageDocument& vs = *m_doc;
            vs.setExportFile(QString());
            vs.setExportFormat(request.exportFormat());
            if (typView == ReportOutputType::Html) {
                refuseTaken(files.folder);
                vs.setHtmlPageCode(0, pm.strHtmlPageCode);
                vs.setHtmlPageCode(1, vs.htmlPageCode(0));
            } else if (typView == ReportOutputType::Word || typView == ReportOutputType::Pdf) {
                refuseTaken(files.written);
            }

            // 5-7. The page, the report, the end of the document (which writes an export).
            // Cancelled in the progress window: no preview opens and no file is written.
            bool cancelled = false;
            const auto render = [&] {
                SetUpPage(vs, pm, typView);
                cancelled = !pm.DoReport(vs, typView);
                if (cancelled)
                    vs.setExportFile(QString());
                vs.endDoc();
            };
            if (typView == ReportOutputType::Word) {
                writeNew(
                    files.written,
                    [&](const QString& temp) {
                        vs.setExportFile(temp);
                        render();
                        const bool whole = !cancelled && vs.lastExportOk() && QFileInfo(temp).size() > 0;
                        vs.setExportFile(QString());
                        return whole;
                    },
                    cancelled);
            } else if (typView == ReportOutputType::Html) {
                // The parts and their pictures fill a new folder beside the chosen one, which
                // takes its name when every part is written: HTML of several pages is written
                // as numbered parts, the first part opened.
                writeNew(
                    files.folder,
                    [&](const QString& temp) {
                        const QString written = QDir(temp).filePath(QFileInfo(files.written).fileName());
                        pm.setExportFile(written);
                        vs.setExportFile(written);
                        render();
                        const ReportExportFiles inTemp = ExportFilesFor(typView, temp, pm.strExportPrefix);
                        const bool whole =
                            !cancelled && vs.lastExportOk() && QFileInfo::exists(OpenedExportFile(typView, inTemp));
                        vs.setExportFile(QString());
                        pm.setExportFile(files.written);
                        return whole;
                    },
                    cancelled, true);
            } else {
                render();
            }
            if (cancelled) {
                m_pm = nullptr;
                close();
                return;
            }

            // 8. PDF.
            if (typView == ReportOutputType::Pdf) {
                widgets::PdfDocumentInfo info;
                info.author = Session().gstrUser + QStringLiteral(", ") + Session().gstrCompanyName;
                info.creator = QStringLiteral("Quillark");
                info.subject = Session().gstrAppTitle;
                info.title = pm.strHeader1Center;
                writeNew(
                    files.written, [&](const QString& temp) { return widgets::writePdf(vs, temp, info); }, false);
            }
            // 9.
            vs.setExportFile(QString());

            // 10. The result.
            const QString opened = OpenedExportFile(typView, files);
            if (!opened.isEmpty()) {
                bool saidWhere = false;
                if (typView == ReportOutputType::Html)
                    saidWhere = RunReportLink(frmParent, QStringLiteral("URL,") + opened);
                else if (request.mailsFile())
                    mailFile(objCon, request, opened, pm);
                else
                    saidWhere = RunReportLink(frmParent, QStringLiteral("DOC,") + opened);
                // The file stays in the archive: the user is told where, to find it again
                // (once: where nothing opened it, the opening said so already).
                if (!saidWhere && (typView == ReportOutputType::Html || !request.mailsFile()))
                    ui::MsgBox(QStringLiteral("The report was saved as ") + QDir::toNativeSeparators(opened) +
                                   QLatin1Char('.'),
                               ui::vbInformation);
            } else {
                m_preview->setDocument(m_doc.get());
                m_preview->setDocumentName(pm.strHeader1Center);
                if (Session().gbInteractive) {
                    if (frmParent)
                        ui::SetOwner(this, frmParent);
                    show();
                } else {
                    setWindowModality(Qt::ApplicationModal);
                    show();
                    QEventLoop loop;
                    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
                    QPointer<frmPrintPreview2> self(this);
                    m_pm = nullptr;
                    loop.exec();
                    if (!self)
                        return;
                }
            }
        }
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Error showing report.\r") + QString::fromUtf8(e.what()), ui::vbExclamation);
    }
    // 11. The end.
    m_pm = nullptr;
    if (!chosen || request.typView != ReportOutputType::Regular || !isVisible())
        close();
}

} // namespace reports

#include "moc_frmPrintPreview2.cpp"
