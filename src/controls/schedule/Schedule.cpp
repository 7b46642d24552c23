/*
 * Builds the control's widgets, gives its settings their starting values, and redraws whichever
 * view is current. Refresh is the centre: it hands month and list modes to their child views and
 * otherwise repaints the grid into the screen's image, layer by layer, before asking for a window
 * update. Property setters store a value, pass it on to the shown child view where that view needs
 * it, and announce the change. Questions about visibility and coordinates go to ScheduleGeometry
 * with a fresh snapshot from viewState, so they answer from the current settings and scroll
 * positions. The item collection is shared with other holders and is null once Terminate has run,
 * which is why it is tested before use.
 */
#include "controls/schedule/Schedule.h"

#include "controls/schedule/Globals.h"
#include "controls/schedule/ScheduleDates.h"
#include "controls/schedule/ScheduleList.h"
#include "controls/schedule/ScheduleMonth.h"
#include "controls/schedule/ScheduleToolTip.h"
#include "controls/schedule/frmFind.h"
#include "platform/com/Objects.h"
#include "platform/vb/Error.h"
#include "platform/win/OleColor.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>

namespace {
const QString kScheduleModule = QStringLiteral("Schedule");

// Late binding finds the control by its programmatic identifier once the library is loaded.
const bool registered = [] {
    // The constant exists only so that its initializer runs this call during static
    // initialization, before any control has been made.
    com::registerClass(QString::fromLatin1(Schedule::ProgId), [] { return std::make_unique<Schedule>(); });
    return true;
}();
} // namespace

ScheduleScreen::ScheduleScreen(QWidget* parent) : QWidget(parent) {
    // Qt then skips erasing the widget before a paint, so the image has to cover the whole widget;
    // resizeEvent keeps it that large.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A one-pixel image gives clear and the painters something valid to work on until the first
    // resize arrives.
    m_image = QImage(1, 1, QImage::Format_RGB32);
    m_image.fill(m_background);
}

void ScheduleScreen::clear(int oleBackColor) {
    m_background = win::OleToColor(oleBackColor);
    // Only the image changes here; the window shows it after the next paint, which Refresh
    // requests at its end.
    m_image.fill(m_background);
}

void ScheduleScreen::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, m_image);
}

void ScheduleScreen::resizeEvent(QResizeEvent*) {
    // The picture keeps what was drawn; new area shows the background until the next redraw.
    const QSize size(std::max(1, width()), std::max(1, height()));
    if (size == m_image.size())
        return;
    // A smaller size crops the picture for good: after shrinking and growing again, the regained
    // strip shows background until a redraw.
    QImage grown(size, QImage::Format_RGB32);
    grown.fill(m_background);
    // The temporary painter ends with this statement, so nothing is still painting on the new
    // image when it is assigned below.
    QPainter(&grown).drawImage(0, 0, m_image);
    m_image = grown;
}

Schedule::Schedule(QWidget* parent) : QWidget(parent) {
    // The widgets come first because viewState reads the screen, both scroll bars and both child
    // views without testing them for null.
    createHelpers();
    // While this is false Refresh returns at once, so nothing that runs during construction can
    // draw a half-configured grid.
    m_propertiesLoaded = false;
    m_searchStrings = std::make_shared<CIdNameCol>();
    m_scheduleItems = std::make_shared<CScheduleCol>();
    Globals::CheckUnicode();
    initializeMembers();
    m_lastViewMode = 0;
    setViewMode(0);
}

// Runs while the child widgets still exist, since QWidget's destructor deletes them only
// afterwards.
Schedule::~Schedule() { Terminate(); }

void Schedule::createHelpers() {
    QFont design(QStringLiteral("Arial"));
    design.setPointSizeF(8.25);
    // This can already send a font change to changeEvent while m_picScreen is still null, which is
    // why that handler tests the pointer.
    setFont(design);

    m_picScreen = new ScheduleScreen(this);
    m_picScreen->setFont(design);

    // A child of the screen, not of the control, so its position is in the same coordinates as the
    // drawn grid.
    m_picScroll = new QWidget(m_picScreen);
    m_picScroll->setAutoFillBackground(true);
    QPalette black = m_picScroll->palette();
    black.setColor(QPalette::Window, Qt::black);
    m_picScroll->setPalette(black);
    m_picScroll->setGeometry(0, 0, 2, 25);
    m_picScroll->setCursor(Qt::SizeVerCursor);
    m_picScroll->hide();

    // Room names and tooltips come from the host's data: shown as plain text only.
    m_lblToolTip = new QLabel(m_picScreen);
    ScheduleToolTip::styleAsTip(m_lblToolTip);
    m_lblToolTip->hide();

    m_month = new ScheduleMonth(this);
    m_month->hide();
    m_list = new ScheduleList(this);
    m_list->HeaderTitleLeftText = QStringLiteral("Items");
    m_list->hide();

    m_hScroll = new QScrollBar(Qt::Horizontal, this);
    m_vScroll = new QScrollBar(Qt::Vertical, this);
    // Change fires when a move ends; dragging the thumb reports through sliderMoved (Scroll).
    m_hScroll->setTracking(false);
    m_vScroll->setTracking(false);
    // Comes last, when all the widgets created above are in place.
    connectChildViews();
}

void Schedule::initializeMembers() {
    m_displayMinutes = 1;
    m_columnWidth = 60;
    m_gridLines = true;
    // A set high bit marks an index into the system colours instead of a fixed colour; the cast is
    // needed because the literal does not fit a signed int.
    m_categoryBackColor = static_cast<int>(0x8000000F);
    m_appointmentCategoryBar = true;
    m_monthEvenBackColor = 0xFFFFFF;
    m_monthEvenForeColor = 0;
    // Fixed OLE colours store blue, green, red from high byte to low: 0xDEE7EF is red EF, green
    // E7, blue DE, and 0xFF further down is pure red.
    m_monthOddBackColor = 0xDEE7EF;
    m_monthOddForeColor = 0;
    m_monthAppointmentEventColor = 0xBDCFD6;
    m_listDisplayTimeScale = true;
    m_listHeaderDateColor = 0x800000;
    m_listHeaderDayColor = 0;
    m_listHeaderLineColor = 0;
    m_listHeaderSubTitleColor = 0xFF;
    m_listHeaderSubTitleText.clear();
    m_listHeaderTitleColor = 0x808080;
    m_listHeaderTitleLeftText = QStringLiteral("Items");
    m_listHeaderTitleRightText = QStringLiteral("Details");
    m_allowFind = false;
    m_tabVisible = true;
    m_eventsFrozen = false;
    m_timeBackColor = static_cast<int>(0x8000000F);
    m_timeForeColor = static_cast<int>(0x80000012);
    m_dayRoomBackColor = static_cast<int>(0x8000000F);
    m_dayRoomForeColor = static_cast<int>(0x80000012);
    m_categoryForeColor = static_cast<int>(0x80000012);
    m_providerBackColor = static_cast<int>(0x8000000F);
    m_providerForeColor = static_cast<int>(0x80000012);
    m_listDisplayDayOfYear = true;
    m_monthDisplayTime = false;
    m_monthHeaderBackColor = static_cast<int>(0x80000005);
    m_timeLayout = 0;
    m_appointmentsSingular = QStringLiteral("Item");
    m_appointmentsPlural = QStringLiteral("Items");
    m_title.clear();
}

void Schedule::InitProperties() {
    try {
        // Opens the gate in Refresh; m_enabled, set further down, is the second condition it
        // needs.
        m_propertiesLoaded = true;
        if (!m_searchStrings)
            m_searchStrings = std::make_shared<CIdNameCol>();
        if (!m_scheduleItems)
            m_scheduleItems = std::make_shared<CScheduleCol>();
        Globals::CheckUnicode();
        m_providerBar = true;
        m_columnWidth = ScheduleGeometry::MinColumnWidth(viewState());
        m_dayLength = 24;
        m_startTime = 0;
        m_scheduleIncrement = 30;
        m_enabled = true;
        m_backColor = 0xC0FFFF;
        m_foreColor = 0;
        m_timeFormat = 1;
        m_autoRedraw = true;
        m_allowColumnResizing = true;
        m_allowRowResizing = true;
        // A newly placed control covers the current calendar year, from 1 January to 31 December
        // inclusive.
        const int year = QDate::currentDate().year();
        m_minDate = ScheduleDates::fromDate(QDate(year, 1, 1));
        m_maxDate = ScheduleDates::fromDate(QDate(year, 12, 31));
        m_month->SetMinMaxDate(m_minDate, m_maxDate);
        m_headerDateFormat = QStringLiteral("mmm d");
        initializeMembers();
        // Gives the row height a nonzero value, without which Refresh draws no grid.
        ResetSizes();
        m_lastViewMode = 0;
        setViewMode(0);
    } catch (const std::exception& e) {
        report(e, QStringLiteral("UserControl_InitProperties"));
    }
}

void Schedule::Terminate() {
    // Closing windows or clearing items may lead back here; the flag turns such a nested call into
    // a no-op.
    if (m_terminating)
        return;
    m_terminating = true;
    // Makes Refresh return at once while the items are being taken away.
    m_propertiesBusy = true;
    try {
        CloseAllFindWindows();
    } catch (...) {
        // Find windows that cannot close go with the control.
    }
    m_selectedItemId = 0;
    // Emptied explicitly, because ScheduleItems hands out shared pointers and a holder elsewhere
    // would otherwise keep a full collection after the reset.
    if (m_scheduleItems)
        m_scheduleItems->Clear(false);
    m_scheduleItems.reset();
    m_searchStrings.reset();
    m_propertiesBusy = false;
    m_terminating = false;
}

// Empties the items, the selection and the date range but draws nothing, so the old picture stays
// until the next Refresh.
void Schedule::Clear() {
    if (m_scheduleItems)
        m_scheduleItems->Clear(false);
    m_selectedItemId = 0;
    m_drawnSelectedId = 0;
    m_maxDate = 0;
    m_minDate = 0;
    // A child view holds the collection only while it is shown; then it is this one.
    m_list->CleanUp();
    if (const auto items = m_list->ScheduleItems())
        items->Clear(false);
    m_month->CleanUp();
    if (const auto items = m_month->ScheduleItems())
        items->Clear(false);
}

// Differs from Clear in passing true to the collection's Clear, and in treating the child views
// before the control's own collection.
void Schedule::ClearItemsButSaveLists() {
    m_month->CleanUp();
    if (const auto items = m_month->ScheduleItems())
        items->Clear(true);
    m_list->CleanUp();
    if (const auto items = m_list->ScheduleItems())
        items->Clear(true);
    if (m_scheduleItems)
        m_scheduleItems->Clear(true);
    m_selectedItemId = 0;
    m_drawnSelectedId = 0;
    m_maxDate = 0;
    m_minDate = 0;
}

void Schedule::Refresh() {
    if (m_propertiesBusy || !m_propertiesLoaded || !m_enabled)
        return;
    try {
        if (m_viewMode == ScheduleGeometry::vmcMonth) {
            m_month->Refresh();
        } else if (m_viewMode == ScheduleGeometry::vmcList) {
            m_list->ReLoadFullDisplayItems();
        } else {
            // Auto redraw gates only the grid modes here; the month and list branches above are
            // entered whatever this flag says.
            if (!m_autoRedraw)
                return;
            if (m_scheduleItems && m_rowHeight != 0 && ColumnWidth() != 0) {
                // Lets each drawing procedure report a failure once more during this pass.
                m_drawingReported.clear();
                ClrScreen();
                // Has to precede scrolling and drawing, because the band height travels to them
                // through viewState.
                SetEventHeaderHeight();
                const bool rooms = m_scheduleItems->SpecialRoomCount() > 0;
                // Modes 1 and 3 are drawn even without rooms; any other grid mode with no rooms
                // gets only the time margin and the tabs.
                if (rooms || m_viewMode == 1 || m_viewMode == 3) {
                    SetupScroll();
                    DrawGridLines();
                    DrawHeaders();
                    DrawEventHeader();
                    DrawAppts(0, false);
                    // The selected item is painted in a second pass, so it ends up on top of boxes
                    // that overlap it.
                    if (SelectedItemId() > 0)
                        DrawAppts(SelectedItemId(), true);
                }
                DrawTimeMargin();
                DrawTabs();
            }
        }
    } catch (const std::exception& e) {
        report(e, QStringLiteral("Refresh"));
    }
    // Also reached after a reported failure, so whatever was drawn up to that point becomes
    // visible.
    m_picScreen->update();
}

void Schedule::ClrScreen() {
    try {
        m_picScreen->clear(m_backColor);
    } catch (...) {
        // The next paint clears the screen again.
    }
}

// Puts back the default row height and margin, so a row height the host or user had chosen is
// lost, for example on a font change.
void Schedule::ResetSizes() {
    m_rowHeight = ScheduleGeometry::DefaultRowHeight;
    m_timeMarginWidth = ScheduleGeometry::TimeMarginSize;
}

void Schedule::SetEventHeaderHeight() { m_eventHeaderHeight = ScheduleGeometry::EventBandHeight; }

// The flag goes to the view that is shown; in month and list modes the grid's own m_autoRedraw
// keeps its value.
void Schedule::setAutoRedraw(bool v) {
    if (m_viewMode == ScheduleGeometry::vmcMonth)
        m_month->setAutoRedraw(v);
    else if (m_viewMode == ScheduleGeometry::vmcList)
        m_list->setAutoRedraw(v);
    else
        m_autoRedraw = v;
    notify("AutoRedraw [Let]");
}

void Schedule::setEnabledProperty(bool v) {
    try {
        if (isEnabled() != v)
            setEnabled(v);
        // The selection is dropped on enabling as well as on disabling, even when the value does
        // not change.
        setSelectedItemId(0);
        m_enabled = v;
        if (m_viewMode == ScheduleGeometry::vmcMonth)
            m_month->setEnabled(v);
        else if (m_viewMode == ScheduleGeometry::vmcList)
            m_list->setEnabled(v);
    } catch (const std::exception& e) {
        report(e, QStringLiteral("Enabled [Let]"));
    }
    // Stands outside the try block, so the container is told even when a failure was reported
    // above.
    notify("Enabled [Let]");
}

QFont Schedule::Font() const { return m_picScreen->font(); }

void Schedule::setFontProperty(const QFont& font) {
    m_picScreen->setFont(font);
    ResetSizes();
    if (m_viewMode == ScheduleGeometry::vmcMonth)
        m_month->setFont(font);
    else if (m_viewMode == ScheduleGeometry::vmcList)
        m_list->setFont(font);
    notify("Font [Set]");
}

void Schedule::setBackColor(int v) {
    m_backColor = v;
    // The grid needs no push: ClrScreen reads m_backColor at the next Refresh.
    if (m_viewMode == ScheduleGeometry::vmcList)
        m_list->BackColor = v;
    notify("BackColor [Let]");
}

void Schedule::setForeColor(int v) {
    m_foreColor = v;
    notify("ForeColor [Let]");
}

void Schedule::resizeEvent(QResizeEvent*) { UserControl_Resize(); }

void Schedule::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The container's ambient properties reach the control as font and palette changes.
    if (m_picScreen && (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange))
        UserControl_Resize();
}

void Schedule::GoEdit(int lngId) { emit Edit(lngId); }

int Schedule::SelTab() const {
    // A stored 0 or 7 reads as 1 while the provider bar is on; with it off, even a stored 2 reads
    // as 1 or 0, depending on the category bar.
    if (m_providerBar)
        return m_selTab == 2 ? 2 : 1;
    return m_appointmentCategoryBar ? 1 : 0;
}

int Schedule::SelectedItemId() const {
    if (m_viewMode == ScheduleGeometry::vmcMonth)
        return m_month->SelectedItemId();
    if (m_viewMode == ScheduleGeometry::vmcList)
        return m_list->SelectedItemId();
    return m_selectedItemId;
}


void Schedule::SetMinMaxDate(double dtMinDate, double dtMaxDate) {
    m_minDate = Globals::GetDate(dtMinDate);
    m_maxDate = Globals::GetDate(dtMaxDate);
    // Tested on the raw arguments, not the truncated dates: 0.5 is stored as day 0 but does not
    // count as zero here.
    const bool zero = dtMinDate == 0 || dtMaxDate == 0;
    if (m_viewMode == ScheduleGeometry::vmcMonth) {
        m_month->SetMinMaxDate(m_minDate, m_maxDate);
        if (zero)
            m_month->setSelDay(0);
    } else if (m_viewMode == ScheduleGeometry::vmcList) {
        m_list->SetMinMaxDate(m_minDate, m_maxDate);
        if (zero)
            m_list->setDisplayDate(0);
    }
}

void Schedule::setMinDate(double v) {
    // The time of day is dropped, so 45000.75 is stored as 45000.
    m_minDate = Globals::GetDate(v);
    if (m_viewMode == ScheduleGeometry::vmcMonth)
        m_month->SetMinMaxDate(m_minDate, m_maxDate);
    else if (m_viewMode == ScheduleGeometry::vmcList)
        m_list->SetMinMaxDate(m_minDate, m_maxDate);
    notify("MinDate [Let]");
}

void Schedule::setMaxDate(double v) {
    m_maxDate = Globals::GetDate(v);
    if (m_viewMode == ScheduleGeometry::vmcMonth)
        m_month->SetMinMaxDate(m_minDate, m_maxDate);
    else if (m_viewMode == ScheduleGeometry::vmcList)
        m_list->SetMinMaxDate(m_minDate, m_maxDate);
    notify("MaxDate [Let]");
}

void Schedule::CloseAllFindWindows() {
    if (frmFind::existing())
        frmFind::Unload();
}

// Printing comes with the print preview.

ScheduleGeometry::ViewState Schedule::viewState() const {
    // Copies plain numbers, so the geometry functions need no widget; a result describes only this
    // moment and goes stale after a scroll, resize or property change.
    ScheduleGeometry::ViewState s;
    s.viewMode = m_viewMode;
    s.screenWidth = m_picScreen->width();
    s.screenHeight = m_picScreen->height();
    s.roomCount = m_scheduleItems ? m_scheduleItems->SpecialRoomCount() : 0;
    // This is the stored width, which may lie below the minimum that ColumnWidth() applies when it
    // is read.
    s.columnWidth = m_columnWidth;
    s.rowHeight = m_rowHeight;
    s.increment = m_scheduleIncrement;
    s.startTime = m_startTime;
    s.dayLength = m_dayLength;
    s.minDate = m_minDate;
    s.maxDate = m_maxDate;
    s.hScroll = m_hScroll->value();
    s.vScroll = m_vScroll->value();
    s.timeMarginWidth = m_timeMarginWidth;
    s.eventHeaderHeight = m_eventHeaderHeight;
    s.dateHeaderWidth = m_dateHeaderWidth;
    s.roomHeaderWidth = m_roomHeaderWidth;
    s.timeLayout = m_timeLayout;
    s.monthYear = m_month->Year();
    s.monthMonth = m_month->Month();
    s.listDisplayDate = m_list->DisplayDate();
    s.listTopRow = m_list->TopRow();
    s.listVisibleRows = m_list->GetVisibleRowCount();
    return s;
}

std::shared_ptr<CScheduleEl> Schedule::HitTest(int X, int Y) {
    // Null can mean that the collection is gone as well as that no item was found.
    return m_scheduleItems ? ScheduleGeometry::HitTest(*m_scheduleItems, X, Y) : nullptr;
}

bool Schedule::IsDayVisible(double pdtDate) { return ScheduleGeometry::IsDayVisible(viewState(), pdtDate); }
bool Schedule::IsTimeVisible(double pdtTime) { return ScheduleGeometry::IsTimeVisible(viewState(), pdtTime); }
bool Schedule::IsRoomVisible(const QString&) { return false; }
double Schedule::GetFirstVisibleTime(int lViewMode) {
    return ScheduleGeometry::GetFirstVisibleTime(viewState(), lViewMode);
}
double Schedule::GetFirstVisibleDay(int lViewMode) {
    return ScheduleGeometry::GetFirstVisibleDay(viewState(), lViewMode);
}
int Schedule::GetFirstVisibleRoom() { return ScheduleGeometry::GetFirstVisibleRoom(viewState()); }
double Schedule::GetTimeFromCor(int X, int Y, bool bInBounds) {
    return ScheduleGeometry::GetTimeFromCor(viewState(), X, Y, bInBounds);
}
int Schedule::GetRoomFromCor(int X, int Y, bool bInBounds) {
    return ScheduleGeometry::GetRoomFromCor(viewState(), X, Y, bInBounds);
}
int Schedule::GetVisibleRoomCount() { return ScheduleGeometry::GetVisibleRoomCount(viewState()); }
int Schedule::GetVisibleRowCount() { return ScheduleGeometry::GetVisibleRowCount(viewState()); }
int Schedule::GetVisibleDayCount() { return ScheduleGeometry::GetVisibleDayCount(viewState()); }
int Schedule::GetVisibleTimeCount() { return ScheduleGeometry::GetVisibleTimeCount(viewState()); }

void Schedule::notify(const char* procedure) { emit PropertyChanged(QString::fromLatin1(procedure)); }

void Schedule::report(const std::exception& e, const QString& procedure) const {
    Globals::ReportError(e, kScheduleModule, procedure);
}

#include "moc_Schedule.cpp"
