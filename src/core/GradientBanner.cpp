/*
 * Paints a gradient and an upright caption into a picture box's image, then asks the box to
 * repaint. Band height and colour come from two plain functions; the class keeps the colours and
 * repaints when one changes.
 */
#include "core/GradientBanner.h"

#include "core/PictureBox.h"
#include "platform/vb/Convert.h"
#include "platform/win/OleColor.h"
#include "platform/win/Twips.h"

#include <QPainter>
#include <cmath>

namespace gradient {

// A height of 600 gives bands of 2; a height of 100 divides to 0 and is raised to 1.
int BandHeight(int h) { return qMax(1, h / 255); }

namespace {
int channel(int start, int end, int h, double rise) {
    return static_cast<int>(vb::Round(start + rise * (end - start) / h));
}
} // namespace

QColor BandColor(const QColor& start, const QColor& end, int h, int b, int k) {
    if (k <= 0 || h <= 0)
        return start;
    // Taken as a double so the division by h keeps its fraction. With h 510, b 2 and k 101 the
    // rise is 200, and a channel going from 0 to 255 gets 100.
    const double rise = double(k - 1) * b;
    return QColor(channel(start.red(), end.red(), h, rise), channel(start.green(), end.green(), h, rise),
                  channel(start.blue(), end.blue(), h, rise));
}

} // namespace gradient

CGradient::CGradient() {
    // No box is set yet, so neither setter paints.
    setStartColor(win::vbApplicationWorkspace);
    setEndColor(win::vbButtonFace);
}

void CGradient::setDrawingObject(PictureBox* picThis) { m_box = picThis; }

void CGradient::setStartColor(qint64 oColor) { setColour(m_startColor, m_start, oColor); }
void CGradient::setEndColor(qint64 oColor) { setColour(m_endColor, m_end, oColor); }

void CGradient::setColour(qint64& kept, QColor& rgb, qint64 oColor) {
    if (oColor == kept)
        return;
    kept = oColor;
    rgb = win::OleToColor(oColor); // a system colour as it is now
    if (m_box)
        Draw();
}

void CGradient::Draw() {
    if (!m_box || !m_start.isValid() || !m_end.isValid())
        return;
    // The box's size through twips, as its form's scale measures it.
    const int h = win::PixelsToTwips(m_box->height()) / win::TwipsPerPixel;
    const int w = win::PixelsToTwips(m_box->width()) / win::TwipsPerPixel;
    if (h < 1)
        return;
    const int b = gradient::BandHeight(h);
    QImage& image = m_box->image();
    {
        QPainter p(&image);
        int lower = h;
        // Goes on until y is negative, so the top is covered even when b doesn't divide h; what
        // lies above the image is clipped.
        for (int k = 0, y = h; y >= 0; ++k, y -= b) {
            const int upper = lower - b;
            p.fillRect(QRect(0, upper, w, lower - upper), gradient::BandColor(m_start, m_end, h, b, k));
            lower = upper;
        }
        const QFont font = m_box->font();
        if (font.family().toLocal8Bit().size() <= 31 && !m_caption.isEmpty()) {
            QFont f = font;
            f.setStyleStrategy(QFont::PreferAntialias);
            p.setFont(f);
            p.setPen(m_box->palette().color(m_box->foregroundRole()));
            // Reads upwards from 16 pixels above the bottom, the text's top towards the left.
            p.translate(0, h - 16);
            p.rotate(-90);
            // After the turn, y runs to the right, so a baseline at the ascent puts the text's top
            // on the left edge.
            p.drawText(QPoint(0, p.fontMetrics().ascent()), m_caption);
        }
    }
    m_box->update();
}
