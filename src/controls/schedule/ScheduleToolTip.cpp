/*
 * Runs one tip label through a cycle of waiting, showing and hiding. The constructor builds the
 * label and either shows it or starts the single-shot m_delay, whose timeout calls popUp. After
 * that the event filter on the owner drives it: a move inside m_rect starts the wait again if the
 * tip is neither shown nor pending, and a move outside it, a leave, a press or a hide stops the
 * timer and hides the label.
 */
#include "controls/schedule/ScheduleToolTip.h"

#include "platform/win/OleColor.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>

ScheduleToolTip::ScheduleToolTip(QWidget* owner, const QString& text, const QRect& rect, bool track)
    : m_owner(owner), m_rect(rect) {
    m_label = new QLabel(nullptr, Qt::ToolTip | Qt::WindowStaysOnTopHint);
    styleAsTip(m_label);
    m_label->setText(text);
    m_label->setWordWrap(true);
    m_label->setMargin(2);
    m_label->setMaximumWidth(MaxTipWidth);
    m_label->adjustSize();

    m_delay.setSingleShot(true);
    m_delay.setInterval(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay));
    connect(&m_delay, &QTimer::timeout, this, &ScheduleToolTip::popUp);
    if (owner)
        owner->installEventFilter(this);
    if (track)
        popUp();
    else
        m_delay.start(); // made while the pointer is over the rectangle
}

ScheduleToolTip::~ScheduleToolTip() {
    if (m_owner)
        m_owner->removeEventFilter(this);
    // The label was made without a parent, so no widget deletes it.
    delete m_label;
}

void ScheduleToolTip::styleAsTip(QLabel* label) {
    label->setTextFormat(Qt::PlainText);
    label->setFrameShape(QFrame::Box);
    label->setAutoFillBackground(true);
    QPalette tip = label->palette();
    tip.setColor(QPalette::Window, win::OleToColor(win::vbInfoBackground));
    tip.setColor(QPalette::WindowText, win::OleToColor(win::vbInfoText));
    label->setPalette(tip);
}

QString ScheduleToolTip::text() const { return m_label->text(); }

bool ScheduleToolTip::isShown() const { return m_label->isVisible(); }

void ScheduleToolTip::popUp() {
    // m_owner is a QPointer and turns null when the widget is destroyed, which can happen while
    // the delay is running.
    if (!m_owner)
        return;
    m_label->adjustSize();
    const QPoint below = m_owner->mapToGlobal(QPoint(m_rect.center().x(), m_rect.bottom() + 1));
    m_label->move(below.x() - m_label->width() / 2, below.y());
    m_label->show();
}

bool ScheduleToolTip::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_owner) {
        switch (event->type()) {
            // Qt sends moves without a pressed button only to widgets with mouse tracking on,
            // which the owner must have; it is not set here.
            case QEvent::MouseMove:
                if (!m_rect.contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
                    m_delay.stop();
                    m_label->hide();
                } else if (!m_label->isVisible() && !m_delay.isActive()) {
                    m_delay.start();
                }
                break;
            case QEvent::Leave:
            case QEvent::MouseButtonPress:
            case QEvent::Hide:
                m_delay.stop();
                m_label->hide();
                break;
            default: break;
        }
    }
    return QObject::eventFilter(watched, event);
}

#include "moc_ScheduleToolTip.cpp"
