#pragma once
// The list view's rows: free time slots and appointments of one day, ascending by start
// time; rows of matching times keep the order they were added in. A row keeps its
// position, renumbered on insertion, so reading it costs no walk over the rows.

#include "controls/schedule/CScheduleEl.h"

#include <QList>
#include <memory>

class CListBoxCol;

struct CListBoxEl {
    int Top = 0;
    double StartTime = 0;
    std::shared_ptr<CScheduleEl> ScheduleItem; // null for a free slot
    CListBoxCol* Parent = nullptr;
    // 1-based position in Parent; 0 once removed.
    int Index() const { return Parent ? m_index : 0; }

private:
    friend class CListBoxCol;
    int m_index = 0;
};

class CListBoxCol {
public:
    using ElPtr = std::shared_ptr<CListBoxEl>;
    CListBoxCol() = default;
    CListBoxCol(const CListBoxCol&) = delete;
    CListBoxCol& operator=(const CListBoxCol&) = delete;
    ~CListBoxCol() { Clear(); }

    // Inserted before the first row that starts later (beyond 1e-11 of a day).
    ElPtr Add(double dtStartTime);
    // The first row matching the time; with bIsFree only a row without an appointment.
    ElPtr GetObject(double dtStartTime, bool bIsFree) const;
    ElPtr GetObjectByScheduleItem(const CScheduleEl* item) const;
    bool Exists(double dtStartTime) const { return GetObject(dtStartTime, false) != nullptr; }
    // Null, after a report, outside 1..Count().
    ElPtr Item(int Index) const;
    void Remove(int Index);
    void Clear();
    int Count() const { return static_cast<int>(m_rows.size()); }
    int NewIndex() const { return m_newIndex; }
    const QList<ElPtr>& rows() const { return m_rows; }

private:
    int GetInsertIndex(double dtStartTime) const;
    void renumber(int from);

    QList<ElPtr> m_rows;
    int m_newIndex = 0;
};
