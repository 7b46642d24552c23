/*
 * Copies rows from the current one onward into a vector of rows, moving the cursor as it goes, so
 * a later call continues where this one stopped.
 */
#include "platform/ado/RecordsetRows.h"

#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"

#include <algorithm>
#include <optional>

namespace ado {

std::vector<std::vector<QVariant>> GetRows(Recordset& rs, const std::vector<int>& positions, long maxRows) {
    std::vector<std::optional<Field>> fields;
    fields.reserve(positions.size());
    // A negative position keeps its place in each row as an empty value.
    for (int p : positions)
        fields.push_back(p >= 0 ? std::optional<Field>(rs.Fields(p)) : std::nullopt);
    std::vector<std::vector<QVariant>> rows;
    // Only sizes the reservation; at BOF or EOF it is skipped.
    if (rs.RecordCount() > 0 && rs.AbsolutePosition() > 0) {
        const long left = rs.RecordCount() - rs.AbsolutePosition() + 1;
        rows.reserve(size_t(maxRows >= 0 ? std::min(left, maxRows) : left));
    }
    // A negative maxRows means all the remaining rows; 0 copies none and does not move.
    while (!rs.IsEOF() && (maxRows < 0 || long(rows.size()) < maxRows)) {
        std::vector<QVariant> row(positions.size());
        for (size_t i = 0; i < positions.size(); ++i)
            if (positions[i] >= 0)
                row[i] = fields[i]->Value();
        rows.push_back(std::move(row));
        rs.MoveNext();
    }
    return rows;
}

} // namespace ado
