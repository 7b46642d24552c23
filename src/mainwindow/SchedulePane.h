#pragma once
// The main window's schedule pane: the scheduling toolbar, the caption bar with the date
// picker over it, and the schedule of the catalog on show, with the schedule link that
// fills it from the catalog grid. The pane answers the schedule's events (an appointment
// opened, selected, a day picked) and keeps the picker on the schedule's first day; the
// window attaches its widget to the "Sched" pane and decides when it shows.

#include "mainwindow/CatalogSwitcher.h"

#include <QObject>
#include <memory>

class QLabel;
class QWidget;
class Schedule;
class ScheduleLink;
class frmMain;
namespace widgets {
class ButtonStrip;
class DateTimePicker;
} // namespace widgets

namespace mainwindow {

class SchedulePane : public QObject {
    Q_OBJECT
public:
    // The pane's widget is made as a child of the window, hidden.
    SchedulePane(frmMain& window, CatalogSwitcher& catalogs);
    ~SchedulePane() override;

    QWidget* widget() const { return m_sched; }
    Schedule* SchedMain() const { return m_schedMain; }
    widgets::DateTimePicker* datSelect() const { return m_datSelect; }
    widgets::ButtonStrip* tlbSched() const { return m_tlbSched; }
    QLabel* lblSched() const { return m_lblSched; }

    // The schedule link (made on first use) and a stand-in given by tests.
    ScheduleLink& CSchedLink();
    void setScheduleLink(std::unique_ptr<ScheduleLink> link);

    void LayoutSchedulePane();
    // The date picker follows the schedule's first visible day (today when it is empty).
    void SyncDatePicker();
    // The schedule shows the day picked in datSelect; the picker then shows its first day.
    void GoToPickedDate();

    // ---- the schedule's events ----
    void SchedMain_Edit(int id);
    void SchedMain_SelectedItemChange(int id);
    void SchedMain_SelectedDateChanged(double newDate);
    void tlbSched_ButtonClick(const QString& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    frmMain& m_window;
    CatalogSwitcher& m_catalogs;
    QWidget* m_sched = nullptr;
    widgets::ButtonStrip* m_tlbSched = nullptr;
    QLabel* m_lblSched = nullptr;
    widgets::DateTimePicker* m_datSelect = nullptr;
    Schedule* m_schedMain = nullptr;
    std::unique_ptr<ScheduleLink> m_schedLink;
};

} // namespace mainwindow
