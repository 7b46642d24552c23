/*
 * Draws shapes and text straight into the QImage it was constructed on, which it holds by
 * reference and does not own. Frames and rectangles are built from fillRect, 3-D edges from line,
 * and lines from setPixel; fillRect and setPixel both cut off what lies outside the image, so the
 * shapes built on them may reach past its borders. Fills, text and polygons open a QPainter for
 * the one call. No pen, font or position is kept between calls, so only the order of drawing
 * matters: what comes later covers what came before.
 */
#include "controls/shared/PixelPainter.h"

#include "platform/win/OleColor.h"

#include <QFontMetrics>
#include <QPainter>
#include <cstdlib>

namespace controls {

void PixelPainter::setPixel(int x, int y, const QColor& c) {
    if (x >= 0 && y >= 0 && x < m_image.width() && y < m_image.height())
        m_image.setPixel(x, y, c.rgb());
}

void PixelPainter::fillRect(int left, int top, int right, int bottom, const QColor& c) {
    // QRect counts its corner points as inside, hence the -1: left 2 and right 5 cover the columns
    // 2, 3 and 4. An empty or reversed rectangle gives an empty intersection and draws nothing.
    const QRect r = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).intersected(m_image.rect());
    if (r.isEmpty())
        return;
    QPainter p(&m_image);
    p.fillRect(r, c);
}

void PixelPainter::frameRect(int left, int top, int right, int bottom, const QColor& pen) {
    if (right <= left || bottom <= top)
        return;
    fillRect(left, top, right, top + 1, pen);
    fillRect(left, bottom - 1, right, bottom, pen);
    fillRect(left, top, left + 1, bottom, pen);
    fillRect(right - 1, top, right, bottom, pen);
}

void PixelPainter::rectangle(int left, int top, int right, int bottom, const QColor& pen, const QColor& fill) {
    // The inside is empty when the rectangle is two pixels wide or high or less; then the outline
    // alone is drawn.
    fillRect(left + 1, top + 1, right - 1, bottom - 1, fill);
    frameRect(left, top, right, bottom, pen);
}

void PixelPainter::line(int x0, int y0, int x1, int y1, const QColor& pen) {
    // Bresenham, end point excluded.
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    // err weighs the x steps against the y steps. From (0,0) to (3,1) it starts at 3 - 1 = 2 and
    // the pixels set are (0,0), (1,0) and (2,1). Equal end points set none.
    int err = dx + dy;
    while (x0 != x1 || y0 != y1) {
        setPixel(x0, y0, pen);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void PixelPainter::drawEdge(int left, int top, int right, int bottom, int edge) {
    using namespace win;
    // Lines leave out their end point, so the top right and bottom left corners get the
    // bottomRight colour. The shared coordinates then shrink by one, which puts the next ring
    // inside this one.
    auto ring = [&](OleColor topLeft, OleColor bottomRight) {
        const QColor tl = OleToColor(topLeft), br = OleToColor(bottomRight);
        line(left, top, right - 1, top, tl);
        line(left, top, left, bottom - 1, tl);
        line(left, bottom - 1, right, bottom - 1, br);
        line(right - 1, top, right - 1, bottom, br);
        ++left, ++top, --right, --bottom;
    };
    // Raised wins when both outer bits are set. Without an outer bit the inner ring takes the
    // outermost pixels.
    if (edge & RaisedOuter)
        ring(vb3DLight, vb3DDKShadow);
    else if (edge & SunkenOuter)
        ring(vbButtonShadow, vb3DHighlight);
    if (edge & RaisedInner)
        ring(vb3DHighlight, vbButtonShadow);
    else if (edge & SunkenInner)
        ring(vb3DDKShadow, vb3DLight);
}

void PixelPainter::focusRect(int left, int top, int right, int bottom) {
    if (right <= left || bottom <= top)
        return;
    auto invert = [&](int x, int y) {
        // Only the colour bits are inverted, alpha stays opaque. The dots follow the image's
        // coordinates, not the rectangle's corner.
        if ((x + y) % 2 == 0 && m_image.rect().contains(x, y))
            m_image.setPixel(x, y, (~m_image.pixel(x, y) & 0x00FFFFFF) | 0xFF000000);
    };
    for (int x = left; x < right; ++x) {
        invert(x, top);
        // In a rectangle one pixel high both edges are the same row; inverting it twice would
        // erase the dots.
        if (bottom - 1 != top)
            invert(x, bottom - 1);
    }
    for (int y = top + 1; y < bottom - 1; ++y) {
        invert(left, y);
        if (right - 1 != left)
            invert(right - 1, y);
    }
}

void PixelPainter::text(const QRect& rect, const QString& text, const QColor& color, const QFont& font, int flags) {
    if (text.isEmpty() || rect.isEmpty())
        return;
    QPainter p(&m_image);
    p.setFont(font);
    p.setPen(color);
    p.setClipRect(rect);
    p.drawText(rect, flags, text);
}

void PixelPainter::polygon(const QPolygon& points, const QColor& pen, const QColor& fill, int penWidth) {
    QPainter p(&m_image);
    p.setRenderHint(QPainter::Antialiasing, false);
    QPen qpen(pen);
    qpen.setWidth(penWidth);
    qpen.setJoinStyle(Qt::MiterJoin);
    p.setPen(qpen);
    p.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
    p.drawPolygon(points);
}

int PixelPainter::textHeight(const QFont& font) { return QFontMetrics(font).height(); }

int PixelPainter::textWidth(const QFont& font, const QString& text) {
    return QFontMetrics(font).horizontalAdvance(text);
}

} // namespace controls
