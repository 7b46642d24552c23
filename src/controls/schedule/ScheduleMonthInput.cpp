// The month view's input and stored settings: presses, moves, releases and double clicks on
// the surface, keys, the month buttons, the day list and the property bag.
#include "controls/schedule/ScheduleMonth.h"

#include "controls/schedule/Schedule.h"
#include "controls/schedule/ScheduleDates.h"
#include "controls/schedule/frmFind.h"
#include "controls/schedule/frmMoreAppointments.h"
#include "platform/vb/Error.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <cmath>

// Turns mouse and key events into a selected day, a selected appointment, tooltips and edit
// requests, and loads and saves the view's settings. The filter consumes the surface's presses,
// releases, double clicks and moves by returning true, and passes other events on to QWidget. A
// press records its point in m_pressX and m_pressY and sets the selection; the release and the
// double click that follow depend on both, so the press has to be handled first. Results leave as
// signals, and the mouse and key handlers hand standard exceptions to report instead of letting
// them reach Qt's event loop.
bool ScheduleMonth::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_picScreen) {
        switch (event->type()) {
            case QEvent::MouseButtonPress: {
                const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
                picScreen_MouseDown(p.x(), p.y());
                return true;
            }
            case QEvent::MouseButtonRelease: {
                const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
                picScreen_MouseUp(p.x(), p.y());
                return true;
            }
            case QEvent::MouseButtonDblClick: picScreen_DblClick(); return true;
            case QEvent::MouseMove: {
                const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
                picScreen_MouseMove(p.x(), p.y());
                return true;
            }
            default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ScheduleMonth::picScreen_MouseDown(int x, int y) {
    if (!isEnabled())
        return;
    try {
        // Stored before the hit tests, so a press that finds no day still replaces the old point;
        // otherwise the next release or double click would be judged by an earlier press.
        m_pressX = x;
        m_pressY = y;
        if (m_pressX > m_picScreen->width() || !m_items)
            return;
        // The cell area is tried first and the day's number bar second. A point in neither gives 0
        // and leaves the selection as it was.
        double d = GetDateFromCor(x, y);
        if (d == 0) {
            RECT bar;
            d = GetDateHeaderFromCor(x, y, bar);
        }
        if (d <= 0)
            return;
        // The day goes first because setting it may move the shown month; the appointment is then
        // looked up among the display items as they stand afterwards. SelectedItemChange goes out
        // for each press on a day, even when the Id is the same as before.
        setSelDay(d);
        setSelectedItemId(m_displayItems.FindIdByXY(x, y));
        emit SelectedItemChange(m_selectedItemId);
    } catch (const std::exception& e) {
        report(e, "picScreen_MouseDown");
    }
}

void ScheduleMonth::picScreen_MouseMove(int x, int y) {
    try {
        // While the find window is open at normal size no tips are sent; minimized or maximized it
        // does not hold them back.
        if (const frmFind* find = frmFind::existing();
            find && find->isVisible() && !(find->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)))
            return;
        if (m_pressX > m_picScreen->width() || !m_items)
            return;
        // The handle SetToolTip finds the surface by.
        const int handle = static_cast<int>(static_cast<quint32>(m_picScreen->winId()));
        // An appointment line takes precedence over the number bar, and only an Id above 0 counts
        // as a hit.
        if (const int id = m_displayItems.FindIdByXY(x, y); id > 0) {
            const CDisplayItemEl* e = m_displayItems.GetObject(id);
            // The lines drawn last may name an appointment the schedule no longer holds.
            const auto el = m_items->Exists(id) ? m_items->Item(id) : nullptr;
            // The signal wants width and height while the item stores edges: Left 10 and Right 90
            // give a width of 80. An Id missing from the schedule still sends the rectangle, with
            // empty text.
            emit ShowTip(el ? el->ToolTipText() : QString(), e->Left, e->Top, e->Right - e->Left, e->Bottom - e->Top,
                         handle);
            return;
        }
        RECT bar;
        const double d = GetDateHeaderFromCor(x, y, bar);
        // Whole day number of the bar under the pointer; 0 means no bar was hit and no tip is
        // sent.
        const int n = static_cast<int>(std::floor(d));
        if (n <= 0)
            return;
        const auto day = ScheduleDates::toDate(n);
        // Two lines: the long date, then the label and the day's count, such as "Appointments: 3"
        // when AppointmentsPlural is "Appointments". The count is looked up by day of the month,
        // so it belongs to the month last drawn.
        const QString text = ScheduleDates::longDate(n, locale()) + QStringLiteral("\r\n") + AppointmentsPlural +
            QStringLiteral(": ") + QString::number(day ? DayItemCount(day->day()) : 0);
        emit ShowTip(text, bar.Left, bar.Top, bar.Right - bar.Left, bar.Bottom - bar.Top, handle);
    } catch (const std::exception& e) {
        report(e, "picScreen_MouseMove");
    }
}

void ScheduleMonth::picScreen_MouseUp(int x, int y) {
    if (!isEnabled())
        return;
    try {
        if (m_pressX > m_picScreen->width() || !m_items)
            return;
        const auto released = m_more.IsInside(x, y);
        if (!released)
            return;
        // Press and release must fall on the same marker. Pressing one marker and letting go on
        // another, or dragging onto a marker from elsewhere, opens nothing.
        if (m_more.IsInside(m_pressX, m_pressY) == released)
            DisplayMoreAppointments(*released);
    } catch (const std::exception& e) {
        report(e, "picScreen_MouseUp");
    }
}

void ScheduleMonth::picScreen_DblClick() {
    // A disabled view opens nothing, as it selects nothing.
    if (!isEnabled())
        return;
    try {
        // The double click brings no position of its own, so the point of the last press stands in
        // for it.
        if (m_pressX > m_picScreen->width() || m_pressY < HeaderHeight)
            return;
        if (GetDateFromCor(m_pressX, m_pressY) == 0 || m_selDay == 0)
            return;
        // The selected day must lie in the shown month: with 15 March selected and April on
        // display, a double click does nothing.
        if (Globals::ExtractMonth(m_selDay) != Month() || Globals::ExtractYear(m_selDay) != Year())
            return;
        if (m_selectedItemId > 0)
            GoEdit(m_selectedItemId);
    } catch (const std::exception& e) {
        report(e, "picScreen_DblClick");
    }
}

void ScheduleMonth::keyPressEvent(QKeyEvent* event) { UserControl_KeyDown(event->key()); }

void ScheduleMonth::UserControl_KeyDown(int keyCode) {
    if (!isEnabled() || !m_items)
        return;
    try {
        switch (keyCode) {
            case Qt::Key_F: emit Find(); break;
            // Left and Right step one day, Up and Down seven, which is one week row in the same
            // column. No range test is needed here because setSelDay clamps to MinDate and
            // MaxDate.
            case Qt::Key_Left: setSelDay(m_selDay - 1); break;
            case Qt::Key_Right: setSelDay(m_selDay + 1); break;
            case Qt::Key_Up: setSelDay(m_selDay - 7); break;
            case Qt::Key_Down: setSelDay(m_selDay + 7); break;
            // The page keys move the shown month instead of the selected day. The scroll value
            // counts months from MinDate, so with MinDate in January, 3 shows April; the tests
            // keep it within 0 and m_scrollMax.
            case Qt::Key_PageUp:
                if (m_scrollValue > 0)
                    setScrollValue(m_scrollValue - 1);
                break;
            case Qt::Key_PageDown:
                if (m_scrollValue < m_scrollMax)
                    setScrollValue(m_scrollValue + 1);
                break;
            // Qt reports the main key as Key_Return and the keypad one as Key_Enter, so both are
            // listed.
            case Qt::Key_Return:
            case Qt::Key_Enter:
                if (m_selectedItemId > 0)
                    GoEdit(m_selectedItemId);
                break;
            default: break;
        }
    } catch (const std::exception& e) {
        report(e, "UserControl_KeyDown");
    }
}

void ScheduleMonth::repButton_Click(int index) {
    try {
        // Button 0 goes one month back and button 1 one month forward; at either end of the range
        // a click has no effect.
        if (index == 0 && m_scrollValue > 0)
            setScrollValue(m_scrollValue - 1);
        else if (index == 1 && m_scrollValue < m_scrollMax)
            setScrollValue(m_scrollValue + 1);
    } catch (const std::exception& e) {
        report(e, "repButton_Click");
    }
}

void ScheduleMonth::DisplayMoreAppointments(const CMoreApptCorEl& marker) {
    try {
        frmMoreAppointments window(this);
        window.setWindowTitle(ScheduleDates::longDate(marker.StartDate, locale()));
        window.setDisplayDate(marker.StartDate);
        // The query covers the marker's single day, and DateMatch then keeps just the appointments
        // whose own start date matches that day.
        for (const auto& el : m_items->ItemsOnDays(marker.StartDate, marker.StartDate))
            if (Globals::DateMatch(el->StartDate(), marker.StartDate, 0))
                window.AddAppointment(el);
        // Blocks until the window closes; the choice is read afterwards from
        // MoreAppointmentsResult, not from exec's return value.
        window.exec();
        // Only outcome 1 leads to editing. The Id is looked up again because the schedule may
        // change while the window is open; an Id no longer held opens nothing.
        if (MoreAppointmentsResult.Outcome == 1)
            if (const auto el = m_items->Exists(MoreAppointmentsResult.Id) ? m_items->Item(MoreAppointmentsResult.Id)
                                                                            : nullptr)
                GoEdit(el->Id());
    } catch (const std::exception& e) {
        report(e, "DisplayMoreAppointments");
    }
}

// --- the ScheduleMonth property bag -----------------------------------------------------

void ScheduleMonth::ReadProperties(const QJsonObject& values) {
    try {
        Globals::CheckUnicode();
        const controls::PropertyBag bag(values);
        // Each second argument is the value used when the bag lacks the key. These defaults repeat
        // the ones in WriteProperties and the member initializers, so change all three together.
        MonthEvenBackColor = bag.ReadInt(QStringLiteral("MonthEvenBackColor"), 0xFFFFFF);
        MonthEvenForeColor = bag.ReadInt(QStringLiteral("MonthEvenForeColor"), 0);
        MonthOddBackColor = bag.ReadInt(QStringLiteral("MonthOddBackColor"), 0xDEE7EF);
        MonthOddForeColor = bag.ReadInt(QStringLiteral("MonthOddForeColor"), 0);
        // Assigned directly instead of through setSelDay, so loading itself neither clamps the day
        // nor moves the shown month.
        m_selDay = bag.ReadDate(QStringLiteral("SelDay"), 0);
        // A time of day stored as a fraction of a day: 0.3333 times 24 hours is 8:00.
        DefaultStartTime = bag.ReadDate(QStringLiteral("DefaultStartTime"), 0.3333333333333333);
        m_autoRedraw = bag.ReadBool(QStringLiteral("AutoRedraw"), true);
        AppointmentEventColor = bag.ReadInt(QStringLiteral("AppointmentEventColor"), 0xBDCFD6);
        // 0x80000005 is beyond the range of a signed int, hence the cast; the stored number is
        // negative.
        m_headerBackColor = bag.ReadInt(QStringLiteral("HeaderBackColor"), static_cast<int>(0x80000005));
    } catch (const std::exception& e) {
        report(e, "UserControl_ReadProperties");
    }
}

controls::PropertyBag ScheduleMonth::WriteProperties() const {
    controls::PropertyBag bag;
    try {
        // The last argument is the setting's default and has to equal the one ReadProperties
        // passes for the same key.
        bag.WriteInt(QStringLiteral("MonthEvenBackColor"), MonthEvenBackColor, 0xFFFFFF);
        bag.WriteInt(QStringLiteral("MonthEvenForeColor"), MonthEvenForeColor, 0);
        bag.WriteInt(QStringLiteral("MonthOddBackColor"), MonthOddBackColor, 0xDEE7EF);
        bag.WriteInt(QStringLiteral("MonthOddForeColor"), MonthOddForeColor, 0);
        bag.WriteBool(QStringLiteral("Enabled"), isEnabled(), true);
        bag.WriteDate(QStringLiteral("SelDay"), m_selDay, 0);
        bag.WriteDate(QStringLiteral("DefaultStartTime"), DefaultStartTime, 0.3333333333333333);
        bag.WriteBool(QStringLiteral("AutoRedraw"), m_autoRedraw, true);
        bag.WriteInt(QStringLiteral("AppointmentEventColor"), AppointmentEventColor, 0xBDCFD6);
        bag.WriteInt(QStringLiteral("HeaderBackColor"), m_headerBackColor, static_cast<int>(0x80000005));
    } catch (const std::exception& e) {
        report(e, "UserControl_WriteProperties");
    }
    // After an exception the bag is still returned, holding the settings written up to that point.
    return bag;
}
