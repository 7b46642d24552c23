// Verbs for the schedule control: its date helpers, time scale, grid geometry, hit testing
// and stored settings. Message boxes print first as "MsgBox: <text>" lines (CR as " | ").
// Dates print m/d/yyyy (the zero date as 0), times hh:nn on the 24-hour clock.
#include "Probe.h"
#include "ProbeDialogs.h"

#include "controls/schedule/Globals.h"
#include "controls/schedule/Schedule.h"
#include "controls/schedule/ScheduleApptLayout.h"
#include "controls/schedule/ScheduleDates.h"
#include "controls/schedule/ScheduleGeometry.h"
#include "controls/schedule/ScheduleList.h"
#include "controls/schedule/ScheduleMonth.h"
#include "controls/schedule/frmMoreAppointments.h"
#include "controls/schedule/frmPrint.h"
#include "controls/schedule/ScheduleSlotLabels.h"
#include "platform/com/Objects.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"
#include "platform/vb/Format.h"

#include <QJsonDocument>
#include <QScrollBar>
#include <QStyle>
#include <cmath>

// Runs the schedule controls and their helper functions on text arguments and prints the outcome
// as text. Geometry verbs turn name=value settings into a ViewState and hand it to free functions,
// while the rendering verb copies the same state into a live control kept off the screen and
// samples its pixels. Dates and times travel as serial numbers, with the time of day as a fraction
// of a day, and are formatted just before printing. Malformed appointments, boxes and settings end
// a verb with a vb::Error.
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

// Serial 0 would format as 12/30/1899, the start of the VB calendar, so it prints as a plain 0. A
// negative serial prints as the raw number, which keeps results such as -1 recognisable.
QString dateText(double serial) {
    if (serial == 0)
        return QStringLiteral("0");
    if (serial < 0)
        return QString::number(serial, 'g', 15);
    return vb::Format(serial, QStringLiteral("m/d/yyyy"));
}

// Zero is not special here as it is for dates: it is midnight and prints 00:00, and 0.5 prints
// 12:00. Only negative values stay raw numbers.
QString timeText(double serial) {
    return serial < 0 ? QString::number(serial, 'g', 15) : vb::Format(serial, QStringLiteral("hh:nn"));
}

// Text with a slash is wrapped as a date literal, so 3/5/2024 is read as #3/5/2024#. A serial
// number, or text that already starts with #, goes through unchanged.
double dateSetting(const QString& text) {
    return text.contains(QLatin1Char('/')) && !text.startsWith(QLatin1Char('#'))
        ? probe::dateArg(QLatin1Char('#') + text + QLatin1Char('#'))
        : probe::dateArg(text);
}

// The settings name=value of a grid; the other arguments are handed back.
ScheduleGeometry::ViewState viewSettings(const QStringList& args, QStringList& rest) {
    ScheduleGeometry::ViewState s;
    // No setting name reaches this field, so it is filled here for all callers. Fields not named
    // in the arguments keep the defaults of ViewState.
    s.eventHeaderHeight = ScheduleGeometry::EventBandHeight;
    for (const QString& a : args) {
        const qsizetype eq = a.indexOf(QLatin1Char('='));
        // Arguments without "=" are collected in their order, which lets positional values stand
        // anywhere among the settings.
        if (eq < 0) {
            rest << a;
            continue;
        }
        const QString name = a.left(eq), value = a.mid(eq + 1);
        // Converted only when a branch asks for it, because min and max carry date text and not a
        // number.
        auto n = [&] { return static_cast<int>(probe::number(value)); };
        // Names match exactly, and an unknown one raises an error so that a misspelt setting
        // cannot pass for a default. "start" counts whole hours and is stored as a fraction of a
        // day: start=8 becomes 8/24, or 0.333, and start=8.5 is cut to the same value.
        if (name == QLatin1String("mode"))
            s.viewMode = n();
        else if (name == QLatin1String("width"))
            s.screenWidth = n();
        else if (name == QLatin1String("height"))
            s.screenHeight = n();
        else if (name == QLatin1String("rooms"))
            s.roomCount = n();
        else if (name == QLatin1String("cw"))
            s.columnWidth = n();
        else if (name == QLatin1String("rh"))
            s.rowHeight = n();
        else if (name == QLatin1String("inc"))
            s.increment = n();
        else if (name == QLatin1String("start"))
            s.startTime = n() / 24.0;
        else if (name == QLatin1String("days"))
            s.dayLength = n();
        else if (name == QLatin1String("min"))
            s.minDate = dateSetting(value);
        else if (name == QLatin1String("max"))
            s.maxDate = dateSetting(value);
        else if (name == QLatin1String("h"))
            s.hScroll = n();
        else if (name == QLatin1String("v"))
            s.vScroll = n();
        else if (name == QLatin1String("datew"))
            s.dateHeaderWidth = n();
        else if (name == QLatin1String("roomw"))
            s.roomHeaderWidth = n();
        else if (name == QLatin1String("layout"))
            s.timeLayout = n();
        else
            throw vb::Error(5, QStringLiteral("Unknown setting ") + name);
    }
    return s;
}

// QVariant writes a bool as lower-case true or false, so flags go through yesNo first to print as
// True or False.
QString line(const char* name, const QVariant& value) {
    return QString::fromLatin1(name) + QLatin1Char('=') + value.toString();
}

} // namespace

// Schedule.TimeScale START LENGTH INCREMENT TIMEFORMAT: sets each property that is not "-", then
// prints the resulting start, length, increment and number of time slots.
QZ_PROBE("Schedule.TimeScale") {
    probe::PrintingAnswerer answers;
    Schedule control;
    // Supplies the defaults that remain for a property passed as "-" or left out.
    control.InitProperties();
    QStringList out;
    const char* names[] = {"StartTime", "DayLength", "ScheduleIncrement", "TimeFormat"};
    for (int i = 0; i < 4 && i < args.size(); ++i) {
        if (args[i] == QLatin1String("-"))
            continue;
        try {
            // The start time goes in as text, the other three as whole numbers.
            const QVariant value = i == 0 ? QVariant(args[i]) : QVariant(static_cast<int>(probe::number(args[i])));
            // Set by name, so the call takes the property route and not the typed setter. A
            // refusal is caught per property: it adds an error line, the remaining properties are
            // still tried, and the values printed at the end show what the control kept.
            com::SetProperty(&control, QString::fromLatin1(names[i]), value);
        } catch (const vb::Error& e) {
            out << QStringLiteral("Error %1: %2").arg(e.number()).arg(e.description());
        }
    }
    out << control.StartTime() << QString::number(control.DayLength()) << QString::number(control.ScheduleIncrement())
        << QString::number(ScheduleGeometry::GetTotalTimeCount(control.viewState()));
    return answers.lines + out;
}

// Schedule.Geometry NAME=VALUE ...: all measures of one grid state, computed without creating a
// control. Positional arguments are accepted and ignored.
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

// Schedule.PointAt X Y [inbounds] NAME=VALUE ...: the time, day, room and column under a point.
QZ_PROBE("Schedule.PointAt") {
    using namespace ScheduleGeometry;
    QStringList rest;
    const ViewState s = viewSettings(args, rest);
    // The positions count only the arguments without "=", so the point may stand before, between
    // or after the settings.
    const int x = static_cast<int>(probe::number(probe::arg(rest, 0)));
    const int y = static_cast<int>(probe::number(probe::arg(rest, 1)));
    // Handed to the time, day and room lookups; the column lookup takes no such flag.
    const bool inBounds = rest.value(2) == QLatin1String("inbounds");
    return QStringList{
        line("GetTimeFromCor", timeText(GetTimeFromCor(s, x, y, inBounds))),
        line("GetDayFromCor", dateText(GetDayFromCor(s, x, y, inBounds))),
        line("GetRoomFromCor", GetRoomFromCor(s, x, y, inBounds)),
        line("GetColumnFromCor", GetColumnFromCor(s, x, y)),
    };
}

// Schedule.HitTest X Y L,T,W,H,TOOLTIP ...: the position of the item hit, or 0, then its tooltip
// with one line per carriage return.
QZ_PROBE("Schedule.HitTest") {
    const int x = static_cast<int>(probe::number(probe::arg(args, 0)));
    const int y = static_cast<int>(probe::number(probe::arg(args, 1)));
    CScheduleCol items;
    for (int i = 2; i < args.size(); ++i) {
        const QStringList box = args[i].split(QLatin1Char(','));
        if (box.size() < 5)
            throw vb::Error(5, QStringLiteral("Box needs L,T,W,H,tooltip"));
        // The id is the box's place on the command line, from 1: argument 2 is item 1.
        const auto el = items.Add(i - 1, QString(), 0, QString(), 0, 30, QString());
        // The drawn rectangle is set by hand in place of a layout pass, so the test depends on
        // these four numbers and not on dates, rooms or scrolling.
        el->setDrawnLeft(static_cast<int>(probe::number(box[0])));
        el->setDrawnTop(static_cast<int>(probe::number(box[1])));
        el->setDrawnWidth(static_cast<int>(probe::number(box[2])));
        el->setDrawnHeight(static_cast<int>(probe::number(box[3])));
        // The tooltip may itself contain commas: the parts from the fifth on are joined again, so
        // "10,20,50,30,Lunch, late" keeps "Lunch, late".
        el->setToolTipText(box.mid(4).join(QLatin1Char(',')));
    }
    const auto found = ScheduleGeometry::HitTest(items, x, y);
    QStringList out{QString::number(found ? found->ContainerPosition() : 0)};
    if (found)
        out << found->ToolTipShow().split(QLatin1Char('\r'));
    return out;
}

// Schedule.Bag JSON: reads the object into a fresh control, writes the properties back and prints
// those written.
QZ_PROBE("Schedule.Bag") {
    probe::PrintingAnswerer answers;
    const QJsonDocument doc = QJsonDocument::fromJson(probe::arg(args, 0).toUtf8());
    if (!doc.isObject())
        throw vb::Error(5, QStringLiteral("Not a JSON object"));
    Schedule control;
    control.ReadProperties(doc.object());
    const controls::PropertyBag bag = control.WriteProperties();
    QStringList out = answers.lines;
    // Walks the keys the control wrote, not those passed in, so a property it did not write gives
    // no line.
    for (const QString& key : bag.writtenKeys()) {
        const QJsonValue v = bag.values().value(key);
        // Numbers are cut to 64 bits and then to 32, so they print as signed 32-bit values:
        // 4294967295 comes out as -1. Going straight from double to 32 bits would be undefined for
        // such a value.
        out << key + QLatin1Char('=') +
                (v.isBool()         ? (v.toBool() ? QStringLiteral("True") : QStringLiteral("False"))
                     : v.isDouble() ? QString::number(static_cast<qint32>(static_cast<qint64>(v.toDouble())))
                                    : v.toString());
    }
    return out;
}

namespace {

// The fraction is dropped toward zero, not rounded: 7.9 gives 7 and -7.9 gives -7.
int intArg(const QString& text) { return static_cast<int>(probe::number(text)); }

// "DATE,TIME,LENGTH,ROOM[,...]": TIME "-" for an appointment without a start time.
CScheduleCol::ElPtr addAppt(CScheduleCol& items, int id, const QString& spec, QStringList& extra) {
    const QStringList f = spec.split(QLatin1Char(','));
    if (f.size() < 4)
        throw vb::Error(5, QStringLiteral("appt needs DATE,TIME,LENGTH,ROOM"));
    const QStringList hm = f[1].split(QLatin1Char(':'));
    // 9:30 is 570 minutes, and 570 / 1440 is 0.3958 of a day. An appointment without a start time
    // gets 0, the same serial as 0:00.
    const double time = f[1] == QLatin1String("-") ? 0 : (intArg(hm.value(0)) * 60 + intArg(hm.value(1))) / 1440.0;
    const auto el =
        items.Add(id, QString(), dateSetting(f[0]), QString(), time, intArg(f[2]), QStringLiteral("Appt %1").arg(id));
    // Add takes no room, so the index is set on the new element afterwards.
    el->setRoomIndex(intArg(f[3]));
    // Fields after the room go back to the caller: the rendering verb reads a colour from the
    // first, the box verb ignores them.
    extra = f.mid(4);
    return el;
}

QString yesNo(bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); }

} // namespace

// Schedule.SlotLabels TIMEFORMAT STARTHOUR INCREMENT LAYOUT DISPLAYMINUTES FIRST COUNT: one line
// per slot. Mind that the labeller takes the displayed minutes before the layout, the reverse of
// the arguments.
QZ_PROBE("Schedule.SlotLabels") {
    const int timeFormat = intArg(probe::arg(args, 0)), startHour = intArg(probe::arg(args, 1));
    const int increment = intArg(probe::arg(args, 2)), layout = intArg(probe::arg(args, 3));
    const int displayMinutes = intArg(probe::arg(args, 4)), first = intArg(probe::arg(args, 5));
    const int count = intArg(probe::arg(args, 6));
    SlotLabeller labels(timeFormat, displayMinutes, layout);
    const bool one = SlotLabeller::oneLabelPerSlot(layout, increment);
    QStringList out;
    for (int i = first; i < first + count; ++i) {
        // The labeller wants minutes since midnight. With start hour 8 and increment 30, slot 3 is
        // 480 + 90 = 570, or 9:30. Nothing is wrapped at 1440, so slots past midnight are passed
        // as larger numbers.
        const SlotLabel l = labels.label(startHour * 60 + i * increment);
        // With one label per slot the combined text is printed; otherwise "hour|minute", where the
        // hour part is empty unless the slot falls on a full hour.
        out << (one ? l.combined : (l.onTheHour ? l.hour : QString()) + QLatin1Char('|') + l.minute);
    }
    return out;
}

QZ_PROBE("Schedule.ScrollBar") {
    QScrollBar bar(Qt::Horizontal);
    const int value = intArg(probe::arg(args, 4));
    // The range is set before the value because QScrollBar clamps a value to its range: under the
    // default maximum of 99, a start value of 250 would become 99. A negative start value ends up
    // as 0.
    bar.setRange(0, std::max(value, 0));
    bar.setValue(value);
    bar.setEnabled(probe::arg(args, 5) == QLatin1String("True") || probe::arg(args, 5) == QLatin1String("1"));
    Schedule::SetupScrollBar(bar, intArg(probe::arg(args, 0)),
                             static_cast<long long>(probe::number(probe::arg(args, 1))), intArg(probe::arg(args, 2)),
                             intArg(probe::arg(args, 3)));
    return QStringList{line("Max", bar.maximum()), line("Value", bar.value()), line("Enabled", yesNo(bar.isEnabled())),
                       line("SmallChange", bar.singleStep()), line("LargeChange", bar.pageStep())};
}

QZ_PROBE("Schedule.SelTab") {
    Schedule control;
    control.InitProperties();
    // Both bars are set before the tab, so setSelTab meets their final state; the tab read back is
    // the one the control settled on.
    control.setProviderBar(probe::arg(args, 0) == QLatin1String("True"));
    control.setAppointmentCategoryBar(probe::arg(args, 1) == QLatin1String("True"));
    control.setSelTab(intArg(probe::arg(args, 2)));
    return control.SelTab();
}

QZ_PROBE("Schedule.ApptBox") {
    using namespace ScheduleGeometry;
    QStringList settings;
    QString appt;
    // The appointment is taken out first, because viewSettings raises an error for a name it does
    // not know. If several are given, the last one counts.
    for (const QString& a : args) {
        if (a.startsWith(QLatin1String("appt=")))
            appt = a.mid(5);
        else
            settings << a;
    }
    QStringList ignored;
    const ViewState s = viewSettings(settings, ignored);
    CScheduleCol items;
    QStringList extra;
    const auto el = addAppt(items, 1, appt, extra);
    ApptBox box;
    // The pass begins anew for this one appointment, so no earlier one can influence its place.
    // The box is read only when the layout reports that there is something to draw.
    if (!LayoutAppt(s, BeginApptPass(s), *el, box))
        return QStringLiteral("not drawn");
    return QStringLiteral("%1,%2,%3,%4").arg(box.left).arg(box.top).arg(box.width).arg(box.height);
}

// Schedule.Render SETTING=VALUE ... [appt=DATE,TIME,LENGTH,ROOM[,COLOUR]] [at=X,Y] [fore=N]
// [back=N] [lines=True|False]: the colour of each sampled pixel. appt and at may be repeated.
QZ_PROBE("Schedule.Render") {
    probe::PrintingAnswerer answers;
    QStringList settings, appts, points;
    int fore = 0, back = 0xFFFFFF;
    bool lines = true;
    for (const QString& a : args) {
        if (a.startsWith(QLatin1String("appt=")))
            appts << a.mid(5);
        else if (a.startsWith(QLatin1String("at=")))
            points << a.mid(3);
        else if (a.startsWith(QLatin1String("fore=")))
            fore = intArg(a.mid(5));
        else if (a.startsWith(QLatin1String("back=")))
            back = intArg(a.mid(5));
        else if (a.startsWith(QLatin1String("lines=")))
            lines = a.mid(6) == QLatin1String("True");
        else
            settings << a;
    }
    QStringList ignored;
    const ScheduleGeometry::ViewState s = viewSettings(settings, ignored);
    Schedule c;
    c.InitProperties();
    // Redrawing is off while the control is filled and configured, and is switched on again once
    // it has its size and is shown.
    c.setAutoRedraw(false);
    auto items = c.ScheduleItems();
    // The control gets its rooms from the collection, so as many are added as the settings ask
    // for, before appointments refer to them by index.
    for (int r = 1; r <= s.roomCount; ++r)
        items->AddSpecialRoom(QStringLiteral("Room %1").arg(r));
    for (int i = 0; i < appts.size(); ++i) {
        QStringList extra;
        const auto el = addAppt(*items, i + 1, appts[i], extra);
        // A missing or negative colour means no category.
        const int colour = extra.isEmpty() ? -1 : intArg(extra[0]);
        if (colour >= 0) {
            items->AddSpecialCategory(QStringLiteral("Category %1").arg(i + 1), colour);
            // The category just added is the last one, so the count after adding is its index,
            // starting at 1.
            el->setCategoryIndex(items->SpecialCategoryCount());
        }
    }
    c.SetMinMaxDate(s.minDate, s.maxDate);
    if (s.dayLength != 24)
        c.setDayLength(s.dayLength);
    // The state holds a fraction of a day, but the setter wants clock text. Rounding guards the
    // hour against floating-point loss: a product just under 8 would otherwise be cut to 7.
    c.setStartTime(QStringLiteral("%1:00").arg(static_cast<int>(std::lround(s.startTime * 24))));
    c.setScheduleIncrement(s.increment);
    c.setTimeLayout(s.timeLayout);
    c.setForeColor(fore);
    c.setBackColor(back);
    c.setGridLines(lines);
    c.setViewMode(s.viewMode);
    c.setRowHeight(s.rowHeight);
    c.setColumnWidth(s.columnWidth);
    c.IsLoadedNowSetDefaults();
    // Room for the scroll bars is added on both sides, so that the drawing area and not the whole
    // control gets the requested size. The thickness comes from the style in use and differs
    // between platforms.
    const int bar = c.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &c);
    // Lets show() run the normal layout and show events without a window appearing on the screen.
    c.setAttribute(Qt::WA_DontShowOnScreen);
    c.resize(s.screenWidth + bar, s.screenHeight + bar);
    c.show();
    c.setAutoRedraw(true);
    c.Refresh();
    // A scroll bar clamps to its present range, so scrolling waits until the control has been
    // sized, shown and refreshed. The Refresh after it draws the scrolled state that the pixels
    // are taken from.
    if (s.hScroll != 0)
        c.HScroll()->setValue(s.hScroll);
    if (s.vScroll != 0)
        c.VScroll()->setValue(s.vScroll);
    c.Refresh();
    QStringList out = answers.lines;
    const QImage& image = c.picScreen()->image();
    for (const QString& p : points) {
        const QStringList xy = p.split(QLatin1Char(','));
        const int x = intArg(xy.value(0)), y = intArg(xy.value(1));
        // Reading a pixel outside a QImage is not valid, so the point is checked first. Colours
        // print as #RRGGBB in upper case.
        out << (image.rect().contains(x, y) ? QColor(image.pixel(x, y)).name().toUpper() : QStringLiteral("outside"));
    }
    return out;
}

// --- month and list views -------------------------------------------------------------

namespace {

// A month view whose drawing surface is W x H, showing YEAR-MONTH in LOCALE.
struct MonthPage {
    ScheduleMonth view;
    // Uses arguments 0 to 4; verbs built on it take their own from 5 on.
    MonthPage(const QStringList& args) {
        const int W = intArg(probe::arg(args, 0)), H = intArg(probe::arg(args, 1));
        const QDate first(intArg(probe::arg(args, 2)), intArg(probe::arg(args, 3)), 1);
        view.setLocale(QLocale(probe::arg(args, 4)));
        const double min = ScheduleDates::fromDate(first);
        // The range runs from the 1st to the 28th, so it stays inside the month even in a February
        // of 28 days.
        view.SetMinMaxDate(min, min + 27);
        view.setScheduleItems(std::make_shared<CScheduleCol>());
        view.setAttribute(Qt::WA_DontShowOnScreen);
        // The 17 extra pixels lie outside the drawing surface, which is to come out at the height
        // H.
        view.resize(W, H + 17);
        view.show();
        view.Refresh();
    }
};

// "hh:nn" as a serial time.
double timeArg(const QString& text) {
    // The hours are not limited to a day: 25:00 gives 1.0417. "-" has no meaning here, so callers
    // test for it first.
    const QStringList hm = text.split(QLatin1Char(':'));
    return (intArg(hm.value(0)) * 60 + intArg(hm.value(1))) / 1440.0;
}

} // namespace

// ScheduleMonth.Layout computes the month grid without a widget. The locale contributes only its
// first day of the week, for instance Sunday for en_US and Monday for de_DE.
QZ_PROBE("ScheduleMonth.Layout") {
    const MonthGrid g =
        MonthGrid::compute(intArg(probe::arg(args, 0)), intArg(probe::arg(args, 1)), intArg(probe::arg(args, 2)),
                           intArg(probe::arg(args, 3)), QLocale(probe::arg(args, 4)).firstDayOfWeek());
    QStringList cells;
    for (int day : g.Cells)
        cells << QString::number(day);
    return QStringList{line("C", g.C),
                       line("R", g.R),
                       line("FirstDayOffset", g.FirstDayOffset),
                       line("DaysInMonth", g.DaysInMonth),
                       line("Lines", g.Lines),
                       line("MarkerFits", yesNo(g.MarkerFits)),
                       line("Cells", cells.join(QLatin1Char(',')))};
}

QZ_PROBE("ScheduleMonth.DateFromCor") {
    MonthPage page(args);
    // The point is in the view's pixels. A result of zero prints as 0 and not as a date.
    return dateText(page.view.GetDateFromCor(intArg(probe::arg(args, 5)), intArg(probe::arg(args, 6))));
}

// ScheduleList.Rows START LENGTH INCREMENT TIMESCALE TIMEFORMAT DAY [appt=DATE,TIME,LENGTH,TEXT]
// ...: the text of each row the list shows for the day.
QZ_PROBE("ScheduleList.Rows") {
    ScheduleList list;
    list.setStartTime(timeArg(probe::arg(args, 0)));
    list.setDayLength(intArg(probe::arg(args, 1)));
    list.setScheduleIncrement(intArg(probe::arg(args, 2)));
    list.DisplayTimeScale = probe::arg(args, 3) == QLatin1String("True");
    list.TimeFormat = intArg(probe::arg(args, 4));
    const double day = dateSetting(probe::arg(args, 5));
    auto items = std::make_shared<CScheduleCol>();
    for (int i = 6; i < args.size(); ++i) {
        if (!args[i].startsWith(QLatin1String("appt=")))
            throw vb::Error(5, QStringLiteral("Expected appt=DATE,TIME,LENGTH,TEXT"));
        const QStringList f = args[i].mid(5).split(QLatin1Char(','));
        if (f.size() < 4)
            throw vb::Error(5, QStringLiteral("appt needs DATE,TIME,LENGTH,TEXT"));
        const double date = dateSetting(f[0]);
        // Ids start at 1 for argument 6. The text is joined from the fourth field on, so commas
        // inside it survive.
        const auto el = items->Add(i - 5, QString(), date, QString(), f[1] == QLatin1String("-") ? 0 : timeArg(f[1]),
                                   intArg(f[2]), f.mid(3).join(QLatin1Char(',')));
        el->setStartDate(date); // as written, time of day included
    }
    list.setScheduleItems(items);
    // The range reaches 400 days to either side, so the display day set next lies well inside it.
    list.SetMinMaxDate(day - 400, day + 400);
    list.setDisplayDate(day);
    // Runs after the items, the range and the day are set, as the rows printed below come from
    // this reload.
    list.ReloadDisplayItems();
    QStringList out;
    for (const auto& row : list.DisplayItems().rows())
        out << list.RowText(*row);
    return out;
}

QZ_PROBE("ScheduleList.FormatTime") {
    return ScheduleList::FormatTime(timeArg(probe::arg(args, 0)), intArg(probe::arg(args, 1)),
                                    intArg(probe::arg(args, 2)));
}

QZ_PROBE("ScheduleList.FooterText") {
    // Without "True" the answer is empty and the date is not even parsed.
    return probe::arg(args, 1) == QLatin1String("True") ? ScheduleList::FooterText(dateSetting(probe::arg(args, 0)))
                                                        : QString();
}

QZ_PROBE("frmMoreAppointments.FormatMultilineText") {
    QString text = probe::arg(args, 0);
    // A line break is typed as a backslash and a letter; both forms become the real characters
    // before the text is formatted.
    text.replace(QLatin1String("\\r"), QLatin1String("\r")).replace(QLatin1String("\\n"), QLatin1String("\n"));
    return frmMoreAppointments::FormatMultilineText(text);
}

QZ_PROBE("ScheduleList.Bag") {
    probe::PrintingAnswerer answers;
    const QJsonDocument doc = QJsonDocument::fromJson(probe::arg(args, 0).toUtf8());
    if (!doc.isObject())
        throw vb::Error(5, QStringLiteral("Not a JSON object"));
    ScheduleList list;
    list.ReadProperties(doc.object());
    const controls::PropertyBag bag = list.WriteProperties();
    QStringList out = answers.lines;
    for (const QString& key : bag.writtenKeys()) {
        const QJsonValue v = bag.values().value(key);
        // The display date prints as a fixed word, so the output does not change with the day of
        // the run. Numbers keep 64 bits here, unlike in Schedule.Bag: 4294967295 prints as it is.
        out << key + QLatin1Char('=') +
                (key == QLatin1String("displaydate") ? QStringLiteral("(now)")
                     : v.isBool()                    ? yesNo(v.toBool())
                     : v.isDouble()                  ? QString::number(static_cast<qint64>(v.toDouble()))
                                                     : v.toString());
    }
    return out;
}

QZ_PROBE("frmPrint.PageSpec") {
    // The locale is fixed to US English, so date texts do not depend on the machine's settings.
    const frmPrint::PageSpec spec = frmPrint::pageSpec(intArg(probe::arg(args, 0)), dateSetting(probe::arg(args, 1)),
                                                       args.value(2), QLocale(QLocale::English, QLocale::UnitedStates));
    // The orientation is optional: an empty one means that the printer's setting is left alone,
    // which is distinct from asking for portrait.
    const QString orientation = !spec.orientation     ? QStringLiteral("Unchanged")
        : *spec.orientation == QPageLayout::Landscape ? QStringLiteral("Landscape")
                                                      : QStringLiteral("Portrait");
    return QStringList{orientation, spec.left + QStringLiteral("||") + spec.right};
}
