#pragma once
// The month view's "more" markers: one per day cell holding more appointments than lines,
// with the day and the marker picture's rectangle, in the order they were drawn.

#include <QList>
#include <memory>

struct CMoreApptCorEl {
    double StartDate = 0; // the date part only
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

class CMoreApptCorCol {
public:
    using ElPtr = std::shared_ptr<CMoreApptCorEl>;
    // The first marker whose rectangle, all four edges included, holds the point; or null.
    ElPtr IsInside(int lX, int lY) const;
    ElPtr Add(double dtStartDate, int lLeft, int lTop, int lRight, int lBottom);
    void Clear() { m_items.clear(); }
    int Count() const { return static_cast<int>(m_items.size()); }
    // Null, after a report, outside 1..Count().
    ElPtr Item(int Index) const;
    void Remove(int Index);

private:
    QList<ElPtr> m_items;
};
