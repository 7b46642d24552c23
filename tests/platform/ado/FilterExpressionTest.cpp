/*
 * Checks the filter criteria of a recordset against six fixed rows, from the text to the rows it
 * lets through. A criterion is parsed first, then bound, which turns its field names into column
 * positions, and only then matched against the cells of a row. The helper matching() runs these
 * three steps and returns the ids that pass, so a case is just a pair of texts. The table of
 * selections serves twice: whole for the results, and cut at every length for the parser's errors.
 * Syntax errors must carry number 3001, unknown fields 3265.
 */
#include "platform/ado/FilterExpression.h"
#include "support/TestSupport.h"

#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"

#include <QDateTime>
#include <gtest/gtest.h>

using ado::FilterExpression;

namespace {

// The order is that of the cells in rows(): bind stores the index found here and matches reads the
// cell at it. Moving a name without its cells would compare the wrong values.
const QStringList columns = {QStringLiteral("Id"),     QStringLiteral("Name"),   QStringLiteral("Order Date"),
                             QStringLiteral("Amount"), QStringLiteral("Active"), QStringLiteral("Code")};

// Rows of typed values as a recordset holds them: Long, String, Date, Double, Boolean, String.
std::vector<QVariantList> rows() {
    // Null and Empty both occur in Code, in rows 3 and 6, and both count as Null: "Code = Null"
    // gives "3,6". The empty string in row 4 does not, and is found by "Code = ''".
    const QVariant null = vb::Null();
    auto at = [](int y, int m, int d, int h = 0) { return QVariant(QDateTime(QDate(y, m, d), QTime(h, 0))); };
    return {
        {1, QStringLiteral("Smith"), at(2003, 12, 31), 10.5, true, QStringLiteral("10")},
        {2, QStringLiteral("smithers"), at(2003, 12, 31, 15), 99.0, false, QStringLiteral("9")},
        {3, QStringLiteral("Goldsmith"), at(2004, 1, 1), -3.25, true, null},
        {4, QStringLiteral("O'Brien"), null, 0.0, false, QStringLiteral("")},
        {5, null, at(2004, 6, 15), 1e6, true, QStringLiteral("A*B")},
        {6, QStringLiteral("SMYTHE"), at(1999, 1, 1), 10.5, false, vb::Empty()},
    };
}

// The lookup handed to bind. It ignores case, so "ID" and "[name]" find their columns.
int indexOf(const QString& name) {
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    // Tells bind that there is no such column, which it must turn into error 3265.
    return -1;
}

// The ids of the rows the criteria let through, as "1,3".
QString matching(const QString& criteria) {
    // Parsed once and matched against all rows, as a filter on a recordset would be.
    FilterExpression f = FilterExpression::parse(criteria);
    f.bind(indexOf);
    QStringList ids;
    for (const QVariantList& row : rows())
        if (f.matches(row.constData(), row.size()))
            ids << row[0].toString();
    return ids.join(u',');
}

// The ids follow from rows(), so a changed cell there can change many of these. For example, "Id =
// 1 OR Id = 2 AND Active = True" gives only 1, because row 2 is not active and AND is taken first;
// read from left to right it would give the same, so the next case, with parentheses, shows the
// difference by giving 2.
const struct {
    const char* criteria;
    const char* ids;
} selections[] = {
    {"", "1,2,3,4,5,6"},
    {"  ", "1,2,3,4,5,6"},
    // Text: without regard to case, Null never equal nor unequal.
    {"Name = 'smith'", "1"},
    {"[Name] <> 'SMITH'", "2,3,4,6"},
    {"Name > 'S'", "1,2,6"},
    {"Name <= 'goldsmith'", "3"},
    {"Name = 'O''Brien'", "4"},
    {"Code = ''", "4"},
    {"Code < '2'", "1,4"}, // text columns compare as text: "10" < "2"
    {"Code = 10", "1"},
    // Numbers as numbers, whichever way they are written.
    {"Amount = 10.5", "1,6"},
    {"Amount > -3.5 AND Amount < 0", "3"},
    {"Amount >= 1E6", "5"},
    {"Amount = '99'", "2"},
    {"Amount <= $10.50", "1,3,4,6"},
    {"Id <> 3 AND Id < 4", "1,2"},
    // Dates as dates, with or without a time.
    {"[Order Date] = #12/31/2003#", "1"},
    {"[Order Date] > #12/31/2003#", "2,3,5"},
    {"[Order Date] >= #12/31/2003 3:00 PM# AND [Order Date] < #1/1/2004#", "2"},
    {"[Order Date] < '1/1/2000'", "6"},
    // Yes/no values.
    {"Active = True", "1,3,5"},
    {"Active = 0", "2,4,6"},
    {"Active <> -1", "2,4,6"},
    {"Active = 1", "1,3,5"},
    // Null tests.
    {"Name Is Null", "5"},
    {"Code IS NOT NULL", "1,2,4,5"},
    {"Code = Null", "3,6"},
    {"[Order Date] <> NULL", "1,2,3,5,6"},
    // LIKE: wildcards anywhere, "?" one character, "[c]" the character itself.
    {"Name LIKE 'smith*'", "1,2"},
    {"Name LIKE '%SMITH'", "1,3"},
    {"Name LIKE '*mit*'", "1,2,3"},
    {"Name like 'smith'", "1"},
    {"Name LIKE '*'", "1,2,3,4,6"},
    {"Code LIKE '*A?B*'", "5"},
    {"Code LIKE 'A[*]B'", "5"},
    {"Code LIKE 'A[?]B'", ""},
    {"Name LIKE 's*h'", "1"},
    {"Name LIKE 'o''*'", "4"},
    {"Name LIKE 's?ith*'", "1,2"},
    {"Name LIKE '*m[?]*'", ""},
    {"Name LIKE 'smi[*]'", ""},
    {"Amount LIKE '10*'", "1,6"},
    {"Code LIKE '*0*' OR Name LIKE '*''*'", "1,4"},
    // AND binds tighter than OR; parentheses override.
    {"Id = 1 OR Id = 2 AND Active = True", "1"},
    {"(Id = 1 OR Id = 2) AND Active = False", "2"},
    {"((Name LIKE 's*')) AND (Amount > 50 OR [Order Date] < #1/1/2000#)", "2,6"},
    {"Id=1 or Id=5 or Name='smythe'", "1,5,6"},
};

TEST(FilterExpression, SelectsRowsByTypedComparison) {
    for (const auto& c : selections)
        EXPECT_EQ(matching(QString::fromUtf8(c.criteria)), QString::fromUtf8(c.ids)) << c.criteria;
}

// Criteria cut anywhere either parse or give error 3001: a user may type them in a find bar.
TEST(FilterExpression, TruncatedCriteriaParseOrFailCleanly) {
    for (const auto& c : selections) {
        const QString full = QString::fromUtf8(c.criteria);
        // Runs to the full length inclusive, so both the empty text and the whole criterion are
        // tried. Cut after 9 characters, "Name = 'smith'" is "Name = 's", whose quote is not
        // closed.
        for (qsizetype n = 0; n <= full.size(); ++n) {
            try {
                FilterExpression::parse(full.left(n));
            } catch (const vb::Error& e) {
                // A cut that still parses is fine too. An exception of another type is not caught
                // here and fails the test.
                EXPECT_EQ(e.number(), 3001) << full.left(n).toStdString();
            }
        }
    }
}

TEST(FilterExpression, MalformedCriteriaAreError3001WithTheReason) {
    const struct {
        const char* criteria;
        // A part of the error's description, compared without case, so the full sentence may
        // change as long as it still names the cause.
        const char* reason;
    } cases[] = {
        {"Name = 'abc", "not closed"},
        {"[Name = 'x'", "not closed"},
        {"(Name = 'x'", "not closed"},
        {"Name = 'x')", "unexpected"},
        {"Name 'x'", "operator"},
        {"Name =", "value is missing"},
        {"Name = abc", "abc is not a value"},
        {"= 'x'", "field name"},
        {"Name = 'x' AND", "field name is missing"},
        {"Name = 'x' OR OR Id = 1", "field name"},
        {"[Order Date] = #2/30/2004#", "not a date"},
        {"[Order Date] = #1/1/2004", "not closed"},
        {"Name Is 'x'", "Null"},
        {"Amount > Null", "Null"},
        {"Name != 'x'", "operator"},
        {"()", "field name"},
        {"[] = 1", "empty field name"},
    };
    for (const auto& c : cases) {
        try {
            FilterExpression::parse(QString::fromUtf8(c.criteria));
            ADD_FAILURE() << "accepted: " << c.criteria;
        } catch (const vb::Error& e) {
            EXPECT_EQ(e.number(), 3001) << c.criteria;
            EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.reason), Qt::CaseInsensitive))
                << c.criteria << " -> " << e.description().toStdString();
        }
    }
    // Nesting deeper than any real filter is refused before it exhausts the stack.
    const auto nested = [](int depth) {
        // nested(2) gives "((Name = 'x'))", which is well formed, so depth alone can be the cause
        // of a refusal.
        return QStringLiteral("(").repeated(depth) + QStringLiteral("Name = 'x'") + QStringLiteral(")").repeated(depth);
    };
    try {
        FilterExpression::parse(nested(100000));
        ADD_FAILURE() << "accepted 100000 levels";
    } catch (const vb::Error& e) {
        EXPECT_EQ(e.number(), 3001);
        EXPECT_TRUE(e.description().contains(QStringLiteral("nested too deeply")));
    }
    // The limit must lie somewhere between 50 and 100000 levels; its exact value is left open.
    EXPECT_NO_THROW(FilterExpression::parse(nested(50)));
}

// These criteria are well formed, and the fault shows only against the type of the field. The
// whole of matching() is run, so the test does not fix whether bind or matches raises the error.
TEST(FilterExpression, ValueOfTheWrongKindForTheFieldIsError3001) {
    for (const char* criteria : {"Amount = 'abc'", "[Order Date] > 'soon'", "Active = 'maybe'", "Id > #1/1/2004#"}) {
        try {
            matching(QString::fromUtf8(criteria));
            ADD_FAILURE() << "accepted: " << criteria;
        } catch (const vb::Error& e) {
            EXPECT_EQ(e.number(), 3001) << criteria;
        }
    }
}

TEST(FilterExpression, BindsNamesOnceAndRefusesUnknownOnes) {
    FilterExpression f =
        FilterExpression::parse(QStringLiteral("[name] = 'x' OR (ID > 2 AND Name LIKE 'a*') OR [Order Date] Is Null"));
    // Each field is listed once, in order of first use and in its first spelling: the later Name
    // is the same field as [name].
    EXPECT_EQ(f.columnNames(),
              (QStringList{QStringLiteral("name"), QStringLiteral("ID"), QStringLiteral("Order Date")}));
    // Copied before bind, so it must stay without column positions.
    const FilterExpression unbound = f;
    f.bind(indexOf);
    // A copy, as the vector from rows() ends with this statement. In this row the name is neither
    // 'x' nor like 'a*', so only the Null date in the last part of the OR lets it through.
    const QVariantList row = rows()[3];
    EXPECT_TRUE(f.matches(row.constData(), row.size()));
    EXPECT_THROW(unbound.matches(row.constData(), row.size()), vb::Error); // copies keep their own binding

    FilterExpression bad = FilterExpression::parse(QStringLiteral("Id = 1 AND Missing = 2"));
    try {
        bad.bind(indexOf);
        ADD_FAILURE() << "unknown column accepted";
    } catch (const vb::Error& e) {
        // Different from the 3001 of bad syntax: this text parses, but the recordset has no such
        // field. Id alone would bind.
        EXPECT_EQ(e.number(), 3265);
        EXPECT_EQ(
            e.description(),
            QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal."));
    }
    FilterExpression empty;
    EXPECT_TRUE(empty.isEmpty());
    // An empty filter lets everything through without looking at a cell, so a null pointer with a
    // count of 0 is allowed.
    EXPECT_TRUE(empty.matches(nullptr, 0));
}

} // namespace
