// Probe verbs of the page data of type-M catalogs.
#include "Probe.h"

#include "richtext/CGenerateHTML.h"

// CGenerateHTML.MakePageData CATID SYSTEM LINE...: the lines are joined by CR LF; the
// output is the page data's lines.
QZ_PROBE("CGenerateHTML.MakePageData") {
    const QString text =
        CGenerateHTML::MakePageData(qint32(probe::number(probe::arg(args, 0))), probe::number(probe::arg(args, 1)) != 0,
                                    args.mid(2).join(QStringLiteral("\r\n")));
    return text.split(QStringLiteral("\r\n"));
}
