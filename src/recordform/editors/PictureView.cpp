#include "recordform/editors/PictureView.h"

#include "grid/CellPictures.h"

#include <QPainter>

namespace recordform {

PictureView::PictureView(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

QString PictureView::LoadPictureFromBytes(const QByteArray& bytes) {
    QString description;
    // One zero byte stands for "no picture".
    if (bytes.isEmpty() || bytes == QByteArray(1, '\0'))
        m_picture = QImage();
    else
        m_picture = modMain::LoadPictureFromBytes(bytes, &description);
    update();
    return description;
}

void PictureView::clear() {
    m_picture = QImage();
    update();
}

void PictureView::setKeepAspect(bool on) {
    m_keepAspect = on;
    update();
}

void PictureView::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (m_picture.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect area = contentsRect();
    QSize size = m_picture.size();
    if (size.width() > area.width() || size.height() > area.height() || !m_keepAspect)
        size.scale(area.size(), m_keepAspect ? Qt::KeepAspectRatio : Qt::IgnoreAspectRatio);
    const QRect target(area.left() + (area.width() - size.width()) / 2,
                       area.top() + (area.height() - size.height()) / 2, size.width(), size.height());
    p.drawImage(target, m_picture);
}

void PictureView::mouseDoubleClickEvent(QMouseEvent*) { emit dblClick(); }

} // namespace recordform

#include "moc_PictureView.cpp"
