#pragma once
// The rows of a recordset, shared by its clones. Each row is one compact record in a
// chunked arena (a type byte and a varint or fixed payload per column, whole numbers and
// short texts behind one byte, texts as UTF-8), so a million rows cost little more than
// their data. Row ids never change; a deleted row keeps its id, which is what makes
// bookmarks stable.

#include "platform/ado/AdoTypes.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace ado::detail {

enum class RawKind : std::uint8_t { Null = 0, Integer = 1, Real = 2, Text = 3, Blob = 4, Empty = 5 };
// A text shorter than 128 bytes is stored behind one byte, ShortTextTag plus its length, in
// place of its kind and a length: most texts are names, cities and dates.
constexpr std::uint8_t ShortTextTag = 0x80;
// A whole number is stored behind one byte, WholeTag plus the number of bytes that follow
// (0 to 8, little-endian), and NegativeWholeTag for a negative one (its bits inverted):
// an id of up to 16 million takes 4 bytes in all.
constexpr std::uint8_t WholeTag = 0x40, NegativeWholeTag = 0x50;
// A real number that is a whole number of thousandths or coarser (prices, amounts,
// measures) and below 2^32 of them is stored as that count: DecimalTag plus 0x10 when
// negative, plus 4 times the places after the point (0 to 3), plus the number of bytes
// that follow less one (1 to 4, little-endian). 19.99 takes 3 bytes in place of 9. It is
// stored so only when it reads back as the very same double.
constexpr std::uint8_t DecimalTag = 0x60;
inline constexpr double DecimalScale[4] = {1, 10, 100, 1000};
inline double decimalReal(std::uint32_t count, int places, bool negative) {
    const double d = double(count) / DecimalScale[places];
    return negative ? -d : d;
}

// One stored value as the engine gave it, viewing the arena (valid until the row changes).
struct RawValue {
    RawKind kind = RawKind::Null;
    union {
        qint64 i = 0; // Integer
        double d; // Real
        const char* p; // Text, Blob: n bytes
    };
    qsizetype n = 0;
};

// `bytes` bytes of a number, little-endian.
inline std::uint64_t readLittleEndian(const char*& p, int bytes) {
    std::uint64_t u = 0;
    for (int b = 0; b < bytes; ++b)
        u |= std::uint64_t(std::uint8_t(p[b])) << (8 * b);
    p += bytes;
    return u;
}

inline qint64 unzigzag(std::uint64_t v) { return qint64(v >> 1) ^ -qint64(v & 1); }

inline std::uint64_t readVarint(const char*& p) {
    std::uint64_t v = std::uint8_t(*p++);
    if (v < 0x80) // lengths and small numbers: one byte
        return v;
    v &= 0x7f;
    int shift = 7;
    for (;;) {
        const auto b = std::uint8_t(*p++);
        v |= std::uint64_t(b & 0x7f) << shift;
        if (!(b & 0x80))
            return v;
        shift += 7;
    }
}

// Advances p past one stored value without reading it: a column is reached past the ones
// before it.
inline void skipValue(const char*& p) {
    const auto tag = std::uint8_t(*p++);
    if (tag >= ShortTextTag) {
        p += tag - ShortTextTag;
        return;
    }
    if (const int bytes = tag & 0x0f; (tag & 0xe0) == WholeTag && bytes <= 8) {
        p += bytes;
        return;
    }
    if ((tag & 0xe0) == DecimalTag) {
        p += (tag & 3) + 1;
        return;
    }
    switch (RawKind(tag)) {
        case RawKind::Integer:
            while (std::uint8_t(*p++) & 0x80) {
            }
            break;
        case RawKind::Real: p += sizeof(double); break;
        case RawKind::Text:
        case RawKind::Blob: {
            const auto n = qsizetype(readVarint(p));
            p += n;
            break;
        }
        default: break;
    }
}

// Reads one stored value at p into v and advances p past it. Inline: rows are read value
// by value wherever they are searched or walked.
inline void readValue(const char*& p, RawValue& v) {
    const auto tag = std::uint8_t(*p++);
    if (tag >= ShortTextTag) {
        v.kind = RawKind::Text;
        v.n = qsizetype(tag - ShortTextTag);
        v.p = p;
        p += v.n;
        return;
    }
    if (const int bytes = tag & 0x0f; (tag & 0xe0) == WholeTag && bytes <= 8) {
        const std::uint64_t u = readLittleEndian(p, bytes);
        v.kind = RawKind::Integer;
        v.i = tag >= NegativeWholeTag ? qint64(~u) : qint64(u);
        v.n = 0;
        return;
    }
    if ((tag & 0xe0) == DecimalTag) {
        const auto u = std::uint32_t(readLittleEndian(p, (tag & 3) + 1));
        v.kind = RawKind::Real;
        v.d = decimalReal(u, (tag >> 2) & 3, tag & 0x10);
        v.n = 0;
        return;
    }
    v.kind = RawKind(tag);
    switch (v.kind) {
        case RawKind::Integer:
            v.i = unzigzag(readVarint(p));
            v.n = 0;
            break;
        case RawKind::Real:
            std::memcpy(&v.d, p, sizeof v.d);
            v.n = 0;
            p += sizeof v.d;
            break;
        case RawKind::Text:
        case RawKind::Blob:
            v.n = qsizetype(readVarint(p));
            v.p = p;
            p += v.n;
            break;
        default:
            v.i = 0;
            v.n = 0;
            break;
    }
}

// Builds one encoded row, column by column in order. Adding a value is inline: rows are
// built once per row read from the engine.
class RowBuilder {
public:
    void clear() { m_size = 0; }
    void addNull() { addKind(RawKind::Null); }
    void addEmpty() { addKind(RawKind::Empty); }
    void addInteger(qint64 v) {
        reserve(1 + 8);
        const qsizetype tagAt = m_size++;
        const int bytes = putLittleEndian(v < 0 ? ~std::uint64_t(v) : std::uint64_t(v), 0);
        m_buf[size_t(tagAt)] = char((v < 0 ? NegativeWholeTag : WholeTag) + bytes);
    }
    void addReal(double v) {
        reserve(1 + qsizetype(sizeof v));
        const bool negative = std::signbit(v);
        for (int places = 0; places < 4; ++places) {
            const double scaled = (negative ? -v : v) * DecimalScale[places];
            if (!(scaled < 4294967295.5)) // and not a NaN
                break;
            const auto count = std::uint32_t(scaled + 0.5);
            const double back = decimalReal(count, places, negative);
            if (std::memcmp(&back, &v, sizeof v) != 0)
                continue;
            const qsizetype tagAt = m_size++;
            const int bytes = putLittleEndian(count, 1);
            m_buf[size_t(tagAt)] = char(DecimalTag + (negative ? 0x10 : 0) + 4 * places + bytes - 1);
            return;
        }
        m_buf[size_t(m_size++)] = char(RawKind::Real);
        std::memcpy(m_buf.data() + m_size, &v, sizeof v);
        m_size += qsizetype(sizeof v);
    }
    void addText(const char* utf8, qsizetype n) {
        if (n >= ShortTextTag) {
            addBytes(RawKind::Text, utf8, n);
            return;
        }
        reserve(1 + n);
        m_buf[size_t(m_size++)] = char(ShortTextTag + n);
        if (n > 0)
            std::memcpy(m_buf.data() + m_size, utf8, size_t(n));
        m_size += n;
    }
    void addBlob(const char* bytes, qsizetype n) { addBytes(RawKind::Blob, bytes, n); }
    void addRaw(const RawValue& v);
    const char* data() const { return m_buf.data(); }
    qsizetype size() const { return m_size; }

private:
    void addKind(RawKind kind) {
        reserve(1);
        m_buf[size_t(m_size++)] = char(kind);
    }
    void addBytes(RawKind kind, const char* bytes, qsizetype n) {
        reserve(1 + 10 + n);
        m_buf[size_t(m_size++)] = char(kind);
        putVarint(std::uint64_t(n));
        if (n > 0)
            std::memcpy(m_buf.data() + m_size, bytes, size_t(n));
        m_size += n;
    }
    // After reserve: the bytes `u` needs, at least `least`, little-endian; how many.
    int putLittleEndian(std::uint64_t u, int least) {
        int bytes = 0;
        for (; bytes < least || u; u >>= 8, ++bytes)
            m_buf[size_t(m_size++)] = char(u & 0xff);
        return bytes;
    }
    // After reserve: at most 10 bytes.
    void putVarint(std::uint64_t u) {
        while (u >= 0x80) {
            m_buf[size_t(m_size++)] = char(u | 0x80);
            u >>= 7;
        }
        m_buf[size_t(m_size++)] = char(u);
    }
    void reserve(qsizetype more) {
        if (m_size + more > qsizetype(m_buf.size()))
            m_buf.resize(size_t(std::max(2 * qsizetype(m_buf.size()), m_size + more + 64)));
    }
    std::vector<char> m_buf; // m_size bytes used
    qsizetype m_size = 0;
};

class RowSet {
    struct FreeChunk {
        qsizetype size = 0;
        void operator()(char* p) const;
    };
    using Chunk = std::unique_ptr<char, FreeChunk>;

    struct ChunkAhead;

public:
    // Where a reading's large chunks come from: those kept from row sets gone first, then
    // ones mapped and touched ahead by a helper thread, so that the reading meets no page
    // faults (fresh memory faults on first touch of each page).
    class ChunkSource {
    public:
        ChunkSource();
        ~ChunkSource();
        ChunkSource(const ChunkSource&) = delete;
        ChunkSource& operator=(const ChunkSource&) = delete;
        char* next(); // a chunk of LargeChunk bytes, freed by FreeChunk
        void stop(); // the reading is done: nothing more is made ahead

    private:
        std::unique_ptr<ChunkAhead> m_ahead;
    };

    // Rows encoded into a chunk of their own by a thread that reads them from the engine,
    // handed to the row set whole (adopt) while the rows before them are already read.
    class Batch {
    public:
        // False, taking nothing, when the row does not fit; an empty batch takes any row.
        bool add(const RowBuilder& row, ChunkSource& source);
        bool empty() const { return m_offsets.empty(); }

    private:
        friend class RowSet;
        Chunk m_chunk{nullptr, FreeChunk{0}};
        qsizetype m_size = 0;
        qsizetype m_used = 0;
        std::vector<quint32> m_offsets; // where each row starts in the chunk
    };

    explicit RowSet(std::vector<ColumnInfo> columns);
    ~RowSet();
    RowSet(const RowSet&) = delete;
    RowSet& operator=(const RowSet&) = delete;

    const std::vector<ColumnInfo>& columns() const { return m_columns; }
    std::vector<ColumnInfo>& columns() { return m_columns; }
    int columnCount() const { return int(m_columns.size()); }

    // Row ids run from 0 to idCount()-1; deleted ones stay counted.
    quint32 idCount() const { return m_refCount; }
    bool isDeleted(quint32 id) const { return ref(id) == Deleted; }
    bool anyDeleted() const { return m_deleted != 0; }
    quint32 append(const RowBuilder& row);
    // Appends a batch's rows after the others, under the next ids.
    void adopt(Batch&& batch);
    // The rows read from the engine are all in: no chunk is made ahead any more.
    void endOfRead();
    void replace(quint32 id, const RowBuilder& row);
    void remove(quint32 id);

    RawValue value(quint32 id, int column) const;
    void values(quint32 id, std::vector<RawValue>& out) const;

    // Reads a live row's values in column order, as far as a caller needs them.
    class Reader {
    public:
        Reader() = default;
        RawValue next() {
            RawValue v;
            readValue(m_p, v);
            return v;
        }
        void skip() { skipValue(m_p); }

    private:
        friend class RowSet;
        explicit Reader(const char* p) : m_p(p) {}
        const char* m_p = nullptr;
    };
    Reader reader(quint32 id) const { return Reader(rowStart(id)); }

    // Work on another thread reading these rows: `stop` is called, once, on the thread that
    // adds, replaces or removes a row, before it does, and ends the work before it returns.
    // The id is for removeReader once the work is done; told, a reader is removed already.
    quint64 addReader(std::function<void()> stop);
    void removeReader(quint64 id);

    // Changes whenever a row is added or deleted, so cursors know to refresh their order.
    quint64 version() const { return m_version; }
    // Changes whenever any row is added, replaced or deleted (for caches of decoded rows).
    quint64 changes() const { return m_changes; }
    // Bytes held by the arena and the row index (for the memory benchmark).
    qsizetype memoryUsed() const;

private:
    // A row's place in 2 bytes: how far it starts after the first row of its group of 16 ids,
    // whose start the group keeps beside them (the rows of a group are written one after
    // another). A row farther on (one written again later, a group across chunks, large
    // rows) has its start kept whole in m_far.
    static constexpr int GroupBits = 4;
    static constexpr quint16 Deleted = 0xffff, Far = 0xfffe;
    struct Group {
        const char* start;
        quint16 refs[1 << GroupBits];
    };
    quint64 store(const RowBuilder& row); // chunk << 32 | offset
    void place(quint32 id, quint64 at);
    const char* farStart(quint32 id) const { return m_far.at(id); }
    // Before any row changes: rows read on other threads are not changed under them.
    void beforeChange() {
        if (!m_readers.empty()) [[unlikely]]
            stopReaders();
    }
    void stopReaders();
    void reserveRefs(size_t count); // room for `count` more row ids
    quint16& ref(quint32 id) { return m_groups[id >> GroupBits].refs[id & ((1u << GroupBits) - 1)]; }
    quint16 ref(quint32 id) const { return m_groups[id >> GroupBits].refs[id & ((1u << GroupBits) - 1)]; }
    const char* rowStart(quint32 id) const {
        const Group& g = m_groups[id >> GroupBits];
        const quint16 ref = g.refs[id & ((1u << GroupBits) - 1)];
        if (ref >= Far) [[unlikely]]
            return farStart(id);
        return g.start + ref;
    }

    std::vector<ColumnInfo> m_columns;
    // Many rows read at once fill large chunks one after another.
    ChunkSource m_source;
    bool m_readDone = false;
    std::vector<Chunk> m_chunks;
    std::vector<qsizetype> m_chunkSizes;
    qsizetype m_used = 0; // bytes used in the last chunk
    // The places of the rows by group: few in the heap, grown by realloc; many in a mapping on
    // huge pages of `mapped` bytes, moved into a larger one as they grow (the move costs less
    // than faulting in every small page of a fresh block).
    struct FreeGroups {
        qsizetype mapped; // 0: from the heap (the unique_ptr value-initializes it)
        void operator()(Group* p) const;
    };
    std::unique_ptr<Group[], FreeGroups> m_groups;
    std::unordered_map<quint32, const char*> m_far; // the starts of rows far from their group, by id
    quint32 m_refCount = 0;
    quint32 m_refCapacity = 0;
    quint32 m_groupCount = 0; // groups whose start is set
    quint32 m_deleted = 0; // ids deleted
    quint64 m_version = 0;
    quint64 m_changes = 0;
    std::vector<std::pair<quint64, std::function<void()>>> m_readers; // by id
    quint64 m_lastReader = 0;
};

// Short texts of one column decoded lately, by their bytes: a column's values repeat
// often, and a copy of a decoded text costs no allocation. A column whose values rarely
// repeat (names, keys) stops looking after a trial and decodes each text straight away.
// A text it does not keep is decoded into the buffer of the last such text when nobody
// holds that any more (a walk drops each value before it reads the next): a name or key
// per row then costs no allocation.
class TextCache {
public:
    QVariant text(const char* utf8, qsizetype n);

private:
    QVariant lookUp(const char* utf8, qsizetype n); // a text the cache may take
    QVariant fresh(const char* utf8, qsizetype n); // a text it does not keep
    static constexpr qsizetype ReusedChars = 256; // a longer last text is not kept
    static constexpr qsizetype MaxBytes = 23;
    static constexpr int Trial = 512;
    static constexpr size_t Slots = 1024; // once walked
    struct Slot {
        std::uint8_t size = 0xff; // 0xff: empty
        char bytes[MaxBytes];
        QString text;
    };
    std::vector<Slot> m_slots;
    int m_lookups = 0;
    int m_hits = 0;
    bool m_off = false;
    QString m_last; // the last text fresh() made, while short
};

// What a column's stored values become as field values, resolved once from its ADO type so
// that reading a value costs no look at the type.
enum class ValueKind : std::uint8_t { Boolean, Whole, BigWhole, Real, Date, Binary, Text, Untyped };
ValueKind valueKind(const ColumnInfo& column);

// The value a field shows for a stored value, by the column's ADO type; texts through
// `texts` when given.
QVariant toVariant(const RawValue& raw, ValueKind kind, TextCache* texts = nullptr);
inline QVariant toVariant(const RawValue& raw, const ColumnInfo& column, TextCache* texts = nullptr) {
    return toVariant(raw, valueKind(column), texts);
}
// The stored value itself, untyped (texts as QString, bytes as QByteArray); used to bind
// original values back exactly as they were read.
QVariant rawToVariant(const RawValue& raw);
// Parses the date and time texts the engines give ("2003-12-31", "2003-12-31 10:00:00",
// "10:00:00", with T, fractions or a zone); an invalid QDateTime when it is none.
QDateTime parseDateText(const QString& text);

} // namespace ado::detail
