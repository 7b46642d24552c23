#pragma once
// Pixel-exact drawing on a control's persistent image with the rules the controls were
// designed against: a rectangle (left, top, right, bottom) covers left..right-1 and
// top..bottom-1, a line leaves out its end point, 3-D edges use the system edge colours,
// the focus rectangle is a dotted inversion (drawing it twice removes it). Shared by the
// colour controls and the schedule control.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPolygon>
#include <QRect>
#include <QString>

namespace controls {

class PixelPainter {
public:
    explicit PixelPainter(QImage& image) : m_image(image) {}

    // Edge borders as DrawEdge combines them: outer ring first, inner ring inside it.
    enum Edge {
        RaisedOuter = 1,
        SunkenOuter = 2,
        RaisedInner = 4,
        SunkenInner = 8,
        Raised = RaisedOuter | RaisedInner,
        Sunken = SunkenOuter | SunkenInner
    };

    void clear(const QColor& c) { m_image.fill(c); }
    void setPixel(int x, int y, const QColor& c);
    void fillRect(int left, int top, int right, int bottom, const QColor& c);
    // One-pixel outline along the rectangle's outermost pixels.
    void frameRect(int left, int top, int right, int bottom, const QColor& pen);
    // Outline in pen, inside filled with fill.
    void rectangle(int left, int top, int right, int bottom, const QColor& pen, const QColor& fill);
    void line(int x0, int y0, int x1, int y1, const QColor& pen);
    void drawEdge(int left, int top, int right, int bottom, int edge);
    void focusRect(int left, int top, int right, int bottom);
    // Text clipped to the rectangle; flags are Qt alignment flags plus Qt::TextShowMnemonic
    // where "&" underlines the next character.
    void text(const QRect& rect, const QString& text, const QColor& color, const QFont& font, int flags);
    // A filled polygon (no antialiasing) or, with an invalid fill, its outline alone.
    void polygon(const QPolygon& points, const QColor& pen, const QColor& fill, int penWidth = 1);

    // Height in pixels of the text "A" in a font, as the layouts measure it.
    static int textHeight(const QFont& font);
    static int textWidth(const QFont& font, const QString& text);

private:
    QImage& m_image;
};

} // namespace controls
