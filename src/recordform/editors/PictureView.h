#pragma once
// A plain picture view for picture fields: shows a picture read by Qt's image readers,
// scaled down to fit with its aspect kept, on the back colour.

#include <QFrame>
#include <QImage>

namespace recordform {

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
    bool m_keepAspect = true;
};

} // namespace recordform
