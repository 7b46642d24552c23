#pragma once
// The schedule control's drawing on its surface image: OLE colours, the pixel rules of the
// shared painter (no antialiasing, rectangles covering left..right-1, lines without their
// end point) and text through Globals::DDrawText in a font sized in pixels at 96 dpi.

#include "controls/schedule/Globals.h"
#include "controls/shared/PixelPainter.h"

#include <QFont>
#include <QImage>

class ScheduleCanvas {
public:
    ScheduleCanvas(QImage& image, const QFont& font);

    // Outline in pen; filled only with a fill colour (transparent for kNoFill).
    static constexpr qint64 kNoFill = -1;
    void rectangle(int left, int top, int right, int bottom, int penOle, qint64 fillOle = kNoFill);
    void line(int x0, int y0, int x1, int y1, int penOle);
    void edge(int left, int top, int right, int bottom, int edge) {
        m_painter.drawEdge(left, top, right, bottom, edge);
    }
    void text(const QString& text, RECT rect, int colourOle, int flags);
    void image(int x, int y, const QImage& picture);

    // Point sizes as the designer gave them; drawn at their pixel size for 96 dpi.
    void setFontSize(double points);
    double fontSize() const { return m_points; }
    void setBold(bool bold) { m_font.setBold(bold); }
    const QFont& font() const { return m_font; }

private:
    QImage& m_image;
    controls::PixelPainter m_painter;
    QFont m_font;
    double m_points = 10;
};
