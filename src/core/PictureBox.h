#pragma once
// A picture box as the forms here use one: a back colour, and an image that drawing
// code paints into and that stays until it is cleared (persistent drawing). Shown at
// its top left corner.

#include <QImage>
#include <QWidget>

class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

    // The persistent image, grown to the box's size (new area in the back colour).
    QImage& image();
    const QImage& currentImage() const { return m_image; }
    void setImage(const QImage& image);
    void clear();

    // An OLE colour (plain or system).
    void setBackColor(qint64 oleColor);
    qint64 backColor() const { return m_backColor; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
    qint64 m_backColor = 0xFFFFFF;
};

namespace modMain {

// Loads picture bytes of the given type (a type code such as "PNG") into the box: Qt's
// readers first, then the imaging engine's coder for that type only. A picture that
// cannot be loaded leaves the box as it was.
void LoadImageXFromBytes(PictureBox* box, const QByteArray& bytes, const QString& pictureType);

} // namespace modMain
