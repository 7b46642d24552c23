// The month view: layout, grid geometry, the page's drawing, the item lines and markers,
// and moving between months.
#include "controls/schedule/ScheduleMonth.h"

#include "controls/schedule/Schedule.h"
#include "controls/schedule/ScheduleCanvas.h"
#include "controls/schedule/ScheduleDates.h"
#include "platform/vb/Error.h"

#include <QPainter>
#include <QToolButton>
#include <cmath>

namespace {
const QString kScheduleMonthModule = QStringLiteral("ScheduleMonth");
constexpr int kBlack = 0;
constexpr int kHighlight = static_cast<int>(0x8000000D);
constexpr int kHighlightText = static_cast<int>(0x8000000E);
constexpr int kButtonFace = static_cast<int>(0x8000000F);
constexpr int kButtonShadow = static_cast<int>(0x80000010);
constexpr int kTwipsPerPixel = 15;
} // namespace

// Gives 1 to 7, counted from the given first day. For a Tuesday in a week starting on Sunday this
// is (2 - 7 + 7) % 7 + 1 = 3; the added 7 keeps the difference from going negative.
int MonthGrid::weekday(const QDate& date, Qt::DayOfWeek firstDayOfWeek) {
    return (date.dayOfWeek() - static_cast<int>(firstDayOfWeek) + 7) % 7 + 1;
}

// Works out the page from its size and month alone, without touching a widget. The grid has six
// weeks of seven days for any month, so its row height does not change from one month to the next.
MonthGrid MonthGrid::compute(int W, int H, int year, int month, Qt::DayOfWeek firstDayOfWeek) {
    MonthGrid g;
    // At least one pixel, as the column width later serves as a divisor when a point is turned
    // into a cell. The row height is limited for the same reason.
    g.C = std::max(1, (W - 2) / 7);
    const int t0 = ScheduleMonth::HeaderHeight + 1;
    g.R = std::max(1, (H - 1 - t0) / 6);
    const QDate first(year, month, 1);
    g.FirstDayOffset = weekday(first, firstDayOfWeek) - 1;
    g.DaysInMonth = Globals::GetDaysInMonth(month, year);
    const int a = g.R - ScheduleMonth::TextHeight - 4;
    int lines = a / 16;
    // Keeps at least one pixel free below the last line: 80 pixels give 4 lines and not 5, while
    // 81 give 5. With no room, say -3, the count drops to -1 and is raised to 0 below.
    if (lines * 16 >= a)
        --lines;
    g.Lines = std::max(0, lines);
    const QImage& more = ScheduleMonth::imgMore();
    // The marker is 13 by 7 pixels, so it needs a row of at least 26 pixels and a column of at
    // least 18.
    g.MarkerFits = more.height() + 16 + 2 < g.R && more.width() + 4 < g.C;
    const int prevDays = first.addDays(-1).day();
    for (int i = 0; i < 42; ++i) {
        // n is the day's distance from the 1st. For March 2005 in weeks starting on Sunday the
        // offset is 2: cell 0 has n = -2 and shows 28 + 1 - 2 = 27 February, cell 2 shows 1, and
        // cell 33 has n = 31 and shows 1 for April.
        const int n = i - g.FirstDayOffset;
        g.Cells[i] = n < 0 ? prevDays + 1 + n : n < g.DaysInMonth ? n + 1 : n - g.DaysInMonth + 1;
    }
    return g;
}

// Built on first use and kept for the life of the program, so the returned reference stays valid.
// Its size decides whether a marker fits a cell, in MonthGrid::compute as well as in DrawAppts; a
// new size changes both.
const QImage& ScheduleMonth::imgMore() {
    static const QImage picture = [] {
        QImage img(13, 7, QImage::Format_ARGB32);
        img.fill(QColor(224, 224, 128));
        for (int x = 0; x < 13; ++x) {
            img.setPixelColor(x, 0, Qt::black);
            img.setPixelColor(x, 6, Qt::black);
        }
        for (int y = 0; y < 7; ++y) {
            img.setPixelColor(0, y, Qt::black);
            img.setPixelColor(12, y, Qt::black);
        }
        for (int x : {3, 6, 9})
            img.setPixelColor(x, 3, Qt::black);
        return img;
    }();
    return picture;
}

ScheduleMonth::ScheduleMonth(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(8.25);
    setFont(f);
    m_picScreen = new ScheduleScreen(this);
    // Lets mouse moves arrive with no button held down; the event filter passes them to this
    // class.
    m_picScreen->setMouseTracking(true);
    m_picScreen->installEventFilter(this);
    m_fraHeader = new QWidget(this);
    m_picHeader = new ScheduleScreen(m_fraHeader);
    m_picHeader->setGeometry(0, 0, 100, 17);
    for (int i = 0; i < 2; ++i) {
        auto* b = new QToolButton(m_fraHeader);
        b->setArrowType(i == 0 ? Qt::LeftArrow : Qt::RightArrow);
        b->setFixedSize(17, 17);
        // Keeps the keyboard focus in the month view when an arrow is clicked.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAccessibleName(i == 0 ? tr("Previous month") : tr("Next month"));
        connect(b, &QToolButton::clicked, this, [this, i] { repButton_Click(i); });
        m_repButton[i] = b;
    }
    // The order matters: the defaults must be in place before the header colour is applied from
    // its member, and SetupScroll shows or hides the buttons created above.
    initializeMembers();
    setHeaderBackColor(m_headerBackColor);
    SetupScroll();
}

ScheduleMonth::~ScheduleMonth() = default;

void ScheduleMonth::initializeMembers() {
    Globals::CheckUnicode();
    MonthEvenBackColor = 0xFFFFFF;
    MonthEvenForeColor = 0;
    MonthOddBackColor = 0xDEE7EF;
    MonthOddForeColor = 0;
    m_selDay = 0;
    // A third of a day, which is 8:00 in the morning.
    DefaultStartTime = 0.3333333333333333;
    m_autoRedraw = true;
    AppointmentEventColor = 0xBDCFD6;
    m_headerBackColor = static_cast<int>(0x80000005);
}

void ScheduleMonth::report(const std::exception& e, const char* procedure) const {
    Globals::ReportError(e, kScheduleMonthModule, QString::fromLatin1(procedure));
}

// Switching redraw back on does not paint by itself; the caller follows with Refresh.
void ScheduleMonth::setAutoRedraw(bool v) {
    m_autoRedraw = v;
    emit PropertyChanged(QStringLiteral("AutoRedraw [Let]"));
}

// Stores the collection without repainting. Until the next Refresh the recorded lines still belong
// to the old one, so DrawItem checks each Id against the collection before using it.
void ScheduleMonth::setScheduleItems(std::shared_ptr<CScheduleCol> items) {
    m_items = std::move(items);
    emit PropertyChanged(QStringLiteral("ScheduleItems"));
}

// The clearing also wipes the month title, which DrawHeader writes again at the next Refresh.
void ScheduleMonth::setHeaderBackColor(int v) {
    m_headerBackColor = v;
    m_picHeader->clear(v);
    m_picHeader->update();
    emit PropertyChanged(QStringLiteral("HeaderBackColor [Let]"));
}

// The Id is kept even when no line for it is on the page; DrawAppts highlights it once such a line
// has been laid out.
void ScheduleMonth::setSelectedItemId(int v) {
    m_selectedItemId = v;
    if (m_displayItems.Exists(v))
        DrawItem(v, true);
}

// --- months ---------------------------------------------------------------------------

int ScheduleMonth::monthsFromMin(double date) const { return ScheduleDates::monthsBetween(m_minDate, date); }

// The scroll position is the number of months after the minimum's month: a minimum of 15 March
// 2005 and position 11 give 1 February 2006. Counting from the 1st means addMonths never has to
// shorten a day.
QDate ScheduleMonth::firstOfShownMonth() const {
    const QDate min = ScheduleDates::toDate(m_minDate).value_or(QDate(1899, 12, 30));
    return QDate(min.year(), min.month(), 1).addMonths(m_scrollValue);
}

int ScheduleMonth::Year() const { return firstOfShownMonth().year(); }
int ScheduleMonth::Month() const { return firstOfShownMonth().month(); }

// The shown month is counted from the minimum, so a new minimum with the same scroll position
// shows a different month.
void ScheduleMonth::setMinDate(double v) {
    m_minDate = Globals::GetDate(v);
    SetupScroll();
    emit PropertyChanged(QStringLiteral("MinDate [Let]"));
}

void ScheduleMonth::setMaxDate(double v) {
    m_maxDate = Globals::GetDate(v);
    SetupScroll();
    emit PropertyChanged(QStringLiteral("MaxDate [Let]"));
}

// Stores both limits before the scroll range is worked out, so no range is built from one new and
// one old limit. It raises no PropertyChanged.
void ScheduleMonth::SetMinMaxDate(double dtMinDate, double dtMaxDate) {
    m_minDate = dtMinDate;
    m_maxDate = dtMaxDate;
    SetupScroll();
}

// An arrow shows only while there is a month to go to on its side. Raising keeps both above the
// title picture in the same frame.
void ScheduleMonth::showButtons() {
    m_repButton[0]->setVisible(m_scrollValue > 0);
    m_repButton[1]->setVisible(m_scrollValue < m_scrollMax);
    m_repButton[0]->raise();
    m_repButton[1]->raise();
}

// A maximum before the minimum gives a range of 0, which leaves a single month. A position beyond
// the new end is pulled back, and that repaints through VScroll_Change.
void ScheduleMonth::SetupScroll() {
    try {
        // Months are counted in 32 bits: any range of dates fits.
        m_scrollMax = std::max(0, monthsFromMin(m_maxDate));
        showButtons();
        if (m_scrollValue > m_scrollMax)
            setScrollValue(m_scrollMax);
    } catch (const std::exception& e) {
        report(e, "SetupScroll");
    }
}

void ScheduleMonth::setScrollValue(int v) {
    v = std::clamp(v, 0, m_scrollMax);
    // An unchanged position ends here, with no repaint and no signal.
    if (v == m_scrollValue)
        return;
    m_scrollValue = v;
    VScroll_Change();
}

// The selection is dropped before the painting so that the new month starts without a highlight,
// and listeners hear of the change once the new page is drawn.
void ScheduleMonth::VScroll_Change() {
    try {
        m_selectedItemId = 0;
        showButtons();
        Refresh();
        emit SelectedDateChanged();
    } catch (const std::exception& e) {
        report(e, "VScroll_Change");
    }
}

void ScheduleMonth::setSelDay(double value) {
    try {
        // 0 passes this test unchecked, as it is also the value of an unset day.
        if (value != 0 && !ScheduleDates::toDate(value))
            value = m_selDay; // not a date: nothing changes
        // The day alone: a time of day would keep every cell from matching it.
        double d = Globals::GetDate(value);
        if (d != m_selDay) {
            // An unset bound (0) limits nothing.
            if (m_minDate != 0 && d < Globals::GetDate(m_minDate))
                d = Globals::GetDate(m_minDate);
            else if (m_maxDate != 0 && d > Globals::GetDate(m_maxDate))
                d = Globals::GetDate(m_maxDate);
            // Must be stored before the repaint, as DrawDays marks the cell that equals it.
            m_selDay = d;
            m_selectedItemId = 0;
            // Either branch leads to one repaint: a day in another month goes through
            // setScrollValue, which refreshes by itself, and a day in the shown month or out of
            // range calls Refresh directly. With a minimum in January 2005, 10 March 2005 gives m
            // = 2.
            const int m = monthsFromMin(d);
            if (m >= 0 && m <= m_scrollMax && m != m_scrollValue)
                setScrollValue(m);
            else
                Refresh();
        }
    } catch (const std::exception& e) {
        report(e, "SelDay");
    }
    // Raised even when the day did not change or was no date.
    emit PropertyChanged(QStringLiteral("SelDay"));
}

// The limits are reset before SetupScroll, which then finds a range of 0 and goes back to position
// 0. The appointment collection itself is not released.
void ScheduleMonth::CleanUp() {
    try {
        m_displayItems.Clear();
        m_more.Clear();
        m_selectedItemId = 0;
        m_highlightedItemId = 0;
        m_selDay = 0;
        m_maxDate = 0;
        m_minDate = 0;
        SetupScroll();
    } catch (const std::exception& e) {
        report(e, "CleanUp");
    }
}

// --- layout ---------------------------------------------------------------------------

void ScheduleMonth::resizeEvent(QResizeEvent*) {
    const int W = width(), H = height();
    const int F = m_picHeader->height(); // the title band
    m_picScreen->setGeometry(0, F, W, std::max(1, H - F));
    m_fraHeader->setGeometry(1, 1, std::max(1, W - 2), F);
    m_picHeader->setGeometry(0, 0, m_fraHeader->width(), F);
    // The buttons' places in the frame were given in twips, 15 to the pixel.
    m_repButton[0]->move(30 / kTwipsPerPixel, 15 / kTwipsPerPixel);
    m_repButton[1]->move(m_fraHeader->width() - 3 - m_repButton[1]->width(), m_repButton[0]->y());
    // The frame covers y 1 to F and the screen starts at F, so the two share a pixel row, and the
    // title band has to win there.
    m_fraHeader->raise();
    Refresh();
}

void ScheduleMonth::paintEvent(QPaintEvent*) {
    // Line1 to Line3: the left, top and right edges of the title band.
    QPainter p(this);
    p.setPen(Qt::black);
    // Drawn over the full height, but the screen covers the part below the band. The frame is
    // inset by a pixel on each side, which leaves the lines visible beside it.
    p.drawLine(0, 0, 0, height());
    p.drawLine(0, 0, width(), 0);
    p.drawLine(width() - 1, 0, width() - 1, height());
}

int ScheduleMonth::GetBottomBorder() const { return m_picScreen->height() - 1; }

void ScheduleMonth::ClrScreen() {
    m_picScreen->clear(0xFFFFFF);
    m_picScreen->update();
}

// Holds the grid and the day names but not the month title, which lives in the separate image of
// m_picHeader.
QImage ScheduleMonth::GetPrintImage() const { return m_picScreen->image().copy(); }

// --- drawing --------------------------------------------------------------------------

void ScheduleMonth::Refresh() {
    if (!m_autoRedraw || !isEnabled() || !m_items)
        return;
    try {
        ScheduleCanvas dc(m_picScreen->image(), font());
        m_picScreen->clear(0xFFFFFF);
        DrawBorder(dc);
        DrawHeader(dc);
        DrawDays(dc);
        DrawAppts(dc);
    } catch (const std::exception& e) {
        report(e, "Refresh");
    }
    m_picScreen->update();
    m_fraHeader->update();
}

void ScheduleMonth::DrawBorder(ScheduleCanvas& dc) {
    // Dividing the page into 7 columns and 6 rows can leave some pixels over at the right and
    // bottom; this fill is what shows there.
    dc.rectangle(0, 0, m_picScreen->width(), m_picScreen->height(), kBlack, kButtonFace);
}

void ScheduleMonth::DrawHeader(ScheduleCanvas& dc) {
    dc.rectangle(0, 0, m_picScreen->width(), HeaderHeight + 2, kBlack, m_headerBackColor);
    dc.setBold(true);
    const QDate first = firstOfShownMonth();
    const QString title = locale().standaloneMonthName(first.month(), QLocale::LongFormat) + QLatin1Char(' ') +
        QString::number(first.year());
    // The title goes to its own picture in the frame, while the day names below are drawn on the
    // page.
    m_picHeader->clear(m_headerBackColor);
    ScheduleCanvas header(m_picHeader->image(), dc.font());
    header.setBold(true);
    header.text(title, RECT{0, 0, m_picScreen->width(), m_picScreen->height()}, MonthEvenForeColor, Globals::DT_CENTER);
    m_picHeader->update();
    DrawDayHeaders(dc);
    dc.setBold(false);
}

// Turns a column, 1 to 7, into a Qt day number. With Sunday (7) first, column 1 gives 6 % 7 + 1 =
// 7 and column 2 gives 7 % 7 + 1 = 1, Monday.
QString ScheduleMonth::GetDayText(int n) const {
    const int day = (static_cast<int>(locale().firstDayOfWeek()) - 1 + n - 1) % 7 + 1;
    return locale().dayName(day, QLocale::ShortFormat);
}

void ScheduleMonth::DrawDayHeaders(ScheduleCanvas& dc) {
    dc.setBold(true);
    // The same formula as in MonthGrid::compute. The two must change together, or the cells will
    // no longer match their columns.
    const int C = std::max(1, (m_picScreen->width() - 2) / 7);
    m_gridLeft = 1;
    for (int i = 0; i < 7; ++i) {
        // Kept for later: the cells, the item lines and the markers all take their x from here.
        m_columnLeft[i] = 1 + i * C;
        dc.text(GetDayText(i + 1), RECT{m_columnLeft[i], 3, m_columnLeft[i] + C, 19}, MonthEvenForeColor,
                Globals::DT_CENTER);
    }
    dc.setBold(false);
}

// Paints the 42 cells and also records the geometry. The conversions between points and days read
// these members, so they answer for the page drawn last.
void ScheduleMonth::DrawDays(ScheduleCanvas& dc) {
    const QDate first = firstOfShownMonth();
    const MonthGrid g = MonthGrid::compute(m_picScreen->width(), m_picScreen->height(), first.year(), first.month(),
                                           locale().firstDayOfWeek());
    m_firstDayOffset = g.FirstDayOffset;
    m_daysInMonth = g.DaysInMonth;
    m_itemWidth = m_columnLeft[1] - m_columnLeft[0];
    m_itemHeight = g.R;
    m_lines = g.Lines;
    // Neighbouring months differ in parity, December to January included, so the cells before and
    // after the shown month can share the other colour.
    const bool odd = first.month() % 2 == 1;
    const int ownBack = odd ? MonthOddBackColor : MonthEvenBackColor;
    const int otherBack = odd ? MonthEvenBackColor : MonthOddBackColor;
    const int ownFore = odd ? MonthOddForeColor : MonthEvenForeColor;
    const int t0 = HeaderHeight + 1, C = g.C, R = g.R;
    // Advances only on the month's own cells and so holds the date of the cell being drawn. Both
    // it and m_selDay are whole days, so they can be compared exactly.
    double d = ScheduleDates::fromDate(first);
    for (int i = 0; i < 42; ++i) {
        const int r = i / 7, c = i % 7, top = t0 + r * R;
        const bool own = i >= g.FirstDayOffset && i < g.FirstDayOffset + g.DaysInMonth;
        const int back = own ? ownBack : otherBack;
        dc.rectangle(m_columnLeft[c], top, m_columnLeft[c] + C, top + R, back, back);
        if (own) {
            dc.setBold(true);
            DrawDay(dc, g.Cells[i], m_columnLeft[c], top, C, d == m_selDay, ownBack, ownFore);
            dc.setBold(false);
            d += 1;
        } else {
            DrawDay(dc, g.Cells[i], m_columnLeft[c], top, C, false, otherBack, kButtonShadow);
        }
    }
    // The grid lines come after the cells, whose fills reach to the shared edges and would cover
    // them.
    for (int k = 1; k <= 7; ++k)
        dc.line(m_columnLeft[0] + k * C, t0, m_columnLeft[0] + k * C, t0 + 6 * R, MonthEvenForeColor);
    for (int l = 0; l <= 6; ++l)
        dc.line(m_columnLeft[0], t0 + l * R, m_columnLeft[0] + 7 * C, t0 + l * R, MonthEvenForeColor);
}

void ScheduleMonth::DrawDay(ScheduleCanvas& dc, int day, int left, int top, int width, bool selected, int barColour,
                            int textColour) {
    const int bar = selected ? kHighlight : barColour;
    // The bar ends 16 pixels below the cell's top, just where the first item line begins.
    dc.rectangle(left + 1, top + 1, left + width - 2, top + 16, bar, bar);
    dc.text(QString::number(day), RECT{left, top, left + width - 3, top + 16}, selected ? kHighlightText : textColour,
            Globals::DT_RIGHT);
}

// Start time 0 means no time and gets no prefix, so an appointment at midnight shows its text
// alone. A third of a day is 480 minutes and gives "8:00am ".
QString ScheduleMonth::itemText(const CScheduleEl& el) const {
    QString prefix;
    if (DisplayTime && el.StartTime() != 0) {
        // The modulo follows the rounding because 23:59:40 rounds up to 1440, which must read as
        // midnight and not as hour 24.
        const int minutes = static_cast<int>(std::lround(el.StartTime() * 1440)) % 1440;
        const int h = minutes / 60, m = minutes % 60;
        prefix = TimeFormat == 1
            ? QStringLiteral("%1:%2%3 ")
                  .arg(h % 12 == 0 ? 12 : h % 12)
                  .arg(m, 2, 10, QLatin1Char('0'))
                  .arg(h < 12 ? QStringLiteral("am") : QStringLiteral("pm"))
            : QStringLiteral("%1:%2 ").arg(h, 2, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0'));
    }
    return prefix + el.DisplayText();
}

void ScheduleMonth::DrawAppts(ScheduleCanvas& dc) {
    if (!m_items)
        return;
    try {
        const QDate firstDate = firstOfShownMonth();
        const double first = ScheduleDates::fromDate(firstDate);
        m_displayItems.Clear();
        m_dayItemCount.fill(0);
        m_more.Clear();
        m_highlightedItemId = 0;
        // How many items each day has had so far, by day of the month from 1 to 31; index 0 stays
        // unused.
        std::array<int, 32> used{};
        const QImage& more = imgMore();
        const bool markerFits = more.height() + 16 + 2 < ItemHeight() && more.width() + 4 < ItemWidth();
        // Only the shown month's days are asked for, in collection order, and of each day
        // only its lines and the one that sets the marker; the counts are the days' own.
        QList<int> counts;
        // With 3 lines and 5 appointments on a day, 4 come back: three are drawn, the fourth sets
        // the marker, and the day's count is still 5.
        const auto onDays =
            m_items->ItemsOnDays(first, first + m_daysInMonth - 1, std::max(0, m_lines + 1), &counts);
        for (qsizetype day = 0; day < counts.size() && day < 31; ++day)
            m_dayItemCount[day + 1] = counts[day];
        for (const auto& el : onDays) {
            const int span = static_cast<int>(std::floor(Globals::GetDate(el->StartDate())) - first);
            if (span < 0 || span > m_daysInMonth - 1)
                continue;
            const int u = used[span + 1];
            // With an offset of 2, the 10th has span 9 and cell 11, which is column 4 of row 1,
            // both counted from 0.
            const int cell = m_firstDayOffset + span, column = cell % 7, row = cell / 7;
            const int rowTop = row * ItemHeight() + HeaderHeight + 1;
            if (u < m_lines) {
                CDisplayItemEl* line = m_displayItems.Add(el->Id());
                if (!line)
                    return;
                line->Left = m_columnLeft[column] + 2;
                // The first 16 pixels of the cell belong to the day number, hence u + 1. The
                // bottom is cut off at the cell's own edge.
                line->Top = rowTop + (u + 1) * 16;
                line->Right = line->Left + ItemWidth() - 4;
                line->Bottom = std::min(line->Top + 16, rowTop + ItemHeight());
                line->Text = itemText(*el);
                // The line has to be filled in first, because DrawItem finds its place and text by
                // Id.
                DrawItem(dc, el->Id(), false);
            } else if (u == m_lines && markerFits) {
                const int x = m_columnLeft[column] + ItemWidth() - 2 - more.width();
                // Puts the marker's lower edge one pixel above the grid line under the cell. The
                // same rectangle is recorded with the day in m_more.
                const int y = (row + 1) * ItemHeight() + HeaderHeight - more.height();
                dc.image(x, y, more);
                m_more.Add(el->StartDate(), x, y, x + more.width(), y + more.height());
            }
            used[span + 1] = u + 1;
        }
        // Comes last, since drawing any plain line resets m_highlightedItemId to 0.
        if (m_selectedItemId > 0)
            DrawItem(dc, m_selectedItemId, true);
    } catch (const std::exception& e) {
        report(e, "DrawAppts");
    }
}

// For a change of one line outside a full painting: it opens its own canvas and asks for the
// repaint, which the other overload leaves to its caller.
void ScheduleMonth::DrawItem(int Id, bool selected) {
    ScheduleCanvas dc(m_picScreen->image(), font());
    DrawItem(dc, Id, selected);
    m_picScreen->update();
}

void ScheduleMonth::DrawItem(ScheduleCanvas& dc, int Id, bool selected) {
    try {
        // The former highlight is first drawn plain, so at most one line is marked. The inner call
        // passes false and cannot recurse again.
        if (selected && m_highlightedItemId > 0 && m_highlightedItemId != Id &&
            m_displayItems.Exists(m_highlightedItemId))
            DrawItem(dc, m_highlightedItemId, false);
        const CDisplayItemEl* line = m_displayItems.GetObject(Id);
        // The lines drawn last may name an appointment the schedule no longer holds.
        if (!line || !m_items || !m_items->Exists(Id))
            return;
        const auto el = m_items->Item(Id);
        if (!el)
            return;
        // The colours follow the month of the appointment's own start date.
        const bool evenMonth = Globals::ExtractMonth(el->StartDate()) % 2 == 0;
        // Three looks: highlighted, event, or plain. A start time of 0 is drawn like an event,
        // with an outline and the event colour.
        if (selected)
            dc.rectangle(line->Left, line->Top, line->Right, line->Bottom, kHighlight, kHighlight);
        else if (el->IsEvent() || el->StartTime() == 0)
            dc.rectangle(line->Left, line->Top, line->Right, line->Bottom,
                         evenMonth ? MonthEvenForeColor : MonthOddForeColor, AppointmentEventColor);
        else {
            const int back = evenMonth ? MonthEvenBackColor : MonthOddBackColor;
            dc.rectangle(line->Left, line->Top, line->Right, line->Bottom, back, back);
        }
        // The category strip is 5 pixels wide and is painted over the background; the text starts
        // at 7 to stay clear of it.
        if (el->CategoryIndex() > 0)
            dc.rectangle(line->Left, line->Top, line->Left + 5, line->Bottom, el->ForeColor(),
                         m_items->SpecialCategoryColor(el->CategoryIndex()));
        dc.text(line->Text, RECT{line->Left + 7, line->Top, line->Right, line->Bottom},
                selected ? kHighlightText : MonthEvenForeColor, Globals::DT_LEFT);
        m_highlightedItemId = selected ? line->Id : 0;
    } catch (const std::exception& e) {
        report(e, "DrawItem");
    }
}

// --- points and days ------------------------------------------------------------------

bool ScheduleMonth::cellAt(int X, int Y, int& column, int& row) const {
    const int t0 = HeaderHeight + 1;
    if (Y < t0 || Y > GetBottomBorder() || X < m_gridLeft)
        return false;
    // Points right of the seventh column belong to no day.
    column = (X - m_gridLeft) / ItemWidth();
    row = (Y - t0) / ItemHeight();
    return column <= 6 && row <= 5;
}

double ScheduleMonth::GetDateFromCor(int X, int Y) const {
    int column = 0, row = 0;
    if (!cellAt(X, Y, column, row))
        return 0;
    // The reverse of the placing in DrawAppts: row 1, column 4 and offset 2 give 7 + 4 + 1 - 2 =
    // 10. Cells of the neighbouring months fall outside 1 to m_daysInMonth and give 0.
    const int day = 7 * row + column + 1 - m_firstDayOffset;
    if (day < 1 || day > m_daysInMonth)
        return 0;
    return ScheduleDates::fromDate(QDate(Year(), Month(), day));
}

double ScheduleMonth::GetDateHeaderFromCor(int X, int Y, RECT& rect) const {
    const int t0 = HeaderHeight + 1;
    int column = 0, row = 0;
    if (!cellAt(X, Y, column, row))
        return 0;
    // Filled for any cell of the grid, even when the result is 0 because the point lies below the
    // day's heading or in a neighbouring month. Outside the grid it stays untouched.
    rect.Left = column * ItemWidth() + m_gridLeft;
    rect.Top = row * ItemHeight() + t0;
    rect.Right = rect.Left + ItemWidth();
    rect.Bottom = rect.Top + TextHeight;
    const int day = 7 * row + column + 1 - m_firstDayOffset;
    const int offset = (Y - t0) % ItemHeight();
    if (offset < 0 || offset > TextHeight || day < 1 || day > m_daysInMonth)
        return 0;
    return ScheduleDates::fromDate(QDate(Year(), Month(), day));
}

// Looks only at the day of the month, so the date has to lie in the shown month. The 10th with
// offset 2 gives index 11: column 4, row 1. A value that is no date returns the rectangle as
// constructed.
RECT ScheduleMonth::GetCorFromDay(double date) const {
    RECT r;
    const auto d = ScheduleDates::toDate(date);
    if (!d)
        return r;
    const int index = d->day() + m_firstDayOffset - 1;
    r.Left = (index % 7) * ItemWidth() + m_gridLeft;
    r.Top = (index / 7) * ItemHeight() + HeaderHeight + 1;
    r.Right = r.Left + ItemWidth();
    r.Bottom = r.Top + ItemHeight();
    return r;
}

// Goes back from the 1st to the start of its week. 1 March 2005 is a Tuesday, so in weeks starting
// on Sunday it steps back 2 days to 27 February.
double ScheduleMonth::GetFirstCalendarDay(int year, int month) const {
    const QDate first(year, month, 1);
    return ScheduleDates::fromDate(first) - (MonthGrid::weekday(first, locale().firstDayOfWeek()) - 1);
}

#include "moc_ScheduleMonth.cpp"
