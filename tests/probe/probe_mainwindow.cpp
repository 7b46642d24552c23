// Probe verbs of the main window's tools and bars, the sub-grid toolbar, catalog icon
// look-ups and start-page tags. Message boxes print first as "MsgBox: <text>".
#include "Probe.h"
#include "ProbeDialogs.h"

#include "commands/MainTools.h"
#include "commands/SingleToolbar.h"
#include "core/SessionState.h"
#include "mainwindow/CatalogList.h"
#include "mainwindow/PaneLayouts.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/SelectionStatus.h"
#include "branding/editor/StartPageObjects.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/widgets/toolbar/ButtonStrip.h"
#include "platform/widgets/toolbar/ToolbarManager.h"

#include <QMainWindow>

namespace {

// Arguments: system user, designer rights, developer run (1/0), help caption, about
// caption, tips (1/0).
modMain::MainToolConditions conditions(const QStringList& args) {
    modMain::MainToolConditions c;
    c.bSystemUser = args.value(0) == QLatin1String("1");
    c.bSystemMode = args.value(1) == QLatin1String("1");
    c.bRunningFromIDE = args.value(2) == QLatin1String("1");
    c.strHelpCaption = args.value(3);
    c.strAboutCaption = args.value(4);
    c.bTipsExist = args.value(5) == QLatin1String("1");
    return c;
}

} // namespace

// modMain.BuildMainTools <conditions>: one line per tool, "id|caption|tooltip".
QZ_PROBE("modMain.BuildMainTools") {
    probe::PrintingAnswerer boxes;
    QMainWindow window;
    widgets::ToolbarManager host(&window);
    modMain::BuildMainTools(host, modMain::ToolbarImages(), {}, conditions(args));
    QStringList out = boxes.lines;
    for (int i = 1; i <= host.toolCount(); ++i) {
        const widgets::Tool* t = host.toolAt(i);
        // A menu has no tooltip of its own.
        const QString tip = t->kind() == widgets::ToolKind::Menu ? QString() : t->toolTip();
        out << t->id() + QLatin1Char('|') + t->caption() + QLatin1Char('|') + tip;
    }
    return out;
}

// modMain.BuildMainToolbars <conditions>: "name: entries" for each menu and bar.
QZ_PROBE("modMain.BuildMainToolbars") {
    probe::PrintingAnswerer boxes;
    QMainWindow window;
    widgets::ToolbarManager host(&window);
    const modMain::MainToolConditions c = conditions(args);
    modMain::BuildMainTools(host, modMain::ToolbarImages(), {}, c);
    modMain::BuildMainToolbars(host, c);
    QStringList out = boxes.lines;
    for (const char* menu : {"ID_mnuFile", "ID_mnuView", "ID_mnuExpCol", "ID_mnuTools", "ID_mnuHelp"})
        if (host.findTool(QLatin1String(menu)))
            out << QLatin1String(menu) + QStringLiteral(": ") +
                    host.menuEntries(QLatin1String(menu)).join(QLatin1Char(','));
    for (const char* bar : {"TOOL_STANDARD", "TOOL_FILTER"})
        out << QLatin1String(bar) + QStringLiteral(": ") + host.bandEntries(QLatin1String(bar)).join(QLatin1Char(','));
    return out;
}

// modMain.BuildSingleToolbar <style>: "key|style|image|tooltip|width|visible" per entry.
QZ_PROBE("modMain.BuildSingleToolbar") {
    probe::PrintingAnswerer boxes;
    widgets::ButtonStrip strip;
    QList<QPixmap> images = modMain::ToolbarImages().pictures;
    modMain::BuildSingleToolbar(args.value(0), strip, images);
    QStringList out = boxes.lines;
    for (const QString& key : strip.keys()) {
        if (key.isEmpty()) {
            out << QStringLiteral("|separator||||True");
            continue;
        }
        const widgets::StripStyle style = strip.style(key);
        const QString word = style == widgets::StripStyle::Plain ? QStringLiteral("push")
            : style == widgets::StripStyle::Check                ? QStringLiteral("check")
            : style == widgets::StripStyle::Separator            ? QStringLiteral("separator")
            : style == widgets::StripStyle::Placeholder          ? QStringLiteral("placeholder")
                                                                 : QStringLiteral("option");
        const bool placeholder = style == widgets::StripStyle::Placeholder;
        const bool separator = style == widgets::StripStyle::Separator;
        const int image = separator ? 0 : strip.image(key);
        out << QStringList{key,
                           word,
                           image ? QString::number(image) : QString(),
                           separator ? QString() : strip.toolTip(key),
                           placeholder ? QString::number(strip.widthTwips(key)) : QString(),
                           strip.isButtonVisible(key) ? QStringLiteral("True") : QStringLiteral("False")}
                   .join(QLatin1Char('|'));
    }
    return out;
}

namespace {

// <icon> <set 1/0> <icons offered> then key=position pairs for the dictionary.
QVariant iconIndex(const QStringList& args, bool small) {
    probe::PrintingAnswerer boxes;
    SessionState& s = Session();
    vb::Collection<int>& dic = small ? s.gdicSmallIcons : s.gdicLargeIcons;
    dic.Clear();
    s.gintIconMax = int(probe::number(probe::arg(args, 2)));
    for (qsizetype i = 3; i < args.size(); ++i) {
        const QStringList pair = args[i].split(QLatin1Char('='));
        dic.Add(pair.value(1).toInt(), pair.value(0));
    }
    const int icon = int(probe::number(probe::arg(args, 0)));
    const bool system = probe::arg(args, 1) == QLatin1String("1");
    const int index = small ? modMain::GetSmallIconIndex(icon, system) : modMain::GetLargeIconIndex(icon, system);
    return boxes.lines + QStringList{QString::number(index)};
}

} // namespace

QZ_PROBE("modMain.GetSmallIconIndex") { return iconIndex(args, true); }
QZ_PROBE("modMain.GetLargeIconIndex") { return iconIndex(args, false); }

// modMain.ParseTagNumber <value> <default>; "Null" passes Null.
QZ_PROBE("modMain.ParseTagNumber") {
    const QString v = args.value(0);
    const QVariant value = v == QLatin1String("Null") ? QVariant() : QVariant(v);
    return modMain::ParseTagNumber(value, qint32(probe::number(probe::arg(args, 1))));
}

// frmMain.AddCatalogEntries <SC line>: "id|icon|group|True/False|description|name" per entry.
QZ_PROBE("frmMain.AddCatalogEntries") {
    mainwindow::CatalogList list;
    mainwindow::AddCatalogEntries(args.value(0).split(QLatin1Char(',')), list);
    QStringList out;
    for (const mainwindow::CatalogEntry& e : list.entries())
        out << QStringLiteral("%1|%2|%3|%4|%5|%6")
                   .arg(e.id)
                   .arg(e.icon)
                   .arg(e.group)
                   .arg(e.smallIcons ? QStringLiteral("True") : QStringLiteral("False"), e.description, e.name);
    return out;
}

// frmMain.LoadUserViews <connection string> <set 1/0> <user> [statements run first]: per
// key, the key and the array's elements joined by "|".
QZ_PROBE("frmMain.LoadUserViews") {
    ado::Connection conn;
    conn.Open(probe::arg(args, 0));
    for (qsizetype i = 3; i < args.size(); ++i)
        conn.Execute(args[i]);
    vb::Collection<QVariant> views;
    if (!mainwindow::LoadUserViews(conn, views, args.value(1) == QLatin1String("1"), args.value(2)))
        return QStringList{QStringLiteral("not opened")};
    QStringList out;
    const QString prefix = args.value(1) == QLatin1String("1") ? QStringLiteral("S") : QStringLiteral("K");
    for (const QVariant& v : views) {
        QStringList parts{prefix + v.toList().value(0).toString()};
        for (const QVariant& x : v.toList())
            parts << x.toString();
        out << parts.join(QLatin1Char('|'));
    }
    return out;
}

// frmMain.LayoutTitlePane <pane width> <pane height> <home width> <P> <title width>
// <title height> <tab-row height> (twips): one line per control placed, in order.
QZ_PROBE("frmMain.LayoutTitlePane") {
    mainwindow::TitlePaneSizes s;
    s.width = args.value(0).toInt();
    s.height = args.value(1).toInt();
    s.homeWidth = args.value(2).toInt();
    s.p = args.value(3).toInt();
    s.titleWidth = args.value(4).toInt();
    s.titleHeight = args.value(5).toInt();
    s.tabRowHeight = args.value(6).toInt();
    QStringList out;
    for (const mainwindow::PanePlacement& p : mainwindow::TitlePanePlacements(s))
        out << p.control + QLatin1Char(' ') +
                (p.moveOnly ? QStringLiteral("%1,%2").arg(p.left).arg(p.top)
                            : QStringLiteral("%1,%2,%3,%4").arg(p.left).arg(p.top).arg(p.width).arg(p.height));
    return out;
}

// frmMain.GetDatabasePath <connection string>: the ".mdb" file it names, or an empty line.
QZ_PROBE("frmMain.GetDatabasePath") {
    probe::PrintingAnswerer boxes;
    return boxes.lines + QStringList{frmMain::GetDatabasePath(args.value(0))};
}

// frmMain.ReseedAutoNumbers <connection string> [statements...]: runs the statements, then
// re-seeds and prints each re-seeding statement.
QZ_PROBE("frmMain.ReseedAutoNumbers") {
    probe::PrintingAnswerer boxes;
    ado::Connection c;
    c.Open(args.value(0));
    for (const QString& sql : args.mid(1))
        c.Execute(sql);
    return boxes.lines + frmMain::ReseedAutoNumbers(c);
}

// frmMain.StartPageLink <button tag>: the link text its click performs, FILTER|catalog|
// field|operator|value for a filter button, an empty line when it does nothing.
QZ_PROBE("frmMain.StartPageLink") {
    const mainwindow::StartPageLinkAction a = mainwindow::StartPageLink(args.value(0));
    if (a.filter)
        return QStringList{QStringLiteral("FILTER|%1|%2|%3|%4").arg(a.catalog).arg(a.field, a.op, a.value)};
    return QStringList{a.link};
}

// frmMain.SelectionStatusText <selected> <rows in the grid> <text shown before>: the
// "Status" text after the catalog grid's selection changed.
QZ_PROBE("frmMain.SelectionStatusText") {
    return QStringList{mainwindow::SelectionStatusText(int(probe::number(probe::arg(args, 0))),
                                                       int(probe::number(probe::arg(args, 1))), args.value(2))};
}
