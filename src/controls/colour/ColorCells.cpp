/*
 * Keeps an ordered list of colour cells, turns packed colours into hex text, and finds cells by
 * position, point or value. The collection creates the cells and hands them out as shared
 * pointers, so a caller may hold a cell after it has left the list. Each cell therefore carries a
 * plain back pointer that the collection clears on removal and on its own destruction. Methods
 * that can fail do their work inside Trap and return a result set up beforehand, so a failure
 * yields an empty string, 0 or no cell.
 */
#include "controls/colour/ColorCells.h"

#include "controls/colour/ModMain.h"

#include <cstdint>

namespace TnColorCombo {
namespace {
QString pairs(int color, const QString& sep) {
    if (color < 0 || color > 0xFFFFFF)
        throw vb::Error::invalidProcedureCall();
    // Red sits in the low byte, so the padded text reads blue, green, red and is picked apart from
    // the end: 0x663300 becomes "663300" and gives 00, 33, 66.
    const QString bbggrr = QString::number(color, 16).toUpper().rightJustified(6, QLatin1Char('0'));
    return bbggrr.mid(4, 2) + sep + bbggrr.mid(2, 2) + sep + bbggrr.mid(0, 2);
}
} // namespace

QString colorString(int color) { return pairs(color, QStringLiteral(",")); }
QString colorStringHex(int color) { return QLatin1Char('#') + pairs(color, QString()); }

QString CColorboxEl::GetColorString() const {
    QString s;
    modMain::Trap("CColorboxEl", "GetColorString", [&] { s = colorString(Color); });
    return s;
}

QString CColorboxEl::GetColorStringHex() const {
    QString s;
    modMain::Trap("CColorboxEl", "GetColorStringHex", [&] { s = colorStringHex(Color); });
    return s;
}

int CColorboxEl::Index() const {
    int index = 0;
    modMain::Trap("CColorboxEl", "Index", [&] {
        // A removed cell has no parent and ends here, leaving the result at 0.
        if (!m_parent)
            throw vb::Error(91, QStringLiteral("Object variable or With block variable not set"));
        index = m_parent->positionOf(this);
    });
    return index;
}

// Cells still held elsewhere outlive the collection; without this their parent pointer would
// dangle.
CColorboxCol::~CColorboxCol() {
    for (const ColorCell& c : m_cells)
        c->m_parent = nullptr;
}

int CColorboxCol::positionOf(const CColorboxEl* cell) const {
    for (int i = 0; i < m_cells.size(); ++i)
        if (m_cells[i].get() == cell)
            return i + 1;
    return 0;
}

ColorCell CColorboxCol::Add(const QString& sName, int lColor, int lX, int lY, bool bIsLarge) {
    auto cell = std::make_shared<CColorboxEl>();
    cell->m_parent = this;
    cell->Name = sName;
    cell->Color = lColor;
    cell->X = lX;
    cell->Y = lY;
    cell->IsLarge = bIsLarge;
    m_cells.append(cell);
    m_newIndex = Count();
    return cell;
}

void CColorboxCol::Clear() {
    // Goes through Remove so that each cell loses its parent pointer; the rest move up, so
    // position 1 is the next one every time.
    for (int n = Count(); n > 0; --n)
        Remove(1);
    m_cells = {};
}

ColorCell CColorboxCol::Item(int Index) const {
    ColorCell cell;
    modMain::Trap("CColorboxCol", "Item", [&] {
        if (Index < 1 || Index > Count())
            throw vb::Error::subscriptOutOfRange();
        cell = m_cells[Index - 1];
    });
    return cell;
}

void CColorboxCol::Remove(int Index) {
    modMain::Trap("CColorboxCol", "Remove", [&] {
        if (Index < 1 || Index > Count())
            throw vb::Error::subscriptOutOfRange();
        m_cells[Index - 1]->m_parent = nullptr;
        m_cells.removeAt(Index - 1);
        m_newIndex = 0;
    });
}

ColorCell CColorboxCol::FindClosest(int lColor) const {
    ColorCell best;
    modMain::Trap("CColorboxCol", "FindClosest", [&] {
        // This is 2 to the power 30. A cell must be nearer than that to be chosen, so a list with
        // only farther cells gives none.
        std::int64_t bestDistance = 1073741824;
        int bestPos = 0;
        for (int i = 0; i < m_cells.size(); ++i) {
            const std::int64_t diff = std::int64_t(m_cells[i]->Color) - lColor;
            // The difference is taken in 64 bits so that it can be checked first. One cell out of
            // range ends the whole search with no result, even after a near one was found.
            if (diff > INT32_MAX || diff <= INT32_MIN) // Abs of the lowest value overflows too
                throw vb::Error::overflow();
            const std::int64_t d = diff < 0 ? -diff : diff;
            // Strictly less, so the earlier cell wins: for 15 among 10 and 20 both distances are 5
            // and 10 stays.
            if (d < bestDistance) {
                bestDistance = d;
                bestPos = i + 1;
            }
        }
        if (bestPos > 0)
            best = m_cells[bestPos - 1];
    });
    return best;
}

// Hit rectangles are all zero until the owner draws the cells, so this lookup is meaningful only
// after drawing.
ColorCell CColorboxCol::GetObject(int lX, int lY) const {
    for (const ColorCell& c : m_cells)
        if (c->HitLeft <= lX && lX <= c->HitRight && c->HitTop <= lY && lY <= c->HitBottom)
            return c;
    return {};
}

ColorCell CColorboxCol::GetObjectByColor(int lColor) const {
    for (const ColorCell& c : m_cells)
        if (c->Color == lColor)
            return c;
    return {};
}

bool CColorboxCol::ColorExists(int lColor) const { return GetObjectByColor(lColor) != nullptr; }

} // namespace TnColorCombo
