#pragma once
// A plain picture view for picture fields: shows a picture read by Qt's image readers,
// scaled down to fit with its aspect kept, on the back colour.

#include <QFrame>
#include <QImage>
#include <QPixmap>

namespace recordform {

// The size a picture of `full` pixels is decoded at for showing: whole up to `limit` pixels
// on its longer side, scaled down to that beyond (a camera's 6000 x 4000 would take
// seconds to decode and to draw, for a box a few hundred pixels wide).
QSize ShownDecodeSize(const QSize& full, int limit);

class PictureView : public QFrame {
    Q_OBJECT
public:
    explicit PictureView(QWidget* parent = nullptr);

    // Shows the picture in the bytes (none for bytes no reader knows) and returns its
    // description: the format and size, or why it could not be read; "" for no bytes.
    QString LoadPictureFromBytes(const QByteArray& bytes);
    void clear();
    const QImage& picture() const { return m_picture; }
    bool KeepAspect() const { return m_keepAspect; }
    void setKeepAspect(bool on);

signals:
    void change();
    void dblClick();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QImage m_picture;
    QPixmap m_shown; // the picture as drawn at its last size
    bool m_keepAspect = true;
};

} // namespace recordform
