/*
 * Turns a mouse drag into a bounded position along one axis, chosen by m_orientation. A left press
 * records the grab point, mouse moves only shift the bar, and the release goes through dragTo(),
 * the one place that emits moved(), so listeners hear once per drag. Limits and reported positions
 * are twips; the widget's geometry is pixels.
 */
#include "platform/widgets/panes/SplitterBar.h"

#include "platform/win/Twips.h"

#include <QMouseEvent>
#include <QPainter>

namespace widgets {

SplitterBar::SplitterBar(Qt::Orientation orientation, QWidget* parent) : QWidget(parent), m_orientation(orientation) {
    setCursor(orientation == Qt::Horizontal ? Qt::SplitVCursor : Qt::SplitHCursor);
    setAutoFillBackground(true);
}

int SplitterBar::positionTwips() const { return win::PixelsToTwips(m_orientation == Qt::Horizontal ? y() : x()); }

// With least 500 and greatest 300, a position of 400 is first cut to 300 and then raised to 500.
int SplitterBar::bounded(int twips) const { return std::max(m_least, std::min(twips, m_greatest)); }

void SplitterBar::place(int twips) {
    const int px = win::TwipsToPixels(twips);
    if (m_orientation == Qt::Horizontal)
        move(x(), px);
    else
        move(px, y());
}

void SplitterBar::dragTo(int twips) {
    const int at = bounded(twips);
    place(at);
    emit moved(at);
}

int SplitterBar::along(const QPoint& p) const { return m_orientation == Qt::Horizontal ? p.y() : p.x(); }

void SplitterBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    p.setPen(palette().color(m_dragging ? QPalette::Dark : QPalette::Midlight));
    if (m_orientation == Qt::Horizontal)
        p.drawLine(0, height() / 2, width(), height() / 2);
    else
        p.drawLine(width() / 2, 0, width() / 2, height());
}

void SplitterBar::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    m_grab = along(e->position().toPoint());
    raise();
    update();
}

void SplitterBar::mouseMoveEvent(QMouseEvent* e) {
    if (!m_dragging || !parentWidget())
        return;
    // Event positions are relative to the bar, which itself moves during the drag, so they are
    // mapped to the parent first. A bar at 100, grabbed at 2 and pulled to local 32, goes to 132 -
    // 2 = 130.
    const int px = along(mapToParent(e->position().toPoint())) - m_grab;
    place(bounded(win::PixelsToTwips(px)));
}

void SplitterBar::mouseReleaseEvent(QMouseEvent* e) {
    if (!m_dragging || e->button() != Qt::LeftButton)
        return;
    m_dragging = false;
    update();
    dragTo(win::PixelsToTwips(along(mapToParent(e->position().toPoint())) - m_grab));
}

} // namespace widgets

#include "moc_SplitterBar.cpp"
