#pragma once
// The list view of the schedule control (view mode 8). For now it keeps the settings the
// control hands it and the day it shows; its rows and drawing come later.

#include "controls/schedule/CScheduleCol.h"

#include <QWidget>
#include <memory>

class ScheduleList : public QWidget {
    Q_OBJECT
public:
    explicit ScheduleList(QWidget* parent = nullptr);

    bool AutoRedraw() const { return m_autoRedraw; }
    void setAutoRedraw(bool v) { m_autoRedraw = v; }
    std::shared_ptr<CScheduleCol> ScheduleItems() const { return m_items; }
    void setScheduleItems(std::shared_ptr<CScheduleCol> items) { m_items = std::move(items); }

    QString AppointmentsSingular = QStringLiteral("Item");
    QString AppointmentsPlural = QStringLiteral("Items");
    int BackColor = 0xFFFFFF;
    int ForeColor = 0;
    bool DisplayDayOfYear = true;
    bool DisplayTimeScale = true;
    int HeaderDateColor = 0;
    int HeaderDayColor = 0;
    int HeaderLineColor = 0;
    int HeaderSubTitleColor = 0;
    QString HeaderSubTitleText;
    int HeaderTitleColor = 0x808080;
    QString HeaderTitleLeftText = QStringLiteral("Items");
    QString HeaderTitleRightText = QStringLiteral("Details");
    double StartTime = 0;
    int TimeFormat = 1;
    int TopRow = 1;
    int SelectedItemId = 0;

    // Stored as given; read as 1 and 30 when 0 or less.
    int DayLength() const { return m_dayLength < 1 ? 1 : m_dayLength; }
    void setDayLength(int v) { m_dayLength = v < 1 ? 1 : v; }
    int ScheduleIncrement() const { return m_increment < 1 ? 30 : m_increment; }
    void setScheduleIncrement(int v) { m_increment = v; }

    // The day shown, kept within the date range.
    double DisplayDate() const { return m_displayDate; }
    void setDisplayDate(double day);
    void SetMinMaxDate(double dtMinDate, double dtMaxDate);
    int GetVisibleRowCount() const { return 0; }

    void ReLoadFullDisplayItems();
    // Places and paints the rows after DisplayDate was set.
    void RefreshAfterDateSet();
    void CleanUp();
    void ClrScreen();

signals:
    // What the control raises again as its own.
    void Edit(int Id);
    void Find();
    void DateChanged(double NewDate);
    void SelectedItemChange(int Id);

private:
    std::shared_ptr<CScheduleCol> m_items;
    bool m_autoRedraw = true;
    int m_dayLength = 24;
    int m_increment = 30;
    double m_displayDate = 0;
    double m_minDate = 0;
    double m_maxDate = 0;
};
