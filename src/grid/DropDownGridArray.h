#pragma once
// A window's hidden array of drop-down grids: member 0 is always there, further members
// are loaded at an index and unloaded again; each hangs under one column of a catalog grid.

#include <QPointer>
#include <QString>
#include <map>
#include <vector>

class QWidget;
namespace widgets {
class GridControl;
}

class DropDownGridArray {
public:
    // Member 0 is made at once, hidden, as a child of the window.
    explicit DropDownGridArray(QWidget* window);
    ~DropDownGridArray();
    DropDownGridArray(const DropDownGridArray&) = delete;
    DropDownGridArray& operator=(const DropDownGridArray&) = delete;

    // Members loaded, and the highest index loaded.
    int Count() const { return int(m_members.size()); }
    int UBound() const { return m_members.empty() ? -1 : m_members.rbegin()->first; }
    // The member at an index; nullptr when none is loaded there.
    widgets::GridControl* item(int index) const;
    widgets::GridControl* operator[](int index) const { return item(index); }
    // Loads a new hidden member at the index (the one there stays when there is one).
    widgets::GridControl* Load(int index);
    // Unloads a member; member 0 stays.
    void Unload(int index);
    // The loaded indexes in order.
    std::vector<int> indexes() const;

private:
    QWidget* m_window;
    std::map<int, QPointer<widgets::GridControl>> m_members;
};
