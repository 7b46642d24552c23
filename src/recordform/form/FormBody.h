#pragma once
// The record form's body background: the catalog's watermark picture in its style, or a
// soft vertical gradient from the button-face colour, painted behind the widgets it is
// put on (the page container's viewport, the tab strip, the form body).

#include <QColor>
#include <QImage>
#include <QObject>

class QWidget;

namespace recordform {

// "TILED" 2, "STRETCHED" 1, any other text 0 (centred); case does not count.
int BodyPictureStyle(const QString& style);
// The gradient's bottom colour for a button face: RGB(233, 234, 233) for the face
// RGB(224, 223, 227), else the 3-D light colour given.
QColor GradientEndColor(const QColor& buttonFace, const QColor& light3D);

class BodyBackground : public QObject {
public:
    explicit BodyBackground(QObject* parent = nullptr) : QObject(parent) {}

    void setWatermark(const QImage& picture, int style);
    void setGradient(const QColor& top, const QColor& bottom);
    // From now on the widget's background is painted here.
    void paintOn(QWidget* widget);

    bool hasPicture() const { return !m_picture.isNull(); }
    int style() const { return m_style; }
    QColor gradientTop() const { return m_top; }
    QColor gradientBottom() const { return m_bottom; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QImage m_picture;
    int m_style = 1;
    QColor m_top, m_bottom;
};

} // namespace recordform
