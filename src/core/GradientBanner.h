#pragma once
// CGradient paints a picture box with a vertical colour gradient in horizontal bands,
// start colour at the bottom, and writes a caption turned to read upwards along the
// left edge. It paints when asked (Draw) or when a colour changes while a box is set.
//
//   CGradient g; g.setDrawingObject(box); g.setStartColor(win::vbButtonFace); g.Draw();

#include <QColor>
#include <QPointer>
#include <QString>

class PictureBox;

namespace gradient {

// Band height in pixels for a box h pixels high: h / 255, at least 1.
int BandHeight(int h);
// The colour of band k (0 at the bottom) of a box h pixels high with bands b high: the
// start colour for the two lowest bands, then start + (k - 1) * b * (end - start) / h per
// channel, rounded half to even.
QColor BandColor(const QColor& start, const QColor& end, int h, int b, int k);

} // namespace gradient

class CGradient {
public:
    // Start colour: the application workspace; end colour: button faces.
    CGradient();

    QString Caption() const { return m_caption; }
    void setCaption(const QString& sCaption) { m_caption = sCaption; }
    void setDrawingObject(PictureBox* picThis);
    // OLE colours (plain or system), resolved to RGB when set; a new value repaints at
    // once when a box is set, the same value does nothing.
    qint64 StartColor() const { return m_startColor; }
    void setStartColor(qint64 oColor);
    qint64 EndColor() const { return m_endColor; }
    void setEndColor(qint64 oColor);

    // Paints the bands and the caption into the box's image. A box under one pixel high
    // is not painted; a font name of 32 characters or more leaves out the caption.
    void Draw();

private:
    void setColour(qint64& kept, QColor& rgb, qint64 oColor);

    QString m_caption;
    QPointer<PictureBox> m_box;
    qint64 m_startColor = -1;
    qint64 m_endColor = -1;
    QColor m_start;
    QColor m_end;
};
