// Probe verbs of the view dialogs and the pick-list pop-up: the summary lines, the format
// dialogs' width, font and grid-line rules.
#include "Probe.h"

#include "grid/frmCardView.h"
#include "grid/frmSummary.h"

namespace {

// "marker:flag": the marker is everything before the last colon.
std::pair<QString, int> markerArg(const QString& text) {
    const int colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon < 0)
        return {text, 0};
    return {text.left(colon), int(probe::number(text.mid(colon + 1)))};
}

int whole(const QStringList& args, int i) { return int(probe::number(probe::arg(args, i))); }

} // namespace

// frmSummary.FieldsLine [marker:1/0 ...]
QZ_PROBE("frmSummary.FieldsLine") {
    std::vector<std::pair<QString, bool>> columns;
    for (const QString& a : args) {
        const auto [marker, visible] = markerArg(a);
        columns.emplace_back(marker, visible != 0);
    }
    return frmSummary::FieldsLine(columns);
}

// frmSummary.GroupsLine [marker:1/-1 ...]
QZ_PROBE("frmSummary.GroupsLine") {
    std::vector<std::pair<QString, int>> members;
    for (const QString& a : args)
        members.push_back(markerArg(a));
    return frmSummary::GroupsLine(members);
}

// frmCardView.WidthText <twips>
QZ_PROBE("frmCardView.WidthText") { return viewformat::WidthText(whole(args, 0)); }

// frmCardView.CardWidth <twips> <box text>
QZ_PROBE("frmCardView.CardWidth") { return viewformat::CardWidth(whole(args, 0), args.value(1)); }

// frmCardView.FontText <size> <name>
QZ_PROBE("frmCardView.FontText") { return viewformat::FontText(probe::number(probe::arg(args, 0)), args.value(1)); }

// frmTableview.GridLineEntry <grid-lines setting> <style>: the entry's text, empty for none.
QZ_PROBE("frmTableview.GridLineEntry") {
    const int entry = viewformat::GridLineEntry(whole(args, 0), whole(args, 1));
    static const char* texts[] = {"No Grid Lines", "Small Dots", "Dashes", "Solid"};
    return entry < 0 ? QString() : QString::fromLatin1(texts[entry]);
}

// frmTableview.GridLines <entry 0-3, -1 none> <preview column> <preview lines> <style>: setting and style.
QZ_PROBE("frmTableview.GridLines") {
    const auto c = viewformat::GridLines(whole(args, 0), args.value(1), whole(args, 2), whole(args, 3));
    return QString::number(c.gridLines) + QLatin1Char(' ') + QString::number(c.style);
}
