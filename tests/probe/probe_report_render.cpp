// Probe verbs of the report renderer: colour texts, HTML page breaks and table formats.
#include "Probe.h"

#include "platform/widgets/pagedoc/PageDocument.h"
#include "reports/CPreviewManual.h"
#include "reports/ReportOutputType.h"

using reports::CPreviewManual;

// CPreviewManual.ColorToHex <value>: text, fill and text colour (decimal)
QZ_PROBE("CPreviewManual.ColorToHex") {
    QString hex;
    int back = 0, fore = 0;
    CPreviewManual::ColorToHex(args.value(0), hex, back, fore);
    return QStringList{hex, QString::number(back), QString::number(fore)};
}

// CPreviewManual.NewReportPage <y> <row height>: the HTML written
QZ_PROBE("CPreviewManual.NewReportPage") {
    CPreviewManual pm;
    pm.AddNxtRep(0, 0, nullptr);
    pm.Reports[0].Sections[0].lngRowHeight = args.value(1).toInt();
    pm.setOutputType(reports::ReportOutputType::Html);
    widgets::PageDocument vs;
    vs.startDoc();
    vs.setCurrentY(args.value(0).toDouble());
    pm.NewReportPage(vs, 0, 0);
    QString html;
    for (const auto& item : vs.stream())
        if (item.kind == widgets::PageStreamItem::RawHtml)
            html += item.text;
    return html;
}

// CPreviewManual.CalcHeaderString <caption:width:L|R>...: format and headings
QZ_PROBE("CPreviewManual.CalcHeaderString") {
    CPreviewManual pm;
    pm.AddNxtRep(0, 0, nullptr);
    pm.SetSecType(0, 0, reports::SecDetail);
    for (const QString& a : args) {
        const QStringList p = a.split(QLatin1Char(':'));
        const int f = pm.AddFld(p.value(0), p.value(0), 0, reports::FieldText, 0, p.value(1).toInt(), 300, false, false,
                                false, QString(), p.value(2) == QLatin1String("R"), QString(), QString());
        pm.AddFldToSec(0, 0, f);
    }
    QString format, header;
    pm.CalcHeaderString(0, format, header);
    return QStringList{format, header};
}

// CPreviewManual.PictureNames <export file> <f|p...>: the picture file (f) and link page (p)
// names handed out in turn
QZ_PROBE("CPreviewManual.PictureNames") {
    CPreviewManual pm;
    pm.setExportFile(args.value(0));
    QStringList out;
    for (const QChar c : args.value(1))
        out << (c == QLatin1Char('p') ? pm.NextPicturePageName() : pm.NextPictureFileName());
    return out;
}

// CPreviewManual.ShrinkToBox <box w> <box h> <picture w px> <picture h px> <box lines>:
// "Wpx Hpx", then whether the picture shrinks
QZ_PROBE("CPreviewManual.ShrinkToBox") {
    const auto fit = CPreviewManual::ShrinkToBox(args.value(0).toInt(), args.value(1).toInt(), args.value(2).toInt(),
                                                 args.value(3).toInt(), args.value(4) == QLatin1String("True"));
    return QStringList{QStringLiteral("%1 %2").arg(fit.widthPx).arg(fit.heightPx),
                       fit.shrink ? QStringLiteral("True") : QStringLiteral("False")};
}
