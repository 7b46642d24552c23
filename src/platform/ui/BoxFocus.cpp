// A modal window gives the activation and the keyboard focus back, once it closes, to the
// window and control that had them when it opened. A window manager would give the
// activation to some window; without one nobody does, and the window left keeps taking
// keys into its control while its shortcuts (Alt+O) stay dead, for they need it active.

#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QHash>
#include <QPointer>
#include <QWidget>

namespace ui {

namespace {

struct Before {
    QPointer<QWidget> window;
    QPointer<QWidget> control;
};

class BoxFocus final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if ((type != QEvent::Show && type != QEvent::Hide) || event->spontaneous() || !watched->isWidgetType())
            return false;
        auto* box = static_cast<QWidget*>(watched);
        if (!box->isWindow())
            return false;
        if (type == QEvent::Show) {
            if (box->isModal())
                m_boxes.insert(box, before(box));
        } else if (const auto found = m_boxes.constFind(box); found != m_boxes.cend()) {
            const Before was = *found;
            m_boxes.erase(found);
            giveBack(box, was);
        }
        return false;
    }

private:
    // Who has the keys as `box` opens. The window given them back a moment ago may not be
    // active yet (activation comes back from the display server), and a box just closed may
    // still count as active: then the window given them back still has them.
    Before before(QWidget* box) const {
        QWidget* window = QApplication::activeWindow();
        if (window == box || (window && !window->isVisible()))
            window = nullptr;
        if (!window && m_givenTo && m_givenTo->isVisible() && m_givenTo != box)
            window = m_givenTo;
        if (!window && box->parentWidget())
            window = box->parentWidget()->window();
        return {window, window ? window->focusWidget() : nullptr};
    }

    void giveBack(QWidget* box, const Before& was) {
        QWidget* window = was.window;
        if (!window || window == box || !window->isVisible())
            return;
        // Another box still open keeps the keys until it closes in its turn.
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != window)
            return;
        m_givenTo = window;
        window->activateWindow();
        QWidget* control = was.control;
        if (control && control->window() == window && control->isVisible() && control->isEnabled())
            control->setFocus(Qt::ActiveWindowFocusReason);
    }

    QHash<QObject*, Before> m_boxes;
    QPointer<QWidget> m_givenTo;
};

} // namespace

void KeepFocusAcrossBoxes() {
    EndWaitBox(); // a box never shows over the box of a wait that has ended
    static QPointer<BoxFocus> filter; // one an application: it goes with it
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (filter || !app)
        return;
    filter = new BoxFocus;
    filter->setParent(app);
    app->installEventFilter(filter);
}

} // namespace ui

// Every program with windows keeps it from its start, for its own dialogs as for the boxes here.
static void keepFocusFromTheStart() { ui::KeepFocusAcrossBoxes(); }
Q_COREAPP_STARTUP_FUNCTION(keepFocusFromTheStart)
