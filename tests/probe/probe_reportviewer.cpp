// Probe verbs of the report viewer: its link lists, the formula texts and waits it gives a
// report, the page setup's conversions, and its toolbar: the zoom box, the page display,
// the bands and the tools.
#include "Probe.h"
#include "ProbeDialogs.h"

#include "platform/widgets/toolbar/ToolbarManager.h"
#include "tools/reportviewer/RepViewTools.h"
#include "tools/reportviewer/ReportSettings.h"
#include "tools/reportviewer/frmPageSetup.h"
#include "tools/reportviewer/frmRepView.h"

#include <QMainWindow>

using namespace reportviewer;

namespace {

// A window with the viewer's tools freshly built for the text settings given.
struct BuiltTools {
    explicit BuiltTools(const ReportSettings& s = ReportSettings()) : tlb(&window) {
        BuildTools(tlb, s);
        BuildToolbars(tlb);
        FillZoomList(tlb);
    }
    QMainWindow window;
    widgets::ToolbarManager tlb;
};

QString ids(const QStringList& entries) {
    QStringList out;
    for (const QString& e : entries)
        out << (e == QLatin1String("-") ? QStringLiteral("separator") : e);
    return out.join(QLatin1Char(' '));
}

} // namespace

// CRunRep.LinkFields <index>:<value>...: LoadField in that order on a new store, then
// "top <n>" and one line per entry.
QZ_PROBE("CRunRep.LinkFields") {
    QStringList list;
    int top = -1;
    for (const QString& a : args) {
        const qsizetype colon = a.indexOf(QLatin1Char(':'));
        StoreLinkEntry(list, top, int(probe::number(a.left(colon))), colon < 0 ? QString() : a.mid(colon + 1));
    }
    return QStringList{QStringLiteral("top %1").arg(top)} + list;
}

// frmRepView.FormulaText <formula field name> <value>: the formula text the field gets when
// every setting holds the value, or "(unchanged)".
QZ_PROBE("frmRepView.FormulaText") {
    ReportSettings s;
    const QString value = args.value(1);
    s.DisplayName = s.CompanyName = s.ParamTwo = s.ParamThree = s.ValueOne = s.ValueTwo = s.ValueThree = value;
    return FormulaText(probe::arg(args, 0), s).value_or(QStringLiteral("(unchanged)"));
}

// frmRepView.WaitSeconds <formula text>: the flush wait in seconds.
QZ_PROBE("frmRepView.WaitSeconds") { return WaitSeconds(args.value(0)); }

// frmPageSetup.MarginText <twips> and frmPageSetup.MarginTwips <text>.
QZ_PROBE("frmPageSetup.MarginText") { return frmPageSetup::MarginText(int(probe::number(probe::arg(args, 0)))); }
QZ_PROBE("frmPageSetup.MarginTwips") { return frmPageSetup::MarginTwips(args.value(0)); }

// frmRepView.ZoomText <text>: "zoom <n>", "entry <i> zoom <value>" or "none".
QZ_PROBE("frmRepView.ZoomText") {
    const ZoomRequest r = ZoomForText(args.value(0));
    switch (r.kind) {
        case ZoomRequest::Percent: return QStringLiteral("zoom %1").arg(r.zoom);
        case ZoomRequest::Entry: return QStringLiteral("entry %1 zoom %2").arg(r.entry).arg(r.zoom);
        case ZoomRequest::None: break;
    }
    return QStringLiteral("none");
}

// frmRepView.PageDisplay <last> <final> <current> <record count> <single text> <multiple text>:
// the page display once on fresh tools.
QZ_PROBE("frmRepView.PageDisplay") {
    ReportSettings s;
    s.TextItemSelectedSingle = args.value(4);
    s.TextItemSelectedMultiple = args.value(5);
    BuiltTools built(s);
    PagePosition at;
    at.last = int(probe::number(probe::arg(args, 0)));
    at.final = probe::arg(args, 1).compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
    at.current = int(probe::number(probe::arg(args, 2)));
    at.recordCount = args.value(3);
    QString status;
    UpdatePageDisplay(built.tlb, s, at, status);
    const widgets::Tool* page = built.tlb.tool(QStringLiteral("ID_CURRENT_PAGE"));
    QStringList out{QStringLiteral("caption ") + page->caption(), QStringLiteral("page ") + page->text()};
    for (const char* id : {"ID_VCR_FIRST", "ID_VCR_PREV", "ID_VCR_NEXT", "ID_VCR_LAST"})
        out << QStringLiteral("%1 %2").arg(QLatin1String(id),
                                           built.tlb.tool(QLatin1String(id))->isEnabled() ? QStringLiteral("True")
                                                                                          : QStringLiteral("False"));
    return out << QStringLiteral("status ") + status;
}

// frmRepView.Bands: each band and menu in creation order with its placed tools.
QZ_PROBE("frmRepView.Bands") {
    BuiltTools built;
    QStringList out;
    const QString menuBar = QStringLiteral("TOOL_MENU");
    out << menuBar + QStringLiteral(": ") + ids(built.tlb.bandEntries(menuBar));
    for (const QString& menu : built.tlb.bandEntries(menuBar))
        out << menu + QStringLiteral(": ") + ids(built.tlb.menuEntries(menu));
    const QString standard = QStringLiteral("TOOL_STANDARD");
    out << standard + QStringLiteral(": ") + ids(built.tlb.bandEntries(standard));
    return out;
}

// frmRepView.Tools <TextFile> <TextFilePageSetup> <TextFilePrint> <TextFileExit> <TextView>:
// per tool "<id>|<caption>|<tooltip>|<shortcut>".
QZ_PROBE("frmRepView.Tools") {
    ReportSettings s;
    s.TextFile = args.value(0);
    s.TextFilePageSetup = args.value(1);
    s.TextFilePrint = args.value(2);
    s.TextFileExit = args.value(3);
    s.TextView = args.value(4);
    BuiltTools built(s);
    QStringList out;
    for (int i = 1; i <= built.tlb.toolCount(); ++i) {
        const widgets::Tool* t = built.tlb.toolAt(i);
        out << QStringList{t->id(), t->caption(), t->toolTip(), t->shortcut().toString(QKeySequence::PortableText)}
                   .join(QLatin1Char('|'));
    }
    return out;
}
