#pragma once
// The month view's hit-test list: one rectangle per drawn appointment line, by Id and in
// the order the lines were drawn (the first one drawn wins where rectangles overlap).

#include <QHash>
#include <QList>
#include <QString>
#include <memory>

struct CDisplayItemEl {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    QString Text;
    int Id = 0;
};

class CDisplayItemCol {
public:
    // Null, after a report, for an Id already held.
    CDisplayItemEl* Add(int Id);
    // The Id of the first line whose rectangle, edges included, holds the point; 0 for none.
    int FindIdByXY(int x, int y) const;
    void Clear();
    int Count() const { return static_cast<int>(m_order.size()); }
    CDisplayItemEl* GetObject(int Id) const;
    bool Exists(int Id) const { return m_items.contains(Id); }

private:
    QHash<int, std::shared_ptr<CDisplayItemEl>> m_items;
    QList<int> m_order;
};
