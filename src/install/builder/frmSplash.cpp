/*
 * Builds the start-up window once, in its constructor: a painted picture fills the whole window
 * and a text label lies over its lower part. The window size is worked out first, because the
 * picture, the label and the centring on the screen all depend on it.
 */
#include "install/builder/frmSplash.h"

#include "platform/win/Twips.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

namespace kitwright {
namespace {

// The pixmap starts with undefined contents, so the gradient has to cover all of it before
// anything else is drawn.
QPixmap splashPicture(const QSize& size) {
    QPixmap picture(size);
    QPainter p(&picture);
    QLinearGradient fill(0, 0, 0, size.height());
    fill.setColorAt(0, QColor(0x1F, 0x3A, 0x5F));
    fill.setColorAt(1, QColor(0x0B, 0x16, 0x26));
    p.fillRect(picture.rect(), fill);
    p.setPen(QColor(0xF2, 0xB1, 0x34));
    p.setBrush(Qt::NoBrush);
    // A box being packed: the program's sign.
    const QRect box(size.width() / 2 - 40, 60, 80, 64);
    // The flaps start at the top corners and go 14 pixels outwards and 16 up; the two upright
    // lines stand 24 pixels in from either side.
    p.drawRect(box);
    p.drawLine(box.topLeft(), box.topLeft() + QPoint(-14, -16));
    p.drawLine(box.topRight(), box.topRight() + QPoint(14, -16));
    p.drawLine(box.left() + 24, box.top(), box.left() + 24, box.bottom());
    p.drawLine(box.right() - 24, box.top(), box.right() - 24, box.bottom());
    QFont title = p.font();
    title.setPointSize(28);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 140, size.width(), 50), Qt::AlignCenter, QStringLiteral("Kitwright"));
    // This copy starts from the bold title font, so bold has to be switched off again.
    QFont sub = p.font();
    sub.setPointSize(11);
    sub.setBold(false);
    p.setFont(sub);
    p.drawText(QRect(0, 190, size.width(), 24), Qt::AlignCenter,
               QStringLiteral("Setup builder for Quillark applications"));
    return picture;
}

} // namespace

frmSplash::frmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), m_lblLic(new QLabel(this)) {
    setObjectName(QStringLiteral("frmSplash"));
    const QSize size(win::TwipsToPixels(7695), win::TwipsToPixels(5160));
    setFixedSize(size);
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Picture1"));
    picture->setGeometry(rect());
    picture->setPixmap(splashPicture(size));
    m_lblLic->setObjectName(QStringLiteral("lblLic"));
    m_lblLic->setAlignment(Qt::AlignCenter);
    m_lblLic->setAttribute(Qt::WA_TranslucentBackground);
    QPalette p = m_lblLic->palette();
    p.setColor(QPalette::WindowText, Qt::white);
    m_lblLic->setPalette(p);
    m_lblLic->setText(QStringLiteral("Kitwright packs Quillark applications into setup programs.\n"
                                     "It is part of the Quillark tools.\n"
                                     "Use it with the packages you made in Quillark."));
    m_lblLic->setGeometry(0, size.height() - 80, size.width(), 64);
    // The label was created before the picture, so it lies beneath it in the stacking order and
    // would be hidden without this.
    m_lblLic->raise();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

QString frmSplash::notice() const { return m_lblLic->text(); }

} // namespace kitwright

#include "moc_frmSplash.cpp"
