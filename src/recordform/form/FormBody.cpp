#include "recordform/form/FormBody.h"

#include "core/GradientBanner.h"
#include "core/PictureBox.h"
#include "platform/win/OleColor.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

namespace recordform {

int BodyPictureStyle(const QString& style) {
    const QString s = style.toUpper();
    if (s == QLatin1String("TILED"))
        return 2;
    if (s == QLatin1String("STRETCHED"))
        return 1;
    return 0;
}

QColor GradientEndColor(const QColor& buttonFace, const QColor& light) {
    return buttonFace == QColor(224, 223, 227) ? QColor(233, 234, 233) : light;
}

// Every form paints the same gradient: the last one is kept (its pixels are shared by the
// forms showing it) and drawn again only for other colours.
QImage GradientPicture(const QColor& top, const QColor& bottom) {
    static QColor lastTop, lastBottom;
    static QImage last;
    if (!last.isNull() && top == lastTop && bottom == lastBottom)
        return last;
    PictureBox box;
    box.resize(100, 400);
    CGradient gradient;
    gradient.setDrawingObject(&box);
    // The gradient starts at its bottom edge.
    gradient.setStartColor(win::ColorToOle(bottom));
    gradient.setEndColor(win::ColorToOle(top));
    gradient.Draw();
    last = box.currentImage().copy(0, 0, 100, 400);
    lastTop = top;
    lastBottom = bottom;
    return last;
}

void BodyBackground::setPicture(const QImage& picture, int style) {
    m_picture = picture;
    m_style = style;
}

void BodyBackground::paintOn(QWidget* widget) {
    if (!widget)
        return;
    widget->removeEventFilter(this);
    widget->installEventFilter(this);
    widget->update();
}

bool BodyBackground::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Paint || m_picture.isNull())
        return false;
    auto* w = static_cast<QWidget*>(watched);
    QPainter p(w);
    const QRect area = w->rect();
    switch (m_style) {
        case 2: p.drawTiledPixmap(area, QPixmap::fromImage(m_picture)); break;
        case 1: p.drawImage(area, m_picture); break;
        default: {
            QRect r(QPoint(0, 0), m_picture.size());
            r.moveCenter(area.center());
            p.drawImage(r, m_picture);
        }
    }
    // The widget paints its own content over the background.
    return false;
}

} // namespace recordform
