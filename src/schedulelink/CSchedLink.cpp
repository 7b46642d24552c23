#include "schedulelink/CSchedLink.h"

#include "catalog/CodeEnvFields.h"
#include "catalog/GridControlSources.h"
#include "catalog/Placeholders.h"
#include "catalog/cCodeEnv.h"
#include "controls/schedule/CScheduleCol.h"
#include "controls/schedule/CScheduleEl.h"
#include "controls/schedule/Schedule.h"
#include "core/ValueReaders.h"
#include "grid/RecordChecks.h"
#include "platform/ado/AdoTypes.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/RecordsetRows.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/GiveWay.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/toolbar/ButtonStrip.h"
#include "platform/widgets/toolbar/ToolbarManager.h"
#include "platform/win/FreeAside.h"

#include <QDate>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QScopedValueRollback>
#include <QSet>
#include <QTimer>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace {

const QChar CR = QLatin1Char('\r');
// What a turn of the event loop spends drawing a large schedule: the window paints and
// answers between turns.
constexpr qint64 kTurnMs = 20;
// The same while the rows arrive: the grid takes them in on the same turns.
constexpr qint64 kArrivingTurnMs = 8;
// How often a schedule drawn as its rows arrive looks for more once it has caught up (and
// one drawn in turns looks again after giving way to a step the user waits for), and
// how often it shows those drawn meanwhile.
constexpr int kArrivalMs = 20;
constexpr qint64 kShownAgainMs = 500;
constexpr int kCategoryColour = 0xFFFF00;
constexpr int kProviderColour = 0xFFFF;

double today() { return vb::DateToSerial(QDateTime(QDate::currentDate(), QTime(0, 0))); }

QString errorText(const std::exception& e) { return QString::fromUtf8(e.what()); }

// After a record was saved: what went wrong is the schedule's, never the save's.
QString followUpFailure(const std::exception& e) {
    return QStringLiteral("The record is saved, but the schedule could not show the change; F5 shows it again.") +
        CR + errorText(e);
}

// A value's number, read the quick way for the number types a recordset delivers; false
// for a value that is not numeric.
bool numberOf(const QVariant& v, double& d) {
    switch (v.typeId()) {
        case QMetaType::Int: d = *static_cast<const int*>(v.constData()); return true;
        case QMetaType::LongLong: d = double(*static_cast<const qlonglong*>(v.constData())); return true;
        case QMetaType::Double: d = *static_cast<const double*>(v.constData()); return true;
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Float: d = v.toDouble(); return true;
        case QMetaType::QDateTime:
        case QMetaType::QDate: return false;
        default:
            if (!v.isValid() || vb::IsNull(v) || !vb::IsNumeric(v))
                return false;
            d = vb::CDbl(v);
            return true;
    }
}

bool isWhole(double d) { return std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15; }

// A usable appointment key: a whole number in the 32-bit range.
bool keyOf(const QVariant& v, qint32& id) {
    double d = 0;
    if (!numberOf(v, d) || !isWhole(d) || d < std::numeric_limits<qint32>::min() ||
        d > std::numeric_limits<qint32>::max())
        return false;
    id = qint32(d);
    return true;
}

// A date-time value's serial; false for anything else (numbers included).
bool serialOf(const QVariant& v, double& serial) {
    if (v.typeId() == QMetaType::QDateTime) {
        serial = vb::DateToSerial(v.toDateTime());
        return true;
    }
    double d = 0;
    if (!v.isValid() || vb::IsNull(v) || numberOf(v, d) || !vb::IsDate(v))
        return false;
    serial = vb::DateToSerial(vb::CDate(v));
    return true;
}

double dateOnly(const QVariant& v) {
    double serial = 0;
    return serialOf(v, serial) ? std::floor(serial) : 0;
}

// The time of day to the second; to the minute, as "hh:mm" would give it, for a row read
// from the grid.
double timeOnly(const QVariant& v, bool toMinute) {
    double serial = 0;
    if (!serialOf(v, serial))
        return 0;
    double seconds = std::fmod(std::round((serial - std::floor(serial)) * 86400.0), 86400.0);
    if (toMinute)
        seconds -= std::fmod(seconds, 60.0);
    return seconds / 86400.0;
}

} // namespace

CSchedLink::CSchedLink() : m_s(DefaultSettings()) {}

CSchedLink::~CSchedLink() {
    for (auto& d : m_names)
        d.clear();
}

CSchedLink::Settings CSchedLink::DefaultSettings() {
    Settings s;
    s.strValCategoryHeading = QStringLiteral("Category");
    s.strValProviderHeading = QStringLiteral("Provider");
    s.strValPivotHeading = QStringLiteral("Pivot");
    s.strDateFormat = QStringLiteral("mmm d");
    s.bln24HourClock = false;
    s.datDailyStartTime = 7.0 / 24.0;
    s.lngDayLengthInHours = 11;
    s.lngTimeIncrementMinutes = 30;
    return s;
}

QStringList CSchedLink::SettingLines(const Settings& s) {
    const double minutes = std::round((s.datDailyStartTime - std::floor(s.datDailyStartTime)) * 1440.0);
    const QString start = QStringLiteral("%1:%2")
                              .arg(int(minutes) / 60, 2, 10, QLatin1Char('0'))
                              .arg(int(minutes) % 60, 2, 10, QLatin1Char('0'));
    auto line = [](const char* name, const QString& v) { return QString::fromLatin1(name) + QLatin1Char('=') + v; };
    return {line("strFldKey", s.strFldKey),
            line("strSettingDescription", s.strSettingDescription),
            line("strFldDescription", s.strFldDescription),
            line("strFldStartDate", s.strFldStartDate),
            line("strFldStartTime", s.strFldStartTime),
            line("strFldDurationHours", s.strFldDurationHours),
            line("strFldCategory", s.strFldCategory),
            line("strFldProvider", s.strFldProvider),
            line("strFldPivot", s.strFldPivot),
            line("strValCategoryHeading", s.strValCategoryHeading),
            line("strValProviderHeading", s.strValProviderHeading),
            line("strValPivotHeading", s.strValPivotHeading),
            line("strDateHeading", s.strDateHeading),
            line("strDateFormat", s.strDateFormat),
            line("datDailyStartTime", start),
            line("bln24HourClock", s.bln24HourClock ? QStringLiteral("True") : QStringLiteral("False")),
            line("lngDayLengthInHours", QString::number(s.lngDayLengthInHours)),
            line("lngTimeIncrementMinutes", QString::number(s.lngTimeIncrementMinutes))};
}

// ---------------------------------------------------------------- settings

void CSchedLink::LoadScheduleSettings(const QString& strSettingId, const ado::Connection& conn) {
    stopDraw(); // a drawing goes by the settings it began with
    ui::WaitCursor wait;
    // Defaults first: a read that fails half-way must not leave the previous catalog's values.
    m_s = DefaultSettings();
    if (strSettingId.isEmpty())
        return;
    try {
        bool ok = false;
        const qint64 id = strSettingId.trimmed().toLongLong(&ok);
        if (!ok)
            throw vb::Error(13, QStringLiteral("Type mismatch"));
        ado::Recordset rs;
        rs.Open(QStringLiteral("SELECT * FROM qzZSystemMasterSettings WHERE qzSettingId=?"), conn, ado::adOpenKeyset,
                ado::adLockReadOnly, QVariantList{id});
        if (rs.IsEOF()) {
            rs.Close();
            return;
        }
        auto text = [&](const char* column, const QString& def) {
            return modMain::ReadStringValue(&rs, QString::fromLatin1(column), def, true);
        };
        Settings s = DefaultSettings();
        s.strFldKey = text("qzUniqueIdColumn", {});
        s.strFldDescription = text("qzDescriptionColumn", {});
        s.strFldStartDate = text("qzStartDateColumn", {});
        s.strFldStartTime = text("qzStartTimeColumn", {});
        s.strFldDurationHours = text("qzDurationHoursColumn", {});
        s.strFldCategory = text("qzCategoryColumn", {});
        s.strFldProvider = text("qzProviderColumn", {});
        s.strFldPivot = text("qzPivotColumn", {});
        s.strDateHeading = text("qzDateHeading", {});
        s.strValCategoryHeading = text("qzCategoryHeading", QStringLiteral("Category"));
        s.strValProviderHeading = text("qzProviderHeading", QStringLiteral("Provider"));
        s.strValPivotHeading = text("qzPivotHeading", QStringLiteral("Pivot"));
        s.strDateFormat = text("qzDateFormat", QStringLiteral("mmm d"));
        s.bln24HourClock = modMain::ReadBooleanValue(&rs, QStringLiteral("qz24HourClock"), true);
        const QDateTime seven(QDate(1899, 12, 30), QTime(7, 0));
        const double start = vb::DateToSerial(modMain::ReadDateValue(&rs, QStringLiteral("qzDailyStartTime"), seven));
        s.datDailyStartTime = start - std::floor(start);
        s.lngDayLengthInHours = modMain::ReadLongValue(&rs, QStringLiteral("qzDayLengthInHours"), 11, true);
        s.lngTimeIncrementMinutes = modMain::ReadLongValue(&rs, QStringLiteral("qzTimeIncrementMinutes"), 30, true);
        s.strSettingDescription = text("qzSettingDescription", {});
        m_s = s;
        rs.Close();
    } catch (const std::exception& e) {
        wait.reset();
        ui::MsgBox(QStringLiteral("Error initializing the schedule.") + CR + errorText(e));
    }
}

// ---------------------------------------------------------------- toolbar

const QList<CSchedLink::TlbEntry>& CSchedLink::ToolbarEntries() {
    static const QList<TlbEntry> entries{
        {{}, 0, 3, {}},
        {QStringLiteral("PRINT"), 1, 0, QStringLiteral("Print the current schedule.")},
        {{}, 0, 3, {}},
        {QStringLiteral("PLANNER"), 2, 2, {}},
        {QStringLiteral("DAYSACROSS"), 3, 2, {}},
        {QStringLiteral("DAYSDOWN"), 4, 2, {}},
        {QStringLiteral("DAY31"), 5, 2, {}},
        {QStringLiteral("PIVOTDOWN"), 6, 2, {}},
        {QStringLiteral("PIVOTACROSS"), 7, 2, {}},
        {QStringLiteral("DATETIMEPIVOTDOWN"), 8, 2, {}},
        {QStringLiteral("DATETIMEPIVOTACROSS"), 9, 2, {}},
        {{}, 0, 3, {}},
        {QStringLiteral("FIND"), 10, 0, {}},
    };
    return entries;
}

int CSchedLink::ViewModeOfKey(const QString& key) {
    static const QHash<QString, int> modes{
        {QStringLiteral("DAYSACROSS"), 1}, {QStringLiteral("DATETIMEPIVOTACROSS"), 2},
        {QStringLiteral("DAYSDOWN"), 3},   {QStringLiteral("DATETIMEPIVOTDOWN"), 4},
        {QStringLiteral("PIVOTDOWN"), 5},  {QStringLiteral("PIVOTACROSS"), 6},
        {QStringLiteral("DAY31"), 7},      {QStringLiteral("PLANNER"), 8}};
    return modes.value(key, 0);
}

QString CSchedLink::KeyOfViewMode(int mode) {
    static const char* keys[] = {"DAYSACROSS", "DATETIMEPIVOTACROSS", "DAYSDOWN", "DATETIMEPIVOTDOWN",
                                 "PIVOTDOWN",  "PIVOTACROSS",         "DAY31",    "PLANNER"};
    return mode >= 1 && mode <= 8 ? QString::fromLatin1(keys[mode - 1]) : QString();
}

void CSchedLink::qzApptTlbClear() {
    try {
        if (panes().tlbSched)
            panes().tlbSched->clear();
    } catch (...) {
        // Clearing at close: nothing to tell the user.
    }
}

void CSchedLink::qzApptTlbInit() {
    widgets::ButtonStrip* tlb = panes().tlbSched;
    if (!tlb)
        return;
    try {
        qzApptTlbClear();
        tlb->setImages(ToolbarPictures());
        for (const TlbEntry& e : ToolbarEntries()) {
            const widgets::StripStyle style = e.style == 3 ? widgets::StripStyle::Separator
                : e.style == 2                             ? widgets::StripStyle::OptionGroup
                                                           : widgets::StripStyle::Plain;
            tlb->addButton(e.key, style, QString(), e.image);
            if (!e.key.isEmpty())
                tlb->setToolTip(e.key, e.toolTip);
        }
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Error building the scheduling toolbar.") + CR + errorText(e), ui::vbExclamation);
    }
}

void CSchedLink::qzProcTlbSched(const QString& key) {
    Schedule* sched = panes().sched;
    // The control's own flag: hidden by a call, not by a pane around it or a window not
    // shown yet.
    if (!sched || (sched->testAttribute(Qt::WA_WState_ExplicitShowHide) && sched->isHidden()))
        return;
    std::optional<ui::WaitCursor> wait(std::in_place);
    try {
        if (key == QLatin1String("PRINT")) {
            ui::WaitCursor printing;
            sched->PrintPreview();
        } else if (const int mode = ViewModeOfKey(key)) {
            if (sched->ViewMode() != mode)
                sched->setViewMode(mode);
            SelectSchedItemForGrid();
            if (panes().tlbSched && panes().tlbSched->hasButton(QStringLiteral("PRINT")))
                panes().tlbSched->setButtonEnabled(QStringLiteral("PRINT"), true);
        } else if (key == QLatin1String("FIND")) {
            sched->GoFind();
        }
    } catch (const std::exception& e) {
        wait.reset();
        ui::ResetWait();
        ui::MsgBox(QStringLiteral("Error processing scheduler toolbar request.") + CR + errorText(e), ui::vbCritical);
    }
}

cCodeEnv* CSchedLink::env() const { return catalogEnv(); }

void CSchedLink::qzTlbSchedSetDefaults(bool bSchedOn, qint32 lngSchedType) {
    qzTlbSchedSetDefaults(bSchedOn, lngSchedType, env());
}

void CSchedLink::qzTlbSchedSetDefaults(bool bSchedOn, qint32 lngSchedType, cCodeEnv* objEnv) {
    stopDraw(); // the catalog left is not drawn to its end: the one shown is drawn afresh
    m_listsAhead.reset();
    m_listsKept.reset();
    try {
        const QString schedule = objEnv ? objEnv->strSchedule() : QString();
        if (objEnv)
            LoadScheduleSettings(schedule, objEnv->conn());
        else
            m_s = DefaultSettings();
        if (!schedule.isEmpty() && (lngSchedType < 1 || lngSchedType > 8))
            lngSchedType = 7;
        widgets::Tool* show = panes().tlbMain ? panes().tlbMain->findTool(QStringLiteral("ID_SHOWSCHED")) : nullptr;
        if (schedule.isEmpty()) {
            SchedClear();
            if (show && show->checked() == 1)
                show->setChecked(0);
            return;
        }
        const bool blnHasStartTime = !m_s.strFldStartTime.isEmpty();
        if (panes().sched)
            panes().sched->setViewMode(lngSchedType);
        if (show && show->checked() != (bSchedOn ? 1 : 0))
            show->setChecked(bSchedOn ? 1 : 0);
        EnableSchedToolbarButtons(blnHasStartTime);
        InitScheduleView(blnHasStartTime);
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Error setting view defaults.") + CR + errorText(e));
    }
}

void CSchedLink::EnableSchedToolbarButtons(bool blnHasStartTime) {
    Schedule* sched = panes().sched;
    if (!sched)
        return;
    try {
        if (!blnHasStartTime) {
            if (sched->ViewMode() >= 1 && sched->ViewMode() <= 4)
                sched->setViewMode(7);
            m_s.lngDayLengthInHours = 1;
            m_s.lngTimeIncrementMinutes = 30;
        }
        const QString key = KeyOfViewMode(sched->ViewMode());
        qzProcTlbSched(key);
        if (widgets::ButtonStrip* tlb = panes().tlbSched) {
            for (const char* k : {"DAYSACROSS", "DAYSDOWN", "DATETIMEPIVOTDOWN", "DATETIMEPIVOTACROSS"})
                if (tlb->hasButton(QString::fromLatin1(k)))
                    tlb->setButtonVisible(QString::fromLatin1(k), blnHasStartTime);
            if (!key.isEmpty() && tlb->hasButton(key))
                tlb->setValue(key, 1);
        }
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Error enabling the schedule toolbar buttons.") + CR + errorText(e),
                   ui::vbExclamation);
    }
}

void CSchedLink::InitScheduleView(bool blnHasStartTime) {
    Schedule* sched = panes().sched;
    if (!sched)
        return;
    // A refused setting is told and skipped; the others still apply, so that nothing of the
    // previous catalog's layout stays.
    QStringList refused;
    auto apply = [&](const std::function<void()>& step) {
        try {
            step();
        } catch (const std::exception& e) {
            refused << errorText(e);
        }
    };
    SchedClear();
    apply([&] {
        sched->setAppointmentCategoryBar(true);
        sched->setProviderBar(true);
        const std::shared_ptr<CScheduleCol> items = sched->ScheduleItems();
        items->setSpecialCategoryHeaderName(m_s.strValCategoryHeading);
        items->setSpecialProviderHeaderName(m_s.strValProviderHeading);
        items->setSpecialRoomHeaderName(m_s.strValPivotHeading);
        sched->setHeaderDateFormat(m_s.strDateFormat);
    });
    apply([&] { sched->setStartTime(vb::CStr(vb::SerialToDate(m_s.datDailyStartTime))); });
    apply([&] { sched->setScheduleIncrement(m_s.lngTimeIncrementMinutes); });
    apply([&] { sched->setTimeFormat(m_s.bln24HourClock ? 2 : 1); });
    apply([&] { sched->setDayLength(m_s.lngDayLengthInHours); });
    apply([&] {
        sched->setTitle(m_s.strDateHeading);
        sched->setAllowFind(true);
        sched->setMonthDisplayTime(blnHasStartTime);
        sched->setListDisplayTimeScale(blnHasStartTime);
        sched->setListHeaderSubTitleText(QString());
        sched->setAllowColumnResizing(true);
        sched->setAllowRowResizing(true);
    });
    for (const QString& r : refused)
        ui::MsgBox(QStringLiteral("Error initializing the schedule view.") + CR + r);
}

// ---------------------------------------------------------------- clearing and tool tips

void CSchedLink::SchedClear() {
    stopDraw();
    try {
        for (auto& d : m_names)
            d.clear();
        if (panes().sched)
            panes().sched->Clear();
    } catch (...) {
        // Clearing never stops the caller.
    }
}

QString CSchedLink::ItemToolTip(const QString& text, const QString& category, const QString& provider,
                                const QString& room) const {
    QString tip = CR + text;
    bool lines = false;
    auto front = [&](const QString& value, const QString& heading) {
        if (!value.isEmpty() && !heading.isEmpty()) {
            tip = heading + QStringLiteral(": ") + value + CR + tip;
            lines = true;
        }
    };
    front(category, m_s.strValCategoryHeading);
    front(room, m_s.strValPivotHeading);
    front(provider, m_s.strValProviderHeading);
    return lines ? tip : text;
}

void CSchedLink::SetItemToolTip(CScheduleEl& el) const {
    try {
        el.setToolTipText(ItemToolTip(el.DisplayText(), el.Category(), el.Provider(), el.Room()));
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Unable to set the tool tip text.") + CR + errorText(e));
    }
}

void CSchedLink::SetScheduleDateLimits(double date) {
    Schedule* sched = panes().sched;
    if (date == 0 || !sched)
        return;
    try {
        const double lo = sched->MinDate(), hi = sched->MaxDate();
        const double newLo = lo == 0 || date < lo ? date : lo;
        const double newHi = hi == 0 || date > hi ? date : hi;
        if (newLo != lo || newHi != hi)
            sched->SetMinMaxDate(newLo, newHi);
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Unable to set the schedule date limits.") + CR + errorText(e));
    }
}

// ---------------------------------------------------------------- filling

qint32 CSchedLink::LengthOf(const QVariant& hours) const {
    double h = 0;
    // nearbyint rounds halves to the even number, as whole-number conversion does.
    if (numberOf(hours, h) && std::isfinite(h))
        return std::max(qint32(std::nearbyint(h * 60.0)), m_s.lngTimeIncrementMinutes);
    return std::max<qint32>(120, m_s.lngTimeIncrementMinutes);
}

void CSchedLink::Names::clear() {
    numbers.clear();
    texts.clear();
}

const QString* CSchedLink::Names::find(const QVariant& key) const {
    double d = 0;
    if (numberOf(key, d)) {
        if (!isWhole(d))
            return nullptr;
        const auto it = numbers.constFind(qint64(d));
        return it == numbers.constEnd() ? nullptr : &*it;
    }
    const auto it = texts.constFind(vb::CStr(key));
    return it == texts.constEnd() ? nullptr : &*it;
}

void CSchedLink::Names::add(const QVariant& key, const QString& name) {
    double d = 0;
    if (numberOf(key, d)) {
        if (isWhole(d))
            numbers.insert(qint64(d), name);
        else
            texts.insert(vb::CStr(key), name);
    } else {
        texts.insert(vb::CStr(key), name);
    }
}

QString CSchedLink::nameOf(const Names& names, const QVariant& v) {
    double d = 0;
    const bool number = numberOf(v, d);
    if (!number && (!v.isValid() || modMain::IsBlank(v)))
        return {};
    if (const QString* name = names.find(v))
        return *name;
    return number ? QString() : vb::CStr(v);
}

QString CSchedLink::Translate(List which, const QVariant& v) const { return nameOf(m_names[int(which)], v); }

void CSchedLink::LoadMainSched(const ado::Recordset* rs) { LoadMainSched(rs, env()); }

std::optional<CSchedLink::PickList> CSchedLink::ReadPickList(List which, cCodeEnv& objEnv,
                                                             const ado::Recordset* rsData) {
    static const char* labels[] = {"Catagory", "Provider", "Pivot"};
    static const char* fields[] = {"Category", "Provider", "Pivot"};
    const QString field = which == List::Category ? m_s.strFldCategory
        : which == List::Provider                 ? m_s.strFldProvider
                                                  : m_s.strFldPivot;
    std::optional<ado::Recordset> rs;
    long nLinkRep = 0, nLinkCol = 0, nColorCol = -1;
    try {
        const int n = objEnv.DDFindName(field);
        if (n >= 0) {
            QString name, sql, formatRow;
            long nCatDD = 0;
            bool enforce = false, underSort = false;
            objEnv.DDGet(n, name, nCatDD, nLinkRep, nLinkCol, sql, enforce, formatRow, nColorCol, underSort);
            const catalog::CodeEnvFields fieldsOf(objEnv);
            std::optional<catalog::GridControlView> view;
            if (panes().grid)
                view.emplace(*panes().grid);
            rs = modMain::OpenExpandedRecordset(rsData, nullptr, nullptr, view ? &*view : nullptr, sql, objEnv.conn(),
                                                formInstance(), beginTime(), false, ado::adLockReadOnly, &fieldsOf);
        }
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Error getting pick list data.") + CR + errorText(e));
        rs.reset();
    }
    if (!rs) {
        ui::MsgBox(QStringLiteral("You may not use a schedule %1 when the %2 field (")
                           .arg(QString::fromLatin1(labels[int(which)]), QString::fromLatin1(fields[int(which)])) +
                       field + QStringLiteral(") does not exist or has no pick list."),
                   ui::vbExclamation);
        return std::nullopt;
    }
    PickList list;
    list.keyed = nLinkRep >= 1;
    try {
        const int nameCol = int(nLinkRep >= 1 ? nLinkRep : nLinkCol) - 1;
        const int keyCol = int(nLinkCol) - 1;
        if (rs->RecordCount() > 0) {
            for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
                const QVariant nameValue = rs->Fields(nameCol).Value();
                const QVariant keyValue = rs->Fields(keyCol).Value();
                const QString name = !vb::IsNull(nameValue) ? vb::CStr(nameValue)
                    : vb::IsNull(keyValue)                  ? QString()
                                                            : vb::CStr(keyValue);
                if (name.toUpper() == QLatin1String("SYSTEM"))
                    continue;
                int colour = which == List::Category ? kCategoryColour : kProviderColour;
                if (nColorCol != -1 && which != List::Pivot) {
                    const QVariant c = rs->Fields(int(nColorCol)).Value();
                    if (!vb::IsNull(c) && vb::IsNumeric(c) && vb::CDbl(c) > 0)
                        colour = vb::CLng(c);
                }
                list.entries.push_back({name, keyValue, colour});
            }
        }
        rs->Close();
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Error loading schedule lists.") + CR + errorText(e));
    }
    return list;
}

void CSchedLink::ApplyPickList(List which, const PickList& list) {
    try {
        const std::shared_ptr<CScheduleCol> items = panes().sched->ScheduleItems();
        for (const PickEntry& e : list.entries) {
            if (which == List::Category && !items->SpecialCategoryExists(e.name))
                items->AddSpecialCategory(e.name, e.colour);
            else if (which == List::Provider && !items->SpecialProviderExists(e.name))
                items->AddSpecialProvider(e.name, e.colour);
            else if (which == List::Pivot && !items->SpecialRoomExists(e.name))
                items->AddSpecialRoom(e.name);
            if (list.keyed && !vb::IsNull(e.key) && !m_names[int(which)].find(e.key))
                m_names[int(which)].add(e.key, e.name);
        }
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Error loading schedule lists.") + CR + errorText(e));
    }
}

void CSchedLink::ReadPickListsAhead(bool fresh) {
    m_listsAhead.reset();
    cCodeEnv* objEnv = env();
    if (!objEnv || objEnv->strSchedule().isEmpty() || !panes().sched)
        return;
    // On a server each list is round trips on the window's thread (0.1 s and more while the
    // server is busy): a filter's rows are drawn with the lists the catalog already has.
    if (!fresh && m_listsKept && m_listsKept->env == objEnv) {
        m_listsAhead = m_listsKept;
        return;
    }
    ListsAhead ahead;
    ahead.env = objEnv;
    const QString* fields[] = {&m_s.strFldCategory, &m_s.strFldProvider, &m_s.strFldPivot};
    for (int i = 0; i < 3; ++i)
        if (!fields[i]->isEmpty())
            ahead.lists[i] = ReadPickList(List(i), *objEnv, nullptr);
    m_listsKept = ahead;
    m_listsAhead = std::move(ahead);
}

void CSchedLink::ForgetPickLists() { m_listsKept.reset(); }

// The rows still to draw of a schedule drawn in turns, and what is learned from those drawn.
struct CSchedLink::Draw {
    ado::Recordset rs;
    std::vector<int> pos; // of the key, description, date, time, duration, category, provider, pivot
    int describedBy = -1; // the list field the description shows, when it is one
    long total = 0, done = 0;
    int unusable = 0, drawn = 0;
    double lo = 0, hi = 0;
    // Rows still arriving: they are drawn as they come, so that the last leaves only a few.
    bool arriving = false, caughtUp = false;
    double firstDay = 0; // the day shown from the first rows, while they arrive
    QElapsedTimer sinceShown; // the schedule shown again while the rows arrive
    // The keys of the rows drawn, kept only when the schedule held appointments before the
    // first row: an empty one refuses a key only when a row repeats another's.
    std::optional<QSet<qint32>> seen;
    std::vector<std::function<void()>> whenDrawn; // run after the last row, in order
    QTimer timer;
    // Set while the pick lists wait for the next turn: `rs` holds the rows, nothing is drawn.
    cCodeEnv* pendingEnv = nullptr;
};

void CSchedLink::LoadMainSched(const ado::Recordset* rsIn, cCodeEnv* objEnv) { LoadMainSched(rsIn, objEnv, {}); }

void CSchedLink::LoadMainSched(const ado::Recordset* rsIn, cCodeEnv* objEnv, std::function<void()> then) {
    stopDraw();
    // Lists read before the rows serve this fill once; another catalog's are dropped.
    std::optional<ListsAhead> ahead = std::exchange(m_listsAhead, std::nullopt);
    if (ahead && ahead->env != objEnv)
        ahead.reset();
    Schedule* sched = panes().sched;
    if (!objEnv || objEnv->strSchedule().isEmpty() || !sched)
        return;
    ui::WaitCursor wait;
    QProgressBar* bar = panes().progress;
    auto d = std::make_unique<Draw>();
    if (then)
        d->whenDrawn.push_back(std::move(then));
    try {
        const QString* listFields[] = {&m_s.strFldCategory, &m_s.strFldProvider, &m_s.strFldPivot};
        // The lists' queries are round trips to the server: in the turn the grid took its rows
        // in, a schedule drawn in turns anyway reads them on the next.
        const bool lists = std::any_of(std::begin(listFields), std::end(listFields),
                                       [](const QString* f) { return !f->isEmpty(); });
        if (!ahead && lists && !m_listsNow && rsIn && !rsIn->RowsArriving() &&
            rsIn->RecordCount() > kRowsDrawnAtOnce && ui::StepInTurn()) {
            d->rs = rsIn->CloneView(ado::adLockReadOnly);
            d->pendingEnv = objEnv;
            m_draw = std::move(d);
            QObject::connect(&m_draw->timer, &QTimer::timeout, [this] { startPending(); });
            m_draw->timer.start(0);
            return;
        }
        ListsAhead read{objEnv, {}};
        for (int i = 0; i < 3; ++i) {
            if (listFields[i]->isEmpty())
                continue;
            if (!ahead)
                read.lists[i] = ReadPickList(List(i), *objEnv, rsIn);
            const std::optional<PickList>& list = ahead ? ahead->lists[i] : read.lists[i];
            if (list) // one that could not be read was told then
                ApplyPickList(List(i), *list);
        }
        if (!ahead)
            m_listsKept = std::move(read);
        sched->IsLoadedNowSetDefaults();
        d->arriving = rsIn && rsIn->RowsArriving();
        d->total = !rsIn ? -1 : d->arriving ? rsIn->RecordCountSoFar() : rsIn->RecordCount();
        if (d->total < 1)
            return endDraw(std::move(d));
        // A cursor of its own over the same rows and view: drawn in turns, the rows are read
        // while the user moves about the grid, whose cursor must stay where the user put it.
        d->rs = d->arriving ? rsIn->CloneArriving(ado::adLockReadOnly) : rsIn->CloneView(ado::adLockReadOnly);
        const QStringList names{m_s.strFldKey,       m_s.strFldDescription,   m_s.strFldStartDate,
                                m_s.strFldStartTime, m_s.strFldDurationHours, m_s.strFldCategory,
                                m_s.strFldProvider,  m_s.strFldPivot};
        static const char* labels[] = {"key field ",      "description field ", "date field ",     "time field ",
                                       "duration field ", "catagory field ",    "provider field ", "pivot field "};
        d->pos.assign(8, -1);
        const ado::Fields fields = d->rs.Fields();
        for (int f = 0; f < fields.Count(); ++f)
            for (int i = 0; i < 8; ++i)
                if (!names[i].isEmpty() && fields.Item(f).Name() == names[i])
                    d->pos[size_t(i)] = f;
        QString report;
        for (int i = 0; i < 8; ++i)
            if (!names[i].isEmpty() && d->pos[size_t(i)] < 0)
                report += CR +
                    QStringLiteral("Schedule %1 does not exist in the recordset.").arg(QString::fromLatin1(labels[i]) + names[i]);
        const bool anyField = std::any_of(d->pos.begin(), d->pos.end(), [](int p) { return p >= 0; });
        if (!report.isEmpty() || !anyField) {
            if (bar)
                bar->hide();
            wait.reset();
            ui::MsgBox(QStringLiteral("Schedule Error.") + CR + report + CR);
            return;
        }
        if (bar) {
            bar->setValue(0);
            bar->setMaximum(int(std::max(1L, d->total - 1)));
            if (bar->maximum() > 100) {
                bar->show();
                // Drawn in turns, the bar paints on the next; drawn at once, it paints now.
                if (!d->arriving && d->total <= kRowsDrawnAtOnce)
                    ui::DoEvents();
            }
        }
        // The description field shows a list field's name when it is that field.
        for (int i = 5; i < 8; ++i)
            if (d->pos[1] >= 0 && d->pos[1] == d->pos[size_t(i)])
                d->describedBy = i;
        const std::shared_ptr<CScheduleCol> items = sched->ScheduleItems();
        if (items->Count() > 0)
            d->seen.emplace();
        // The text of a row's appointment, read when it is shown: the description field's
        // value, or its list's name when it is a list field.
        const int describedBy = d->describedBy, descPos = d->pos[1];
        const Names listNames = describedBy >= 5 ? m_names[describedBy - 5] : Names();
        items->setRowSource([rows = d->rs, describedBy, descPos, listNames](qint64 bookmark) -> QString {
            if (descPos < 0)
                return {};
            try {
                QVariant v;
                rows.FieldValuesAt(descPos, &bookmark, 1, &v);
                if (describedBy >= 5)
                    return nameOf(listNames, v);
                return v.isValid() && !vb::IsNull(v) ? vb::CStr(v) : QString();
            } catch (const std::exception&) {
                return {}; // a row gone since: the rebuild that follows reads the rows again
            }
        });
        if (!d->arriving && d->total <= kRowsDrawnAtOnce) {
            drawRows(*d, -1);
            wait.reset();
            return endDraw(std::move(d));
        }
        // The rest follows a block a turn: the window paints and answers meanwhile. The first
        // block too when the grid took its rows in this turn.
        if (!ui::StepInTurn() && drawRows(*d, d->arriving ? kArrivingTurnMs : kTurnMs))
            return endDraw(std::move(d));
        m_draw = std::move(d);
        QObject::connect(&m_draw->timer, &QTimer::timeout, [this] {
            try {
                if (m_draw && ui::BlockGivesWay()) // to a step the user waits for: a little later
                    m_draw->timer.setInterval(kArrivalMs);
                else if (m_draw && drawRows(*m_draw, m_draw->arriving ? kArrivingTurnMs : kTurnMs))
                    endDraw(std::move(m_draw));
                else if (m_draw) // caught up with the rows arriving: look again a little later
                    m_draw->timer.setInterval(m_draw->caughtUp ? kArrivalMs : 0);
            } catch (const std::exception& e) {
                stopDraw();
                ui::MsgBox(QStringLiteral("Schedule Error.") + CR + CR + errorText(e));
            }
        });
        m_draw->timer.start(0);
    } catch (const std::exception& e) {
        if (bar)
            bar->hide();
        wait.reset();
        ui::MsgBox(QStringLiteral("Schedule Error.") + CR + CR + errorText(e));
    }
}

bool CSchedLink::drawRows(Draw& d, qint64 budgetMs) {
    Schedule* sched = panes().sched;
    if (!sched)
        return true;
    QProgressBar* bar = panes().progress;
    const std::shared_ptr<CScheduleCol> items = sched->ScheduleItems();
    const std::vector<int>& pos = d.pos;
    QElapsedTimer clock;
    clock.start();
    // The columns of a block of rows, read down each (the description is read when shown).
    std::vector<QVariant> columns[8];
    // An appointment reads its text from its row by bookmark: a row deleted before the
    // schedule is drawn again moves the others up, not their texts.
    std::vector<qint64> marks;
    const long done = d.done;
    for (;;) {
        if (d.arriving) {
            try {
                if (budgetMs < 0)
                    d.rs.RecordCount(); // drawn to the end at once: every row is waited for
                d.arriving = d.rs.RowsArriving();
            } catch (const vb::Error&) {
                d.arriving = false; // the grid tells the reading's failure: the rows read are drawn
            }
        }
        const long avail = d.rs.RecordCountSoFar();
        // A block small enough that a slow row type still lets the turn end in time.
        const long count = std::min<long>(avail - d.done, budgetMs < 0 ? 5000L : 500L);
        d.caughtUp = count <= 0;
        if (d.caughtUp)
            break;
        for (int i = 0; i < 8; ++i) {
            columns[i].assign(size_t(i != 1 && pos[size_t(i)] >= 0 ? count : 0), QVariant());
            if (!columns[i].empty())
                d.rs.FieldValues(pos[size_t(i)], d.done + 1, count, columns[i].data());
        }
        marks.resize(size_t(count));
        d.rs.Bookmarks(d.done + 1, count, marks.data());
        for (long r = 0; r < count; ++r) {
            auto at = [&](int i) { return columns[i].empty() ? QVariant() : columns[i][size_t(r)]; };
            const double date = pos[2] >= 0 ? dateOnly(columns[2][size_t(r)]) : 0;
            if (date != 0) {
                d.lo = d.lo == 0 || date < d.lo ? date : d.lo;
                d.hi = d.hi == 0 || date > d.hi ? date : d.hi;
            }
            qint32 id = 1;
            if ((pos[0] >= 0 && !keyOf(columns[0][size_t(r)], id)) || (d.seen && d.seen->contains(id))) {
                ++d.unusable;
                continue;
            }
            if (d.seen)
                d.seen->insert(id);
            // The text is read from the row when its appointment is shown.
            if (items->AddRow(id, date, Translate(List::Pivot, at(7)), pos[3] >= 0 ? timeOnly(at(3), false) : 0,
                              LengthOf(at(4)), Translate(List::Category, at(5)), Translate(List::Provider, at(6)),
                              m_s.strFldStartTime.isEmpty() ? -1 : pos[3], marks[size_t(r)]) ||
                d.seen)
                ++d.drawn;
            else
                ++d.unusable;
        }
        d.done += count;
        if (budgetMs >= 0 && clock.elapsed() >= budgetMs)
            break;
    }
    if (bar) {
        if (d.arriving || d.done > bar->maximum())
            bar->setMaximum(int(std::max(1L, std::min<long>(d.rs.RecordCountSoFar(), std::numeric_limits<int>::max()))));
        bar->setValue(int(std::min<long>(d.done, bar->maximum())));
    }
    // While the rows arrive the schedule shows those drawn so far now and then: the days on
    // show fill as their rows come.
    if (d.arriving && d.done > done && sched->isVisible() &&
        (!d.sinceShown.isValid() || d.sinceShown.elapsed() >= kShownAgainMs)) {
        // The dates of the rows so far, not the empty schedule's: the day the schedule
        // will show once drawn is shown from the first rows on, then left to the user.
        if (d.lo != 0) {
            sched->SetMinMaxDate(d.lo, d.hi);
            if (d.firstDay == 0)
                d.firstDay = showFirstDay(*sched);
        }
        d.sinceShown.start();
        sched->Refresh();
    }
    return !d.arriving && d.caughtUp;
}

void CSchedLink::endDraw(std::unique_ptr<Draw> d) {
    Schedule* sched = panes().sched;
    QProgressBar* bar = panes().progress;
    if (bar)
        bar->hide();
    if (sched && d->total < 1) {
        // An empty range would show the zero date, December 1899: an empty schedule shows
        // today instead, and a first record widens the range from there.
        sched->SetMinMaxDate(today(), today());
        sched->ShowDay(today());
    } else if (sched) {
        sched->SetMinMaxDate(d->lo, d->hi);
        if (d->unusable > 0) {
            ui::MsgBox(QStringLiteral("Note - Only %1 of %2 items").arg(d->drawn).arg(d->done) + CR +
                           QStringLiteral("have been drawn in the schedule window.") + CR +
                           QStringLiteral("%1 rows have no usable key in %2 or repeat another row's key.")
                               .arg(d->unusable)
                               .arg(m_s.strFldKey),
                       ui::vbInformation, QStringLiteral("Notice"));
        }
        // Unless the user went to other days meanwhile.
        if (d->firstDay == 0 || sched->IsDayVisible(d->firstDay))
            showFirstDay(*sched);
    }
    if (QLabel* caption = panes().caption) {
        caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        caption->setText(QStringLiteral("  ") + m_s.strDateHeading);
    }
    for (const auto& f : d->whenDrawn)
        f();
}

double CSchedLink::showFirstDay(Schedule& sched) {
    double day = today();
    if (day < sched.MinDate() || day > sched.MaxDate())
        day = sched.MinDate();
    if (day > 0 && !sched.IsDayVisible(day))
        sched.ShowDay(day);
    return day;
}

void CSchedLink::stopDraw() {
    if (!m_draw)
        return;
    std::unique_ptr<Draw> d = std::move(m_draw);
    d->timer.stop();
    if (QProgressBar* bar = panes().progress)
        bar->hide();
    if (Schedule* sched = panes().sched) {
        // A rebuild given up leaves the schedule as it would have when done.
        sched->setEventsFrozen(false);
        sched->setAutoRedraw(true);
    }
}

void CSchedLink::startPending() {
    if (!m_draw || !m_draw->pendingEnv)
        return;
    std::unique_ptr<Draw> d = std::move(m_draw);
    d->timer.stop();
    if (d->pendingEnv != env()) {
        // Another catalog's configuration since: its own fill follows.
        if (Schedule* sched = panes().sched) {
            sched->setEventsFrozen(false);
            sched->setAutoRedraw(true);
        }
        return;
    }
    const QScopedValueRollback now(m_listsNow, true);
    LoadMainSched(&d->rs, d->pendingEnv, [whenDrawn = std::move(d->whenDrawn)] {
        for (const auto& f : whenDrawn)
            f();
    });
}

void CSchedLink::finishDraw() {
    startPending();
    if (!m_draw)
        return;
    ui::WaitCursor wait;
    std::unique_ptr<Draw> d = std::move(m_draw);
    d->timer.stop();
    drawRows(*d, -1);
    wait.reset();
    endDraw(std::move(d));
}

void CSchedLink::WhenDrawn(std::function<void()> then) {
    if (m_draw)
        m_draw->whenDrawn.push_back(std::move(then));
    else
        then();
}

// ---------------------------------------------------------------- grid and schedule in step

qint32 CSchedLink::GetSchedIndexFromGrid() { return panes().grid ? IndexFromGrid(*panes().grid) : 0; }

qint32 CSchedLink::IndexFromGrid(widgets::GridControl& grid) const {
    try {
        if (m_s.strFldKey.isEmpty())
            return 0;
        widgets::GridColumn* col = grid.column(m_s.strFldKey);
        if (!col || col->index() <= 0 || grid.row() <= 0)
            return 0;
        qint32 id = 0;
        return keyOf(grid.rowData(grid.row()).value(col->index()), id) ? id : 0;
    } catch (...) {
        return 0; // no key field, no current row: no appointment
    }
}

void CSchedLink::SelectSchedItemForGrid() {
    // The item may be among the rows not drawn yet; rows still arriving are not waited for
    // (a view chosen meanwhile shows what is drawn, the rest follows).
    if (!m_draw || !m_draw->arriving)
        finishDraw();
    try {
        Schedule* sched = panes().sched;
        if (!sched)
            return;
        qint32 id = GetSchedIndexFromGrid();
        sched->Refresh();
        if (id > 0) {
            const std::shared_ptr<CScheduleEl> el = sched->ShowItem(id);
            id = el ? el->Id() : 0;
        }
        sched->setSelectedItemId(id);
    } catch (...) {
        // Selection follows the grid where it can.
    }
}

bool CSchedLink::SyncGridToSchedItem(qint32 lngRowKey) {
    finishDraw(); // the item may be among the rows not drawn yet
    try {
        widgets::GridControl* grid = panes().grid;
        std::optional<ado::Recordset> rs = grid ? grid->adoRecordset() : std::nullopt;
        if (!rs || m_s.strFldKey.isEmpty())
            return false;
        if (rs->RecordCount() > 0)
            rs->MoveFirst();
        rs->Find(m_s.strFldKey + QStringLiteral("=") + QString::number(lngRowKey));
        if (rs->IsEOF())
            return false;
        modMain::SyncGridToRecordset(*grid);
        return true;
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Unable to determine the grid item.") + CR + errorText(e));
        return false;
    }
}

void CSchedLink::RebuildSchedItems(widgets::GridControl& grid) {
    Schedule* sched = panes().sched;
    if (!sched)
        return;
    stopDraw();
    std::optional<ui::WaitCursor> wait;
    std::optional<ado::Recordset> rs = grid.adoRecordset();
    // The schedule shows again once drawn, the grid's row selected in it.
    const auto done = [this, sched, grid = QPointer<widgets::GridControl>(&grid)] {
        qint32 id = grid ? IndexFromGrid(*grid) : 0;
        if (id > 0) {
            const std::shared_ptr<CScheduleEl> el = sched->ShowItem(id);
            id = el ? el->Id() : 0;
        }
        sched->setSelectedItemId(id);
        sched->setEventsFrozen(false);
        sched->setAutoRedraw(true);
        sched->Refresh();
    };
    if (!rs) {
        done();
        return;
    }
    QString failure;
    wait.emplace();
    grid.setRedraw(false);
    sched->setEventsFrozen(true);
    sched->setAutoRedraw(false);
    try {
        {
            const win::PagesKept kept; // the appointments drawn next fill them again
            SchedClear();
        }
        const auto then = [done] {
            try {
                done();
            } catch (...) {
                // Selection follows the grid where it can.
            }
        };
        const QVariant filter = rs->Filter();
        // No filter reads as the number 0.
        const bool filtered = filter.isValid() && !(vb::IsNumeric(filter) && vb::CDbl(filter) == 0);
        const bool noLists = m_s.strFldCategory.isEmpty() && m_s.strFldProvider.isEmpty() && m_s.strFldPivot.isEmpty();
        if (!filtered && rs->RowsArriving() && (m_listsAhead || noLists)) {
            // Drawn as the rows come, shown meanwhile: the days on show fill as their rows do.
            sched->setEventsFrozen(false);
            sched->setAutoRedraw(true);
            LoadMainSched(&*rs, env(), then);
        } else {
            // A clone waits for every row (its pick lists may need the connection they come by).
            // The filter's rows are shared with it, not sought again over every row.
            ado::Recordset clone = rs->Sort().trimmed().isEmpty() ? rs->CloneView() : rs->Clone();
            if (filtered && clone.Filter() != filter)
                clone.setFilter(filter);
            LoadMainSched(&clone, env(), then);
        }
    } catch (const std::exception& e) {
        failure = errorText(e);
    }
    wait.reset();
    grid.setRedraw(true);
    if (!failure.isEmpty()) {
        ui::ResetWait();
        ui::MsgBox(QStringLiteral("Error rebuilding the schedule.") + CR + failure);
    }
    if (!m_draw && sched->EventsFrozen())
        done(); // the load stopped before its last row: the schedule shows what it holds
}

QVariant CSchedLink::GetGridValue(widgets::GridControl& grid, int nWhich) {
    const QString names[] = {m_s.strFldKey,           m_s.strFldDescription, m_s.strFldStartDate, m_s.strFldStartTime,
                             m_s.strFldDurationHours, m_s.strFldCategory,    m_s.strFldProvider,  m_s.strFldPivot};
    if (nWhich < 0 || nWhich > 7)
        return QString();
    const QString& name = names[nWhich];
    QString context;
    try {
        if (name.isEmpty()) {
            if (nWhich == 0) {
                context = QStringLiteral("Key field is required");
                throw vb::Error(5, QStringLiteral("Invalid procedure call or argument"));
            }
            switch (nWhich) {
                case 2:
                case 3: return 0.0;
                case 4: return LengthOf(QVariant());
                default: return QString();
            }
        }
        context = QStringLiteral("unable to get ") + name + QStringLiteral(" from the grid");
        widgets::GridColumn* col = grid.column(name);
        if (!col || col->index() <= 0 || grid.row() <= 0)
            throw vb::Error(3265, QStringLiteral("Item cannot be found in the collection."));
        context.clear();
        const widgets::GridRowData row = grid.rowData(grid.row());
        const QVariant v = row.value(col->index());
        switch (nWhich) {
            case 0: {
                qint32 id = 0;
                return keyOf(v, id) ? id : 0;
            }
            case 1: return row.cellText(col->index());
            case 2: return dateOnly(v);
            case 3: return timeOnly(v, true);
            case 4: return LengthOf(v);
            default: return Translate(List(nWhich - 5), v);
        }
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Error getting value from grid.") + CR + context + CR + errorText(e));
        return QVariant();
    }
}

void CSchedLink::SchedAddItem(widgets::GridControl& grid) {
    finishDraw(); // the item may be among the rows not drawn yet
    Schedule* sched = panes().sched;
    if (!sched)
        return;
    try {
        QVariant v[8];
        for (int i = 0; i < 8; ++i)
            v[i] = GetGridValue(grid, i);
        const qint32 id = v[0].isValid() ? vb::CLng(v[0]) : 0;
        if (id <= 0)
            return;
        SetScheduleDateLimits(vb::CDbl(v[2]));
        sched->ScheduleItems()->AddSpecial(id, vb::CDbl(v[2]), vb::CStr(v[7]), vb::CDbl(v[3]), vb::CLng(v[4]),
                                           vb::CStr(v[1]), vb::CStr(v[5]), vb::CStr(v[6]),
                                           m_s.strFldStartTime.isEmpty() ? -1 : 0);
    } catch (const std::exception& e) {
        ui::MsgBox(followUpFailure(e));
    }
}

void CSchedLink::SchedUpdateItem(widgets::GridControl& grid) {
    finishDraw(); // the item may be among the rows not drawn yet
    Schedule* sched = panes().sched;
    if (!sched)
        return;
    try {
        // The grid on a group's row (or on none) stands on no record: no appointment follows it.
        const qint32 id = IndexFromGrid(grid);
        if (id <= 0)
            return;
        const std::shared_ptr<CScheduleCol> items = sched->ScheduleItems();
        if (!items->Exists(id)) {
            // A record the schedule did not hold (it came into the rows shown since) joins it.
            SchedAddItem(grid);
            sched->Refresh();
            return;
        }
        QVariant v[8];
        for (int i = 1; i < 8; ++i)
            v[i] = GetGridValue(grid, i);
        const std::shared_ptr<CScheduleEl> el = items->Item(id);
        if (!el)
            return;
        bool changed = false;
        auto setText = [&](QString (CScheduleEl::*get)() const, void (CScheduleEl::*set)(const QString&),
                           const QString& value) {
            if ((el.get()->*get)() != value) {
                (el.get()->*set)(value);
                changed = true;
            }
        };
        setText(&CScheduleEl::DisplayText, &CScheduleEl::setDisplayText, vb::CStr(v[1]));
        const double date = vb::CDbl(v[2]);
        if (el->StartDate() != date) {
            SetScheduleDateLimits(date);
            el->setStartDate(date);
            changed = true;
        }
        const double time = vb::CDbl(v[3]);
        if (el->StartTime() != time) {
            el->setStartTime(time);
            changed = true;
        }
        if (el->Length() != vb::CLng(v[4])) {
            el->setLength(vb::CLng(v[4]));
            changed = true;
        }
        setText(&CScheduleEl::Category, &CScheduleEl::setCategory, vb::CStr(v[5]));
        setText(&CScheduleEl::Provider, &CScheduleEl::setProvider, vb::CStr(v[6]));
        setText(&CScheduleEl::Room, &CScheduleEl::setRoom, vb::CStr(v[7]));
        // Colours and the room column follow the names, as for a new appointment.
        el->setCategoryIndex(items->SpecialCategoryIndex(el->Category()));
        el->setProviderIndex(items->SpecialProviderIndex(el->Provider()));
        el->setRoomIndex(items->SpecialRoomIndex(el->Room()));
        SetItemToolTip(*el);
        if (changed)
            sched->Refresh();
    } catch (const std::exception& e) {
        ui::MsgBox(followUpFailure(e));
    }
}
