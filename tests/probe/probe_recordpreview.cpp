// Probe verbs of the record's print preview: date-picker formats as value formats, and
// where the record report starts its lines.
#include "Probe.h"

#include "recordform/form/RecordPreviewFields.h"

// recordform.PickerFormatToVb FORMAT: the picker's custom format as a value format.
QZ_PROBE("recordform.PickerFormatToVb") { return recordform::PickerFormatToVb(probe::arg(args, 0)); }

// recordform.PreviewLines TOP:PAGE ...: per field in order, True when it starts a new line.
QZ_PROBE("recordform.PreviewLines") {
    recordform::PreviewLineBreaker lines;
    QStringList out;
    for (const QString& a : args) {
        const QStringList parts = a.split(QLatin1Char(':'));
        const qint32 top = qint32(probe::number(parts.value(0)));
        const qint32 page = parts.size() > 1 ? qint32(probe::number(parts.at(1))) : 1;
        out << (lines.StartsLine(top, page) ? QStringLiteral("True") : QStringLiteral("False"));
    }
    return out;
}

// recordform.MaskedPreviewText TEXT MASK: a masked field's text as the preview prints it.
QZ_PROBE("recordform.MaskedPreviewText") {
    return recordform::MaskedPreviewText(probe::arg(args, 0), probe::arg(args, 1));
}
