// Probe verbs of the view dialogs and the pick-list pop-up: the summary lines, the format
// dialogs' width, font and grid-line rules.
#include "Probe.h"

#include "grid/frmCardView.h"
#include "grid/frmNowShowing.h"
#include "grid/frmSummary.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Variant.h"

namespace {

// "marker:flag": the marker is everything before the last colon.
std::pair<QString, int> markerArg(const QString& text) {
    const int colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon < 0)
        return {text, 0};
    return {text.left(colon), int(probe::number(text.mid(colon + 1)))};
}

int viewdlgWhole(const QStringList& args, int i) { return int(probe::number(probe::arg(args, i))); }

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
QZ_PROBE("frmCardView.WidthText") { return viewformat::WidthText(viewdlgWhole(args, 0)); }

// frmCardView.CardWidth <twips> <box text>
QZ_PROBE("frmCardView.CardWidth") { return viewformat::CardWidth(viewdlgWhole(args, 0), args.value(1)); }

// frmCardView.FontText <size> <name>
QZ_PROBE("frmCardView.FontText") { return viewformat::FontText(probe::number(probe::arg(args, 0)), args.value(1)); }

// frmTableview.GridLineEntry <grid-lines setting> <style>: the entry's text, empty for none.
QZ_PROBE("frmTableview.GridLineEntry") {
    const int entry = viewformat::GridLineEntry(viewdlgWhole(args, 0), viewdlgWhole(args, 1));
    static const char* texts[] = {"No Grid Lines", "Small Dots", "Dashes", "Solid"};
    return entry < 0 ? QString() : QString::fromLatin1(texts[entry]);
}

// frmTableview.GridLines <entry 0-3, -1 none> <preview column> <preview lines> <style>: setting and style.
QZ_PROBE("frmTableview.GridLines") {
    const auto c = viewformat::GridLines(viewdlgWhole(args, 0), args.value(1), viewdlgWhole(args, 2), viewdlgWhole(args, 3));
    return QString::number(c.gridLines) + QLatin1Char(' ') + QString::number(c.style);
}

// frmNowShowing.PickValue <field kind> <value, "Null", "Empty" or #m/d/yyyy#>: the value
// written ("text <t>", "value <v>", "colour <v>") or none.
QZ_PROBE("frmNowShowing.PickValue") {
    const QString text = args.value(1);
    QVariant value = text;
    if (text == QLatin1String("Null"))
        value = vb::Null();
    else if (text == QLatin1String("Empty"))
        value = QVariant();
    else if (text.startsWith(QLatin1Char('#')) && text.endsWith(QLatin1Char('#')) && text.size() > 2)
        value = vb::SerialToDate(probe::dateArg(text));
    const nowshowing::PickWrite w = nowshowing::PickValue(viewdlgWhole(args, 0), value);
    if (!w.writes)
        return QStringLiteral("none");
    static const char* targets[] = {"text", "value", "colour"};
    return QString::fromLatin1(targets[w.target]) + QLatin1Char(' ') + vb::CStr(w.value);
}

// frmNowShowing.FindFilter <first field> <text>
QZ_PROBE("frmNowShowing.FindFilter") { return nowshowing::FindFilter(args.value(0), args.value(1)); }

// frmNowShowing.PlaceUnderField <field left> <field bottom> <field height> <width> <height>
// <work width> <work height> <monitors>: left and top.
QZ_PROBE("frmNowShowing.PlaceUnderField") {
    const QPoint p = nowshowing::PlaceUnderField(viewdlgWhole(args, 0), viewdlgWhole(args, 1), viewdlgWhole(args, 2), viewdlgWhole(args, 3),
                                                 viewdlgWhole(args, 4), viewdlgWhole(args, 5), viewdlgWhole(args, 6), viewdlgWhole(args, 7));
    return QString::number(p.x()) + QLatin1Char(' ') + QString::number(p.y());
}
