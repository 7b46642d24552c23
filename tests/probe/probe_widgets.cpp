// Verbs over the widgets' pure helpers.
#include "Probe.h"

#include "platform/vb/DateTime.h"
#include "platform/widgets/common/Mnemonics.h"
#include "platform/widgets/inputs/DateTimePicker.h"
#include "platform/widgets/inputs/NumberEdit.h"
#include "platform/widgets/inputs/TypedValues.h"
#include "platform/widgets/pagedoc/PageDocument.h"
#include "platform/widgets/pagedoc/PagePdf.h"
#include "platform/vb/Format.h"

#include <QLocale>

// PickerFormat <picker format> -> the format in the date-time editor's notation
QZ_PROBE("PickerFormat") { return widgets::PickerFormatToQt(probe::arg(args, 0)); }

// PickerText <picker format> <date> -> the date as a picker with that custom format shows it
QZ_PROBE("PickerText") {
    const QDateTime dt = vb::SerialToDate(probe::dateArg(probe::arg(args, 1)));
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(dt, widgets::PickerFormatToQt(probe::arg(args, 0)));
}

// Caption <literal|stray|plain> <text> -> the text as a data caption (every "&" shown),
// as a tab caption (an "&" that marks nothing shown) or as plain text (markers taken out)
QZ_PROBE("Caption") {
    const QString kind = probe::arg(args, 0), text = probe::arg(args, 1);
    if (kind == QLatin1String("literal"))
        return widgets::literalCaption(text);
    if (kind == QLatin1String("stray"))
        return widgets::captionWithStrayAmpersands(text);
    return widgets::withoutMnemonic(text);
}

// TypedNumber <typed text> [<decimal character> <group separator>] -> the number a number
// field takes for the text (its separators "." and "," unless given), or "refused"
QZ_PROBE("TypedNumber") {
    const QString decimal = args.value(1, QStringLiteral(".")), group = args.value(2, QStringLiteral(","));
    const std::optional<double> n =
        widgets::TypedNumber(probe::arg(args, 0), decimal.isEmpty() ? QChar() : decimal[0], group.isEmpty() ? QChar() : group[0]);
    return n ? QVariant(*n) : QVariant(QStringLiteral("refused"));
}

// TypedDate <typed text> -> the date (and time) a date field or date cell takes for the text,
// as yyyy-MM-dd[ hh:mm:ss], or the refusal ("is not a date...")
QZ_PROBE("TypedDate") {
    const QString typed = probe::arg(args, 0);
    const std::optional<QDateTime> d = widgets::TypedDate(typed);
    if (!d)
        return widgets::DateRefusal(typed);
    return d->time() == QTime(0, 0) ? d->date().toString(Qt::ISODate) : d->toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// FormatShown <number> <format> -> the number as a grid cell or a form field shows it under
// the format: every decimal it holds, however few the format shows
QZ_PROBE("FormatShown") {
    bool ok = false;
    const double v = probe::arg(args, 0).toDouble(&ok);
    return vb::FormatShown(ok ? QVariant(v) : QVariant(probe::arg(args, 0)), probe::arg(args, 1));
}

// PagePdf.Write <path> <rows>: writes a table of that many rows as a PDF at the path, as a
// report's export does; True or False.
QZ_PROBE("PagePdf.Write") {
    QStringList rows;
    for (int r = 1, n = probe::arg(args, 1).toInt(); r <= n; ++r)
        rows << QStringLiteral("Customer %1|Street %1|City|%1.50").arg(r);
    widgets::PageDocument doc;
    doc.startDoc();
    doc.startTable();
    doc.addTable(QStringLiteral("<2000|<2600|<1200|>1200"), QStringLiteral("Customer|Street|City|Total"),
                 rows.join(QLatin1Char(';')));
    doc.endTable();
    doc.endDoc();
    return QLatin1String(widgets::writePdf(doc, probe::arg(args, 0), {}) ? "True" : "False");
}
