// The build run and its housekeeping, on SQLite and on the PostgreSQL server of the run.
#include "BuildFixture.h"
#include "../../support/TestSupport.h"

#include "catalog/build/BuildDriver.h"
#include "catalog/build/Housekeeping.h"
#include "platform/ado/EngineFaults.h"

using adotest::Engine;

namespace {

// Runs against the engine given as the test parameter. Its helpers turn query results into plain
// strings and numbers, so one expectation serves both engines.
class BuildRun : public catalog::buildtest::CatalogBuild {
protected:
    // Gives one string per row, its fields joined by '|' in the order of the SELECT. A Null comes
    // out as an empty string, so an expectation built on this cannot tell Null from blank text.
    QStringList column(const QString& sql) {
        QStringList out;
        for (ado::Recordset rs = conn.Execute(sql); !rs.IsEOF(); rs.MoveNext()) {
            QStringList v;
            for (int i = 0; i < rs.Fields().Count(); ++i)
                v << (vb::IsNull(rs.Fields(i).Value()) ? QString() : rs.Fields(i).Value().toString());
            out << v.join('|');
        }
        return out;
    }
    // Without ORDER BY the engines may return rows in any order, so such results are sorted before
    // they are compared with a fixed list.
    static QStringList sorted(QStringList l) {
        l.sort();
        return l;
    }
    // Reads the first row without testing for the end, so the statement must return one, as SELECT
    // COUNT(*) does even on an empty table.
    int count(const QString& sql) { return conn.Execute(sql).Fields(0).Value().toInt(); }
};

} // namespace

// Seeds good rows beside stale ones, then runs the housekeeping twice on the user set and once on
// the system set. The second run matters: the grants it gives Sales decide which views survive.
TEST_P(BuildRun, HousekeepingGrantsAndCleans) {
    exec("INSERT INTO qzGroup (qzGroup) VALUES ('Sales')");
    exec("INSERT INTO qzGroup (qzGroup) VALUES ('O''Neil')");
    exec("INSERT INTO qzGroupUsers (qzUserId) VALUES ('anna')");
    exec("INSERT INTO qzGroupUsersContainer (qzUserId, qzGroup) VALUES ('anna', 'Sales')");
    // 'gone' has no user row and 'Gone' in the next statement has no group row, so both
    // memberships must disappear while anna's place in Sales stays.
    exec("INSERT INTO qzGroupUsersContainer (qzUserId, qzGroup) VALUES ('gone', 'Sales')");
    exec("INSERT INTO qzGroupUsersContainer (qzUserId, qzGroup) VALUES ('anna', 'Gone')");
    addCatalog(1, "SELECT 1 AS One", QString(), "M");
    addCatalog(2, "SELECT 1 AS One", QString(), "S");
    // Type C takes no part in the grants: the lists expected below name catalogs 1 and 2 alone,
    // and the grant stored for catalog 3 goes.
    addCatalog(3, "SELECT 1 AS One", QString(), "C");
    exec("INSERT INTO qzUserConfigCatalogGroups (qzCatalogId, qzGroup, qzSelect) VALUES (3, 'Sales', 1)");
    exec("INSERT INTO qzUserConfigCatalogGroups (qzCatalogId, qzGroup, qzSelect) VALUES (9, 'Sales', 1)");
    exec("INSERT INTO qzUserConfigCatalogGroups (qzCatalogId, qzGroup, qzSelect) VALUES (1, 'system', 1)");
    exec("INSERT INTO qzUserConfigCatalogDetails (qzCatalogId, qzFieldName) VALUES (9, 'Orphan')");
    // A detail row must belong to a stored catalog. 9 does not exist and NULL names none, so both
    // rows go and 'Kept' of catalog 3 stays.
    exec("INSERT INTO qzUserConfigCatalogDetails (qzCatalogId, qzFieldName) VALUES (NULL, 'NoCatalog')");
    exec("INSERT INTO qzUserConfigCatalogDetails (qzCatalogId, qzFieldName) VALUES (3, 'Kept')");
    // Views: kept directory view; card view not offered; view of a refused group; view
    // of a gone user; view of a deleted catalog.
    exec("UPDATE qzUserConfigCatalog SET qzFormGenerator=NULL WHERE qzCatalogId=2");
    const char* views[][4] = {{"2", "D", "", "O'Neil"},
                              {"2", "C", "", "Sales"},
                              {"1", "D", "anna", "Sales"},
                              {"2", "D", "gone", "Sales"},
                              {"9", "D", "", "Sales"}};
    for (const auto& v : views)
        exec(QStringLiteral("INSERT INTO qzUserConfigCatalogViews (qzCatalogId, qzViewStyle, qzUserId, qzGroup) "
                            "VALUES (%1, '%2', '%3', '%4')")
                 .arg(v[0], v[1], v[2], QString(v[3]).replace("'", "''")));
    exec("INSERT INTO qzGroupUsersViewsLastUsed (qzUserId, qzCatalogId, qzViewId) VALUES ('anna', 2, 999)");

    qztest::dialogs().clear();
    catalog::build::InitializeBuild(conn, false);
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join('\n').toStdString();
    // Sales held two rows (both stale) for two catalogs: it gets its grants at the next run.
    const QString grants = "SELECT qzCatalogId, qzGroup, qzSelect FROM qzUserConfigCatalogGroups";
    // O'Neil starts without grants and gets one row for each of the two catalogs: 0 for type M,
    // which refuses it, and 1 for type S.
    EXPECT_EQ(sorted(column(grants)), (QStringList{"1|O'Neil|0", "2|O'Neil|1"}));
    // anna's view of catalog 1 for Sales survives this run, because no grant row refuses that
    // catalog to Sales yet.
    EXPECT_EQ(sorted(column("SELECT qzViewStyle, qzGroup FROM qzUserConfigCatalogViews")),
              (QStringList{"D|O'Neil", "D|Sales"}))
        << "the card view is not offered, gone is no user, 9 is no catalog";
    catalog::build::InitializeBuild(conn, false);
    EXPECT_EQ(sorted(column(grants)), (QStringList{"1|O'Neil|0", "1|Sales|0", "2|O'Neil|1", "2|Sales|1"}));
    EXPECT_EQ(column("SELECT qzViewStyle, qzGroup FROM qzUserConfigCatalogViews"), QStringList{"D|O'Neil"})
        << "Sales now refuses catalog 1";
    EXPECT_EQ(column("SELECT qzFieldName FROM qzUserConfigCatalogDetails"), QStringList{"Kept"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM qzGroupUsersViewsLastUsed"), 0);
    EXPECT_EQ(sorted(column("SELECT qzUserId, qzGroup FROM qzGroupUsersContainer")),
              (QStringList{"SYSTEM|System", "anna|Sales"}));

    // The system set grants both types to System only.
    exec("INSERT INTO qzZSystemConfigCatalog (qzCatalogId, qzCatalogType) VALUES (1, 'M')");
    exec("INSERT INTO qzZSystemConfigCatalog (qzCatalogId, qzCatalogType) VALUES (2, 'S')");
    // With true the run works on the qzZSystem tables. There type M is granted with 1, where the
    // groups of the user set got 0.
    catalog::build::InitializeBuild(conn, true);
    EXPECT_EQ(column("SELECT qzCatalogId, qzGroup, qzSelect FROM qzZSystemConfigCatalogGroups ORDER BY qzCatalogId"),
              (QStringList{"1|System|1", "2|System|1"}));
}

TEST_P(BuildRun, ListRunBuildsInOrderAndStops) {
    exec("CREATE TABLE Items (Id INTEGER PRIMARY KEY, Name VARCHAR(40))");
    addCatalog(12, "SELECT Id, Name FROM Items", QString(), "M");
    addCatalog(13, "SELECT Name FROM Items", QString(), "S");
    addCatalog(14, "SELECT Id FROM Items", QString(), "C");
    addCatalog(7, "SELECT Id FROM Items", QString(), "");
    addCatalog(15, "SELECT Nothing FROM Nowhere", QString(), "M");
    // There is no WHERE, so the "S" catalog 13 carries schedule 4 and button group 1 as well; the
    // zeros read for it below come from its type, not from an empty row.
    exec("UPDATE qzUserConfigCatalog SET qzIconIndex=NULL, qzWebSettingId=4, qzButtonGroup=1");

    qztest::dialogs().clear();
    EXPECT_TRUE(catalog::build::Run(conn, false, {12, 13, 14}));
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join('\n').toStdString();
    for (long id : {12L, 13L, 14L})
        EXPECT_FALSE(rows(id, "qzFieldName").isEmpty()) << id;
    // The start-up record, rewritten after each catalog, lists the main catalogs (12 with icon 1).
    EXPECT_TRUE(column("SELECT qzPage FROM qzUserConfigCatalogXe WHERE qzCatalogId=-1")
                    .value(0)
                    .startsWith("SC,1,2,12,1,1,False,"));
    // A main catalog without an icon gets icon 1; an "S" catalog takes neither icon,
    // schedule nor button group from its row.
    const auto m = catalog::ReadCatalogBuildSettings(conn, false, 12);
    EXPECT_EQ(std::tuple(m->nIcon, m->lngSchedule, m->lngButtonGroup), std::tuple(1L, 4L, 1L));
    const auto sub = catalog::ReadCatalogBuildSettings(conn, false, 13);
    EXPECT_EQ(std::tuple(sub->nIcon, sub->lngSchedule, sub->lngButtonGroup), std::tuple(1L, 0L, 0L));

    qztest::dialogs().clear();
    qztest::dialogs().expectMsgBox();
    // A built catalog leaves the list. After the first 12 is built the second one heads the list,
    // which the driver takes as a sign of going round in circles; 12 and 13 are left over.
    catalog::build::MemoryBuildList twice({12, 12, 13});
    EXPECT_FALSE(catalog::build::BuildDriver(conn, false).BuildSelectedCatalogs(twice));
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{"Build Error for catalog 12: it came up again right after it was built, so the build stopped."});
    EXPECT_EQ(twice.ids(), (QList<long>{12, 13}));

    qztest::dialogs().clear();
    qztest::dialogs().expectMsgBox();
    // The blank type of catalog 7 ends the run with this single message and a result of false.
    EXPECT_FALSE(catalog::build::Run(conn, false, {7, 12}));
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{"Catalog type for catalog 7 is manditory.  Aborting update."});

    qztest::dialogs().clear();
    qztest::dialogs().expectMsgBox();
    // A catalog that could not be built is no success of the run.
    EXPECT_FALSE(catalog::build::Run(conn, false, {15}));
    // An ASSERT, since the lines below index the first message and would run past an empty list.
    ASSERT_EQ(qztest::dialogs().messages().size(), 1);
    // The engine's words go under the details with the statement, on either engine.
    EXPECT_EQ(qztest::dialogs().messages().at(0), QStringLiteral("Initialize User Views\r") +
                                                      ado::FaultText(ado::Fault::SqlRefused) +
                                                      QStringLiteral("\rCatalog 15"));
    const QString details = qztest::dialogs().calls().at(0).details;
    EXPECT_TRUE(details.endsWith(QStringLiteral("\nData Source SELECT Nothing FROM Nowhere"))) << details.toStdString();
    EXPECT_TRUE(details.contains(QLatin1String("Nothing")) || details.contains(QLatin1String("Nowhere")));
    // The failed catalog is left without any field rows.
    EXPECT_TRUE(rows(15, "qzFieldName").isEmpty());
}

// Each BuildRun test runs once per engine, with the engine's name as the suffix of the test name.
INSTANTIATE_TEST_SUITE_P(Engines, BuildRun, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         [](const auto& info) { return adotest::engineName(info.param).toStdString(); });
