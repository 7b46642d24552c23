/*
 * Keeps a picture between repaints: drawing code paints into the image that image() returns, and
 * paintEvent copies it over the back colour. Painting through that reference schedules no repaint,
 * so the caller must call update() afterwards.
 */
#include "core/PictureBox.h"

#include "platform/imaging/Imaging.h"
#include "platform/win/OleColor.h"

#include <QHash>
#include <QPainter>

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {}

QImage& PictureBox::image() {
    // Takes the larger of box and image in each direction: a 40 x 20 box with a 32 x 32 image
    // gives 40 x 32. Shrinking the box therefore never cuts off what was drawn.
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
    QImage image = imaging::imageFromBytes(bytes);
    if (image.isNull()) {
        static const QHash<QString, imaging::Coder> coders = {
            {QStringLiteral("TIF"), imaging::Coder::Tiff}, {QStringLiteral("PNG"), imaging::Coder::Png},
            {QStringLiteral("GIF"), imaging::Coder::Gif},  {QStringLiteral("JPG"), imaging::Coder::Jpeg},
            {QStringLiteral("ICO"), imaging::Coder::Ico},  {QStringLiteral("JP2"), imaging::Coder::Jp2},
            {QStringLiteral("PCX"), imaging::Coder::Pcx},  {QStringLiteral("BMP"), imaging::Coder::Bmp}};
        // The type matters only when the first reader fails, and in any case of letters; an
        // unknown type leaves the image null and the box unchanged.
        const auto coder = coders.constFind(pictureType.toUpper());
        if (coder != coders.constEnd())
            image = imaging::Picture::read(bytes, *coder).page(0);
    }
    if (!image.isNull())
        box->setImage(image);
}

} // namespace modMain

#include "moc_PictureBox.cpp"
