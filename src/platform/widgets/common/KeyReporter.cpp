/*
 * Turns the Qt events of watched widgets into form-style signals. Focus is tracked for the target
 * as a whole through m_hasFocus, so gotFocus and lostFocus alternate. The reporter is a child of
 * its target, which must not be null, and observes without consuming events.
 */
#include "platform/widgets/common/KeyReporter.h"

#include "platform/win/Keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace widgets {

KeyReporter::KeyReporter(QWidget* target) : QObject(target), m_target(target) {}

void KeyReporter::watch(QWidget* w) { w->installEventFilter(this); }

bool KeyReporter::eventFilter(QObject* o, QEvent* e) {
    switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            auto* k = static_cast<QKeyEvent*>(e);
            const int code = win::VirtualKey(*k);
            // Keys without a Windows code are not reported. A held key repeats keyDown, but its
            // auto-repeat releases are skipped, so keyUp comes once.
            if (code != 0 && !(e->type() == QEvent::KeyRelease && k->isAutoRepeat())) {
                const int shift = win::ShiftState(k->modifiers());
                if (e->type() == QEvent::KeyPress)
                    emit keyDown(code, shift);
                else
                    emit keyUp(code, shift);
            }
            break;
        }
        case QEvent::FocusIn:
            // Moving between the widget's own parts is no focus change for the form.
            if (!m_hasFocus) {
                m_hasFocus = true;
                emit gotFocus();
            }
            break;
        case QEvent::FocusOut: {
            // A null focus widget counts as leaving the target.
            QWidget* now = QApplication::focusWidget();
            if (m_hasFocus && !(now && (now == m_target || m_target->isAncestorOf(now)))) {
                m_hasFocus = false;
                emit lostFocus();
            }
            break;
        }
        default: break;
    }
    return QObject::eventFilter(o, e);
}

} // namespace widgets

#include "moc_KeyReporter.cpp"
