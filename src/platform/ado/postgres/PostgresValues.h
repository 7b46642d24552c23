#pragma once
// Values of PostgreSQL's binary result format, turned into what the text format gives for
// them: binary results spare the server its number and date formatting, and the rows hold
// the same values either way.

#include "platform/ado/RowSet.h"

#include <cstdint>

namespace ado::detail::pg {

// How a result column's values are read.
enum class Decode : std::uint8_t { Text, Bool, Int2, Int4, Int8, Oid, Float4, Float8, Numeric, Bytea, Date, Time, Timestamp };

// The decoding of a column of this type in binary results; Text for types read as their
// bytes (text, varchar, char, name, citext). False when the type is none of these: the
// statement then takes text results.
bool binaryDecode(unsigned oid, bool textLike, Decode& out);

// Adds one non-null binary value of `n` bytes at `v` to the row, as the text form would.
void addBinary(Decode decode, const char* v, int n, RowBuilder& row);

} // namespace ado::detail::pg
