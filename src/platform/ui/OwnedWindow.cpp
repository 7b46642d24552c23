/*
 * Reparents a window with flags picked by whether the owner's top-level window is visible now;
 * QWidget::setParent hides the window, so show it afterwards.
 */
#include "platform/ui/OwnedWindow.h"

namespace ui {

Qt::WindowFlags OwnedWindowFlags() {
    return Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
        Qt::WindowCloseButtonHint;
}

void SetOwner(QWidget* window, QWidget* owner) {
    if (!window || !owner || owner == window)
        return;
    window->setParent(owner, owner->window()->isVisible() ? OwnedWindowFlags() : Qt::WindowFlags(Qt::Window));
}

} // namespace ui
