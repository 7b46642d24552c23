// The field pass of a catalog build over a real application database, on SQLite and on
// the PostgreSQL server of the test run.
#include "BuildFixture.h"
#include "../../support/TestSupport.h"

#include "catalog/ConfigDatabase.h"
#include "catalog/build/frmBuildProc.h"
#include "platform/ado/Field.h"
#include "platform/vb/Variant.h"

#include <gtest/gtest.h>

using adotest::Engine;

namespace {

using catalog::buildtest::CatalogBuild;

// Ten columns in a fixed order: the field's place and size, the same for its prompt, then tab
// order and page. The numbers in the expected rows are read in this order.
const QString kGeometry = QStringLiteral(
    "qzFieldX, qzFieldY, qzFieldWidth, qzFieldHeight, qzFieldPromptX, qzFieldPromptY, qzFieldPromptWidth, "
    "qzFieldPromptHeight, qzFieldTabOrder, qzFieldTabDialogPage");

} // namespace

// Checks a first build in full, then what later builds keep and what they work out anew.
TEST_P(CatalogBuild, WorkedExampleAndASecondBuildKeepsTheDesignersPrompt) {
    exec("CREATE TABLE Demo (Id INTEGER PRIMARY KEY, Name VARCHAR(50), Born DATE, Notes TEXT, Active BOOLEAN)");
    // The line break and the tab between the columns are there on purpose: the columns must be
    // found whatever white space parts them.
    addCatalog(5, "SELECT Name,\r\n Born, Notes,\tActive FROM Demo");
    build(5);
    // Each field lies 300 below the last (0, 300, 600, 900), its prompt 50 lower than the field,
    // and with no tabs the page is 0. Width follows the characters up to a limit: 50 give 4500,
    // but 255 give 7000, not the 22950 of the same rate. Notes is TEXT in an empty table and comes
    // out as plain text.
    EXPECT_EQ(rows(5,
                   "qzFieldName, qzFieldDataType, qzFieldControlType, qzFieldPrompt, qzFieldMaxChars, "
                   "qzFieldDisplayChars, " +
                       kGeometry),
              (QStringList{"Name,A,QZ.Text.1,Name,50,50,2000,0,4500,300,100,50,1850,300,1,0",
                           "Born,D,QZ.Date.1,Born,,,2000,300,2700,300,100,350,1850,300,2,0",
                           "Notes,A,QZ.Text.1,Notes,255,255,2000,600,7000,300,100,650,1850,300,3,0",
                           "Active,B,QZ.Check.1,Active,,,2000,900,200,300,100,950,1850,300,4,0"}));
    // Every column is kept, so the comparison after later builds also covers those not listed
    // above.
    const QStringList first = rows(5, "*");

    exec("UPDATE qzUserConfigCatalogDetails SET qzFieldPrompt='Born on' WHERE qzFieldName='Born'");
    build(5);
    // The designer's prompt outlives the build and the field keeps its second place.
    EXPECT_EQ(row(5, "Born", "qzFieldPrompt, qzFieldTabOrder"), "Born on,2");
    // Put back to the first build's value, or the comparison with the saved rows would fail on
    // this prompt alone.
    exec("UPDATE qzUserConfigCatalogDetails SET qzFieldPrompt='Born' WHERE qzFieldName='Born'");
    build(5);
    EXPECT_EQ(rows(5, "*"), first) << "a second build leaves the same rows";

    // An empty short prompt is no reason to stop the build.
    exec("UPDATE qzUserConfigCatalogDetails SET qzShortPrompt=NULL, qzFieldPrompt=NULL, qzFieldY=77 "
         "WHERE qzFieldName='Born'");
    build(5);
    // The Y of 77 set by hand is worked out again as 300, the second line. The empty text after
    // the comma is the short prompt, still NULL, which rows() reads as an empty text.
    EXPECT_EQ(row(5, "Born", "qzFieldY, qzShortPrompt"), "300,");

    // A buddy field goes on the line of the field before it. Name starts at 2000 and is 4500 wide,
    // so it ends at 6500 and Born's prompt begins 70 further on, at 6570. Y becomes Name's 0,
    // while the tab order stays 2.
    exec("UPDATE qzUserConfigCatalogDetails SET qzFieldBuddy=1 WHERE qzFieldName='Born'");
    build(5);
    EXPECT_EQ(row(5, "Born", "qzFieldY, qzFieldPromptX, qzFieldTabOrder"), "0,6570,2");
}

// Checks how a column's type, its size and its cell format decide the field's letter, its control
// and its flags.
TEST_P(CatalogBuild, LettersFlagsAndSizesFromColumnsAndCellFormats) {
    // pick() takes the SQLite statement first and the PostgreSQL one second; they differ in how
    // the key is numbered.
    exec(db->pick("CREATE TABLE Kinds (Id INTEGER PRIMARY KEY AUTOINCREMENT, Code VARCHAR(10) UNIQUE, "
                  "Big VARCHAR(256), Small VARCHAR(255), Pic TEXT, Link VARCHAR(40), Forced VARCHAR(40), "
                  "Paint INTEGER, Doc INTEGER)",
                  "CREATE TABLE Kinds (Id SERIAL PRIMARY KEY, Code VARCHAR(10) UNIQUE, Big VARCHAR(256), "
                  "Small VARCHAR(255), Pic TEXT, Link VARCHAR(40), Forced VARCHAR(40), Paint INTEGER, Doc INTEGER)"));
    // A key of two columns and a column the engine computes, for the key and display-only checks
    // further down.
    exec("CREATE TABLE Pairs (A INTEGER, B INTEGER, Note VARCHAR(20), Made INTEGER GENERATED ALWAYS AS (A * 10 + B) "
         "STORED, PRIMARY KEY (A, B))");
    // A picture kept as text over lines: the TEXT column is a memo.
    exec("INSERT INTO Kinds (Pic) VALUES ('iVBORw0K\nGgoAAAAN')");
    // For three of these formats words in the name decide: IMAGE LINK, Force Memo and CAST FILE,
    // with or without more words after them. Paint works through its colour flag instead.
    exec(
        "INSERT INTO qzUserConfigFormat (qzFormatName, qzTypeCurrency, qzTypeColor) VALUES ('IMAGE LINK', False, False)");
    exec(
        "INSERT INTO qzUserConfigFormat (qzFormatName, qzTypeCurrency, qzTypeColor) VALUES ('Force Memo wide', False, False)");
    // Both flags are set, and the field expected below is a colour field: colour goes before
    // currency.
    exec("INSERT INTO qzUserConfigFormat (qzFormatName, qzTypeCurrency, qzTypeColor) VALUES ('Paint', True, True)");
    exec(
        "INSERT INTO qzUserConfigFormat (qzFormatName, qzTypeCurrency, qzTypeColor) VALUES ('CAST FILE docs', False, False)");
    addCatalog(6, "SELECT Id, Code, Big, Small, Pic, Link, Forced, Paint, Doc, Small || 'x' AS Expr FROM Kinds");
    // The first build creates the field rows. Formats can be given to them only after that, and
    // the second build turns the formats into letters and controls.
    build(6);
    exec("UPDATE qzUserConfigCatalogDetails SET qzFormatName='IMAGE LINK' WHERE qzFieldName IN ('Link', 'Pic')");
    exec("UPDATE qzUserConfigCatalogDetails SET qzFormatName='Force Memo wide' WHERE qzFieldName='Forced'");
    exec("UPDATE qzUserConfigCatalogDetails SET qzFormatName='Paint' WHERE qzFieldName='Paint'");
    exec("UPDATE qzUserConfigCatalogDetails SET qzFormatName='CAST FILE docs' WHERE qzFieldName='Doc'");
    // No format row has this name, so it must change nothing although it reads like a keyword.
    exec("UPDATE qzUserConfigCatalogDetails SET qzFormatName='CAST DATE' WHERE qzFieldName='Code'");
    build(6);
    // In the results below the two sizes follow the control type, then come the five flags. An
    // empty place is NULL.
    const QString cols = "qzFieldDataType, qzFieldControlType, qzFieldMaxChars, qzFieldDisplayChars, "
                         "qzDisplayOnly, qzMustInput, qzNoChange, qzDBZero, qzFilterable";
    EXPECT_EQ(row(6, "Id", cols), "N,QZ.Number.1,,,1,0,0,0,1") << "auto-increment key";
    EXPECT_EQ(row(6, "Code", cols), "A,QZ.Text.1,10,10,0,0,0,0,1") << "a keyword naming no cell format";
    // 256 characters make a memo without a size; Small, one character shorter at 255, is still a
    // text field.
    EXPECT_EQ(row(6, "Big", cols), "E,QZ.Memo.1,,,0,0,0,0,1");
    EXPECT_EQ(row(6, "Small", cols), "A,QZ.Text.1,255,255,0,0,0,0,1");
    EXPECT_EQ(row(6, "Pic", cols), "I,QZ.Image.1,,,0,0,0,0,0");
    EXPECT_EQ(row(6, "Link", cols), "J,QZ.ImageLink.1,,40,0,0,0,0,1") << "display characters stay the designer's";
    // The memo has no maximum, but the 40 display characters of the first build, when it was still
    // a text field, remain.
    EXPECT_EQ(row(6, "Forced", cols), "E,QZ.Memo.1,,40,0,0,0,0,1");
    EXPECT_EQ(row(6, "Paint", cols), "R,QZ.Color.1,,,0,0,0,0,1");
    // Doc is an INTEGER column, so the size taken over is 4.
    EXPECT_EQ(row(6, "Doc", cols), "K,QZ.FileName.1,4,4,0,0,0,0,1") << "a file name holds its column's size";
    EXPECT_EQ(row(6, "Expr", cols), "A,QZ.Text.1,255,255,1,0,0,0,1") << "an expression is display-only";

    addCatalog(8, "SELECT A, B, Note, Made, A + B AS Total FROM Pairs");
    build(8);
    // Each part of a two-column key must be entered and cannot be changed later. Unlike the
    // numbered Id above, the user types it, so it is not display-only.
    EXPECT_EQ(row(8, "A", "qzMustInput, qzNoChange, qzDisplayOnly"), "1,1,0");
    EXPECT_EQ(row(8, "B", "qzMustInput, qzNoChange, qzDisplayOnly"), "1,1,0");
    EXPECT_EQ(row(8, "Made", "qzMustInput, qzNoChange, qzDisplayOnly"), "0,0,1") << "the engine computes it";
    EXPECT_EQ(row(8, "Total", "qzMustInput, qzNoChange, qzDisplayOnly"), "0,0,1");
    catalog::build::frmBuildProc proc;
    // Reads the keys from the described columns alone, with no build and no catalog row needed.
    proc.ReadKeyColumns(conn, conn.DescribeColumns("SELECT A, B, Note, Made, A + B AS Total FROM Pairs"));
    QStringList keys;
    for (const catalog::KeyFlag& k : proc.KeyFlags())
        keys << k.column + (k.isKey ? " True" : " False");
    // One flag for every column of the SQL in its order, the computed column and the expression
    // included.
    EXPECT_EQ(keys, (QStringList{"A True", "B True", "Note False", "Made False", "Total False"}));
}

// Checks how fields are spread over tab pages, which rows a page itself gets, and when rows are
// removed.
TEST_P(CatalogBuild, TabPagesGridsAndPruning) {
    QStringList columns, create;
    // Twenty columns are more than one page holds, so the fields run over onto the second.
    for (int i = 1; i <= 20; ++i) {
        columns << QStringLiteral("C%1").arg(i);
        create << QStringLiteral("C%1 INTEGER").arg(i);
    }
    exec("CREATE TABLE Wide (" + create.join(", ") + ")");
    // "Three" ties the catalog to the tab rows inserted below, which carry the same name.
    addCatalog(7, "SELECT " + columns.join(", ") + " FROM Wide", "Three");
    exec("INSERT INTO qzUserConfigCatalogTabs (qzTabs, qzPage, qzName) VALUES ('Three', 1, 'General')");
    // A page without a name gets the caption "Page 2". Its sub-catalog gives it a grid row as
    // well, though no catalog 5 exists in this test.
    exec("INSERT INTO qzUserConfigCatalogTabs (qzTabs, qzPage, qzName, qzSubCatalogId) VALUES ('Three', 2, NULL, 5)");
    exec("INSERT INTO qzUserConfigCatalogTabs (qzTabs, qzPage, qzName) VALUES ('Three', 3, 'Notes')");
    build(7);
    const QStringList all = rows(7,
                                 "qzFieldName, qzFieldDataType, qzFieldPrompt, qzFieldX, qzFieldY, qzFieldWidth, "
                                 "qzFieldHeight, qzFieldTabOrder, qzFieldTabDialogPage, qzFieldAmendOnly, "
                                 "qzSubCatalogId, qzFieldControlType");
    // Each page has a row of its own with tab order 0. The amend-only flag is 0 on the first page
    // and 1 on the later two.
    EXPECT_TRUE(all.contains("Tab1.1,F,General,100,600,9200,5300,0,1,0,0,QZ.Tab.1"));
    EXPECT_TRUE(all.contains("Tab1.2,F,Page 2,100,600,9200,5300,0,2,1,0,QZ.Tab.1"));
    EXPECT_TRUE(all.contains("Tab1.3,F,Notes,100,600,9200,5300,0,3,1,0,QZ.Tab.1"));
    // The grid row is named after its page, 2, and carries the sub-catalog's id, 5.
    EXPECT_TRUE(all.contains("Grid2,G,Page 2,100,400,8900,4300,0,2,0,5,QZ.Grid.1"));
    // Page 1 takes sixteen fields. C17 starts page 2 with tab order 1 and Y 0, and C20 is fourth
    // there (20 - 16).
    EXPECT_EQ(row(7, "C16", "qzFieldTabDialogPage, qzFieldTabOrder"), "1,16");
    EXPECT_EQ(row(7, "C17", "qzFieldTabDialogPage, qzFieldTabOrder, qzFieldY"), "2,1,0");
    EXPECT_EQ(row(7, "C20", "qzFieldTabDialogPage, qzFieldTabOrder"), "2,4");

    // A column that leaves the SQL loses its row; the tab entries stay until the tab rows go.
    exec("UPDATE qzUserConfigCatalog SET qzDataSource='SELECT C1, C2 FROM Wide' WHERE qzCatalogId=7");
    build(7);
    // Two fields, three tab pages and one grid.
    EXPECT_EQ(rows(7, "qzFieldName").size(), 2 + 3 + 1);
    exec("DELETE FROM qzUserConfigCatalogTabs");
    // The catalog still names "Three", but no tab row answers to it any more, so the page and grid
    // rows go too.
    build(7);
    EXPECT_EQ(rows(7, "qzFieldName"), (QStringList{"C1", "C2"}));
}

TEST_P(CatalogBuild, NamesakesComeFromTheLowestEarlierCatalog) {
    exec("CREATE TABLE Parts (Code VARCHAR(12), Name VARCHAR(30))");
    // Field rows alone, without catalog rows: a namesake is looked for among the field rows. Each
    // prompt carries its id, which shows whose was taken.
    for (long id : {3L, 7L}) {
        exec(QStringLiteral("INSERT INTO qzUserConfigCatalogDetails (qzCatalogId, qzFieldName, qzFieldPrompt, "
                            "qzShortPrompt, qzVisibleInEdit, qzFieldDescription) VALUES (%1, 'Code', 'From %1', "
                            "'S%1', True, 'Copied')")
                 .arg(id));
    }
    // The apostrophe is doubled for this statement; the stored name is It's.
    exec("INSERT INTO qzUserConfigCatalogDetails (qzCatalogId, qzFieldName, qzFieldPrompt, qzShortPrompt, "
         "qzVisibleInEdit) VALUES (3, 'It''s', 'Quoted', 'Q', True)");
    addCatalog(9, "SELECT Code, Name AS [It's] FROM Parts");
    addCatalog(2, "SELECT Code FROM Parts");
    build(9);
    // Both 3 and 7 come before 9 and have a Code field. The lower id wins, and the description is
    // copied along with the prompts.
    EXPECT_EQ(row(9, "Code", "qzFieldPrompt, qzShortPrompt, qzFieldDescription"), "From 3,S3,Copied");
    EXPECT_EQ(row(9, "It's", "qzFieldPrompt"), "Quoted") << "a name with an apostrophe finds its namesake";
    build(2);
    // Rows named Code exist for 3, 7 and 9, but none has an id below 2, so the prompts come from
    // the column's name and the description stays empty.
    EXPECT_EQ(row(2, "Code", "qzFieldPrompt, qzShortPrompt, qzFieldDescription"), "Code,Code,");
}

// An order's number is display only (numbered by the database); the order line's order of
// the same name is typed: it takes the namesake's prompt but stays fillable.
TEST_P(CatalogBuild, ANamesakeOverANumberedKeyLeavesATypedColumnFillable) {
    exec(db->pick("CREATE TABLE Orders (OrderId INTEGER PRIMARY KEY AUTOINCREMENT, Total INTEGER)",
                  "CREATE TABLE Orders (OrderId SERIAL PRIMARY KEY, Total INTEGER)"));
    exec(db->pick("CREATE TABLE Lines (LineId INTEGER PRIMARY KEY AUTOINCREMENT, OrderId INTEGER, Qty INTEGER)",
                  "CREATE TABLE Lines (LineId SERIAL PRIMARY KEY, OrderId INTEGER, Qty INTEGER)"));
    addCatalog(3, "SELECT OrderId, Total, Total * 2 AS Twice FROM Orders");
    build(3);
    // Changed after the build, so a prompt that turns up in catalog 5 can only have come from
    // catalog 3.
    exec("UPDATE qzUserConfigCatalogDetails SET qzFieldPrompt='Order' WHERE qzFieldName='OrderId'");
    exec("UPDATE qzUserConfigCatalogDetails SET qzFieldPrompt='Double' WHERE qzFieldName='Twice'");
    addCatalog(5, "SELECT LineId, OrderId, Qty, Qty * 2 AS Twice FROM Lines");
    build(5);
    const QString cols = "qzFieldPrompt, qzDisplayOnly";
    // Display-only in catalog 3, where the database numbers it. In catalog 5 the prompt arrives
    // without that flag, since there OrderId is an ordinary column.
    EXPECT_EQ(row(3, "OrderId", cols), "Order,1");
    EXPECT_EQ(row(5, "OrderId", cols), "Order,0") << "a typed column stays fillable";
    EXPECT_EQ(row(5, "Twice", cols), "Double,1") << "an expression stays display only";
    // No earlier catalog has this field, so its prompt is made from its name, split before the
    // capital. It is display-only as the numbered key of its own table.
    EXPECT_EQ(row(5, "LineId", cols), "Line Id,1");
}

// A brand names its vendor by the vendor's key: the Brands form takes the vendor's prompt
// but asks only what the Brands table asks (its own key, not a UNIQUE column that may be empty).
TEST_P(CatalogBuild, ANamesakeOverAnotherTablesKeyAsksOnlyWhatThisTableAsks) {
    exec("CREATE TABLE Vendors (vendor VARCHAR(4) PRIMARY KEY, name VARCHAR(40))");
    exec("CREATE TABLE Brands (brand VARCHAR(60) PRIMARY KEY, vendor VARCHAR(4) UNIQUE, "
         "maker VARCHAR(4) NOT NULL, name VARCHAR(40))");
    addCatalog(3, "SELECT vendor, name FROM Vendors");
    build(3);
    exec("UPDATE qzUserConfigCatalogDetails SET qzFieldPrompt='Vendor' WHERE qzFieldName='vendor'");
    exec("UPDATE qzUserConfigCatalogDetails SET qzMustInput=True WHERE qzFieldName='name'");
    // Vendors has no such column. The row is added after catalog 3 was built, as a build removes
    // rows whose column is not in the SQL.
    exec("INSERT INTO qzUserConfigCatalogDetails (qzCatalogId, qzFieldName, qzFieldPrompt, qzMustInput, "
         "qzNoChange) VALUES (3, 'maker', 'Maker', True, True)");
    addCatalog(5, "SELECT brand, vendor, maker, name FROM Brands");
    build(5);
    const QString cols = "qzFieldPrompt, qzMustInput, qzNoChange";
    EXPECT_EQ(row(3, "vendor", cols), "Vendor,1,1");
    // No namesake exists, so the prompt is the column's name and both flags come from the primary
    // key of Brands.
    EXPECT_EQ(row(5, "brand", cols), "brand,1,1") << "the table's own key";
    // In catalog 3 both flags are 1 because vendor is the key there. Just the prompt is carried
    // over.
    EXPECT_EQ(row(5, "vendor", cols), "Vendor,0,0") << "a UNIQUE column that may be empty";
    // The namesake says 1 for both flags. Must-input holds, as this column is NOT NULL too;
    // no-change is dropped, as it is no key of Brands.
    EXPECT_EQ(row(5, "maker", cols), "Maker,1,0") << "NOT NULL: still asked for, but changeable";
    // The column may be empty in Brands, so this 1 comes from the choice made in catalog 3. A flag
    // set by the designer is carried over where one due to a key is not.
    EXPECT_EQ(row(5, "name", cols), "name,1,0") << "the designer's own choice is kept";
}

TEST_P(CatalogBuild, RefusedRecordSourcesChangeNothing) {
    exec("CREATE TABLE T (Id INTEGER PRIMARY KEY, Name VARCHAR(20))");
    exec("INSERT INTO T (Id, Name) VALUES (1, 'one')");
    exec("INSERT INTO T (Id, Name) VALUES (2, 'two')");
    // A statement that changes data in place of a query. The two rows above are there to show
    // afterwards that it was not carried out.
    addCatalog(4, "DELETE FROM T");
    qztest::dialogs().expectMsgBox();
    build(4);
    EXPECT_EQ(qztest::dialogs().messages(),
              QStringList{"Initialize User Views\rThe record source returns no columns.\rCatalog 4"});
    // The SQL goes into the box's details, apart from the message. value(0) gives an empty entry
    // if no box came, so the check fails without reading past the end.
    EXPECT_EQ(qztest::dialogs().calls().value(0).details, QStringLiteral("Data Source DELETE FROM T"));
    EXPECT_EQ(conn.Execute("SELECT COUNT(*) FROM T").Fields(0).Value().toInt(), 2);

    qztest::dialogs().clear();
    // The same kind of query in lower case is refused before a single field row is written.
    addCatalog(10, "select Id from T");
    qztest::dialogs().expectMsgBox();
    build(10);
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{"Catalog 10 SQL Keywords need to be in upper case."});
    EXPECT_TRUE(rows(10, "qzFieldName").isEmpty());
}

// Goes through sources with and without an unnamed expression, and checks the message, the field
// rows and the compiled record of each.
TEST_P(CatalogBuild, AnExpressionWithoutAnAliasStopsTheBuildOnEveryEngine) {
    exec("CREATE TABLE T (Id INTEGER PRIMARY KEY, Name VARCHAR(20), Price INTEGER)");
    // Each engine names these its own way: "Price*2", "?column?", "upper", "case", "count".
    const struct {
        long id;
        const char* sql;
        int column; // 0: built without a message
    } cases[] = {
        {20, "SELECT Id, Name, Price*2 FROM T", 3},
        {21, "SELECT Id, 1 FROM T", 2},
        {22, "SELECT Id, UCase(Name) FROM T", 2},
        {23, "SELECT Id, IIf(Price > 2, 'dear', 'cheap') FROM T", 2},
        {24, "SELECT Id, (SELECT COUNT(*) FROM T AS U) FROM T", 2},
        {25, "SELECT T.*, Price + 1 FROM T", 4},
        {26, "SELECT Id, Price*2 AS Twice, UCase(Name) Upper_Name, [Name] FROM T", 0},
        {27, "SELECT * FROM T", 0},
    };
    // The column number counts what the query returns, not what the SQL lists: in case 25 T.*
    // stands for three columns, so Price + 1 is the fourth and three rows are left. Case 26 passes
    // because an alias counts with or without AS.
    for (const auto& c : cases) {
        // Each case starts with an empty record, so a message of the case before cannot be taken
        // for its own.
        qztest::dialogs().clear();
        addCatalog(c.id, QString::fromLatin1(c.sql));
        if (c.column)
            qztest::dialogs().expectMsgBox();
        build(c.id);
        const QStringList expected = c.column
            ? QStringList{QStringLiteral("Catalog %1 SQL column %2 has no name or alias.").arg(c.id).arg(c.column)}
            : QStringList{};
        EXPECT_EQ(qztest::dialogs().messages(), expected) << c.sql;
        // The rows of the columns before it are written; nothing after it, and no compiled record.
        if (c.column)
            EXPECT_EQ(rows(c.id, "qzFieldName").size(), c.column - 1) << c.sql;
        else
            EXPECT_FALSE(rows(c.id, "qzFieldName").isEmpty()) << c.sql;
        // A finished build leaves exactly one compiled record; one that stopped at a column leaves
        // none.
        EXPECT_EQ(
            conn.Execute(QStringLiteral("SELECT COUNT(*) FROM qzUserConfigCatalogXe WHERE qzCatalogId=%1").arg(c.id))
                .Fields(0)
                .Value()
                .toInt(),
            c.column ? 0 : 1)
            << c.sql;
    }
}

TEST_P(CatalogBuild, AFieldRowThatCannotBeWrittenLeavesTheOthersBuilt) {
    // The database refuses the field row named Bad, and only that row.
    exec("CREATE TABLE T (Id INTEGER PRIMARY KEY, Name VARCHAR(20))");
    // SQLite cannot add a CHECK to an existing table, so a trigger refuses the row there.
    // PostgreSQL takes the constraint.
    exec(db->pick("CREATE TRIGGER qz_refuse BEFORE INSERT ON qzUserConfigCatalogDetails WHEN NEW.qzFieldName = 'Bad' "
                  "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                  "ALTER TABLE qzUserConfigCatalogDetails ADD CONSTRAINT qz_refuse CHECK (qzFieldName <> 'Bad')"));
    // Bad stands between two good columns: a row for Name shows that the build went on after the
    // refusal.
    addCatalog(5, "SELECT Id, Id AS Bad, Name FROM T");
    qztest::dialogs().expectMsgBox();
    build(5);
    ASSERT_EQ(qztest::dialogs().messages().size(), 1) << qztest::dialogs().messages().join('\n').toStdString();
    // The trigger's own words in the box; a rule of the table's, under its details.
    const ui::DialogCall& box = qztest::dialogs().calls().last();
    // "refuse" is part of both the trigger's text "refused" and the constraint's name qz_refuse,
    // so one check serves both engines.
    EXPECT_TRUE((box.text + box.details).contains("refuse")) << box.text.toStdString();
    EXPECT_EQ(rows(5, "qzFieldName"), (QStringList{"Id", "Name"}));
    EXPECT_EQ(conn.Execute("SELECT COUNT(*) FROM qzUserConfigCatalogXe WHERE qzCatalogId=5").Fields(0).Value().toInt(),
              1)
        << "the catalog's build went on after the refused row";
}

TEST_P(CatalogBuild, AScheduleKeptOnlyWhereItsSettingsRowFitsTheRecordSource) {
    exec("CREATE TABLE Visits (Id INTEGER PRIMARY KEY, Title VARCHAR(40), Starts DATE)");
    // Settings row 8 names three columns, all in the record source used below. Row 9 names Room,
    // which that source lacks.
    exec("INSERT INTO qzZSystemMasterSettings (qzSettingId, qzUniqueIdColumn, qzDescriptionColumn, "
         "qzStartDateColumn) VALUES (8, 'Id', 'Title', 'Starts')");
    exec("INSERT INTO qzZSystemMasterSettings (qzSettingId, qzUniqueIdColumn, qzStartDateColumn) "
         "VALUES (9, 'Id', 'Room')");
    const struct {
        // The schedule the catalog asks for, and the one left in its settings after the build,
        // where 0 means it was dropped.
        long schedule, kept;
        const char* note; // what the designer is told, or nullptr for nothing
    } cases[] = {
        {8, 8, nullptr}, // every named field is there
        {9, 0, "(Room)"}, // a named field the source lacks
        {7, 0, nullptr}, // web settings only: no schedule settings row 7
    };
    addCatalog(5, "SELECT Id, Title, Starts FROM Visits");
    for (const auto& c : cases) {
        // One catalog serves all the cases; just the setting it points to changes from round to
        // round.
        exec(QStringLiteral("UPDATE qzUserConfigCatalog SET qzWebSettingId=%1 WHERE qzCatalogId=5").arg(c.schedule));
        // Read again each round to pick up the new setting. The fixture's build() is not used, as
        // it keeps the settings to itself and the test must see them afterwards.
        auto s = catalog::ReadCatalogBuildSettings(conn, false, 5);
        ASSERT_TRUE(s);
        catalog::build::frmBuildProc proc;
        proc.InitializeUserViews(*s, false, conn, QStringLiteral("F1"));
        // The build changes the settings object passed to it: a schedule that does not fit is set
        // to 0 there.
        EXPECT_EQ(s->lngSchedule, c.kept) << c.schedule;
        if (c.note) {
            // Stops here unless there is exactly one note, since the next line reads it.
            ASSERT_EQ(proc.notes().size(), 1) << c.schedule;
            EXPECT_TRUE(proc.notes().at(0).contains(QLatin1String(c.note))) << proc.notes().at(0).toStdString();
        } else {
            // Covers a schedule that fits and one with no settings row. The second is dropped
            // without a word, as no field is missing that could be named.
            EXPECT_EQ(proc.notes(), QStringList()) << c.schedule;
        }
    }
}

// Each test runs once per engine, so one set of expected rows has to hold for both; where the SQL
// must differ, the tests use pick().
INSTANTIATE_TEST_SUITE_P(Engines, CatalogBuild, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         [](const auto& info) { return adotest::engineName(info.param).toStdString(); });
