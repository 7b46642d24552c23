/*
 * Holds the marker rectangles in a list searched from the front, so the earliest marker added wins
 * where two overlap. Positions given by callers start at 1.
 */
#include "controls/schedule/CMoreApptCorCol.h"

#include "controls/schedule/Globals.h"

namespace {
void reportRange(const char* procedure) {
    Globals::ReportError(9, QStringLiteral("Subscript out of range"), QStringLiteral("CMoreApptCorCol"),
                         QString::fromLatin1(procedure));
}
} // namespace

CMoreApptCorCol::ElPtr CMoreApptCorCol::IsInside(int lX, int lY) const {
    for (const ElPtr& e : m_items)
        if (e->Left <= lX && lX <= e->Right && e->Top <= lY && lY <= e->Bottom)
            return e;
    return nullptr;
}

CMoreApptCorCol::ElPtr CMoreApptCorCol::Add(double dtStartDate, int lLeft, int lTop, int lRight, int lBottom) {
    auto e = std::make_shared<CMoreApptCorEl>();
    // The time of day is dropped here, so callers may pass a full date and time.
    e->StartDate = Globals::GetDate(dtStartDate);
    e->Left = lLeft;
    e->Top = lTop;
    e->Right = lRight;
    e->Bottom = lBottom;
    m_items.append(e);
    return e;
}

CMoreApptCorCol::ElPtr CMoreApptCorCol::Item(int Index) const {
    if (Index < 1 || Index > Count()) {
        reportRange("Item");
        return nullptr;
    }
    return m_items[Index - 1];
}

void CMoreApptCorCol::Remove(int Index) {
    if (Index < 1 || Index > Count()) {
        reportRange("Remove");
        return;
    }
    // Later markers move up: after Remove(1) the former Item(2) is Item(1). A marker already
    // handed out stays alive through its shared pointer.
    m_items.removeAt(Index - 1);
}
