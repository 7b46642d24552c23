// The ADO type of a declared column type; shared by every engine.

#include "platform/ado/Backend.h"

#include <QRegularExpression>

namespace ado::detail {

namespace {
// Jet's size of a memo column; anything above 255 counts as long text for the program.
constexpr qint64 LongTextSize = 536870910;
// The largest signed 32-bit value.
constexpr qint64 LongBinarySize = 2147483647;

// Types without a numeric precision or scale keep the default 255 for them.
void set(ColumnInfo& c, int type, qint64 size, int precision = 255, int scale = 255) {
    c.type = type;
    c.definedSize = size;
    c.precision = precision;
    c.numericScale = scale;
    c.typeKnown = true;
}
} // namespace

// Fills in the type fields of `c` and leaves the others, such as key and nullable, as they are.
// Exact names are tried first and the substring rules last; moved up, the INT rule would also take
// BIGINT and SMALLINT.
void applyDeclaredType(const QString& declared, ColumnInfo& c) {
    // Splits "numeric(10,2)" into name, 10 and 2. The name part admits no digits, so INT4 or
    // FLOAT8 does not match and is taken whole as the name below.
    static const QRegularExpression re(
        QStringLiteral("^\\s*([A-Za-z_ ]*?)\\s*(?:\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\))?\\s*$"));
    const auto m = re.match(declared);
    const QString name = (m.hasMatch() ? m.captured(1) : declared).trimmed().toUpper();
    // -1 means no length was given. A number too large for an int reads as 0, and the tests for a1
    // > 0 treat both alike.
    const int a1 = m.hasMatch() && !m.captured(2).isEmpty() ? m.captured(2).toInt() : -1;
    const int a2 = m.hasMatch() && !m.captured(3).isEmpty() ? m.captured(3).toInt() : 0;
    if (name.isEmpty()) {
        set(c, adVarWChar, 255);
        // Has to come after set, which marks the type as known.
        c.typeKnown = false;
        return;
    }
    const auto is = [&](std::initializer_list<const char*> names) {
        for (const char* n : names)
            if (name == QLatin1String(n))
                return true;
        return false;
    };
    if (is({"BOOL", "BOOLEAN", "BIT", "YESNO", "LOGICAL"}))
        return set(c, adBoolean, 2);
    if (is({"TINYINT", "BYTE", "INT1"}))
        return set(c, adUnsignedTinyInt, 1, 3);
    if (is({"SMALLINT", "INT2", "SHORT"}))
        return set(c, adSmallInt, 2, 5);
    if (is({"BIGINT", "INT8", "BIGSERIAL"}))
        return set(c, adBigInt, 8, 19);
    // COUNTER and SERIAL give just the integer type here; autoIncrement is left to the caller.
    if (is({"INTEGER", "INT", "INT4", "LONG", "COUNTER", "AUTOINCREMENT", "SERIAL", "MEDIUMINT"}))
        return set(c, adInteger, 4, 10);
    if (is({"SINGLE", "FLOAT4"}))
        return set(c, adSingle, 4, 7);
    // REAL counts as eight bytes, as SQLite stores it; a caller that means a four-byte real passes
    // FLOAT4, as the ODBC engine does for SQL_REAL.
    if (is({"REAL", "DOUBLE", "DOUBLE PRECISION", "FLOAT", "FLOAT8"}))
        return set(c, adDouble, 8, 15);
    if (is({"MONEY", "CURRENCY", "SMALLMONEY"}))
        return set(c, adCurrency, 8, 19, 4);
    // NUMERIC(12,2) gives precision 12 and scale 2, NUMERIC(12) scale 0, and a bare NUMERIC 18 and
    // 0.
    if (is({"NUMERIC", "DECIMAL", "NUMBER"}))
        return set(c, adNumeric, 19, a1 > 0 ? a1 : 18, a1 > 0 ? a2 : 0);
    if (is({"DATE"}))
        return set(c, adDBDate, 6, 10);
    if (is({"TIME", "TIME WITHOUT TIME ZONE", "TIME WITH TIME ZONE"}))
        return set(c, adDBTime, 6, 8);
    if (is({"DATETIME", "TIMESTAMP", "SMALLDATETIME", "DATETIME2", "TIMESTAMP WITHOUT TIME ZONE",
            "TIMESTAMP WITH TIME ZONE", "TIMESTAMPTZ"}))
        return set(c, adDBTimeStamp, 16, 23, 3);
    if (is({"GUID", "UUID", "UNIQUEIDENTIFIER"}))
        return set(c, adGUID, 16);
    if (is({"BLOB", "IMAGE", "LONGBINARY", "BYTEA", "OLEOBJECT", "LONGVARBINARY"}))
        return set(c, adLongVarBinary, LongBinarySize);
    // BINARY(16) keeps its 16 bytes; without a length either name counts as a long binary.
    if (is({"BINARY", "VARBINARY"}))
        return a1 > 0 ? set(c, name == QLatin1String("BINARY") ? adBinary : adVarBinary, a1)
                      : set(c, adLongVarBinary, LongBinarySize);
    if (is({"TEXT", "MEMO", "LONGTEXT", "NTEXT", "CLOB", "LONGCHAR", "LONGVARCHAR", "NOTE"}))
        return set(c, adLongVarWChar, LongTextSize);
    // Without a length it is one character, as in standard SQL.
    if (is({"CHAR", "NCHAR", "CHARACTER", "BPCHAR"}))
        return set(c, adWChar, a1 > 0 ? a1 : 1);
    // VARCHAR(40) is a short text of 40, while a bare VARCHAR has no limit and so counts as long
    // text.
    if (is({"VARCHAR", "NVARCHAR", "CHARACTER VARYING", "VARYING CHARACTER", "NATIONAL VARCHAR", "STRING"}))
        return a1 > 0 ? set(c, adVarWChar, a1) : set(c, adLongVarWChar, LongTextSize);
    // Case-insensitive text (citext) has its length from its check, where one holds it; without
    // one it counts as a short text.
    if (is({"CITEXT", "NAME"}))
        return set(c, adVarWChar, a1 > 0 ? a1 : 255);
    // SQLite's own rule: a type naming INT holds whole numbers.
    if (name.contains(QLatin1String("INT")))
        return set(c, adInteger, 4, 10);
    // Catches names not listed above: TINYTEXT becomes long text, NATIVE CHARACTER(70) a text of
    // 70. What is left after this counts as a text of 255.
    if (name.contains(QLatin1String("CHAR")) || name.contains(QLatin1String("TEXT")))
        return a1 > 0 ? set(c, adVarWChar, a1) : set(c, adLongVarWChar, LongTextSize);
    set(c, adVarWChar, 255);
}

} // namespace ado::detail
