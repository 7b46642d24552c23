// The grid views' mouse: selecting by press and hover, the column and row splitters, the
// tooltips, the find launch, and the child views' events raised again as the control's own.
#include "controls/schedule/Schedule.h"

#include "controls/schedule/ScheduleList.h"
#include "controls/schedule/ScheduleMonth.h"
#include "controls/schedule/ScheduleToolTip.h"
#include "controls/schedule/frmFind.h"

#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <cmath>

using namespace ScheduleGeometry;

namespace {
// Rounds to the nearest pixel; under the default rounding mode a tie goes to the even number, so
// 2.5 gives 2 and 3.5 gives 4.
int pixel(double v) { return static_cast<int>(std::nearbyint(v)); }

// Left adds 1, right 2 and middle 4. Left and right together give 3, so a handler's test for
// exactly 1 fails then.
int buttonMask(Qt::MouseButtons buttons) {
    return (buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0) |
        (buttons & Qt::MiddleButton ? 4 : 0);
}
} // namespace

// The window id cut to 32 bits to fit the int parent of SetToolTip, which widens it again to look
// up the widget.
int Schedule::picScreenHandle() const { return static_cast<int>(static_cast<quint32>(m_picScreen->winId())); }

void Schedule::connectChildViews() {
    // Without tracking, Qt sends moves only while a button is held, and hovering could neither
    // select an item nor show a tip or splitter pointer.
    m_picScreen->setMouseTracking(true);
    m_picScreen->setFocusPolicy(Qt::StrongFocus);
    m_picScreen->installEventFilter(this);
    m_month->installEventFilter(this);
    m_list->installEventFilter(this);
    connect(m_hScroll, &QScrollBar::valueChanged, this, [this] { scrollChange(m_hScroll); });
    connect(m_vScroll, &QScrollBar::valueChanged, this, [this] { scrollChange(m_vScroll); });
    connect(m_hScroll, &QScrollBar::sliderMoved, this, [this](int v) { scrollDrag(m_hScroll, v); });
    connect(m_vScroll, &QScrollBar::sliderMoved, this, [this](int v) { scrollDrag(m_vScroll, v); });

    // ScheduleList1_* and ScheduleMonth1_*: Edit always, the rest unless events are frozen.
    connect(m_list, &ScheduleList::Edit, this, &Schedule::Edit);
    connect(m_list, &ScheduleList::Find, this, &Schedule::GoFind);
    connect(m_list, &ScheduleList::DateChanged, this, [this](double d) {
        if (!m_eventsFrozen)
            emit SelectedDateChanged(d);
    });
    connect(m_list, &ScheduleList::SelectedItemChange, this, [this](int id) {
        if (!m_eventsFrozen)
            emit SelectedItemChange(id);
    });
    connect(m_month, &ScheduleMonth::Edit, this, &Schedule::Edit);
    connect(m_month, &ScheduleMonth::Find, this, &Schedule::GoFind);
    // A lambda, because the signal carries six values and SetToolTip has two more parameters,
    // whose defaults a direct member-pointer connection could not fill in.
    connect(
        m_month, &ScheduleMonth::ShowTip, this,
        [this](const QString& text, int l, int t, int w, int h, int parent) { SetToolTip(text, l, t, w, h, parent); });
    connect(m_month, &ScheduleMonth::SelectedItemChange, this, [this](int id) {
        if (!m_eventsFrozen)
            emit SelectedItemChange(id);
    });
    // The date raised is this control's first visible day, not a value from the month view's
    // signal.
    connect(m_month, &ScheduleMonth::SelectedDateChanged, this, [this] {
        if (!m_eventsFrozen)
            emit SelectedDateChanged(GetFirstVisibleDay());
    });
}

// Routes the surface's events to the picScreen_ handlers. Mouse and focus events return false, so
// the surface still gets them afterwards. A press or release passes the button that changed, a
// move the buttons held.
bool Schedule::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_picScreen) {
        switch (event->type()) {
            case QEvent::MouseButtonPress: {
                const auto* e = static_cast<QMouseEvent*>(event);
                picScreen_MouseDown(buttonMask(e->button()), e->position().x(), e->position().y());
                return false;
            }
            case QEvent::MouseMove: {
                const auto* e = static_cast<QMouseEvent*>(event);
                picScreen_MouseMove(buttonMask(e->buttons()), e->position().x(), e->position().y());
                return false;
            }
            case QEvent::MouseButtonRelease: {
                const auto* e = static_cast<QMouseEvent*>(event);
                picScreen_MouseUp(buttonMask(e->button()), e->position().x(), e->position().y());
                return false;
            }
            case QEvent::MouseButtonDblClick: {
                // Qt sends the second press as the double click: it selects like a press first.
                const auto* e = static_cast<QMouseEvent*>(event);
                picScreen_MouseDown(buttonMask(e->button()), e->position().x(), e->position().y());
                // Runs after the press handler, so a left double click has selected the item under
                // the pointer before it is opened.
                picScreen_DblClick();
                return false;
            }
            case QEvent::FocusIn: picScreen_GotFocus(); return false;
            case QEvent::KeyPress:
                // The control sees the keys of its surface first.
                if (m_keyPreview) {
                    keyPressEvent(static_cast<QKeyEvent*>(event));
                    return true;
                }
                return false;
            default: return false;
        }
    }
    // Focus landing on a child view goes back to the grid surface while that is visible;
    // picScreen_GotFocus does the opposite in month and list view.
    if ((watched == m_month || watched == m_list) && event->type() == QEvent::FocusIn) {
        if (m_picScreen->isVisible())
            m_picScreen->setFocus();
    }
    return QWidget::eventFilter(watched, event);
}

// Remembers where the press began, since the drag limit and the release both measure from there.
// The left button selects an item; a press beside the items tries to start a splitter drag.
void Schedule::picScreen_MouseDown(int button, double X, double Y) {
    try {
        m_mouseIsDown = true;
        m_mouseDownX = X;
        m_mouseDownY = Y;
        const int x = pixel(X), y = pixel(Y);
        const auto el = HitTest(x, y);
        if (!el) {
            if (m_allowColumnResizing)
                SplitterColClick(x, y);
            // Pointer 7 marks a row line found by the last move. This has to follow the column
            // attempt, which on a miss hides the bar and clears m_mouseIsDown and would undo a row
            // drag begun before it.
            if (m_mousePointer == 7 && m_allowRowResizing)
                SplitterRowClick(x, y);
        } else if (button == 1) {
            setSelectedItemId(el->Id());
            emit SelectedItemChange(SelectedItemId());
        }
    } catch (const std::exception& e) {
        report(e, QStringLiteral("picScreen_MouseDown"));
    }
}

// A splitter drag takes the whole move. Otherwise an item or tab under the pointer ends it, and
// only beside those is the tip cleared and a splitter line looked for.
void Schedule::picScreen_MouseMove(int button, double X, double Y) {
    try {
        const int x = pixel(X), y = pixel(Y);
        if (button == 1 && m_picScroll->isVisible()) {
            const ViewState s = viewState();
            const QString tag = m_picScroll->property("Tag").toString();
            // The bar may go left by less than one column width, so a column is not dragged shut:
            // pressed at 200 with columns of 60, a move to 141 is followed, one to 140 is not.
            if (tag == QLatin1String("C") && X > m_mouseDownX - ScheduleGeometry::GetColumnWidth(s))
                m_picScroll->move(x, m_picScroll->y());
            else if (tag == QLatin1String("R") && Y > m_mouseDownY - s.rowHeight)
                m_picScroll->move(m_picScroll->x(), y);
            return;
        }
        // Reset first, so a resize cursor does not linger over an item or tab, where the code
        // below returns early.
        setMousePointer(0);
        // While the find window is open at normal size, hovering does not select items or show
        // their tips; a minimised or maximised one does not count.
        const frmFind* find = frmFind::existing();
        const bool findShown =
            find && find->isVisible() && !(find->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized));
        if (!findShown) {
            if (const auto el = HitTest(x, y)) {
                SetToolTip(el->ToolTipShow(), el->DrawnLeft(), el->DrawnTop(), el->DrawnWidth(), el->DrawnHeight(),
                           picScreenHandle());
                if (m_selectedItemId != el->Id()) {
                    setSelectedItemId(el->Id());
                    if (!m_eventsFrozen)
                        emit SelectedItemChange(el->Id());
                }
                return;
            }
            // A hover passes one point twice and button 0; picScreen_MouseUp passes the real press
            // and release points and the button.
            if (OverTab(x, y, x, y, 0))
                return;
        }
        SetToolTipClear();
        if (m_allowColumnResizing)
            SetColumnSplitterPointer(x, y);
        // Skipped once a column line is found, since SetRowSplitterPointer would set its pointer 9
        // back to 0.
        if (m_mousePointer == 0 && m_allowRowResizing)
            SetRowSplitterPointer(x, y);
    } catch (const std::exception& e) {
        report(e, QStringLiteral("picScreen_MouseMove"));
    }
}

// Ends a splitter drag or, with no bar shown, passes the click to OverTab. The new size is the old
// one plus the way from press to bar: 60 wide, pressed at 200, bar at 230, gives 90.
void Schedule::picScreen_MouseUp(int button, double X, double Y) {
    try {
        if (m_picScroll->isVisible()) {
            const QString tag = m_picScroll->property("Tag").toString();
            m_picScroll->hide();
            m_picScroll->setProperty("Tag", QString());
            if (tag == QLatin1String("C") && m_allowColumnResizing)
                setColumnWidth(pixel(m_picScroll->x() + ColumnWidth() - m_mouseDownX));
            else if (tag == QLatin1String("R") && m_allowRowResizing)
                setRowHeight(pixel(m_picScroll->y() + m_rowHeight - m_mouseDownY));
        } else {
            OverTab(pixel(m_mouseDownX), pixel(m_mouseDownY), pixel(X), pixel(Y), button);
        }
    } catch (const std::exception& e) {
        report(e, QStringLiteral("picScreen_MouseUp"));
    }
    // Outside the try block, so a reported error does not leave the button marked as held, which
    // would suppress the splitter pointers.
    m_mouseIsDown = false;
}

void Schedule::picScreen_DblClick() {
    try {
        if (m_selectedItemId != 0)
            GoEdit(m_selectedItemId);
    } catch (const std::exception& e) {
        report(e, QStringLiteral("picScreen_DblClick"));
    }
}

void Schedule::picScreen_GotFocus() {
    if (m_viewMode == vmcMonth)
        m_month->setFocus();
    else if (m_viewMode == vmcList)
        m_list->setFocus();
}

// For p between a and b, tells whether it lies within 2 pixels of the nearer line. With a = 0 and
// b = 60, 2 and 58 are near, 3 and 57 are not.
bool Schedule::IsNearLine(int a, int p, int b) {
    if (b - p > p - a)
        return a - 3 < p && p < a + 3;
    return b - 3 < p && p < b + 3;
}

// Column lines can be grabbed only within the header's height. k is the column's place counted
// from the left margin: c = 3 and d = 5 give 1, so with columns of 60 the lines tested lie at 60
// and 120.
bool Schedule::SplitterColValidate(int X, int Y) {
    try {
        const ViewState s = viewState();
        const int hs = ScheduleGeometry::GetHeaderSize(s), cw = ScheduleGeometry::GetColumnWidth(s);
        if (Y < 0 || Y > hs)
            return false;
        const int c = ScheduleGeometry::GetFirstVisibleColumn(s), d = ScheduleGeometry::GetColumnFromCor(s, X, Y),
                  k = d - c - 1;
        if (k < 0 || c + k >= ScheduleGeometry::GetTotalColumnCount(s) || c < 0)
            return false;
        return IsNearLine(k * cw, X - ScheduleGeometry::GetLeftMarginCor(s), (k + 1) * cw);
    } catch (const std::exception& e) {
        report(e, QStringLiteral("SplitterColValidate"));
        return false;
    }
}

// Row lines can be grabbed only in the left margin. Rows start below the header and event band,
// and rh must be above 0 because it is the divisor.
bool Schedule::SplitterRowValidate(int X, int Y) {
    try {
        const ViewState s = viewState();
        const int lm = ScheduleGeometry::GetLeftMarginCor(s),
                  top = ScheduleGeometry::GetHeaderSize(s) + ScheduleGeometry::GetEventBand(s), rh = s.rowHeight;
        if (X < 0 || X > lm || rh <= 0)
            return false;
        const int e = ScheduleGeometry::GetFirstVisibleRow(s);
        // Floored as a double, because integer division cuts towards 0: 5 pixels above the first
        // row of height 24 gives -1 and is refused, where -5 / 24 would give row 0.
        const int f = static_cast<int>(std::floor(static_cast<double>(Y - top) / rh));
        const int n = s.viewMode == 1 || s.viewMode == 2 ? ScheduleGeometry::GetTotalTimeCount(s)
                                                         : ScheduleGeometry::GetTotalRowCount(s);
        if (f < 0 || e + f >= n || e < 0)
            return false;
        return IsNearLine(f * rh, Y - top, (f + 1) * rh);
    } catch (const std::exception& e) {
        report(e, QStringLiteral("SplitterRowValidate"));
        return false;
    }
}

// The stored number is also state: picScreen_MouseDown starts a row drag only at 7. Here 7 shows
// the vertical resize cursor, 9 the horizontal one, other values the default.
void Schedule::setMousePointer(int pointer) {
    if (pointer == m_mousePointer)
        return;
    m_mousePointer = pointer;
    if (pointer == 7)
        m_picScreen->setCursor(Qt::SizeVerCursor);
    else if (pointer == 9)
        m_picScreen->setCursor(Qt::SizeHorCursor);
    else
        m_picScreen->unsetCursor();
}

void Schedule::SetColumnSplitterPointer(int X, int Y) {
    setMousePointer(SplitterColValidate(X, Y) && !m_mouseIsDown ? 9 : 0);
}

void Schedule::SetRowSplitterPointer(int X, int Y) {
    setMousePointer(SplitterRowValidate(X, Y) && !m_mouseIsDown ? 7 : 0);
}

// Clears any earlier drag, then starts one if the press is on a line; m_mouseIsDown stays true
// only on a hit. The Tag C tells the move and release handlers that a column is being dragged.
void Schedule::SplitterColClick(int X, int Y) {
    try {
        m_picScroll->hide();
        m_picScroll->setProperty("Tag", QString());
        m_mouseIsDown = SplitterColValidate(X, Y);
        if (!m_mouseIsDown)
            return;
        m_picScroll->setGeometry(X, 0, 3, m_picScreen->height());
        m_picScroll->setCursor(Qt::SizeHorCursor);
        m_picScroll->show();
        m_picScroll->setProperty("Tag", QStringLiteral("C"));
    } catch (const std::exception& e) {
        report(e, QStringLiteral("SplitterColClick"));
    }
}

void Schedule::SplitterRowClick(int X, int Y) {
    try {
        m_picScroll->hide();
        m_picScroll->setProperty("Tag", QString());
        m_mouseIsDown = SplitterRowValidate(X, Y);
        if (!m_mouseIsDown)
            return;
        m_picScroll->setGeometry(0, Y, m_picScreen->width(), 3);
        m_picScroll->setCursor(Qt::SizeVerCursor);
        m_picScroll->show();
        m_picScroll->setProperty("Tag", QStringLiteral("R"));
    } catch (const std::exception& e) {
        report(e, QStringLiteral("SplitterRowClick"));
    }
}

// Month and list view keep their own selection and get the id only if it differs. The grid views
// store it here and repaint just the boxes that lose or gain the selection.
void Schedule::setSelectedItemId(int v) {
    try {
        if (m_viewMode == vmcMonth) {
            if (m_month->SelectedItemId() != v)
                m_month->setSelectedItemId(v);
            return;
        }
        if (m_viewMode == vmcList) {
            if (m_list->SelectedItemId() != v)
                m_list->setSelectedItemId(v);
            return;
        }
        QRect dirty;
        if (v == 0) {
            if (m_selectedItemId == 0)
                return;
            dirty |= DrawAppts(m_selectedItemId, false);
        }
        m_selectedItemId = v;
        if (v == 0) {
            // Reaches the screen with the next refresh of the surface.
            return;
        }
        // Compared with what is drawn, not with the stored id, so an item already painted as
        // selected is not painted again.
        if (m_drawnSelectedId > 0 && m_drawnSelectedId != v)
            dirty |= DrawAppts(m_drawnSelectedId, false);
        if (m_drawnSelectedId != v)
            dirty |= DrawAppts(v, true);
        // Only the boxes painted again reach the screen.
        if (!dirty.isEmpty())
            m_picScreen->update(dirty.adjusted(0, 0, 1, 1));
    } catch (const std::exception& e) {
        report(e, QStringLiteral("SelectedItemId [Let]"));
    }
}

// Keeps one tip at a time. A call with the same text, owner, tracking and corner leaves it
// standing, so moving within an item does not rebuild it. Empty text or blnKillWindow removes it;
// a change of width or height alone is ignored.
void Schedule::SetToolTip(const QString& sText, int lLeft, int lTop, int lWidth, int lHeight, int lParenthWnd,
                          bool bTrack, bool blnKillWindow) {
    try {
        if (m_toolTip) {
            if (blnKillWindow) {
                m_toolTip.reset();
                return;
            }
            if (sText != m_toolTipFor.text || lParenthWnd != m_toolTipFor.parent || bTrack != m_toolTipFor.track ||
                lLeft != m_toolTipFor.left || lTop != m_toolTipFor.top)
                m_toolTip.reset();
        }
        if (sText.isEmpty() || m_toolTip)
            return;
        // Only a window of this process can own the tip; any other handle does nothing.
        QWidget* owner = QWidget::find(static_cast<WId>(static_cast<quint32>(lParenthWnd)));
        if (lParenthWnd == 0 || !owner)
            return;
        m_toolTip = std::make_unique<ScheduleToolTip>(owner, sText, QRect(lLeft, lTop, lWidth, lHeight), bTrack);
        m_toolTipFor = {sText, lParenthWnd, bTrack, lLeft, lTop};
    } catch (const std::exception& e) {
        report(e, QStringLiteral("SetToolTip"));
    }
}

// Removes both kinds of tip: the window made by SetToolTip, through its last argument, and the
// label.
void Schedule::SetToolTipClear() {
    try {
        SetToolTip(QString(), 0, 0, 0, 0, 0, false, true);
        m_lblToolTip->hide();
    } catch (...) {
        // A tip that cannot be cleared is replaced by the next one.
    }
}

// Anchor 6 puts the label left of the point, 8 above it, each centred on it; other values take the
// point as the top left corner. A label of 40 by 16 at (100, 50) goes to (60, 42) for 6 and (80,
// 34) for 8.
void Schedule::ShowLabelTip(const QString& text, int X, int Y, int anchor, QLabel* label) {
    try {
        const QString trimmed = text.trimmed();
        if (trimmed != label->text()) {
            label->setText(trimmed);
            label->adjustSize();
        }
        const int w = label->width(), h = label->height();
        X = std::max(X, 0);
        Y = std::max(Y, 0);
        if (anchor == 6) {
            X -= w;
            Y -= h / 2;
        } else if (anchor == 8) {
            X -= w / 2;
            Y -= h;
        }
        // Kept on the surface that holds it.
        if (QWidget* area = label->parentWidget()) {
            // Applying the lower bound last makes a label larger than its surface start at 0, not
            // at a negative position.
            X = std::max(0, std::min(X, area->width() - w));
            Y = std::max(0, std::min(Y, area->height() - h));
        }
        if (label->geometry() != QRect(X, Y, w, h))
            label->setGeometry(X, Y, w, h);
        if (label->isHidden()) {
            label->show();
            label->raise();
        }
    } catch (...) {
        // A tip that cannot be placed is not shown; the next move tries again.
    }
}

// Does nothing unless finding is allowed. A visible find window is only brought forward and keeps
// its settings; otherwise they are all set before ShowForm, so the window opens with the control's
// current state.
void Schedule::GoFind() {
    try {
        if (!m_allowFind)
            return;
        frmFind* shown = frmFind::existing();
        if (shown && shown->isVisible()) {
            try {
                if (shown->windowState() & Qt::WindowMinimized)
                    shown->setWindowState(Qt::WindowNoState);
                shown->activateWindow();
                shown->setFocus();
            } catch (...) {
                // The window stays open where it is; the user can bring it forward.
            }
            return;
        }
        frmFind* find = frmFind::instance();
        find->setCatHeading(m_scheduleItems ? m_scheduleItems->SpecialCategoryHeaderName() : QString());
        find->setProviderHeading(m_scheduleItems ? m_scheduleItems->SpecialProviderHeaderName() : QString());
        find->setRoomsHeading(m_scheduleItems ? m_scheduleItems->SpecialRoomHeaderName() : QString());
        find->setSearchStrings(m_searchStrings);
        find->setAppointmentsSingular(m_appointmentsSingular);
        find->setAppointmentsPlural(m_appointmentsPlural);
        find->setViewMode(m_viewMode);
        find->setTimeFormat(m_timeFormat);
        find->ShowForm(this);
    } catch (const std::exception& e) {
        report(e, QStringLiteral("GoFind"));
    }
}
