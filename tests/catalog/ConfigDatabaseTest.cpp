// Creation of an application database and the configuration readers, through the data
// layer, on SQLite and PostgreSQL.
#include "catalog/CatalogTestDb.h"
#include "catalog/ConfigDatabase.h"
#include "catalog/seed/CreateDatabase.h"
#include "catalog/ConfigReaders.h"
#include "catalog/ConfigSchema.h"
#include "catalog/UserPasswords.h"
#include "platform/ado/Recordset.h"
#include "platform/crypt/PasswordHash.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using ado::SqlTarget;

namespace {

// Mixed case lets a later check with toUpper show that the case of a password does not matter.
const QString kPassword = QStringLiteral("Gr33n-Tea");

// SetUp prepares only the place for a database and does not create one, because creation is itself
// under test; a test that needs the tables calls created() first. Each test runs per backend with
// its own directory and target.
class ConfigDatabase : public ::testing::TestWithParam<SqlTarget> {
protected:
    void SetUp() override {
        m_target = qztest::NewDatabaseTarget::make(GetParam(), m_dir.path());
        ASSERT_TRUE(m_target) << qztest::CatalogTestDb::lastError().toStdString();
    }

    // A new database with the tables and base rows (no system set), opened.
    ado::Connection created() {
        ado::Connection::CreateDatabase(m_target->connectionString());
        ado::Connection conn;
        conn.Open(m_target->connectionString());
        catalog::CreateConfigTables(conn, kPassword);
        return conn;
    }

    static void add(ado::Connection& conn, const QString& table, const QStringList& names, const QVariantList& values) {
        ado::Recordset rs;
        rs.Open(table, conn, ado::adOpenKeyset, ado::adLockOptimistic, ado::adCmdTable);
        rs.AddNew(names, values);
    }

    // Collects one column as text in the order the rows arrive, which lets the tests check
    // sorting. An absent recordset gives an empty list, just as one without rows does.
    static QStringList column(modMain::OptionalRecordset rs, const QString& name) {
        QStringList values;
        for (; rs && !rs->IsEOF(); rs->MoveNext())
            values << rs->Fields(name).Value().toString();
        return values;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<qztest::NewDatabaseTarget> m_target;
};

} // namespace

TEST_P(ConfigDatabase, CreatesEveryTableAndTheSystemUserWithAHashedPassword) {
    ado::Connection conn = created();

    for (const bool system : {true, false}) {
        ado::Recordset rs;
        rs.Open(catalog::ConfigSchema::prefix(system) + "CatalogDetails", conn, ado::adOpenKeyset, ado::adLockReadOnly,
                ado::adCmdTable);
        QStringList names;
        for (int i = 0; i < rs.Fields().Count(); ++i)
            names << rs.Fields(i).Name();
        EXPECT_EQ(names, catalog::ConfigSchema::find("CatalogDetails")->columnNames());
        // The comparison above takes the order of the columns into account but would accept a
        // schema that lost one; the fixed 45 would not.
        EXPECT_EQ(names.size(), 45);
    }

    ado::Recordset user = conn.Execute("SELECT qzUserPassword FROM qzGroupUsers WHERE qzUserId='SYSTEM'");
    ASSERT_FALSE(user.IsEOF());
    const QString stored = user.Fields(0).Value().toString();
    EXPECT_NE(stored, kPassword);
    EXPECT_TRUE(cipher::isPasswordHash(stored));
    // User id and password are both given in another case than at creation, and still match.
    EXPECT_TRUE(catalog::CheckUserPassword(conn, "system", kPassword.toUpper()));
    EXPECT_FALSE(catalog::CheckUserPassword(conn, "SYSTEM", "wrong"));

    EXPECT_EQ(
        conn.Execute("SELECT qzGroup FROM qzGroupUsersContainer WHERE qzUserId='SYSTEM'").Fields(0).Value().toString(),
        "System");
    EXPECT_EQ(conn.Execute("SELECT COUNT(*) FROM qzUserConfigSiteInfo").Fields(0).Value().toInt(), 1);
    EXPECT_EQ(conn.Execute("SELECT COUNT(*) FROM qzUserConfigCatalogGenerator WHERE qzFormGenerator='Default'")
                  .Fields(0)
                  .Value()
                  .toInt(),
              1);
    EXPECT_EQ(conn.Execute("SELECT COUNT(*) FROM qzUserConfigButtonGroup").Fields(0).Value().toInt(), 1);
}

TEST_P(ConfigDatabase, RefusesToCreateTwiceOrWithoutPassword) {
    EXPECT_THROW(catalog::CreateApplicationDatabase(m_target->connectionString(), QString()), vb::Error);
    EXPECT_FALSE(m_target->exists()) << "a refused creation leaves nothing behind";

    ado::Connection conn = created();
    const QString before =
        conn.Execute("SELECT qzUserPassword FROM qzGroupUsers WHERE qzUserId='SYSTEM'").Fields(0).Value().toString();
    // Creation is refused on two routes, for the whole database and for the tables on an open
    // connection. Comparing the stored hash with the earlier one shows that neither try reached
    // the user row with the password "other".
    EXPECT_THROW(catalog::CreateApplicationDatabase(m_target->connectionString(), "other"), vb::Error);
    EXPECT_THROW(catalog::CreateConfigTables(conn, "other"), vb::Error);
    EXPECT_EQ(
        conn.Execute("SELECT qzUserPassword FROM qzGroupUsers WHERE qzUserId='SYSTEM'").Fields(0).Value().toString(),
        before);
}

// A plain text in qzUserPassword is compared directly and turned into a hash by the first check
// that succeeds. Ann's row goes through it all: nope fails and leaves Secret as it was, SECRET
// matches and replaces it, and secret then matches the hash.
TEST_P(ConfigDatabase, PlainPasswordIsAcceptedOnceAndReplacedByItsHash) {
    ado::Connection conn = created();
    add(conn, "qzGroupUsers", {"qzUserId", "qzUserPassword"}, {"Ann", "Secret"});
    add(conn, "qzGroupUsers", {"qzUserId", "qzUserPassword"}, {"Bob", ""});

    EXPECT_FALSE(catalog::CheckUserPassword(conn, "Ann", "nope"));
    EXPECT_EQ(conn.Execute("SELECT qzUserPassword FROM qzGroupUsers WHERE qzUserId='Ann'").Fields(0).Value().toString(),
              "Secret");
    EXPECT_TRUE(catalog::CheckUserPassword(conn, "ann", "SECRET"));
    const QString stored =
        conn.Execute("SELECT qzUserPassword FROM qzGroupUsers WHERE qzUserId='Ann'").Fields(0).Value().toString();
    EXPECT_TRUE(cipher::isPasswordHash(stored));
    EXPECT_TRUE(catalog::CheckUserPassword(conn, "Ann", "secret"));

    // Bob's empty password matches an empty entry only. An unknown user fails even with an empty
    // one, so a missing row is not treated as an empty password.
    EXPECT_TRUE(catalog::CheckUserPassword(conn, "Bob", ""));
    EXPECT_FALSE(catalog::CheckUserPassword(conn, "Bob", "x"));
    EXPECT_FALSE(catalog::CheckUserPassword(conn, "Nobody", ""));
}

TEST_P(ConfigDatabase, ReadersFindRowsOfTheirSetAndOrderThem) {
    ado::Connection conn = created();
    // The same id goes into both sets with different names, so a reader that opened the wrong set
    // would return the other name.
    for (const bool system : {true, false}) {
        const QString p = catalog::ConfigSchema::prefix(system);
        add(conn, p + "Catalog", {"qzCatalogId", "qzDisplayName", "qzCatalogType"}, {7, system ? "sys" : "usr", "M"});
    }
    const QString details = "qzUserConfigCatalogDetails";
    const QStringList cols = {"qzCatalogId", "qzFieldName", "qzFieldTabDialogPage", "qzFieldTabOrder"};
    // Page sorts before tab order: a (0,1), b (0,2), c (1,1). Tab order alone would put c beside
    // a. Catalog 6 has the lowest tab order, so it would come first if the filter on the id
    // failed.
    add(conn, details, cols, {5, "c", 1, 1});
    add(conn, details, cols, {5, "b", 0, 2});
    add(conn, details, cols, {5, "a", 0, 1});
    add(conn, details, cols, {6, "other", 0, 0});

    EXPECT_EQ(column(modMain::OpenCatalogInfo(7, conn, true), "qzDisplayName"), QStringList{"sys"});
    EXPECT_EQ(column(modMain::OpenCatalogInfo(7, conn, false), "qzDisplayName"), QStringList{"usr"});
    EXPECT_EQ(column(modMain::OpenSmallCatalogInfo(7, conn, false), "qzCatalogType"), QStringList{"M"});
    EXPECT_EQ(column(modMain::OpenCatalogDetails(5, conn, false, ado::adLockOptimistic), "qzFieldName"),
              (QStringList{"a", "b", "c"}));
    // The details reader passes on the lock type it is given, whereas the catalog reader takes
    // none and opens read-only.
    EXPECT_EQ(modMain::OpenCatalogDetails(5, conn, false, ado::adLockOptimistic)->LockType(), ado::adLockOptimistic);
    EXPECT_EQ(modMain::OpenCatalogInfo(7, conn, false)->LockType(), ado::adLockReadOnly);
    // A key without rows is no failure: an open, empty recordset.
    auto none = modMain::OpenCatalogConfig(99, conn, false, ado::adLockReadOnly);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->IsEOF());
    EXPECT_TRUE(qztest::dialogs().calls().isEmpty());
}

// Names reach the readers as plain text with an apostrophe in them; pasted into a query without
// escaping, O'Brien would end the string after the O. Each lookup here has to return its row and
// show no message box.
TEST_P(ConfigDatabase, NamesWithApostrophesOrWhitespaceFindTheirRows) {
    ado::Connection conn = created();
    add(conn, "qzZSystemConfigCatalogFilters", {"qzFilter", "qzOrder", "qzFilterName"}, {"O'Brien", 2, "second"});
    add(conn, "qzZSystemConfigCatalogFilters", {"qzFilter", "qzOrder", "qzFilterName"}, {"O'Brien", 1, "first"});
    add(conn, "qzUserConfigFormat", {"qzFormatName", "qzFormatString"}, {"Bob's", "0.00"});
    add(conn, "qzUserConfigFormatRow", {"qzFormatName", "qzOrder", "qzField1"}, {"it's", 1, "{{Qty}}"});
    add(conn, "qzUserConfigEvents", {"qzCommandName", "qzCommand"}, {"Greet", "MSGBOX 'hi'"});
    // The insert leaves out qzCommandId, so the database assigns it. The highest id is the row
    // just added, and the collection has to refer to it.
    const int command = conn.Execute("SELECT MAX(qzCommandId) FROM qzUserConfigEvents").Fields(0).Value().toInt();
    add(conn, "qzUserConfigCatalogCollection", {"qzCollection", "qzCommandId", "qzEventName", "qzQualifier"},
        {"Tom's list", command, "On_BeginForm", ""});
    add(conn, "qzUserConfigCatalogToolParams", {"qzToolId", "qzParamId", "qzLinkField"}, {3, 2, "b"});
    add(conn, "qzUserConfigCatalogToolParams", {"qzToolId", "qzParamId", "qzLinkField"}, {3, 1, "a"});
    add(conn, "qzZSystemMasterSettings", {"qzSettingDescription"}, {"Rooms"});

    EXPECT_EQ(column(modMain::OpenCatalogFilter("O'Brien", conn, true), "qzFilterName"),
              (QStringList{"first", "second"}));
    // BOB'S finds Bob's, so a cell format is looked up without regard to case.
    EXPECT_EQ(column(modMain::OpenCellFormat(conn, false, "BOB'S"), "qzFormatString"), QStringList{"0.00"});
    EXPECT_EQ(column(modMain::OpenRowFormat(conn, false, "it's"), "qzField1"), QStringList{"{{Qty}}"});
    EXPECT_EQ(column(modMain::OpenToolParams(3, conn, false), "qzLinkField"), (QStringList{"a", "b"}));
    // This relies on the only row added receiving setting id 1.
    EXPECT_EQ(column(modMain::OpenMasterSetting(1, conn), "qzSettingDescription"), QStringList{"Rooms"});

    // The collection's whole text is folded to one line, the name with it.
    auto rs = modMain::OpenCatalogCollection("Tom's\tlist", conn, false);
    ASSERT_TRUE(rs);
    ASSERT_FALSE(rs->IsEOF());
    // Column positions are part of the contract: 3 is the event name, 5 the command name and 6 its
    // script.
    EXPECT_EQ(rs->Fields().Count(), 7);
    EXPECT_EQ(rs->Fields(3).Value().toString(), "On_BeginForm"); // read by position
    EXPECT_EQ(rs->Fields(5).Value().toString(), "Greet");
    EXPECT_EQ(rs->Fields(6).Value().toString(), "MSGBOX 'hi'");
    EXPECT_TRUE(qztest::dialogs().calls().isEmpty());
}

TEST_P(ConfigDatabase, EmptyNamesRunNoQueryAndMissingTablesShowTheReaderMessage) {
    ado::Connection conn = created();
    ui::setApplicationTitle("Orders");
    // With the tables gone, a query on them would fail and show a box. The silence for empty names
    // below therefore proves that none is sent.
    conn.Execute("DROP TABLE qzUserConfigCatalogDetails");
    conn.Execute("DROP TABLE qzUserConfigFormatRow");
    conn.Execute("DROP TABLE qzUserConfigFormat");
    conn.Execute("DROP TABLE qzUserConfigCatalogCollection");

    // Nothing is opened (the tables are gone) and nothing is shown.
    EXPECT_FALSE(modMain::OpenCatalogCollection(QString(), conn, false));
    EXPECT_FALSE(modMain::OpenCellFormat(conn, false, QString()));
    EXPECT_TRUE(qztest::dialogs().calls().isEmpty());

    // Pairs a call with the start of its message. Only the start is fixed, as the rest is the
    // description of the failure, whose wording depends on the backend.
    struct Case {
        std::function<modMain::OptionalRecordset()> open;
        QString context;
    };
    const Case cases[] = {
        {[&] { return modMain::OpenCatalogDetails(5, conn, false, ado::adLockReadOnly); },
         "Error opening detail information for catalog 5\r"},
        {[&] { return modMain::OpenRowFormat(conn, false, "Totals"); }, "Error opening row formatting information.\r"},
        {[&] { return modMain::OpenCellFormat(conn, false, "Money"); }, "Error with Cell Format: Money\r"},
        {[&] { return modMain::OpenCatalogCollection("Main", conn, false); },
         "Error opening catalog collection Main\r"},
    };
    for (const Case& c : cases) {
        qztest::dialogs().clear();
        qztest::dialogs().expectMsgBox();
        EXPECT_FALSE(c.open()) << c.context.toStdString();
        ASSERT_EQ(qztest::dialogs().calls().size(), 1) << c.context.toStdString();
        const ui::DialogCall call = qztest::dialogs().calls().first();
        EXPECT_TRUE(call.text.startsWith(c.context)) << call.text.toStdString();
        EXPECT_GT(call.text.size(), c.context.size()) << "the description follows";
        EXPECT_EQ(call.flags, ui::vbCritical);
        EXPECT_EQ(call.title, "Orders");
    }
    // The title is global, so it is reset for the tests that follow.
    ui::setApplicationTitle(QString());
}

// Names the two runs Sqlite and Postgres in place of 0 and 1.
INSTANTIATE_TEST_SUITE_P(Backends, ConfigDatabase, ::testing::Values(SqlTarget::Sqlite, SqlTarget::Postgres),
                         [](const auto& info) {
                             return info.param == SqlTarget::Sqlite ? std::string("Sqlite") : std::string("Postgres");
                         });

// Uses no fixture, since it needs a file whose presence can be checked directly. The read-only
// mode lets the file be made but not filled, so the failure comes halfway and the file must be
// removed again. The second call on the same path then starts from nothing and has to succeed.
TEST(ConfigDatabaseCreation, AFailedSetUpRemovesTheNewDatabaseSoThatATryAgainWorks) {
    QTemporaryDir dir;
    const QString jet = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + dir.filePath("app.db");
    // Opened read-only, the new file takes no tables: the set-up fails after the file was made.
    EXPECT_THROW(catalog::CreateApplicationDatabase(jet + QStringLiteral(";Mode=Read"), kPassword), vb::Error);
    EXPECT_FALSE(QFile::exists(dir.filePath("app.db")));
    catalog::CreateApplicationDatabase(jet, kPassword);
    ado::Connection conn;
    conn.Open(jet);
    EXPECT_TRUE(catalog::HasConfigTables(conn));
}
