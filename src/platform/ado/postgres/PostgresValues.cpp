#include "platform/ado/postgres/PostgresValues.h"

#include <QByteArray>
#include <libpq-fe.h>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

namespace ado::detail::pg {

namespace {

std::uint16_t be16(const char* p) { return std::uint16_t(std::uint16_t(std::uint8_t(p[0])) << 8 | std::uint8_t(p[1])); }
std::uint32_t be32(const char* p) { return std::uint32_t(be16(p)) << 16 | be16(p + 2); }
std::uint64_t be64(const char* p) { return std::uint64_t(be32(p)) << 32 | be32(p + 4); }

constexpr qint64 UsecsPerDay = 86400000000;
constexpr int EpochJulianDay = 2451545; // 2000-01-01, where the server's dates count from

// Year, month and day of a Julian day number, by the server's own rule (year 0 is 1 BC).
void julianToDate(int jd, int& year, int& month, int& day) {
    unsigned julian = unsigned(jd) + 32044;
    unsigned quad = julian / 146097;
    const unsigned extra = (julian - quad * 146097) * 4 + 3;
    julian += 60 + quad * 3 + extra / 146097;
    quad = julian / 1461;
    julian -= quad * 1461;
    int y = int(julian * 4 / 1461);
    julian = ((y != 0) ? ((julian + 305) % 365) : ((julian + 306) % 366)) + 123;
    y += int(quad * 4);
    year = y - 4800;
    quad = julian * 2141 / 65536;
    day = int(julian - 7834 * quad / 256);
    month = int((quad + 10) % 12 + 1);
}

// Writes v with at least `width` digits at p; returns the end.
char* putDigits(char* p, std::uint64_t v, int width) {
    char tmp[24];
    int n = 0;
    do {
        tmp[n++] = char('0' + v % 10);
        v /= 10;
    } while (v);
    while (n < width)
        tmp[n++] = '0';
    while (n)
        *p++ = tmp[--n];
    return p;
}

// Two digits of v (below 100) at p.
char* putTwo(char* p, int v) {
    p[0] = char('0' + v / 10);
    p[1] = char('0' + v % 10);
    return p + 2;
}

// "yyyy-MM-dd" of a day counted from 2000-01-01; " BC" goes after the time, as the server
// writes it. A column's dates repeat their day often: the last one is kept per thread.
char* putDate(char* p, qint64 days, bool& bc) {
    struct Last {
        qint64 days = std::numeric_limits<qint64>::min();
        char text[16];
        int size = 0;
        bool bc = false;
    };
    static thread_local Last last;
    if (days != last.days) {
        int y, m, d;
        julianToDate(int(days + EpochJulianDay), y, m, d);
        last.bc = y <= 0;
        char* e = putDigits(last.text, std::uint64_t(last.bc ? 1 - y : y), 4);
        *e++ = '-';
        e = putTwo(e, m);
        *e++ = '-';
        last.size = int(putTwo(e, d) - last.text);
        last.days = days;
    }
    bc = last.bc;
    return std::copy_n(last.text, last.size, p);
}

// "HH:mm:ss" and the microseconds, if any, without trailing zeros.
char* putTime(char* p, qint64 usecs) {
    const qint64 secs = usecs / 1000000;
    int fraction = int(usecs % 1000000);
    p = putTwo(p, int(secs / 3600)); // 24 at most
    *p++ = ':';
    p = putTwo(p, int(secs / 60 % 60));
    *p++ = ':';
    p = putTwo(p, int(secs % 60));
    if (fraction) {
        int width = 6;
        while (fraction % 10 == 0) {
            fraction /= 10;
            --width;
        }
        *p++ = '.';
        p = putDigits(p, std::uint64_t(fraction), width);
    }
    return p;
}

void addTimestamp(qint64 usecs, RowBuilder& row) {
    if (usecs == std::numeric_limits<qint64>::max() || usecs == std::numeric_limits<qint64>::min()) {
        const char* text = usecs > 0 ? "infinity" : "-infinity";
        row.addText(text, qsizetype(std::strlen(text)));
        return;
    }
    qint64 days = usecs / UsecsPerDay, time = usecs % UsecsPerDay;
    if (time < 0) {
        time += UsecsPerDay;
        --days;
    }
    char buf[48];
    bool bc = false;
    char* p = putDate(buf, days, bc);
    *p++ = ' ';
    p = putTime(p, time);
    if (bc)
        p = std::copy_n(" BC", 3, p);
    row.addText(buf, p - buf);
}

void addDate(qint32 days, RowBuilder& row) {
    if (days == std::numeric_limits<qint32>::max() || days == std::numeric_limits<qint32>::min()) {
        const char* text = days > 0 ? "infinity" : "-infinity";
        row.addText(text, qsizetype(std::strlen(text)));
        return;
    }
    char buf[24];
    bool bc = false;
    char* p = putDate(buf, days, bc);
    if (bc)
        p = std::copy_n(" BC", 3, p);
    row.addText(buf, p - buf);
}

// A numeric as the server writes it: base-10000 digits from `weight`, `dscale` decimals.
// False when the value is shorter than its header and digits.
bool addNumeric(const char* v, int n, RowBuilder& row) {
    if (n < 8)
        return false;
    const int digits = qint16(be16(v)), weight = qint16(be16(v + 2)), sign = be16(v + 4), dscale = be16(v + 6);
    const char* special = sign == 0xC000 ? "NaN" : sign == 0xD000 ? "Infinity" : sign == 0xF000 ? "-Infinity" : nullptr;
    if (!special && (digits < 0 || n < 8 + 2 * digits))
        return false;
    if (special) {
        row.addText(special, qsizetype(std::strlen(special)));
        return true;
    }
    const auto digit = [&](int i) { return i >= 0 && i < digits ? int(be16(v + 8 + 2 * i)) : 0; };
    QByteArray text;
    text.reserve(4 * (std::max(weight, 0) + 1) + dscale + 3);
    // Appends the four decimal digits of base-10000 digit i, the first `skip` of them left out.
    const auto append = [&](int i, int skip) {
        const int dig = digit(i);
        const char four[4] = {char('0' + dig / 1000), char('0' + dig / 100 % 10), char('0' + dig / 10 % 10),
                              char('0' + dig % 10)};
        text.append(four + skip, 4 - skip);
    };
    if (sign == 0x4000)
        text += '-';
    int d = 0;
    if (weight < 0) {
        d = weight + 1;
        text += '0';
    } else {
        const int first = digit(0); // written without leading zeros
        append(0, first >= 1000 ? 0 : first >= 100 ? 1 : first >= 10 ? 2 : 3);
        for (d = 1; d <= weight; ++d)
            append(d, 0);
    }
    if (dscale > 0) {
        text += '.';
        const qsizetype end = text.size() + dscale;
        for (int i = 0; i < dscale; ++d, i += 4)
            append(d, 0);
        text.truncate(end);
    }
    row.addText(text.constData(), text.size());
    return true;
}

// The size a value of the decoding has; 0 for those of any size.
int fixedSize(Decode decode) {
    switch (decode) {
        case Decode::Bool: return 1;
        case Decode::Int2: return 2;
        case Decode::Int4:
        case Decode::Oid:
        case Decode::Float4:
        case Decode::Date: return 4;
        case Decode::Int8:
        case Decode::Float8:
        case Decode::Time:
        case Decode::Timestamp: return 8;
        case Decode::Text:
        case Decode::Bytea:
        case Decode::Numeric: return 0;
    }
    return 0;
}

// One value, inline in the loop over a row's fields.
inline bool decodeBinary(Decode decode, const char* v, int n, RowBuilder& row) {
    if (const int size = fixedSize(decode); size != 0 && n != size)
        return false;
    switch (decode) {
        case Decode::Text: row.addText(v, n); return true;
        case Decode::Bytea: row.addBlob(v, n); return true;
        case Decode::Bool: row.addInteger(*v ? 1 : 0); return true;
        case Decode::Int2: row.addInteger(qint16(be16(v))); return true;
        case Decode::Int4: row.addInteger(qint32(be32(v))); return true;
        case Decode::Int8: row.addInteger(qint64(be64(v))); return true;
        case Decode::Oid: row.addInteger(be32(v)); return true;
        case Decode::Float4: {
            // Through its shortest text, as the text form reads: 1.1 stays 1.1, not 1.100000023841858.
            const std::uint32_t bits = be32(v);
            float f;
            std::memcpy(&f, &bits, sizeof f);
            char text[32];
            const auto end = std::to_chars(text, text + sizeof text, f).ptr;
            double d = f;
            std::from_chars(text, end, d);
            row.addReal(d);
            return true;
        }
        case Decode::Float8: {
            const std::uint64_t bits = be64(v);
            double d;
            std::memcpy(&d, &bits, sizeof d);
            row.addReal(d);
            return true;
        }
        case Decode::Numeric: return addNumeric(v, n, row);
        case Decode::Date: addDate(qint32(be32(v)), row); return true;
        case Decode::Time: {
            // A time of day runs from 00:00:00 to 24:00:00.
            const qint64 usecs = qint64(be64(v));
            if (usecs < 0 || usecs > UsecsPerDay)
                return false;
            char buf[24];
            row.addText(buf, putTime(buf, usecs) - buf);
            return true;
        }
        case Decode::Timestamp: addTimestamp(qint64(be64(v)), row); return true;
    }
    return false;
}

} // namespace

bool binaryDecode(unsigned oid, bool textLike, Decode& out) {
    switch (oid) {
        case BoolOid: out = Decode::Bool; return true;
        case ByteaOid: out = Decode::Bytea; return true;
        case Int8Oid: out = Decode::Int8; return true;
        case Int2Oid: out = Decode::Int2; return true;
        case Int4Oid: out = Decode::Int4; return true;
        case OidOid: out = Decode::Oid; return true;
        case Float4Oid: out = Decode::Float4; return true;
        case Float8Oid: out = Decode::Float8; return true;
        case NumericOid: out = Decode::Numeric; return true;
        case DateOid: out = Decode::Date; return true;
        case TimeOid: out = Decode::Time; return true;
        case TimestampOid: out = Decode::Timestamp; return true;
        case NameOid:
        case TextOid:
        case BpcharOid:
        case VarcharOid: out = Decode::Text; return true;
        default: break;
    }
    out = Decode::Text;
    return textLike;
}

bool addBinary(Decode decode, const char* v, int n, RowBuilder& row) { return decodeBinary(decode, v, n, row); }

bool addBinaryRow(const PGresult* r, int index, const std::vector<Decode>& decode, RowBuilder& row, int& badColumn) {
    const int fields = int(decode.size());
    for (int c = 0; c < fields; ++c) {
        // A null has length 0, so only an empty value needs asking whether it is one.
        const int n = PQgetlength(r, index, c);
        if (n == 0 && PQgetisnull(r, index, c)) {
            row.addNull();
        } else if (!decodeBinary(decode[size_t(c)], PQgetvalue(r, index, c), n, row)) {
            badColumn = c;
            return false;
        }
    }
    return true;
}

} // namespace ado::detail::pg
