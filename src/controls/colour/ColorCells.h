#pragma once
// The colour cells of the palette controls: one cell (colour, name, layout place and the
// rectangle its owner drew it in) and the ordered collection with the lookups the
// controls need. Positions are 1-based; failures are reported and give an empty result.

#include <QList>
#include <QString>
#include <memory>

namespace TnColorCombo {

// "RR,GG,BB" and "#RRGGBB" in upper-case hex for 0..0xFFFFFF; throw vb::Error otherwise.
QString colorString(int color);
QString colorStringHex(int color);

class CColorboxCol;

class CColorboxEl {
public:
    QString Name;
    int Color = 0;
    int X = 0;
    int Y = 0;
    bool IsLarge = false;
    // Hit rectangle in the owner's pixels, all edges inclusive; written when drawn.
    int HitLeft = 0, HitTop = 0, HitRight = 0, HitBottom = 0;

    QString GetColorString() const;
    QString GetColorStringHex() const;
    CColorboxCol* Parent() const { return m_parent; }
    // 1-based position in the parent; 0 (reported) when no collection holds the cell.
    int Index() const;

private:
    friend class CColorboxCol;
    CColorboxCol* m_parent = nullptr;
};

using ColorCell = std::shared_ptr<CColorboxEl>;

class CColorboxCol {
public:
    CColorboxCol() = default;
    ~CColorboxCol();
    CColorboxCol(const CColorboxCol&) = delete;
    CColorboxCol& operator=(const CColorboxCol&) = delete;

    ColorCell Add(const QString& sName, int lColor, int lX, int lY, bool bIsLarge);
    void Clear();
    int Count() const { return static_cast<int>(m_cells.size()); }
    ColorCell Item(int Index) const;
    void Remove(int Index);
    int NewIndex() const { return m_newIndex; }
    int Shape = 0;

    // The cell nearest in packed value (earliest on ties), or none.
    ColorCell FindClosest(int lColor) const;
    // First cell whose hit rectangle holds the point (edges inside), or none.
    ColorCell GetObject(int lX, int lY) const;
    ColorCell GetObjectByColor(int lColor) const;
    bool ColorExists(int lColor) const;

    // Enumeration in list order.
    QList<ColorCell>::const_iterator begin() const { return m_cells.cbegin(); }
    QList<ColorCell>::const_iterator end() const { return m_cells.cend(); }
    int positionOf(const CColorboxEl* cell) const;

private:
    QList<ColorCell> m_cells;
    int m_newIndex = 0;
};

} // namespace TnColorCombo
