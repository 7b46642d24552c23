// Value readers over a recordset row, and the number and value helpers.

#include "core/ValueReaders.h"

#include "platform/ado/Recordset.h"
#include "platform/vb/Variant.h"
#include "support/TestSupport.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each test gets its own small database. The members are destroyed in reverse order, so the
// recordset goes before the connection and the folder with the database file goes last.
class ValueReadersTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QString cs =
            QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + dir.filePath(QStringLiteral("v.db"));
        // The database has to be created before the connection can open it.
        ado::Connection::CreateDatabase(cs);
        conn.Open(cs);
        conn.Execute(QStringLiteral(
            "CREATE TABLE T (Id INTEGER PRIMARY KEY, S VARCHAR(20), N DOUBLE, D DATETIME, B BOOLEAN, X VARCHAR(20))"));
        // The rows hold the edge cases: an empty text against Null in S, halves in N, Null and 2
        // in the Boolean column, and texts in X that look like a number, a date or neither.
        conn.Execute(QStringLiteral("INSERT INTO T VALUES (1, '', 7.5, '2003-12-31 10:00:00', 1, 'abc'), "
                                    "(2, 'text', 6.5, NULL, 0, '2.5'), (3, NULL, 0, '2004-01-02', NULL, '12/31/2003'), "
                                    "(4, '5', 0.5, NULL, 2, '-1')"));
        // The ids run from 1 to 4 without gaps and the rows are sorted by them, so row can use an
        // id as the absolute position.
        rs.Open(QStringLiteral("SELECT * FROM T ORDER BY Id"), conn, ado::adOpenKeyset, ado::adLockReadOnly);
    }
    // Moves to the row with this id (1-based) and returns the recordset.
    const ado::Recordset* row(int id) {
        rs.setAbsolutePosition(id);
        return &rs;
    }

    QTemporaryDir dir;
    ado::Connection conn;
    ado::Recordset rs;
};

TEST_F(ValueReadersTest, StringReaderGivesTheDefaultForNothing) {
    const QString dflt = QStringLiteral("dflt");
    EXPECT_EQ(modMain::ReadStringValue(row(1), QStringLiteral("S"), dflt, true), dflt); // empty text
    EXPECT_EQ(modMain::ReadStringValue(row(3), QStringLiteral("S"), dflt, true), dflt); // Null
    EXPECT_EQ(modMain::ReadStringValue(row(2), QStringLiteral("S"), dflt, true), QStringLiteral("text"));
    // Column names ignore case, so "n" finds N, and the number comes back as text.
    EXPECT_EQ(modMain::ReadStringValue(row(1), QStringLiteral("n"), dflt, true), QStringLiteral("7.5"));
    EXPECT_EQ(modMain::ReadStringValue(nullptr, QStringLiteral("S"), dflt, true), dflt);
    // Steps past the last row, where there is no current row to read from.
    rs.MoveLast();
    rs.MoveNext();
    EXPECT_EQ(modMain::ReadStringValue(&rs, QStringLiteral("S"), dflt, true), dflt); // end of rows
    // An unknown column gives "" (not the default), silently without the flag.
    EXPECT_EQ(modMain::ReadStringValue(row(2), QStringLiteral("Nope"), dflt, false), QString());
    EXPECT_TRUE(qztest::dialogs().calls().isEmpty());
    qztest::dialogs().expectMsgBox();
    EXPECT_EQ(modMain::ReadStringValue(row(2), QStringLiteral("Nope"), dflt, true), QString());
    ASSERT_EQ(qztest::dialogs().calls().size(), 1);
    EXPECT_TRUE(
        qztest::dialogs().calls()[0].text.startsWith(QStringLiteral("Unable to determine string value for Nope\r")));
    EXPECT_EQ(qztest::dialogs().calls()[0].flags, int(ui::vbInformation));
}

TEST_F(ValueReadersTest, LongAndBooleanReadersRoundHalfToEven) {
    const struct {
        int id;
        const char* column;
        qint32 value;
        bool truth;
    } cases[] = {
        {1, "N", 8, true}, // 7.5
        {2, "N", 6, true}, // 6.5
        {3, "N", 99, false}, // 0 gives the default
        {4, "N", 99, false}, // 0.5 rounds to 0
        {1, "B", -1, true}, // a stored true
        {4, "B", -1, true}, // 2 in a Boolean column reads as True
        {3, "B", 99, false}, // Null
        {1, "X", 99, false}, // not numeric: the default; and an error for the Boolean reader
    };
    for (const auto& c : cases) {
        const QString col = QString::fromLatin1(c.column);
        EXPECT_EQ(modMain::ReadLongValue(row(c.id), col, 99, false), c.value) << c.id << c.column;
        EXPECT_EQ(modMain::ReadBooleanValue(row(c.id), col, false), c.truth) << c.id << c.column;
    }
    // An unknown column gives 0 and not the default 99, so a caller cannot tell it from a real
    // zero by the result.
    EXPECT_EQ(modMain::ReadLongValue(row(1), QStringLiteral("Nope"), 99, false), 0);
    // A null recordset is quietly false, even with the message flag on.
    EXPECT_FALSE(modMain::ReadBooleanValue(nullptr, QStringLiteral("B"), true));
    EXPECT_TRUE(qztest::dialogs().calls().isEmpty());
}

// A number such as 7.5 is not taken for a date, although VB can convert numbers to dates. The text
// 12/31/2003 is read with the month first.
TEST_F(ValueReadersTest, DateReaderTakesDatesAndDateTextsOnly) {
    const QDateTime dflt(QDate(2000, 1, 1), QTime(0, 0));
    EXPECT_EQ(modMain::ReadDateValue(row(1), QStringLiteral("D"), dflt), QDateTime(QDate(2003, 12, 31), QTime(10, 0)));
    EXPECT_EQ(modMain::ReadDateValue(row(2), QStringLiteral("D"), dflt), dflt); // Null
    EXPECT_EQ(modMain::ReadDateValue(row(1), QStringLiteral("N"), dflt), dflt); // a number
    EXPECT_EQ(modMain::ReadDateValue(row(3), QStringLiteral("X"), dflt).date(), QDate(2003, 12, 31)); // a date text
    qztest::dialogs().expectMsgBox();
    // Here an unknown column does give the default, along with a message, unlike in the string and
    // long readers.
    EXPECT_EQ(modMain::ReadDateValue(row(1), QStringLiteral("Nope"), dflt), dflt);
    EXPECT_TRUE(
        qztest::dialogs().messages().value(0).startsWith(QStringLiteral("Unable to determine date value for Nope\r")));
}

// Truncation goes towards zero, so -2.999 gives -2.99. The case 0.29 matters because 0.29 * 100 is
// slightly below 29 in binary; simply cutting it would give 0.28.
TEST(NumberHelpersTest, TruncateRoundAndSizes) {
    const struct {
        double in, out;
    } truncations[] = {
        {2.999, 2.99}, {-2.999, -2.99}, {0.29, 0.29}, {1.005, 1.0}, {0.009, 0.0}, {123456.789, 123456.78}, {5, 5},
    };
    for (const auto& t : truncations)
        EXPECT_DOUBLE_EQ(modMain::TruncateTwoDecimals(t.in), t.out) << t.in;

    // Ties go to the even digit: 0.125 to two places is 12.5 hundredths and gives 0.12, and -2.25
    // to one place gives -2.2. Both are exact in binary, so they are true ties. Negative decimals
    // count as 0, hence 7.6 with -3 gives 8.
    const struct {
        qint16 decimals;
        double in, out;
    } roundings[] = {
        {0, 2.5, 2}, {0, 3.5, 4}, {-3, 7.6, 8}, {2, 0.125, 0.12}, {1, -2.25, -2.2},
    };
    for (const auto& r : roundings)
        EXPECT_DOUBLE_EQ(modMain::RoundValue(r.decimals, r.in), r.out) << r.decimals << " " << r.in;

    // Sizes are cut down, not rounded: 1048575 bytes is one byte short of 1 mb and shows as 1023
    // kb. The unit mb is the largest, so 5368709120 / 1048576 shows as 5120 mb. Negative sizes
    // stay in bytes.
    const struct {
        qint64 n;
        const char* text;
    } sizes[] = {
        {0, "0 bytes"},       {1, "1 byte"},     {1023, "1023 bytes"}, {1024, "1 kb"},
        {1048575, "1023 kb"}, {1048576, "1 mb"}, {-5, "-5 bytes"},     {5368709120LL, "5120 mb"},
    };
    for (const auto& s : sizes)
        EXPECT_EQ(modMain::FormatByteSize(s.n), QString::fromLatin1(s.text));

    EXPECT_EQ(modMain::MaxLong(3, 3), 3);
    EXPECT_EQ(modMain::MinLong(-1, 0), -1);
    EXPECT_DOUBLE_EQ(modMain::MaxDouble(-1.5, -2), -1.5);
}

// Empty, Null, text made of spaces and a list count as blank, the list even when it holds an
// element. Zero and False are real values and do not.
TEST(NumberHelpersTest, BlankValues) {
    const struct {
        QVariant v;
        bool blank;
    } cases[] = {
        {vb::Empty(), true},
        {vb::Null(), true},
        {QStringLiteral("   "), true},
        {QString(), true},
        {QVariantList{1}, true},
        {0, false},
        {false, false},
        {QStringLiteral(" x "), false},
        {QDateTime(QDate(2003, 1, 1), QTime(0, 0)), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(modMain::IsBlank(c.v), c.blank) << c.v.toString().toStdString();
    // The system information's form: no braces, upper-case hexadecimal parts.
    const QString guid = modMain::NewGUID();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{1,8}-[0-9A-F]{1,4}-[0-9A-F]{1,4}-[0-9A-F]{8,16}$"))
                    .match(guid)
                    .hasMatch())
        << guid.toStdString();
    // Two calls in a row must differ, so a result that has the right form but is constant would
    // fail here.
    EXPECT_NE(guid, modMain::NewGUID());
}

} // namespace
