// Stored values read as the field kinds of their columns, where the value does not fit
// the kind (a database file may hold anything in any column).

#include "platform/ado/RowSet.h"
#include "platform/vb/Variant.h"

#include <QDateTime>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>

using namespace ado::detail;

namespace {

QVariant readAs(ValueKind kind, double stored) {
    RowBuilder row;
    row.addReal(stored);
    RowSet set({ado::ColumnInfo()});
    return toVariant(set.value(set.append(row), 0), kind);
}

QVariant readAs(ValueKind kind, const QByteArray& stored) {
    RowBuilder row;
    row.addText(stored.constData(), stored.size());
    RowSet set({ado::ColumnInfo()});
    return toVariant(set.value(set.append(row), 0), kind);
}

TEST(RowSetValues, RealsReadAsWholeNumbersOnlyWhenTheyAreOne) {
    EXPECT_EQ(readAs(ValueKind::Whole, 42.0), QVariant(42));
    EXPECT_EQ(readAs(ValueKind::BigWhole, -8e18), QVariant(qlonglong(-8000000000000000000)));
    for (const double d : {2.5, 1.92e254, -1e19, 0x1p63, std::numeric_limits<double>::infinity()}) {
        const QVariant v = readAs(ValueKind::Whole, d);
        EXPECT_EQ(v.typeId(), QMetaType::Double) << d;
        EXPECT_EQ(v.toDouble(), d);
    }
    EXPECT_TRUE(std::isnan(readAs(ValueKind::BigWhole, std::nan("")).toDouble()));
}

// A column's repeated short texts come from the cache: every text must come back as itself,
// including texts of one length that differ in a single byte anywhere, texts longer than
// the cache takes, and texts that are not ASCII.
TEST(RowSetValues, CachedTextsComeBackExactly) {
    std::vector<QByteArray> texts{"",
                                  "\xc3\xa9t\xc3\xa9",
                                  "na\xc3\xafve caf\xc3\xa9 cr\xc3\xa8me",
                                  QByteArray(24, 'x'),
                                  QByteArray(40, 'y'),
                                  QByteArray(64, 'z'),
                                  QByteArray(65, 'w'),
                                  "sixteen letters \xc3\xa9",
                                  "eight \xc3\xa9"};
    for (int n = 1; n <= 23; ++n) {
        const QByteArray base(n, 'a');
        texts.push_back(base);
        for (int k = 0; k < n; ++k) {
            QByteArray changed = base;
            changed[k] = 'b';
            texts.push_back(changed);
        }
    }
    TextCache cache;
    for (int round = 0; round < 4; ++round)
        for (size_t i = 0; i < texts.size(); ++i) {
            // Each round in another order, so that texts sharing a place in the cache meet.
            const QByteArray& t = texts[(i * (2 * size_t(round) + 1)) % texts.size()];
            EXPECT_EQ(cache.text(t.constData(), t.size()), QVariant(QString::fromUtf8(t))) << t.constData();
        }
}

// A column whose texts never repeat decodes each into the buffer of the one before when
// nobody holds that any more: a value kept while the next ones are read must stay as it
// was, and every text must come back as itself (empty, not ASCII, short and long).
TEST(RowSetValues, TextsThatNeverRepeatComeBackExactlyAndStayAsRead) {
    TextCache cache;
    for (int i = 0; i < 600; ++i) { // past the trial: the cache stops looking
        const QByteArray t = "Customer " + QByteArray::number(i);
        ASSERT_EQ(cache.text(t.constData(), t.size()), QVariant(QString::fromLatin1(t)));
    }
    const std::vector<QByteArray> texts{"Customer 1000000",
                                        "short",
                                        "",
                                        "Customer 99",
                                        QByteArray(63, 'q'),
                                        QByteArray(64, 'r'),
                                        QByteArray(65, 's'),
                                        QByteArray(300, 't'),
                                        "caf\xc3\xa9 cr\xc3\xa8me",
                                        "x",
                                        "Customer 7"};
    std::vector<QVariant> kept;
    for (int round = 0; round < 2; ++round)
        for (const QByteArray& t : texts) {
            const QVariant want = QString::fromUtf8(t);
            const QVariant got = cache.text(t.constData(), t.size());
            EXPECT_EQ(got, want) << t.constData();
            EXPECT_EQ(got.toString().isNull(), want.toString().isNull()) << t.constData();
            if (round == 1)
                kept.push_back(got);
        }
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(kept[i], QVariant(QString::fromUtf8(texts[i]))) << texts[i].constData();
}

// Rows enough to fill many large chunks, of growing sizes and with a row larger than any
// chunk among them, each read back as written.
TEST(RowSetValues, ManyRowsReadBackAsWritten) {
    RowSet set({ado::ColumnInfo(), ado::ColumnInfo()});
    RowBuilder row;
    const auto text = [](quint32 i) { return QByteArray(int(i % 200), char('a' + i % 26)); };
    constexpr quint32 Rows = 120000, Large = 70000;
    const QByteArray large(5 << 20, 'L');
    for (quint32 i = 0; i < Rows; ++i) {
        row.clear();
        row.addInteger(qint64(i) * 7919);
        const QByteArray t = i == Large ? large : text(i);
        row.addText(t.constData(), t.size());
        ASSERT_EQ(set.append(row), i);
    }
    set.endOfRead();
    for (quint32 i = 0; i < Rows; ++i) {
        const RawValue n = set.value(i, 0), t = set.value(i, 1);
        ASSERT_EQ(n.kind, RawKind::Integer);
        ASSERT_EQ(n.i, qint64(i) * 7919);
        ASSERT_EQ(QByteArray(t.p, t.n), i == Large ? large : text(i)) << i;
    }
}

// Every kind of value comes back as it was added, texts on both sides of the length a
// short text's one byte holds, and a blob as short as a text stays a blob.
TEST(RowSetValues, EveryKindReadsBackWithItsKindAndBytes) {
    RowSet set({ado::ColumnInfo()});
    RowBuilder row;
    const QByteArray t0, t127(127, 'x'), t128(128, 'y'), t300(300, 'z'), bytes("\x80\x00\xff", 3);
    row.addText(t0.constData(), 0);
    row.addText(t127.constData(), t127.size());
    row.addText(t128.constData(), t128.size());
    row.addBlob(bytes.constData(), bytes.size());
    row.addNull();
    row.addEmpty();
    row.addText(t300.constData(), t300.size());
    row.addInteger(-5);
    row.addReal(2.5);
    set.append(row);
    RowSet::Reader r = set.reader(0);
    const struct {
        RawKind kind;
        QByteArray bytes;
    } cases[] = {{RawKind::Text, t0},  {RawKind::Text, t127}, {RawKind::Text, t128},
                 {RawKind::Blob, bytes}, {RawKind::Null, {}},  {RawKind::Empty, {}},
                 {RawKind::Text, t300}};
    for (const auto& c : cases) {
        const RawValue v = r.next();
        EXPECT_EQ(v.kind, c.kind) << c.bytes.size();
        if (c.kind == RawKind::Text || c.kind == RawKind::Blob) {
            EXPECT_EQ(QByteArray(v.p, v.n), c.bytes);
        }
    }
    const RawValue i = r.next(), d = r.next();
    EXPECT_EQ(i.kind, RawKind::Integer);
    EXPECT_EQ(i.i, -5);
    EXPECT_EQ(d.kind, RawKind::Real);
    EXPECT_EQ(d.d, 2.5);
}

TEST(RowSetValues, WholeNumbersOfEveryWidthReadBackExactly) {
    constexpr qint64 most = std::numeric_limits<qint64>::max(), least = std::numeric_limits<qint64>::min();
    const qint64 cases[] = {0,         1,        -1,        127,        128,         255,         256,
                            -256,      -257,     65535,     16777215,   16777216,    -16777216,   -16777217,
                            10000000,  most,     least,     most - 1,   least + 1,   qint64(1) << 56};
    RowSet set({ado::ColumnInfo()});
    RowBuilder row;
    for (const qint64 c : cases)
        row.addInteger(c);
    row.addText("end", 3);
    set.append(row);
    RowSet::Reader r = set.reader(0);
    for (const qint64 c : cases) {
        const RawValue v = r.next();
        EXPECT_EQ(v.kind, RawKind::Integer) << c;
        EXPECT_EQ(v.i, c);
    }
    const RawValue end = r.next();
    EXPECT_EQ(QByteArray(end.p, end.n), QByteArray("end")) << "a value's width was read wrong";
}

// Reals are stored as a count of tenths, hundredths or thousandths where that reads back as
// the very same double, in full otherwise: every real comes back bit for bit, and amounts
// with few places take a few bytes.
TEST(RowSetValues, RealsReadBackBitForBit) {
    const struct {
        double value;
        qsizetype bytes; // stored, with its tag
    } cases[] = {{0.0, 2},         {-0.0, 2},          {1.0, 2},          {-1.0, 2},
                 {19.99, 3},       {-19.99, 3},        {0.1, 2},          {0.001, 2},
                 {12.3, 2},        {99.9, 3},          {0.0005, 9},       {1.0 / 3, 9},
                 {4294967295.0, 5}, {4294967296.0, 9}, {4294967.295, 5},  {4294967.2955, 9},
                 {-2147483.648, 5}, {0x1p53, 9},       {1e300, 9},        {-1e-300, 9},
                 {5e-324, 9},      {std::numeric_limits<double>::infinity(), 9},
                 {-std::numeric_limits<double>::infinity(), 9},           {std::nan(""), 9},
                 {0.30000000000000004, 9}};
    RowSet set({ado::ColumnInfo()});
    RowBuilder row;
    for (const auto& c : cases) {
        row.clear();
        row.addReal(c.value);
        EXPECT_EQ(row.size(), c.bytes) << c.value;
        row.addText("end", 3);
        const RawValue v = set.value(set.append(row), 0);
        EXPECT_EQ(v.kind, RawKind::Real) << c.value;
        EXPECT_EQ(std::memcmp(&v.d, &c.value, sizeof v.d), 0) << c.value << " read as " << v.d;
        RowSet::Reader r = set.reader(set.idCount() - 1);
        r.next();
        const RawValue end = r.next();
        EXPECT_EQ(QByteArray(end.p, end.n), QByteArray("end")) << c.value;
    }
}

// The row index grows from the heap into a mapping and then into larger ones, the ids read
// so far moved along each time: every row is found again after each growth.
TEST(RowSetValues, EveryRowIsFoundAgainAfterTheRowIndexGrew) {
    RowSet set({ado::ColumnInfo()});
    RowBuilder row;
    constexpr quint32 Rows = 4200000; // the heap, then mappings for 1, 2, 4 and 8 million ids
    for (quint32 i = 0; i < Rows; ++i) {
        row.clear();
        row.addInteger(qint64(i) * 3);
        set.append(row);
    }
    quint32 wrong = 0, first = 0;
    for (quint32 i = 0; i < Rows; ++i)
        if (set.value(i, 0).i != qint64(i) * 3 && wrong++ == 0)
            first = i;
    EXPECT_EQ(wrong, 0u) << "the first at id " << first;
}

// Rows written again land in the last chunk, far from the others of their group, and so do
// rows after large ones; rows deleted stay counted. Each row, written again or not, reads
// back as last written.
TEST(RowSetValues, RowsWrittenAgainOrDeletedReadBackAsLastWritten) {
    RowSet set({ado::ColumnInfo(), ado::ColumnInfo()});
    RowBuilder row;
    const auto text = [](quint32 i, int round) {
        return QByteArray(i < 2000 && i % 2 == 0 ? 9000 + round : int((i + round) % 150), char('a' + i % 26));
    };
    const auto write = [&](quint32 i, int round) {
        row.clear();
        row.addInteger(qint64(i) + round);
        const QByteArray t = text(i, round);
        row.addText(t.constData(), t.size());
    };
    constexpr quint32 Rows = 100000;
    for (quint32 i = 0; i < Rows; ++i) {
        write(i, 0);
        set.append(row);
    }
    std::vector<int> last(Rows, 0);
    for (int round = 1; round <= 3; ++round)
        for (quint32 i = quint32(round) - 1; i < Rows; i += 3 * quint32(round)) {
            write(i, round);
            set.replace(i, row);
            last[i] = round;
        }
    for (quint32 i = 5; i < Rows; i += 7) {
        set.remove(i);
        last[i] = -1;
    }
    write(Rows, 0);
    ASSERT_EQ(set.append(row), Rows);
    ASSERT_EQ(set.idCount(), Rows + 1);
    for (quint32 i = 0; i < Rows; ++i) {
        ASSERT_EQ(set.isDeleted(i), last[i] < 0) << i;
        if (last[i] < 0)
            continue;
        const RawValue n = set.value(i, 0), t = set.value(i, 1);
        ASSERT_EQ(n.i, qint64(i) + last[i]) << i;
        ASSERT_EQ(QByteArray(t.p, t.n), text(i, last[i])) << i;
    }
}

// Rows read after other row sets went land in the chunks those left, whether appended or
// handed over in batches from a reading thread, and read back exactly as written.
TEST(RowSetValues, RowsInChunksOfRowSetsGoneReadBackAsWritten) {
    const auto text = [](quint32 i, int round) { return QByteArray(int(i % 90), char('a' + (i + round) % 26)); };
    constexpr quint32 Rows = 150000;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        RowSet set({ado::ColumnInfo(), ado::ColumnInfo()});
        RowSet::ChunkSource chunks;
        RowSet::Batch batch;
        RowBuilder row;
        for (quint32 i = 0; i < Rows; ++i) {
            row.clear();
            row.addInteger(qint64(i) * (round + 1));
            const QByteArray t = text(i, round);
            row.addText(t.constData(), t.size());
            if (i < Rows / 2) {
                ASSERT_EQ(set.append(row), i);
            } else {
                if (i == Rows / 2)
                    set.endOfRead(); // the rest come in batches, as from a reading thread
                if (!batch.add(row, chunks)) {
                    set.adopt(std::move(batch));
                    batch = RowSet::Batch();
                    ASSERT_TRUE(batch.add(row, chunks));
                }
            }
        }
        set.adopt(std::move(batch));
        ASSERT_EQ(set.idCount(), Rows);
        for (quint32 i = 0; i < Rows; ++i) {
            const RawValue n = set.value(i, 0), t = set.value(i, 1);
            ASSERT_EQ(n.i, qint64(i) * (round + 1)) << i;
            ASSERT_EQ(QByteArray(t.p, t.n), text(i, round)) << i;
        }
    }
}

// Date texts are found again by their bytes: each must come back as its own date, texts one
// digit or separator apart included, whichever was read first; texts that name no date
// (a bad digit, NULs) stay texts.
TEST(RowSetValues, DateTextsReadAgainComeBackExactly) {
    const QDateTime stamp(QDate(2003, 12, 31), QTime(10, 30, 45));
    std::vector<std::pair<QByteArray, QVariant>> cases{
        {"2003-12-31 10:30:45", stamp},
        {"2003-12-31T10:30:45", stamp},
        {"2003-12-31", QDateTime(QDate(2003, 12, 31), QTime(0, 0))},
        {"1999-01-01 00:00:00", QDateTime(QDate(1999, 1, 1), QTime(0, 0))},
        {QByteArray(10, '\0'), QString(10, QChar(0))},
        {QByteArray(19, '\0'), QString(19, QChar(0))},
        {QByteArray("2003-12-31") + QByteArray(9, '\0'),
         QString::fromLatin1(QByteArray("2003-12-31") + QByteArray(9, '\0'))},
    };
    for (const QByteArray base : {QByteArray("2003-12-31 10:30:45"), QByteArray("2003-12-31")})
        for (qsizetype k = 0; k < base.size(); ++k) {
            QByteArray changed = base;
            changed[k] = base[k] == '1' ? '2' : '1';
            const QDateTime general = parseDateText(QString::fromLatin1(changed));
            cases.emplace_back(changed, general.isValid() ? QVariant(general) : QVariant(QString::fromLatin1(changed)));
        }
    for (int round = 0; round < 3; ++round)
        for (size_t i = 0; i < cases.size(); ++i) {
            const auto& [text, want] = cases[(i * (2 * size_t(round) + 1)) % cases.size()];
            const QVariant got = readAs(ValueKind::Date, text);
            EXPECT_EQ(got.metaType(), want.metaType()) << text.toHex().constData();
            EXPECT_EQ(got, want) << text.toHex().constData();
        }
}

} // namespace
