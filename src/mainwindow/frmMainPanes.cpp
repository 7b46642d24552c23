// The title and schedule panes: their inner layouts, the schedule's events the window
// answers, the scheduling toolbar and the date picker kept in step with the schedule.
#include "mainwindow/frmMain.h"

#include "catalog/cCodeEnv.h"
#include "controls/schedule/CScheduleCol.h"
#include "controls/schedule/Schedule.h"
#include "mainwindow/PaneLayouts.h"
#include "branding/editor/StartPageObjects.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/inputs/DateTimePicker.h"
#include "platform/widgets/panes/PaneHost.h"
#include "platform/widgets/tabs/TabStrip.h"
#include "platform/widgets/toolbar/ButtonStrip.h"
#include "platform/win/Twips.h"
#include "mainwindow/ScheduleLink.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>

namespace {

int twips(int pixels) { return win::PixelsToTwips(pixels); }
int pixels(int twips) { return win::TwipsToPixels(twips); }

// Places a control as a layout asked; a control that is missing is passed over.
void apply(QWidget* w, const mainwindow::PanePlacement& p) {
    if (!w)
        return;
    if (p.moveOnly) {
        w->move(pixels(p.left), pixels(p.top));
    } else if (p.keepHeight) {
        w->setGeometry(pixels(p.left), pixels(p.top), pixels(p.width), w->height());
    } else {
        w->setGeometry(pixels(p.left), pixels(p.top), pixels(p.width), pixels(p.height));
    }
}

} // namespace

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        if (watched == m_title)
            LayoutTitlePane();
        else if (watched == m_sched)
            LayoutSchedulePane();
        // Also while the window first shows. The tab control lays out its page area after
        // this filter has seen the event, so the page is fitted once that is done.
        else if (watched == m_tabMain)
            QMetaObject::invokeMethod(
                this,
                [this] {
                    modMain::FitToTabClientArea(m_page, m_tabMain, 60);
                    coverPageWithViewers();
                },
                Qt::QueuedConnection);
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::LayoutTitlePane() {
    if (isMinimized() || (isVisible() && centralWidget()->height() == 0))
        return;
    // The strip is as high as its caption and button need.
    const int stripHeight = qMax(m_lblFront->sizeHint().height(), m_btnHome->sizeHint().height()) + 4;
    if (m_title->minimumHeight() != stripHeight) {
        m_title->setMinimumHeight(stripHeight);
        if (m_splitter->hasPane(QStringLiteral("Title")))
            m_splitter->setHeightTwips(QStringLiteral("Title"), twips(stripHeight));
    }
    mainwindow::TitlePaneSizes s;
    s.width = twips(m_title->width());
    s.height = twips(m_title->height());
    s.homeWidth = twips(m_btnHome->width());
    s.p = twips(32);
    const QFontMetrics fm(m_lblFront->font());
    s.titleWidth = twips(fm.horizontalAdvance(m_lblFront->text()));
    s.titleHeight = twips(fm.height());
    s.tabRowHeight = m_tabFilters->tabRowHeightTwips();
    s.scrTabsWidth = twips(m_scrTabs->width());
    for (const mainwindow::PanePlacement& p : mainwindow::TitlePanePlacements(s)) {
        if (p.control == QLatin1String("btnHome"))
            apply(m_btnHome, p);
        else if (p.control == QLatin1String("scrTabs"))
            apply(m_scrTabs, p);
        else if (p.control == QLatin1String("tabFilters"))
            apply(m_tabFilters, p);
        else if (p.control == QLatin1String("lblfront"))
            apply(m_lblFront, p);
        else if (p.control == QLatin1String("imgCat"))
            apply(m_imgCat, p);
    }
    // The container's content reaches below its visible bottom, where the tab row ends.
    if (QWidget* inner = m_scrTabs->widget())
        inner->resize(qMax(m_scrTabs->width(), m_lblFront->geometry().right() + 1),
                      qMax(m_scrTabs->height(), m_tabFilters->geometry().bottom() + 1));
}

void frmMain::LayoutSchedulePane() {
    if (isMinimized() || (isVisible() && centralWidget()->height() == 0))
        return;
    mainwindow::SchedulePaneSizes s;
    s.width = twips(m_sched->width());
    s.height = twips(m_sched->height());
    s.toolbarHeight = twips(m_tlbSched->sizeHint().height());
    s.captionHeight = twips(m_lblSched->height());
    s.pickerWidth = twips(m_datSelect->width());
    if (m_tlbSched->height() != m_tlbSched->sizeHint().height())
        m_tlbSched->resize(m_tlbSched->width(), m_tlbSched->sizeHint().height());
    for (const mainwindow::PanePlacement& p : mainwindow::SchedulePanePlacements(s)) {
        if (p.control == QLatin1String("SchedMain"))
            apply(m_schedMain, p);
        else if (p.control == QLatin1String("tlbSched"))
            apply(m_tlbSched, p);
        else if (p.control == QLatin1String("datSelect"))
            apply(m_datSelect, p);
        else if (p.control == QLatin1String("lblSched"))
            apply(m_lblSched, p);
    }
    m_datSelect->raise();
}

void frmMain::SchedMain_Edit(int id) {
    try {
        if (!m_catalogs->env() || !m_catalogs->env()->bAllowEdit())
            return;
        if (CSchedLink().SyncGridToSchedItem(id))
            ShowEditScreen(false);
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Error editing via the schedule.\r") + e.description(), ui::vbOKOnly, QString());
    }
}

void frmMain::SchedMain_SelectedItemChange(int id) {
    if (m_bSchedSelecting)
        return;
    try {
        m_bGridRefresh = true;
        if (id != 0)
            CSchedLink().SyncGridToSchedItem(id);
        else
            m_grid->clearSelection();
        m_bGridRefresh = false;
    } catch (const vb::Error& e) {
        m_bGridRefresh = false;
        ui::MsgBox(QStringLiteral("Sync grid to schedule error.\r") + e.description(), ui::vbOKOnly, QString());
    }
}

void frmMain::SchedMain_SelectedDateChanged(double newDate) {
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

void frmMain::tlbSched_ButtonClick(const QString& key) {
    try {
        CSchedLink().qzProcTlbSched(key);
        m_datSelect->setValue(vb::SerialToDate(m_schedMain->GetFirstVisibleDay()));
    } catch (const vb::Error&) {
        // The schedule link reports its own failure; the picker keeps its day.
    }
}

void frmMain::SyncDatePicker() {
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

void frmMain::SetFindPreset(bool bFilterOn, const QString& strField, const QString& strOperator,
                            const QString& strValue) {
    m_catalogs->setFindPreset(mainwindow::FindPreset{true, bFilterOn, strField, strOperator, strValue});
}

void frmMain::SetStartPageCounts(int texts, int reports, int buttons) {
    m_startTextCount = texts;
    m_startReportCount = reports;
    m_startButtonCount = buttons;
}
