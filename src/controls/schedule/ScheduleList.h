#pragma once
// The list view of the schedule control (view mode 8): one day as a pair of planner pages.
// The left page lists the day's rows (free slots of the time scale and the appointments),
// the right page shows the selected appointment's tooltip text. The hidden scroll position
// counts the rows scrolled out above the list; TopRow is that position plus 1.

#include "controls/schedule/CListBoxCol.h"
#include "controls/schedule/CScheduleCol.h"
#include "controls/schedule/Globals.h"
#include "controls/shared/PropertyBag.h"

#include <QJsonObject>
#include <QWidget>
#include <memory>

class QToolButton;
class ScheduleCanvas;
class ScheduleScreen;

class ScheduleList : public QWidget {
    Q_OBJECT
public:
    explicit ScheduleList(QWidget* parent = nullptr);
    ~ScheduleList() override;

    // Metrics in pixels.
    static constexpr int ListRowHeight = 18;
    static constexpr int DateTextHeight = 24;
    static constexpr int ListHeaderHeight = DateTextHeight + 18;
    static constexpr int LineHeight = 16;
    static constexpr int ListTop = ListHeaderHeight + 6;
    static constexpr int FooterHeight = LineHeight;

    bool AutoRedraw() const { return m_autoRedraw; }
    void setAutoRedraw(bool v) { m_autoRedraw = v; }
    std::shared_ptr<CScheduleCol> ScheduleItems() const { return m_items; }
    void setScheduleItems(std::shared_ptr<CScheduleCol> items) { m_items = std::move(items); }

    // Plain settings, read at the next painting.
    QString AppointmentsSingular;
    QString AppointmentsPlural;
    int BackColor = 0xFFFFFF;
    int ForeColor = 0;
    bool DisplayDayOfYear = true;
    bool DisplayTimeScale = true;
    int HeaderDateColor = 0x800000;
    int HeaderDayColor = 0;
    int HeaderLineColor = 0;
    int HeaderSubTitleColor = 0xFF;
    QString HeaderSubTitleText;
    int HeaderTitleColor = 0x808080;
    QString HeaderTitleLeftText = QStringLiteral("Items");
    QString HeaderTitleRightText = QStringLiteral("Details");
    int TimeFormat = 1;

    // Read as 1 and 30 when 0 or less.
    int DayLength();
    void setDayLength(int v);
    int ScheduleIncrement();
    void setScheduleIncrement(int v) { m_increment = v; }
    // The start of the time scale, read to the whole minute.
    double StartTime() const;
    void setStartTime(double v);

    // The day shown: the date part, kept within MinDate..MaxDate; a change rebuilds the
    // rows and raises DateChanged. The caller follows it with RefreshAfterDateSet.
    double DisplayDate() const { return m_displayDate; }
    void setDisplayDate(double day);
    double MinDate() const { return m_minDate; }
    double MaxDate() const { return m_maxDate; }
    void setMinDate(double v);
    void setMaxDate(double v);
    void SetMinMaxDate(double dtMinDate, double dtMaxDate);

    int GetVisibleRowCount() const;
    int TopRow() const { return m_scrollValue + 1; }
    int VisibleRows() const { return ListHeight() / ListRowHeight; }
    int ListHeight() const { return std::max(0, m_viewHeight - ListHeaderHeight - FooterHeight - 12); }
    int PageWidth() const { return (m_viewWidth - 12) / 2; }
    int RightPageLeft() const { return m_rightPageLeft; }
    int ScrollMax() const { return m_scrollMax; }
    int ScrollValue() const { return m_scrollValue; }

    const CListBoxCol& DisplayItems() const { return m_rows; }
    CListBoxCol::ElPtr SelectedDisplayItem() const { return m_selected; }
    void setSelectedDisplayItem(const CListBoxCol::ElPtr& row);
    int SelectedItemId() const;
    // Moves to the appointment's day when needed, brings its row into view and selects it.
    void setSelectedItemId(int Id);

    bool ReloadDisplayItems();
    void ReLoadFullDisplayItems();
    void RefreshAfterDateSet();
    void Refresh();
    void CleanUp();
    void ClrScreen();
    QImage GetPrintImage() const;
    void GoEdit(int lngId) { emit Edit(lngId); }

    // "9:05a" on the 12-hour clock, "09:05" otherwise; dtTime plus the minutes.
    static QString FormatTime(double dtTime, int minutes, int timeFormat);
    QString FormatTime(double dtTime, int minutes) const { return FormatTime(dtTime, minutes, TimeFormat); }
    // "d/rest": the day of the year and the days left; "1/364" on 1 January 2005.
    static QString FooterText(double date);
    // The text a row shows.
    QString RowText(const CListBoxEl& row) const;

    // The stored settings ("ScheduleList property bag"), keys in lower case.
    void ReadProperties(const QJsonObject& bag);
    controls::PropertyBag WriteProperties();

    // Input (pixels of picScreen).
    ScheduleScreen* picScreen() const { return m_picScreen; }
    QToolButton* btnUp() const { return m_btnUp; }
    QToolButton* btnDn() const { return m_btnDn; }
    QToolButton* btnPagePrev() const { return m_btnPagePrev; }
    QToolButton* btnPageNext() const { return m_btnPageNext; }
    void picScreen_MouseDown(int x, int y);
    void picScreen_DblClick();
    void UserControl_KeyDown(int keyCode);
    void btnUp_Click();
    void btnDn_Click();
    void btnPagePrev_Click();
    void btnPageNext_Click();
    CListBoxCol::ElPtr GetDisplayItemFromCor(int X, int Y) const;

signals:
    void Edit(int Id);
    void Find();
    void DateChanged(double NewDate);
    void SelectedItemChange(int Id);
    void PropertyChanged(const QString& procedure);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void initializeMembers();
    void report(const std::exception& e, const char* procedure) const;
    void setTopRow(int n);
    int ReCalcTopRow(int k);
    void ShowItemOnList(const CListBoxCol::ElPtr& row);
    void placeAndSelectFirst();
    // Places the rows with the target (the first row when null) in view and selects it.
    void showAndSelect(CListBoxCol::ElPtr target);
    void SetupScroll();
    void placeButtons();
    void DrawAppts(ScheduleCanvas& dc);
    void DrawItem(ScheduleCanvas& dc, const CListBoxCol::ElPtr& row, bool selected, bool check);
    void DrawItem(const CListBoxCol::ElPtr& row, bool selected);
    void DrawNotes(ScheduleCanvas& dc, const CListBoxEl* row);
    void DrawHeaderLeft(ScheduleCanvas& dc);
    void DrawHeaderRight(ScheduleCanvas& dc);
    void DrawFooter(ScheduleCanvas& dc);
    void DrawBinders(ScheduleCanvas& dc);
    void DrawBorder(ScheduleCanvas& dc);
    ScheduleCanvas canvas();

    ScheduleScreen* m_picScreen = nullptr;
    QToolButton* m_btnUp = nullptr;
    QToolButton* m_btnDn = nullptr;
    QToolButton* m_btnPagePrev = nullptr;
    QToolButton* m_btnPageNext = nullptr;

    std::shared_ptr<CScheduleCol> m_items;
    CListBoxCol m_rows;
    CListBoxCol::ElPtr m_selected;
    bool m_autoRedraw = true;
    int m_dayLength = 24;
    int m_increment = 30;
    double m_startTime = 0;
    double m_displayDate = 0;
    double m_minDate = 0;
    double m_maxDate = 0;
    int m_scrollValue = 0;
    int m_scrollMax = 0;
    int m_scrollHeight = 0; // the hidden scroll bar's height: the rows it covers x 18
    int m_viewWidth = 0;
    int m_viewHeight = 0;
    int m_rightPageLeft = 0;
    bool m_refreshing = false;
    int m_pressX = 0;
    int m_pressY = 0;
};
