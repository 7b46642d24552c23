// The viewer toolbar's 18 pictures, drawn here (16 pixels, transparent) so that the
// library carries no image files.
#include "tools/reportviewer/RepViewTools.h"

#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace reportviewer {

namespace {

// The coordinates in the drawing functions below are written for this 16 by 16 grid, so a
// different size would not scale the pictures.
constexpr int kSize = 16;
const QColor kInk(0x33, 0x44, 0x66);
const QColor kPaper(Qt::white);
const QColor kBlue(0x3a, 0x7b, 0xd5);
const QColor kRed(0xc8, 0x3a, 0x3a);
const QColor kGreen(0x3a, 0x9a, 0x4a);

// Hands `paint` a painter with a one pixel ink pen and no brush. The transparent fill must come
// first, because a new pixmap starts with undefined content.
QPixmap draw(const std::function<void(QPainter&)>& paint) {
    QPixmap pm(kSize, kSize);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kInk, 1));
    paint(p);
    return pm;
}

void sheet(QPainter& p, const QRectF& r = QRectF(3.5, 1.5, 9, 13)) {
    p.setBrush(kPaper);
    p.drawRect(r);
    for (double y = r.top() + 3; y < r.bottom() - 1; y += 2.5)
        p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
}

// The printed page at the bottom overlaps the grey body, so it has to be painted after it.
void printer(QPainter& p) {
    p.setBrush(kPaper);
    p.drawRect(QRectF(4.5, 1.5, 7, 5));
    p.setBrush(QColor(0xb8, 0xc0, 0xcc));
    p.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1.5, 1.5);
    p.setBrush(kPaper);
    p.drawRect(QRectF(4.5, 10.5, 7, 4));
}

// A triangle pointing left or right, with a bar at its point when `bar`.
void arrow(QPainter& p, bool right, bool bar, double at = 0) {
    p.setBrush(kBlue);
    p.setPen(Qt::NoPen);
    QPainterPath path;
    // `x0` is the flat side and `x1` the point. Pointing right with `at` 0 they are 4 and 11, just
    // short of the bar at 11.5; pointing left they are 12 and 5, with the bar ending at 4.5. A
    // negative `at` moves the triangle back from its point.
    const double x0 = right ? 4 + at : 12 - at, x1 = right ? 11 + at : 5 - at;
    path.moveTo(x0, 3);
    path.lineTo(x1, 8);
    path.lineTo(x0, 13);
    path.closeSubpath();
    p.drawPath(path);
    if (bar)
        p.fillRect(QRectF(right ? 11.5 : 2.5, 3, 2, 10), kBlue);
}

// A page with a coloured band and a letter: the exported file's kind.
void badge(QPainter& p, const QColor& colour, const QString& letter) {
    // The page is drawn with the ink pen from draw(), so it comes before the switch to white for
    // the letters.
    sheet(p, QRectF(2.5, 1.5, 11, 13));
    p.fillRect(QRectF(1, 8, 14, 7), colour);
    QFont f;
    // A size in pixels keeps the letters within the band, which is 7 pixels high, whatever the
    // screen's resolution.
    f.setPixelSize(7);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(1, 8, 14, 7), Qt::AlignCenter, letter);
}

} // namespace

// Keys are compared exactly, including case, and the picture is painted anew on each call.
QPixmap ToolPicture(const QString& key) {
    if (key == QLatin1String("printer_config"))
        return draw([](QPainter& p) {
            printer(p);
            p.setBrush(kGreen);
            p.drawEllipse(QRectF(10, 9, 5, 5));
        });
    if (key == QLatin1String("page_config"))
        return draw([](QPainter& p) {
            sheet(p);
            // The white brush left by sheet() still applies, so this rectangle also covers the
            // text lines and leaves an empty page with a dotted margin.
            p.setPen(QPen(kRed, 1, Qt::DotLine));
            p.drawRect(QRectF(5, 3, 6, 10));
        });
    if (key == QLatin1String("print"))
        return draw(printer);
    if (key == QLatin1String("close_view"))
        return draw([](QPainter& p) {
            sheet(p);
            p.setPen(QPen(kRed, 2));
            p.drawLine(QPointF(8, 8), QPointF(14, 14));
            p.drawLine(QPointF(14, 8), QPointF(8, 14));
        });
    if (key == QLatin1String("refresh"))
        return draw([](QPainter& p) {
            p.setPen(QPen(kGreen, 2));
            // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three
            // o'clock. The arc runs from 30 to 310 degrees, and the gap of 80 degrees on the right
            // leaves room for the arrowhead near its start.
            p.drawArc(QRectF(3, 3, 10, 10), 30 * 16, 280 * 16);
            p.setBrush(kGreen);
            p.setPen(Qt::NoPen);
            p.drawPolygon(QPolygonF({QPointF(10, 1), QPointF(15, 4), QPointF(10, 7)}));
        });
    if (key == QLatin1String("export"))
        return draw([](QPainter& p) {
            sheet(p, QRectF(1.5, 1.5, 9, 13));
            p.setPen(QPen(kBlue, 2));
            p.drawLine(QPointF(7, 9), QPointF(14, 9));
            p.drawLine(QPointF(11, 6), QPointF(14, 9));
            p.drawLine(QPointF(11, 12), QPointF(14, 9));
        });
    if (key == QLatin1String("group_tree"))
        return draw([](QPainter& p) {
            p.drawLine(QPointF(4.5, 4), QPointF(4.5, 12.5));
            p.drawLine(QPointF(4.5, 8.5), QPointF(8, 8.5));
            p.drawLine(QPointF(4.5, 12.5), QPointF(8, 12.5));
            p.setBrush(kBlue);
            // The boxes are painted after the connecting lines so that they cover the line ends.
            for (const QRectF& r : {QRectF(2, 1, 5, 4), QRectF(8, 6.5, 6, 4), QRectF(8, 10.5, 6, 4)})
                p.drawRect(r);
        });
    if (key == QLatin1String("vcr_first"))
        return draw([](QPainter& p) { arrow(p, false, true); });
    if (key == QLatin1String("vcr_prev"))
        return draw([](QPainter& p) { arrow(p, false, false); });
    if (key == QLatin1String("vcr_next"))
        return draw([](QPainter& p) { arrow(p, true, false); });
    // The shift of -1 puts the point at 10 instead of 11, which leaves a clear gap before the bar
    // at 11.5.
    if (key == QLatin1String("vcr_last"))
        return draw([](QPainter& p) { arrow(p, true, true, -1); });
    if (key == QLatin1String("vcr_stop"))
        return draw([](QPainter& p) {
            p.setBrush(kRed);
            p.drawRoundedRect(QRectF(3.5, 3.5, 9, 9), 1.5, 1.5);
        });
    if (key == QLatin1String("app_word"))
        return draw([](QPainter& p) { badge(p, kBlue, QStringLiteral("W")); });
    if (key == QLatin1String("app_excel"))
        return draw([](QPainter& p) { badge(p, kGreen, QStringLiteral("X")); });
    if (key == QLatin1String("app_pdf"))
        return draw([](QPainter& p) { badge(p, kRed, QStringLiteral("PDF")); });
    if (key == QLatin1String("app_rtf"))
        return draw([](QPainter& p) { badge(p, QColor(0x80, 0x60, 0xb0), QStringLiteral("RTF")); });
    if (key == QLatin1String("close"))
        return draw([](QPainter& p) {
            p.setBrush(kPaper);
            p.drawRect(QRectF(2.5, 1.5, 8, 13));
            p.setPen(QPen(kRed, 2));
            p.drawLine(QPointF(7, 8), QPointF(14, 8));
            p.drawLine(QPointF(11, 5), QPointF(14, 8));
            p.drawLine(QPointF(11, 11), QPointF(14, 8));
        });
    // This is the same picture as "vcr_prev".
    if (key == QLatin1String("lt"))
        return draw([](QPainter& p) { arrow(p, false, false); });
    return QPixmap();
}

} // namespace reportviewer
