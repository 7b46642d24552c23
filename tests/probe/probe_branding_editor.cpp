// Probe verbs of the branding editor: start-page object tags, status hints, the Edit menu.
#include "Probe.h"

#include "branding/editor/StartPageTags.h"

// kind, text: the empty tag of the kind.
QZ_PROBE("frmBrandingEditor.NewObjectTag") {
    return QStringList{branding::NewObjectTag(int(probe::number(probe::arg(args, 0))), probe::arg(args, 1))};
}

// fields: the joined tag.
QZ_PROBE("frmBrandingEditor.JoinTag") { return QStringList{branding::JoinTag(args)}; }

// tag, field, value: the tag with the field set.
QZ_PROBE("frmBrandingEditor.SetTagField") {
    return QStringList{
        branding::SetTagField(probe::arg(args, 0), int(probe::number(probe::arg(args, 1))), probe::arg(args, 2))};
}

// view: the status bar's hint.
QZ_PROBE("frmBrandingEditor.StatusHint") {
    return QStringList{branding::StatusHint(int(probe::number(probe::arg(args, 0))))};
}

// undo kind, redo kind, can copy, can paste (1/0): "caption|True" or "caption|False" per
// item, separators as "-".
QZ_PROBE("frmBrandingEditor.EditMenu") {
    QStringList out;
    const auto items =
        branding::EditMenuItems(int(probe::number(probe::arg(args, 0))), int(probe::number(probe::arg(args, 1))),
                                probe::arg(args, 2) == QLatin1String("1"), probe::arg(args, 3) == QLatin1String("1"));
    for (const auto& item : items)
        out << (item.caption.isEmpty()
                    ? QStringLiteral("-")
                    : item.caption + (item.enabled ? QStringLiteral("|True") : QStringLiteral("|False")));
    return out;
}

// kind, link type: "name top" per frame shown, from the top, then the scrollable area's
// "width height".
QZ_PROBE("frmBrandingEditor.PanelLayout") {
    int width = 0, height = 0;
    QStringList out;
    for (const auto& frame : branding::PanelLayout(int(probe::number(probe::arg(args, 0))),
                                                   int(probe::number(probe::arg(args, 1))), width, height))
        out << frame.name + QLatin1Char(' ') + QString::number(frame.top);
    out << QString::number(width) + QLatin1Char(' ') + QString::number(height);
    return out;
}
