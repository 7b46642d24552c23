/*
 * Counts the calls a long loop makes and, on a few of them, runs Qt's pending events behind an
 * application-wide filter that swallows key, mouse and touch input and notes Escape. The poll
 * limit is shared by every stop; the count and the timer belong to one.
 */
#include "platform/ui/EscapeStop.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace ui {
namespace {

// Active only while poll() processes events.
class EscapeFilter final : public QObject {
public:
    bool pressed = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress:
                if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
                    pressed = true;
                return true;
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate:
            case QEvent::TouchEnd: return true;
            default: return QObject::eventFilter(watched, event);
        }
    }
};

unsigned g_pollLimit = 0;

} // namespace

void EscapeStop::setPollLimit(unsigned polls) { g_pollLimit = polls; }

bool EscapeStop::poll() {
    ++m_calls;
    if (g_pollLimit != 0 && m_calls >= g_pollLimit)
        return true;
    // The count is tested first, so the clock is read on one call in 64 only. A loop that polls
    // rarely therefore notices Escape late, however much time has passed.
    if ((m_calls & 63) != 0 || m_sinceEvents.elapsed() < 50 || !QCoreApplication::instance())
        return false;
    m_sinceEvents.restart();
    EscapeFilter filter;
    QCoreApplication::instance()->installEventFilter(&filter);
    QCoreApplication::processEvents();
    QCoreApplication::instance()->removeEventFilter(&filter);
    return filter.pressed;
}

} // namespace ui
