#include "web/GroupedValues.h"

#include "platform/ado/Recordset.h"
#include "platform/vb/Variant.h"

#include <algorithm>
#include <cmath>

namespace web {

namespace {

// The most computed columns kept for one connection; past them it starts afresh.
constexpr qsizetype kMostColumns = 8;

// A value as a search for a whole number compares it: `whole` that number, or none for a
// fraction (and for one past what a double holds exactly, never searched for). False for a
// value of another kind (a text, a date), which leaves the column's values not kept.
bool understood(const QVariant& v, std::optional<qint64>& whole) {
    whole.reset();
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort: whole = v.toLongLong(); return true;
        case QMetaType::Double:
        case QMetaType::Float: {
            const double d = v.toDouble();
            if (std::trunc(d) == d && std::abs(d) < 9007199254740992.0)
                whole = qint64(d);
            return std::isfinite(d);
        }
        default: return false;
    }
}

// The column's groups whose value is a whole number, by value; false when they are more than
// are kept or a value is not understood.
bool readWholeValues(const ado::Connection& conn, const GroupedColumn& column,
                     std::vector<std::pair<qint64, QVariant>>& values) {
    values.clear();
    // The engine says which values are whole: it compares them as the search will (a numeric
    // of many places on PostgreSQL, say, that no double holds).
    const QString aggregate = QStringLiteral("(") + column.aggregate + QLatin1Char(')');
    const QString sql = QStringLiteral("SELECT ") + column.group + QStringLiteral(", ") + aggregate +
        QStringLiteral(" FROM ") + column.from + QStringLiteral(" GROUP BY ") + column.group + QStringLiteral(" HAVING ") +
        aggregate + QStringLiteral(" = ROUND") + aggregate;
    ado::Recordset rs;
    rs.Open(sql, conn, ado::adOpenForwardOnly, ado::adLockReadOnly);
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const QVariant key = rs.Fields(0).Value();
        std::optional<qint64> whole;
        if (!understood(rs.Fields(1).Value(), whole) || qsizetype(values.size()) >= GroupedValues::kMostKept) {
            rs.Close();
            values = {};
            return false;
        }
        if (whole && !vb::IsNull(key))
            values.emplace_back(*whole, key);
    }
    rs.Close();
    std::sort(values.begin(), values.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return true;
}

} // namespace

std::shared_ptr<GroupedValues::Kept> GroupedValues::keptFor(const ado::Connection& conn, const GroupedColumn& column) {
    const std::shared_ptr<ado::detail::ConnectionData> data = conn.data();
    const QString name = column.group + QLatin1Char('\n') + column.from + QLatin1Char('\n') + column.aggregate;
    const std::lock_guard<std::mutex> guard(m_lock);
    std::shared_ptr<OfConnection>& of = m_connections[data.get()];
    if (!of || of->owner.expired()) {
        // The values of connections closed since go with them.
        for (auto it = m_connections.begin(); it != m_connections.end();)
            it = it->second && it->second->owner.expired() ? m_connections.erase(it) : std::next(it);
        of = std::make_shared<OfConnection>();
        of->owner = data;
    }
    std::shared_ptr<Kept>& kept = of->columns[name];
    if (!kept) {
        if (of->columns.size() > kMostColumns) {
            of->columns.clear();
            return of->columns[name] = std::make_shared<Kept>();
        }
        kept = std::make_shared<Kept>();
    }
    return kept;
}

std::optional<QVariantList> GroupedValues::rowsOf(const ado::Connection& conn, const GroupedColumn& column,
                                                  qint64 number) {
    // Read before the pass: a commit made during it shows as a change at the next search.
    const QByteArray version = conn.DataVersion();
    if (version.isEmpty())
        return std::nullopt;
    const std::shared_ptr<Kept> kept = keptFor(conn, column);
    if (kept->version != version) {
        kept->version.clear(); // until the values of this version are read whole
        try {
            kept->usable = readWholeValues(conn, column, kept->values);
            kept->version = version;
        } catch (const std::exception&) {
            // Refused (an aggregate the engine cannot round) or failed: tried again at the
            // next search, whose grouped statement meanwhile says what is wrong.
            kept->usable = false;
            kept->values = {};
        }
    }
    if (!kept->usable)
        return std::nullopt;
    const auto [from, to] = std::equal_range(kept->values.cbegin(), kept->values.cend(), std::pair(number, QVariant()),
                                             [](const auto& a, const auto& b) { return a.first < b.first; });
    QVariantList rows;
    rows.reserve(to - from);
    for (auto it = from; it != to; ++it)
        rows << it->second;
    return rows;
}

} // namespace web
