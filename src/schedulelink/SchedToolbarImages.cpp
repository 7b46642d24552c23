// The scheduling toolbar's ten pictures, drawn here (16 pixels, transparent) so that the
// program carries no image files for them: a page grid per layout, with the time axis
// shaded where the layout has one.
#include "schedulelink/CSchedLink.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kSize = 16;
const QColor kInk(0x33, 0x44, 0x66);
const QColor kTime(0xf0, 0xc0, 0x40);
const QColor kRoom(0x6a, 0xa8, 0xe0);

QPixmap blank() {
    QPixmap pm(kSize, kSize);
    pm.fill(Qt::transparent);
    return pm;
}

// A page with `cols` x `rows` cells; the first column and/or row shaded for times or rooms.
QPixmap page(int cols, int rows, const QColor& left = QColor(), const QColor& top = QColor()) {
    QPixmap pm = blank();
    QPainter p(&pm);
    const QRectF r(1.5, 1.5, kSize - 3, kSize - 3);
    p.fillRect(r, Qt::white);
    const double cw = r.width() / cols, rh = r.height() / rows;
    if (left.isValid())
        p.fillRect(QRectF(r.left(), r.top(), cw, r.height()), left);
    if (top.isValid())
        p.fillRect(QRectF(r.left(), r.top(), r.width(), rh), top);
    p.setPen(QPen(kInk, 1));
    for (int c = 1; c < cols; ++c)
        p.drawLine(QPointF(r.left() + c * cw, r.top()), QPointF(r.left() + c * cw, r.bottom()));
    for (int w = 1; w < rows; ++w)
        p.drawLine(QPointF(r.left(), r.top() + w * rh), QPointF(r.right(), r.top() + w * rh));
    p.drawRect(r);
    return pm;
}

QPixmap printer() {
    QPixmap pm = blank();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(kInk);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 1.5, 7, 5));
    p.setBrush(QColor(0xb8, 0xc0, 0xcc));
    p.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1.5, 1.5);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 10.5, 7, 4));
    return pm;
}

QPixmap planner() {
    QPixmap pm = blank();
    QPainter p(&pm);
    p.setPen(kInk);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5, 2.5, 6, 11));
    p.drawRect(QRectF(8.5, 2.5, 6, 11));
    for (int y = 5; y <= 11; y += 2) {
        p.drawLine(3, y, 6, y);
        p.drawLine(10, y, 13, y);
    }
    return pm;
}

QPixmap finder() {
    QPixmap pm = blank();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kInk, 2));
    p.setBrush(QColor(0xdd, 0xee, 0xff));
    p.drawEllipse(QRectF(2, 2, 8, 8));
    p.drawLine(QPointF(9, 9), QPointF(14, 14));
    return pm;
}

} // namespace

QList<QPixmap> CSchedLink::ToolbarPictures() {
    return {
        printer(), // PRINT
        planner(), // PLANNER
        page(4, 4, kTime), // DAYSACROSS: days across, times down the left
        page(4, 4, QColor(), kTime), // DAYSDOWN: days down, times across the top
        page(5, 5), // DAY31: the month
        page(3, 4, QColor(), kRoom), // PIVOTDOWN: days down, rooms across
        page(4, 3, kRoom), // PIVOTACROSS: days across, rooms down
        page(4, 4, kRoom, kTime), // DATETIMEPIVOTDOWN
        page(4, 4, kTime, kRoom), // DATETIMEPIVOTACROSS
        finder(), // FIND
    };
}
