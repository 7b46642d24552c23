#pragma once
// Values of PostgreSQL's binary result format, turned into what the text format gives for
// them: binary results spare the server its number and date formatting, and the rows hold
// the same values either way.

#include "platform/ado/RowSet.h"

#include <cstdint>
#include <vector>

struct pg_result;

namespace ado::detail::pg {

// The object ids of the built-in types read here.
constexpr unsigned BoolOid = 16, ByteaOid = 17, NameOid = 19, Int8Oid = 20, Int2Oid = 21, Int4Oid = 23, TextOid = 25,
                   OidOid = 26, Float4Oid = 700, Float8Oid = 701, BpcharOid = 1042, VarcharOid = 1043, DateOid = 1082,
                   TimeOid = 1083, TimestampOid = 1114, NumericOid = 1700;

// How a result column's values are read.
enum class Decode : std::uint8_t {
    Text,
    Bool,
    Int2,
    Int4,
    Int8,
    Oid,
    Float4,
    Float8,
    Numeric,
    Bytea,
    Date,
    Time,
    Timestamp
};

// The decoding of a column of this type in binary results; Text for types read as their
// bytes (text, varchar, char, name, citext). False when the type is none of these: the
// statement then takes text results.
bool binaryDecode(unsigned oid, bool textLike, Decode& out);

// Adds one non-null binary value of `n` bytes at `v` (NUL-terminated, as libpq gives it)
// to the row, as the text form would. False, adding nothing, for a value the type cannot
// have: another size than the type's, a numeric shorter than its digits, a time of day
// outside the day.
bool addBinary(Decode decode, const char* v, int n, RowBuilder& row);

// Adds row `index` of a binary result, each field by its column's `decode`. False, with the
// field in `badColumn`, for a value its type cannot have.
bool addBinaryRow(const pg_result* r, int index, const std::vector<Decode>& decode, RowBuilder& row, int& badColumn);

} // namespace ado::detail::pg
