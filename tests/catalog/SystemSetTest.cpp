// The designer's own catalogs as created from the seed: counts, start-up record, layout,
// the canonical dump, the upgrade and the protection of SYSTEM and System. One created
// database per engine is shared by the suite: a creation compiles 58 catalogs twice.
#include "catalog/CatalogTestDb.h"
#include "catalog/ConfigReaders.h"
#include "catalog/ConfigSchema.h"
#include "catalog/build/BuildDriver.h"
#include "catalog/seed/CreateDatabase.h"
#include "catalog/seed/SeedDump.h"
#include "catalog/seed/SeedFiles.h"
#include "catalog/seed/SystemSet.h"
#include "core/CZipTool.h"
#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

using ado::SqlTarget;

namespace {

const QString kSystemSetPassword = QStringLiteral("Seed-Pw1");
// The string names Jet, yet the file behind it is a SQLite database:
// PlainSqlOutsideTheProgramIsRefusedToo opens such a file with sqlite3_open.
const QString kJet = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=");

// No row and a Null value both give a null string, so a caller cannot tell them apart.
QString scalarText(ado::Connection& conn, const QString& sql) {
    ado::Recordset rs = conn.Execute(sql);
    return rs.IsEOF() || vb::IsNull(rs.Fields(0).Value()) ? QString() : rs.Fields(0).Value().toString();
}

// Text that is no number reads as 0, and so does a query without rows.
long count(ado::Connection& conn, const QString& sql) { return scalarText(conn, sql).toLong(); }

// Values come in the order the statement delivers them, so a caller that compares whole lists
// needs an ORDER BY in its SQL.
QStringList column(ado::Connection& conn, const QString& sql) {
    QStringList out;
    ado::Recordset rs = conn.Execute(sql);
    for (; !rs.IsEOF(); rs.MoveNext())
        out << rs.Fields(0).Value().toString();
    return out;
}

// Every row of a table, one text per row, sorted: for "nothing else changed".
QStringList tableRows(ado::Connection& conn, const QString& table) {
    QStringList out;
    ado::Recordset rs = conn.Execute(QStringLiteral("SELECT * FROM ") + table);
    for (; !rs.IsEOF(); rs.MoveNext()) {
        QStringList values;
        for (int i = 0; i < rs.Fields().Count(); ++i) {
            // Bytes are written as hex because reading them as text could make different values
            // look alike. Booleans become 1 or 0. Null and empty text both give an empty piece, so
            // a change from one to the other does not show.
            const QVariant v = rs.Fields(i).Value();
            values << (v.metaType().id() == QMetaType::Bool             ? QString::number(v.toBool())
                           : v.metaType().id() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray().toHex())
                                                                        : v.toString());
        }
        out << values.join(QLatin1Char('|'));
    }
    // Without an ORDER BY the database promises no row order, so sorting keeps two reads of the
    // same rows equal.
    out.sort();
    return out;
}

// The unzipped compiled text of every system record, by id.
QMap<long, QString> compiledTexts(ado::Connection& conn) {
    // Comparing the unzipped texts makes two databases equal when their content is, whatever the
    // zipped bytes look like. The map orders by id, so the unsorted query does no harm.
    QMap<long, QString> out;
    for (const QString& id : column(conn, QStringLiteral("SELECT qzCatalogId FROM qzZSystemConfigCatalogXe"))) {
        modMain::OptionalRecordset rs = modMain::OpenCatalogConfig(id.toLong(), conn, true, ado::adLockReadOnly);
        out.insert(id.toLong(), CZipTool().UnZipData(rs->Fields(QStringLiteral("qzConfig")).Value().toByteArray()));
    }
    return out;
}

QStringList goldenDump() {
    QFile f(QStringLiteral(QZ_SEED_GOLDEN));
    // An unreadable file gives a one-line list, so the comparison in the test fails with a telling
    // text.
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("<no golden file>")};
    QString text = QString::fromUtf8(f.readAll());
    // The final line break would otherwise add an empty last entry: "a\n" splits into "a" and "".
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n'));
}

// One SQLite database created from the seed for the whole suite.
class SystemSet : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite. The dump is taken here, from the fresh
    // database, and serves the tests as the state to compare with.
    static void SetUpTestSuite() {
        s_dir = new QTemporaryDir;
        s_file = s_dir->filePath(QStringLiteral("fixture.db"));
        catalog::CreateApplicationDatabase(kJet + s_file, kSystemSetPassword);
        ado::Connection conn;
        conn.Open(kJet + s_file);
        s_dump = new QStringList(catalog::seed::Dump(conn));
    }
    static void TearDownTestSuite() {
        // Deleting the QTemporaryDir also removes the directory with fixture.db in it. By then
        // TearDown has closed the connection of each test.
        delete s_dump;
        delete s_dir;
    }
    // Every test gets its own connection, but to the one shared file. Use m_conn for reading only:
    // a write through it would be seen by the tests that follow. Tests that change data work on
    // copy() or on a second database.
    void SetUp() override { m_conn.Open(kJet + s_file); }
    void TearDown() override { m_conn.Close(); }

    // A copy of the fixture the test may change.
    QString copy(const QString& name) {
        // QFile::copy does not overwrite, so a name can be used once within a test. m_dir is new
        // for each test, which keeps names of different tests apart.
        const QString path = m_dir.filePath(name);
        QFile::copy(s_file, path);
        return kJet + path;
    }

    static inline QTemporaryDir* s_dir = nullptr;
    static inline QString s_file;
    static inline QStringList* s_dump = nullptr;
    ado::Connection m_conn;
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(SystemSet, HoldsTheCatalogsGrantsViewsAndCompiledRecordsOfTheDesign) {
    QStringList expected;
    // Ids 1 to 63 without 35 to 39 make 58 catalogs: 34 up to id 34 and 24 from id 40 on.
    for (int id = 1; id <= 63; ++id) {
        if (id >= 35 && id <= 39)
            continue;
        // These 13 ids are of type S. The other 21 up to id 34 are of type M, the same 21 that the
        // start-up record lists in the next test.
        const QSet<int> subs{2, 4, 5, 7, 8, 9, 10, 12, 13, 27, 31, 32, 33};
        expected << QStringLiteral("%1 %2").arg(id).arg(id >= 40 ? "C" : subs.contains(id) ? "S" : "M");
    }
    EXPECT_EQ(column(m_conn,
                     "SELECT qzCatalogId || ' ' || qzCatalogType FROM qzZSystemConfigCatalog ORDER BY "
                     "qzCatalogId"),
              expected);
    EXPECT_EQ(scalarText(m_conn, "SELECT qzDisplayName FROM qzZSystemConfigCatalog WHERE qzCatalogId = 6"), "Users");
    EXPECT_EQ(scalarText(m_conn, "SELECT qzDisplayName FROM qzZSystemConfigCatalog WHERE qzCatalogId = 30"), "Groups");

    // The 34 expected here, and for the views below, equals the number of catalogs with ids up to
    // 34.
    EXPECT_EQ(count(m_conn,
                    "SELECT COUNT(*) FROM qzZSystemConfigCatalogGroups WHERE qzGroup = 'System' AND "
                    "qzSelect = 1"),
              34);
    EXPECT_EQ(count(m_conn,
                    "SELECT COUNT(*) FROM qzZSystemConfigCatalogViews WHERE qzViewStyle = 'D' AND "
                    "qzDisplayName = 'System: Directory'"),
              34);
    QStringList compiled;
    for (int id = 1; id <= 34; ++id)
        compiled << QString::number(id);
    // Record -1 comes first because the ids sort as numbers. Catalogs from id 40 on have no
    // compiled record, so a new catalog changes this list only if it is compiled.
    compiled.prepend(QStringLiteral("-1"));
    EXPECT_EQ(column(m_conn, "SELECT qzCatalogId FROM qzZSystemConfigCatalogXe ORDER BY qzCatalogId"), compiled);
    // DISTINCT counts catalogs and not their fields: each of the 24 catalogs from 40 to 63 must
    // have at least one detail row.
    EXPECT_EQ(count(m_conn,
                    "SELECT COUNT(DISTINCT qzCatalogId) FROM qzZSystemConfigCatalogDetails WHERE "
                    "qzCatalogId >= 40"),
              24);
    EXPECT_EQ(scalarText(m_conn, "SELECT qzSeedVersion FROM qzZSystemSeedInfo"),
              QString::number(catalog::seed::SeedVersion()));
    EXPECT_EQ(scalarText(m_conn, "SELECT qzUserConfigButtonDesc FROM qzUserConfigButtonGroup"), "Main");
}

TEST_F(SystemSet, StartUpRecordListsTheMenuCatalogsByGroupAndSortOrder) {
    // The pattern takes the line with the count alone, as the lines of the catalogs carry more
    // pieces after the number.
    const int sc = int(s_dump->indexOf(QRegularExpression(QStringLiteral("^SC\\|\\d+$"))));
    ASSERT_GE(sc, 0);
    EXPECT_EQ(s_dump->at(sc), "SC|21");
    QStringList listed;
    // The catalog lines follow the count line directly, so the loop ends at the first line of
    // another kind. SC|6|17|4|False|Security|Users gives id 6 from piece 1 and group 4 from piece
    // 3, listed as 4:6.
    for (int i = sc + 1; i < s_dump->size() && s_dump->at(i).startsWith("SC|"); ++i) {
        const QStringList p = s_dump->at(i).split('|');
        listed << p.at(3) + ":" + p.at(1);
        EXPECT_EQ(p.at(4), "False");
    }
    // Within a group the order is not that of the ids: 19 stands before 18, and 20 after 23.
    // Sorting the list by id would therefore break the menu.
    EXPECT_EQ(listed.join(' '),
              "1:1 1:3 1:11 1:14 1:19 1:18 2:15 2:16 2:17 2:21 2:22 2:23 2:20 3:24 3:25 3:26 3:28 "
              "3:29 4:6 4:30 5:34");
    EXPECT_TRUE(s_dump->contains("SC|6|17|4|False|Security|Users"));
    // value(0) gives an empty string when no line matches, so the assertion below reports it
    // instead of the test reading past the end.
    const QString si = s_dump->filter(QRegularExpression("^SI\\|")).value(0);
    ASSERT_TRUE(si.startsWith("SI|1|S|21|")) << si.toStdString();
    // The first four pieces are the SI mark, 1, S and the count 21, and the rest are the icon
    // numbers. There are 21 of them, in agreement with that count.
    QStringList icons = si.split('|').mid(4);
    // Sorted as numbers, because as text 10 would come before 3.
    std::sort(icons.begin(), icons.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    EXPECT_EQ(icons.join(','), "3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,120,152,431,500,520");
}

TEST_F(SystemSet, UsersListsSystemAndGroupsHidesTheDesignersGroup) {
    // Gives the SQL stored with the catalog, which the test then runs itself. So the check covers
    // what the catalog's own query lists, not just what the tables hold.
    const auto source = [&](int id) {
        return scalarText(
            m_conn, QStringLiteral("SELECT qzDataSource FROM qzZSystemConfigCatalog WHERE qzCatalogId = %1").arg(id));
    };
    EXPECT_TRUE(column(m_conn, source(6)).contains("SYSTEM"));
    const QStringList groups = column(m_conn, source(30));
    EXPECT_TRUE(groups.contains("Users"));
    EXPECT_FALSE(groups.contains("System"));
}

// A new row of Web Page Settings saved as it comes must give readable pages: every text
// colour differs from the background it stands on, and no text is drawn at size 0.
TEST_F(SystemSet, NewWebPageSettingsStartReadable) {
    // Reads the default as a number. An empty or non-numeric default is reported and then counts
    // as 0. EXPECT is used since ASSERT can only leave a function that returns nothing.
    const auto defaultOf = [&](const char* field) {
        const QString v = scalarText(m_conn,
                                     QStringLiteral("SELECT qzFieldDefaultValue FROM "
                                                    "qzZSystemConfigCatalogDetails WHERE qzCatalogId = 28 "
                                                    "AND qzFieldName = '%1'")
                                         .arg(QLatin1String(field)));
        bool number = false;
        const long value = v.toLong(&number);
        EXPECT_TRUE(number) << field << " has no default: " << v.toStdString();
        return value;
    };
    // Each pair is a text colour and a background it stands on; the content colour has to differ
    // from five of them. The test rules out equal colours only, so two very close shades would
    // pass.
    const char* const onBackgrounds[][2] = {{"qzTitleColor", "qzTitleBgColor"},
                                            {"qzContentColor", "qzContentBgColor"},
                                            {"qzContentColor", "qzHeaderRowBgColor"},
                                            {"qzContentColor", "qzTableDarkColor"},
                                            {"qzContentColor", "qzTableLightColor"},
                                            {"qzContentColor", "qzItemBorderColor"},
                                            {"qzTableBannerColor", "qzTableBannerBgColor"}};
    for (const auto& pair : onBackgrounds)
        EXPECT_NE(defaultOf(pair[0]), defaultOf(pair[1])) << pair[0] << " on " << pair[1];
    EXPECT_NE(defaultOf("qzTableBorderColor"), defaultOf("qzItemBorderColor")) << "the lines between items show";
    // A text size of 0 is the smallest a browser draws.
    for (const char* size : {"qzTitleSize", "qzContentSize", "qzTableBannerSize"})
        EXPECT_GE(defaultOf(size), 2) << size;
}

TEST_F(SystemSet, FormsStayWithinTheRightLimitAndFifteenLinesAPage) {
    // Fields hidden in the edit form and those of types F and G are left out, so they count
    // neither for the limits nor for the height of a page.
    ado::Recordset rs = m_conn.Execute(
        "SELECT qzCatalogId, qzFieldName, qzFieldTabDialogPage, qzFieldX, qzFieldY, qzFieldWidth, qzFieldHeight "
        "FROM qzZSystemConfigCatalogDetails WHERE qzVisibleInEdit <> 0 AND qzCatalogId <= 34 "
        "AND qzFieldDataType NOT IN ('F', 'G')");
    QMap<QString, QPair<int, int>> pages; // top and bottom of each catalog page
    QMap<QString, int> pageOf;
    int fields = 0;
    for (; !rs.IsEOF(); rs.MoveNext(), ++fields) {
        const QString id = rs.Fields(0).Value().toString(), name = rs.Fields(1).Value().toString();
        const int page = rs.Fields(2).Value().toInt(), x = rs.Fields(3).Value().toInt(),
                  y = rs.Fields(4).Value().toInt();
        const int w = rs.Fields(5).Value().toInt(), h = rs.Fields(6).Value().toInt();
        // The right edge counts, not the start: a field at 6000 may be 3200 wide, and one unit
        // more fails.
        EXPECT_LE(x + w, 9200) << id.toStdString() << "." << name.toStdString();
        EXPECT_GE(w, 200) << id.toStdString() << "." << name.toStdString();
        const QString key = id + "/" + QString::number(page);
        // The first field of a page sets its top and bottom, and later ones only widen that span.
        // The query has no order, so the topmost field need not come first.
        auto it = pages.find(key);
        if (it == pages.end())
            pages.insert(key, {y, y + h});
        else
            *it = {std::min(it->first, y), std::max(it->second, y + h)};
        // Remembered under catalog and field name for the check of the tabs further down.
        pageOf.insert(id + "." + name, page);
    }
    // Guards against a query that finds little or nothing, in which case the loop above would pass
    // without checking much.
    EXPECT_GT(fields, 300);
    for (auto it = pages.cbegin(); it != pages.cend(); ++it) {
        // Rows are 300 high with 60 between them.
        const int lines = (it.value().second - it.value().first + 60 + 180) / 360;
        // Fifteen rows span 15 x 300 + 14 x 60 = 5340. The added 60 stands for the gap after the
        // last row and the 180 rounds to the nearest row: 5580 / 360 gives 15. Sixteen rows give
        // 5940 / 360 = 16 and fail.
        EXPECT_LE(lines, 15) << "page " << it.key().toStdString();
    }
    ado::Recordset tabs =
        m_conn.Execute("SELECT c.qzCatalogId, t.qzPage, t.qzLastFieldOnPage FROM qzZSystemConfigCatalog c, "
                       "qzZSystemConfigCatalogTabs t WHERE t.qzTabs = c.qzTabs AND t.qzLastFieldOnPage IS NOT NULL");
    int named = 0;
    for (; !tabs.IsEOF(); tabs.MoveNext(), ++named) {
        const QString key = tabs.Fields(0).Value().toString() + "." + tabs.Fields(2).Value().toString();
        // The field a tab names as its last must lie on that very page. A field the first query
        // left out has no entry and gives -1, which fails too unless the page itself is -1.
        EXPECT_EQ(pageOf.value(key, -1), tabs.Fields(1).Value().toInt()) << key.toStdString();
    }
    EXPECT_GE(named, 18);
}

TEST_F(SystemSet, DumpEqualsTheGoldenFileAndASecondCreation) {
    EXPECT_EQ(*s_dump, goldenDump()) << "regenerate with: qzcreatedb --dump data/seed/golden/system-set.txt";

    const QString second = kJet + m_dir.filePath("second.db");
    // The second database gets another password, so equal dumps also show that the password does
    // not reach the dump.
    catalog::CreateApplicationDatabase(second, QStringLiteral("Other-Pw2"));
    ado::Connection conn;
    conn.Open(second);
    EXPECT_EQ(catalog::seed::Dump(conn), *s_dump);
    EXPECT_EQ(compiledTexts(conn), compiledTexts(m_conn));

    // A new prompt of a field that is no buddy changes that field's line alone.
    conn.Execute("UPDATE qzZSystemConfigCatalogDetails SET qzFieldPrompt = 'Title' WHERE qzCatalogId = 1 AND "
                 "qzFieldName = 'qzDisplayName'");
    ASSERT_TRUE(catalog::build::Run(conn, true, {1}));
    const QStringList changed = catalog::seed::Dump(conn);
    // The loop below compares line by line, so both dumps must have the same length; a line added
    // or lost would shift all that follow.
    ASSERT_EQ(changed.size(), s_dump->size());
    QStringList differing;
    // Only the first three pieces of a changed line are kept, enough to name the field and show
    // its new prompt.
    for (int i = 0; i < changed.size(); ++i)
        if (changed.at(i) != s_dump->at(i))
            differing << changed.at(i).section('|', 0, 2);
    EXPECT_EQ(differing, QStringList{"  field|qzDisplayName|Title"});
}

TEST_F(SystemSet, UpgradeRestoresTheSystemSetAndKeepsEveryOtherRow) {
    const QString cs = copy("old.db");
    QStringList kept;
    {
        ado::Connection conn;
        conn.Open(cs);
        // Version 0 makes the database look old, and the deleted catalog 20 gives the upgrade
        // something to restore.
        conn.Execute("UPDATE qzZSystemSeedInfo SET qzSeedVersion = 0");
        conn.Execute("DELETE FROM qzZSystemConfigCatalog WHERE qzCatalogId = 20");
        // This user catalog bears the number 5, as a system catalog does. It lives in a table of
        // its own and has to survive the upgrade.
        conn.Execute("INSERT INTO qzUserConfigCatalog (qzCatalogId, qzCatalogType, qzDataSource, qzDisplayName) "
                     "VALUES (5, 'M', 'SELECT qzGroup FROM qzGroup', 'Teams')");
        conn.Execute("INSERT INTO qzGroup (qzGroup, qzDescription) VALUES ('Sales', 'Sales people')");
        conn.Execute("INSERT INTO qzGroupUsers (qzUserId, qzUserPassword) VALUES ('Ann', 'x')");
        conn.Execute("INSERT INTO qzGroupUsersContainer (qzUserId, qzGroup) VALUES ('Ann', 'Sales')");
        // Taken after the rows above were added, so they are part of what must stay. The tables
        // left out are those where the upgrade may change rows.
        for (const QString& t : catalog::ConfigSchema::allTableNames())
            if (!t.startsWith("qzZSystemConfig") && t != "qzZSystemSeedInfo")
                kept << t + ": " + tableRows(conn, t).join(" / ");
    }

    const catalog::UpgradeOutcome outcome = catalog::UpgradeSystemSet(cs);
    EXPECT_TRUE(outcome.upgraded);
    EXPECT_EQ(outcome.message,
              QStringLiteral("System set upgraded from version 0 to %1.").arg(catalog::seed::SeedVersion()));
    ado::Connection conn;
    conn.Open(cs);
    // Equality with the dump of the fresh database proves that catalog 20 is back.
    EXPECT_EQ(catalog::seed::Dump(conn), *s_dump);
    QStringList after;
    for (const QString& t : catalog::ConfigSchema::allTableNames())
        if (!t.startsWith("qzZSystemConfig") && t != "qzZSystemSeedInfo")
            after << t + ": " + tableRows(conn, t).join(" / ");
    EXPECT_EQ(after, kept);
    EXPECT_EQ(scalarText(conn, "SELECT qzSeedVersion FROM qzZSystemSeedInfo"),
              QString::number(catalog::seed::SeedVersion()));

    // A second run finds the version current, reports so and does not count as an upgrade.
    const catalog::UpgradeOutcome again = catalog::UpgradeSystemSet(cs);
    EXPECT_FALSE(again.upgraded);
    EXPECT_EQ(again.message, "The system set is up to date.");

    // A table that came after the database was made is added, the system set up to date or not.
    // So is a column that came after its table: the web's comments as they were first kept.
    conn.Execute("DROP TABLE qzZSystemWebWrite");
    conn.Execute("DROP TABLE qzZSystemWebComment");
    // Builds the table without the qzContentKey column that the check below asks for. The
    // statement goes through ExecuteNative and is written in SQLite's own dialect, with
    // AUTOINCREMENT.
    conn.ExecuteNative("CREATE TABLE qzZSystemWebComment (qzCommentId INTEGER PRIMARY KEY AUTOINCREMENT, qzContentId "
                       "INTEGER DEFAULT 0, qzCatalogId INTEGER DEFAULT 0, qzQuestionId INTEGER DEFAULT 0, qzName TEXT, "
                       "qzComment TEXT, qzDateAdded TEXT)");
    conn.Execute("INSERT INTO qzZSystemWebComment (qzContentId, qzCatalogId, qzComment) VALUES (7, 3, 'kept')");
    // The flag speaks of the system set alone: it stays false although this call adds a table and
    // a column.
    EXPECT_FALSE(catalog::UpgradeSystemSet(cs).upgraded);
    // The count is 0, but the point is that the query runs at all: it would fail if the dropped
    // table had not been made again.
    EXPECT_EQ(count(conn, "SELECT COUNT(*) FROM qzZSystemWebWrite"), 0);
    // The old row keeps its values, and the added column is Null in it.
    EXPECT_EQ(count(conn, "SELECT COUNT(*) FROM qzZSystemWebComment WHERE qzContentId = 7 AND qzContentKey IS NULL"), 1);

    conn.Execute("UPDATE qzZSystemSeedInfo SET qzSeedVersion = 99");
    // The deleted row is a marker: had the refused upgrade restored anything before it failed,
    // catalog 21 would be back and the count below would be 58, not 57.
    conn.Execute("DELETE FROM qzZSystemConfigCatalog WHERE qzCatalogId = 21");
    conn.Close();
    try {
        catalog::UpgradeSystemSet(cs);
        // Reached only when the call above throws nothing, so a silent success fails the test.
        ADD_FAILURE() << "a newer system set is refused";
    } catch (const vb::Error& e) {
        EXPECT_EQ(e.description(), "The system set of this database is newer than this program (version 99).");
    }
    conn.Open(cs);
    EXPECT_EQ(count(conn, "SELECT COUNT(*) FROM qzZSystemConfigCatalog"), 57) << "nothing changed";
}

TEST(SystemSetFields, AnUpdateThatChangesNoRowFailsNamingFileAndStatement) {
    QTemporaryDir dir;
    const QString cs = kJet + dir.filePath("fields.db");
    ado::Connection::CreateDatabase(cs);
    ado::Connection conn;
    conn.Open(cs);
    catalog::CreateConfigTables(conn, kSystemSetPassword);
    // The one field row that the two updates below aim at: the first names it rightly, the second
    // does not.
    conn.Execute("INSERT INTO qzZSystemConfigCatalogDetails (qzCatalogId, qzFieldName) VALUES (1, 'qzName')");
    const catalog::seed::SeedFile good =
        catalog::seed::ParseSeedFile("system/001-x.sql",
                                     "-- @fields\nUPDATE qzZSystemConfigCatalogDetails SET qzFieldPrompt = 'Name'\n"
                                     " WHERE qzCatalogId = 1 AND qzFieldName = 'qzName';");
    catalog::seed::ApplyFields(conn, good);
    EXPECT_EQ(scalarText(conn, "SELECT qzFieldPrompt FROM qzZSystemConfigCatalogDetails"), "Name");

    // To the database an UPDATE that matches no row is a success, so a misspelt name would go
    // unnoticed. ApplyFields has to turn it into an error that names the seed file and the
    // condition.
    const catalog::seed::SeedFile misspelt =
        catalog::seed::ParseSeedFile("system/001-x.sql",
                                     "-- @fields\nUPDATE qzZSystemConfigCatalogDetails SET qzFieldPrompt = 'Nom'\n"
                                     " WHERE qzCatalogId = 1 AND qzFieldName = 'qzNme';");
    try {
        catalog::seed::ApplyFields(conn, misspelt);
        ADD_FAILURE() << "a misspelt field is refused";
    } catch (const vb::Error& e) {
        // Only the start of the message is fixed; what may follow the condition is not checked.
        EXPECT_TRUE(e.description().startsWith(
            "system/001-x.sql: the UPDATE changed no row: WHERE qzCatalogId = 1 AND qzFieldName = 'qzNme'"))
            << e.description().toStdString();
    }
}

// The database exists but has no tables, so the upgrade must refuse it rather than take it for an
// old version.
TEST(SystemSetUpgrade, RefusesADatabaseWithoutApplicationTables) {
    QTemporaryDir dir;
    const QString cs = kJet + dir.filePath("empty.db");
    ado::Connection::CreateDatabase(cs);
    try {
        catalog::UpgradeSystemSet(cs);
        ADD_FAILURE() << "refused";
    } catch (const vb::Error& e) {
        EXPECT_EQ(e.description(), "The database holds no application tables.");
    }
}

namespace {

// The refusals of the database itself, on a database with tables only.
class SystemProtection : public ::testing::TestWithParam<SqlTarget> {
protected:
    void SetUp() override {
        m_target = qztest::NewDatabaseTarget::make(GetParam(), m_dir.path());
        // A failed assertion in SetUp keeps the test body from running, so the body can rely on an
        // open connection and existing tables.
        ASSERT_TRUE(m_target) << qztest::CatalogTestDb::lastError().toStdString();
        ado::Connection::CreateDatabase(m_target->connectionString());
        m_conn.Open(m_target->connectionString());
        catalog::CreateConfigTables(m_conn, kSystemSetPassword);
    }
    // Members are destroyed in reverse order: the connection goes first, then the target, and the
    // directory last. Keep this order, so that nothing is removed while the connection still
    // exists.
    QTemporaryDir m_dir;
    std::unique_ptr<qztest::NewDatabaseTarget> m_target;
    ado::Connection m_conn;
};

struct Refusal {
    const char* sql;
    const char* message;
};
// Spelling in another case gives no way round: 'system' finds the user SYSTEM, and a change of
// case alone counts as a rename. A DELETE without a condition is refused as well, because it would
// take SYSTEM along. Both test suites for the protection run this list.
const Refusal kRefusals[] = {
    {"DELETE FROM qzGroupUsers WHERE qzUserId = 'system'", "The user SYSTEM cannot be deleted."},
    {"DELETE FROM qzGroupUsers", "The user SYSTEM cannot be deleted."},
    {"UPDATE qzGroupUsers SET qzUserId = 'Boss' WHERE qzUserId = 'SYSTEM'", "The user SYSTEM cannot be renamed."},
    {"UPDATE qzGroupUsers SET qzUserId = 'System' WHERE qzUserId = 'SYSTEM'", "The user SYSTEM cannot be renamed."},
    {"DELETE FROM qzGroup WHERE qzGroup = 'SYSTEM'", "The group System cannot be deleted."},
    {"UPDATE qzGroup SET qzGroup = 'Admins' WHERE qzGroup = 'System'", "The group System cannot be renamed."},
};

} // namespace

TEST_P(SystemProtection, DeletingOrRenamingSystemIsRefusedWithItsText) {
    // Both tables are read before the refusals and compared after them, so a refused statement
    // must leave no trace.
    const QStringList users = tableRows(m_conn, "qzGroupUsers"), groups = tableRows(m_conn, "qzGroup");
    for (const Refusal& r : kRefusals) {
        try {
            m_conn.Execute(QString::fromLatin1(r.sql));
            ADD_FAILURE() << r.sql << " was not refused";
        } catch (const vb::Error& e) {
            EXPECT_EQ(e.description(), QString::fromLatin1(r.message)) << r.sql;
        }
    }
    EXPECT_EQ(tableRows(m_conn, "qzGroupUsers"), users);
    EXPECT_EQ(tableRows(m_conn, "qzGroup"), groups);

    // The password may change, and other rows come and go as before.
    m_conn.Execute("UPDATE qzGroupUsers SET qzUserPassword = 'changed' WHERE qzUserId = 'SYSTEM'");
    m_conn.Execute("UPDATE qzGroup SET qzDescription = 'Designers' WHERE qzGroup = 'System'");
    m_conn.Execute("DELETE FROM qzGroup WHERE qzGroup = 'Users'");
    // The tables start with two groups, System and Users; with Users deleted, System is the one
    // left.
    EXPECT_EQ(count(m_conn, "SELECT COUNT(*) FROM qzGroup"), 1);
}

// The same tests run on both engines, so the two must give the same messages word for word. The
// function names the runs Sqlite and Postgres instead of 0 and 1.
INSTANTIATE_TEST_SUITE_P(Backends, SystemProtection, ::testing::Values(SqlTarget::Sqlite, SqlTarget::Postgres),
                         [](const auto& info) {
                             return info.param == SqlTarget::Sqlite ? std::string("Sqlite") : std::string("Postgres");
                         });

TEST(SystemProtectionSqlite, PlainSqlOutsideTheProgramIsRefusedToo) {
    QTemporaryDir dir;
    const QString file = dir.filePath("plain.db");
    ado::Connection::CreateDatabase(kJet + file);
    {
        ado::Connection conn;
        conn.Open(kJet + file);
        catalog::CreateConfigTables(conn, kSystemSetPassword);
    }
    // Opens the file through the SQLite library itself, without the ado layer. The refusals can
    // then come only from rules stored in the database file.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &db), SQLITE_OK);
    for (const Refusal& r : kRefusals) {
        char* error = nullptr;
        // sqlite3_exec allocates the message when it fails, and the caller frees it with
        // sqlite3_free, which accepts a null pointer. The empty text stands in when there is no
        // message.
        EXPECT_NE(sqlite3_exec(db, r.sql, nullptr, nullptr, &error), SQLITE_OK) << r.sql;
        EXPECT_STREQ(error ? error : "", r.message) << r.sql;
        sqlite3_free(error);
    }
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM qzGroupUsers WHERE qzUserId = 'SYSTEM'", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 1);
    // The statement is finalized before the close, since sqlite3_close refuses to close a
    // connection with open statements.
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// On PostgreSQL the creation gives the counts and start-up record of SQLite, and a dump
// that differs only where every text column reports 255 characters; the upgrade works alike.
TEST(SystemSetPostgres, MatchesTheSqliteCreationButForTextWidthsAndUpgrades) {
    QTemporaryDir dir;
    auto target = qztest::NewDatabaseTarget::make(SqlTarget::Postgres, dir.path());
    ASSERT_TRUE(target) << qztest::CatalogTestDb::lastError().toStdString();
    catalog::CreateApplicationDatabase(target->connectionString(), kSystemSetPassword);
    ado::Connection conn;
    conn.Open(target->connectionString());
    const QStringList pg = catalog::seed::Dump(conn);
    // The upgrade below is not given a password, so the stored one must come through it unchanged.
    // It is kept here for the comparison afterwards.
    const QString hash = scalarText(conn, "SELECT qzUserPassword FROM qzGroupUsers WHERE qzUserId = 'SYSTEM'");

    // The upgrade restores the same set here too.
    conn.Execute("UPDATE qzZSystemSeedInfo SET qzSeedVersion = 0");
    conn.Execute("DELETE FROM qzZSystemConfigCatalog WHERE qzCatalogId = 20");
    conn.Execute("INSERT INTO qzGroup (qzGroup, qzDescription) VALUES ('Sales', 'Sales people')");
    conn.Close();
    EXPECT_TRUE(catalog::UpgradeSystemSet(target->connectionString()).upgraded);
    conn.Open(target->connectionString());
    // Compared with this engine's own first dump, not with the golden file, because the text
    // widths differ between the engines.
    EXPECT_EQ(catalog::seed::Dump(conn), pg);
    EXPECT_EQ(scalarText(conn, "SELECT qzUserPassword FROM qzGroupUsers WHERE qzUserId = 'SYSTEM'"), hash);
    EXPECT_EQ(count(conn, "SELECT COUNT(*) FROM qzGroup WHERE qzGroup = 'Sales'"), 1);
    conn.Close();

    // Field lines: positions of max characters, display characters and box width.
    const QStringList legend = goldenDump().filter(QRegularExpression("^#   field\\|")).value(0).split('|');
    // The golden file explains its field lines in a line that starts with #, and the positions are
    // looked up there by name. A column added to the dump then needs no change here.
    const QList<int> free{int(legend.indexOf("qzFieldMaxChars")), int(legend.indexOf("qzFieldDisplayChars")),
                          int(legend.indexOf("qzFieldWidth"))};
    // A name not found gives -1, which would be an index out of range in the loop below. A golden
    // file without the explaining line ends here too.
    ASSERT_FALSE(free.contains(-1));
    const QStringList sqlite = goldenDump();
    ASSERT_EQ(pg.size(), sqlite.size());
    for (int i = 0; i < pg.size(); ++i) {
        if (pg.at(i) == sqlite.at(i))
            continue;
        QStringList a = pg.at(i).split('|'), b = sqlite.at(i).split('|');
        // Only field lines may differ, and they must have equally many pieces. A difference in any
        // other line, such as the start-up record, fails the test.
        ASSERT_TRUE(a.first() == "  field" && a.size() == b.size()) << pg.at(i).toStdString() << "\n"
                                                                    << sqlite.at(i).toStdString();
        // The three width pieces are blanked on both sides, so the comparison after this covers
        // every other piece of the line.
        for (int k : free)
            a[k] = b[k] = QString();
        EXPECT_EQ(a, b);
    }
}
