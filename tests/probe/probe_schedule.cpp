// Verbs for the schedule control: its date helpers, time scale, grid geometry, hit testing
// and stored settings. Message boxes print first as "MsgBox: <text>" lines (CR as " | ").
// Dates print m/d/yyyy (the zero date as 0), times hh:nn on the 24-hour clock.
#include "Probe.h"
#include "ProbeDialogs.h"

#include "controls/schedule/Globals.h"
#include "controls/schedule/Schedule.h"
#include "controls/schedule/ScheduleGeometry.h"
#include "platform/com/Objects.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"
#include "platform/vb/Format.h"

#include <QJsonDocument>
#include <cmath>

QZ_PROBE("GetDaysInMonth") {
    return Globals::GetDaysInMonth(static_cast<int>(probe::number(probe::arg(args, 0))),
                                   static_cast<int>(probe::number(probe::arg(args, 1))));
}

QZ_PROBE("DateMatch") {
    return Globals::DateMatch(probe::dateArg(probe::arg(args, 0)), probe::dateArg(probe::arg(args, 1)),
                              static_cast<int>(probe::number(probe::arg(args, 2))));
}

QZ_PROBE("GetTime") { return Globals::GetTime(probe::dateArg(probe::arg(args, 0))); }

QZ_PROBE("GetDate") { return Globals::GetDate(probe::dateArg(probe::arg(args, 0))); }

namespace {

QString dateText(double serial) {
    if (serial == 0)
        return QStringLiteral("0");
    if (serial < 0)
        return QString::number(serial, 'g', 15);
    return vb::Format(serial, QStringLiteral("m/d/yyyy"));
}

QString timeText(double serial) {
    return serial < 0 ? QString::number(serial, 'g', 15) : vb::Format(serial, QStringLiteral("hh:nn"));
}

double dateSetting(const QString& text) {
    return text.contains(QLatin1Char('/')) && !text.startsWith(QLatin1Char('#'))
        ? probe::dateArg(QLatin1Char('#') + text + QLatin1Char('#'))
        : probe::dateArg(text);
}

// The settings name=value of a grid; the other arguments are handed back.
ScheduleGeometry::ViewState viewSettings(const QStringList& args, QStringList& rest) {
    ScheduleGeometry::ViewState s;
    s.eventHeaderHeight = ScheduleGeometry::EventBandHeight;
    for (const QString& a : args) {
        const qsizetype eq = a.indexOf(QLatin1Char('='));
        if (eq < 0) {
            rest << a;
            continue;
        }
        const QString name = a.left(eq), value = a.mid(eq + 1);
        auto n = [&] { return static_cast<int>(probe::number(value)); };
        if (name == QLatin1String("mode")) s.viewMode = n();
        else if (name == QLatin1String("width")) s.screenWidth = n();
        else if (name == QLatin1String("height")) s.screenHeight = n();
        else if (name == QLatin1String("rooms")) s.roomCount = n();
        else if (name == QLatin1String("cw")) s.columnWidth = n();
        else if (name == QLatin1String("rh")) s.rowHeight = n();
        else if (name == QLatin1String("inc")) s.increment = n();
        else if (name == QLatin1String("start")) s.startTime = n() / 24.0;
        else if (name == QLatin1String("days")) s.dayLength = n();
        else if (name == QLatin1String("min")) s.minDate = dateSetting(value);
        else if (name == QLatin1String("max")) s.maxDate = dateSetting(value);
        else if (name == QLatin1String("h")) s.hScroll = n();
        else if (name == QLatin1String("v")) s.vScroll = n();
        else if (name == QLatin1String("datew")) s.dateHeaderWidth = n();
        else if (name == QLatin1String("roomw")) s.roomHeaderWidth = n();
        else if (name == QLatin1String("layout")) s.timeLayout = n();
        else throw vb::Error(5, QStringLiteral("Unknown setting ") + name);
    }
    return s;
}

QString line(const char* name, const QVariant& value) { return QString::fromLatin1(name) + QLatin1Char('=') + value.toString(); }

} // namespace

QZ_PROBE("Schedule.TimeScale") {
    probe::PrintingAnswerer answers;
    Schedule control;
    control.InitProperties();
    QStringList out;
    const char* names[] = {"StartTime", "DayLength", "ScheduleIncrement", "TimeFormat"};
    for (int i = 0; i < 4 && i < args.size(); ++i) {
        if (args[i] == QLatin1String("-"))
            continue;
        try {
            const QVariant value = i == 0 ? QVariant(args[i]) : QVariant(static_cast<int>(probe::number(args[i])));
            com::SetProperty(&control, QString::fromLatin1(names[i]), value);
        } catch (const vb::Error& e) {
            out << QStringLiteral("Error %1: %2").arg(e.number()).arg(e.description());
        }
    }
    out << control.StartTime() << QString::number(control.DayLength()) << QString::number(control.ScheduleIncrement())
        << QString::number(ScheduleGeometry::GetTotalTimeCount(control.viewState()));
    return answers.lines + out;
}

QZ_PROBE("Schedule.Geometry") {
    using namespace ScheduleGeometry;
    QStringList rest;
    const ViewState s = viewSettings(args, rest);
    return QStringList{
        line("GetLeftMarginCor", GetLeftMarginCor(s)),
        line("GetHeaderSize", GetHeaderSize(s)),
        line("ClientWidth", ClientWidth(s)),
        line("ClientHeight", ClientHeight(s)),
        line("GetTotalTimeCount", GetTotalTimeCount(s)),
        line("GetTotalDayCount", GetTotalDayCount(s)),
        line("GetTotalColumnCount", GetTotalColumnCount(s)),
        line("GetTotalRowCount", GetTotalRowCount(s)),
        line("GetVisibleColumnCount", GetVisibleColumnCount(s)),
        line("GetVisibleRowCount", GetVisibleRowCount(s)),
        line("GetVisibleTimeCount", GetVisibleTimeCount(s)),
        line("GetVisibleRoomCount", GetVisibleRoomCount(s)),
        line("GetVisibleDayCount", GetVisibleDayCount(s)),
        line("GetFirstVisibleDay", dateText(GetFirstVisibleDay(s))),
        line("GetFirstVisibleTime", timeText(GetFirstVisibleTime(s))),
        line("GetFirstVisibleRoom", GetFirstVisibleRoom(s)),
        line("GetFirstVisibleColumn", GetFirstVisibleColumn(s)),
        line("GetFirstVisibleRow", GetFirstVisibleRow(s)),
    };
}

QZ_PROBE("Schedule.PointAt") {
    using namespace ScheduleGeometry;
    QStringList rest;
    const ViewState s = viewSettings(args, rest);
    const int x = static_cast<int>(probe::number(probe::arg(rest, 0)));
    const int y = static_cast<int>(probe::number(probe::arg(rest, 1)));
    const bool inBounds = rest.value(2) == QLatin1String("inbounds");
    return QStringList{
        line("GetTimeFromCor", timeText(GetTimeFromCor(s, x, y, inBounds))),
        line("GetDayFromCor", dateText(GetDayFromCor(s, x, y, inBounds))),
        line("GetRoomFromCor", GetRoomFromCor(s, x, y, inBounds)),
        line("GetColumnFromCor", GetColumnFromCor(s, x, y)),
    };
}

QZ_PROBE("Schedule.HitTest") {
    const int x = static_cast<int>(probe::number(probe::arg(args, 0)));
    const int y = static_cast<int>(probe::number(probe::arg(args, 1)));
    CScheduleCol items;
    for (int i = 2; i < args.size(); ++i) {
        const QStringList box = args[i].split(QLatin1Char(','));
        if (box.size() < 5)
            throw vb::Error(5, QStringLiteral("Box needs L,T,W,H,tooltip"));
        const auto el = items.Add(i - 1, QString(), 0, QString(), 0, 30, QString());
        el->setDrawnLeft(static_cast<int>(probe::number(box[0])));
        el->setDrawnTop(static_cast<int>(probe::number(box[1])));
        el->setDrawnWidth(static_cast<int>(probe::number(box[2])));
        el->setDrawnHeight(static_cast<int>(probe::number(box[3])));
        el->setToolTipText(box.mid(4).join(QLatin1Char(',')));
    }
    const auto found = ScheduleGeometry::HitTest(items, x, y);
    QStringList out{QString::number(found ? found->ContainerPosition() : 0)};
    if (found)
        out << found->ToolTipShow().split(QLatin1Char('\r'));
    return out;
}

QZ_PROBE("Schedule.Bag") {
    probe::PrintingAnswerer answers;
    const QJsonDocument doc = QJsonDocument::fromJson(probe::arg(args, 0).toUtf8());
    if (!doc.isObject())
        throw vb::Error(5, QStringLiteral("Not a JSON object"));
    Schedule control;
    control.ReadProperties(doc.object());
    const controls::PropertyBag bag = control.WriteProperties();
    QStringList out = answers.lines;
    for (const QString& key : bag.writtenKeys()) {
        const QJsonValue v = bag.values().value(key);
        out << key + QLatin1Char('=') +
                (v.isBool() ? (v.toBool() ? QStringLiteral("True") : QStringLiteral("False"))
                 : v.isDouble() ? QString::number(static_cast<qint32>(static_cast<qint64>(v.toDouble())))
                                : v.toString());
    }
    return out;
}
