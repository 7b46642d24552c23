/*
 * Prints a grid on paper or shows it in a preview window, in both cases through a GridPrinter
 * built from the same settings function. PrintGrid builds the texts, the settings and the printer,
 * asks the user with the print dialog and then prints. PrintPreviewGrid works the other way round:
 * it opens and places the window first, then builds the printer and hands it over to the window's
 * preview control. Both end an exception in a message box.
 */
#include "reports/GridPrinting.h"

#include "core/ColourHelpers.h"
#include "core/SessionState.h"
#include "core/StartUp.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Format.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/grid/GridPrintPreview.h"
#include "platform/widgets/grid/GridPrinter.h"
#include "reports/frmPrintPreview.h"

#include <QDate>
#include <QEventLoop>
#include <QPointer>
#include <QPrinter>

namespace modMain {

namespace {

QString mediumDate() { return vb::Format(QVariant(QDate::currentDate()), QStringLiteral("Medium Date")); }

} // namespace

void PrintGridTexts(const QString& strTitle, const QString& strSubTitle, QString& header, QString& jobName) {
    // Title "Parts" with subtitle "Open" gives a two-line header and the job name "Open"; with no
    // subtitle both are "Parts".
    header = strSubTitle.isEmpty() ? strTitle : strTitle + QStringLiteral("\r\n") + strSubTitle;
    jobName = strSubTitle.isEmpty() ? strTitle : strSubTitle;
}

widgets::GridPrinterSettings GridPrintSettings(const QString& header, const QString& jobName, bool fitWidth) {
    widgets::GridPrinterSettings s;
    s.printColumnHeaders = true;
    s.printGroupRows = true;
    s.header[0] = header;
    s.footer[1] = mediumDate();
    s.fitWidth = fitWidth;
    s.jobName = jobName;
    return s;
}

void PrintGrid(widgets::GridControl* grid, const QString& strTitle, const QString& strSubTitle, bool blnAll) {
    try {
        if (!grid)
            return;
        QString header, job;
        PrintGridTexts(strTitle, strSubTitle, header, job);
        // The last argument limits the printer to the selected rows, hence the negation of blnAll.
        const widgets::GridPrinter printer(*grid, GridPrintSettings(header, job, true), !blnAll);
        QPrinter device;
        // Layout and name are set before the dialog opens, so it starts from the grid's own page.
        device.setPageLayout(printer.settings().page);
        device.setDocName(job);
        if (!ui::PrintDialog(&device))
            return;
        QString error;
        if (!printer.print(device, &error) && !error.isEmpty()) // empty: cancelled
            ui::MsgBox(error, ui::vbExclamation, Session().gstrAppTitle);
    } catch (const std::exception& e) {
        ui::MsgBox(QString::fromUtf8(e.what()), ui::vbExclamation, Session().gstrAppTitle);
    }
}

void PlaceOnWorkArea(QWidget* form, QWidget* frmOwner) {
    // 1440 twips per inch at 96 pixels per inch: a work area 28800 twips wide becomes 1920 pixels.
    constexpr int kTwipsPerPixel = 15;
    try {
        int left = 0, top = 0, width = 0, height = 0;
        GetWorkArea(left, top, width, height);
        if (width > 0 && height > 0)
            form->setGeometry(left / kTwipsPerPixel, top / kTwipsPerPixel, width / kTwipsPerPixel,
                              height / kTwipsPerPixel);
        // The flag is added to the present state, so other window states are kept.
        if (frmOwner && frmOwner->isMaximized())
            form->setWindowState(form->windowState() | Qt::WindowMaximized);
    } catch (const std::exception&) {
        // The window stays where it opened, at its own size: all of it is still there to use.
    }
}

void PrintPreviewGrid(widgets::GridControl* grid, const QString& strHeader, const QString& strText, QWidget* frmOwner,
                      bool blnFitWidth) {
    // Turns null when the window is destroyed, which can happen while events run below; that is
    // why the later steps test it again.
    QPointer<reports::frmPrintPreview> form;
    try {
        if (!grid)
            return;
        form = new reports::frmPrintPreview(Session().gbInteractive ? frmOwner : frmBase());
        PlaceOnWorkArea(form, frmOwner);
        if (!Session().gbInteractive)
            form->setWindowModality(Qt::ApplicationModal);
        form->show();
        ui::DoEvents();
        ui::WaitCursor wait;
        // A single selected row counts as no selection, and the whole grid is previewed.
        const bool selectedOnly = grid->selectedRows().size() > 1;
        auto printer = std::make_unique<widgets::GridPrinter>(*grid, GridPrintSettings(strHeader, strText, blnFitWidth),
                                                              selectedOnly);
        // Ended by hand, because the event loop below can run for as long as the window is open.
        wait.reset();
        if (printer->cancelled()) {
            if (form)
                form->close();
            return;
        }
        if (form)
            form->GEXPreview1->setPrinter(std::move(printer));
        if (form && !Session().gbInteractive) {
            // Modal over the base window of a single-catalog start: wait until it closes.
            QEventLoop loop;
            // The loop ends on destruction, not on closing or hiding, so the window has to be
            // deleted when it closes.
            QObject::connect(form, &QObject::destroyed, &loop, &QEventLoop::quit);
            loop.exec();
        }
    } catch (const std::exception& e) {
        ui::MsgBox(QString::fromUtf8(e.what()), ui::vbExclamation);
        if (form)
            form->close();
    }
}

} // namespace modMain
