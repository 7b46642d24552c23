// The list view: its settings, the rows of the shown day, the selection, the scroll
// position and the property bag.
#include "controls/schedule/ScheduleList.h"

#include "controls/schedule/Schedule.h"
#include "controls/schedule/ScheduleDates.h"
#include "platform/vb/Error.h"

#include <QToolButton>
#include <cmath>
#include <limits>

namespace {
const QString kScheduleListModule = QStringLiteral("ScheduleList");
constexpr int kScheduleListTwipsPerPixel = 15;

// Sizes come in twips, 15 to the pixel, so 255 becomes 17 and 285 becomes 19. The parent owns the
// button. It takes no focus, so a click leaves the keyboard with the list, and it stays hidden
// until it is needed.
QToolButton* makeButton(QWidget* parent, Qt::ArrowType arrow, int widthTwips, int heightTwips, const QString& name) {
    auto* b = new QToolButton(parent);
    b->setArrowType(arrow);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedSize(widthTwips / kScheduleListTwipsPerPixel, heightTwips / kScheduleListTwipsPerPixel);
    b->setAccessibleName(name);
    b->hide();
    return b;
}

// Gives the named day of the current year, the 31st of December as well as the 1st of January. The
// year is read from the clock at each call, so the result is not a constant.
double firstOfYear(int month, int day) {
    return ScheduleDates::fromDate(QDate(QDate::currentDate().year(), month, day));
}
} // namespace

ScheduleList::ScheduleList(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(8.25);
    setFont(f);
    // Has to exist before the two page buttons, which are its children; the row buttons belong to
    // the list itself. The event filter lets the list see the screen's events before the screen
    // does.
    m_picScreen = new ScheduleScreen(this);
    m_picScreen->installEventFilter(this);
    m_btnUp = makeButton(this, Qt::UpArrow, 255, 255, tr("Previous row"));
    m_btnDn = makeButton(this, Qt::DownArrow, 255, 255, tr("Next row"));
    m_btnPagePrev = makeButton(m_picScreen, Qt::LeftArrow, 285, 225, tr("Previous day"));
    m_btnPageNext = makeButton(m_picScreen, Qt::RightArrow, 270, 225, tr("Next day"));
    connect(m_btnUp, &QToolButton::clicked, this, &ScheduleList::btnUp_Click);
    connect(m_btnDn, &QToolButton::clicked, this, &ScheduleList::btnDn_Click);
    connect(m_btnPagePrev, &QToolButton::clicked, this, &ScheduleList::btnPagePrev_Click);
    connect(m_btnPageNext, &QToolButton::clicked, this, &ScheduleList::btnPageNext_Click);
    initializeMembers();
}

ScheduleList::~ScheduleList() {
    m_selected.reset();
    m_rows.Clear();
}

// Sets the fields directly instead of through the setters, so that building the control raises no
// PropertyChanged or DateChanged and loads no rows.
void ScheduleList::initializeMembers() {
    Globals::CheckUnicode();
    m_dayLength = 24;
    m_startTime = 0;
    m_increment = 30;
    BackColor = 0xFFFFFF;
    ForeColor = 0;
    TimeFormat = 1;
    m_autoRedraw = true;
    HeaderDateColor = 0x800000;
    HeaderDayColor = 0;
    HeaderTitleColor = 0x808080;
    HeaderSubTitleColor = 0xFF;
    m_displayDate = ScheduleDates::today();
    HeaderLineColor = 0;
    HeaderTitleLeftText = QStringLiteral("Items");
    HeaderTitleRightText = QStringLiteral("Details");
    HeaderSubTitleText.clear();
    m_minDate = firstOfYear(1, 1);
    m_maxDate = firstOfYear(12, 31);
    DisplayTimeScale = true;
    DisplayDayOfYear = true;
}

// The catch blocks below end here: a failure is reported under the procedure's name instead of
// travelling through Qt's signal delivery, which does not support exceptions.
void ScheduleList::report(const std::exception& e, const char* procedure) const {
    Globals::ReportError(e, kScheduleListModule, QString::fromLatin1(procedure));
}

// --- settings -------------------------------------------------------------------------

int ScheduleList::DayLength() {
    // ReadProperties stores the length unchecked, so the getter repairs a value of 0 or less, and
    // writes the repair back. That is why it is not const.
    if (m_dayLength <= 0)
        m_dayLength = 1;
    return m_dayLength;
}

void ScheduleList::setDayLength(int v) {
    m_dayLength = std::max(1, v);
    emit PropertyChanged(QStringLiteral("DayLength [Let]"));
}

int ScheduleList::ScheduleIncrement() {
    // ReloadDisplayItems divides 60 by this value, so 0 must not get through; a stored value of 0
    // or less becomes 30 for good.
    if (m_increment <= 0)
        m_increment = 30;
    return m_increment;
}

double ScheduleList::StartTime() const { return ScheduleDates::hourMinute(Globals::GetTime(m_startTime)); }

void ScheduleList::setStartTime(double v) {
    m_startTime = v;
    // Passes the length through its own setter, so setting the start time raises PropertyChanged
    // twice, for DayLength first and then for StartTime.
    setDayLength(DayLength());
    emit PropertyChanged(QStringLiteral("StartTime [Let]"));
}

void ScheduleList::setDisplayDate(double day) {
    try {
        double d = Globals::GetDate(day);
        // An unset bound (0) limits nothing.
        if (m_minDate != 0 && d < m_minDate)
            d = Globals::GetDate(m_minDate);
        if (m_maxDate != 0 && d > m_maxDate)
            d = Globals::GetDate(m_maxDate);
        // Compared after clamping, so asking for a day beyond a bound while that bound is already
        // shown neither reloads the rows nor raises DateChanged.
        if (d == m_displayDate)
            return;
        m_displayDate = d;
        // With drawing off the day is kept, clamped and without its time, and nothing is raised.
        if (ReloadDisplayItems())
            emit DateChanged(d);
    } catch (const std::exception& e) {
        report(e, "DisplayDate [Let]");
    }
}

void ScheduleList::setMinDate(double v) {
    m_minDate = Globals::GetDate(v);
    // Moves the shown day up to the new bound but leaves the rows as they are; SetMinMaxDate is
    // the one that reloads them as well.
    if (m_displayDate < m_minDate && !Globals::DateMatch(m_displayDate, m_minDate, 0))
        m_displayDate = m_minDate;
    emit PropertyChanged(QStringLiteral("MinDate [Let]"));
}

void ScheduleList::setMaxDate(double v) {
    m_maxDate = Globals::GetDate(v);
    if (m_displayDate > m_maxDate && !Globals::DateMatch(m_displayDate, m_maxDate, 0))
        m_displayDate = m_maxDate;
    emit PropertyChanged(QStringLiteral("MaxDate [Let]"));
}

void ScheduleList::SetMinMaxDate(double dtMinDate, double dtMaxDate) {
    try {
        m_minDate = dtMinDate;
        m_maxDate = dtMaxDate;
        // Kept to tell whether a bound moved the day. MinDate is applied last, so it decides if
        // the two bounds contradict each other.
        const double before = m_displayDate;
        if (m_maxDate != 0 && m_displayDate > m_maxDate && !Globals::DateMatch(m_displayDate, m_maxDate, 0))
            m_displayDate = Globals::GetDate(m_maxDate);
        if (m_minDate != 0 && m_displayDate < m_minDate && !Globals::DateMatch(m_displayDate, m_minDate, 0))
            m_displayDate = Globals::GetDate(m_minDate);
        // The rows follow the day they stand under; no DateChanged for a range change.
        if (m_displayDate != before && ReloadDisplayItems())
            ReCalcTopRow(TopRow());
    } catch (const std::exception& e) {
        report(e, "SetMinMaxDate");
    }
}

// --- rows -----------------------------------------------------------------------------

bool ScheduleList::ReloadDisplayItems() {
    // The result tells callers whether the rows were rebuilt, and they raise DateChanged or place
    // rows on true alone. An error caught further down is reported and still answers true.
    if (!m_autoRedraw)
        return false;
    try {
        // Deselects while the old row is still in the list, so it can be redrawn as unselected,
        // and so the selection does not keep a row of the previous day alive.
        setSelectedDisplayItem(nullptr);
        m_rows.Clear();
        if (DisplayTimeScale) {
            const int increment = ScheduleIncrement();
            // The loop runs through n, which adds a closing row at the end time: 24 hours at 30
            // minutes give n = 48 and 49 rows, the last one a whole day after the start.
            const int n = DayLength() * (60 / increment);
            for (int i = 0; i <= n; ++i)
                m_rows.Add(m_startTime + i * increment / 1440.0);
        }
        if (m_items) {
            // The day's appointments straight from the collection's day index, in its order;
            // a StartDate holding a time of day still counts for its day.
            for (const auto& item : m_items->ItemsOnDays(m_displayDate, m_displayDate)) {
                if (Globals::GetDate(item->StartDate()) != m_displayDate)
                    continue;
                // Where no row is found for the start time, one is added, so an appointment gets
                // its row even when the time scale is off and no slots were made.
                CListBoxCol::ElPtr row = m_rows.GetObject(item->StartTime(), true);
                if (!row)
                    row = m_rows.Add(item->StartTime());
                row->ScheduleItem = item;
            }
        }
    } catch (const std::exception& e) {
        report(e, "ReloadDisplayItems");
    }
    // Stands after the catch so that the scroll range fits the rows present even if loading broke
    // off halfway.
    SetupScroll();
    return true;
}

void ScheduleList::placeAndSelectFirst() {
    // With no rows there is nothing to select and showAndSelect must not be called, since it takes
    // the first row when it gets no target.
    if (m_rows.Count() == 0) {
        Refresh();
        return;
    }
    CListBoxCol::ElPtr target;
    for (const auto& row : m_rows.rows())
        if (row->ScheduleItem) {
            target = row;
            break;
        }
    showAndSelect(target);
}

void ScheduleList::showAndSelect(CListBoxCol::ElPtr target) {
    if (!target)
        target = m_rows.rows().first();
    // ReCalcTopRow has already moved the rows, but setTopRow returns without painting when the
    // position is unchanged, so that case needs its own Refresh.
    const int t = ReCalcTopRow(target->Index());
    if (t == TopRow())
        Refresh();
    else
        setTopRow(t);
    // Selected last, because the row is drawn at once and has to be at its new Top by then.
    setSelectedDisplayItem(target);
}

void ScheduleList::ReLoadFullDisplayItems() {
    try {
        if (!ReloadDisplayItems())
            return;
        // Raised before the selection, so a listener learns of the day before SelectedItemChange
        // names an appointment on it. It is raised even if the day is the same as before.
        emit DateChanged(m_displayDate);
        placeAndSelectFirst();
    } catch (const std::exception& e) {
        report(e, "ReLoadFullDisplayItems");
    }
}

void ScheduleList::RefreshAfterDateSet() {
    // Completes setDisplayDate, which reloads the rows but neither scrolls to one nor selects it.
    try {
        placeAndSelectFirst();
    } catch (const std::exception& e) {
        report(e, "RefreshAfterDateSet");
    }
}

int ScheduleList::SelectedItemId() const {
    // An empty time slot may be selected too; it answers 0, the same as no selection, and
    // setSelectedItemId ignores 0.
    return m_selected && m_selected->ScheduleItem ? m_selected->ScheduleItem->Id() : 0;
}

void ScheduleList::setSelectedItemId(int Id) {
    try {
        if (Id == 0 || !m_items || !m_items->Exists(Id))
            return;
        const auto item = m_items->Item(Id);
        // Goes to the appointment's day first, since the rows hold one day. The bounds may clamp
        // that day; the search below then finds no row and showAndSelect falls back to the first.
        if (!Globals::DateMatch(item->StartDate(), m_displayDate, 0))
            setDisplayDate(item->StartDate());
        if (m_rows.Count() == 0)
            return;
        CListBoxCol::ElPtr target;
        for (const auto& row : m_rows.rows())
            if (row->ScheduleItem && row->ScheduleItem->Id() == Id) {
                target = row;
                break;
            }
        showAndSelect(target);
    } catch (const std::exception& e) {
        report(e, "SelectedItemId [Let]");
    }
}

void ScheduleList::setSelectedDisplayItem(const CListBoxCol::ElPtr& row) {
    try {
        if (row == m_selected)
            return;
        // The old row is drawn unselected before m_selected changes. The signal follows the
        // change, so a listener reading SelectedItemId gets the new Id; it is not raised for an
        // empty slot or a cleared selection.
        if (m_selected)
            DrawItem(m_selected, false);
        m_selected = row;
        if (row && row->ScheduleItem)
            emit SelectedItemChange(row->ScheduleItem->Id());
        if (row)
            DrawItem(row, true);
        m_picScreen->update();
    } catch (const std::exception& e) {
        report(e, "SelectedDisplayItem [Set]");
    }
}

void ScheduleList::setTopRow(int n) {
    // Rows count from 1 and the scroll value from 0: row 5 asks for value 4, and a maximum of 3
    // holds it at 3.
    const int v = std::clamp(n - 1, 0, m_scrollMax);
    if (v == m_scrollValue)
        return;
    m_scrollValue = v;
    Refresh(); // the scroll bar's change
}

int ScheduleList::ReCalcTopRow(int k) {
    // Places the rows as if row k were on top and returns the top row actually possible, but
    // leaves the scroll value alone; the caller passes the result to setTopRow. For row 5 on top,
    // row 4 gets a Top one row height above ListTop.
    int s = std::clamp(k - 1, 0, m_scrollMax);
    for (const auto& row : m_rows.rows())
        row->Top = ListTop - s * ListRowHeight + (row->Index() - 1) * ListRowHeight;
    return s + 1;
}

void ScheduleList::ShowItemOnList(const CListBoxCol::ElPtr& row) {
    try {
        if (!row)
            return;
        // A row above the view becomes the top row and one in view is only repainted. One below
        // comes in at the bottom: row 20 with 8 visible rows gives a top row of 20 - 8 + 1 = 13,
        // showing 13 to 20.
        const int i = row->Index();
        if (i < TopRow())
            setTopRow(ReCalcTopRow(i));
        else if (i < TopRow() + VisibleRows())
            Refresh();
        else
            setTopRow(ReCalcTopRow(std::max(1, i - VisibleRows() + 1)));
    } catch (const std::exception& e) {
        report(e, "ShowItemOnList");
    }
}

CListBoxCol::ElPtr ScheduleList::GetDisplayItemFromCor(int X, int Y) const {
    if (Y < ListTop || Y > ListTop + ListHeight())
        return nullptr;
    if (X < 6 || X > PageWidth() - 6)
        return nullptr;
    const int last = TopRow() + VisibleRows();
    for (const auto& row : m_rows.rows()) {
        // Only rows in view are painted, and only those can be hit.
        if (row->Top < ListTop || row->Index() >= last)
            continue;
        // Both edges count, so neighbouring rows share a pixel line; the upper row gets it because
        // it comes first in the loop.
        if (row->Top <= Y && Y <= row->Top + ListRowHeight)
            return row;
    }
    return nullptr;
}

int ScheduleList::GetVisibleRowCount() const { return std::min(m_scrollHeight / ListRowHeight, m_rows.Count()); }

void ScheduleList::SetupScroll() {
    try {
        const int count = m_rows.Count();
        const int V = GetVisibleRowCount();
        // A disabled view keeps its range and shows no buttons.
        bool needed = false;
        if (isEnabled()) {
            // The <= makes a list that fills the height exactly scroll as well. With 49 rows and
            // 10 visible the last full page starts at value 39, and the maximum becomes 49 - 10 +
            // 1 = 40.
            needed = ListHeight() <= count * ListRowHeight;
            // One past the start of the last full page, as the view always scrolled.
            m_scrollMax = needed ? std::max(0, count - V + 1) : 0;
            // Keeps the position across a reload as far as the new range allows, and goes back to
            // the top when scrolling is no longer needed.
            m_scrollValue = needed ? std::min(m_scrollValue, m_scrollMax) : 0;
        }
        m_scrollHeight = VisibleRows() * ListRowHeight;
        placeButtons();
        m_btnUp->setVisible(needed);
        m_btnDn->setVisible(needed);
    } catch (const std::exception& e) {
        report(e, "SetupScroll");
    }
}

// Drops rows and selection without drawing or raising signals. Bounds of 0 limit nothing in
// setDisplayDate, so the emptied list accepts whatever day is set next.
void ScheduleList::CleanUp() {
    m_rows.Clear();
    m_selected.reset();
    m_displayDate = 0;
    m_maxDate = 0;
    m_minDate = 0;
}

// --- the ScheduleList property bag ------------------------------------------------------

void ScheduleList::ReadProperties(const QJsonObject& values) {
    // Fills the fields without the setters, so loading raises no signals, loads no rows and clamps
    // nothing. If a read throws, the fields before it have their new values and those after it
    // keep the old ones.
    try {
        Globals::CheckUnicode();
        const controls::PropertyBag bag(values);
        // The date's serial plus the time as a fraction of a day: 18:00 is 64,800,000
        // milliseconds, and divided by 86,400,000 that gives 0.75.
        const double now =
            ScheduleDates::fromDate(QDate::currentDate()) + QTime(0, 0).msecsTo(QTime::currentTime()) / 86400000.0;
        m_dayLength = bag.ReadInt(QStringLiteral("daylength"), 24);
        m_startTime = bag.ReadDate(QStringLiteral("starttime"), 0);
        m_increment = bag.ReadInt(QStringLiteral("scheduleincrement"), 30);
        BackColor = bag.ReadInt(QStringLiteral("backcolor"), 0xFFFFFF);
        ForeColor = bag.ReadInt(QStringLiteral("forecolor"), 0);
        TimeFormat = bag.ReadInt(QStringLiteral("timeformat"), 1);
        m_autoRedraw = bag.ReadBool(QStringLiteral("autoredraw"), true);
        HeaderDateColor = bag.ReadInt(QStringLiteral("headerdatecolor"), 0x800000);
        HeaderDayColor = bag.ReadInt(QStringLiteral("headerdaycolor"), 0);
        HeaderTitleColor = bag.ReadInt(QStringLiteral("headertitlecolor"), 0x808080);
        HeaderSubTitleColor = bag.ReadInt(QStringLiteral("headersubtitlecolor"), 0xFF);
        m_displayDate = bag.ReadDate(QStringLiteral("displaydate"), now);
        HeaderLineColor = bag.ReadInt(QStringLiteral("headerlinecolor"), 0);
        HeaderTitleLeftText = bag.ReadString(QStringLiteral("headertitlelefttext"), QStringLiteral("Items"));
        HeaderTitleRightText = bag.ReadString(QStringLiteral("headertitlerighttext"), QStringLiteral("Details"));
        HeaderSubTitleText = bag.ReadString(QStringLiteral("headersubtitletext"), QString());
        m_minDate = bag.ReadDate(QStringLiteral("mindate"), firstOfYear(1, 1));
        m_maxDate = bag.ReadDate(QStringLiteral("maxdate"), firstOfYear(12, 31));
        DisplayTimeScale = bag.ReadBool(QStringLiteral("displaytimescale"), true);
        DisplayDayOfYear = bag.ReadBool(QStringLiteral("displaydayofyear"), true);
    } catch (const std::exception& e) {
        report(e, "UserControl_ReadProperties");
    }
}

// Takes length and increment through the getters, so repaired values are stored; those getters may
// change the fields, hence no const. NaN serves as the default for the shown day because it
// compares equal to nothing, itself included. After an error the bag returns with what was written
// so far.
controls::PropertyBag ScheduleList::WriteProperties() {
    controls::PropertyBag bag;
    try {
        bag.WriteInt(QStringLiteral("daylength"), DayLength(), 24);
        bag.WriteDate(QStringLiteral("starttime"), StartTime(), 0);
        bag.WriteInt(QStringLiteral("scheduleincrement"), ScheduleIncrement(), 30);
        bag.WriteBool(QStringLiteral("enabled"), isEnabled(), true);
        bag.WriteInt(QStringLiteral("backcolor"), BackColor, 0xFFFFFF);
        bag.WriteInt(QStringLiteral("forecolor"), ForeColor, 0);
        bag.WriteInt(QStringLiteral("timeformat"), TimeFormat, 1);
        bag.WriteBool(QStringLiteral("autoredraw"), m_autoRedraw, true);
        bag.WriteInt(QStringLiteral("headerdatecolor"), HeaderDateColor, 0x800000);
        bag.WriteInt(QStringLiteral("headerdaycolor"), HeaderDayColor, 0);
        bag.WriteInt(QStringLiteral("headertitlecolor"), HeaderTitleColor, 0x808080);
        bag.WriteInt(QStringLiteral("headersubtitlecolor"), HeaderSubTitleColor, 0xFF);
        // The left title is offered twice with two defaults, so it is always stored.
        bag.WriteString(QStringLiteral("headertitlelefttext"), HeaderTitleLeftText, QString());
        bag.WriteString(QStringLiteral("headersubtitletext"), HeaderSubTitleText, QString());
        // Its default is the moment of writing, so it is always stored.
        bag.WriteDate(QStringLiteral("displaydate"), m_displayDate, std::numeric_limits<double>::quiet_NaN());
        bag.WriteInt(QStringLiteral("headerlinecolor"), HeaderLineColor, 0);
        bag.WriteString(QStringLiteral("headertitlelefttext"), HeaderTitleLeftText, QStringLiteral("Items"));
        bag.WriteString(QStringLiteral("headertitlerighttext"), HeaderTitleRightText, QStringLiteral("Details"));
        bag.WriteString(QStringLiteral("headersubtitletext"), HeaderSubTitleText, QString());
        bag.WriteDate(QStringLiteral("mindate"), m_minDate, firstOfYear(1, 1));
        bag.WriteDate(QStringLiteral("maxdate"), m_maxDate, firstOfYear(12, 31));
        bag.WriteBool(QStringLiteral("displaytimescale"), DisplayTimeScale, true);
        bag.WriteBool(QStringLiteral("displaydayofyear"), DisplayDayOfYear, true);
    } catch (const std::exception& e) {
        report(e, "UserControl_WriteProperties");
    }
    return bag;
}

#include "moc_ScheduleList.cpp"
