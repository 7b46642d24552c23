// The compiled configuration record: writer and configuration object together on
// SQLite and PostgreSQL, and the loaders on hand-made records.
#include "catalog/CatalogTestDb.h"
#include "catalog/CodeEnvCollection.h"
#include "catalog/build/CompiledRecordWriter.h"
#include "catalog/ConfigDatabase.h"
#include "catalog/seed/CreateDatabase.h"
#include "catalog/ConfigReaders.h"
#include "catalog/ConfigSchema.h"
#include "catalog/build/StartupRecord.h"
#include "core/CZipTool.h"
#include "core/FieldKinds.h"
#include "platform/ado/Recordset.h"
#include "platform/ui/Dialogs.h"
#include "richtext/CGenerateHTML.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using ado::SqlTarget;

namespace {

// Commas, a line break, the pick-data separator, quotes and letters beyond Latin-1.
const QString kTricky = QString::fromUtf8("a,b\r\nc^d 'é' \"Ω\" 日本");

// Opens the whole table and lets AddNew with names and values store the row in one call, so no
// Update follows. Names and values pair up by position.
void add(ado::Connection& conn, const QString& table, const QStringList& names, const QVariantList& values) {
    ado::Recordset rs;
    rs.Open(table, conn, ado::adOpenKeyset, ado::adLockOptimistic, ado::adCmdTable);
    rs.AddNew(names, values);
}

// Reads the compiled row and unpacks qzConfig. A missing row gives a marker text, so a failed
// comparison shows it apart from a record that is stored but empty.
QString storedText(ado::Connection& conn, bool system, long catalog) {
    modMain::OptionalRecordset rs = modMain::OpenCatalogConfig(catalog, conn, system, ado::adLockReadOnly);
    if (!rs || rs->IsEOF())
        return QStringLiteral("<no row>");
    return CZipTool().UnZipData(rs->Fields(QStringLiteral("qzConfig")).Value().toByteArray());
}

// Stores any text as a packed record without going through the writer, which lets a test hand
// malformed records to the loader.
void storeRecord(ado::Connection& conn, bool system, long catalog, const QString& text) {
    ado::Recordset rs;
    rs.Open(catalog::ConfigSchema::prefix(system) + "CatalogXe", conn, ado::adOpenKeyset, ado::adLockOptimistic,
            ado::adCmdTable);
    rs.AddNew({"qzCatalogId", "qzConfig"}, {qint32(catalog), CZipTool().ZipUpData(text)});
}

// Each test runs once per backend on a new database of its own. The configuration objects are kept
// outside the fixture under keys such as Cat12-0, which name the catalog and its set but not the
// database, so they are dropped before and after each test; otherwise catalog 12 of an earlier
// test could be returned for catalog 12 of this one.
class CompiledRecord : public ::testing::TestWithParam<SqlTarget> {
protected:
    void SetUp() override {
        modMain::RemoveAllCodeEnvs();
        m_target = qztest::NewDatabaseTarget::make(GetParam(), m_dir.path());
        ASSERT_TRUE(m_target) << qztest::CatalogTestDb::lastError().toStdString();
        ado::Connection::CreateDatabase(m_target->connectionString());
        m_conn.Open(m_target->connectionString());
        catalog::CreateConfigTables(m_conn, QStringLiteral("Pw-1234"));
    }
    void TearDown() override {
        modMain::RemoveAllCodeEnvs();
        m_conn.Close();
    }

    QString p(bool system = false) const { return catalog::ConfigSchema::prefix(system); }

    // The three base columns come first and the extra names and values are appended in step, so
    // both extra lists need the same length.
    void addCatalog(bool system, long id, const QString& type, const QStringList& names = {},
                    const QVariantList& values = {}) {
        add(m_conn, p(system) + "Catalog", QStringList{"qzCatalogId", "qzCatalogType", "qzDataSource"} + names,
            QVariantList{qint32(id), type, QStringLiteral("SELECT * FROM Orders")} + values);
    }

    void addField(long catalog, const QStringList& names, const QVariantList& values) {
        add(m_conn, p() + "CatalogDetails", QStringList{"qzCatalogId"} + names, QVariantList{qint32(catalog)} + values);
    }

    // Runs the build in two stages: the settings are read from the catalog's row, then the writer
    // compiles them. Absent settings are reported with EXPECT_TRUE and an early return, because
    // ASSERT_TRUE cannot be used in a function returning bool. The bytes "layout" are stored with
    // the record and read back later by LoadViewLayoutFromXe.
    bool write(bool system, long id, const QList<catalog::KeyFlag>& keys = {}) {
        const auto settings = catalog::ReadCatalogBuildSettings(m_conn, system, id);
        EXPECT_TRUE(settings);
        if (!settings)
            return false;
        catalog::CompiledRecordWriter w(m_conn, system);
        w.setKeyFlags(keys);
        return w.WriteCatalogConfig(*settings, QByteArray("layout"));
    }

    // A type-M catalog using every kind of record, with awkward names and values.
    void addRichCatalog() {
        // Setting 7 is reached through qzWebSettingId of catalog 12; its 10 hours come back as
        // schedule value 8.
        add(m_conn, "qzZSystemMasterSettings",
            {"qzSettingId", "qzSettingDescription", "qz24HourClock", "qzDayLengthInHours"}, {7, kTricky, 1, 10});
        // Catalog 20 is the pick list that the City field of catalog 12 points to through
        // qzSubCatalogId.
        addCatalog(
            false, 20, "C",
            {"qzDropDownLinkColumnId", "qzDropDownLinkReplaceColumnId", "qzEnforceValidation", "qzFormatRowName"},
            {1, -2, 1, "Pick rows"});
        addField(20, {"qzFieldName", "qzFieldDataType", "qzFieldTabOrder", "qzShortPrompt"}, {"Code", "A", 1, "Co"});
        addField(20, {"qzFieldName", "qzFieldDataType", "qzFieldTabOrder", "qzShortPrompt", "qzFieldMaxChars"},
                 {"Name", "A", 2, kTricky, 40});
        addField(20, {"qzFieldName", "qzFieldDataType", "qzFieldTabOrder"}, {"Shade", "R", 3});

        // The names with apostrophes are keys: the tab, row format, toolbar, filter and collection
        // rows below carry the same text and are found by it. An apostrophe that broke a lookup
        // would leave the matching table empty.
        addCatalog(
            false, 12, "M",
            {"qzDisplayName", "qzFormGenerator", "qzTabs", "qzToolbarName", "qzCollection", "qzFilter",
             "qzFormatRowName", "qzWebSettingId", "qzIconIndex", "qzButtonGroup", "qzObjectFlag"},
            {kTricky, catalog::DefaultFormGenerator(), "Tab's", "Bob's bar", "O'Col", "O'Neil", "Rows'1", 7, 5, 1, 1});
        // The fields are added out of order, so the expected list Id, City, Note, Second page,
        // Shot can only come from sorting by page and then tab order.
        addField(12, {"qzFieldName", "qzFieldDataType", "qzFieldTabOrder", "qzFieldDefaultValue"},
                 {"Note", "E", 3, kTricky});
        addField(12, {"qzFieldName", "qzFieldDataType", "qzFieldTabOrder"}, {"Id", "N", 1});
        // City feeds three rule tables at once: the pick list through catalog 20, the must-input
        // table, and the enable conditions, where "Id=1, Other" splits at the comma into two
        // entries.
        addField(12,
                 {"qzFieldName", "qzFieldDataType", "qzFieldTabOrder", "qzSubCatalogId", "qzMustInput",
                  "qzVisibleInGrid", "qzFieldPrompt", "qzEnableIfFieldSet"},
                 {"City", "A", 2, 20, 1, 1, "&City", "Id=1, Other"});
        addField(12, {"qzFieldName", "qzFieldDataType", "qzFieldTabDialogPage"}, {"Second page", "F", 1});
        addField(12, {"qzFieldName", "qzFieldDataType", "qzFieldTabOrder", "qzFieldTabDialogPage"},
                 {"Shot", "I", 1, 1});

        add(m_conn, p() + "CatalogTabs", {"qzTabs", "qzPage", "qzName"}, {"Tab's", 1, kTricky});
        // The operator is stored with spaces around it and the joiner with one after it, and the
        // loader still has to map them to opContains and joinOr.
        add(m_conn, p() + "FormatRow",
            {"qzFormatName", "qzOrder", "qzField1", "qzOperator1", "qzValue1", "qzJoiner", "qzBackColor"},
            {"Rows'1", 1, "{{City}}", " contains ", kTricky, "or ", 255});
        add(m_conn, p() + "FormatRow", {"qzFormatName", "qzOrder", "qzField1", "qzOperator1", "qzValue1"},
            {"Rows'1", 2, "{{Id}}", ">", "9"});
        // The toolbar is a chain of keys: bar 3 leads to its detail row, that row to tool 4, and
        // tool 4 to its parameter. A changed id in one row cuts off the rest.
        add(m_conn, p() + "CatalogBar",
            {"qzBarID", "qzToolbarName", "qzButtonRow", "qzBandName", "qzDocking", "qzFloating"},
            {3, "Bob's bar", 1, kTricky, "TOP", 1});
        add(m_conn, p() + "CatalogBarDet", {"qzBarID", "qzToolID", "qzButtonNumber", "qzSubButtonNumber"},
            {3, 4, 1, 0});
        add(m_conn, p() + "CatalogTool", {"qzToolID", "qzToolMode", "qzDisplayName", "qzCatalogId"},
            {4, "URL", kTricky, 20});
        add(m_conn, p() + "CatalogToolParams", {"qzToolId", "qzParamId", "qzLinkField", "qzLinkValue"},
            {4, 1, "F1", kTricky});
        add(m_conn, p() + "CatalogFilters", {"qzFilter", "qzOrder", "qzFilterName", "qzFilterExpression"},
            {"O'Neil", 2, "Second", "[City] = 'x'"});
        add(m_conn, p() + "CatalogFilters", {"qzFilter", "qzOrder", "qzFilterName", "qzFilterExpression"},
            {"O'Neil", 1, kTricky, "[City] LIKE 'a*'"});
        // Command 9 is joined to the collection by its id, and the event name and qualifier come
        // from the collection row.
        add(m_conn, p() + "Events", {"qzCommandId", "qzCommandName", "qzCommand"}, {9, "Start", kTricky});
        add(m_conn, p() + "CatalogCollection", {"qzCollection", "qzCommandId", "qzEventName", "qzQualifier"},
            {"O'Col", 9, "On_BeginForm", "Id"});
    }

    // Members are destroyed in reverse order: the connection goes first, then the target, and the
    // directory last, when nothing in it is needed by them.
    QTemporaryDir m_dir;
    std::unique_ptr<qztest::NewDatabaseTarget> m_target;
    ado::Connection m_conn;
};

} // namespace

TEST_P(CompiledRecord, CatalogWithNothingCompilesToItsCatalogLineAndTheCounts) {
    addCatalog(false, 5, "S", {"qzDisplayName", "qzDescriptionColumn"}, {"Orders", 0});
    ASSERT_TRUE(write(false, 5));
    const QString text = storedText(m_conn, false, 5);
    const QStringList lines = text.split("\r\n");
    ASSERT_EQ(lines.size(), 2) << text.toStdString();
    EXPECT_EQ(lines[1], "XA,0,0,0,0,0,0,0");
    // Id 5, type S, ..., schedule empty, icon 1, object False, 0 locked, description column 1.
    EXPECT_TRUE(lines[0].startsWith("XC,1,53,35,")) << lines[0].toStdString();
    // The tag is piece 0, so index 8 is the ninth of 21 pieces.
    EXPECT_EQ(lines[0].split(',').size(), 21);
    EXPECT_EQ(lines[0].split(',')[8], "") << "schedule 0 is written empty";
    EXPECT_EQ(lines[0].split(',')[12], "13") << "description column 0 is written as 1";

    // Building again updates the same row.
    ASSERT_TRUE(write(false, 5));
    EXPECT_EQ(
        m_conn.Execute("SELECT COUNT(*) FROM qzUserConfigCatalogXe WHERE qzCatalogId=5").Fields(0).Value().toInt(), 1);
}

TEST_P(CompiledRecord, EveryValueComesBackThroughTheConfigurationObject) {
    addRichCatalog();
    // Key flags in an order other than the field definitions', names in other case.
    ASSERT_TRUE(write(false, 12, {{"NOTE", false}, {"city", false}, {"id", true}}));
    const QStringList lines = storedText(m_conn, false, 12).split("\r\n");
    // The first count, 5, covers the fields of catalog 12 alone; the three fields of the pick-list
    // catalog are not in it.
    EXPECT_EQ(lines.last(), "XA,5,2,1,1,1,2,1");
    for (const QString& line : lines) {
        if (line.startsWith("XD,")) {
            // The piece count is fixed whatever the values hold. One raw comma from kTricky would
            // make 69 pieces of 68.
            EXPECT_EQ(line.split(',').size(), 68) << line.toStdString();
        } else if (line.startsWith("XB,")) {
            EXPECT_EQ(line.split(',').size(), 44) << line.toStdString();
        }
    }

    // The second object copies the tables of the first parse: every one must come across.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        // Without this the second pass would get the cached object back and no copying would take
        // place.
        modMain::RemoveAllCodeEnvs();
        modMain::CodeEnvPtr env = modMain::GetCodeEnv(m_conn, 12, false);
        ASSERT_TRUE(env);
        EXPECT_EQ(env->strCollectionKey(), "Cat12-0");
        EXPECT_EQ(env->nCatalog(), 12);
        EXPECT_EQ(env->strCatalogType(), "M");
        EXPECT_EQ(env->strScreenName(), kTricky);
        EXPECT_EQ(env->strToolbarName(), "Bob's bar");
        EXPECT_EQ(env->strSchedule(), "7");
        EXPECT_EQ(env->nIcon(), 5);
        EXPECT_TRUE(env->bObjectFlag());
        EXPECT_TRUE(env->bAllowAdd());
        EXPECT_TRUE(env->bAllowEdit());
        EXPECT_EQ(env->LoadViewLayoutFromXe(), QByteArray("layout"));

        // Field definitions in page and tab order; key flags by name.
        ASSERT_EQ(env->CatDet.Top(), 4);
        QStringList names;
        for (int n = 0; n <= env->CatDet.Top(); ++n)
            names << env->CatDet.qzFieldName(n);
        EXPECT_EQ(names, (QStringList{"Id", "City", "Note", "Second page", "Shot"}));
        // The flags were passed as NOTE, city and id, so they are matched without regard to case,
        // while CatDetFindName below tells Note from note.
        EXPECT_TRUE(env->CatDet.qzblnIsKey(0));
        EXPECT_FALSE(env->CatDet.qzblnIsKey(1));
        EXPECT_FALSE(env->CatDet.qzblnIsKey(3));
        EXPECT_EQ(env->CatDet.qzFieldDefaultValue(2), kTricky);
        EXPECT_EQ(env->CatDetFindName("Note"), 2);
        EXPECT_EQ(env->CatDetFindName("note"), -1);

        // The pick list from the linked catalog: replace column -2 is its second field.
        const int city = env->CatDetFindName("City");
        EXPECT_EQ(env->CatDet.qzlngPickReplace(city), 2);
        EXPECT_TRUE(env->CatDet.qzblnPickUnderSort(city));
        EXPECT_TRUE(env->CatDet.qzblnPickEnforce(city));
        EXPECT_EQ(env->CatDet.qzstrPickReplNewFileField(city), "Name");
        EXPECT_EQ(env->CatDet.qzlngPickReplFieldMax(city), 40);
        // This column is counted from 0, so Shade, the third field, is 2; the replace column above
        // is counted from 1, where 2 means Name.
        EXPECT_EQ(env->CatDet.qzlngPickColorCol(city), 2);
        ASSERT_EQ(env->DDCount(), 0);
        EXPECT_EQ(env->DDFindName("City"), 0);
        EXPECT_EQ(env->DDPickColCount(0), 2);
        EXPECT_EQ(env->DDGetPickColVal(0, 1, pcName).toString(), "Name");
        EXPECT_EQ(env->DDGetPickColVal(0, 1, pcShortPrompt).toString(), kTricky);
        EXPECT_EQ(env->DDGetPickColVal(0, 1, pcMaxChars).toInt(), 40);
        EXPECT_EQ(env->DDGetPickColVal(0, 1, pcGridColWidth).toInt(), -1);
        // Columns 0 to 2 exist; one past the end gives an invalid QVariant instead of failing.
        EXPECT_FALSE(env->DDGetPickColVal(0, 3, pcName).isValid());

        // Rule tables built from the definitions.
        ASSERT_EQ(env->MICount(), 0);
        // The prompt was entered as &City; the ampersand is dropped for the rule's text.
        EXPECT_EQ(env->MIGetFieldPrompt(0), "City");
        ASSERT_EQ(env->SFCount(), 1);
        EXPECT_EQ(env->SFGetControlField(0), "Id");
        EXPECT_EQ(env->SFGetCondition(0), "1");
        EXPECT_EQ(env->SFGetControlField(1), "Other");
        EXPECT_EQ(env->CellCustomCount(), 0);
        EXPECT_EQ(env->CellCustomGetType(0), modMain::kindImage);

        // Tabs, row formats, toolbar, schedule, filters, commands.
        ASSERT_EQ(env->TabsInfoCount(), 0);
        EXPECT_EQ(env->GetTabValue(1, 0).toString(), kTricky);
        ASSERT_EQ(env->FormRowsCount(), 1);
        EXPECT_EQ(env->FormRows().rules[0].nOperator1, catalog::opContains);
        EXPECT_EQ(env->FormRows().rules[0].nJoiner, catalog::joinOr);
        EXPECT_EQ(env->FormRows().rules[0].strValue1, kTricky);
        EXPECT_EQ(env->FormRows().rules[0].nColor2, 255);
        ASSERT_EQ(env->ToolBarsCount(), 0);
        EXPECT_EQ(env->GetToolBarLong(0, 0), 1);
        EXPECT_EQ(env->GetToolBarString(2, 0), kTricky);
        EXPECT_EQ(env->GetToolBarString(4, 0), "True");
        EXPECT_EQ(env->GetToolBarString(16, 0), "URL");
        EXPECT_EQ(env->GetToolBarString(17, 0), kTricky);
        EXPECT_EQ(env->GetToolBarLong(20, 0), 20);
        EXPECT_EQ(env->GetToolBarString(32, 0), "F1");
        EXPECT_EQ(env->GetToolBarString(33, 0), kTricky);
        // Parameters fill columns in pairs from 32 on; the tool has one parameter, so the next
        // pair begins empty.
        EXPECT_EQ(env->GetToolBarString(34, 0), "");
        EXPECT_EQ(env->ScheduleCount(), 0);
        EXPECT_EQ(env->GetScheduleValue(0).toString(), kTricky);
        EXPECT_EQ(env->GetScheduleValue(2).toBool(), true);
        EXPECT_EQ(env->GetScheduleValue(8).toInt(), 10);
        ASSERT_EQ(env->FiltersCount(), 1);
        EXPECT_EQ(env->GetFilterName(0), kTricky);
        EXPECT_EQ(env->GetFilter(0), "[City] LIKE 'a*'");
        EXPECT_EQ(env->GetFilterName(2), "");
        ASSERT_EQ(env->CommandsCount(), 0);
        EXPECT_EQ(env->GetCommandEventName(0), "On_BeginForm");
        EXPECT_EQ(env->GetCommandQualifier(0), "Id");
        EXPECT_EQ(env->GetCommandName(0), "Start");
        EXPECT_EQ(env->GetCommandScript(0), kTricky);
    }
}

// The key joins the id with the set, so catalog 7 has two objects at once, and repeated requests
// return the same one until a rebuild puts a new object in its place.
TEST_P(CompiledRecord, OneObjectPerCatalogAndSetForTheSession) {
    for (const bool system : {false, true}) {
        addCatalog(system, 7, "S");
        ASSERT_TRUE(write(system, 7));
    }
    const modMain::CodeEnvPtr user = modMain::GetCodeEnv(m_conn, 7, false);
    const modMain::CodeEnvPtr sys = modMain::GetCodeEnv(m_conn, 7, true);
    ASSERT_TRUE(user && sys);
    EXPECT_NE(user, sys);
    EXPECT_EQ(sys->strCollectionKey(), "Cat7-1");
    EXPECT_EQ(modMain::GetCodeEnv(m_conn, 7, false), user);
    EXPECT_EQ(modMain::GetCodeEnv(m_conn, 7, true), sys);

    // A copy is rebuilt, because RebuildCodeEnv replaces the pointer it is given and user must
    // keep the old object for the comparison.
    modMain::CodeEnvPtr rebuilt = user;
    modMain::RebuildCodeEnv(rebuilt);
    ASSERT_TRUE(rebuilt);
    EXPECT_NE(rebuilt, user);
    EXPECT_EQ(modMain::GetCodeEnv(m_conn, 7, false), rebuilt);

    // Built again with other settings, the catalog's object reads the new record.
    m_conn.Execute("UPDATE qzUserConfigCatalog SET qzDisplayName='Renamed' WHERE qzCatalogId=7");
    addField(7, {"qzFieldName", "qzFieldDataType", "qzFieldTabOrder"}, {"Added", "A", 1});
    // The record has to be written before the rebuild, which reads the compiled text and not the
    // catalog tables.
    ASSERT_TRUE(write(false, 7));
    modMain::RebuildCodeEnv(rebuilt);
    ASSERT_TRUE(rebuilt);
    EXPECT_EQ(rebuilt->strScreenName(), "Renamed");
    ASSERT_EQ(rebuilt->CatDet.Top(), 0);
    EXPECT_EQ(rebuilt->CatDet.qzFieldName(0), "Added");
}

// The last line after splitting must be the XA line. Record 31 has none, the line break at the end
// of 32 leaves an empty last line, and 33 has no text at all.
TEST_P(CompiledRecord, RecordNotEndingInItsCountsLineIsRefused) {
    const struct {
        long catalog;
        QString text;
    } cases[] = {
        {31, "XC,1,13"},
        {32, "XC,1,13\r\nXA,0,0,0,0,0,0,0\r\n"},
        {33, ""},
    };
    for (const auto& c : cases) {
        storeRecord(m_conn, false, c.catalog, c.text);
        qztest::dialogs().expectMsgBox();
        qztest::dialogs().expectMsgBox();
        EXPECT_FALSE(modMain::GetCodeEnv(m_conn, c.catalog, false)) << c.text.toStdString();
        const auto& calls = qztest::dialogs().calls();
        ASSERT_GE(calls.size(), 2);
        EXPECT_EQ(calls[calls.size() - 2].text, "Catalog information is not correct.  Please rebuild.");
        EXPECT_EQ(calls[calls.size() - 2].title, "Catalog Error");
        EXPECT_EQ(calls.last().text, QStringLiteral("Unable to initialize catalog %1").arg(c.catalog));
    }
    // No compiled row at all: only the second box.
    qztest::dialogs().expectMsgBox();
    EXPECT_FALSE(modMain::GetCodeEnv(m_conn, 99, false));
    EXPECT_EQ(qztest::dialogs().calls().last().text, "Unable to initialize catalog 99");
}

// The startup record lives under catalog id -1, a key no catalog here uses.
TEST_P(CompiledRecord, StartupRecordListsTypeMCatalogsWithTheirGroups) {
    catalog::WriteStartupConfig(false, m_conn);
    EXPECT_EQ(storedText(m_conn, false, -1), "SC,1,0\r\nSI,1,A,0");

    add(m_conn, p() + "ButtonGroup", {"qzUserConfigButtonGroup", "qzUserConfigButtonDesc", "qzUseSmallIcons"},
        {2, "abc", 0});
    addCatalog(false, 12, "M", {"qzIconIndex", "qzButtonGroup", "qzDisplayName"}, {5, 2, "abc"});
    addCatalog(false, 13, "M", {"qzIconIndex", "qzButtonGroup", "qzDisplayName"}, {0, 99, "lost"});
    addCatalog(false, 14, "C", {"qzIconIndex", "qzButtonGroup"}, {8, 2});
    catalog::WriteStartupConfig(false, m_conn);
    // Only catalog 12 is listed: 13 names group 99, which has no row, and 14 is type C. The entry
    // holds id 12, icon 5 and group 2, and the display name and group description, both abc, each
    // encoded as 162636.
    EXPECT_EQ(storedText(m_conn, false, -1), "SC,1,1,12,5,2,False,162636,162636\r\nSI,1,A,2,1,5");
    EXPECT_EQ(
        m_conn.Execute("SELECT qzPage FROM qzUserConfigCatalogXe WHERE qzCatalogId=-1").Fields(0).Value().toString(),
        "SC,1,1,12,5,2,False,162636,162636\r\nSI,1,A,2,1,5");

    catalog::WriteStartupConfig(true, m_conn);
    EXPECT_EQ(storedText(m_conn, true, -1), "SC,1,0\r\nSI,1,S,0");
}

TEST_P(CompiledRecord, TypeMCatalogsGetTheirPageData) {
    addRichCatalog();
    // Returns the QVariant itself, so a null page can be told from an empty text.
    const auto page = [this](bool system, long id) {
        return m_conn
            .Execute(QStringLiteral("SELECT qzPage FROM %1CatalogXe WHERE qzCatalogId=%2").arg(p(system)).arg(id))
            .Fields(0)
            .Value();
    };
    ASSERT_TRUE(write(false, 12));
    ASSERT_TRUE(write(false, 20));
    const QString first = page(false, 12).toString();
    EXPECT_EQ(first, CGenerateHTML::MakePageData(12, false, storedText(m_conn, false, 12)));
    EXPECT_TRUE(first.startsWith("<%\r\nSession(\"dbTitle\") = \"")) << first.toStdString();
    EXPECT_TRUE(first.contains("\r\nSession(\"dbCat\") = 12\r\nSession(\"dbSys\") = 0\r\n"));
    EXPECT_TRUE(page(false, 20).isNull()) << "a type C catalog has no page";

    ASSERT_TRUE(write(false, 12));
    EXPECT_EQ(page(false, 12).toString(), first) << "two builds give the same page";

    addCatalog(true, 3, "M", {"qzDisplayName"}, {"Sys"});
    ASSERT_TRUE(write(true, 3));
    EXPECT_TRUE(page(true, 3).toString().contains("Session(\"dbSys\") = 1"));
}

// The lambda replaces the numeric suffix of the test names with the backend's name.
INSTANTIATE_TEST_SUITE_P(Backends, CompiledRecord, ::testing::Values(SqlTarget::Sqlite, SqlTarget::Postgres),
                         [](const auto& info) { return info.param == SqlTarget::Sqlite ? "Sqlite" : "Postgres"; });
