#pragma once
// A splitter bar a window lays out itself: the user drags it between a least and a greatest
// position (twips, in its parent), and when the button is released the bar reports the new
// position; the window then moves the bar and the panes beside it. A horizontal bar moves
// up and down (its position is its top), a vertical one left and right (its left).

#include <QWidget>

namespace widgets {

class SplitterBar : public QWidget {
    Q_OBJECT
public:
    explicit SplitterBar(Qt::Orientation orientation, QWidget* parent = nullptr);

    Qt::Orientation orientation() const { return m_orientation; }
    int leastTwips() const { return m_least; }
    int greatestTwips() const { return m_greatest; }
    void setLeastTwips(int twips) { m_least = twips; }
    void setGreatestTwips(int twips) { m_greatest = twips; }
    // Top (horizontal) or left (vertical) in the parent, twips.
    int positionTwips() const;
    // A position held between the least and the greatest (the least wins when they cross).
    int bounded(int twips) const;
    // What a drag that ends at `twips` does: the bar's new place, then moved().
    void dragTo(int twips);

signals:
    // The user dropped the bar at this position (twips).
    void moved(int twips);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    int along(const QPoint& parentPoint) const;
    void place(int twips);

    Qt::Orientation m_orientation;
    int m_least = 0, m_greatest = 0x7fff;
    bool m_dragging = false;
    int m_grab = 0; // pixels from the bar's edge to where it was grabbed
};

} // namespace widgets
