// PostgreSQL rows come in binary where every column allows it; each binary value must read
// as the server's own text of it, so rows hold the same values either way.

#include "AdoTestDatabase.h"

#include "platform/ado/Recordset.h"
#include "platform/ado/postgres/PostgresValues.h"
#include "platform/vb/Error.h"

#include <QDateTime>
#include <charconv>
#include <gtest/gtest.h>

using namespace ado;
using adotest::Engine;
namespace pg = ado::detail::pg;

namespace {

class PostgresValuesTest : public ::testing::Test {
protected:
    void SetUp() override {
        db = std::make_unique<adotest::TestDatabase>(Engine::Postgres);
        ASSERT_FALSE(db->connectionString().isEmpty()) << db->error().toStdString();
        conn.Open(db->connectionString());
    }

    // The binary form (the type's send function) and the text of each value of `values`.
    void expectTextsAlike(const char* type, pg::Decode decode, const QString& values) {
        Recordset rs = conn.Execute(QStringLiteral("SELECT %1_send(v), v::text FROM (VALUES %2) AS t(v)")
                                        .arg(QString::fromLatin1(type), values));
        int rows = 0;
        for (; !rs.IsEOF(); rs.MoveNext(), ++rows) {
            const QByteArray bytes = rs.Fields(0).Value().toByteArray();
            const QString text = rs.Fields(1).Value().toString();
            detail::RowBuilder row;
            ASSERT_TRUE(pg::addBinary(decode, bytes.constData(), int(bytes.size()), row)) << text.toStdString();
            detail::RowSet set({ColumnInfo()});
            const detail::RawValue raw = set.value(set.append(row), 0);
            ASSERT_EQ(raw.kind, detail::RawKind::Text) << text.toStdString();
            EXPECT_EQ(QString::fromUtf8(raw.p, raw.n), text);
        }
        EXPECT_GT(rows, 0);
    }

    std::unique_ptr<adotest::TestDatabase> db;
    Connection conn;
};

// A value no server sends for its type is refused, never read past its end.
TEST(PostgresBinaryValues, ValuesTheTypeCannotHaveAreRefused) {
    const auto be = [](std::initializer_list<int> bytes) {
        QByteArray out;
        for (int b : bytes)
            out += char(b);
        return out;
    };
    const struct {
        pg::Decode decode;
        QByteArray value;
    } cases[] = {
        {pg::Decode::Bool, QByteArray()},
        {pg::Decode::Int2, be({1})},
        {pg::Decode::Int4, be({0, 0, 1})},
        {pg::Decode::Int8, be({0, 0, 0, 0, 0, 0, 0, 0, 1})},
        {pg::Decode::Float8, be({0, 0, 0, 0})},
        {pg::Decode::Date, be({0, 0})},
        {pg::Decode::Timestamp, be({0, 0, 0, 0})},
        {pg::Decode::Numeric, be({0, 0, 0, 0})}, // shorter than its header
        {pg::Decode::Numeric, be({0, 3, 0, 0, 0, 0, 0, 0, 0, 1, 0, 2})}, // three digits announced, two sent
        {pg::Decode::Numeric, be({0xFF, 0xFF, 0, 0, 0, 0, 0, 0})}, // a negative digit count
        {pg::Decode::Time, be({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})}, // before midnight
        {pg::Decode::Time, be({0, 0, 0, 0x14, 0x1D, 0xD7, 0x60, 0x01})}, // after 24:00:00
    };
    for (const auto& c : cases) {
        detail::RowBuilder row;
        EXPECT_FALSE(pg::addBinary(c.decode, c.value.constData(), int(c.value.size()), row))
            << int(c.decode) << " " << c.value.toHex().toStdString();
        EXPECT_EQ(row.size(), 0);
    }
}

TEST_F(PostgresValuesTest, BinaryNumbersDatesAndTimesReadAsTheirTexts) {
    expectTextsAlike(
        "numeric", pg::Decode::Numeric,
        QStringLiteral(
            "(0::numeric), (-0.5), (123.4500), (0.0001), (0.00000000000000000001), (10000), (-99999999.00010), "
            "(12345678901234567890.123456789), (1e30), ('NaN'), ('Infinity'), ('-Infinity'), (5.0::numeric(10,3))"));
    expectTextsAlike(
        "timestamp", pg::Decode::Timestamp,
        QStringLiteral("(timestamp '2003-12-31 10:30:00'), ('2000-01-01 00:00:00'), ('1999-12-31 23:59:59.999999'), "
                       "('2024-02-29 12:00:00.5'), ('0044-03-15 12:00:00 BC'), ('1899-12-30 00:00:00.000123'), "
                       "('12000-01-01 00:00:00'), ('infinity'), ('-infinity')"));
    expectTextsAlike(
        "date", pg::Decode::Date,
        QStringLiteral("(date '2003-12-31'), ('2000-01-01'), ('1899-12-30'), ('0001-01-01 BC'), ('4713-11-24 BC'), "
                       "('infinity'), ('-infinity')"));
    expectTextsAlike("time", pg::Decode::Time,
                     QStringLiteral("(time '00:00:00'), ('10:30:00.25'), ('23:59:59.999999'), ('24:00:00')"));
}

// A recordset's rows read the same in binary as in text: the second statement has a
// column of a type read only as text, so it takes text results.
TEST_F(PostgresValuesTest, RowsReadAlikeInBinaryAndText) {
    conn.Execute(QStringLiteral(
        "CREATE TABLE \"Kinds\" (\"Id\" SERIAL PRIMARY KEY, \"Small\" SMALLINT, \"Big\" BIGINT, \"Single\" REAL, \"Dbl\" DOUBLE PRECISION, "
        "\"Amount\" NUMERIC(12,2), \"Flag\" BOOLEAN, \"Name\" VARCHAR(20), \"Code\" CHAR(4), \"Note\" citext, \"Bytes\" BYTEA, "
        "\"Day\" DATE, \"At\" TIMESTAMP, \"Clock\" TIME)"));
    conn.Execute(QStringLiteral(
        "INSERT INTO \"Kinds\" (\"Small\", \"Big\", \"Single\", \"Dbl\", \"Amount\", \"Flag\", \"Name\", \"Code\", \"Note\", \"Bytes\", "
        "\"Day\", \"At\", \"Clock\") VALUES "
        "(-32768, 9223372036854775807, 1.1, 0.1, 1234567890.25, TRUE, 'Ann', 'ab', 'Mixed Case', '\\x00ff10', '2003-12-31', "
        "'2003-12-31 10:30:00.123456', '10:30:00'), "
        "(NULL, NULL, NULL, NULL, NULL, FALSE, '', '', '', '\\x', NULL, NULL, NULL)"));
    Recordset binary = conn.Execute(QStringLiteral("SELECT * FROM \"Kinds\" ORDER BY \"Id\""));
    Recordset text =
        conn.Execute(QStringLiteral("SELECT *, interval '1 day' AS \"Span\" FROM \"Kinds\" ORDER BY \"Id\""));
    int rows = 0;
    for (; !binary.IsEOF() && !text.IsEOF(); binary.MoveNext(), text.MoveNext(), ++rows)
        for (int f = 0; f < binary.Fields().Count(); ++f) {
            const QVariant a = binary.Fields(f).Value(), b = text.Fields(f).Value();
            EXPECT_EQ(a.metaType(), b.metaType()) << binary.Fields(f).Name().toStdString();
            EXPECT_EQ(a, b) << binary.Fields(f).Name().toStdString();
        }
    EXPECT_EQ(rows, 2);

    // The original values go back exactly as read: a timestamp's microseconds included.
    Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM \"Kinds\" ORDER BY \"Id\""), conn, adOpenKeyset, adLockOptimistic);
    rs.Fields(QStringLiteral("Name")).setValue(QStringLiteral("Bo"));
    EXPECT_NO_THROW(rs.Update());
    EXPECT_EQ(
        conn.Execute(QStringLiteral("SELECT \"Name\" FROM \"Kinds\" WHERE \"Id\" = 1")).Fields(0).Value().toString(),
        QStringLiteral("Bo"));
}

// Looking up a table's keys in the catalogs takes the server's unnamed statement, so the
// first open of a table sends its text again with the values; the next runs it as
// prepared. Values of each kind select the same row either way.
TEST_F(PostgresValuesTest, BoundValuesSelectAlikeWhetherTheTextGoesAgainOrRunsPrepared) {
    conn.Execute(
        QStringLiteral("CREATE TABLE \"Params\" (\"Id\" INTEGER PRIMARY KEY, \"Bytes\" BYTEA, \"At\" TIMESTAMP, "
                       "\"Name\" VARCHAR(10), \"Amount\" DOUBLE PRECISION, \"Flag\" BOOLEAN)"));
    conn.Execute(
        QStringLiteral("INSERT INTO \"Params\" VALUES (1, '\\x00ff', '2003-12-31 10:30:00', 'Ann', 0.1, TRUE), "
                       "(2, '\\x01', '2004-01-01 00:00:00', 'Bo', 2, FALSE)"));
    const QVariantList values = {QByteArray("\x00\xff", 2), QDateTime(QDate(2003, 12, 31), QTime(10, 30)),
                                 QStringLiteral("Ann"), 0.1, true};
    for (const char* how : {"sent again", "prepared"}) {
        Recordset rs;
        rs.Open(QStringLiteral(
                    "SELECT \"Id\", \"Name\" FROM \"Params\" WHERE \"Bytes\" = ? AND \"At\" = ? AND \"Name\" = ? "
                    "AND \"Amount\" = ? AND \"Flag\" = ?"),
                conn, adOpenStatic, adLockReadOnly, values);
        ASSERT_EQ(rs.RecordCount(), 1) << how;
        EXPECT_EQ(rs.Fields(0).Value().toInt(), 1) << how;
    }
    // A statement that fails leaves no prepared text behind that a later one could run.
    Recordset bad;
    EXPECT_THROW(bad.Open(QStringLiteral("SELECT 1 / (\"Id\" - 2) FROM \"Params\" ORDER BY \"Id\""), conn, adOpenStatic,
                          adLockReadOnly),
                 vb::Error);
    Recordset after;
    after.Open(QStringLiteral("SELECT \"Name\" FROM \"Params\" WHERE \"Id\" = ?"), conn, adOpenStatic, adLockReadOnly,
               QVariantList{2});
    ASSERT_EQ(after.RecordCount(), 1);
    EXPECT_EQ(after.Fields(0).Value().toString(), QStringLiteral("Bo"));
}

} // namespace
