/*
 * Shows tips for greyed toolbar buttons and menu entries by filtering the tool tip events of the
 * bar, its buttons or the menu. Each filter is a child of the widget it serves and is destroyed
 * with it. Events a filter does not answer go on to Qt's normal handling, so enabled buttons keep
 * their usual tips.
 */
#include "platform/widgets/toolbar/DisabledToolTips.h"

#include "platform/widgets/common/Mnemonics.h"

#include <QEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

namespace widgets {

namespace {

// Watches a bar and its buttons: the question for a tip reaches the button under the
// mouse or, when the disabled button lets it pass, the bar.
class DisabledTipFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        // ChildPolished, not ChildAdded: when a child is added its constructor may still be
        // running, and the cast to QToolButton would fail.
        if (e->type() == QEvent::ChildPolished) {
            if (auto* b = qobject_cast<QToolButton*>(static_cast<QChildEvent*>(e)->child()))
                b->installEventFilter(this);
        } else if (e->type() == QEvent::ToolTip) {
            auto* help = static_cast<QHelpEvent*>(e);
            auto* button = qobject_cast<QToolButton*>(o);
            // On the bar the event's position is in bar coordinates, so the button is looked up
            // under the mouse.
            if (auto* bar = qobject_cast<QToolBar*>(o))
                button = qobject_cast<QToolButton*>(bar->childAt(help->pos()));
            if (button && !button->isEnabled() && !button->toolTip().isEmpty()) {
                QToolTip::showText(help->globalPos(), button->toolTip(), button);
                return true;
            }
        }
        return QObject::eventFilter(o, e);
    }
};

class DisabledMenuTipFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::ToolTip) {
            auto* menu = static_cast<QMenu*>(o);
            auto* help = static_cast<QHelpEvent*>(e);
            const QAction* entry = menu->actionAt(help->pos());
            // Without a tip of its own an action returns one made from its caption; equal texts
            // therefore mean there is nothing more to tell.
            if (entry && !entry->isEnabled() && entry->toolTip() != withoutMnemonic(entry->text())) {
                QToolTip::showText(help->globalPos(), entry->toolTip(), menu);
                return true;
            }
        }
        return QObject::eventFilter(o, e);
    }
};

} // namespace

void showDisabledMenuTips(QMenu* menu) { menu->installEventFilter(new DisabledMenuTipFilter(menu)); }

void showDisabledToolTips(QToolBar* bar) {
    auto* filter = new DisabledTipFilter(bar);
    bar->installEventFilter(filter);
    for (QToolButton* b : bar->findChildren<QToolButton*>())
        b->installEventFilter(filter);
}

} // namespace widgets
