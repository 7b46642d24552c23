// Row-format rules choosing a grid style, and calculated grid cells.

#include "catalog/CalculatedColumns.h"
#include "catalog/RowFormat.h"

#include "PlaceholderFakes.h"
#include "platform/ado/Recordset.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace catalog;

namespace {

RowFormatRule rule(const char* field, int op, const char* value, int joiner = joinNone, const char* field2 = "",
                   int op2 = opUnknown, const char* value2 = "") {
    RowFormatRule r;
    r.strField1 = QString::fromUtf8(field);
    r.nOperator1 = op;
    r.strValue1 = QString::fromUtf8(value);
    r.nJoiner = joiner;
    r.strField2 = QString::fromUtf8(field2);
    r.nOperator2 = op2;
    r.strValue2 = QString::fromUtf8(value2);
    return r;
}

class RowFormatTest : public ::testing::Test {
protected:
    void SetUp() override {
        cols.add("Name", 1).add("Amount", 2);
        fields.types = {{"Name", "A"}, {"Amount", "N"}};
        row.values = {QVariant("Smith Ltd"), QVariant(10.0)};
    }
    QString style(const std::vector<RowFormatRule>& list, const QString& formatName = QStringLiteral("Fmt")) {
        RowFormatRules rules;
        rules.rules = list;
        return FormRowsGetStyleName(formatName, rules, row, &cols, &fields);
    }
    bool holds(const char* field, int op, const char* value) {
        return RowFormatConditionHolds(QString::fromUtf8(field), op, QString::fromUtf8(value), row, &cols, &fields);
    }
    fakes::Columns cols;
    fakes::Fields fields;
    GridRowValues row;
};

} // namespace

TEST_F(RowFormatTest, FirstRuleThatHoldsNamesTheStyle) {
    const RowFormatRule amountOver9 = rule("{{Amount}}", opGreater, "9");
    const RowFormatRule nameSmith = rule("{{Name}}", opContains, "Smith");
    const RowFormatRule never = rule("{{Amount}}", opLess, "0");
    EXPECT_EQ(style({amountOver9, nameSmith}), QStringLiteral("Style1"));
    EXPECT_EQ(style({never, nameSmith}), QStringLiteral("Style2"));
    EXPECT_EQ(style({never}), QStringLiteral("Default"));
    EXPECT_EQ(style({}), QStringLiteral("Default"));
    EXPECT_EQ(style({amountOver9}, QString()), QString()); // the catalog names no row format
    // Joiners: AND needs both, OR either, none ignores the second condition.
    EXPECT_EQ(style({rule("{{Amount}}", opGreater, "9", joinAnd, "{{Name}}", opEqual, "x")}), "Default");
    EXPECT_EQ(style({rule("{{Amount}}", opLess, "9", joinOr, "{{Name}}", opEqual, "Smith Ltd")}), "Style1");
    EXPECT_EQ(style({rule("{{Amount}}", opGreater, "9", joinNone, "{{Name}}", opEqual, "x")}), "Style1");
}

TEST_F(RowFormatTest, ConditionsCompareTextsOrNumbersByTheFieldsType) {
    const struct {
        const char* field;
        int op;
        const char* value;
        bool holds;
    } cases[] = {
        {"{{Name}}", opContains, "Smith", true},
        {"{{Name}}", opContains, "smith", false}, // letter case counts
        {"{{Name}}", opDoesNotContain, "smith", true},
        {"{{Name}}", opContains, "", true},
        {"{{Name}}", opGreater, "Smith", true}, // texts sort by character codes
        {"{{Name}}", opLess, "a", true},
        {"{{Amount}}", opGreater, "9", true}, // 10 > 9 as numbers, not as texts
        {"{{Amount}}", opEqual, "2*5", true},
        {"{{Amount}}", opGreaterOrEqual, "10.5", false},
        {"{{Amount}}", opContains, "1", false}, // never for numbers
        {"{{Amount}}", opUnknown, "10", false},
        {"{{Name}}", opUnknown, "Smith Ltd", false},
        {"{{Nope}}", opEqual, "0", true}, // a missing column gives its default 0
    };
    for (const auto& c : cases)
        EXPECT_EQ(holds(c.field, c.op, c.value), c.holds) << c.field << " " << c.op << " " << c.value;
}

TEST_F(RowFormatTest, ANumberOrDateWithoutAValueMeetsNoComparison) {
    // Due is a date column; the row has no due date and no amount.
    cols.add("Due", 3);
    fields.types.insert("Due", "D");
    row.values = {QVariant("Smith Ltd"), QVariant(), QVariant()};
    const struct {
        const char* field;
        int op;
        const char* value;
        bool holds;
    } cases[] = {
        {"{{Due}}", opLess, "{{@DATE}}", false}, // no due date is not overdue
        {"{{Due}}", opGreater, "0", false},
        {"{{Due}}", opEqual, "0", false},
        {"{{Due}}", opNotEqual, "0", false},
        {"{{Amount}}", opLess, "5", false},
        {"{{Amount}}", opEqual, "0", false},
        {"5", opGreater, "{{Amount}}", false}, // on either side
        {"{{Name}}", opContains, "Smith", true}, // the row's other values still count
        {"{{Nope}}", opEqual, "0", true}, // a column the row lacks still takes its default
    };
    for (const auto& c : cases)
        EXPECT_EQ(holds(c.field, c.op, c.value), c.holds) << c.field << " " << c.op << " " << c.value;
    // With the due date there, the date compares.
    row.values[2] = QVariant(QDateTime(QDate(2001, 2, 3), QTime(0, 0)));
    EXPECT_TRUE(holds("{{Due}}", opLess, "{{@DATE}}"));
    EXPECT_EQ(style({rule("{{Due}}", opLess, "{{@DATE}}", joinAnd, "{{Amount}}", opEqual, "0")}), "Default");
}

TEST(CalculatedColumns, CellsShowFormattedResultsOfTheRowsFormula) {
    fakes::Database db({"CREATE TABLE T (Id INTEGER, Price DOUBLE, Qty DOUBLE, Calc VARCHAR(50), Cust INTEGER)",
                        "INSERT INTO T VALUES (1, 2.5, 4, '{{Price}}*{{Qty}}', 7)",
                        "INSERT INTO T VALUES (2, 2.5, 0, '{{Price}}*{{Qty}}', 8)",
                        "INSERT INTO T VALUES (3, 2.5, 4, '[[Price]]*2', 9)",
                        "INSERT INTO T VALUES (4, 2.5, 4, '[Price]*2', 7)",
                        "INSERT INTO T VALUES (5, 2.5, 4, NULL, 7)"});
    ado::Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM T ORDER BY Id"), db.conn, ado::adOpenKeyset, ado::adLockReadOnly);
    auto list = std::make_shared<fakes::DropDown>();
    list->rows = {{QVariant(7), QVariant("Acme")}, {QVariant(8), QVariant("Bolt")}};
    fakes::Grid grid;
    grid.rs = &rs;
    grid.cols.add("Id").add("Price", 2).add("Qty", 2).add("Calc", 2, QStringLiteral("0.00")).add("Cust", 1, {}, list);

    const struct {
        int row, column;
        const char* shown;
    } cases[] = {
        {1, 4, "10.00"}, {2, 4, ""}, // a zero result is an empty cell
        {3, 4, "5.00"},  {4, 4, ""}, // single brackets are not placeholders
        {5, 4, ""}, // a null formula
        {1, 5, "Acme"},  {3, 5, ""}, // a stored key the list lacks
    };
    for (const auto& c : cases) {
        rs.setAbsolutePosition(c.row);
        const QVariant bookmark = rs.Bookmark();
        rs.MoveFirst();
        EXPECT_EQ(modMain::CalculateGridCell(nullptr, &grid, qint16(c.column), bookmark, {}, 0).toString(),
                  QString::fromUtf8(c.shown))
            << c.row << "/" << c.column;
        EXPECT_EQ(rs.Bookmark(), bookmark); // the grid's recordset stays on the cell's row
    }
    EXPECT_TRUE(qztest::dialogs().calls().isEmpty());
}
