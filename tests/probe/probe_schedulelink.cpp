// Verbs of the schedule link: its settings row, the scheduling toolbar, tool tips and a
// catalog's rows filled into the schedule.
// Messages print first as "MsgBox: " lines; times hh:nn on the 24-hour clock.
#include "Probe.h"
#include "ProbeDialogs.h"

#include "catalog/ConfigSchema.h"
#include "catalog/build/BuildDriver.h"
#include "catalog/cCodeEnv.h"
#include "controls/schedule/CScheduleCol.h"
#include "controls/schedule/CScheduleEl.h"
#include "controls/schedule/Schedule.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Format.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/toolbar/ButtonStrip.h"
#include "platform/widgets/toolbar/ToolbarManager.h"
#include "schedulelink/CSchedLink.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>

namespace {

// Opens CONNECTION (":memory:" for a new SQLite database) with the settings table made
// and the SQL statements that follow run on it.
ado::Connection settingsDatabase(const QString& connection, const QStringList& statements) {
    ado::Connection conn;
    conn.Open(connection == QLatin1String(":memory:")
                  ? QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=:memory:")
                  : connection);
    const QString table = QStringLiteral("qzZSystemMasterSettings");
    if (connection == QLatin1String(":memory:"))
        for (const QString& sql :
             catalog::ConfigSchema::createTableStatements(*catalog::ConfigSchema::find(table), table, conn.Target()))
            conn.Execute(sql);
    for (const QString& sql : statements)
        conn.Execute(sql);
    return conn;
}

} // namespace

// CSchedLink.LoadScheduleSettings CONNECTION ID [SQL...]: the 18 settings as name=value,
// in the class's order, after the SQL statements were run.
QZ_PROBE("CSchedLink.LoadScheduleSettings") {
    const ado::Connection conn = settingsDatabase(probe::arg(args, 0), args.mid(2));
    probe::PrintingAnswerer boxes;
    CSchedLink link;
    // What a previous catalog left must not survive a failed read.
    link.settings().strFldKey = QStringLiteral("PreviousKey");
    link.settings().lngDayLengthInHours = 5;
    link.LoadScheduleSettings(probe::arg(args, 1), conn);
    return boxes.lines + CSchedLink::SettingLines(link.settings());
}

// CSchedLink.qzApptTlbInit: key|image|style|tooltip per entry of the filled strip.
QZ_PROBE("CSchedLink.qzApptTlbInit") {
    widgets::ButtonStrip strip;
    CSchedLink link;
    ScheduleLink::Panes panes;
    panes.tlbSched = &strip;
    link.attach(panes, {});
    probe::PrintingAnswerer boxes;
    strip.addButton(QStringLiteral("OLD"), widgets::StripStyle::Plain);
    link.qzApptTlbInit();
    QStringList out = boxes.lines;
    const QStringList keys = strip.keys();
    int separators = 0;
    for (const QString& key : keys) {
        if (key.isEmpty()) {
            ++separators;
            out << QStringLiteral("|0|separator|");
            continue;
        }
        const widgets::StripStyle st = strip.style(key);
        const QString style = st == widgets::StripStyle::OptionGroup ? QStringLiteral("group")
            : st == widgets::StripStyle::Plain                       ? QStringLiteral("plain")
                                                                     : QStringLiteral("other");
        out << QStringLiteral("%1|%2|%3|%4").arg(key).arg(strip.image(key)).arg(style, strip.toolTip(key));
    }
    out << QStringLiteral("pictures=%1").arg(CSchedLink::ToolbarPictures().size());
    return out;
}

// CSchedLink.SetItemToolTip TEXT CATEGORY PROVIDER ROOM: the tip with the default headings,
// a line per CR-separated piece.
QZ_PROBE("CSchedLink.SetItemToolTip") {
    CSchedLink link;
    return link.ItemToolTip(probe::arg(args, 0), probe::arg(args, 1), probe::arg(args, 2), probe::arg(args, 3))
        .split(QLatin1Char('\r'));
}

namespace {

QString schedulelinkDateText(double serial) {
    return serial == 0 ? QStringLiteral("0") : vb::Format(serial, QStringLiteral("m/d/yyyy"));
}

QString schedulelinkTimeText(double serial) { return vb::Format(serial, QStringLiteral("hh:nn")); }

} // namespace

// CSchedLink.Fill CONNECTION SET CATALOG SAVEDMODE [SQL...]: the catalog switch with the
// schedule on, then the load of the catalog's record source, in a host without a window.
// CONNECTION ":memory:" is a new SQLite database with the configuration tables, the SQL
// statements run on it and catalog CATALOG built. Prints the messages, the control's
// settings and one line per appointment, Id|StartDate|StartTime|Length|IsEvent|
// DisplayText|Category|Provider|Room.
QZ_PROBE("CSchedLink.Fill") {
    const QString connection = probe::arg(args, 0);
    const bool systemSet = probe::arg(args, 1) == QLatin1String("1");
    const long catalogId = long(probe::number(probe::arg(args, 2)));
    const qint32 savedMode = qint32(probe::number(probe::arg(args, 3)));
    probe::PrintingAnswerer boxes;
    ado::Connection conn;
    if (connection == QLatin1String(":memory:")) {
        conn.Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=:memory:"));
        for (const QString& sql : catalog::ConfigSchema::createStatements(conn.Target()))
            conn.Execute(sql);
        for (const QString& sql : args.mid(4))
            conn.Execute(sql);
        if (!catalog::build::Run(conn, systemSet, {catalogId}))
            return boxes.lines << QStringLiteral("the catalog was not built");
    } else {
        conn.Open(connection);
    }
    auto env = std::make_shared<cCodeEnv>();
    if (!env->InitCatConfig(catalogId, conn, systemSet))
        return boxes.lines << QStringLiteral("the catalog has no configuration");

    QMainWindow window;
    widgets::ToolbarManager tlbMain(&window);
    tlbMain.addTool(QStringLiteral("ID_SHOWSCHED"), widgets::ToolKind::StateButton);
    QWidget pane;
    auto* sched = new Schedule(&pane);
    sched->InitProperties();
    auto* strip = new widgets::ButtonStrip(&pane);
    auto* caption = new QLabel(&pane);
    auto* progress = new QProgressBar(&pane);
    auto* grid = new widgets::GridControl(&pane);
    CSchedLink link;
    link.attach({sched, grid, strip, &tlbMain, caption, progress}, {[env] { return env.get(); }, {}, {}});
    link.qzApptTlbInit();
    link.qzTlbSchedSetDefaults(true, savedMode);
    ado::Recordset rs;
    rs.Open(env->strDataSource(), conn, ado::adOpenKeyset, ado::adLockReadOnly);
    link.LoadMainSched(&rs);
    while (link.isDrawing())
        QCoreApplication::processEvents();

    QStringList out = boxes.lines;
    QStringList buttons;
    for (const QString& key : strip->keys())
        if (CSchedLink::ViewModeOfKey(key) > 0 && strip->isButtonVisible(key))
            buttons << key;
    out << QStringLiteral("ViewMode=%1").arg(sched->ViewMode()) << QStringLiteral("Buttons=") + buttons.join(',')
        << QStringLiteral("StartTime=") + schedulelinkTimeText(vb::DateToSerial(vb::CDate(sched->StartTime())))
        << QStringLiteral("ScheduleIncrement=%1").arg(sched->ScheduleIncrement())
        << QStringLiteral("DayLength=%1").arg(sched->DayLength())
        << QStringLiteral("TimeFormat=%1").arg(sched->TimeFormat()) << QStringLiteral("Title=") + sched->Title()
        << QStringLiteral("MinDate=") + schedulelinkDateText(sched->MinDate())
        << QStringLiteral("MaxDate=") + schedulelinkDateText(sched->MaxDate()) << QStringLiteral("Caption=") + caption->text();
    const auto items = sched->ScheduleItems();
    for (int i = 1; i <= items->Count(); ++i) {
        const auto el = items->ItemByCount(i);
        out << QStringList{QString::number(el->Id()),
                           schedulelinkDateText(el->StartDate()),
                           schedulelinkTimeText(el->StartTime()),
                           QString::number(el->Length()),
                           el->IsEvent() ? QStringLiteral("True") : QStringLiteral("False"),
                           el->DisplayText(),
                           el->Category(),
                           el->Provider(),
                           el->Room()}
                   .join(QLatin1Char('|'));
    }
    return out;
}
