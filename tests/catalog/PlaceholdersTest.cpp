// Placeholder expansion: bracket passes, reference parsing, constants, contexts, SQL mode.

#include "catalog/Placeholders.h"

#include "PlaceholderFakes.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/DateTime.h"
#include "support/TestSupport.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using modMain::ExpandMode;

namespace {

// Each test gets its own fixture object, so a change such as setting form.tab stays within that
// test. The placeholder session does not work that way: it is set through a free function and
// outlives the object, which is why SetUp and TearDown must stay a pair.
class PlaceholdersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The session carries a password on purpose. The cases below show that it expands to
        // nothing in text and SQL mode and appears only in connection-string mode, so the value
        // must not be empty here or those checks would prove nothing.
        modMain::SetPlaceholderSession([] {
            modMain::PlaceholderSession s;
            s.gstrUser = QStringLiteral("ann");
            s.gstrDbPassword = QStringLiteral("s3cret");
            return s;
        });
        // Each value is picked for one edge. Name has a quote to double, Id is text stored under a
        // numeric kind, Start is day serial 45000 or 3/15/2023, Customer pairs the stored key 7
        // with the shown text Acme, Braces and Open hold bracket characters, and Path ends in a
        // backslash. Changing one breaks the expected texts that spell it out.
        form.set("Name", "O'Brien", modMain::kindAlpha)
            .set("Id", "1 OR 1=1", modMain::kindNumeric)
            .set("Qty", 0.0, modMain::kindNumeric)
            .set("Price", 1234.5, modMain::kindNumeric)
            .set("Start", 45000.0, modMain::kindDate)
            .set("Note", "", modMain::kindMemo)
            .set("Neg", -5.0, modMain::kindNumeric)
            .set("Sort", "LastName", modMain::kindAlpha)
            .set("Customer", 7.0, modMain::kindNumeric, "Acme")
            .set("Braces", "{Price}", modMain::kindAlpha)
            .set("Path", "C:\\x\\", modMain::kindAlpha)
            .set("Open", "x{", modMain::kindAlpha)
            .set("Cost", "$5", modMain::kindAlpha)
            .set("Far", 99999999.0, modMain::kindNumeric);
    }
    // Puts an empty provider back, so that user ann and the password do not reach tests that run
    // later in the same process.
    void TearDown() override { modMain::SetPlaceholderSession({}); }

    // Expands in the record-form context with `form` as the form itself.
    QString expand(const QString& text, ExpandMode mode = ExpandMode::Text, bool* complete = nullptr,
                   std::optional<ado::SqlTarget> target = std::nullopt) {
        // Both the recordset and the calling screen are null here, so double braces read the form
        // while single braces have no source and give their default. That is why {Price} expands
        // to 0 below although the form holds 1234.5. The text F1 is what {@FORMID} returns.
        return modMain::ExpandPlaceholders(nullptr, nullptr, &form, nullptr, text, QStringLiteral("F1"), true, 0,
                                           nullptr, mode, complete, target);
    }

    fakes::Form form;
};

} // namespace

// A reference reads as name, type, default and format. Only the first three commas separate parts,
// so the format #,##0.00 keeps its own comma and 1234.5 becomes 1,234.50. A default loses its
// opening quote even when the closing one is absent, but a lone closing quote stays. The closing
// semicolon goes only from a select with something after the keyword, and only when it is the very
// last character.
TEST_F(PlaceholdersTest, FieldReferencesTakeTypeDefaultAndFormat) {
    const struct {
        const char* text;
        const char* result;
    } cases[] = {
        {"{{Qty,N,1}}", "0"}, // 0 is a value for numbers: no default
        {"{{Missing,N,1}}", "1"},
        {"{{Note,S,'none'}}", "none"},
        {"{{Note,S,'none}}", "none"},
        {"{{Note,S,none'}}", "none'"},
        {"{{Price,N,0,#,##0.00}}", "1,234.50"},
        {"{{Missing,N,0,0.00}}", "0.00"},
        {"x = '{{Note}}'", "x = ''"},
        {"d = #{{Start}}#", "d = #3/15/2023#"},
        {"d = #{{Missing}}#", "d = #12:00:00 AM#"},
        {"{{Start,D}}", "3/15/2023"},
        {"{{ Name }}", ""}, // blanks belong to the name without a comma
        {"{{ Name ,S}}", "O'Brien"},
        {"{{Name}}{{Id}}", "O'Brien1 OR 1=1"},
        {"{{@now,yyyy}}", ""}, // replaced below
        {"{@NOPE}", ""},
        {"{@SELECTEDTAB}", "2"},
        {"{{@USER}}", "ann"},
        {"{@FORMID}", "F1"},
        {"{{@DATABASEPASSWORD}}", ""},
        {"select a from t;", "select a from t"},
        {"select;", "select;"},
        {"update t set a=1;", "update t set a=1;"},
        {"select a from t; ", "select a from t; "},
        {"\u00AB\u00ABCustomer\u00BB\u00BB / {{Customer}}", "Acme / 7"},
        // An inserted value is never read for placeholders again.
        {"{{Braces}} {{Qty}}", "{Price} 0"},
        {"{{Open}}|{Price}", "x{|0"},
    };
    // Must be set before the loop, because {@SELECTEDTAB} reads the form's tab at the moment of
    // expansion.
    form.tab = QStringLiteral("2");
    for (const auto& c : cases) {
        QString want = QString::fromUtf8(c.result);
        // The current year cannot stand in a constant table, so it is filled in here. The
        // QByteArray makes this a comparison of characters; comparing two const char pointers
        // would compare addresses.
        if (QByteArray(c.text) == "{{@now,yyyy}}")
            want = QString::number(QDate::currentDate().year());
        EXPECT_EQ(expand(QString::fromUtf8(c.text)), want) << c.text;
    }
    // An absent field or an unknown constant is not an error: {{Missing}} takes a default and
    // {@NOPE} becomes empty, both without a message box.
    EXPECT_TRUE(qztest::dialogs().calls().isEmpty());
}

// The same pair of braces reads from different places depending on which sources are passed and on
// the flag after the form identifier. The test walks through a calling screen, a recordset and a
// grid in turn.
TEST_F(PlaceholdersTest, ContextsChooseWhereEachPairReads) {
    fakes::Form parent;
    parent.set("CustomerId", 42.0, modMain::kindNumeric).set("City", "Oslo", modMain::kindAlpha);
    const QString sql = QStringLiteral("select * from Orders where Customer = {CustomerId} and City = {City}");
    // The calling screen is the second argument and the form itself the third. CustomerId and City
    // exist only on the calling screen, so the result shows where single braces looked. No mode is
    // passed, and Oslo goes in without quotes.
    EXPECT_EQ(modMain::ExpandPlaceholders(nullptr, &parent, &form, nullptr, sql, {}, true, 0, nullptr),
              QStringLiteral("select * from Orders where Customer = 42 and City = Oslo"));

    // Without a calling screen single braces read the recordset.
    fakes::Database db({"CREATE TABLE T (CustomerId INTEGER, Name VARCHAR(20), Made DATETIME)",
                        "INSERT INTO T VALUES (9, NULL, '2023-03-15 12:00:00')"});
    ado::Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM T"), db.conn, ado::adOpenKeyset, ado::adLockReadOnly);
    // The NULL name shows that the default depends on the surroundings: between quotes it is
    // empty, outside them it is 0. The date arrives as a day serial, where noon adds half a day,
    // hence 45000.5.
    EXPECT_EQ(modMain::ExpandPlaceholders(&rs, nullptr, &form, nullptr,
                                          QStringLiteral("{CustomerId}/{{{CustomerId}}}/'{Name}'/{Name}/{{{Made}}}"),
                                          {}, true, 0, nullptr),
              QStringLiteral("9/9/''/0/45000.5"));

    // Grid context: double pairs read the grid's current row, typed by the catalog's fields.
    fakes::Grid grid;
    // The row's values follow the order in which the columns are added, so Qty is 3 and Code is
    // the padded 12, which comes out without its blanks.
    grid.cols.add("Qty", 2).add("Code", 1);
    grid.row.values = {QVariant(3.0), QVariant(" 12 ")};
    fakes::Fields fields;
    fields.types = {{"Qty", "N"}, {"Code", "A"}};
    // The flag is now false, which selects the grid context: double braces read the grid's row,
    // and single braces read the form, giving O'Brien.
    EXPECT_EQ(modMain::ExpandPlaceholders(nullptr, nullptr, &form, &grid, QStringLiteral("{{Qty}}|{{Code}}|{Name}"), {},
                                          false, 0, &fields),
              QStringLiteral("3|12|O'Brien"));
    // The values set above are still in the row object, so the defaults in the next result prove
    // that hasRow is asked before any value is read.
    grid.hasRow = false; // a group line or the new-record line: defaults
    EXPECT_EQ(modMain::ExpandPlaceholders(nullptr, nullptr, &form, &grid, QStringLiteral("{{Qty}}|'{{Code}}'"), {},
                                          false, 0, &fields),
              QStringLiteral("0|''"));
}

TEST_F(PlaceholdersTest, SqlModeKeepsEveryValueInsideItsLiteral) {
    // What surrounds a placeholder decides how its value is written. In single quotes a quote is
    // doubled, in double quotes it is left alone, and outside both a non-number becomes a quoted
    // text. The value -5 after a minus sign gets parentheses, because two minus signs in a row
    // would start a comment. A display format is ignored for numbers, as the comma in 1,234.50
    // would split the value in SQL. A text where a date belongs becomes day zero, 1899-12-30.
    const struct {
        const char* text;
        const char* result;
    } cases[] = {
        {"WHERE Name = '{{Name}}'", "WHERE Name = 'O''Brien'"},
        // Outside quotes a value is a number or a text literal, never a name or keyword.
        {"WHERE Id = {{Id}}", "WHERE Id = '1 OR 1=1'"},
        {"WHERE Id = {{Qty}}", "WHERE Id = 0"},
        {"WHERE d = {{Start,D}}", "WHERE d = '2023-03-15 00:00:00'"},
        {"WHERE Name LIKE '%{{Name}}%'", "WHERE Name LIKE '%O''Brien%'"},
        {"WHERE A = -{{Neg}}", "WHERE A = -(-5)"},
        {"WHERE A = {{Price,N,0,#,##0.00}}", "WHERE A = 1234.5"},
        {"ORDER BY {{Sort,S}}", "ORDER BY 'LastName'"},
        {"WHERE d = #{{Start}}#", "WHERE d = #2023-03-15 00:00:00#"},
        {"WHERE d = #{{Name}}#", "WHERE d = #1899-12-30 00:00:00#"},
        {"WHERE d = '{{Start,D}}'", "WHERE d = '2023-03-15 00:00:00'"},
        {"WHERE \"{{Name}}\" = 1", "WHERE \"O'Brien\" = 1"},
        {"WHERE x = '{{Braces}}' AND {{Name}} = 1", "WHERE x = '{Price}' AND 'O''Brien' = 1"},
        {"WHERE u = '{{@USER}}' AND p = '{{@DATABASEPASSWORD}}'", "WHERE u = 'ann' AND p = ''"},
        // A quote inside a comment opens no literal; a quoted "--" starts no comment.
        {"SELECT * FROM T -- the client's rows\nWHERE Id = {{Id}}",
         "SELECT * FROM T -- the client's rows\nWHERE Id = '1 OR 1=1'"},
        {"SELECT * FROM T /* it's */ WHERE Name = '{{Name}}'", "SELECT * FROM T /* it's */ WHERE Name = 'O''Brien'"},
        {"WHERE a = '--' AND Id = {{Id}}", "WHERE a = '--' AND Id = '1 OR 1=1'"},
        // Inside a comment a value cannot end it.
        {"/* {{Path}}{{Neg}} */", "/* C:\\x\\-5 */"},
        {"-- {{Id}}\nx", "-- 1 OR 1=1\nx"},
    };
    // No engine is named here, so this table may hold only texts that the engines read alike. One
    // that they read differently is refused, as the last case of the next test shows.
    for (const auto& c : cases)
        EXPECT_EQ(expand(QString::fromUtf8(c.text), ExpandMode::Sql), QString::fromUtf8(c.result)) << c.text;
    // Each engine's own strings, names and comments.
    const struct {
        // The engine settles where a literal or comment ends, and so whether a value needs quotes.
        // SQLite has no dollar quoting, so the quote in $$it's$$ opens a string that is still open
        // at the placeholder, and the value goes in bare. A carriage return ends a line comment
        // for PostgreSQL but not for SQLite. PostgreSQL nests block comments, while SQLite closes
        // at the first end mark. In a$$b the dollars belong to the name.
        ado::SqlTarget target;
        const char* text;
        const char* result;
    } engineCases[] = {
        {ado::SqlTarget::Postgres, "WHERE $$it's$$ <> '' AND Id = {{Id}}", "WHERE $$it's$$ <> '' AND Id = '1 OR 1=1'"},
        {ado::SqlTarget::Postgres, "WHERE $q$ {{Id}} $q$", "WHERE $q$ 1 OR 1=1 $q$"},
        {ado::SqlTarget::Postgres, "/* /* it's */ */ {{Id}}", "/* /* it's */ */ '1 OR 1=1'"},
        {ado::SqlTarget::Postgres, "a$$b = {{Id}}", "a$$b = '1 OR 1=1'"},
        {ado::SqlTarget::Postgres, "-- x\rWHERE Id = {{Id}}", "-- x\rWHERE Id = '1 OR 1=1'"},
        {ado::SqlTarget::Sqlite, "-- x\rWHERE Id = {{Id}}", "-- x\rWHERE Id = 1 OR 1=1"},
        // Backslashes escape inside E'...' only, so only there they are doubled.
        {ado::SqlTarget::Postgres, "WHERE p = E'{{Path}}' AND n = '{{Name}}'",
         "WHERE p = E'C:\\\\x\\\\' AND n = 'O''Brien'"},
        {ado::SqlTarget::Postgres, "WHERE p = e'it''s {{Path}}' OR p = '{{Path}}'",
         "WHERE p = e'it''s C:\\\\x\\\\' OR p = 'C:\\x\\'"},
        {ado::SqlTarget::Sqlite, "WHERE p = E'{{Path}}'", "WHERE p = E'C:\\x\\'"},
        {ado::SqlTarget::Sqlite, "WHERE $$it's$$ <> {{Id}}", "WHERE $$it's$$ <> 1 OR 1=1"},
        {ado::SqlTarget::Sqlite, "SELECT `it's` FROM T WHERE Id = {{Id}}",
         "SELECT `it's` FROM T WHERE Id = '1 OR 1=1'"},
        {ado::SqlTarget::Sqlite, "SELECT a AS `{{Sort}}``{{Name}}`", "SELECT a AS `LastName``O'Brien`"},
        {ado::SqlTarget::Sqlite, "/* /* it's */ {{Id}}", "/* /* it's */ '1 OR 1=1'"},
    };
    for (const auto& c : engineCases)
        EXPECT_EQ(expand(QString::fromUtf8(c.text), ExpandMode::Sql, nullptr, c.target), QString::fromUtf8(c.result))
            << c.text;
    // The same constant expands to an empty text in the text and SQL tables above. This mode is
    // the one that gives the real password.
    EXPECT_EQ(expand(QStringLiteral("Password={{@DATABASEPASSWORD}}"), ExpandMode::ConnectionString),
              QStringLiteral("Password=s3cret"));
    EXPECT_TRUE(qztest::dialogs().calls().isEmpty());
}

// A value that cannot be placed safely, or cannot be made at all, fails the whole text.
TEST_F(PlaceholdersTest, AValueThatCannotBePlacedFailsTheExpansion) {
    // Far is day 99999999, well past 2958465, the serial of the last day of year 9999, so no date
    // can be made from it. The other cases have a value that could be written, but not in the
    // place where the placeholder stands.
    const struct {
        const char* text;
        std::optional<ado::SqlTarget> target;
    } cases[] = {
        {"WHERE d = {{Far,D}}", ado::SqlTarget::Sqlite},        {"WHERE d = #{{Far}}#", ado::SqlTarget::Sqlite},
        {"WHERE p = E'\\{{Name}}'", ado::SqlTarget::Postgres}, // the backslash would escape the value
        {"WHERE n = $$ {{Cost}}", ado::SqlTarget::Postgres}, // a "$" could complete the delimiter
        {"WHERE $$it's$$ <> '' AND Id = {{Id}}", std::nullopt}, // the engines read the text two ways
    };
    for (const auto& c : cases) {
        // The answer must be queued before the expansion that raises the box, and the clear at the
        // end of the loop body keeps the count of one per case.
        qztest::dialogs().expectMsgBox();
        // Starts as true, so that a false afterwards can only come from the call. Callers need
        // this flag, since an empty result alone could also be a text that expands to nothing.
        bool complete = true;
        EXPECT_EQ(expand(QString::fromUtf8(c.text), ExpandMode::Sql, &complete, c.target), QString()) << c.text;
        EXPECT_FALSE(complete) << c.text;
        EXPECT_EQ(qztest::dialogs().calls().size(), 1) << c.text;
        qztest::dialogs().clear();
    }
}

TEST_F(PlaceholdersTest, UnclosedBracketShowsOneMessageAndRunsNothing) {
    fakes::Database db({"CREATE TABLE T (A INTEGER)"});
    const QString sql = QStringLiteral("SELECT * FROM T WHERE A = {{x");
    qztest::dialogs().expectMsgBox();
    // The result is an optional recordset that stays empty when the expansion fails. The bracket
    // error is therefore reported by one box here, with no second message from the database about
    // a broken statement.
    const auto rs = modMain::OpenExpandedRecordset(nullptr, nullptr, &form, nullptr, sql, db.conn, {}, 0, true,
                                                   ado::adLockReadOnly, nullptr);
    EXPECT_FALSE(rs.has_value());
    ASSERT_EQ(qztest::dialogs().calls().size(), 1);
    EXPECT_EQ(qztest::dialogs().calls()[0].text,
              QStringLiteral("Could not find trailing }} symbols in sql statement."));
    EXPECT_EQ(qztest::dialogs().calls()[0].details, QStringLiteral("SQL: ") + sql) << "the statement under the details";
    EXPECT_EQ(qztest::dialogs().calls()[0].flags, ui::vbCritical);

    // The first box has to be cleared before a new one is expected. The second half shows that
    // plain text with an unclosed single brace also fails as a whole: the part before the brace is
    // not returned.
    qztest::dialogs().clear();
    qztest::dialogs().expectMsgBox();
    bool complete = true;
    EXPECT_EQ(expand(QStringLiteral("Total {Price"), ExpandMode::Text, &complete), QString());
    EXPECT_FALSE(complete);
}

TEST_F(PlaceholdersTest, DropDownListsShowTheTextOfAStoredKey) {
    // The list is shared with the column, so the change to list->replace further down takes effect
    // without rebuilding the columns.
    auto list = std::make_shared<fakes::DropDown>();
    list->rows = {{QVariant(7), QVariant("Acme")}, {QVariant(8), QVariant("Bolt")}};
    fakes::Columns cols;
    cols.add("Customer", 2, {}, list).add("Plain");
    QString type;
    // The key arrives as text and still finds the numeric key 8. A key that the list lacks gives
    // an empty text, a column without a list gives the key back, an unknown column gives three
    // asterisks, and no columns at all gives an empty text.
    EXPECT_EQ(modMain::DropDownDisplayValue(&cols, "Customer", "8", type), QStringLiteral("Bolt"));
    EXPECT_EQ(modMain::DropDownDisplayValue(&cols, "Customer", "9", type), QString());
    EXPECT_EQ(modMain::DropDownDisplayValue(&cols, "Plain", "9", type), QStringLiteral("9"));
    EXPECT_EQ(modMain::DropDownDisplayValue(&cols, "Nope", "9", type), QStringLiteral("***"));
    EXPECT_EQ(modMain::DropDownDisplayValue(nullptr, "Customer", "8", type), QString());
    list->replace = 0;
    // Cleared so that the type checked below must come from the next call and not from one of the
    // lookups above.
    type.clear();
    EXPECT_EQ(modMain::DropDownDisplayValue(&cols, "Customer", "8", type), QString());
    EXPECT_EQ(type, QStringLiteral("Numeric"));
}

TEST_F(PlaceholdersTest, ConstantsReadTheFormAndTheBeginTime) {
    const double now = vb::DateToSerial(QDateTime::currentDateTime());
    // Serials count days, so hours are divided by 24 and minutes by 1440. @TIMER answers in hours:
    // 90.5 minutes are about 1.508, and the expected 1.5 shows that the finer part is dropped, so
    // a slow run of a few seconds does not disturb the case.
    const double begin = now - 1.5 / 24 - 0.5 / 1440; // 90.5 minutes ago
    // The inner text is passed without braces. @BEGINTIME keeps only the time of day, so 45000.25
    // gives 0.25, and the lower-case @selectedtab shows that letter case does not matter.
    const struct {
        const char* inner;
        double beginTime;
        const char* value;
    } cases[] = {
        {"@BEGINTIME", 45000.25, "0.25"},
        {"@TIMER", begin, "1.5"},
        {"@MODE", 0, "C"},
        {"@selectedtab", 0, "0"},
        {"@KEYVALUE", 0, "0"},
        {"@DATE, yyyy", 0, ""}, // the format keeps its blank
    };
    for (const auto& c : cases) {
        // An empty expected value marks the @DATE case, whose result is the current year after the
        // blank that belongs to its format.
        QString want = QString::fromUtf8(c.value);
        if (want.isEmpty())
            want = QStringLiteral(" ") + QString::number(QDate::currentDate().year());
        EXPECT_EQ(modMain::ResolveConstant(QString::fromUtf8(c.inner), {}, c.beginTime, &form), want) << c.inner;
    }
    // Without a form the constants still answer: the tab falls back to 0 and the mode to an empty
    // text.
    EXPECT_EQ(modMain::ResolveConstant(QStringLiteral("@SELECTEDTAB"), {}, 0, nullptr), QStringLiteral("0"));
    EXPECT_EQ(modMain::ResolveConstant(QStringLiteral("@MODE"), {}, 0, nullptr), QString());
    // The system information's identifier text: no braces, so it never reads as a bracket.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^x[0-9A-F]{1,8}-[0-9A-F]{1,4}-[0-9A-F]{1,4}-[0-9A-F]{8,16}y$"))
                    .match(expand(QStringLiteral("x{{@GLOBALID}}y")))
                    .hasMatch());
    // Two reads in a row must differ: the identifier is made anew each time and must not be
    // cached.
    EXPECT_NE(modMain::ResolveConstant(QStringLiteral("@GLOBALID"), {}, 0, nullptr),
              modMain::ResolveConstant(QStringLiteral("@GLOBALID"), {}, 0, nullptr));
}
