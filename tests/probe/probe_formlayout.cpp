// Probe verbs of the record form's layout arithmetic.
#include "Probe.h"

#include "recordform/form/FormGeometry.h"

namespace {

// Positions count from 0 at the verb's first argument. The value is narrowed to qint32, so it must
// fit that range.
qint32 n(const QStringList& args, int i) { return qint32(probe::number(probe::arg(args, i))); }

QString rect(const recordform::TwipRect& r) {
    return QStringLiteral("%1 %2 %3 %4").arg(r.left).arg(r.top).arg(r.width).arg(r.height);
}

// The test runs on the converted qint32, so any non-zero value counts as set: 1, 2 and -1 are all
// true.
bool flag(const QStringList& args, int i) { return n(args, i) != 0; }

} // namespace

// frmSingle.SetControlDimensions KIND LEFT TOP WIDTH HEIGHT SUBCAT WATERMARK TABSTRIP (element 0)
QZ_PROBE("frmSingle.SetControlDimensions") {
    // SUBCAT is tested with > 0 while the last two arguments go through flag, so -1 is false for
    // SUBCAT but true for WATERMARK or TABSTRIP.
    const recordform::ControlDimensions d = recordform::SetControlDimensions(
        n(args, 0), 0, {n(args, 1), n(args, 2), n(args, 3), n(args, 4)}, n(args, 5) > 0, flag(args, 6), flag(args, 7));
    QStringList out;
    // A control with no array name prints as "control": index 2 at 10, 20 sized 30 by 40 gives
    // "control(2) 10 20 30 40".
    for (const recordform::PlacedControl& p : d.placed)
        out << (p.array.isEmpty() ? QStringLiteral("control") : p.array) + QStringLiteral("(%1) ").arg(p.index) +
                rect(p.rect);
    if (d.sizeRefused)
        out << QStringLiteral("refused");
    // Printed even after "refused", so the last line of the output is the resulting rectangle in
    // either case.
    out << QStringLiteral("out ") + rect(d.out);
    return out;
}

// frmSingle.CenterBottomButtons SCALEWIDTH SCALEHEIGHT DELETEENABLED
QZ_PROBE("frmSingle.CenterBottomButtons") {
    const recordform::BottomButtons b = recordform::CenterBottomButtons(n(args, 0), n(args, 1), flag(args, 2));
    QStringList out{QStringLiteral("btnOk ") + rect(b.ok), QStringLiteral("btnCancel ") + rect(b.cancel),
                    QStringLiteral("btnApply ") + rect(b.apply), QStringLiteral("btnDelete ") + rect(b.del),
                    QStringLiteral("StatusBarBottom ") + (b.statusBarShown ? "True" : "False")};
    // Walking this fixed list keeps the "hidden" lines in one order, however hiddenPanels holds
    // its keys. A key must be listed here to be printed.
    const char* panels[] = {"HelpMessage", "Ok", "sp2", "Cancel", "sp3", "Apply", "sp4", "Delete", "sp5"};
    for (const char* key : panels)
        if (b.hiddenPanels.contains(QString::fromLatin1(key)))
            out << QStringLiteral("hidden ") + QString::fromLatin1(key);
    return out;
}

// recordform.FormSize RIGHT BOTTOM [TABHEIGHT]: width, height, bottom, full bottom
QZ_PROBE("recordform.FormSize") {
    // The size is checked before index 2 is read, so leaving out TABHEIGHT passes 0.
    const recordform::FormSize s = recordform::ContentSize(n(args, 0), n(args, 1), args.size() > 2 ? n(args, 2) : 0);
    return QStringList{QString::number(s.width), QString::number(s.height), QString::number(s.bottom),
                       QString::number(s.fullBottom)};
}

// recordform.PromptCaption PROMPT MUSTINPUT ADDING
QZ_PROBE("recordform.PromptCaption") {
    return recordform::PromptCaption(probe::arg(args, 0), flag(args, 1), flag(args, 2));
}

// recordform.FontSizeText POINTS
QZ_PROBE("recordform.FontSizeText") { return recordform::FontSizeText(probe::number(probe::arg(args, 0))); }

// frmSingle.PlacePageContainer tab X Y W H TITLESHOWN (the page-1 tab row as designed)
// frmSingle.PlacePageContainer notab WIDTH BOTTOM FULLBOTTOM WATERMARK TITLEHEIGHT
QZ_PROBE("frmSingle.PlacePageContainer") {
    // Dropping the mode word lets both branches count from 0: with "tab 10 20 300 40 1", rest[0]
    // is 10 and rest[4] is 1.
    const QStringList rest = args.mid(1);
    recordform::PageContainer p;
    // Case is ignored, and any word other than "tab" takes the no-tab branch.
    if (probe::arg(args, 0).compare(QLatin1String("tab"), Qt::CaseInsensitive) == 0)
        p = recordform::PlacePageContainerTab(
            recordform::TabStripRect({n(rest, 0), n(rest, 1), n(rest, 2), n(rest, 3)}, flag(rest, 4)));
    else
        p = recordform::PlacePageContainerNoTab(n(rest, 0), n(rest, 1), n(rest, 2), flag(rest, 3), n(rest, 4));
    QStringList out;
    // This line depends on the returned hasTab, not on the mode word.
    if (p.hasTab)
        out << QStringLiteral("TabStrip ") + rect(p.tabStrip);
    // The scroll line gives height before width, the reverse of the rectangles' order.
    out << QStringLiteral("picBox(0) ") + rect(p.box)
        << QStringLiteral("scroll %1 %2").arg(p.scrollHeight).arg(p.scrollWidth);
    return out;
}
