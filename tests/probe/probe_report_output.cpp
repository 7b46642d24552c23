// Probe verbs of the report output driver and grid printing.
#include "Probe.h"

#include "reports/GridPrinting.h"
#include "reports/ReportOutput.h"
#include "reports/frmPrintPreview.h"

// frmPrintPreview.PageText <page> <count> <two pages True|False>: the status text.
QZ_PROBE("frmPrintPreview.PageText") {
    return reports::frmPrintPreview::PageText(int(probe::number(probe::arg(args, 0))),
                                              int(probe::number(probe::arg(args, 1))),
                                              probe::arg(args, 2) == QLatin1String("True"));
}

// frmPrintPreview2.PageSetup <lngWidthActual>: the orientation, then the page width in
// twips or "paper" when the paper's width is kept.
QZ_PROBE("frmPrintPreview2.PageSetup") {
    const reports::ReportPageSetup s = reports::PageSetupFor(int(probe::number(probe::arg(args, 0))));
    return QStringList{QString::number(s.orientation),
                       s.width > 0 ? QString::number(s.width) : QStringLiteral("paper")};
}

// frmPrintPreview2.Header <left> <centre 1> <centre 2> <right>: the page header (a carriage
// return shown as "\r").
QZ_PROBE("frmPrintPreview2.Header") {
    return reports::PageHeaderText(args.value(0), args.value(1), args.value(2), args.value(3))
        .replace(QLatin1Char('\r'), QStringLiteral("\\r"));
}

// frmPrintPreview2.Footer <left> <right>: the page footer.
QZ_PROBE("frmPrintPreview2.Footer") { return reports::PageFooterText(args.value(0), args.value(1)); }

// modMain.PrintGridHeader <title> <subtitle>: header part 1 (line break shown as "\r\n"),
// then the job name.
QZ_PROBE("modMain.PrintGridHeader") {
    QString header, job;
    modMain::PrintGridTexts(args.value(0), args.value(1), header, job);
    return QStringList{header.replace(QStringLiteral("\r\n"), QStringLiteral("\\r\\n")), job};
}
