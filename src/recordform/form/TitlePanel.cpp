/*
 * Paints the strip at the top of a record form: a background fill, an optional watermark, the
 * icon, then the caption. SetupFormTitle and the setters store their values and ask for a repaint,
 * and paintEvent reads what they stored. TitleFont gives the panel its enlarged font and can give
 * the same one to a caller of WholeWidth, so that the measured width matches the drawn text. A
 * left click released inside the panel goes out as a signal.
 */
#include "recordform/form/TitlePanel.h"

#include "catalog/cCodeEnv.h"
#include "core/StdFont.h"
#include "grid/CellPictures.h"
#include "platform/win/OleColor.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace recordform {

// Letter case does not matter. A text that matches no known style gives 0, the picture drawn once
// from the top left corner.
int TitlePictureMode(const QString& style) {
    const QString s = style.toUpper();
    if (s == QLatin1String("TILED"))
        return 2;
    if (s == QLatin1String("STRETCHED"))
        return 3;
    if (s == QLatin1String("STRETCHED2"))
        return 1;
    return 0;
}

TitlePanel::TitlePanel(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

void TitlePanel::setCaption(const QString& caption) {
    m_caption = caption;
    update();
}

void TitlePanel::setIcon(const QIcon& icon) {
    m_icon = icon;
    update();
}

// Changes the size on a copy, so the form's own caption font keeps its size.
QFont TitleFont(const StdFont& captionFont) {
    StdFont f = captionFont;
    f.Size = 20;
    return f.toQFont();
}

void TitlePanel::SetupFormTitle(const cCodeEnv& env, const StdFont& captionFont, bool shown) {
    setFont(TitleFont(captionFont));
    if (!shown)
        return;
    const bool watermark = env.nTitleWatermarkId() > 0;
    if (watermark) {
        m_picture = modMain::LoadPictureFromBytes(env.oTitleWatermark());
        m_mode = TitlePictureMode(env.strTitleWatermarkStyle());
    }
    const QPalette pal = palette();
    if (env.bOverrideTitleColor()) {
        m_fore = win::OleToColor(env.nTitleForeColor(), pal);
        m_back = win::OleToColor(env.nTitleBackColor(), pal);
        m_shadow = env.bTitleDropShadow();
    } else {
        m_fore = watermark ? QColor(Qt::black) : QColor(Qt::white);
        m_back = win::OleToColor(0x80000010, pal);
    }
    update();
}

namespace {
constexpr int kTitleMargin = 8;
constexpr int kTitleIconSide = 32;
} // namespace

// With an icon, a caption of 200 pixels and a reserve of 58 give 8 + 40 + 200 + 8 + 58 = 314.
int TitlePanel::WholeWidth(const QString& caption, const QFont& font, int rightReserve) const {
    const int icon = m_icon.isNull() ? 0 : kTitleIconSide + kTitleMargin;
    return kTitleMargin + icon + QFontMetrics(font).horizontalAdvance(caption) + kTitleMargin + rightReserve;
}

void TitlePanel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit click();
    QWidget::mouseReleaseEvent(event);
}

void TitlePanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Qt does not clear an opaque widget first, so this fill has to cover the whole panel.
    p.fillRect(rect(), m_back.isValid() ? m_back : palette().color(QPalette::Mid));
    if (!m_picture.isNull()) {
        switch (m_mode) {
            case 1: {
                // A 100 by 50 picture in a 400 by 100 panel grows to 400 by 200, and its lower
                // half is cut off.
                const QSize s = m_picture.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
                p.drawImage(QRect(QPoint(0, 0), s), m_picture);
                break;
            }
            case 2: p.drawTiledPixmap(rect(), QPixmap::fromImage(m_picture)); break;
            case 3: p.drawImage(rect(), m_picture); break;
            default: p.drawImage(0, 0, m_picture); break;
        }
    }
    int x = kTitleMargin;
    if (!m_icon.isNull()) {
        // A panel 30 pixels high gets an icon of 22, drawn at y = 4.
        const int side = std::min(kTitleIconSide, height() - kTitleMargin);
        m_icon.paint(&p, QRect(x, (height() - side) / 2, side, side));
        x += side + kTitleMargin;
    }
    const QRect text = rect().adjusted(x, 0, -kTitleMargin, 0);
    const int flags = Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine;
    if (m_shadow) {
        p.setPen(QColor(0, 0, 0, 160));
        p.drawText(text.translated(2, 2), flags, m_caption);
    }
    p.setPen(m_fore.isValid() ? m_fore : QColor(Qt::white));
    p.drawText(text, flags, m_caption);
}

} // namespace recordform

#include "moc_TitlePanel.cpp"
