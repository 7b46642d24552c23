/*
 * Pins down the functions that turn catalog entries into SQL and display text: whitespace,
 * captions, record sources, criteria literals, cell formats and orders that can be reversed. No
 * database is needed, since the functions are called directly on texts and values. The larger
 * tests walk a table of inputs and expected results, and results are compared exactly, down to
 * blanks and letter case.
 */
#include "catalog/SqlText.h"

#include "core/FieldKinds.h"
#include "platform/vb/Variant.h"
#include "support/TestSupport.h"

#include <QDateTime>

#include <gtest/gtest.h>

// A run of blanks, tabs and line breaks shrinks to one blank, at the ends too: three leading
// blanks leave one, they are not trimmed away. QChar(11) is the vertical tab.
TEST(SqlText, NormalizeWhitespaceMakesOneLineWithSingleBlanks) {
    const struct {
        QString in, out;
    } cases[] = {
        {"SELECT *\r\n\tFROM  T\r\n\tWHERE a = 1", "SELECT * FROM T WHERE a = 1"},
        {QString("a") + QChar(11) + "b\rc\nd", "a b c d"},
        {"   lead and trail   ", " lead and trail "},
        {"x\r\n\r\ny", "x y"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(modMain::NormalizeWhitespace(c.in), c.out) << c.in.toStdString();
}

// A blank goes in where a small letter meets a capital, and underscores become blanks that are
// merged and dropped at the ends, so alpha__2_ gives alpha 2. A run of capitals stays whole:
// CustomerID does not become Customer I D.
TEST(SqlText, CaptionsFromColumnNames) {
    const char* const cases[][2] = {
        {"CustomerName", "Customer Name"},
        {"Customer_Name", "Customer Name"},
        {"customer_id", "customer id"},
        {"official_name", "official name"},
        {"Customer_ID", "Customer ID"},
        {"alpha__2_", "alpha 2"},
        {"CustomerID", "Customer ID"},
        {"_ID", "ID"},
        {"Order Date", "Order Date"},
        {"ABC", "ABC"},
        {"aB", "a B"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(modMain::ColumnNameToCaption(QString::fromUtf8(c[0])), QString::fromUtf8(c[1])) << c[0];
}

// Only the start of the text decides. SELECTION passes unchanged because it begins with SELECT,
// while the leading blank in the last case makes a real statement count as a table name.
TEST(SqlText, RecordSourcesBecomeStatements) {
    const char* const cases[][2] = {
        {"Customers", "SELECT * FROM Customers"},
        {"select Name from T", "select Name from T"},
        {"delete from T", "delete from T"},
        {"exec sp", "SELECT * FROM exec sp"},
        {"SELECTION", "SELECTION"},
        {" SELECT a FROM T", "SELECT * FROM  SELECT a FROM T"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(modMain::MakeSelectStatement(QString::fromUtf8(c[0])), QString::fromUtf8(c[1])) << c[0];

    const QString source = QStringLiteral("SELECT * FROM T");
    // A whole select statement replaces the source and loses its outer blanks. Other text, even
    // the bare word SELECT, is appended to the source after one blank.
    EXPECT_EQ(modMain::ApplyViewSqlOverride(true, QStringLiteral(" select * from T where A = 1 "), source),
              QStringLiteral("select * from T where A = 1"));
    EXPECT_EQ(modMain::ApplyViewSqlOverride(true, QStringLiteral("where A = 1"), source), source + " where A = 1");
    EXPECT_EQ(modMain::ApplyViewSqlOverride(true, QStringLiteral("SELECT"), source), source + " SELECT");
    EXPECT_EQ(modMain::ApplyViewSqlOverride(false, QStringLiteral("where A = 1"), source), source);
}

TEST(SqlText, CriteriaLiteralsByFieldKind) {
    const struct {
        qint32 kind;
        QVariant value;
        bool notUsable;
        const char* literal;
        const char* valueAfter;
    } cases[] = {
        {modMain::kindAlpha, "O'Brien", false, "'O''Brien'", "O''Brien"},
        {modMain::kindDate, QDateTime(QDate(2003, 12, 31), QTime(0, 0)), false, "#12/31/2003#", nullptr},
        {modMain::kindDateTime, "12/31/2003 1:05 PM", false, "#12/31/2003 1:05:00 PM#", nullptr},
        {modMain::kindDate, "soon", true, "", nullptr},
        {modMain::kindNumeric, "abc", true, "", nullptr},
        {modMain::kindNumeric, "1,234.5", false, "1234.5", nullptr}, // the number, not its grouped text
        {modMain::kindCurrency, 12, false, "12", nullptr},
        {modMain::kindAlpha, "  ", true, "", nullptr},
        {modMain::kindNumeric, QVariant(), true, "", nullptr},
    };
    for (const auto& c : cases) {
        // FormatCriteriaLiteral may rewrite the value it is given, as with the doubled quote of
        // O''Brien, so each case works on its own copy.
        QVariant value = c.value;
        bool notUsable = false;
        // The old text shows that an unusable value empties the literal instead of leaving what
        // was there.
        QString literal = QStringLiteral("old");
        modMain::FormatCriteriaLiteral(c.kind, notUsable, value, literal);
        EXPECT_EQ(notUsable, c.notUsable) << c.kind << " " << c.value.toString().toStdString();
        EXPECT_EQ(literal, QString::fromUtf8(c.literal)) << c.kind << " " << c.value.toString().toStdString();
        if (c.valueAfter) {
            EXPECT_EQ(value.toString(), QString::fromUtf8(c.valueAfter));
        }
    }
}

TEST(SqlText, CellValuesAreFormattedForDisplay) {
    EXPECT_EQ(modMain::FormatCellValue(QString(), 0, true), QString());
    EXPECT_EQ(modMain::FormatCellValue(QStringLiteral("0.00"), 0, false), QStringLiteral("0.00"));
    EXPECT_EQ(modMain::FormatCellValue(QStringLiteral("#,##0.00"), 1234.5, true), QStringLiteral("1,234.50"));
    // A format of blanks counts as no format, so the text comes back as it is.
    EXPECT_EQ(modMain::FormatCellValue(QStringLiteral("  "), QStringLiteral("text"), true), QStringLiteral("text"));
    EXPECT_EQ(modMain::FormatCellValue(QStringLiteral("0.00"), vb::Null(), true), QString());
}

// Key columns missing from the order are added at its end, so that no two rows tie. Backwards,
// each term swaps ASC with DESC and NULLS FIRST with NULLS LAST: B becomes B DESC, [Id] DESC.
// Commas inside parentheses or brackets do not part terms, and the order of a subquery stays as it
// is.
TEST(SqlText, OrdersAreMadeTotalAndTurned) {
    const QStringList id{QStringLiteral("Id")};
    const struct {
        const char* source;
        QStringList keys;
        const char* forwards; // nullptr: cannot be turned
        const char* backwards;
    } cases[] = {
        {"SELECT Id, B FROM T ORDER BY B", id, "SELECT Id, B FROM T ORDER BY B, [Id]",
         "SELECT Id, B FROM T ORDER BY B DESC, [Id] DESC"},
        // The key already ordered by, in any case and with its table: nothing added.
        {"SELECT * FROM T ORDER BY T.[id] DESC", id, "SELECT * FROM T ORDER BY T.[id] DESC",
         "SELECT * FROM T ORDER BY T.[id] ASC"},
        {"SELECT * FROM T\r\nORDER BY COALESCE(B, ',') desc NULLS first, Ascent asc", id,
         "SELECT * FROM T ORDER BY COALESCE(B, ',') desc NULLS first, Ascent asc, [Id]",
         "SELECT * FROM T ORDER BY COALESCE(B, ',') ASC NULLS LAST, Ascent DESC, [Id] DESC"},
        {"SELECT * FROM T ORDER BY (SELECT MAX(X) FROM U ORDER BY X DESC), [Last, First] NULLS LAST", id,
         "SELECT * FROM T ORDER BY (SELECT MAX(X) FROM U ORDER BY X DESC), [Last, First] NULLS LAST, [Id]",
         "SELECT * FROM T ORDER BY (SELECT MAX(X) FROM U ORDER BY X DESC) DESC, [Last, First] DESC NULLS FIRST, [Id] "
         "DESC"},
        {"SELECT * FROM T ORDER BY A", {QStringLiteral("A"), QStringLiteral("B")}, "SELECT * FROM T ORDER BY A, [B]",
         "SELECT * FROM T ORDER BY A DESC, [B] DESC"},
        {"SELECT * FROM T WHERE N = ' ORDER BY N'", id, nullptr, nullptr},
        {"SELECT * FROM T ORDER BY A LIMIT 5", id, nullptr, nullptr},
        {"SELECT TOP 5 * FROM T ORDER BY A", id, nullptr, nullptr},
        {"SELECT * FROM T ORDER BY A", {}, nullptr, nullptr}, // no key to part ties
    };
    for (const auto& c : cases) {
        const auto both = modMain::OrderBothWays(QString::fromUtf8(c.source), c.keys);
        // LIMIT and TOP cannot be turned, because the reversed order would pick other rows. An
        // ORDER BY inside quoted text does not count as an order.
        ASSERT_EQ(both.has_value(), c.forwards != nullptr) << c.source;
        if (!both)
            continue;
        EXPECT_EQ(both->forwards, QString::fromUtf8(c.forwards)) << c.source;
        EXPECT_EQ(both->backwards, QString::fromUtf8(c.backwards)) << c.source;
    }
}
