#include "platform/widgets/common/WheelGuard.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>

namespace widgets {

namespace {

const char* const kScope = "qzKeepValuesFromWheel";

class WheelGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::Wheel || !o->isWidgetType())
            return false;
        // The editor under the wheel: the widget itself or one of its parts, in its own window
        // (a list dropped down from a box is a window of its own and scrolls as a list does).
        QWidget* editor = nullptr;
        QWidget* w = static_cast<QWidget*>(o);
        for (; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
            if (qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w)) {
                editor = w;
                break;
            }
        }
        if (!editor)
            return false;
        bool inScope = false;
        for (QWidget* up = editor; up && !inScope; up = up->parentWidget())
            inScope = up->property(kScope).toBool();
        if (!inScope)
            return false;
        for (QWidget* up = editor->parentWidget(); up; up = up->isWindow() ? nullptr : up->parentWidget()) {
            if (auto* area = qobject_cast<QAbstractScrollArea*>(up)) {
                QCoreApplication::sendEvent(area->viewport(), e);
                break;
            }
        }
        return true;
    }
};

} // namespace

void KeepValuesFromWheel(QWidget* scope) {
    static WheelGuard* guard = nullptr;
    if (!guard && qApp) {
        guard = new WheelGuard(qApp);
        qApp->installEventFilter(guard);
    }
    scope->setProperty(kScope, true);
}

} // namespace widgets
