// The schedule pane: made here with its toolbar, caption and date picker, laid out for its
// size, and answering the schedule's events.
#include "mainwindow/SchedulePane.h"

#include "mainwindow/frmMain.h"
#include "schedulelink/CSchedLink.h"

#include "catalog/cCodeEnv.h"
#include "controls/schedule/CScheduleCol.h"
#include "controls/schedule/Schedule.h"
#include "mainwindow/PaneLayouts.h"
#include "mainwindow/ScheduleLink.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/inputs/DateTimePicker.h"
#include "platform/widgets/toolbar/ButtonStrip.h"
#include "platform/win/OleColor.h"
#include "platform/win/Twips.h"

#include <QEvent>
#include <QLabel>

namespace mainwindow {

// Scheduling toolbar, caption bar with the date picker over it, then the schedule; placed
// by LayoutSchedulePane.
SchedulePane::SchedulePane(frmMain& window, CatalogSwitcher& catalogs)
    : QObject(&window), m_window(window), m_catalogs(catalogs) {
    m_sched = new QWidget(&window);
    m_sched->installEventFilter(this);
    m_tlbSched = new widgets::ButtonStrip(m_sched);
    connect(m_tlbSched, &widgets::ButtonStrip::buttonClick, this, &SchedulePane::tlbSched_ButtonClick);
    m_lblSched = new QLabel(m_sched);
    m_lblSched->setAutoFillBackground(true);
    {
        QPalette p = m_lblSched->palette();
        p.setColor(QPalette::Window, win::OleToColor(win::vbButtonShadow));
        p.setColor(QPalette::WindowText, win::OleToColor(win::vbWindowBackground));
        m_lblSched->setPalette(p);
    }
    m_lblSched->resize(m_lblSched->width(), m_lblSched->sizeHint().height() + 4);
    m_datSelect = new widgets::DateTimePicker(m_sched);
    m_datSelect->resize(m_datSelect->sizeHint());
    m_schedMain = new Schedule(m_sched);
    // The container's notice of a control placed anew: the control draws only after it.
    m_schedMain->InitProperties();
    connect(m_schedMain, &Schedule::Edit, this, &SchedulePane::SchedMain_Edit);
    connect(m_schedMain, &Schedule::SelectedItemChange, this, &SchedulePane::SchedMain_SelectedItemChange);
    connect(m_schedMain, &Schedule::SelectedDateChanged, this, &SchedulePane::SchedMain_SelectedDateChanged);
    connect(m_datSelect, &widgets::DateTimePicker::change, this, &SchedulePane::GoToPickedDate);
    m_sched->hide();
}

SchedulePane::~SchedulePane() = default;

bool SchedulePane::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_sched && event->type() == QEvent::Resize)
        LayoutSchedulePane();
    return QObject::eventFilter(watched, event);
}

ScheduleLink& SchedulePane::CSchedLink() {
    if (!m_schedLink)
        setScheduleLink(std::make_unique<::CSchedLink>());
    return *m_schedLink;
}

void SchedulePane::setScheduleLink(std::unique_ptr<ScheduleLink> link) {
    m_schedLink = std::move(link);
    if (m_schedLink)
        m_schedLink->attach({m_schedMain, m_window.jsgxMain(), m_tlbSched, m_window.tlbMain(), m_lblSched,
                             m_window.prgBar()},
                            {[this] { return m_catalogs.env().get(); }, [this] { return m_catalogs.formInstance(); },
                             [this] { return m_catalogs.beginTime(); }});
}

void SchedulePane::LayoutSchedulePane() {
    if (m_window.isMinimized() || (m_window.isVisible() && m_window.centralWidget()->height() == 0))
        return;
    SchedulePaneSizes s;
    s.width = win::PixelsToTwips(m_sched->width());
    s.height = win::PixelsToTwips(m_sched->height());
    s.toolbarHeight = win::PixelsToTwips(m_tlbSched->sizeHint().height());
    s.captionHeight = win::PixelsToTwips(m_lblSched->height());
    s.pickerWidth = win::PixelsToTwips(m_datSelect->width());
    if (m_tlbSched->height() != m_tlbSched->sizeHint().height())
        m_tlbSched->resize(m_tlbSched->width(), m_tlbSched->sizeHint().height());
    ApplyPlacements(SchedulePanePlacements(s), {{QStringLiteral("SchedMain"), m_schedMain},
                                                {QStringLiteral("tlbSched"), m_tlbSched},
                                                {QStringLiteral("datSelect"), m_datSelect},
                                                {QStringLiteral("lblSched"), m_lblSched}});
    m_datSelect->raise();
}

void SchedulePane::SyncDatePicker() {
    // A schedule drawn in turns has its range once its last row is in.
    if (m_schedLink && m_schedLink->isDrawing()) {
        m_schedLink->WhenDrawn([this] { SyncDatePicker(); });
        return;
    }
    try {
        // A load that failed leaves the schedule without a range, and every view would show
        // the zero date, December 1899: it shows today instead, as an empty schedule does.
        if (m_schedMain->MinDate() == 0 || m_schedMain->MaxDate() == 0) {
            const double today = vb::DateToSerial(QDateTime(QDate::currentDate(), QTime(0, 0)));
            m_schedMain->SetMinMaxDate(today, today);
            m_schedMain->ShowDay(today);
        }
        const auto items = m_schedMain->ScheduleItems();
        if (!items || items->Count() == 0) {
            m_datSelect->setValue(QDateTime(QDate::currentDate(), QTime(0, 0)));
            return;
        }
        const QDateTime first = vb::SerialToDate(m_schedMain->GetFirstVisibleDay());
        if (m_datSelect->value().toDateTime() != first)
            m_datSelect->setValue(qBound(m_datSelect->minimum(), first, m_datSelect->maximum()));
    } catch (const vb::Error&) {
        // The picker keeps its day; the schedule is unchanged.
    }
}

void SchedulePane::GoToPickedDate() {
    try {
        const QDateTime picked = m_datSelect->value().toDateTime();
        if (!picked.isValid())
            return;
        double day = vb::DateToSerial(QDateTime(picked.date(), QTime(0, 0)));
        day = qBound(m_schedMain->MinDate(), day, m_schedMain->MaxDate());
        if (!m_schedMain->IsDayVisible(day))
            m_schedMain->ShowDay(day);
        const double firstDay = m_schedMain->GetFirstVisibleDay();
        if (firstDay <= 0)
            return; // a schedule not laid out yet shows no day
        const QDateTime first = vb::SerialToDate(firstDay);
        if (first.date() != m_datSelect->value().toDateTime().date())
            m_datSelect->setValue(first);
    } catch (const std::exception&) {
        // The picker keeps its day; the schedule is left where it was.
    }
}

void SchedulePane::SchedMain_Edit(int id) {
    try {
        if (!m_catalogs.env() || !m_catalogs.env()->bAllowEdit())
            return;
        if (CSchedLink().SyncGridToSchedItem(id))
            m_window.ShowEditScreen(false);
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Error editing via the schedule.\r") + e.description(), ui::vbOKOnly, QString());
    }
}

void SchedulePane::SchedMain_SelectedItemChange(int id) {
    try {
        m_window.gridPane().setRefreshing(true);
        if (id != 0)
            CSchedLink().SyncGridToSchedItem(id);
        else
            m_window.jsgxMain()->clearSelection();
        m_window.gridPane().setRefreshing(false);
    } catch (const vb::Error& e) {
        m_window.gridPane().setRefreshing(false);
        ui::MsgBox(QStringLiteral("Sync grid to schedule error.\r") + e.description(), ui::vbOKOnly, QString());
    }
}

void SchedulePane::SchedMain_SelectedDateChanged(double newDate) {
    try {
        const QDateTime wanted = vb::SerialToDate(newDate);
        if (m_datSelect->value().toDateTime() == wanted)
            return;
        // Held inside the picker's range; the picker's own change brings the schedule along.
        m_datSelect->setValue(qBound(m_datSelect->minimum(), wanted, m_datSelect->maximum()));
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Error setting new date.\r") + e.description(), ui::vbOKOnly, QString());
    }
}

void SchedulePane::tlbSched_ButtonClick(const QString& key) {
    try {
        CSchedLink().qzProcTlbSched(key);
        m_datSelect->setValue(vb::SerialToDate(m_schedMain->GetFirstVisibleDay()));
    } catch (const vb::Error&) {
        // The schedule link reports its own failure; the picker keeps its day.
    }
}

} // namespace mainwindow

#include "moc_SchedulePane.cpp"
