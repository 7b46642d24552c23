#pragma once
// The month view of the schedule control (view mode 7). For now it keeps the settings the
// control hands it and the month it shows; its layout and drawing come later.

#include "controls/schedule/CScheduleCol.h"

#include <QWidget>
#include <memory>

class ScheduleMonth : public QWidget {
    Q_OBJECT
public:
    explicit ScheduleMonth(QWidget* parent = nullptr);

    bool AutoRedraw() const { return m_autoRedraw; }
    void setAutoRedraw(bool v) { m_autoRedraw = v; }
    std::shared_ptr<CScheduleCol> ScheduleItems() const { return m_items; }
    void setScheduleItems(std::shared_ptr<CScheduleCol> items) { m_items = std::move(items); }

    int AppointmentEventColor = 0xBDCFD6;
    QString AppointmentsSingular = QStringLiteral("Item");
    QString AppointmentsPlural = QStringLiteral("Items");
    double DefaultStartTime = 0;
    int DefaultLength = 30;
    bool DisplayTime = false;
    int HeaderBackColor = static_cast<int>(0x80000005);
    int MonthEvenBackColor = 0xFFFFFF;
    int MonthEvenForeColor = 0;
    int MonthOddBackColor = 0xDEE7EF;
    int MonthOddForeColor = 0;
    int TimeFormat = 1;
    int SelectedItemId = 0;

    // The day chosen; it also sets the month shown (today's month for the zero date).
    double SelDay() const { return m_selDay; }
    void setSelDay(double day);
    int Year() const { return m_year; }
    int Month() const { return m_month; }
    double MinDate() const { return m_minDate; }
    double MaxDate() const { return m_maxDate; }
    void SetMinMaxDate(double dtMinDate, double dtMaxDate);

    void Refresh();
    void CleanUp();
    void ClrScreen();

signals:
    // What the control raises again as its own.
    void Edit(int lngId);
    void Find();
    void ShowTip(const QString& sText, int lLeft, int lTop, int lWidth, int lHeight, int lParenthWnd);
    void SelectedItemChange(int Id);
    void SelectedDateChanged();

private:
    std::shared_ptr<CScheduleCol> m_items;
    bool m_autoRedraw = true;
    double m_selDay = 0;
    int m_year = 0;
    int m_month = 0;
    double m_minDate = 0;
    double m_maxDate = 0;
};
