#include "core/PictureBox.h"

#include "core/FileHelpers.h"
#include "platform/win/OleColor.h"

#include <QFile>
#include <QPainter>

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {}

QImage& PictureBox::image() {
    const QSize want = size().expandedTo(m_image.size());
    if (m_image.size() != want) {
        QImage grown(want, QImage::Format_RGB32);
        grown.fill(win::OleToColor(m_backColor));
        if (!m_image.isNull()) {
            QPainter p(&grown);
            p.drawImage(0, 0, m_image);
        }
        m_image = grown;
    }
    return m_image;
}

void PictureBox::setImage(const QImage& image) {
    m_image = image;
    update();
}

void PictureBox::clear() {
    m_image = QImage();
    update();
}

void PictureBox::setBackColor(qint64 oleColor) {
    m_backColor = oleColor;
    update();
}

void PictureBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), win::OleToColor(m_backColor));
    if (!m_image.isNull())
        p.drawImage(0, 0, m_image);
}

namespace modMain {

void LoadImageXFromBytes(PictureBox* box, const QByteArray& bytes, const QString& pictureType) {
    if (!box || bytes.isEmpty())
        return;
    const QString file = MakeTempFile(pictureType);
    if (file.isEmpty())
        return;
    const QImage image = WriteFileBytes(bytes, file) ? QImage(file) : QImage();
    QFile::remove(file);
    if (!image.isNull())
        box->setImage(image);
}

} // namespace modMain
