/*
 * Keeps the rows sorted at insertion so that lookups by time can halve the list. Times that
 * DateMatch accepts count as equal in both searches, which have to agree on this. Each change of
 * the list renumbers the rows from the first one moved, so Index() stays right.
 */
#include "controls/schedule/CListBoxCol.h"

#include "controls/schedule/Globals.h"

int CListBoxCol::GetInsertIndex(double dtStartTime) const {
    // Rows ascend by time, so the first later row is found by halving.
    int lo = 0, hi = Count();
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        const double t = m_rows[mid]->StartTime;
        if (t < dtStartTime || Globals::DateMatch(t, dtStartTime, 0))
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo < Count() ? lo + 1 : 0;
}

void CListBoxCol::renumber(int from) {
    for (int i = from; i < m_rows.size(); ++i)
        m_rows[i]->m_index = i + 1;
}

CListBoxCol::ElPtr CListBoxCol::Add(double dtStartTime) {
    auto row = std::make_shared<CListBoxEl>();
    row->StartTime = dtStartTime;
    row->Parent = this;
    const int k = GetInsertIndex(dtStartTime);
    const int at = k == 0 ? Count() : k - 1;
    m_rows.insert(at, row);
    renumber(at);
    m_newIndex = Count();
    return row;
}

CListBoxCol::ElPtr CListBoxCol::GetObject(double dtStartTime, bool bIsFree) const {
    int lo = 0, hi = Count();
    while (lo < hi) { // the first row not earlier than the time, beyond the tolerance
        const int mid = (lo + hi) / 2;
        const double t = m_rows[mid]->StartTime;
        if (t < dtStartTime && !Globals::DateMatch(t, dtStartTime, 0))
            lo = mid + 1;
        else
            hi = mid;
    }
    // Matching rows stand side by side, so the scan stops at the first other time. In the same
    // example it starts at slot 1 and tries slots 1 and 2.
    for (int i = lo; i < Count() && Globals::DateMatch(m_rows[i]->StartTime, dtStartTime, 0); ++i)
        if (!bIsFree || !m_rows[i]->ScheduleItem)
            return m_rows[i];
    return nullptr;
}

// A null item matches the first free row, as free rows hold no appointment.
CListBoxCol::ElPtr CListBoxCol::GetObjectByScheduleItem(const CScheduleEl* item) const {
    for (const ElPtr& row : m_rows)
        if (row->ScheduleItem.get() == item)
            return row;
    return nullptr;
}

CListBoxCol::ElPtr CListBoxCol::Item(int Index) const {
    if (Index < 1 || Index > Count()) {
        Globals::ReportError(9, QStringLiteral("Subscript out of range"), QStringLiteral("CListBoxCol"),
                             QStringLiteral("Item"));
        return nullptr;
    }
    return m_rows[Index - 1];
}

void CListBoxCol::Remove(int Index) {
    if (Index < 1 || Index > Count()) {
        Globals::ReportError(9, QStringLiteral("Subscript out of range"), QStringLiteral("CListBoxCol"),
                             QStringLiteral("Remove"));
        return;
    }
    const ElPtr row = m_rows.takeAt(Index - 1);
    // A caller may still hold the shared row. Without its Parent, Index() answers 0 and no pointer
    // to a destroyed list remains.
    row->Parent = nullptr;
    row->ScheduleItem.reset();
    renumber(Index - 1);
    m_newIndex = 0;
}

void CListBoxCol::Clear() {
    for (const ElPtr& row : m_rows) {
        row->Parent = nullptr;
        row->ScheduleItem.reset();
    }
    m_rows.clear();
}
