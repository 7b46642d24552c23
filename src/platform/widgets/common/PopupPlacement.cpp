/*
 * Computes the pop-up's position in global coordinates, then moves it there. Its size is settled
 * first, since each later step depends on it.
 */
#include "platform/widgets/common/PopupPlacement.h"

#include <QScreen>
#include <QWidget>

namespace widgets {

void PlacePopup(QWidget* popup, const QWidget* field, bool alignRight) {
    popup->adjustSize();
    const QSize size = popup->size();
    const QPoint below = field->mapToGlobal(QPoint(alignRight ? field->width() - size.width() : 0, field->height()));
    QPoint at = below;
    if (const QScreen* screen = field->screen()) {
        const QRect room = screen->availableGeometry();
        if (at.y() + size.height() > room.bottom() + 1) {
            const int above = field->mapToGlobal(QPoint(0, 0)).y() - size.height();
            // When neither side has room, the pop-up stays below.
            if (above >= room.top())
                at.setY(above);
        }
        // A pop-up wider than the screen starts at its left edge; qMax keeps the upper bound from
        // falling below the lower.
        at.setX(qBound(room.left(), at.x(), qMax(room.left(), room.right() + 1 - size.width())));
    }
    popup->move(at);
}

} // namespace widgets
