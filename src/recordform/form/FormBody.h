#pragma once
// The record form's body background: the catalog's watermark picture in its style, or a
// soft vertical gradient picture, painted behind the widgets it is put on (the page
// container's viewport, the tab strip, the form body) at every size they take.

#include <QColor>
#include <QImage>
#include <QObject>

class QWidget;

namespace recordform {

// "TILED" 2, "STRETCHED" 1, any other text 0 (centred); case does not count.
int BodyPictureStyle(const QString& style);
// The gradient's bottom colour for a button face: RGB(233, 234, 233) for the face
// RGB(224, 223, 227), else the light colour given.
QColor GradientEndColor(const QColor& buttonFace, const QColor& light);
// The gradient picture, 100 pixels wide and 400 high, from `top` at its top edge to
// `bottom` at its bottom edge.
QImage GradientPicture(const QColor& top, const QColor& bottom);

class BodyBackground : public QObject {
public:
    explicit BodyBackground(QObject* parent = nullptr) : QObject(parent) {}

    // Style as BodyPictureStyle gives it.
    void setPicture(const QImage& picture, int style);
    // From now on the widget's background is painted here.
    void paintOn(QWidget* widget);

    bool hasPicture() const { return !m_picture.isNull(); }
    const QImage& picture() const { return m_picture; }
    int style() const { return m_style; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QImage m_picture;
    int m_style = 1;
};

} // namespace recordform
