// The configuration object's loaders on hand-made compiled records: conversions,
// announced counts, derived rule tables and the control index.
#include "catalog/CompiledValues.h"
#include "catalog/cCodeEnv.h"
#include "core/CZipTool.h"
#include "core/FieldKinds.h"
#include "platform/vb/Error.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// "<kind>,<n>" and the values encoded; a value of nullptr stands for a raw, unencoded text.
QString line(const QString& kind, int n, const QStringList& values) {
    // The comma is written for an empty value too, so each value keeps its place in the line.
    QString out = kind + QLatin1Char(',') + QString::number(n);
    for (const QString& v : values)
        out += QLatin1Char(',') + catalog::compiled::encodeText(v);
    return out;
}

// An XD line with the given columns (1-based) set, every other one empty.
QString field(int n, const QMap<int, QString>& columns, int count = 66) {
    // A column missing from the map reads as an empty string. A smaller count makes a line that
    // stops early, as the 40-column one below does.
    QStringList values;
    for (int k = 1; k <= count; ++k)
        values << columns.value(k);
    return line("XD", n, values);
}

// No line break follows the last line; a test that wants one passes an empty last entry. The bytes
// sit in a local variable because the loader takes them by reference and may empty them.
bool load(cCodeEnv& env, const QStringList& lines) {
    QByteArray bytes = CZipTool().ZipUpData(lines.join("\r\n"));
    return env.CatConfigCopyToArray(bytes);
}

} // namespace

// One row carries several spellings of true ("1", "True", "-1") and two halves to round; the
// second is short and holds a text where a number belongs. The first number of the XA line is the
// count of field definitions.
TEST(CodeEnvLoad, FieldDefinitionsConvertEachValueToItsColumnType) {
    cCodeEnv env;
    ASSERT_TRUE(load(
        env,
        {
            field(1, {{1, "12"}, {3, "Name"}, {6, "2.5"}, {9, "1"}, {10, "True"}, {15, "-1"}, {46, "F"}, {63, "3.5"}}),
            field(2, {{3, "Short"}, {6, "x"}, {9, "false"}}, 40),
            "XA,4,0,0,0,0,0,0",
        }));
    // Announced 4, given 2: the rest of the table stays fresh.
    ASSERT_EQ(env.CatDet.Top(), 3);
    EXPECT_EQ(env.CatDet.qzCatalogId(0), 12);
    // Together with the 3.5 below, which gives 4, this pins the rounding: half up would turn 2.5
    // into 3, and cutting off would turn 3.5 into 3.
    EXPECT_EQ(env.CatDet.qzFieldMaxChars(0), 2) << "halves round to even";
    EXPECT_TRUE(env.CatDet.qzFieldBuddy(0));
    EXPECT_TRUE(env.CatDet.qzAlignRight(0));
    EXPECT_TRUE(env.CatDet.qzFilterable(0));
    EXPECT_FALSE(env.CatDet.qzblnIsKey(0)) << "the F of a tab row reads as false";
    EXPECT_EQ(env.CatDet.qzlngCellFormatDecimals(0), 4);
    // The "x" is no number and reads as 0; the load does not fail over it.
    EXPECT_EQ(env.CatDet.qzFieldMaxChars(1), 0);
    EXPECT_FALSE(env.CatDet.qzFieldBuddy(1));
    // Index 3 was announced but never filled, so it reads as empty; index 4 lies past the table
    // and throws.
    EXPECT_EQ(env.CatDet.qzFieldName(3), "");
    EXPECT_THROW(env.CatDet.qzFieldName(4), vb::Error);
    EXPECT_EQ(env.CatDetFindName("Short"), 1);

    // With no definitions announced the top index is -1, so even index 0 throws, while a search by
    // name just reports -1.
    cCodeEnv empty;
    ASSERT_TRUE(load(empty, {"XC,1", "XA,0,0,0,0,0,0,0"}));
    EXPECT_EQ(empty.CatDet.Top(), -1);
    EXPECT_THROW(empty.CatDet.qzFieldName(0), vb::Error);
    EXPECT_EQ(empty.CatDetFindName("x"), -1);
}

// The loader derives three tables from the XD lines: must-input fields (MI), custom cells
// (CellCustom) and rules that switch one field by another (SF). Their Count methods return the
// last index, so 0 means one entry.
TEST(CodeEnvLoad, RuleTablesFollowTheFieldDefinitions) {
    cCodeEnv env;
    ASSERT_TRUE(load(env,
                     {
                         // must-input, shown in the grid, with a type: listed, prompt loses its first "&".
                         field(1,
                               {{3, "A"},
                                {4, " &&Amount "},
                                {14, "N"},
                                {19, "1"},
                                {20, "Need it"},
                                {22, "1"},
                                {41, "X=1, Y = 2 ,Z"},
                                {42, "Q==2"}}),
                         field(2, {{3, "B"}, {4, "B"}, {14, "N"}, {19, "1"}, {22, "0"}, {41, "   "}}), // hidden
                         field(3, {{3, "C"}, {4, "C"}, {14, ""}, {19, "1"}, {22, "1"}, {41, "a,,b"}}), // no type
                         field(4, {{3, "D"}, {4, "D"}, {14, "R"}, {19, "1"}, {22, "1"}, {33, "1"}}), // amend only
                         field(5, {{3, "E"}, {14, "A"}}),
                         "XA,5,0,0,0,0,0,0",
                     }));
    // Only A qualifies: B is hidden, C has no type, D is for amending only and E is not marked
    // must-input.
    ASSERT_EQ(env.MICount(), 0);
    EXPECT_EQ(env.MIGetFieldName(0), "A");
    // " &&Amount " is trimmed and then loses one "&", which leaves "&Amount".
    EXPECT_EQ(env.MIGetFieldPrompt(0), "&Amount");
    EXPECT_EQ(env.MIGetErrorMsg(0), "Need it");
    EXPECT_EQ(env.MIGetFieldName(1), "");

    ASSERT_EQ(env.CellCustomCount(), 0);
    EXPECT_EQ(env.CellCustomGetFieldName(0), "D");
    EXPECT_EQ(env.CellCustomGetType(0), modMain::kindColor);

    // Column 41 gives rules that enable, column 42 rules that disable. The text is split at commas
    // and each piece at its first "=", with blanks trimmed: " Y = 2 " gives Y and 2, "Q==2" gives
    // Q and "=2", and Z alone gets an empty condition. The empty piece in "a,,b" still makes a
    // rule, but B's blank column makes none. C has rules although it has no type.
    const struct {
        QString control, actOn, condition;
        bool enable;
    } rules[] = {
        {"X", "A", "1", true}, {"Y", "A", "2", true}, {"Z", "A", "", true}, {"Q", "A", "=2", false},
        {"a", "C", "", true},  {"", "C", "", true},   {"b", "C", "", true},
    };
    ASSERT_EQ(env.SFCount(), int(std::size(rules)) - 1);
    for (int i = 0; i <= env.SFCount(); ++i) {
        EXPECT_EQ(env.SFGetControlField(i), rules[i].control) << i;
        EXPECT_EQ(env.SFGetActOnField(i), rules[i].actOn) << i;
        EXPECT_EQ(env.SFGetCondition(i), rules[i].condition) << i;
        EXPECT_EQ(env.SFGetEnableIfSet(i), rules[i].enable) << i;
    }
    // An index past the end reads as false and does not throw.
    EXPECT_FALSE(env.SFGetEnableIfSet(99));
}

// Pick data is one text of parts joined by "^", nine to a column. Names and formats are encoded;
// the data type and the numbers stand as they are.
TEST(CodeEnvLoad, PickDataGivesNinePartsPerColumn) {
    const auto enc = [](const char* t) { return catalog::compiled::encodeText(QString::fromUtf8(t)); };
    const QString nine =
        QStringList{enc("Code"), enc("Co"), "A", enc("Fmt"), enc("0.00"), "100", "10", "8", "-1"}.join('^');
    // Four parts more than nine are dropped, five more open a second column: 13 / 9 is nearer to
    // 1, 14 / 9 nearer to 2. The expected values are last indices, so -1 means no column.
    const struct {
        QString data;
        int lastColumn;
    } cases[] = {
        {"", -1},
        {nine, 0},
        {nine + "^" + QStringList(4, enc("x")).join('^'), 0}, // 13 parts
        {nine + "^" + QStringList(5, enc("x")).join('^'), 1}, // 14 parts
    };
    // The same name is added four times on purpose: each call makes its own record, reached below
    // by its index 0 to 3.
    cCodeEnv env;
    for (const auto& c : cases)
        env.DDAddNext("F", 2, 0, 1, "SELECT 1", true, "", -1, false, c.data);
    for (int i = 0; i < int(std::size(cases)); ++i)
        EXPECT_EQ(env.DDPickColCount(i), cases[i].lastColumn) << i;
    EXPECT_EQ(env.DDGetPickColVal(1, 0, pcName).toString(), "Code");
    EXPECT_EQ(env.DDGetPickColVal(1, 0, pcDataType).toString(), "A");
    EXPECT_EQ(env.DDGetPickColVal(1, 0, pcGridFormat).toString(), "0.00");
    EXPECT_EQ(env.DDGetPickColVal(1, 0, pcWidth).toInt(), 100);
    EXPECT_EQ(env.DDGetPickColVal(1, 0, pcGridColWidth).toInt(), -1);
    EXPECT_EQ(env.DDGetPickColVal(3, 1, pcName).toString(), "x");
    // The second column has only five of its nine parts; the width would be the sixth, so it reads
    // as 0.
    EXPECT_EQ(env.DDGetPickColVal(3, 1, pcWidth).toInt(), 0);
    // Parts count from 1 to 9, so 10 and 0 give an invalid value, as does a column past the last
    // one.
    EXPECT_FALSE(env.DDGetPickColVal(1, 0, 10).isValid());
    EXPECT_FALSE(env.DDGetPickColVal(1, 0, 0).isValid());
    EXPECT_FALSE(env.DDGetPickColVal(1, 1, pcName).isValid());

    // The variables start with values that the record does not hold, so a write by DDGet would
    // show. Indices -1 and 4 lie on either side of the four records and must leave everything as
    // it was.
    QString name = "untouched";
    long n = 7;
    QString sql;
    bool enforce = false, under = true;
    QString rows;
    long link = 0, rep = 0, color = 0;
    env.DDGet(-1, name, n, rep, link, sql, enforce, rows, color, under);
    env.DDGet(4, name, n, rep, link, sql, enforce, rows, color, under);
    EXPECT_EQ(name, "untouched");
    env.DDGet(0, name, n, rep, link, sql, enforce, rows, color, under);
    EXPECT_EQ(name, "F");
    EXPECT_TRUE(enforce);
    EXPECT_FALSE(env.DDGetEnforce(-1));
    EXPECT_EQ(cCodeEnv().DDFindName("F"), -1);
}

// Covers the tables of toolbars, filters, schedules and tabs: typed slots, lines beyond the
// announced count, a line of unknown kind that is skipped, and what each counter returns.
TEST(CodeEnvLoad, RecordTablesKeepTypedSlotsAndTheirCounters) {
    // The distance between list index and column is not constant: columns 0, 4 and 5 sit two
    // places further on (index 6 is column 4), columns 17, 19 and 20 four places (index 23 is
    // column 19).
    QStringList toolbar(42);
    toolbar[2] = "1"; // column 0, band number
    toolbar[6] = "True"; // column 4
    toolbar[7] = ""; // column 5: empty integer
    toolbar[21] = "Caption"; // column 17
    toolbar[24] = "-1"; // column 20
    toolbar[23] = "12"; // column 19
    cCodeEnv env;
    ASSERT_TRUE(load(env,
                     {
                         "XC,1," + catalog::compiled::encodeText("3"),
                         line("XB", 1, toolbar),
                         line("XB", 2, toolbar), // one more than announced
                         line("XF", 1, {"F", "1", "One", "[a]=1"}),
                         line("XF", 2, {"F", "2", "Two", "[a]=2"}),
                         line("XF", 3, {"F", "3", "Three", "[a]=3"}),
                         line("XS", 1, {"5", "Text", "12/31/2003 1:05:00 PM", "1", "", "", "", "", "", "8"}),
                         line("ZZ", 1, {"ignored"}),
                         line("XT", 1, {"T", "2", "Page", "9", "c", "Last"}),
                         "XA,0,3,0,1,1,0,1",
                     }));
    EXPECT_EQ(env.nCatalog(), 3);
    // This counter differs from the others: with one record announced it returns 1, where
    // ScheduleCount and TabsInfoCount return 0. With none announced it returns -1 like them.
    EXPECT_EQ(env.ToolBarsCount(), 1);
    EXPECT_EQ(env.GetToolBarLong(0, 0), 1);
    EXPECT_EQ(env.GetToolBarString(4, 0), "True");
    EXPECT_TRUE(env.GetToolBarBool(0, 0)) << "an integer slot reads true when not 0";
    // The same empty integer slot reads as 0 through the number getter and as empty text through
    // the string getter.
    EXPECT_EQ(env.GetToolBarLong(5, 0), 0);
    EXPECT_EQ(env.GetToolBarString(5, 0), "");
    EXPECT_EQ(env.GetToolBarString(17, 0), "Caption");
    EXPECT_EQ(env.GetToolBarLong(19, 0), 12);
    EXPECT_EQ(env.GetToolBarString(17, 1), "") << "a line beyond the count is not stored";
    EXPECT_EQ(env.GetToolBarString(38, 0), "");
    // A row past the table reads as 0 here, whereas CatDet throws.
    EXPECT_EQ(env.GetToolBarLong(0, 2), 0);

    EXPECT_EQ(env.FiltersCount(), 2);
    EXPECT_EQ(env.GetFilterName(2), "Three");
    EXPECT_EQ(env.GetFilter(1), "[a]=2");
    EXPECT_EQ(env.GetFilterName(3), "");
    EXPECT_EQ(env.ScheduleCount(), 0);
    // The date is read month first and on a twelve-hour clock, so 1:05 PM becomes 13:05. Slot n is
    // the value at index n + 1 of the list: the leading "5" is not among the slots counted here.
    EXPECT_EQ(env.GetScheduleValue(1).toDateTime(), QDateTime(QDate(2003, 12, 31), QTime(13, 5)));
    EXPECT_EQ(env.GetScheduleValue(8).toInt(), 8);
    EXPECT_EQ(env.TabsInfoCount(), 0);
    EXPECT_EQ(env.GetTabValue(0, 0).toInt(), 2);
    EXPECT_EQ(env.GetTabValue(2, 0).toInt(), 9);
    EXPECT_EQ(env.CommandsCount(), -1);

    cCodeEnv none;
    ASSERT_TRUE(load(none, {"XC,1", "XA,0,0,0,0,0,0,0"}));
    EXPECT_EQ(none.ToolBarsCount(), -1);
    EXPECT_EQ(none.GetToolBarString(0, 0), "");
    EXPECT_EQ(none.ScheduleCount(), -1);
}

// A rule holds one or two conditions, each a field, an operator and a value, at indices 4 to 6 and
// 8 to 10, with the joiner at 7. Rules are tried in order and rule n gives the name "Style" plus
// n.
TEST(CodeEnvLoad, RowFormatStyleIsTheFirstRuleThatHolds) {
    QStringList rule1(17), rule2(17), rule3(17);
    rule1[4] = "{{A}}";
    // The blanks around the operator, and the one after the joiner below, check that both are
    // trimmed before they are looked up.
    rule1[5] = " contains ";
    rule1[6] = "x";
    rule1[7] = "or ";
    rule1[8] = "{{B}}";
    rule1[9] = "=";
    rule1[10] = "1";
    rule2[4] = "{{A}}";
    rule2[5] = "=";
    rule2[6] = "y";
    // Without a joiner the second condition does not count; its value "never" would otherwise keep
    // this rule from holding.
    rule2[7] = "";
    rule2[8] = "{{B}}";
    rule2[9] = "=";
    rule2[10] = "never";
    rule3[4] = "{{A}}";
    rule3[5] = "LIKE";
    rule3[6] = "y";
    cCodeEnv env;
    ASSERT_TRUE(load(env,
                     {
                         line("XC", 1, QStringList(18) << "Rows"),
                         line("XR", 1, rule1),
                         line("XR", 2, rule2),
                         line("XR", 3, rule3),
                         "XA,0,0,0,0,0,3,0",
                     }));
    ASSERT_EQ(env.FormRowsCount(), 2);
    EXPECT_EQ(env.FormRows().rules[0].nOperator1, catalog::opContains);
    EXPECT_EQ(env.FormRows().rules[0].nJoiner, catalog::joinOr);
    EXPECT_EQ(env.FormRows().rules[1].nJoiner, catalog::joinNone);
    EXPECT_EQ(env.FormRows().rules[2].nOperator1, catalog::opUnknown);

    // A row whose A is "y" and B is 0: rule 1 fails, rule 2 holds on its first condition.
    const auto row = [](QString a, QString b) {
        // Stands in for the comparison that the caller supplies. The field arrives with its
        // braces, and every operator but "contains" is treated as equality.
        return [a, b](const QString& field, int op, const QString& value) {
            const QString v = field == "{{A}}" ? a : b;
            return op == catalog::opContains ? v.contains(value) : v == value;
        };
    };
    EXPECT_EQ(env.FormRowsGetStyleName(row("y", "0")), "Style2");
    // "xy" contains "x", which is enough for rule 1; in the next line A fails but B is "1", so the
    // "or" carries it.
    EXPECT_EQ(env.FormRowsGetStyleName(row("xy", "0")), "Style1");
    EXPECT_EQ(env.FormRowsGetStyleName(row("z", "1")), "Style1");
    EXPECT_EQ(env.FormRowsGetStyleName(row("z", "0")), "Default");
    // An error thrown while comparing does not reach the caller; the row falls back to the default
    // style.
    const auto throwing = [](const QString&, int, const QString&) -> bool { throw vb::Error::typeMismatch(); };
    EXPECT_EQ(env.FormRowsGetStyleName(throwing), "Default");

    // Rule 1 holds for this row, but the XC line lacks the value "Rows" given above, so the style
    // name stays empty.
    cCodeEnv unnamed;
    ASSERT_TRUE(load(unnamed, {"XC,1", line("XR", 1, rule1), "XA,0,0,0,0,0,1,0"}));
    EXPECT_EQ(unnamed.FormRowsGetStyleName(row("x", "1")), "");
}

// The first argument of IXAddNext is the control's number within its group of kinds, the third its
// array index, the last its field definition. Lookups go by number and group, or by field name.
TEST(CodeEnvLoad, ControlIndexKeepsTheFirstFormsControls) {
    cCodeEnv env;
    env.IXAddNext(0, modMain::kindAlpha, 4, "Name", 1);
    env.IXAddNext(1, modMain::kindPassword, 6, "NAME", 2);
    env.IXAddNext(0, modMain::kindCurrency, 7, "Amount", 3);
    env.IXAddNext(0, modMain::kindGrid, 9, "Sub", 4);
    // A password control shares the numbering of the alpha kind, and a currency control that of
    // the numeric kind, so each is found under the group's kind.
    EXPECT_EQ(env.IXGetArrayIndex(1, modMain::kindAlpha), 6);
    EXPECT_EQ(env.IXGetCatDetIndex(0, modMain::kindNumeric), 3);
    // An unused number gives 0, not -1, so this result alone does not show that a control is
    // missing.
    EXPECT_EQ(env.IXGetArrayIndex(2, modMain::kindAlpha), 0);
    // The search ignores case and the first entry wins: "Name" with 4, not the later "NAME" with
    // 6.
    EXPECT_EQ(env.IXGetArrayIndexByRealFieldName("name"), 4);
    // A grid is not indexed: its name is not found, and asking by its kind throws.
    EXPECT_EQ(env.IXGetArrayIndexByRealFieldName("Sub"), -1);
    EXPECT_THROW(env.IXGetArrayIndex(0, modMain::kindGrid), vb::Error);
    // IXDone closes the index; the control added after it is ignored.
    env.IXDone();
    env.IXAddNext(2, modMain::kindAlpha, 8, "Other", 5);
    EXPECT_EQ(env.IXGetArrayIndexByRealFieldName("Other"), -1);
}

// Each case must make the load return false, and boxes says how many message boxes it raises on
// the way.
TEST(CodeEnvLoad, BrokenRecordsAreRefused) {
    const struct {
        QStringList lines;
        int boxes;
    } cases[] = {
        {{"XC,1", "XA,0,0,0,0,0,0,0", ""}, 1}, // ends with a line break
        {{"XC,1", "XD,1"}, 1},
        {{"XC,1", "XA,x,0,0,0,0,0,0"}, 0}, // a count that is no number: refused silently
        // Counts far beyond the lines present would only cost memory.
        {{"XC,1", "XA,0,0,0,0,3000000,0,0"}, 1},
        {{"XC,1", "XD,1", "XA,20000000,0,0,0,0,0,0"}, 1},
        {{"XC,1", "XA,0,0,0,0,0,0,1001"}, 1},
    };
    for (const auto& c : cases) {
        // The answers must be queued before the load, since the boxes come up during it.
        for (int i = 0; i < c.boxes; ++i)
            qztest::dialogs().expectMsgBox();
        cCodeEnv env;
        EXPECT_FALSE(load(env, c.lines)) << c.lines.join("|").toStdString();
    }
    // One box from each case except the one with the count "x", so index 4 is the box of the last
    // case.
    ASSERT_EQ(qztest::dialogs().calls().size(), 5);
    EXPECT_EQ(qztest::dialogs().calls()[0].title, "Catalog Error");
    EXPECT_EQ(qztest::dialogs().calls()[4].text, "Catalog information is not correct.  Please rebuild.");
    // Marks the limit: 1000 tabs announced without a single XT line still load, while 1001 were
    // refused above. Index 999 is the last padded record.
    cCodeEnv padded; // a count a little above the lines present still pads with empty records
    ASSERT_TRUE(load(padded, {"XC,1", "XA,0,0,0,0,0,0,1000"}));
    EXPECT_EQ(padded.GetTabValue(2, 999).toInt(), 0);
    cCodeEnv env;
    QByteArray junk("no archive");
    qztest::dialogs().expectMsgBox();
    EXPECT_FALSE(env.CatConfigCopyToArray(junk));
    // The loader empties the caller's buffer even when it refuses the data, so the bytes cannot be
    // used for a second try.
    EXPECT_TRUE(junk.isEmpty());
}
