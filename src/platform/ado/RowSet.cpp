#include "platform/ado/RowSet.h"

#include "platform/ado/HugePages.h"

#include "platform/vb/DateTime.h"
#include "platform/vb/Variant.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <sys/mman.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace ado::detail {

namespace {
constexpr qsizetype FirstChunk = qsizetype(1) << 14, LargeChunk = qsizetype(1) << 21;

// A large chunk mapped on its own, on a boundary of its size, on huge pages: one huge page
// takes the fault of 512 small ones.
char* mapChunk(qsizetype size) { return mapOnHugePages(size_t(size)); }
void populate(char* p, qsizetype size) { faultIn(p, size_t(size)); }

// A chunk of the arena, filled before it is read; a large one is mapped on its own.
char* allocateChunk(qsizetype size) {
    char* p = size < LargeChunk ? static_cast<char*>(std::malloc(size_t(size))) : mapChunk(size);
    if (!p)
        throw std::bad_alloc();
    return p;
}
} // namespace

namespace {
// Large chunks of row sets gone, kept for the rows read next (a view loaded again, another
// catalog): on first touch every page of fresh memory faults, which on some machines costs
// more than reading the rows, and a kept chunk costs nothing. At most KeptChunks are kept,
// and only for a moment: the next read comes with the same click, and chunks left untaken
// go back to the system, so that a large catalog left leaves no memory behind.
class KeptChunks {
public:
    char* take() {
        const std::lock_guard lock(m_mutex);
        if (m_kept.empty())
            return nullptr;
        char* p = m_kept.back();
        m_kept.pop_back();
        return p;
    }
    // Keeps a chunk let go, or gives it back off the caller's thread; false when no thread
    // can do that (the caller gives it back itself).
    bool keep(char* p) {
        const std::lock_guard lock(m_mutex);
        if (!giverRunning())
            return false;
        if (m_kept.size() < Most) {
            m_kept.push_back(p);
            m_until = std::chrono::steady_clock::now() + KeptFor;
        } else {
            m_gone.push_back(p);
        }
        m_wake.notify_one();
        return true;
    }

private:
    static constexpr size_t Most = 128; // 256 MiB: a million rows of a wide table
    static constexpr std::chrono::milliseconds KeptFor{500};
    // A thread of its own gives the chunks back: unmapping a large row set's chunks stood
    // the window still when a catalog was left.
    bool giverRunning() {
        if (!m_giverStarted) {
            m_giverStarted = true;
            try {
                std::thread([this] { giveBack(); }).detach();
                m_giverRuns = true;
            } catch (const std::system_error&) {
                m_giverRuns = false;
            }
        }
        return m_giverRuns;
    }
    void giveBack() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            if (!m_kept.empty() && std::chrono::steady_clock::now() >= m_until) {
                m_gone.insert(m_gone.end(), m_kept.begin(), m_kept.end());
                m_kept.clear();
            }
            if (m_gone.empty()) {
                if (m_kept.empty())
                    m_wake.wait(lock);
                else
                    m_wake.wait_until(lock, m_until);
                continue;
            }
            std::vector<char*> gone;
            gone.swap(m_gone);
            lock.unlock();
            for (char* p : gone)
                munmap(p, size_t(LargeChunk));
            lock.lock();
        }
    }
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::chrono::steady_clock::time_point m_until;
    std::vector<char*> m_kept, m_gone;
    bool m_giverStarted = false, m_giverRuns = false;
};

KeptChunks& keptChunks() {
    static auto* kept = new KeptChunks; // never destroyed: row sets may go after static destruction
    return *kept;
}
} // namespace

void RowSet::FreeChunk::operator()(char* p) const {
    if (size < LargeChunk)
        std::free(p);
    else if (size != LargeChunk || !keptChunks().keep(p))
        munmap(p, size_t(size));
}

struct RowSet::ChunkAhead {
    char* made = nullptr; // nullptr when the mapping failed
    std::thread maker;

    ChunkAhead() {
        maker = std::thread([this] {
            if (char* p = mapChunk(LargeChunk)) {
                populate(p, LargeChunk);
                made = p;
            }
        });
    }
    ~ChunkAhead() {
        if (char* p = take())
            FreeChunk{LargeChunk}(p);
    }
    char* take() {
        if (maker.joinable())
            maker.join();
        return std::exchange(made, nullptr);
    }
};

RowSet::ChunkSource::ChunkSource() = default;
RowSet::ChunkSource::~ChunkSource() = default;

char* RowSet::ChunkSource::next() {
    if (char* kept = keptChunks().take())
        return kept;
    char* made = m_ahead ? m_ahead->take() : nullptr;
    try {
        m_ahead = std::make_unique<ChunkAhead>();
    } catch (const std::system_error&) {
        m_ahead.reset(); // no thread to spare: the chunks are made here
    }
    return made ? made : allocateChunk(LargeChunk);
}

void RowSet::ChunkSource::stop() { m_ahead.reset(); }

namespace {
RawValue readValue(const char*& p) {
    RawValue v;
    readValue(p, v);
    return v;
}
} // namespace

void RowBuilder::addRaw(const RawValue& v) {
    switch (v.kind) {
        case RawKind::Integer: addInteger(v.i); break;
        case RawKind::Real: addReal(v.d); break;
        case RawKind::Text: addText(v.p, v.n); break;
        case RawKind::Blob: addBlob(v.p, v.n); break;
        case RawKind::Empty: addEmpty(); break;
        case RawKind::Null: addNull(); break;
    }
}

RowSet::RowSet(std::vector<ColumnInfo> columns) : m_columns(std::move(columns)) {}

RowSet::~RowSet() = default;

void RowSet::endOfRead() {
    m_source.stop();
    m_readDone = true;
    // A chunk made ahead has all its pages: those the rows did not reach are given back.
    if (!m_chunks.empty() && m_chunkSizes.back() == LargeChunk) {
        const qsizetype page = sysconf(_SC_PAGESIZE), used = (m_used + page - 1) / page * page;
        if (used < LargeChunk)
            madvise(m_chunks.back().get() + used, size_t(LargeChunk - used), MADV_DONTNEED);
    }
}

quint64 RowSet::store(const RowBuilder& row) {
    const qsizetype n = row.size();
    if (m_chunks.empty() || m_used + n > m_chunkSizes.back()) {
        // Chunks grow with the rows: a few rows take little, and a million take few large
        // chunks, which the kernel may back with huge pages (far fewer faults on first touch).
        const qsizetype grown = m_chunkSizes.empty() ? FirstChunk : std::min(2 * m_chunkSizes.back(), LargeChunk);
        const qsizetype size = std::max(grown, n);
        char* made = size == LargeChunk && !m_readDone ? m_source.next() : allocateChunk(size);
        m_chunks.push_back(Chunk(made, FreeChunk{size}));
        m_chunkSizes.push_back(size);
        m_used = 0;
    }
    std::memcpy(m_chunks.back().get() + m_used, row.data(), size_t(n));
    const quint64 ref = (quint64(m_chunks.size() - 1) << 32) | quint64(m_used);
    m_used += n;
    return ref;
}

void RowSet::FreeGroups::operator()(Group* p) const {
    if (mapped)
        munmap(p, size_t(mapped));
    else
        std::free(p);
}

void RowSet::reserveRefs(size_t count) {
    if (m_refCount + count <= m_refCapacity)
        return;
    constexpr size_t MostIds = ~quint32(0) & ~((quint32(1) << GroupBits) - 1);
    size_t capacity = m_refCapacity ? size_t(m_refCapacity) : 256;
    while (capacity < m_refCount + count)
        capacity *= 2;
    capacity = std::min(capacity, MostIds);
    if (capacity < m_refCount + count)
        throw std::bad_alloc();
    const size_t bytes = (capacity >> GroupBits) * sizeof(Group), used = m_groupCount * sizeof(Group);
    if (bytes < size_t(LargeChunk)) {
        void* grown = std::realloc(m_groups.get(), bytes);
        if (!grown)
            throw std::bad_alloc();
        (void)m_groups.release();
        m_groups.reset(static_cast<Group*>(grown));
    } else {
        const qsizetype size = qsizetype((bytes + size_t(LargeChunk) - 1) & ~size_t(LargeChunk - 1));
        char* p = mapChunk(size);
        if (!p)
            throw std::bad_alloc();
        const qsizetype had = m_groups.get_deleter().mapped;
        // A mapping moves into the start of the larger one with its pages as they are: no
        // copy, and never the old and the new resident at once. A heap block is copied.
        if (had && mremap(m_groups.get(), size_t(had), size_t(had), MREMAP_MAYMOVE | MREMAP_FIXED, p) != MAP_FAILED)
            (void)m_groups.release();
        else if (used)
            std::memcpy(p, m_groups.get(), used);
        m_groups = std::unique_ptr<Group[], FreeGroups>(reinterpret_cast<Group*>(p), FreeGroups{size});
        capacity = std::min((size_t(size) / sizeof(Group)) << GroupBits, MostIds);
    }
    m_refCapacity = quint32(capacity);
}

void RowSet::place(quint32 id, quint64 at) {
    const char* p = m_chunks[size_t(at >> 32)].get() + quint32(at);
    Group& g = m_groups[id >> GroupBits];
    if (id >> GroupBits == m_groupCount) {
        g.start = p; // the group's first row: ids are placed in order
        ++m_groupCount;
    }
    // How far it lies after its group's first row, by address: chunks lie anywhere.
    const auto from = reinterpret_cast<std::uintptr_t>(g.start), to = reinterpret_cast<std::uintptr_t>(p);
    quint16& r = g.refs[id & ((1u << GroupBits) - 1)];
    if (to >= from && to - from < Far) {
        r = quint16(to - from);
    } else {
        r = Far;
        m_far[id] = p;
    }
}

quint64 RowSet::addReader(std::function<void()> stop) {
    m_readers.emplace_back(++m_lastReader, std::move(stop));
    return m_lastReader;
}

void RowSet::removeReader(quint64 id) {
    std::erase_if(m_readers, [id](const auto& reader) { return reader.first == id; });
}

void RowSet::stopReaders() {
    // Taken out first: a reader told ends its work, and with it its watch, meanwhile.
    const auto readers = std::exchange(m_readers, {});
    for (const auto& reader : readers)
        reader.second();
}

quint32 RowSet::append(const RowBuilder& row) {
    beforeChange();
    if (m_refCount == m_refCapacity)
        reserveRefs(1);
    place(m_refCount, store(row));
    ++m_version;
    ++m_changes;
    return m_refCount++;
}

bool RowSet::Batch::add(const RowBuilder& row, ChunkSource& source) {
    const qsizetype n = row.size();
    if (!m_chunk) {
        m_size = std::max(LargeChunk, n);
        m_chunk = Chunk(m_size == LargeChunk ? source.next() : allocateChunk(m_size), FreeChunk{m_size});
    } else if (m_used + n > m_size) {
        return false;
    }
    std::memcpy(m_chunk.get() + m_used, row.data(), size_t(n));
    m_offsets.push_back(quint32(m_used));
    m_used += n;
    return true;
}

void RowSet::adopt(Batch&& batch) {
    if (batch.empty())
        return;
    beforeChange();
    reserveRefs(batch.m_offsets.size());
    const quint64 chunk = quint64(m_chunks.size()) << 32;
    m_chunks.push_back(std::move(batch.m_chunk));
    m_chunkSizes.push_back(batch.m_size);
    m_used = batch.m_size; // rows written later go to a chunk of their own
    for (const quint32 offset : batch.m_offsets)
        place(m_refCount++, chunk | offset);
    batch.m_offsets.clear();
    ++m_version;
    ++m_changes;
}

// A changed row is written anew; its old bytes stay unused in the arena.
void RowSet::replace(quint32 id, const RowBuilder& row) {
    beforeChange();
    if (ref(id) == Far)
        m_far.erase(id);
    place(id, store(row));
    ++m_changes;
}

void RowSet::remove(quint32 id) {
    beforeChange();
    quint16& r = ref(id);
    if (r == Far)
        m_far.erase(id);
    if (r != Deleted)
        ++m_deleted;
    r = Deleted;
    ++m_version;
    ++m_changes;
}

RawValue RowSet::value(quint32 id, int column) const {
    if (isDeleted(id))
        return {};
    const char* p = rowStart(id);
    for (int c = 0; c < column; ++c)
        skipValue(p);
    return readValue(p);
}

void RowSet::values(quint32 id, std::vector<RawValue>& out) const {
    const size_t n = m_columns.size();
    if (out.size() != n)
        out.resize(n);
    if (isDeleted(id)) {
        std::fill(out.begin(), out.end(), RawValue{});
        return;
    }
    const char* p = rowStart(id);
    RawValue* v = out.data();
    for (size_t c = 0; c < n; ++c)
        readValue(p, v[c]);
}

qsizetype RowSet::memoryUsed() const {
    qsizetype total = qsizetype((m_refCapacity >> GroupBits) * sizeof(Group));
    for (qsizetype s : m_chunkSizes)
        total += s;
    return total;
}

namespace {
// Texts of at most 23 bytes (the text cache's, dates) are read as at most three words, which
// may overlap (a short text is read whole at both ends).
inline void shortWords(const char* p, qsizetype n, std::uint64_t w[3]) {
    w[0] = w[1] = w[2] = 0;
    if (n >= 8) {
        std::memcpy(&w[0], p, 8);
        std::memcpy(&w[1], p + n - 8, 8);
        if (n > 16)
            std::memcpy(&w[2], p + 8, 8);
    } else if (n >= 4) {
        std::uint32_t a, b;
        std::memcpy(&a, p, 4);
        std::memcpy(&b, p + n - 4, 4);
        w[0] = a | std::uint64_t(b) << 32;
    } else if (n > 0) {
        w[0] = std::uint64_t(std::uint8_t(p[0])) | std::uint64_t(std::uint8_t(p[n / 2])) << 8 |
            std::uint64_t(std::uint8_t(p[n - 1])) << 16;
    }
}

inline std::uint64_t textHash(const std::uint64_t w[3], qsizetype n) {
    constexpr std::uint64_t Mix = 0x9E3779B97F4A7C15ull;
    std::uint64_t h = (w[0] ^ std::uint64_t(n)) * Mix;
    h = (h ^ (h >> 29) ^ w[1]) * Mix;
    h = (h ^ (h >> 29) ^ w[2]) * Mix;
    return h ^ (h >> 32);
}

inline std::uint64_t textHash(const char* utf8, qsizetype n) {
    std::uint64_t w[3];
    shortWords(utf8, n, w);
    return textHash(w, n);
}

// The number two ASCII digits at p write; -1 when either is no digit.
Q_ALWAYS_INLINE int twoDigits(const char* p) {
    const unsigned tens = unsigned(p[0]) - unsigned('0'), ones = unsigned(p[1]) - unsigned('0');
    return tens > 9 || ones > 9 ? -1 : int(tens * 10 + ones);
}

// Dates are wall-clock values made as local date-times, in the zone fixed for the run (so
// a miss costs no look at the zone file). Making one still costs the C library's mktime, so
// each thread keeps the ones it made in a small open-addressed table, by their text: a
// column of dates repeats its values often, the same text always makes the same date-time,
// and a text found again needs no reading of its digits.
[[maybe_unused]] const bool zonePinned = vb::PinLocalZone();

struct MadeDate {
    std::uint64_t words[3] = {}; // the text as shortWords reads it; all 0: empty (no date text reads so)
    QDateTime value;
};
constexpr size_t DateSlots = size_t(1) << 14, DateProbes = 8;

Q_DECL_COLD_FUNCTION MadeDate* newDateTable();

// The thread's table, reached without a call: a walk looks a date up for every date it reads.
thread_local MadeDate* dateTable __attribute__((tls_model("initial-exec"))) = nullptr;

MadeDate* newDateTable() {
    struct Owned {
        std::vector<MadeDate> made = std::vector<MadeDate>(DateSlots);
        ~Owned() { dateTable = nullptr; }
    };
    static thread_local Owned owned; // freed with its thread
    return owned.made.data();
}

// The date-time `y`-`mo`-`d` `h`:`mi`:`sec` makes; invalid when it names none.
QDateTime localDateTime(int y, int mo, int d, int h, int mi, int sec) {
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || sec > 59)
        return {};
    const QDate date(y, mo, d);
    const QTime time(h, mi, sec);
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

// "yyyy-MM-dd" optionally followed by " HH:mm:ss" or "THH:mm:ss", read straight from the
// bytes: the form SQLite texts and PostgreSQL timestamps take, and the common case.
Q_DECL_COLD_FUNCTION QDateTime readDate(const char* p, qsizetype n) {
    if (p[4] != '-' || p[7] != '-')
        return {};
    const int century = twoDigits(p), year = twoDigits(p + 2), mo = twoDigits(p + 5), d = twoDigits(p + 8);
    if ((century | year | mo | d) < 0)
        return {};
    const int y = century * 100 + year;
    int h = 0, mi = 0, sec = 0;
    if (n == 19) {
        if ((p[10] != ' ' && p[10] != 'T') || p[13] != ':' || p[16] != ':')
            return {};
        h = twoDigits(p + 11);
        mi = twoDigits(p + 14);
        sec = twoDigits(p + 17);
        if ((h | mi | sec) < 0)
            return {};
    }
    return localDateTime(y, mo, d, h, mi, sec);
}

// The date-time of a text in the common form, from the thread's table; nullptr when the text
// is in no such form. Valid until the thread makes the next one: the caller copies it once.
const QDateTime* fastDate(const char* p, qsizetype n) {
    if (n != 10 && n != 19)
        return nullptr;
    std::uint64_t words[3];
    shortWords(p, n, words);
    // The same words are the same text: the third is 0 for the short form, and holds the
    // separator (no NUL) for the long one. Texts of NULs, no dates, would meet empty slots.
    if ((words[0] | words[1]) == 0 || (n == 19 && words[2] == 0))
        return nullptr;
    const std::uint64_t h = textHash(words, n);
    MadeDate* table = dateTable;
    if (!table) [[unlikely]]
        table = dateTable = newDateTable();
    MadeDate* slot = nullptr;
    for (size_t i = 0; i < DateProbes; ++i) {
        MadeDate& m = table[(h + i) & (DateSlots - 1)];
        if (((m.words[0] ^ words[0]) | (m.words[1] ^ words[1]) | (m.words[2] ^ words[2])) == 0)
            return &m.value;
        if ((m.words[0] | m.words[1] | m.words[2]) == 0) {
            slot = &m;
            break;
        }
    }
    QDateTime made = readDate(p, n);
    if (!made.isValid())
        return nullptr;
    if (!slot) // a full run: one of it, picked by the hash, gives way
        slot = &table[(h + (h >> 32) % DateProbes) & (DateSlots - 1)];
    std::memcpy(slot->words, words, sizeof words);
    slot->value = std::move(made);
    return &slot->value;
}
} // namespace

QDateTime parseDateText(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    // Time of day alone: on the zero date, as date serials have it.
    if (t.size() >= 5 && t[2] == QLatin1Char(':')) {
        const QTime time =
            QTime::fromString(t.left(t.indexOf(QLatin1Char('.')) < 0 ? t.size() : t.indexOf(QLatin1Char('.'))),
                              t.size() == 5 ? QStringLiteral("HH:mm") : QStringLiteral("HH:mm:ss"));
        return time.isValid() ? QDateTime(QDate(1899, 12, 30), time) : QDateTime();
    }
    const QDate date = QDate::fromString(t.left(10), Qt::ISODate);
    if (!date.isValid())
        return {};
    if (t.size() == 10)
        return QDateTime(date, QTime(0, 0));
    QString rest = t.mid(11);
    // A zone suffix (+01, -05:30, Z) is dropped: dates are wall-clock values.
    static const QRegularExpression zoneStart(QStringLiteral("[+\\-Z]"));
    const qsizetype zone = rest.indexOf(zoneStart);
    if (zone >= 0)
        rest.truncate(zone);
    QTime time = QTime::fromString(rest.trimmed(), Qt::ISODateWithMs);
    if (!time.isValid())
        time = QTime::fromString(rest.trimmed(), Qt::ISODate);
    if (!time.isValid())
        return {};
    return QDateTime(date, time);
}

namespace {
#ifdef __SSE2__
// Calls `use` on the text's bytes in blocks of 16 (`at` their place) or, for a text shorter
// than 16, of 8: blocks overlap at the end, so nothing outside the text is read.
template <typename Use> Q_ALWAYS_INLINE void forBlocks(const char* p, qsizetype n, Use use) {
    if (n >= 16) {
        for (qsizetype i = 0; i < n; i += 16) {
            const qsizetype at = std::min(i, n - 16);
            use(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at)), at, true);
        }
    } else if (n >= 8) {
        use(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), qsizetype(0), false);
        use(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + n - 8)), n - 8, false);
    }
}
#endif

// Texts up to this many bytes are checked for ASCII and widened here, at a fraction of the
// general decoder's cost: most texts of a table are such, and a walk decodes every one.
constexpr qsizetype ShortText = 64;

// Whether a text of 1 to ShortText bytes is all ASCII.
Q_ALWAYS_INLINE bool shortAscii(const char* utf8, qsizetype n) {
#ifdef __SSE2__
    if (n >= 8) {
        __m128i high = _mm_setzero_si128();
        forBlocks(utf8, n, [&](__m128i b, qsizetype, bool) { high = _mm_or_si128(high, b); });
        return _mm_movemask_epi8(high) == 0;
    }
#endif
    unsigned high = 0;
    for (qsizetype i = 0; i < n; ++i)
        high |= std::uint8_t(utf8[i]);
    return high < 0x80;
}

// Widens an ASCII text of 1 to ShortText bytes into n characters at `wide`.
Q_ALWAYS_INLINE void widenShortAscii(const char* utf8, qsizetype n, char16_t* wide) {
#ifdef __SSE2__
    if (n >= 8) {
        const __m128i zero = _mm_setzero_si128();
        forBlocks(utf8, n, [&](__m128i b, qsizetype at, bool full) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(wide + at), _mm_unpacklo_epi8(b, zero));
            if (full)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(wide + at + 8), _mm_unpackhi_epi8(b, zero));
        });
        return;
    }
#endif
    for (qsizetype i = 0; i < n; ++i)
        wide[i] = char16_t(std::uint8_t(utf8[i]));
}

// A decoded text moved into its variant: the variant's own constructor would copy it, and
// the reference count it then shares costs atomic operations on every value read.
QString decodeText(const char* utf8, qsizetype n) {
    if (n > 0 && n <= ShortText && shortAscii(utf8, n)) {
        QString s(n, Qt::Uninitialized);
        widenShortAscii(utf8, n, reinterpret_cast<char16_t*>(s.data()));
        return s;
    }
    return QString::fromUtf8(utf8, n);
}

QVariant textVariant(const char* utf8, qsizetype n) {
    // Made from a null text (no reference to count) and filled in place, as setValue does
    // for a variant of its own: a new variant holds its text inline and is not shared.
    QVariant v{QString()};
    *static_cast<QString*>(const_cast<void*>(v.constData())) = decodeText(utf8, n);
    return v;
}
} // namespace

QVariant rawToVariant(const RawValue& raw) {
    switch (raw.kind) {
        case RawKind::Integer: return QVariant(raw.i);
        case RawKind::Real: return QVariant(raw.d);
        case RawKind::Text: return textVariant(raw.p, raw.n);
        case RawKind::Blob: return QVariant(QByteArray(raw.p, raw.n));
        case RawKind::Empty: return vb::Empty();
        case RawKind::Null: break;
    }
    return vb::Null();
}

namespace {
QVariant wholeNumber(qint64 v, bool big) {
    if (big || v < INT_MIN || v > INT_MAX)
        return QVariant(qlonglong(v));
    return QVariant(int(v));
}

double numberOf(const RawValue& raw, bool* ok) {
    *ok = true;
    switch (raw.kind) {
        case RawKind::Integer: return double(raw.i);
        case RawKind::Real: return raw.d;
        case RawKind::Text: return QByteArray(raw.p, raw.n).trimmed().toDouble(ok);
        default: *ok = false; return 0;
    }
}

} // namespace

namespace {
// The slot of `table` (two per hash, so that two texts of the column meeting on one slot
// both stay) holding the text whose words are `words`, or nullptr; `pair` gets the pair.
template <typename Slot>
Q_ALWAYS_INLINE Slot* findSlot(std::vector<Slot>& table, qsizetype n, const std::uint64_t words[3], Slot*& pair) {
    pair = &table[size_t(textHash(words, n) >> 40) & (table.size() - 2)];
    const auto holds = [&](const Slot& slot) {
        if (slot.size != n)
            return false;
        std::uint64_t held[3]; // the same length: the same words are the same bytes
        shortWords(slot.bytes, n, held);
        return ((held[0] ^ words[0]) | (held[1] ^ words[1]) | (held[2] ^ words[2])) == 0;
    };
    return holds(pair[0]) ? &pair[0] : (holds(pair[1]) ? &pair[1] : nullptr);
}
} // namespace

QVariant TextCache::fresh(const char* utf8, qsizetype n) {
    if (n <= 0 || n > ReusedChars)
        return textVariant(utf8, n);
    if (n <= ShortText && shortAscii(utf8, n)) {
        // Nobody holds the last text: its buffer takes this one in place.
        if (!m_last.isDetached() || m_last.capacity() < n) {
            m_last = QString();
            m_last.reserve(std::max<qsizetype>(n, 32)); // room for the texts that follow
        }
        m_last.resize(n);
        widenShortAscii(utf8, n, reinterpret_cast<char16_t*>(m_last.data()));
        return m_last;
    }
    m_last = QString::fromUtf8(utf8, n);
    return m_last;
}

QVariant TextCache::text(const char* utf8, qsizetype n) {
    if (n > MaxBytes || m_off)
        return fresh(utf8, n);
    // A walked column past its trial: a text found comes straight back.
    if (m_lookups == Trial) [[likely]] {
        std::uint64_t words[3];
        shortWords(utf8, n, words);
        Slot* pair;
        if (const Slot* slot = findSlot(m_slots, n, words, pair))
            return slot->text;
    }
    return lookUp(utf8, n);
}

QVariant TextCache::lookUp(const char* utf8, qsizetype n) {
    // A record read once (a form's fields) looks up a few texts per column: it starts with a
    // few slots and takes the full table only when the column is walked.
    constexpr size_t FirstSlots = 16;
    constexpr int Walked = 32;
    if (m_slots.empty()) {
        m_slots.resize(FirstSlots);
    } else if (m_lookups == Walked && m_slots.size() < Slots) {
        std::vector<Slot> first(Slots);
        first.swap(m_slots);
        for (Slot& old : first) {
            if (old.size == 0xff)
                continue;
            Slot* pair = &m_slots[size_t(textHash(old.bytes, old.size) >> 40) & (Slots - 2)];
            pair[pair[0].size == 0xff ? 0 : 1] = std::move(old);
        }
    }
    std::uint64_t words[3];
    shortWords(utf8, n, words);
    Slot* pair;
    Slot* slot = findSlot(m_slots, n, words, pair);
    const bool hit = slot != nullptr;
    if (m_lookups < Trial) {
        m_hits += hit;
        if (++m_lookups == Trial && m_hits < Trial / 8) {
            m_off = true;
            m_slots = {};
            return fresh(utf8, n);
        }
    }
    if (!hit) { // the newer text of the pair stays, the older gives way
        pair[1] = std::move(pair[0]);
        slot = &pair[0];
        slot->text = decodeText(utf8, n);
        slot->size = std::uint8_t(n);
        std::memcpy(slot->bytes, utf8, size_t(n));
    }
    return slot->text;
}

ValueKind valueKind(const ColumnInfo& column) {
    switch (column.type) {
        case adBoolean: return ValueKind::Boolean;
        case adSmallInt:
        case adInteger:
        case adTinyInt:
        case adUnsignedTinyInt: return ValueKind::Whole;
        case adBigInt: return ValueKind::BigWhole;
        case adSingle:
        case adDouble:
        case adCurrency:
        case adDecimal:
        case adNumeric: return ValueKind::Real;
        case adDate:
        case adDBDate:
        case adDBTime:
        case adDBTimeStamp: return ValueKind::Date;
        case adBinary:
        case adVarBinary:
        case adLongVarBinary: return ValueKind::Binary;
        default: return column.typeKnown ? ValueKind::Text : ValueKind::Untyped;
    }
}

QVariant toVariant(const RawValue& raw, ValueKind kind, TextCache* texts) {
    if (raw.kind == RawKind::Null)
        return vb::Null();
    if (raw.kind == RawKind::Empty)
        return vb::Empty();
    bool ok = false;
    switch (kind) {
        case ValueKind::Boolean:
            if (raw.kind == RawKind::Integer)
                return QVariant(raw.i != 0);
            if (raw.kind == RawKind::Text) {
                const QByteArray t = QByteArray(raw.p, raw.n).trimmed().toLower();
                if (t == "t" || t == "true" || t == "y" || t == "yes")
                    return true;
                if (t == "f" || t == "false" || t == "n" || t == "no")
                    return false;
            }
            {
                const double d = numberOf(raw, &ok);
                return ok ? QVariant(d != 0) : rawToVariant(raw);
            }
        case ValueKind::Whole:
        case ValueKind::BigWhole: {
            const bool big = kind == ValueKind::BigWhole;
            if (raw.kind == RawKind::Integer)
                return wholeNumber(raw.i, big);
            const double d = numberOf(raw, &ok);
            // Only a whole number inside the 64-bit range becomes one; 1e300 or NaN stays a double.
            if (ok && d >= -0x1p63 && d < 0x1p63 && d == std::trunc(d))
                return wholeNumber(qint64(d), big);
            return ok ? QVariant(d) : rawToVariant(raw);
        }
        case ValueKind::Real: {
            if (raw.kind == RawKind::Real)
                return QVariant(raw.d);
            const double d = numberOf(raw, &ok);
            return ok ? QVariant(d) : rawToVariant(raw);
        }
        case ValueKind::Date:
            if (raw.kind == RawKind::Text) {
                if (const QDateTime* fast = fastDate(raw.p, raw.n))
                    return *fast;
                const QDateTime dt = parseDateText(QString::fromUtf8(raw.p, raw.n));
                if (dt.isValid())
                    return dt;
            }
            return rawToVariant(raw);
        case ValueKind::Binary:
            if (raw.kind == RawKind::Text)
                return QByteArray(raw.p, raw.n);
            return rawToVariant(raw);
        case ValueKind::Untyped:
            if (raw.kind == RawKind::Integer)
                return wholeNumber(raw.i, false);
            return rawToVariant(raw);
        case ValueKind::Text: break;
    }
    if (raw.kind == RawKind::Text)
        return texts ? texts->text(raw.p, raw.n) : textVariant(raw.p, raw.n);
    if (raw.kind == RawKind::Blob)
        return rawToVariant(raw);
    if (raw.kind == RawKind::Integer)
        return QString::number(raw.i);
    return QString::number(raw.d, 'g', 15);
}

} // namespace ado::detail
