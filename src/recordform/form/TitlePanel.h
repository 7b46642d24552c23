#pragma once
// The record form's title panel: the catalog's icon, its caption in the caption font at
// 20 points, an optional watermark picture (0 plain, 1 stretched keeping its shape,
// 2 tiled, 3 stretched) and an optional drop shadow under the text.

#include <QIcon>
#include <QImage>
#include <QWidget>

class cCodeEnv;
struct StdFont;

namespace recordform {

class TitlePanel : public QWidget {
    Q_OBJECT
public:
    explicit TitlePanel(QWidget* parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);
    void setIcon(const QIcon& icon);
    int pictureMode() const { return m_mode; }
    bool dropShadow() const { return m_shadow; }

    // Font, picture and colours from the catalog's settings; only the font when not shown.
    void SetupFormTitle(const cCodeEnv& env, const StdFont& captionFont, bool shown);
    // The width, in pixels, that shows caption whole in font beside the panel's icon, with
    // rightReserve pixels kept free at its right end.
    int WholeWidth(const QString& caption, const QFont& font, int rightReserve) const;

signals:
    void click();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_caption;
    QIcon m_icon;
    QImage m_picture;
    int m_mode = 0;
    bool m_shadow = false;
    QColor m_fore = Qt::white;
    QColor m_back = QColor(160, 160, 160);
};

// The panel's caption font: the form's caption font at 20 points.
QFont TitleFont(const StdFont& captionFont);

// The drawing mode of a watermark style text.
int TitlePictureMode(const QString& style);

} // namespace recordform
