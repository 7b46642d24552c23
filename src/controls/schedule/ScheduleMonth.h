#pragma once
// The month view of the schedule control (view mode 7): a title band with the month and two
// month buttons, a band of weekday names and six week rows of day cells. Cells of the shown
// month list their appointments one line each, as many as fit; a day with more shows a
// "more" marker that opens the list of all its appointments. The shown month is the hidden
// scroll position: months counted from MinDate.

#include "controls/schedule/CDisplayItemCol.h"
#include "controls/schedule/CMoreApptCorCol.h"
#include "controls/schedule/CScheduleCol.h"
#include "controls/schedule/Globals.h"
#include "controls/shared/PropertyBag.h"

#include <QJsonObject>
#include <QWidget>
#include <array>
#include <memory>

class QToolButton;
class ScheduleCanvas;
class ScheduleScreen;

// The grid of one month on a surface of W x H pixels, as the view draws it.
struct MonthGrid {
    int C = 1; // column pitch
    int R = 1; // row pitch
    int FirstDayOffset = 0; // cell of the 1st
    int DaysInMonth = 0;
    int Lines = 0; // appointment lines a cell holds
    bool MarkerFits = false; // the more marker fits a cell
    std::array<int, 42> Cells{}; // day numbers, neighbour months included

    static MonthGrid compute(int W, int H, int year, int month, Qt::DayOfWeek firstDayOfWeek);
    // Weekday number of a date, the first day of the week counting 1.
    static int weekday(const QDate& date, Qt::DayOfWeek firstDayOfWeek);
};

class ScheduleMonth : public QWidget {
    Q_OBJECT
public:
    explicit ScheduleMonth(QWidget* parent = nullptr);
    ~ScheduleMonth() override;

    // Fixed measures.
    static constexpr int TextHeight = 16;
    static constexpr int HeaderHeight = 16;
    // The more marker: 13 x 7, a black frame around pale yellow with three dots.
    static const QImage& imgMore();

    bool AutoRedraw() const { return m_autoRedraw; }
    void setAutoRedraw(bool v);
    std::shared_ptr<CScheduleCol> ScheduleItems() const { return m_items; }
    void setScheduleItems(std::shared_ptr<CScheduleCol> items);

    int AppointmentEventColor = 0xBDCFD6;
    QString AppointmentsSingular;
    QString AppointmentsPlural;
    double DefaultStartTime = 1.0 / 3;
    int DefaultLength = 0;
    bool DisplayTime = false;
    int MonthEvenBackColor = 0xFFFFFF;
    int MonthEvenForeColor = 0;
    int MonthOddBackColor = 0xDEE7EF;
    int MonthOddForeColor = 0;
    int TimeFormat = 0;

    int HeaderBackColor() const { return m_headerBackColor; }
    // Also the title band's background.
    void setHeaderBackColor(int v);
    int SelectedItemId() const { return m_selectedItemId; }
    // Highlights the line of that Id when it is drawn.
    void setSelectedItemId(int v);

    // The selected day, date part only; clamped to the range; may move the shown month.
    double SelDay() const { return m_selDay; }
    void setSelDay(double day);
    double GetCurrentDate() const { return m_selDay; }
    int Year() const;
    int Month() const;
    double MinDate() const { return m_minDate; }
    double MaxDate() const { return m_maxDate; }
    void setMinDate(double v);
    void setMaxDate(double v);
    void SetMinMaxDate(double dtMinDate, double dtMaxDate);

    void Refresh();
    void CleanUp();
    void ClrScreen();
    QImage GetPrintImage() const;
    void GoEdit(int lngId) { emit Edit(lngId); }

    // The stored settings ("ScheduleMonth property bag").
    void ReadProperties(const QJsonObject& bag);
    controls::PropertyBag WriteProperties() const;

    // Geometry of the page last drawn.
    int ItemWidth() const { return m_itemWidth > 0 ? m_itemWidth : 1; }
    int ItemHeight() const { return m_itemHeight > 0 ? m_itemHeight : 1; }
    int FirstDayOffset() const { return m_firstDayOffset; }
    int DaysInMonth() const { return m_daysInMonth; }
    int GetBottomBorder() const;
    // The day under a point of picScreen, 0 outside the days of the shown month.
    double GetDateFromCor(int X, int Y) const;
    // The day whose number bar holds the point; rect gets the bar.
    double GetDateHeaderFromCor(int X, int Y, RECT& rect) const;
    RECT GetCorFromDay(double date) const;
    double GetFirstCalendarDay(int year, int month) const;
    QString GetDayText(int n) const;
    int DayItemCount(int day) const { return day >= 1 && day <= 31 ? m_dayItemCount[day] : 0; }
    const CDisplayItemCol& DisplayItems() const { return m_displayItems; }
    const CMoreApptCorCol& MoreMarkers() const { return m_more; }
    int ScrollValue() const { return m_scrollValue; }
    int ScrollMax() const { return m_scrollMax; }
    ScheduleScreen* picScreen() const { return m_picScreen; }
    QToolButton* repButton(int index) const { return m_repButton[index]; }

    // Input, as the surface and the keyboard deliver it (pixels of picScreen).
    void picScreen_MouseDown(int x, int y);
    void picScreen_MouseMove(int x, int y);
    void picScreen_MouseUp(int x, int y);
    void picScreen_DblClick();
    void UserControl_KeyDown(int keyCode);
    void repButton_Click(int index);

signals:
    void Edit(int lngId);
    void Find();
    void ShowTip(const QString& sText, int lLeft, int lTop, int lWidth, int lHeight, int lParenthWnd);
    void SelectedItemChange(int Id);
    void SelectedDateChanged();
    // The container's notice of a stored setting's change.
    void PropertyChanged(const QString& procedure);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void initializeMembers();
    void report(const std::exception& e, const char* procedure) const;
    int monthsFromMin(double date) const;
    // The column and row of the day cell under a point; false outside the grid.
    bool cellAt(int X, int Y, int& column, int& row) const;
    QDate firstOfShownMonth() const;
    void setScrollValue(int v);
    void VScroll_Change();
    void SetupScroll();
    void showButtons();
    void DrawBorder(ScheduleCanvas& dc);
    void DrawHeader(ScheduleCanvas& dc);
    void DrawDayHeaders(ScheduleCanvas& dc);
    void DrawDays(ScheduleCanvas& dc);
    void DrawDay(ScheduleCanvas& dc, int day, int left, int top, int width, bool selected, int barColour,
                 int textColour);
    void DrawAppts(ScheduleCanvas& dc);
    void DrawItem(ScheduleCanvas& dc, int Id, bool selected);
    void DrawItem(int Id, bool selected);
    void DisplayMoreAppointments(const CMoreApptCorEl& marker);
    QString itemText(const CScheduleEl& el) const;

    ScheduleScreen* m_picScreen = nullptr;
    QWidget* m_fraHeader = nullptr;
    ScheduleScreen* m_picHeader = nullptr;
    QToolButton* m_repButton[2] = {nullptr, nullptr};

    std::shared_ptr<CScheduleCol> m_items;
    CDisplayItemCol m_displayItems;
    CMoreApptCorCol m_more;
    std::array<int, 32> m_dayItemCount{};
    bool m_autoRedraw = true;
    int m_headerBackColor = static_cast<int>(0x80000005);
    int m_selectedItemId = 0;
    int m_highlightedItemId = 0;
    double m_selDay = 0;
    double m_minDate = 0;
    double m_maxDate = 0;
    int m_scrollValue = 0; // months from MinDate
    int m_scrollMax = 0;
    std::array<int, 8> m_columnLeft{};
    int m_gridLeft = 0;
    int m_itemWidth = 0;
    int m_itemHeight = 0;
    int m_firstDayOffset = 0;
    int m_daysInMonth = 0;
    int m_lines = 0;
    int m_pressX = 0;
    int m_pressY = 0;
};
