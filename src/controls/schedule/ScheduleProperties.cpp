// The plain properties of the schedule control and its stored settings.
#include "controls/schedule/Schedule.h"

#include "controls/schedule/Globals.h"
#include "controls/schedule/ScheduleDates.h"
#include "controls/schedule/ScheduleList.h"
#include "controls/schedule/ScheduleMonth.h"
#include "controls/shared/PropertyBag.h"
#include "platform/vb/Error.h"

namespace {
const QString kSchedulePropertiesModule = QStringLiteral("Schedule");

// The stored date range defaults to the current year, as of the moment of reading or writing.
double firstOfYear() { return ScheduleDates::fromDate(QDate(QDate::currentDate().year(), 1, 1)); }
double lastOfYear() { return ScheduleDates::fromDate(QDate(QDate::currentDate().year(), 12, 31)); }

// These values exceed the largest int, so the cast makes them negative: 0x8000000F becomes
// -2147483633. writeBag and readBag use the same int as the default.
constexpr int kSchedulePropertiesButtonFace = static_cast<int>(0x8000000F);
constexpr int kButtonText = static_cast<int>(0x80000012);
constexpr int kWindowBackground = static_cast<int>(0x80000005);
} // namespace

QString Schedule::Title() const { return m_title; }

// Unlike the setters below, this one does not call notify. writeBag has no key for the title, so
// it is not saved with the other settings.
void Schedule::setTitle(const QString& v) { m_title = v; }

// A value outside acLeft to acTop becomes acLeft, so this setter stores nothing beyond that range.
void Schedule::setIconAlign(int v) {
    m_iconAlign = v < acLeft || v > acTop ? acLeft : v;
    notify("IconAlign [Let]");
}

// Anything but tiMinute becomes tlHour. ResetSizes runs after the field is stored, so that it can
// see the new layout, and before notify, so that code reached from there comes after the reset.
void Schedule::setTimeLayout(int v) {
    m_timeLayout = v == tiMinute ? tiMinute : tlHour;
    ResetSizes();
    notify("TimeLayout [Let]");
}

// Same order as setTimeLayout: narrow the value to one of two, store it, run ResetSizes, then
// notify. Anything other than mdcFirstOnly counts as mdcShowAll.
void Schedule::setDisplayMinutes(int v) {
    m_displayMinutes = v == mdcFirstOnly ? mdcFirstOnly : mdcShowAll;
    ResetSizes();
    notify("DisplayMinutes [Let]");
}

// The month view takes the colour here only while it is the view in use; in other views this call
// changes the field alone. The odd and even month colours and the appointment event colour below
// follow the same pattern.
void Schedule::setMonthHeaderBackColor(int v) {
    m_monthHeaderBackColor = v;
    if (m_viewMode == ScheduleGeometry::vmcMonth)
        m_month->setHeaderBackColor(v);
    notify("MonthHeaderBackColor [Let]");
}

// Handed to the month view in any view mode, unlike the month colours, so field and child agree
// after this call even while another view is in use.
void Schedule::setMonthDisplayTime(bool v) {
    m_monthDisplayTime = v;
    m_month->DisplayTime = v;
    notify("MonthDisplayTime [Let]");
}

// The list settings are held twice, here for writeBag and in the list view itself, and are copied
// across in any view mode. A new list property needs both assignments, or the saved and the
// displayed value would drift apart.
void Schedule::setListDisplayDayOfYear(bool v) {
    m_listDisplayDayOfYear = v;
    m_list->DisplayDayOfYear = v;
    notify("ListDisplayDayOfYear [Let]");
}

// The pattern of the plain setters: the field is stored first, so code reached through notify
// already reads the new value.
void Schedule::setCategoryForeColor(int v) {
    m_categoryForeColor = v;
    notify("CategoryForeColor [Let]");
}

void Schedule::setProviderBackColor(int v) {
    m_providerBackColor = v;
    notify("ProviderBackColor [Let]");
}

void Schedule::setProviderForeColor(int v) {
    m_providerForeColor = v;
    notify("ProviderForeColor [Let]");
}

void Schedule::setTimeBackColor(int v) {
    m_timeBackColor = v;
    notify("TimeBackColor [Let]");
}

void Schedule::setTimeForeColor(int v) {
    m_timeForeColor = v;
    notify("TimeForeColor [Let]");
}

void Schedule::setDayRoomBackColor(int v) {
    m_dayRoomBackColor = v;
    notify("DayRoomBackColor [Let]");
}

void Schedule::setDayRoomForeColor(int v) {
    m_dayRoomForeColor = v;
    notify("DayRoomForeColor [Let]");
}

// While set, hover selection and the child views' date and selection signals are not raised, but
// their Edit signal still gets through. Signals held back are dropped, not queued, so clearing the
// flag does not raise them later.
void Schedule::setEventsFrozen(bool v) {
    m_eventsFrozen = v;
    notify("EventsFrozen [Let]");
}

void Schedule::setTabVisible(bool v) {
    m_tabVisible = v;
    notify("TabVisible [Let]");
}

// GoFind tests this at each call, so switching it off blocks further calls but does not close a
// find window that is already open.
void Schedule::setAllowFind(bool v) {
    m_allowFind = v;
    notify("AllowFind [Let]");
}

void Schedule::setListDisplayTimeScale(bool v) {
    m_listDisplayTimeScale = v;
    m_list->DisplayTimeScale = v;
    notify("ListDisplayTimeScale [Let]");
}

void Schedule::setListHeaderDateColor(int v) {
    m_listHeaderDateColor = v;
    m_list->HeaderDateColor = v;
    notify("ListHeaderDateColor [Let]");
}

void Schedule::setListHeaderDayColor(int v) {
    m_listHeaderDayColor = v;
    m_list->HeaderDayColor = v;
    notify("ListHeaderDayColor [Let]");
}

void Schedule::setListHeaderLineColor(int v) {
    m_listHeaderLineColor = v;
    m_list->HeaderLineColor = v;
    notify("ListHeaderLineColor [Let]");
}

void Schedule::setListHeaderSubTitleColor(int v) {
    m_listHeaderSubTitleColor = v;
    m_list->HeaderSubTitleColor = v;
    notify("ListHeaderSubTitleColor [Let]");
}

void Schedule::setListHeaderSubTitleText(const QString& v) {
    m_listHeaderSubTitleText = v;
    m_list->HeaderSubTitleText = v;
    notify("ListHeaderSubTitleText [Let]");
}

void Schedule::setListHeaderTitleColor(int v) {
    m_listHeaderTitleColor = v;
    m_list->HeaderTitleColor = v;
    notify("ListHeaderTitleColor [Let]");
}

void Schedule::setListHeaderTitleLeftText(const QString& v) {
    m_listHeaderTitleLeftText = v;
    m_list->HeaderTitleLeftText = v;
    notify("ListHeaderTitleLeftText [Let]");
}

void Schedule::setListHeaderTitleRightText(const QString& v) {
    m_listHeaderTitleRightText = v;
    m_list->HeaderTitleRightText = v;
    notify("ListHeaderTitleRightText [Let]");
}

void Schedule::setMonthAppointmentEventColor(int v) {
    m_monthAppointmentEventColor = v;
    if (m_viewMode == ScheduleGeometry::vmcMonth)
        m_month->AppointmentEventColor = v;
    notify("MonthAppointmentEventColor [Let]");
}

void Schedule::setMonthOddBackColor(int v) {
    m_monthOddBackColor = v;
    if (m_viewMode == ScheduleGeometry::vmcMonth)
        m_month->MonthOddBackColor = v;
    notify("MonthOddBackColor [Let]");
}

void Schedule::setMonthOddForeColor(int v) {
    m_monthOddForeColor = v;
    if (m_viewMode == ScheduleGeometry::vmcMonth)
        m_month->MonthOddForeColor = v;
    notify("MonthOddForeColor [Let]");
}

void Schedule::setMonthEvenBackColor(int v) {
    m_monthEvenBackColor = v;
    if (m_viewMode == ScheduleGeometry::vmcMonth)
        m_month->MonthEvenBackColor = v;
    notify("MonthEvenBackColor [Let]");
}

void Schedule::setMonthEvenForeColor(int v) {
    m_monthEvenForeColor = v;
    if (m_viewMode == ScheduleGeometry::vmcMonth)
        m_month->MonthEvenForeColor = v;
    notify("MonthEvenForeColor [Let]");
}

void Schedule::setAppointmentCategoryBar(bool v) {
    m_appointmentCategoryBar = v;
    notify("AppointmentCategoryBar [Let]");
}

void Schedule::setCategoryBackColor(int v) {
    m_categoryBackColor = v;
    notify("CategoryBackcolor [Let]");
}

void Schedule::setGridLines(bool v) {
    m_gridLines = v;
    notify("GridLines [Let]");
}

void Schedule::setHeaderDateFormat(const QString& v) {
    m_headerDateFormat = v;
    notify("HeaderDateFormat [Let]");
}

void Schedule::setProviderBar(bool v) {
    m_providerBar = v;
    notify("ProviderBar [Let]");
}

// Tested at three points of a row drag: for the pointer on a move, for the start on a press and
// for the result on release. If it is switched off in mid-drag, the release hides the bar and
// leaves the row height as it was.
void Schedule::setAllowRowResizing(bool v) {
    m_allowRowResizing = v;
    notify("AllowRowResizing [Let]");
}

controls::PropertyBag Schedule::WriteProperties() {
    // An error leaves the keys after it unwritten and keeps those before it.
    controls::PropertyBag bag;
    m_propertiesBusy = true;
    try {
        writeBag(bag);
    } catch (const std::exception& e) {
        report(e, QStringLiteral("UserControl_WriteProperties"));
    }
    // Cleared after the catch, so a reported error on the way does not leave the control marked as
    // busy.
    m_propertiesBusy = false;
    return bag;
}

// Key and default have to match those in readBag: a key missing from the stored values loads as
// readBag's default, so two different defaults would make the two sides disagree about an
// untouched setting. A new setting needs a line in both methods.
void Schedule::writeBag(controls::PropertyBag& bag) {
    bag.WriteBool(QStringLiteral("providerbar"), m_providerBar, true);
    // Column width, day length, start time and selected tab go through their accessors, so the bag
    // gets what the control reports to its callers and not the raw fields.
    bag.WriteInt(QStringLiteral("columnwidth"), ColumnWidth(), 60);
    bag.WriteInt(QStringLiteral("daylength"), DayLength(), 24);
    bag.WriteString(QStringLiteral("starttime"), StartTime(), QString());
    bag.WriteInt(QStringLiteral("scheduleincrement"), m_scheduleIncrement, 30);
    bag.WriteBool(QStringLiteral("enabled"), m_enabled, true);
    bag.WriteInt(QStringLiteral("backcolor"), m_backColor, 0xC0FFFF);
    bag.WriteInt(QStringLiteral("forecolor"), m_foreColor, 0);
    bag.WriteInt(QStringLiteral("timeformat"), m_timeFormat, 1);
    bag.WriteBool(QStringLiteral("autoredraw"), m_autoRedraw, true);
    bag.WriteInt(QStringLiteral("rowheight"), m_rowHeight, 24);
    bag.WriteBool(QStringLiteral("allowcolumnresizing"), m_allowColumnResizing, true);
    bag.WriteBool(QStringLiteral("allowrowresizing"), m_allowRowResizing, true);
    // The default is worked out while writing, so a range from 1 January to 31 December matches it
    // only during that same year.
    bag.WriteDate(QStringLiteral("mindate"), m_minDate, firstOfYear());
    bag.WriteDate(QStringLiteral("maxdate"), m_maxDate, lastOfYear());
    bag.WriteString(QStringLiteral("headerdateformat"), m_headerDateFormat, QStringLiteral("mmm d"));
    bag.WriteInt(QStringLiteral("seltab"), SelTab(), 0);
    bag.WriteInt(QStringLiteral("displayminutes"), m_displayMinutes, 1);
    bag.WriteBool(QStringLiteral("gridlines"), m_gridLines, true);
    bag.WriteInt(QStringLiteral("categorybackcolor"), m_categoryBackColor, kSchedulePropertiesButtonFace);
    bag.WriteBool(QStringLiteral("appointmentcategorybar"), m_appointmentCategoryBar, true);
    // readBag looks values up by key and applies the view mode last, so its place among the keys
    // here does not affect loading. The order of writing decides only which keys survive an error.
    bag.WriteInt(QStringLiteral("viewmode"), m_viewMode, 0);
    bag.WriteInt(QStringLiteral("monthevenbackcolor"), m_monthEvenBackColor, 0xFFFFFF);
    bag.WriteInt(QStringLiteral("monthevenforecolor"), m_monthEvenForeColor, 0);
    bag.WriteInt(QStringLiteral("monthoddbackcolor"), m_monthOddBackColor, 0xDEE7EF);
    bag.WriteInt(QStringLiteral("monthoddforecolor"), m_monthOddForeColor, 0);
    bag.WriteInt(QStringLiteral("monthappointmenteventcolor"), m_monthAppointmentEventColor, 0xBDCFD6);
    bag.WriteBool(QStringLiteral("listdisplaytimescale"), m_listDisplayTimeScale, true);
    bag.WriteInt(QStringLiteral("listheaderdatecolor"), m_listHeaderDateColor, 0x800000);
    bag.WriteInt(QStringLiteral("listheaderdaycolor"), m_listHeaderDayColor, 0);
    bag.WriteInt(QStringLiteral("listheaderlinecolor"), m_listHeaderLineColor, 0);
    bag.WriteInt(QStringLiteral("listheadersubtitlecolor"), m_listHeaderSubTitleColor, 0xFF);
    bag.WriteString(QStringLiteral("listheadersubtitletext"), m_listHeaderSubTitleText, QString());
    bag.WriteInt(QStringLiteral("listheadertitlecolor"), m_listHeaderTitleColor, 0x808080);
    bag.WriteString(QStringLiteral("listheadertitlelefttext"), m_listHeaderTitleLeftText, QStringLiteral("Items"));
    bag.WriteString(QStringLiteral("listheadertitlerighttext"), m_listHeaderTitleRightText, QStringLiteral("Details"));
    bag.WriteBool(QStringLiteral("allowfind"), m_allowFind, false);
    bag.WriteBool(QStringLiteral("tabvisible"), m_tabVisible, true);
    bag.WriteBool(QStringLiteral("eventsfrozen"), m_eventsFrozen, false);
    // The time, room, category and provider colours share one pair of defaults: button face
    // behind, button text in front.
    bag.WriteInt(QStringLiteral("timebackcolor"), m_timeBackColor, kSchedulePropertiesButtonFace);
    bag.WriteInt(QStringLiteral("timeforecolor"), m_timeForeColor, kButtonText);
    bag.WriteInt(QStringLiteral("dayroombackcolor"), m_dayRoomBackColor, kSchedulePropertiesButtonFace);
    bag.WriteInt(QStringLiteral("dayroomforecolor"), m_dayRoomForeColor, kButtonText);
    bag.WriteInt(QStringLiteral("categorybackcolor"), m_categoryBackColor, kSchedulePropertiesButtonFace);
    bag.WriteInt(QStringLiteral("categoryforecolor"), m_categoryForeColor, kButtonText);
    bag.WriteInt(QStringLiteral("providerbackcolor"), m_providerBackColor, kSchedulePropertiesButtonFace);
    bag.WriteInt(QStringLiteral("providerforecolor"), m_providerForeColor, kButtonText);
    bag.WriteBool(QStringLiteral("listdisplaydayofyear"), m_listDisplayDayOfYear, true);
    bag.WriteBool(QStringLiteral("monthdisplaytime"), m_monthDisplayTime, false);
    bag.WriteInt(QStringLiteral("monthheaderbackcolor"), m_monthHeaderBackColor, kWindowBackground);
    bag.WriteInt(QStringLiteral("timelayout"), m_timeLayout, 0);
    // GoFind passes these two words on to the find window as well.
    bag.WriteString(QStringLiteral("appointmentssingular"), m_appointmentsSingular, QStringLiteral("Item"));
    bag.WriteString(QStringLiteral("appointmentsplural"), m_appointmentsPlural, QStringLiteral("Items"));
}

// The loaded flag is set before reading and stays set after an error. The error is reported, and
// the settings read up to that point remain in place.
void Schedule::ReadProperties(const QJsonObject& values) {
    m_propertiesBusy = true;
    m_propertiesLoaded = true;
    try {
        // Created only if absent, so collections assigned earlier survive a load. Both are in
        // place before readBag, which ends by switching the view.
        if (!m_searchStrings)
            m_searchStrings = std::make_shared<CIdNameCol>();
        if (!m_scheduleItems)
            m_scheduleItems = std::make_shared<CScheduleCol>();
        Globals::CheckUnicode();
        readBag(values);
    } catch (const std::exception& e) {
        report(e, QStringLiteral("UserControl_ReadProperties"));
    }
    m_propertiesBusy = false;
}

// Fills most fields directly instead of through their setters, so those values do not each run
// notify or ResetSizes; the enabled state and the view mode do go through a setter. Each read
// names its key and the default that stands in for a missing one.
void Schedule::readBag(const QJsonObject& values) {
    controls::PropertyBag bag(values);
    // A wrongly typed value takes its default and is reported; the rest still loads.
    bag.setWrongTypeHook([](const QString& key) {
        Globals::ReportError(vb::Error::typeMismatch().number(),
                             vb::Error::typeMismatch().description() + QStringLiteral(": ") + key, kSchedulePropertiesModule,
                             QStringLiteral("UserControl_ReadProperties"));
    });
    setEnabledProperty(bag.ReadBool(QStringLiteral("enabled"), true));
    m_providerBar = bag.ReadBool(QStringLiteral("providerbar"), true);
    m_columnWidth = bag.ReadInt(QStringLiteral("columnwidth"), 60);
    m_dayLength = bag.ReadInt(QStringLiteral("daylength"), 24);
    m_startTime = bag.ReadDate(QStringLiteral("starttime"), 0);
    // Sizes of 0 or less would leave the grid nothing to divide by.
    const int increment = bag.ReadInt(QStringLiteral("scheduleincrement"), 30);
    // 30 stays 30, while 0 or -5 becomes DefaultIncrement. The row height below is treated in the
    // same way.
    m_scheduleIncrement = increment > 0 ? increment : ScheduleGeometry::DefaultIncrement;
    m_backColor = bag.ReadInt(QStringLiteral("backcolor"), 0xC0FFFF);
    m_foreColor = bag.ReadInt(QStringLiteral("forecolor"), 0);
    m_timeFormat = bag.ReadInt(QStringLiteral("timeformat"), 1);
    m_autoRedraw = bag.ReadBool(QStringLiteral("autoredraw"), true);
    const int rowHeight = bag.ReadInt(QStringLiteral("rowheight"), 24);
    m_rowHeight = rowHeight > 0 ? rowHeight : ScheduleGeometry::DefaultRowHeight;
    m_allowColumnResizing = bag.ReadBool(QStringLiteral("allowcolumnresizing"), true);
    m_allowRowResizing = bag.ReadBool(QStringLiteral("allowrowresizing"), true);
    // Without these two keys the range is that of the year of reading: read in 2025, it runs from
    // 1 January 2025 to 31 December 2025, even if the settings were saved earlier.
    m_minDate = bag.ReadDate(QStringLiteral("mindate"), firstOfYear());
    m_maxDate = bag.ReadDate(QStringLiteral("maxdate"), lastOfYear());
    m_headerDateFormat = bag.ReadString(QStringLiteral("headerdateformat"), QStringLiteral("mmm d"));
    m_selTab = bag.ReadInt(QStringLiteral("seltab"), 0);
    m_displayMinutes = bag.ReadInt(QStringLiteral("displayminutes"), 1);
    m_gridLines = bag.ReadBool(QStringLiteral("gridlines"), true);
    m_categoryBackColor = bag.ReadInt(QStringLiteral("categorybackcolor"), kSchedulePropertiesButtonFace);
    m_appointmentCategoryBar = bag.ReadBool(QStringLiteral("appointmentcategorybar"), true);
    m_monthEvenBackColor = bag.ReadInt(QStringLiteral("monthevenbackcolor"), 0xFFFFFF);
    m_monthEvenForeColor = bag.ReadInt(QStringLiteral("monthevenforecolor"), 0);
    m_monthOddBackColor = bag.ReadInt(QStringLiteral("monthoddbackcolor"), 0xDEE7EF);
    m_monthOddForeColor = bag.ReadInt(QStringLiteral("monthoddforecolor"), 0);
    m_monthAppointmentEventColor = bag.ReadInt(QStringLiteral("monthappointmenteventcolor"), 0xBDCFD6);
    m_listDisplayTimeScale = bag.ReadBool(QStringLiteral("listdisplaytimescale"), true);
    m_listHeaderDateColor = bag.ReadInt(QStringLiteral("listheaderdatecolor"), 0x800000);
    m_listHeaderDayColor = bag.ReadInt(QStringLiteral("listheaderdaycolor"), 0);
    m_listHeaderLineColor = bag.ReadInt(QStringLiteral("listheaderlinecolor"), 0);
    m_listHeaderSubTitleColor = bag.ReadInt(QStringLiteral("listheadersubtitlecolor"), 0xFF);
    m_listHeaderSubTitleText = bag.ReadString(QStringLiteral("listheadersubtitletext"), QString());
    m_listHeaderTitleColor = bag.ReadInt(QStringLiteral("listheadertitlecolor"), 0x808080);
    m_listHeaderTitleLeftText = bag.ReadString(QStringLiteral("listheadertitlelefttext"), QStringLiteral("Items"));
    m_listHeaderTitleRightText = bag.ReadString(QStringLiteral("listheadertitlerighttext"), QStringLiteral("Details"));
    m_allowFind = bag.ReadBool(QStringLiteral("allowfind"), false);
    m_tabVisible = bag.ReadBool(QStringLiteral("tabvisible"), true);
    // In place before setViewMode runs at the end, so date and selection signals from the child
    // views during that call already obey it.
    m_eventsFrozen = bag.ReadBool(QStringLiteral("eventsfrozen"), false);
    m_timeBackColor = bag.ReadInt(QStringLiteral("timebackcolor"), kSchedulePropertiesButtonFace);
    m_timeForeColor = bag.ReadInt(QStringLiteral("timeforecolor"), kButtonText);
    m_dayRoomBackColor = bag.ReadInt(QStringLiteral("dayroombackcolor"), kSchedulePropertiesButtonFace);
    m_dayRoomForeColor = bag.ReadInt(QStringLiteral("dayroomforecolor"), kButtonText);
    m_categoryBackColor = bag.ReadInt(QStringLiteral("categorybackcolor"), kSchedulePropertiesButtonFace);
    m_categoryForeColor = bag.ReadInt(QStringLiteral("categoryforecolor"), kButtonText);
    m_providerBackColor = bag.ReadInt(QStringLiteral("providerbackcolor"), kSchedulePropertiesButtonFace);
    m_providerForeColor = bag.ReadInt(QStringLiteral("providerforecolor"), kButtonText);
    m_listDisplayDayOfYear = bag.ReadBool(QStringLiteral("listdisplaydayofyear"), true);
    m_monthDisplayTime = bag.ReadBool(QStringLiteral("monthdisplaytime"), false);
    m_monthHeaderBackColor = bag.ReadInt(QStringLiteral("monthheaderbackcolor"), kWindowBackground);
    m_timeLayout = bag.ReadInt(QStringLiteral("timelayout"), 0);
    m_appointmentsSingular = bag.ReadString(QStringLiteral("appointmentssingular"), QStringLiteral("Item"));
    m_appointmentsPlural = bag.ReadString(QStringLiteral("appointmentsplural"), QStringLiteral("Items"));
    // No key holds the title, so one set before the load is dropped here and has to be set again
    // afterwards.
    m_title.clear();
    // The stored view counts as set up already, so loading alone arranges nothing.
    m_lastViewMode = bag.ReadInt(QStringLiteral("viewmode"), 0);
    // Comes last so that the colours, sizes and flags read above are in place when the view is
    // switched. m_lastViewMode has to be assigned before it; swapped, setViewMode would still find
    // the last view from before the load.
    setViewMode(bag.ReadInt(QStringLiteral("viewmode"), 0));
}
