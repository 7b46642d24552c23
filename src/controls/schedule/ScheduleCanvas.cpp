/*
 * Draws outlines, fills, lines, clipped text and 16-pixel pictures onto an image the caller owns.
 * Shapes go through one PixelPainter kept for the canvas's lifetime, while text and pictures each
 * open a short-lived QPainter on the same image. The image is held by reference, so it must
 * outlive the canvas.
 */
#include "controls/schedule/ScheduleCanvas.h"

#include "platform/win/OleColor.h"

#include <QPainter>
#include <cmath>

ScheduleCanvas::ScheduleCanvas(QImage& image, const QFont& font) : m_image(image), m_painter(image), m_font(font) {
    m_font.setStyleStrategy(QFont::NoAntialias);
    setFontSize(font.pointSizeF() > 0 ? font.pointSizeF() : 10);
}

void ScheduleCanvas::setFontSize(double points) {
    m_points = points;
    // Points become pixels at 96 dpi, so 10 points give 13 (13.33 rounded); the floor of 1 is
    // there because Qt rejects a pixel size of 0.
    m_font.setPixelSize(std::max(1, static_cast<int>(std::lround(points * 96.0 / 72.0))));
}

void ScheduleCanvas::rectangle(int left, int top, int right, int bottom, int penOle, qint64 fillOle) {
    if (fillOle != kNoFill)
        m_painter.fillRect(left + 1, top + 1, right - 1, bottom - 1, win::OleToColor(fillOle));
    m_painter.frameRect(left, top, right, bottom, win::OleToColor(penOle));
}

void ScheduleCanvas::line(int x0, int y0, int x1, int y1, int penOle) {
    const QColor pen = win::OleToColor(penOle);
    // Straight lines are most of the grid: filled as spans rather than pixel by pixel.
    if (y0 == y1 && x0 != x1)
        m_painter.fillRect(std::min(x0, x1 + 1), y0, std::max(x0 + 1, x1), y0 + 1, pen);
    else if (x0 == x1 && y0 != y1)
        m_painter.fillRect(x0, std::min(y0, y1 + 1), x0 + 1, std::max(y0 + 1, y1), pen);
    else
        m_painter.line(x0, y0, x1, y1, pen);
}

void ScheduleCanvas::text(const QString& text, RECT rect, int colourOle, int flags) {
    if (text.isEmpty() || rect.Right <= rect.Left || rect.Bottom <= rect.Top)
        return;
    QPainter p(&m_image);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setFont(m_font);
    p.setPen(win::OleToColor(colourOle));
    p.setClipRect(QRect(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top));
    Globals::DDrawText(p, text, rect, flags);
}

void ScheduleCanvas::image(int x, int y, const QImage& picture) {
    QPainter p(&m_image);
    p.drawImage(x, y, picture, 0, 0, 16, 16);
}
