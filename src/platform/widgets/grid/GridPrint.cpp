// Printing the grid with options of its own: title, optional subtitle and date on every
// page, then the rows as GridPrinter lays them out.

#include "platform/ui/Dialogs.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/grid/GridPrinter.h"
#include "platform/win/WholeFile.h"

#include <QDate>
#include <QPageLayout>
#include <QLocale>
#include <QPdfWriter>
#include <QPrinter>

namespace widgets {

bool GridControl::printTo(QPagedPaintDevice* device, const GridPrintOptions& opts, QString* error) {
    GridPrinterSettings s;
    s.header[0] = opts.subtitle.isEmpty() ? opts.title : opts.title + QLatin1Char('\n') + opts.subtitle;
    if (opts.printDate)
        s.footer[1] = QLocale(QLocale::English, QLocale::UnitedStates).toString(QDate::currentDate(), "M/d/yyyy");
    s.jobName = opts.subtitle.isEmpty() ? opts.title : opts.subtitle;
    s.page = device->pageLayout();
    s.page.setUnits(QPageLayout::Point);
    s.page.setOrientation(opts.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    return GridPrinter(*this, s, opts.selectedOnly).print(*device, error);
}

bool GridControl::exportPdf(const QString& path, const GridPrintOptions& opts, QString* error) {
    QString why;
    bool cancelled = false;
    // Never half a document under the name the user chose, whatever ends the program.
    const bool written = win::WriteWhole(path, [&](const QString& temp) {
        QPdfWriter pdf(temp);
        pdf.setResolution(300);
        pdf.setTitle(opts.title);
        pdf.setCreator(QStringLiteral("Quillark"));
        QString reason = QStringLiteral("?"); // a cancel empties it
        const bool printed = printTo(&pdf, opts, &reason);
        cancelled = !printed && reason.isEmpty();
        why = printed || cancelled ? QString() : reason;
        return printed;
    });
    // Cancelled by the user: nothing was written, and there is nothing to tell.
    if (!written && error && !cancelled)
        *error = why.isEmpty() ? QStringLiteral("Unable to write ") + path : why;
    return written;
}

bool GridControl::pageSetup() { return ui::PrintSetup(); }

bool GridControl::printGrid(const GridPrintOptions& opts) {
    if (!ui::PrintSetup())
        return false;
    QPrinter printer;
    QString error;
    if (!printTo(&printer, opts, &error)) {
        if (!error.isEmpty()) // empty: the user cancelled it
            ui::MsgBox(error, ui::vbCritical);
        return false;
    }
    return true;
}

} // namespace widgets
