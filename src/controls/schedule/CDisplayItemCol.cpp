/*
 * Pairs a hash, for lookup by Id, with a list of Ids that keeps the drawing order for hit tests.
 */
#include "controls/schedule/CDisplayItemCol.h"

#include "controls/schedule/Globals.h"

CDisplayItemEl* CDisplayItemCol::Add(int Id) {
    if (m_items.contains(Id)) {
        Globals::ReportError(457, QStringLiteral("This key is already associated with an element of this collection"),
                             QStringLiteral("CDisplayItemCol"), QStringLiteral("Add"));
        return nullptr;
    }
    auto el = std::make_shared<CDisplayItemEl>();
    el->Id = Id;
    // The hash has no order of its own, so both containers must change together; FindIdByXY
    // dereferences m_items for each Id in m_order.
    m_items.insert(Id, el);
    m_order.append(Id);
    // The collection owns the element, so this pointer ends with Clear().
    return el.get();
}

int CDisplayItemCol::FindIdByXY(int x, int y) const {
    for (int id : m_order) {
        const CDisplayItemEl& e = *m_items[id];
        if (e.Left <= x && x <= e.Right && e.Top <= y && y <= e.Bottom)
            return id;
    }
    return 0;
}

void CDisplayItemCol::Clear() {
    m_items.clear();
    m_order.clear();
}

CDisplayItemEl* CDisplayItemCol::GetObject(int Id) const {
    const auto it = m_items.constFind(Id);
    return it == m_items.constEnd() ? nullptr : it->get();
}
