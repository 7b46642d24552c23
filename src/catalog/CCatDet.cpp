/*
 * Fills typed catalog rows from split text lines, using a setter table generated from the same
 * column macro as the row struct, so both keep one order.
 */
#include "catalog/CCatDet.h"

#include "catalog/CompiledValues.h"
#include "platform/vb/Error.h"

#include <array>
#include <functional>

namespace {

using namespace catalog::compiled;

void assign(qint32& slot, const QString& v) {
    if (const auto n = toLong(v))
        slot = *n;
}
void assign(bool& slot, const QString& v) {
    if (const auto b = toBool(v))
        slot = *b;
}
void assign(QString& slot, const QString& v) { slot = v; }

using Setter = void (*)(CatDetRow&, const QString&);

const std::array<Setter, CCatDet::ColumnCount>& setters() {
#define QZ_CATDET_SETTER(name, type) [](CatDetRow& r, const QString& v) { assign(r.name, v); },
    static const std::array<Setter, CCatDet::ColumnCount> s = {QZ_CATDET_COLUMNS(QZ_CATDET_SETTER)};
#undef QZ_CATDET_SETTER
    return s;
}

} // namespace

void CCatDet::DbAddCatDetRow(const QStringList& strCols, long lngTopCatDet) {
    if (m_last == -1)
        m_rows.assign(size_t(std::max(0L, lngTopCatDet)), CatDetRow{});
    // Counting goes on past the table's end, so only the first call sees -1 and sizes it. With
    // lngTopCatDet 2, the third line makes m_last 2 and is dropped.
    ++m_last;
    if (m_last >= long(m_rows.size()))
        return;
    CatDetRow& r = m_rows[size_t(m_last)];
    const auto& set = setters();
    // Position 2 goes to setter 0; a short line leaves its remaining columns fresh.
    for (int k = 2; k < strCols.size() && k - 2 < ColumnCount; ++k)
        set[size_t(k - 2)](r, decodeText(strCols[k]));
}

const CatDetRow& CCatDet::row(int nRec) const {
    if (nRec < 0 || nRec >= int(m_rows.size()))
        throw vb::Error::subscriptOutOfRange();
    return m_rows[size_t(nRec)];
}
