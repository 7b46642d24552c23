#include "recordform/form/FormBody.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QWidget>

namespace recordform {

int BodyPictureStyle(const QString& style)
{
    const QString s = style.toUpper();
    if (s == QLatin1String("TILED"))
        return 2;
    if (s == QLatin1String("STRETCHED"))
        return 1;
    return 0;
}

QColor GradientEndColor(const QColor& buttonFace, const QColor& light3D)
{
    return buttonFace == QColor(224, 223, 227) ? QColor(233, 234, 233) : light3D;
}

void BodyBackground::setWatermark(const QImage& picture, int style)
{
    m_picture = picture;
    m_style = style;
}

void BodyBackground::setGradient(const QColor& top, const QColor& bottom)
{
    m_picture = QImage();
    m_style = 1;
    m_top = top;
    m_bottom = bottom;
}

void BodyBackground::paintOn(QWidget* widget)
{
    if (!widget)
        return;
    widget->removeEventFilter(this);
    widget->installEventFilter(this);
    widget->update();
}

bool BodyBackground::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Paint)
        return false;
    auto* w = static_cast<QWidget*>(watched);
    QPainter p(w);
    const QRect area = w->rect();
    if (!m_picture.isNull()) {
        switch (m_style) {
        case 2: p.drawTiledPixmap(area, QPixmap::fromImage(m_picture)); break;
        case 1: p.drawImage(area, m_picture); break;
        default: {
            QRect r(QPoint(0, 0), m_picture.size());
            r.moveCenter(area.center());
            p.drawImage(r, m_picture);
        }
        }
    } else if (m_top.isValid()) {
        QLinearGradient g(0, 0, 0, area.height());
        g.setColorAt(0, m_top);
        g.setColorAt(1, m_bottom);
        p.fillRect(area, g);
    }
    // The widget paints its own content over the background.
    return false;
}

} // namespace recordform
