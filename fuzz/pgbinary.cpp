// PostgreSQL binary result values: the first byte picks the column's type, the rest is
// the value as the server sends it. The value is stored in a row as the backend does and
// read back as every kind of field.

#include "FuzzSupport.h"

#include "platform/ado/RowSet.h"
#include "platform/ado/postgres/PostgresValues.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ado::detail;
    fuzz::init();
    if (size < 1)
        return 0;
    static const unsigned types[] = {pg::BoolOid,   pg::ByteaOid,  pg::NameOid,      pg::Int8Oid,
                                     pg::Int2Oid,   pg::Int4Oid,   pg::TextOid,      pg::OidOid,
                                     pg::Float4Oid, pg::Float8Oid, pg::BpcharOid,    pg::VarcharOid,
                                     pg::DateOid,   pg::TimeOid,   pg::TimestampOid, pg::NumericOid};
    const unsigned oid = types[data[0] % std::size(types)];
    pg::Decode decode;
    if (!pg::binaryDecode(oid, false, decode))
        return 0;
    // libpq ends every value with a NUL.
    const QByteArray value = fuzz::bytes(data + 1, size - 1);
    RowBuilder row;
    if (!pg::addBinary(decode, value.constData(), int(value.size()), row))
        return 0;
    RowSet rows({ado::ColumnInfo()});
    const quint32 id = rows.append(row);
    const RawValue raw = rows.value(id, 0);
    for (const ValueKind kind : {ValueKind::Boolean, ValueKind::Whole, ValueKind::BigWhole, ValueKind::Real,
                                 ValueKind::Date, ValueKind::Binary, ValueKind::Text, ValueKind::Untyped})
        toVariant(raw, kind);
    rawToVariant(raw);
    return 0;
}
