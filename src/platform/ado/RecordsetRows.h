#pragma once
// Rows of a recordset read in one block: the values of chosen fields only, for callers that
// turn every row into something else (appointments, exports) and need no field handles.

#include <QVariant>
#include <vector>

namespace ado {

class Recordset;

// The rows from the current one to the end (at most `maxRows` of them when that is not
// negative), each with the values of the fields at `positions` (-1: an empty value); leaves
// the recordset after the last row read. Error 3265 for a position the recordset does not
// have.
std::vector<std::vector<QVariant>> GetRows(Recordset& rs, const std::vector<int>& positions, long maxRows = -1);

} // namespace ado
