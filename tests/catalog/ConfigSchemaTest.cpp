// The canonical schema: binding column positions, and the generated DDL run on both
// backends (column order, case-insensitive text, numbers never reused).
#include "catalog/ConfigSchema.h"
#include "catalog/CatalogTestDb.h"
#include "platform/ado/SchemaDdl.h"

#include <gtest/gtest.h>

using catalog::ColumnType;
using catalog::ConfigSchema::find;

namespace {

// The whole list is compared with ==, so a renamed, added or swapped column fails at once. Its 45
// entries agree with the count in kCounts, and the two CatalogDetails slots point into it: entry 9
// is qzFieldBuddy, entry 44 is qzGridColWidth.
const QStringList kDetailsColumns = {"qzCatalogId",
                                     "qzFieldId",
                                     "qzFieldName",
                                     "qzFieldPrompt",
                                     "qzShortPrompt",
                                     "qzFieldMaxChars",
                                     "qzFieldDisplayChars",
                                     "qzSubCatalogId",
                                     "qzFieldBuddy",
                                     "qzAlignRight",
                                     "qzFieldTabDialogPage",
                                     "qzFieldTabOrder",
                                     "qzFieldDefaultValue",
                                     "qzFieldDataType",
                                     "qzFilterable",
                                     "qzCalculated",
                                     "qzNoChange",
                                     "qzDisplayOnly",
                                     "qzMustInput",
                                     "qzMustInputErrorMsg",
                                     "qzFormatName",
                                     "qzVisibleInGrid",
                                     "qzVisibleInEdit",
                                     "qzFieldX",
                                     "qzFieldY",
                                     "qzFieldHeight",
                                     "qzFieldWidth",
                                     "qzPromptVisible",
                                     "qzFieldPromptX",
                                     "qzFieldPromptY",
                                     "qzFieldPromptHeight",
                                     "qzFieldPromptWidth",
                                     "qzFieldAmendOnly",
                                     "qzFieldControlType",
                                     "qzFieldDescription",
                                     "qzValidationMessage",
                                     "qzNoGridEdit",
                                     "qzDBZero",
                                     "qzMinimumValue",
                                     "qzMaximumValue",
                                     "qzEnableIfFieldSet",
                                     "qzDisableIfFieldSet",
                                     "qzOverrideGridColWidth",
                                     "qzGridColWidth",
                                     "qzSkipLinesBefore"};

// Positions (1-based) that the run time reads by position, with the kind it expects.
struct Slot {
    // The name as find() takes it. The tests look tables up by the short form, such as
    // CatalogDetails, and by the full one, such as qzUserConfigCatalogDetails.
    const char* table;
    // Must be at least 1: the test subtracts 1 to get the index, and its bounds check covers only
    // the upper end.
    int position;
    // Text and Memo stand for each other here; every other kind must match exactly.
    ColumnType type;
    const char* name; // nullptr: any name
};

// Each row is one promise to code that reads by number. {"CatalogDetails", 44, Integer,
// "qzGridColWidth"} is checked against columns[43]. A column inserted in the middle of a table
// shifts those after it, so the rows behind it fail on kind or name.
const Slot kSlots[] = {
    {"CatalogDetails", 9, ColumnType::Boolean, "qzFieldBuddy"},
    {"CatalogDetails", 44, ColumnType::Integer, "qzGridColWidth"},
    {"CatalogGenerator", 1, ColumnType::Text, "qzFormGenerator"},
    {"CatalogGenerator", 23, ColumnType::Boolean, "qzAllowAdd"},
    {"CatalogGenerator", 24, ColumnType::Boolean, "qzAllowDelete"},
    {"CatalogGenerator", 25, ColumnType::Boolean, "qzAllowModify"},
    {"CatalogGenerator", 34, ColumnType::Boolean, "qzDisplayOnlyGrid"},
    {"CatalogGenerator", 38, ColumnType::Boolean, nullptr},
    {"CatalogGenerator", 39, ColumnType::Integer, nullptr},
    {"CatalogGenerator", 40, ColumnType::Integer, nullptr},
    {"CatalogGenerator", 41, ColumnType::Boolean, nullptr},
    {"CatalogGenerator", 42, ColumnType::Integer, "qzTitleWatermarkId"},
    {"CatalogGenerator", 43, ColumnType::Text, "qzTitleWatermarkStyle"},
    {"CatalogGenerator", 53, ColumnType::Boolean, nullptr},
    {"CatalogGenerator", 54, ColumnType::Text, nullptr},
    {"CatalogGenerator", 55, ColumnType::Text, nullptr},
    {"CatalogGenerator", 56, ColumnType::Boolean, nullptr},
    {"CatalogGenerator", 57, ColumnType::Integer, nullptr},
    {"CatalogGenerator", 58, ColumnType::Integer, nullptr},
    {"CatalogGenerator", 59, ColumnType::Boolean, nullptr},
    {"CatalogGenerator", 60, ColumnType::Integer, nullptr},
    {"CatalogGenerator", 61, ColumnType::Integer, nullptr},
    {"CatalogGenerator", 62, ColumnType::Boolean, nullptr},
    {"CatalogGenerator", 63, ColumnType::Integer, nullptr},
    {"CatalogGenerator", 64, ColumnType::Text, nullptr},
    {"CatalogGenerator", 65, ColumnType::Boolean, nullptr},
    {"CatalogGenerator", 66, ColumnType::Integer, nullptr},
    {"CatalogTabs", 1, ColumnType::Text, "qzTabs"},
    {"CatalogTabs", 2, ColumnType::Integer, "qzPage"},
    {"CatalogTabs", 3, ColumnType::Text, "qzName"},
    {"CatalogTabs", 4, ColumnType::Integer, "qzSubCatalogId"},
    {"CatalogTabs", 5, ColumnType::Text, "qzComment"},
    {"CatalogTabs", 6, ColumnType::Text, "qzLastFieldOnPage"},
    {"CatalogFilters", 1, ColumnType::Text, "qzFilter"},
    {"CatalogFilters", 2, ColumnType::Integer, "qzOrder"},
    {"CatalogFilters", 3, ColumnType::Text, nullptr},
    {"CatalogFilters", 4, ColumnType::Memo, nullptr},
    {"CatalogBar", 3, ColumnType::Integer, "qzButtonRow"},
    {"CatalogBar", 6, ColumnType::Text, nullptr},
    {"CatalogBar", 7, ColumnType::Boolean, nullptr},
    {"CatalogBar", 11, ColumnType::Integer, nullptr},
    {"CatalogBar", 13, ColumnType::Boolean, nullptr},
    {"CatalogBar", 15, ColumnType::Integer, nullptr},
    {"CatalogTool", 6, ColumnType::Integer, "qzIconIndex"},
    {"CatalogTool", 7, ColumnType::Integer, "qzCatalogId"},
    {"CatalogTool", 11, ColumnType::Integer, nullptr},
    {"CatalogTool", 13, ColumnType::Boolean, nullptr},
    {"CatalogTool", 16, ColumnType::Text, nullptr},
    {"CatalogCollection", 1, ColumnType::Text, "qzCollection"},
    {"CatalogCollection", 2, ColumnType::Integer, "qzCommandId"},
    {"FormatRow", 12, ColumnType::Integer, "qzForeColor"},
    {"FormatRow", 13, ColumnType::Integer, "qzBackColor"},
    {"FormatRow", 14, ColumnType::Boolean, "qzFontBold"},
    {"FormatRow", 15, ColumnType::Boolean, "qzFontItalic"},
    {"FormatRow", 16, ColumnType::Boolean, "qzFontStrikeThru"},
    {"FormatRow", 17, ColumnType::Boolean, "qzFontUnderline"},
    // The schedule line's loader: text, date, flag, 5 texts, number, text, number, 7 texts.
    {"qzZSystemMasterSettings", 1, ColumnType::Integer, "qzSettingId"},
    {"qzZSystemMasterSettings", 3, ColumnType::DateTime, nullptr},
    {"qzZSystemMasterSettings", 4, ColumnType::Boolean, nullptr},
    {"qzZSystemMasterSettings", 10, ColumnType::Integer, nullptr},
    {"qzZSystemMasterSettings", 12, ColumnType::Integer, nullptr},
};

// The totals catch what the slots can't: a column appended at the end of a table moves no earlier
// position, so only the count notices it.
struct Count {
    const char* table;
    int columns;
};
// CatalogTabs and CatalogFilters have slots but no total here, so a column added at their end
// passes this test.
const Count kCounts[] = {{"CatalogDetails", 45},
                         {"CatalogGenerator", 66},
                         {"CatalogBar", 15},
                         {"CatalogTool", 16},
                         {"CatalogCollection", 5},
                         {"FormatRow", 17},
                         {"qzZSystemMasterSettings", 19}};

// A reader gets a string from either kind, so the slot at CatalogFilters 4, listed as Memo, also
// accepts a Text column.
bool textLike(ColumnType t) { return t == ColumnType::Text || t == ColumnType::Memo; }

} // namespace

TEST(ConfigSchema, PositionsReadByTheRunTimeHoldTheirColumns) {
    ASSERT_NE(find("CatalogDetails"), nullptr);
    // The assertion above looks the table up by its short name and this line by its full user-set
    // name, so both forms have to resolve.
    EXPECT_EQ(find("qzUserConfigCatalogDetails")->columnNames(), kDetailsColumns);
    for (const Count& c : kCounts) {
        // An assertion, not an expectation, because the next line dereferences the result.
        ASSERT_NE(find(c.table), nullptr) << c.table;
        EXPECT_EQ(int(find(c.table)->columns.size()), c.columns) << c.table;
    }
    for (const Slot& s : kSlots) {
        const catalog::TableDef* t = find(s.table);
        ASSERT_NE(t, nullptr) << s.table;
        // Guards the index below. A position equal to the size is still valid, since it names the
        // last column.
        ASSERT_LE(s.position, int(t->columns.size())) << s.table;
        // Positions count from 1 and the container from 0, so position 1 is columns[0].
        const catalog::ColumnDef& c = t->columns[size_t(s.position - 1)];
        if (textLike(s.type)) {
            EXPECT_TRUE(textLike(c.type)) << s.table << " " << s.position;
        } else {
            EXPECT_EQ(c.type, s.type) << s.table << " " << s.position;
        }
        // Where the name is nullptr the column may be renamed freely; its position and kind stay
        // bound by the checks above.
        if (s.name) {
            EXPECT_EQ(c.name, QString::fromLatin1(s.name)) << s.table << " " << s.position;
        }
    }
}

// Checks lookup by full name first, then how a table name is composed for the system set and the
// user set.
TEST(ConfigSchema, NamesAndTemplate) {
    // Every table that the program names somewhere, under its full name.
    for (const char* name : {"qzZSystemConfigCatalog",
                             "qzUserConfigCatalogXe",
                             "qzZSystemConfigButtonGroup",
                             "qzUserConfigTipOfTheDay",
                             "qzGroup",
                             "qzGroupUsers",
                             "qzGroupUsersContainer",
                             "qzGroupUsersViewsLastUsed",
                             "qzUserConfigSiteInfo",
                             "qzZSystemMasterSettings",
                             "qzZSystemLanguage",
                             "qzZSystemTempDetails",
                             "qzZSystemWebAccounts",
                             "qzZSystemWebCatSettings",
                             "qzZSystemWebRateQuestions",
                             "qzZSystemWebRate",
                             "qzZSystemWebComment",
                             "qzZSystemWebMailingList",
                             "qzZSystemWebMailingListLetters",
                             "qzZSystemWebMailingListSent",
                             "qzUserConfigCatalogToolParams",
                             "qzZSystemConfigEvents",
                             "qzZSystemFieldProperty"})
        EXPECT_NE(find(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(find("qzZSystemConfigSiteInfo"), nullptr); // exists once, under its user-set name
    // Passing true doesn't turn the name into a qzZSystem one: this table keeps its user-set name
    // whatever the caller asks for.
    EXPECT_EQ(find("qzUserConfigSiteInfo")->fullName(true), "qzUserConfigSiteInfo");

    // The text mixes table names in the select list, the FROM list and the condition, one with a
    // small letter, and a quoted %1x that has no underscore and so is no table name.
    const QString sql = "SELECT %1_A.x FROM %1_A, %1_B WHERE %1_a.y=%1_B.y AND z='%1x'";
    // Only "%1_" is replaced: %1_A becomes qzZSystemConfigA and %1_a becomes qzZSystemConfiga, the
    // letter's case kept, while '%1x' passes through unchanged.
    EXPECT_EQ(catalog::ConfigSchema::expandTemplate(sql, true),
              "SELECT qzZSystemConfigA.x FROM qzZSystemConfigA, qzZSystemConfigB "
              "WHERE qzZSystemConfiga.y=qzZSystemConfigB.y AND z='%1x'");
    // With false the same placeholder takes the user prefix, so %1_Events becomes
    // qzUserConfigEvents.
    EXPECT_EQ(catalog::ConfigSchema::expandTemplate("%1_Events", false), "qzUserConfigEvents");
}

// The fixture holds no state; its parameter is the backend. Each test opens its own database and
// creates the tables it needs there.
class SchemaOnBackend : public ::testing::TestWithParam<ado::SqlTarget> {};

// Runs the generated statements for real and reads the columns back from the database, since a
// correct definition alone doesn't prove that the DDL keeps its order.
TEST_P(SchemaOnBackend, CreatedTablesKeepTheDefinedColumnOrder) {
    auto db = qztest::CatalogTestDb::open(GetParam());
    ASSERT_TRUE(db) << qztest::CatalogTestDb::lastError().toStdString();
    // The statements run in the order given, and the first failure ends the test with its text and
    // the engine's message, as later ones may build on it.
    for (const QString& statement : catalog::ConfigSchema::createStatements(GetParam()))
        ASSERT_TRUE(db->exec(statement)) << statement.toStdString() << ": " << db->error().toStdString();

    // These names serve twice, for the table in the database and for its definition in find().
    const QStringList names = catalog::ConfigSchema::allTableNames();
    for (const QString& table : names)
        EXPECT_EQ(db->columnNames(table), find(table)->columnNames()) << table.toStdString();
    // The loop compares the database only with the schema's own definition, so a mistake made in
    // both would pass. These two lines hold both CatalogDetails tables to the list written out
    // above.
    EXPECT_EQ(db->columnNames("qzZSystemConfigCatalogDetails"), kDetailsColumns);
    EXPECT_EQ(db->columnNames("qzUserConfigCatalogDetails"), kDetailsColumns);
}

// Two rules that the engines don't share by default, so the DDL has to bring them about: text
// matches whatever its case, and a deleted row's number isn't given out again.
TEST_P(SchemaOnBackend, TextComparesWithoutCaseAndNumbersAreNeverReused) {
    auto db = qztest::CatalogTestDb::open(GetParam());
    ASSERT_TRUE(db) << qztest::CatalogTestDb::lastError().toStdString();
    for (const QString& statement : catalog::ConfigSchema::createStatements(GetParam()))
        ASSERT_TRUE(db->exec(statement)) << statement.toStdString() << ": " << db->error().toStdString();

    ASSERT_TRUE(db->exec(R"(INSERT INTO "qzGroup" ("qzGroup") VALUES ('Sales'))"));
    // Stored as Sales and asked for as SALES: the count is 1 only if equality ignores case. The
    // next line asks the same of LIKE.
    EXPECT_EQ(db->scalar(R"(SELECT COUNT(*) FROM "qzGroup" WHERE "qzGroup" = 'SALES')"), "1");
    EXPECT_EQ(db->scalar(R"(SELECT COUNT(*) FROM "qzGroup" WHERE "qzGroup" LIKE 'sal%')"), "1");
    // The key must ignore case as well, or Sales and sales would be two groups that each lookup
    // above finds together.
    EXPECT_FALSE(db->exec(R"(INSERT INTO "qzGroup" ("qzGroup") VALUES ('sales'))")) << "key differs only in case";

    // Leaves qzCatalogId out, so the database numbers the row itself. The statement runs three
    // times: twice before the delete and once after it.
    const QString insert = R"(INSERT INTO "qzUserConfigCatalog" ("qzDisplayName") VALUES ('x'))";
    ASSERT_TRUE(db->exec(insert));
    ASSERT_TRUE(db->exec(insert));
    const QString last = db->scalar(R"(SELECT MAX("qzCatalogId") FROM "qzUserConfigCatalog")");
    // The highest number has to be the one deleted. If the inserts got 1 and 2, an engine that
    // takes the maximum plus one would hand out 2 again; the rule demands 3 or more.
    ASSERT_TRUE(db->exec(QString(R"(DELETE FROM "qzUserConfigCatalog" WHERE "qzCatalogId" = %1)").arg(last)));
    ASSERT_TRUE(db->exec(insert));
    // scalar() gives text, so both sides become numbers first; as strings, "10" would sort before
    // "9".
    EXPECT_GT(db->scalar(R"(SELECT MAX("qzCatalogId") FROM "qzUserConfigCatalog")").toInt(), last.toInt());

    // Defaults: a row added without them reads 0 / false.
    EXPECT_EQ(
        db->scalar(R"(SELECT COUNT(*) FROM "qzUserConfigCatalog" WHERE "qzObjectFlag" = FALSE AND "qzIconIndex" = 0)"),
        "2");
}

// A table made before its later columns gains them at its end, with their indexes, its rows
// kept; a table whose missing column is not at its end is left alone.
TEST_P(SchemaOnBackend, AnOlderTableGainsTheColumnsThatCameLater) {
    auto db = qztest::CatalogTestDb::open(GetParam());
    ASSERT_TRUE(db) << qztest::CatalogTestDb::lastError().toStdString();
    const QString name = "qzZSystemWebRate";
    // A reference to the schema's own definition. The next line makes a copy, so cutting that one
    // down leaves the definition whole.
    const catalog::TableDef& now = *find(name);
    catalog::TableDef older = now;
    older.columns.pop_back(); // qzContentKey
    // The last index covers the column just removed; left in, it would name a column that the
    // older table doesn't have.
    older.indexes.removeLast();
    // The prologue has to run first because createTableStatements is called for this one table
    // alone. createStatements would make the table in its present form and leave nothing to add.
    for (const QString& statement : ado::DdlFor(GetParam()).prologue +
             catalog::ConfigSchema::createTableStatements(older, name, GetParam()))
        ASSERT_TRUE(db->exec(statement)) << statement.toStdString() << ": " << db->error().toStdString();
    // A row from before the change, to show that the added column leaves existing data in place.
    ASSERT_TRUE(db->exec(R"(INSERT INTO "qzZSystemWebRate" ("qzContentId", "qzCatalogId", "qzRateFirst") VALUES (7, 3, 1))"));

    // The difference is worked out from the columns the database reports, not from a stored
    // version, so the statements depend on what the table really holds.
    const QStringList added =
        catalog::ConfigSchema::addColumnStatements(now, name, db->columnNames(name), GetParam());
    ASSERT_EQ(added.size(), 2) << added.join("; ").toStdString(); // the column, its index
    for (const QString& statement : added)
        ASSERT_TRUE(db->exec(statement)) << statement.toStdString() << ": " << db->error().toStdString();
    // Compares the order too: the added column has to stand where the definition puts it, at the
    // end.
    EXPECT_EQ(db->columnNames(name), now.columnNames());
    // The old row is still there and reads NULL in the new column.
    EXPECT_EQ(db->scalar(R"(SELECT COUNT(*) FROM "qzZSystemWebRate" WHERE "qzContentId" = 7 AND "qzContentKey" IS NULL)"),
              "1");
    // A second pass over the updated table gives no statements, so the step can be repeated.
    EXPECT_TRUE(catalog::ConfigSchema::addColumnStatements(now, name, db->columnNames(name), GetParam()).isEmpty());

    // Only the list of names loses its third entry; the table itself isn't touched. The
    // definition's last column is still present, so what is missing lies in the middle.
    QStringList gap = now.columnNames();
    gap.removeAt(2);
    // Both engines add a column at the end of a table, so filling this gap would put the third
    // column last and break reading by position. No statement is given instead.
    EXPECT_TRUE(catalog::ConfigSchema::addColumnStatements(now, name, gap, GetParam()).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Backends, SchemaOnBackend, ::testing::Values(ado::SqlTarget::Sqlite, ado::SqlTarget::Postgres),
                         [](const auto& info) {
                             // The suffix becomes part of the test's name and must be unique and
                             // free of punctuation. Any value other than Sqlite is called
                             // Postgres, so a third backend needs a branch of its own.
                             return info.param == ado::SqlTarget::Sqlite ? std::string("Sqlite")
                                                                         : std::string("Postgres");
                         });

// In PostgreSQL a row inserted with an explicit key doesn't advance the identity's counter, so
// after seeding, the counter lags behind the keys in use until it is set again.
TEST(ConfigSchemaPostgres, SeededKeysAreFollowedByTheIdentity) {
    auto db = qztest::CatalogTestDb::open(ado::SqlTarget::Postgres);
    ASSERT_TRUE(db) << qztest::CatalogTestDb::lastError().toStdString();
    for (const QString& statement : catalog::ConfigSchema::createStatements(ado::SqlTarget::Postgres))
        ASSERT_TRUE(db->exec(statement)) << statement.toStdString();
    // Stands for a seeded row: key 30 is given by hand, and the counter still waits at its start.
    ASSERT_TRUE(db->exec(R"(INSERT INTO "qzZSystemConfigCatalog" ("qzCatalogId") VALUES (30))"));
    ASSERT_TRUE(db->exec(R"(INSERT INTO "qzZSystemConfigCatalog" DEFAULT VALUES)")) << "before resync: 1 is free";
    for (const QString& statement : catalog::ConfigSchema::resyncIdentityStatements(ado::SqlTarget::Postgres))
        ASSERT_TRUE(db->exec(statement)) << statement.toStdString() << db->error().toStdString();
    // Without the resync the counter, having just given 1, would give 2 here and the maximum would
    // stay 30. Set to follow the highest key, it gives 31.
    ASSERT_TRUE(db->exec(R"(INSERT INTO "qzZSystemConfigCatalog" DEFAULT VALUES)")) << db->error().toStdString();
    EXPECT_EQ(db->scalar(R"(SELECT MAX("qzCatalogId") FROM "qzZSystemConfigCatalog")"), "31");
    // SQLite gets an empty list, so a caller can run the result for either backend without a case
    // of its own.
    EXPECT_TRUE(catalog::ConfigSchema::resyncIdentityStatements(ado::SqlTarget::Sqlite).isEmpty());
}
