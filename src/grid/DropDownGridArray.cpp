/*
 * Keeps grids by index in an ordered map, each a child of the window but also deleted here. A
 * QPointer entry turns null when the window destroys its children first, so a later delete does
 * nothing.
 */
#include "grid/DropDownGridArray.h"

#include "platform/widgets/grid/GridControl.h"

DropDownGridArray::DropDownGridArray(QWidget* window) : m_window(window) { Load(0); }

DropDownGridArray::~DropDownGridArray() {
    for (auto& [index, grid] : m_members)
        delete grid.data();
}

widgets::GridControl* DropDownGridArray::item(int index) const {
    const auto it = m_members.find(index);
    return it == m_members.end() ? nullptr : it->second.data();
}

widgets::GridControl* DropDownGridArray::Load(int index) {
    // An entry whose grid was destroyed elsewhere also reads as nullptr, so a new grid takes over
    // its index.
    if (widgets::GridControl* g = item(index))
        return g;
    auto* grid = new widgets::GridControl(m_window);
    grid->setObjectName(QStringLiteral("grDropDown%1").arg(index));
    grid->hide();
    m_members[index] = grid;
    return grid;
}

void DropDownGridArray::Unload(int index) {
    if (index <= 0)
        return;
    const auto it = m_members.find(index);
    if (it == m_members.end())
        return;
    delete it->second.data();
    m_members.erase(it);
}

std::vector<int> DropDownGridArray::indexes() const {
    std::vector<int> out;
    for (const auto& [index, grid] : m_members)
        out.push_back(index);
    return out;
}
