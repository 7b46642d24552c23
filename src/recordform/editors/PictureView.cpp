#include "recordform/editors/PictureView.h"

#include "grid/CellPictures.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

namespace recordform {

namespace {

// Pictures are decoded at most this large on their longer side for the form.
constexpr int kShownLimit = 2048;

// A JPEG decoded by the reader that can scale while it decodes; null for other bytes or
// a failed read, which the general readers then take.
QImage readScaledJpeg(const QByteArray& bytes) {
    if (!bytes.startsWith("\xFF\xD8\xFF"))
        return QImage();
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    if (!full.isValid())
        return QImage();
    const QSize shown = ShownDecodeSize(full, kShownLimit);
    if (shown != full)
        reader.setScaledSize(shown);
    return reader.read();
}

} // namespace

QSize ShownDecodeSize(const QSize& full, int limit) {
    if (!full.isValid() || limit <= 0 || (full.width() <= limit && full.height() <= limit))
        return full;
    return full.scaled(limit, limit, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

PictureView::PictureView(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

QString PictureView::LoadPictureFromBytes(const QByteArray& bytes) {
    QString description;
    // One zero byte stands for "no picture".
    if (bytes.isEmpty() || bytes == QByteArray(1, '\0')) {
        m_picture = QImage();
    } else if (QImage jpeg = readScaledJpeg(bytes); !jpeg.isNull()) {
        m_picture = std::move(jpeg);
        description = QStringLiteral("JPG  ") + modMain::DescribeImage(1, bytes);
    } else {
        m_picture = modMain::LoadPictureFromBytes(bytes, &description);
    }
    m_shown = QPixmap();
    update();
    return description;
}

void PictureView::clear() {
    m_picture = QImage();
    m_shown = QPixmap();
    update();
}

void PictureView::setKeepAspect(bool on) {
    m_keepAspect = on;
    m_shown = QPixmap();
    update();
}

void PictureView::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (m_picture.isNull())
        return;
    QPainter p(this);
    const QRect area = contentsRect();
    QSize size = m_picture.size();
    if (size.width() > area.width() || size.height() > area.height() || !m_keepAspect)
        size.scale(area.size(), m_keepAspect ? Qt::KeepAspectRatio : Qt::IgnoreAspectRatio);
    const QRect target(area.left() + (area.width() - size.width()) / 2,
                       area.top() + (area.height() - size.height()) / 2, size.width(), size.height());
    // Scaled once per size: every repaint of a large picture would scale it again.
    if (m_shown.size() != target.size())
        m_shown = QPixmap::fromImage(m_picture.size() == target.size()
                                         ? m_picture
                                         : m_picture.scaled(target.size(), Qt::IgnoreAspectRatio,
                                                            Qt::SmoothTransformation));
    p.drawPixmap(target.topLeft(), m_shown);
}

void PictureView::mouseDoubleClickEvent(QMouseEvent*) { emit dblClick(); }

} // namespace recordform

#include "moc_PictureView.cpp"
