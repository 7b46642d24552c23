// Probe verbs of the query designer: the provider kind, the layouts of its window, and the
// page text of the print preview's fixed-texts mode.
#include "Probe.h"

#include "platform/vb/Convert.h"
#include "reports/frmPrintPreview.h"
#include "tools/querydesigner/frmSQL.h"
#include "tools/querydesigner/modQBDemo.h"

// modQBDemo.GetProviderKind <connection string>: the kind.
QZ_PROBE("modQBDemo.GetProviderKind") { return modQBDemo::GetProviderKind(probe::arg(args, 0)); }

// frmSQL.PageLayout <page inner height> [<diagram share> <grid share>]: the query page's places.
QZ_PROBE("frmSQL.PageLayout") {
    const int h = int(probe::number(probe::arg(args, 0)));
    const double d = args.size() > 2 ? probe::number(args[1]) : 0.35;
    const double g = args.size() > 2 ? probe::number(args[2]) : 0.35;
    const PageLayoutPlaces p = frmSQL::PageLayout(h, d, g);
    return QStringList{
        QStringLiteral("qbDiagramPane1 %1 %2").arg(p.diagramTop).arg(p.diagramHeight),
        QStringLiteral("siSizer1 %1").arg(p.sizer1Top),
        QStringLiteral("qbGridPane1 %1 %2").arg(p.gridTop).arg(p.gridHeight),
        QStringLiteral("siSizer2 %1").arg(p.sizer2Top),
        QStringLiteral("qbSQLPane1 %1 %2").arg(p.sqlTop).arg(p.sqlHeight),
        QStringLiteral("limits %1 %2 %3 %4").arg(p.least1).arg(p.greatest1).arg(p.least2).arg(p.greatest2)};
}

// frmSQL.WindowLayout <inner width> <inner height> <toolbar height> <browser width> <objects True|False>.
QZ_PROBE("frmSQL.WindowLayout") {
    const WindowLayoutPlaces w =
        frmSQL::WindowLayout(int(probe::number(probe::arg(args, 0))), int(probe::number(probe::arg(args, 1))),
                             int(probe::number(probe::arg(args, 2))), int(probe::number(probe::arg(args, 3))),
                             vb::CBool(probe::arg(args, 4)));
    return QStringList{
        QStringLiteral("tabQuery %1 %2 %3 %4").arg(w.tabLeft).arg(w.tabTop).arg(w.tabWidth).arg(w.tabHeight),
        QStringLiteral("szrBrowser %1").arg(w.browserGreatest)};
}

// frmPrintPreview.FixedPageText <page> <count> <two pages True|False>: the fixed mode's page text.
QZ_PROBE("frmPrintPreview.FixedPageText") {
    return reports::frmPrintPreview::FixedPageText(int(probe::number(probe::arg(args, 0))),
                                                   int(probe::number(probe::arg(args, 1))),
                                                   vb::CBool(probe::arg(args, 2)));
}
