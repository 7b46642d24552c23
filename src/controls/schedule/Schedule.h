/*
 * Declares the drawing surface and the control that owns it, along with the state that its layout,
 * drawing, scrolling and mouse code share. A host's setting lands in a member, PropertyChanged
 * announces it where the setter notifies, and the grid shows it when Refresh next repaints the
 * surface's image. Code that needs positions takes a viewState snapshot instead of reading the
 * members one by one. For month and list modes the matching child view keeps its own selection, so
 * SelectedItemId asks the view that is showing. InitProperties or ReadProperties has to run before
 * Refresh does anything.
 */
#pragma once
// The schedule control: time grids of days and rooms (view modes 1 to 6) drawn on its own
// surface, a month view (7) and a list view (8). The host fills ScheduleItems, sets the
// display properties, picks a view mode and calls Refresh. Members keep the host's names
// and order so that it can bind them by name (com::SetProperty, com::CallMethod); every
// property Let the host stores notifies through PropertyChanged with the procedure's name.
//
// All drawing of modes 0 to 6 goes into picScreen's persistent image; painting the window
// only copies it. Sizes are pixels, dates date serials, colours OLE colours.

#include "controls/schedule/CIdNameCol.h"
#include "controls/schedule/CScheduleCol.h"
#include "controls/schedule/Globals.h"
#include "controls/schedule/ScheduleApptLayout.h"
#include "controls/schedule/ScheduleFindOwner.h"
#include "controls/schedule/ScheduleGeometry.h"
#include "controls/shared/PropertyBag.h"

#include <QFont>
#include <QImage>
#include <QJsonObject>
#include <QSet>
#include <QVariant>
#include <QWidget>
#include <memory>

class QLabel;
class QScrollBar;
class ScheduleCanvas;
class ScheduleList;
// Held through a unique_ptr below, so the control's destructor must be defined where the full type
// is known, as it is in the source file.
class ScheduleToolTip;
class ScheduleMonth;

// The drawing surface: keeps its picture in a persistent image that painting copies.
class ScheduleScreen : public QWidget {
    Q_OBJECT
public:
    // Starts with a one-pixel white image; the first resize event brings it to the widget's size.
    explicit ScheduleScreen(QWidget* parent);
    // Writing through this reference changes the picture but not the window, which needs an
    // update() afterwards. Do not keep a painter open on it across a resize, because resizeEvent
    // replaces the image.
    QImage& image() { return m_image; }
    const QImage& image() const { return m_image; }
    // Erases the image to the background colour (an OLE colour).
    void clear(int oleBackColor);

protected:
    // Copies the image from the top left corner at its own size, without scaling, and never calls
    // the drawing procedures.
    void paintEvent(QPaintEvent* event) override;
    // Keeps the image as large as the widget, but at least 1 by 1, since an image with no area
    // cannot be painted on.
    void resizeEvent(QResizeEvent* event) override;

private:
    // Holds the picture between paints, so uncovering the window costs a copy and not a redraw of
    // the grid.
    QImage m_image;
    // The last colour given to clear, already converted from OLE; resizeEvent fills newly exposed
    // area with it.
    QColor m_background = Qt::white;
};

// One schedule on screen, and at the same time the owner a find dialog talks to: ScheduleFindOwner
// lets that dialog read the items and ask for an edit without knowing this class. QWidget has to
// stay the first base, because Qt's meta-object compiler requires the QObject side first. The
// member functions expect to be called on the GUI thread, as for any widget.
class Schedule : public QWidget, public ScheduleFindOwner {
    Q_OBJECT
    Q_INTERFACES(ScheduleFindOwner)

    Q_PROPERTY(QString Title READ Title WRITE setTitle)
    Q_PROPERTY(QString AppointmentsSingular READ AppointmentsSingular WRITE setAppointmentsSingular)
    Q_PROPERTY(QString AppointmentsPlural READ AppointmentsPlural WRITE setAppointmentsPlural)
    Q_PROPERTY(int IconAlign READ IconAlign WRITE setIconAlign)
    Q_PROPERTY(int TimeLayout READ TimeLayout WRITE setTimeLayout)
    Q_PROPERTY(QVariant IconFlag READ IconFlag WRITE setIconFlag)
    Q_PROPERTY(int MonthHeaderBackColor READ MonthHeaderBackColor WRITE setMonthHeaderBackColor)
    Q_PROPERTY(int DateHeaderAlign READ DateHeaderAlign WRITE setDateHeaderAlign)
    Q_PROPERTY(int AppointmentBorderWidth READ AppointmentBorderWidth WRITE setAppointmentBorderWidth)
    Q_PROPERTY(bool MonthDisplayTime READ MonthDisplayTime WRITE setMonthDisplayTime)
    Q_PROPERTY(bool ListDisplayDayOfYear READ ListDisplayDayOfYear WRITE setListDisplayDayOfYear)
    Q_PROPERTY(int CategoryForeColor READ CategoryForeColor WRITE setCategoryForeColor)
    Q_PROPERTY(int ProviderBackColor READ ProviderBackColor WRITE setProviderBackColor)
    Q_PROPERTY(int ProviderForeColor READ ProviderForeColor WRITE setProviderForeColor)
    Q_PROPERTY(int TimeBackColor READ TimeBackColor WRITE setTimeBackColor)
    Q_PROPERTY(int TimeForeColor READ TimeForeColor WRITE setTimeForeColor)
    Q_PROPERTY(int DayRoomBackColor READ DayRoomBackColor WRITE setDayRoomBackColor)
    Q_PROPERTY(int DayRoomForeColor READ DayRoomForeColor WRITE setDayRoomForeColor)
    Q_PROPERTY(bool EventsFrozen READ EventsFrozen WRITE setEventsFrozen)
    Q_PROPERTY(bool TabVisible READ TabVisible WRITE setTabVisible)
    Q_PROPERTY(bool AllowFind READ AllowFind WRITE setAllowFind)
    Q_PROPERTY(bool ListDisplayTimeScale READ ListDisplayTimeScale WRITE setListDisplayTimeScale)
    Q_PROPERTY(int ListHeaderDateColor READ ListHeaderDateColor WRITE setListHeaderDateColor)
    Q_PROPERTY(int ListHeaderDayColor READ ListHeaderDayColor WRITE setListHeaderDayColor)
    Q_PROPERTY(int ListHeaderLineColor READ ListHeaderLineColor WRITE setListHeaderLineColor)
    Q_PROPERTY(int ListHeaderSubTitleColor READ ListHeaderSubTitleColor WRITE setListHeaderSubTitleColor)
    Q_PROPERTY(QString ListHeaderSubTitleText READ ListHeaderSubTitleText WRITE setListHeaderSubTitleText)
    Q_PROPERTY(int ListHeaderTitleColor READ ListHeaderTitleColor WRITE setListHeaderTitleColor)
    Q_PROPERTY(QString ListHeaderTitleLeftText READ ListHeaderTitleLeftText WRITE setListHeaderTitleLeftText)
    Q_PROPERTY(QString ListHeaderTitleRightText READ ListHeaderTitleRightText WRITE setListHeaderTitleRightText)
    Q_PROPERTY(int MonthAppointmentEventColor READ MonthAppointmentEventColor WRITE setMonthAppointmentEventColor)
    Q_PROPERTY(int MonthOddBackColor READ MonthOddBackColor WRITE setMonthOddBackColor)
    Q_PROPERTY(int MonthOddForeColor READ MonthOddForeColor WRITE setMonthOddForeColor)
    Q_PROPERTY(int MonthEvenBackColor READ MonthEvenBackColor WRITE setMonthEvenBackColor)
    Q_PROPERTY(int MonthEvenForeColor READ MonthEvenForeColor WRITE setMonthEvenForeColor)
    Q_PROPERTY(int ViewMode READ ViewMode WRITE setViewMode)
    Q_PROPERTY(std::shared_ptr<CScheduleCol> ScheduleItems READ ScheduleItems)
    Q_PROPERTY(bool AppointmentCategoryBar READ AppointmentCategoryBar WRITE setAppointmentCategoryBar)
    Q_PROPERTY(int CategoryBackColor READ CategoryBackColor WRITE setCategoryBackColor)
    Q_PROPERTY(bool GridLines READ GridLines WRITE setGridLines)
    Q_PROPERTY(int DisplayMinutes READ DisplayMinutes WRITE setDisplayMinutes)
    Q_PROPERTY(int SelTab READ SelTab WRITE setSelTab)
    Q_PROPERTY(double MaxDate READ MaxDate WRITE setMaxDate)
    Q_PROPERTY(QString HeaderDateFormat READ HeaderDateFormat WRITE setHeaderDateFormat)
    Q_PROPERTY(double MinDate READ MinDate WRITE setMinDate)
    Q_PROPERTY(bool ProviderBar READ ProviderBar WRITE setProviderBar)
    Q_PROPERTY(int TabOrder READ TabOrder WRITE setTabOrder)
    Q_PROPERTY(int HiliteBarTop READ HiliteBarTop WRITE setHiliteBarTop)
    Q_PROPERTY(int HiliteBarBottom READ HiliteBarBottom WRITE setHiliteBarBottom)
    Q_PROPERTY(int TimeFormat READ TimeFormat WRITE setTimeFormat)
    Q_PROPERTY(int RowHeight READ RowHeight WRITE setRowHeight)
    Q_PROPERTY(int BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(int ForeColor READ ForeColor WRITE setForeColor)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabledProperty)
    Q_PROPERTY(QFont Font READ Font WRITE setFontProperty)
    Q_PROPERTY(QString StartTime READ StartTime WRITE setStartTime)
    Q_PROPERTY(int DayLength READ DayLength WRITE setDayLength)
    Q_PROPERTY(int ColumnWidth READ ColumnWidth WRITE setColumnWidth)
    Q_PROPERTY(int SelectedItemId READ SelectedItemId WRITE setSelectedItemId)
    Q_PROPERTY(bool AutoRedraw READ AutoRedraw WRITE setAutoRedraw)
    Q_PROPERTY(int ScheduleIncrement READ ScheduleIncrement WRITE setScheduleIncrement)
    Q_PROPERTY(bool AllowColumnResizing READ AllowColumnResizing WRITE setAllowColumnResizing)
    Q_PROPERTY(bool AllowRowResizing READ AllowRowResizing WRITE setAllowRowResizing)

public:
    using ViewModeConstants = ScheduleGeometry::ViewModeConstants;
    // The values are minutes and all of them divide 60, so an hour is always a whole number of
    // steps: 15 gives four, 12 gives five.
    enum ScheduleIncrementConstants {
        sch01Minute = 1,
        sch02Minute = 2,
        sch03Minute = 3,
        sch04Minute = 4,
        sch05Minute = 5,
        sch06Minute = 6,
        sch10Minute = 10,
        sch15Minute = 15,
        sch20Minute = 20,
        sch30Minute = 30,
        sch60Minute = 60,
        // Stands out of numeric order, so rely on the values and not on the position in the list.
        sch12Minute = 12,
    };
    // Registers the names with the meta-object, so they can be looked up as text at run time; the
    // same holds for the enums below.
    Q_ENUM(ScheduleIncrementConstants)
    enum DragOperationConstants { dragNone = 0, dragAdd = 1, dragMove = 2, dragCopy = 3 };
    Q_ENUM(DragOperationConstants)
    enum TabOrderConstants { tocAbsolute = 1, tocOrdered = 2 };
    Q_ENUM(TabOrderConstants)
    enum TNDisplayMinuteConstants { mdcFirstOnly = 1, mdcShowAll = 2 };
    Q_ENUM(TNDisplayMinuteConstants)
    enum TimeLayoutConstants { tlHour = 0, tiMinute = 1 };
    Q_ENUM(TimeLayoutConstants)
    enum AlignIconConstants { acLeft = 0, acTop = 1 };
    Q_ENUM(AlignIconConstants)

    static constexpr const char* ProgId = "Sched.Schedule";

    // Initialize: the members take their starting values; Refresh draws nothing until
    // InitProperties or ReadProperties has run.
    explicit Schedule(QWidget* parent = nullptr);
    // Terminate.
    ~Schedule() override;

    // The container's notifications: a control placed anew, its stored settings read back
    // (JSON design data) or written; values() of the written bag is what the host stores.
    void InitProperties();
    void ReadProperties(const QJsonObject& bag);
    controls::PropertyBag WriteProperties();

    // _Schedule, in declared order.
    Q_INVOKABLE void Clear();
    QString Title() const;
    void setTitle(const QString& v);
    QString AppointmentsSingular() const { return m_appointmentsSingular; }
    // Stores the word only: no PropertyChanged and no redraw follow. The plural below behaves the
    // same way.
    void setAppointmentsSingular(const QString& v) { m_appointmentsSingular = v; }
    QString AppointmentsPlural() const { return m_appointmentsPlural; }
    void setAppointmentsPlural(const QString& v) { m_appointmentsPlural = v; }
    int IconAlign() const { return m_iconAlign; }
    void setIconAlign(int v);
    int TimeLayout() const { return m_timeLayout; }
    void setTimeLayout(int v);
    // Accepts a picture and keeps nothing.
    QVariant IconFlag() const { return QVariant(); }
    void setIconFlag(const QVariant&) {}
    int MonthHeaderBackColor() const { return m_monthHeaderBackColor; }
    void setMonthHeaderBackColor(int v);
    // X and Y are passed on unchanged to the geometry code together with the items; the answer is
    // null when there is no collection.
    Q_INVOKABLE std::shared_ptr<CScheduleEl> HitTest(int X, int Y);
    // A write is accepted and dropped and a read answers 0, so a value set by the host does not
    // come back. AppointmentBorderWidth works likewise.
    int DateHeaderAlign() const { return 0; }
    void setDateHeaderAlign(int) {}
    int AppointmentBorderWidth() const { return 0; }
    void setAppointmentBorderWidth(int) {}
    bool MonthDisplayTime() const { return m_monthDisplayTime; }
    void setMonthDisplayTime(bool v);
    // Does nothing when no find window exists; Terminate also calls it before it lets go of the
    // items.
    Q_INVOKABLE void CloseAllFindWindows();
    bool ListDisplayDayOfYear() const { return m_listDisplayDayOfYear; }
    void setListDisplayDayOfYear(bool v);
    int CategoryForeColor() const { return m_categoryForeColor; }
    void setCategoryForeColor(int v);
    int ProviderBackColor() const { return m_providerBackColor; }
    void setProviderBackColor(int v);
    int ProviderForeColor() const { return m_providerForeColor; }
    void setProviderForeColor(int v);
    int TimeBackColor() const { return m_timeBackColor; }
    void setTimeBackColor(int v);
    int TimeForeColor() const { return m_timeForeColor; }
    void setTimeForeColor(int v);
    int DayRoomBackColor() const { return m_dayRoomBackColor; }
    void setDayRoomBackColor(int v);
    int DayRoomForeColor() const { return m_dayRoomForeColor; }
    void setDayRoomForeColor(int v);
    bool EventsFrozen() const { return m_eventsFrozen; }
    void setEventsFrozen(bool v);
    bool TabVisible() const { return m_tabVisible; }
    void setTabVisible(bool v);
    bool AllowFind() const { return m_allowFind; }
    void setAllowFind(bool v);
    Q_INVOKABLE void GoFind();
    bool ListDisplayTimeScale() const { return m_listDisplayTimeScale; }
    void setListDisplayTimeScale(bool v);
    int ListHeaderDateColor() const { return m_listHeaderDateColor; }
    void setListHeaderDateColor(int v);
    int ListHeaderDayColor() const { return m_listHeaderDayColor; }
    void setListHeaderDayColor(int v);
    int ListHeaderLineColor() const { return m_listHeaderLineColor; }
    void setListHeaderLineColor(int v);
    int ListHeaderSubTitleColor() const { return m_listHeaderSubTitleColor; }
    void setListHeaderSubTitleColor(int v);
    QString ListHeaderSubTitleText() const { return m_listHeaderSubTitleText; }
    void setListHeaderSubTitleText(const QString& v);
    int ListHeaderTitleColor() const { return m_listHeaderTitleColor; }
    void setListHeaderTitleColor(int v);
    QString ListHeaderTitleLeftText() const { return m_listHeaderTitleLeftText; }
    void setListHeaderTitleLeftText(const QString& v);
    QString ListHeaderTitleRightText() const { return m_listHeaderTitleRightText; }
    void setListHeaderTitleRightText(const QString& v);
    int MonthAppointmentEventColor() const { return m_monthAppointmentEventColor; }
    void setMonthAppointmentEventColor(int v);
    Q_INVOKABLE void SetToolTipClear();
    Q_INVOKABLE void SetToolTip(const QString& sText, int lLeft, int lTop, int lWidth, int lHeight, int lParenthWnd,
                                bool bTrack = false, bool blnKillWindow = false);
    int MonthOddBackColor() const { return m_monthOddBackColor; }
    void setMonthOddBackColor(int v);
    int MonthOddForeColor() const { return m_monthOddForeColor; }
    void setMonthOddForeColor(int v);
    int MonthEvenBackColor() const { return m_monthEvenBackColor; }
    void setMonthEvenBackColor(int v);
    int MonthEvenForeColor() const { return m_monthEvenForeColor; }
    void setMonthEvenForeColor(int v);
    int ViewMode() const { return m_viewMode; }
    // Switches the view; a mode outside 0..8 becomes 0. Draws nothing.
    void setViewMode(int v);
    // Hands out shared ownership: a caller that keeps the pointer keeps the collection alive after
    // the control has dropped it. Null once Terminate has run.
    std::shared_ptr<CScheduleCol> ScheduleItems() override { return m_scheduleItems; }
    bool AppointmentCategoryBar() const { return m_appointmentCategoryBar; }
    void setAppointmentCategoryBar(bool v);
    int CategoryBackColor() const { return m_categoryBackColor; }
    void setCategoryBackColor(int v);
    bool GridLines() const { return m_gridLines; }
    void setGridLines(bool v);
    int DisplayMinutes() const { return m_displayMinutes; }
    void setDisplayMinutes(int v);
    // Judged from the current settings and scroll positions, not from the last drawn picture, so
    // the answer can run ahead of the screen until Refresh.
    Q_INVOKABLE bool IsDayVisible(double pdtDate);
    Q_INVOKABLE bool IsTimeVisible(double pdtTime);
    // Tests no room: false for every room in every view.
    Q_INVOKABLE bool IsRoomVisible(const QString& sRoom);
    // 1 category tab, 2 provider tab, as in effect: the stored value counts only while the
    // provider bar is on.
    int SelTab() const;
    // Stored unchecked and without a notice; SelTab decides on each read what the number amounts
    // to.
    void setSelTab(int v) { m_selTab = v; }
    // Sets both ends in one step and, unlike the two separate setters, raises no PropertyChanged.
    // A zero argument also resets the shown child view's day.
    Q_INVOKABLE void SetMinMaxDate(double dtMinDate, double dtMaxDate);
    double MaxDate() const { return m_maxDate; }
    // Keeps only the whole day and passes both ends of the range to the month or list view if one
    // of them is showing.
    void setMaxDate(double v);
    Q_INVOKABLE double GetFirstVisibleTime(int lViewMode = -1);
    Q_INVOKABLE double GetTimeFromCor(int X, int Y, bool bInBounds = false);
    QString HeaderDateFormat() const { return m_headerDateFormat; }
    void setHeaderDateFormat(const QString& v);
    Q_INVOKABLE int GetVisibleRoomCount();
    Q_INVOKABLE int GetVisibleRowCount();
    Q_INVOKABLE int GetFirstVisibleRoom();
    Q_INVOKABLE double GetFirstVisibleDay(int lViewMode = -1);
    double MinDate() const { return m_minDate; }
    void setMinDate(double v);
    bool ProviderBar() const { return m_providerBar; }
    void setProviderBar(bool v);
    // Reads as 0 and ignores writes, as do the two highlight bar properties that follow.
    int TabOrder() const { return 0; }
    void setTabOrder(int) {}
    int HiliteBarTop() const { return 0; }
    void setHiliteBarTop(int) {}
    int HiliteBarBottom() const { return 0; }
    void setHiliteBarBottom(int) {}
    int TimeFormat() const { return m_timeFormat; }
    void setTimeFormat(int v);
    int RowHeight() const { return m_rowHeight; }
    // At least 24; redraws and raises AfterRowResize unless events are frozen.
    void setRowHeight(int v);
    Q_INVOKABLE bool ShowRoom(const QString& strRoom);
    Q_INVOKABLE std::shared_ptr<CScheduleEl> ShowItem(int Index);
    int BackColor() const { return m_backColor; }
    // In the grid modes the new colour appears at the next Refresh; the list view receives it at
    // once, but only while it is the current view.
    void setBackColor(int v);
    Q_INVOKABLE int GetVisibleDayCount();
    int ForeColor() const { return m_foreColor; }
    void setForeColor(int v);
    bool Enabled() const { return m_enabled; }
    // Named apart from QWidget::setEnabled, which it calls and would otherwise hide. Besides the
    // widget state it sets m_enabled, which Refresh tests, and clears the selection.
    void setEnabledProperty(bool v);
    // Measures the date and room header columns; the host calls it after loading the rooms.
    Q_INVOKABLE void IsLoadedNowSetDefaults();
    // The font of the drawing surface, which can differ from the control's own widget font.
    QFont Font() const;
    // Also restores the default row height and time margin, so a host that wants its own row
    // height should set it after the font.
    void setFontProperty(const QFont& font);
    // The start of the day as text in the time format; a Let takes a whole hour only and
    // throws vb::Error otherwise.
    QString StartTime() const;
    void setStartTime(const QString& text);
    Q_INVOKABLE int GetVisibleTimeCount();
    Q_INVOKABLE int GetRoomFromCor(int X, int Y, bool bInBounds = false);
    int DayLength();
    // 1 to 24 hours, never past midnight after the start; throws vb::Error otherwise.
    void setDayLength(int v);
    // Never narrower than the view mode's minimum when read.
    int ColumnWidth();
    void setColumnWidth(int v);
    // Only raises the Edit signal with the id; no item is looked up or changed, so the id is not
    // checked here.
    Q_INVOKABLE void GoEdit(int lngId) override;
    Q_INVOKABLE void PrintPreview();
    // Answers for the view that is showing, so after a change of view mode it may name a different
    // item or none.
    int SelectedItemId() const;
    void setSelectedItemId(int v);
    // Reports the grid's flag even in month or list mode, where the setter writes to the child
    // view.
    bool AutoRedraw() const { return m_autoRedraw; }
    void setAutoRedraw(bool v);
    int ScheduleIncrement() const { return m_scheduleIncrement; }
    void setScheduleIncrement(int v);
    Q_INVOKABLE bool ShowTime(double NewTime);
    Q_INVOKABLE QImage GetPrintImage();
    Q_INVOKABLE bool ShowDay(double dtNewDate);
    bool AllowColumnResizing() const { return m_allowColumnResizing; }
    // Takes effect without a redraw and without a notice to the container.
    void setAllowColumnResizing(bool v) { m_allowColumnResizing = v; }
    // Returns silently while properties are busy, not yet loaded, or the control is disabled. In
    // the grid modes it also needs auto redraw, a collection and nonzero row and column sizes. A
    // failure is reported in a box, not thrown.
    Q_INVOKABLE void Refresh();
    bool AllowRowResizing() const { return m_allowRowResizing; }
    void setAllowRowResizing(bool v);
    // Also zeroes the selection and the date range, so the range has to be set again before the
    // next load is shown.
    Q_INVOKABLE void ClearItemsButSaveLists();

    // What the other parts of the control read.
    ScheduleGeometry::ViewState viewState() const;
    // This and the other widget pointers belong to Qt's parent chain; callers must not delete them
    // or use them after the control is gone.
    ScheduleScreen* picScreen() const { return m_picScreen; }
    QScrollBar* HScroll() const { return m_hScroll; }
    QScrollBar* VScroll() const { return m_vScroll; }
    ScheduleMonth* ScheduleMonth1() const { return m_month; }
    ScheduleList* ScheduleList1() const { return m_list; }
    // Null once Terminate has run; InitProperties creates a new collection if none is there.
    std::shared_ptr<CIdNameCol> SearchStrings() const { return m_searchStrings; }
    bool PropertiesLoaded() const { return m_propertiesLoaded; }
    bool PropertiesBusy() const { return m_propertiesBusy; }
    // Raising it suspends Refresh altogether. The caller has to lower it again on every path,
    // failures included, and then refresh, since skipped redraws are not made up.
    void setPropertiesBusy(bool v) { m_propertiesBusy = v; }
    // Kept apart from the selection itself; Clear and ClearItemsButSaveLists zero the two
    // together.
    int DrawnSelectedId() const { return m_drawnSelectedId; }
    void setDrawnSelectedId(int v) { m_drawnSelectedId = v; }
    int LastViewMode() const { return m_lastViewMode; }
    int TimeMarginWidth() const { return m_timeMarginWidth; }
    int EventHeaderHeight() const { return m_eventHeaderHeight; }
    int DateHeaderWidth() const { return m_dateHeaderWidth; }
    int RoomHeaderWidth() const { return m_roomHeaderWidth; }
    bool KeyPreview() const { return m_keyPreview; }
    QString TimeFormatString() const;
    // Enlarges picScreen to the whole grid along its scrolled axis, for a print image.
    void SetupPrintSize();

    // Sizes a scroll bar for a virtual grid of `total` pixels (`count` steps) in a window
    // of `client` pixels showing `visible` steps; writes only what differs.
    static void SetupScrollBar(QScrollBar& bar, int client, long long total, int visible, int count);
    // The pictures "check" and "multiple" (16 x 16, transparent background); a null image
    // for any other key.
    static const QImage& ImageList1(const QString& key);
    // The window handle picScreen has for SetToolTip.
    int picScreenHandle() const;
    QLabel* lblToolTip() const { return m_lblToolTip; }
    QWidget* picScroll() const { return m_picScroll; }
    // The tooltip window SetToolTip made, or null.
    ScheduleToolTip* toolTipWindow() const { return m_toolTip.get(); }
    // Returned by value, so a caller's copy does not follow later changes; all four sides are 0
    // until something has been stored.
    RECT CategoryTabRect() const { return m_categoryTabRect; }
    RECT ProviderTabRect() const { return m_providerTabRect; }

signals:
    // Raised by GoEdit, the route a find dialog can take through the owner interface.
    void Edit(int Id);
    void AfterColumnResize(int NewWidth);
    void AfterRowResize(int NewHeight);
    // A handler answers by writing to the reference, which works only over a direct connection: a
    // queued one cannot carry it back. The same goes for the row signal.
    void BeforeColumnResize(bool& Cancel);
    void BeforeRowResize(bool& Cancel);
    void SelectedItemChange(int Id);
    // The argument is a date serial, like the other dates of this control.
    void SelectedDateChanged(double NewDate);
    // The container's notice of a property change, with the procedure's name ("ViewMode [Let]").
    void PropertyChanged(const QString& procedure);

protected:
    // Hands every size change to UserControl_Resize and ignores the event's own sizes.
    void resizeEvent(QResizeEvent* event) override;
    // Lays the control out again after a font or palette change. Such events can arrive during
    // construction, before the drawing surface exists, and are then passed only to the base class.
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Resets the display settings that the constructor and InitProperties have in common. Members
    // such as the row height, back colour and date range are not touched, so those callers set
    // them separately.
    void initializeMembers();
    // Has to be the constructor's first step, since later steps and viewState use the widgets it
    // makes without a null test.
    void createHelpers();
    void ResetSizes();
    // Sets a fixed band height; it is 0 until the first grid Refresh, so positions computed
    // earlier leave no room for the band.
    void SetEventHeaderHeight();
    // Erases the image to m_backColor and swallows any failure, so Refresh goes on drawing over
    // the old picture.
    void ClrScreen();
    // Answers true throughout, so code that depends on it takes the same path in every host.
    bool IsUserMode() const { return true; }
    // Safe to enter again while it is running: the nested call returns at once. Afterwards both
    // collections are null.
    void Terminate();
    void SetupViewMode();
    void setupChildView(int mode);
    void setupGridView();
    void UserControl_Resize();
    bool childAutoRedraw(int mode) const;
    // Takes a Latin-1 literal that ends in the kind of procedure, such as "Font [Set]" or "MinDate
    // [Let]".
    void notify(const char* procedure);
    // Const so that reading methods can report too; it opens a modal box and blocks until the user
    // answers it.
    void report(const std::exception& e, const QString& procedure) const;
    void writeBag(controls::PropertyBag& bag);
    void readBag(const QJsonObject& in);
    void connectChildViews();

    // Scrolling and keys.
    void SetupScroll();
    void scrollChange(QScrollBar* bar);
    void scrollDrag(QScrollBar* bar, int value);
    QScrollBar* dayBar() const;
    QString roomAtFirstVisible();
    void UserControl_KeyDown(int KeyCode, int Shift);
    void ProcessKeyUp();
    void ProcessKeyDown();
    void ProcessKeyLeft();
    void ProcessKeyRight();

    // Drawing of the grid views, in Refresh's order. A drawing procedure reports a failure
    // once per Refresh, so a lasting fault cannot open a box on every repaint.
    void reportDrawing(const std::exception& e, const char* procedure);
    // A forward-declared return type is enough for this declaration, but each file that defines or
    // calls it needs the full class.
    ScheduleCanvas canvas() const;
    void DrawGridLines();
    void drawCellGrid(int cols, int rows, bool linesOnBoundaries);
    void DrawHeaders();
    void DrawHeadersDay(int x, int y, int w, int h);
    void DrawHeadersRoom(int x, int y, int w, int h, int dx, int dy, int first, int count);
    void DrawHeadersRoomsInDays(int x0, int y0);
    void DrawHeaderCell(int left, int top, int right, int bottom, int textColour, int backColour, const QString& text,
                        int format);
    void DrawEventHeader();
    void DrawTimeMargin();
    void DrawTimeMarginLeft();
    void DrawTimeMarginTop();
    bool TabsVisible();
    void DrawTabs();
    bool OverTab(int X1, int Y1, int X2, int Y2, int Button);
    // Appointments: every one (Id 0) or one Id; answers the boxes it painted.
    QRect DrawAppts(int id, bool selected);
    void DrawAppt(ScheduleCanvas& dc, CScheduleEl& el, bool selected, const ScheduleGeometry::ApptBox& box,
                  bool markerNow);
    void DrawApptIconsLeft(ScheduleCanvas& dc, const CScheduleEl& el);
    void MarkSharedPositions(ScheduleCanvas& dc, const QList<CScheduleCol::ElPtr>& els);
    int listColour(bool provider, const CScheduleEl& el) const;

    // Mouse, splitters and tips.
    void picScreen_MouseDown(int button, double X, double Y);
    void picScreen_MouseMove(int button, double X, double Y);
    void picScreen_MouseUp(int button, double X, double Y);
    void picScreen_DblClick();
    void picScreen_GotFocus();
    void SplitterColClick(int X, int Y);
    void SplitterRowClick(int X, int Y);
    bool SplitterColValidate(int X, int Y);
    bool SplitterRowValidate(int X, int Y);
    void SetColumnSplitterPointer(int X, int Y);
    void SetRowSplitterPointer(int X, int Y);
    static bool IsNearLine(int a, int p, int b);
    void setMousePointer(int pointer);
    void ShowLabelTip(const QString& text, int X, int Y, int anchor, QLabel* label);

    // Null until createHelpers makes it; changeEvent relies on that to recognise an early call.
    ScheduleScreen* m_picScreen = nullptr;
    // A black bar, created 2 pixels wide, 25 high and hidden. As a child of the surface it floats
    // above the image and can be moved without redrawing the grid.
    QWidget* m_picScroll = nullptr;
    QLabel* m_lblToolTip = nullptr;
    // With tracking off, its value stays put while the thumb is dragged, so viewState reports the
    // old position until the drag ends.
    QScrollBar* m_hScroll = nullptr;
    QScrollBar* m_vScroll = nullptr;
    // Exists in every view mode, even when hidden, because viewState reads its year and month each
    // time; the list view is read in the same way.
    ScheduleMonth* m_month = nullptr;
    ScheduleList* m_list = nullptr;

    // Shared with callers of ScheduleItems and, while one is shown, with a child view. Test it for
    // null before use.
    std::shared_ptr<CScheduleCol> m_scheduleItems;
    std::shared_ptr<CIdNameCol> m_searchStrings;
    // Refresh stays inert until this is true; InitProperties sets it first.
    bool m_propertiesLoaded = false;
    // Blocks Refresh while settings or items are in an in-between state; Terminate raises it for
    // that reason.
    bool m_propertiesBusy = false;
    bool m_terminating = false;
    int m_lastViewMode = 0;
    // The selection of the grid modes only; the month and list views hold their own.
    int m_selectedItemId = 0;
    int m_drawnSelectedId = 0;
    // Starts at the standard size, so a snapshot taken before ResetSizes already has a usable
    // margin.
    int m_timeMarginWidth = ScheduleGeometry::TimeMarginSize;
    int m_eventHeaderHeight = 0;
    // This and the room header width are 0 until measured, and reach the geometry code through
    // viewState.
    int m_dateHeaderWidth = 0;
    int m_roomHeaderWidth = 0;
    bool m_keyPreview = true;
    // Emptied by Refresh just before it clears and draws the grid, which begins a new round of
    // reports.
    QSet<QString> m_drawingReported;
    RECT m_categoryTabRect;
    RECT m_providerTabRect;
    bool m_mouseIsDown = false;
    double m_mouseDownX = 0;
    double m_mouseDownY = 0;
    int m_mousePointer = 0;
    // Owned here and not through a Qt parent pointer, so it is destroyed with the members, before
    // QWidget's destructor deletes the child widgets.
    std::unique_ptr<ScheduleToolTip> m_toolTip;
    struct {
        QString text;
        int parent = 0;
        bool track = false;
        int left = 0, top = 0;
    } m_toolTipFor;

    QString m_title;
    QString m_appointmentsSingular;
    QString m_appointmentsPlural;
    int m_iconAlign = 0;
    int m_timeLayout = 0;
    // The zeros given to this and the other colours are plain black in OLE terms and last only
    // until the constructor calls initializeMembers.
    int m_monthHeaderBackColor = 0;
    bool m_monthDisplayTime = false;
    bool m_listDisplayDayOfYear = true;
    int m_categoryForeColor = 0;
    int m_providerBackColor = 0;
    int m_providerForeColor = 0;
    int m_timeBackColor = 0;
    int m_timeForeColor = 0;
    int m_dayRoomBackColor = 0;
    int m_dayRoomForeColor = 0;
    bool m_eventsFrozen = false;
    bool m_tabVisible = true;
    bool m_allowFind = false;
    bool m_listDisplayTimeScale = true;
    int m_listHeaderDateColor = 0;
    int m_listHeaderDayColor = 0;
    int m_listHeaderLineColor = 0;
    int m_listHeaderSubTitleColor = 0;
    QString m_listHeaderSubTitleText;
    int m_listHeaderTitleColor = 0;
    QString m_listHeaderTitleLeftText;
    QString m_listHeaderTitleRightText;
    int m_monthAppointmentEventColor = 0;
    int m_monthOddBackColor = 0;
    int m_monthOddForeColor = 0;
    int m_monthEvenBackColor = 0;
    int m_monthEvenForeColor = 0;
    int m_viewMode = 0;
    bool m_appointmentCategoryBar = true;
    int m_categoryBackColor = 0;
    bool m_gridLines = true;
    int m_displayMinutes = 1;
    // The number as the host gave it; code that needs the tab in effect should call SelTab().
    int m_selTab = 0;
    // A whole-day serial once set through the setters here, and 0 after Clear. Serial 0 is itself
    // a day, 1899-12-30, so it must not be taken for a real limit.
    double m_maxDate = 0;
    QString m_headerDateFormat;
    // Each end has its own setter and neither compares the two, so the range can be out of order
    // between two calls.
    double m_minDate = 0;
    bool m_providerBar = false;
    int m_timeFormat = 0;
    // 0 until ResetSizes has run, and with 0 Refresh skips the grid altogether.
    int m_rowHeight = 0;
    int m_backColor = 0;
    int m_foreColor = 0;
    // Separate from the widget's own enabled state: a new widget is enabled while this is still
    // false, and Refresh goes by this one.
    bool m_enabled = false;
    // The default of 0, together with a day length of 24, covers the whole day from midnight to
    // midnight.
    double m_startTime = 0;
    int m_dayLength = 0;
    // May hold less than the current mode's minimum; ColumnWidth() lifts it on reading, and the
    // stored number stays as the host set it.
    int m_columnWidth = 0;
    bool m_autoRedraw = false;
    // Minutes per step: with the default of 30, a 24-hour day has 48 steps.
    int m_scheduleIncrement = 0;
    bool m_allowColumnResizing = false;
    bool m_allowRowResizing = false;
};
