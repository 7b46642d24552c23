// The stored menu loaded onto the wizard's button bar, and Finish writing it back into the
// configuration tables with its progress window, on application databases made by
// qzcreatedb: a SQLite file and a database on the test PostgreSQL server.
#include "WizardFixture.h"

#include "catalog/CatalogTestDb.h"
#include "catalog/build/frmBuild.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/SqlDialect.h"
#include "platform/widgets/buttonbar/ButtonBar.h"
#include "platform/win/Twips.h"
#include "tools/jethelper/clsJetDb.h"
#include "tools/wizard/CMenu.h"
#include "tools/wizard/frmProgress.h"
#include "tools/wizard/frmViewDetails.h"
#include "platform/widgets/grid/GridControl.h"
#include "tools/wizard/WizardSteps.h"
#include "tools/wizard/modWizardDB.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

using namespace wizardtest;
using qzWizardDB::frmWizard;

namespace {

// Each TEST_P below runs once for each engine. exec, add and rows open a connection of their own
// from m_conn and close it again, so an expectation reads what is stored in the database and not
// what the wizard still holds in memory.
class MenuWriteBackTest : public WizardTest, public ::testing::WithParamInterface<ado::SqlTarget> {
protected:
    // Order matters here: the database is made first, then the wizard's settings are pointed at
    // it, then the menu tables are emptied. A failed ASSERT ends SetUp, and gtest then skips the
    // test body, so a body can rely on m_conn naming a database that was created without error.
    void SetUp() override {
        WizardTest::SetUp();
        m_server.reset();
        if (GetParam() == ado::SqlTarget::Postgres) {
            m_server = qztest::NewDatabaseTarget::make(ado::SqlTarget::Postgres, m_dir.path());
            ASSERT_NE(m_server, nullptr) << "no PostgreSQL test server (scripts/services start)";
            m_conn = m_server->connectionString();
        } else {
            m_conn = jet(m_dir.filePath(QStringLiteral("menu.db")));
        }
        QProcess p;
        // setProcessEnvironment replaces the child's whole environment, so the variable is added
        // to a copy of the system's; a bare environment would lose the path and the library
        // settings the tool may need.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QZ_SYSTEM_PASSWORD"), QStringLiteral("menu-test"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(QZ_CREATEDB_PATH), {m_conn});
        // False both when the tool could not be started and when it is still running after two
        // minutes; the exit code below means something only once this has passed.
        ASSERT_TRUE(p.waitForFinished(120000));
        const QByteArray said = p.readAllStandardError();
        ASSERT_EQ(p.exitCode(), 0) << said.toStdString();
        // The server's notices (citext there already, long index names cut) are not the user's.
        EXPECT_FALSE(said.contains("NOTICE")) << said.toStdString();
        // Has to be set before a test calls openWizard, or the wizard would load from whatever the
        // settings named before. A test that needs another connection string overrides it in its
        // own body.
        qzWizardDB::Settings().strConn = m_conn;
        // The user menu tables hold nothing but the group System.
        exec({"DELETE FROM qzUserConfigCatalogGroups", "DELETE FROM qzUserConfigCatalog WHERE qzCatalogType='M'",
              "DELETE FROM qzUserConfigButtonGroup", "DELETE FROM qzUserConfigCatalogGenerator",
              "DELETE FROM qzGroup WHERE qzGroup <> 'System'"});
    }
    // A finished run leaves its progress window open. Left there, it would be found by progress()
    // in the next test and taken for that test's own window.
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<qzWizardDB::frmProgress*>(w))
                w->close();
        WizardTest::TearDown();
    }

    void exec(std::initializer_list<const char*> statements) {
        ado::Connection c;
        c.Open(m_conn);
        for (const char* sql : statements)
            c.Execute(QString::fromLatin1(sql));
        c.Close();
    }
    // Adds one row through the data layer, which gives each value its column's type.
    void add(const char* table, const QStringList& names, const QVariantList& values) {
        ado::Connection c;
        c.Open(m_conn);
        ado::Recordset rs;
        // AddNew needs a recordset that can be updated, hence the keyset cursor and the optimistic
        // lock. Names and values are paired by position, so the two lists must have the same
        // length and order.
        rs.Open(QString::fromLatin1(table), c, ado::adOpenKeyset, ado::adLockOptimistic, ado::adCmdTable);
        rs.AddNew(names, values);
        rs.Update();
        rs.Close();
        c.Close();
    }
    // The rows of `sql`, fields joined by "|"; the columns named in `flags` read as Booleans.
    QStringList rows(const QString& sql, const QStringList& flags = {}) {
        ado::Connection c;
        c.Open(m_conn);
        ado::Recordset rs = c.Execute(sql);
        QStringList out;
        while (!rs.IsEOF()) {
            QStringList fields;
            for (int i = 0; i < rs.Fields().Count(); ++i) {
                const QString name = rs.Fields(i).Name();
                fields << (flags.contains(name, Qt::CaseInsensitive)
                               ? QString::fromLatin1(modWizardDB::FieldBool(rs, name) ? "True" : "False")
                               : rs.Fields(i).Value().toString());
            }
            out << fields.join(QLatin1Char('|'));
            rs.MoveNext();
        }
        c.Close();
        return out;
    }
    // A snapshot for before-and-after comparison on one engine, so Boolean columns need no flags.
    // SELECT * takes in columns no test names, and sorting by key keeps a mere change of row order
    // from looking like a change of content.
    QStringList everyMenuRow() {
        return rows(QStringLiteral("SELECT * FROM qzUserConfigButtonGroup ORDER BY qzUserConfigButtonGroup")) +
            rows(QStringLiteral("SELECT * FROM qzGroup ORDER BY qzGroup")) +
            rows(QStringLiteral("SELECT * FROM qzUserConfigCatalogGenerator ORDER BY qzFormGenerator")) +
            rows(QStringLiteral("SELECT * FROM qzUserConfigCatalog ORDER BY qzCatalogId")) +
            rows(QStringLiteral("SELECT * FROM qzUserConfigCatalogGroups ORDER BY qzCatalogId, qzGroup"));
    }

    // The bar's sections and items as "caption|tag|style" and "  caption|tag".
    static QStringList barOf(frmWizard* w) {
        QStringList out;
        widgets::ButtonBar* bar = w->ButtonBar1;
        // The bar counts sections and items from 1, while an item's tag is the index of its entry
        // in CMenu, counted from 0 and running on across sections. An item tag of 3 is therefore
        // the fourth entry of the model, whatever section shows it.
        for (int g = 1; g <= bar->groupCount(); ++g) {
            out << QStringLiteral("%1|%2|%3").arg(bar->groupCaption(g), bar->groupTag(g)).arg(bar->groupStyle(g));
            for (int k = 1; k <= bar->itemCount(g); ++k)
                out << QStringLiteral("  %1|%2").arg(bar->itemCaption(g, k), bar->itemTag(g, k));
        }
        return out;
    }
    // A database file of another application the wizard imports from, made by `statements`;
    // its connection string.
    QString externalDatabase(std::initializer_list<const char*> statements) {
        modMain::RegisterJetHelper();
        const QString source = jet(m_dir.filePath(QStringLiteral("external.db")));
        ado::Connection::CreateDatabase(source);
        ado::Connection c;
        c.Open(source);
        for (const char* sql : statements)
            c.ExecuteNative(QString::fromUtf8(sql));
        c.Close();
        return source;
    }
    // A menu item in the bar's current section, as the designer adds one.
    static void addItem(frmWizard* w, const qzWizardDB::MenuItemFields& f) {
        const QString key = w->AddBarItem(f.strDisplayName, f.intIcon);
        ASSERT_FALSE(key.isEmpty());
        const qint32 index = qzWizardDB::TheMenu()->MenuAdd(f);
        widgets::ButtonBar* bar = w->ButtonBar1;
        const int g = bar->buttonGroup(key);
        // buttonKeys counts from 0 and setItemTag from 1, hence the + 1. The first button of a
        // section is found at position 0 and is tagged as item 1.
        bar->setItemTag(g, bar->buttonKeys(g).indexOf(key) + 1, QString::number(index));
    }
    // An item whose data source is a table. Callers that want SQL or an existing catalog must
    // switch blnUseTable off as well as switching their own flag on.
    static qzWizardDB::MenuItemFields tableItem(const QString& name, const QString& table, const QStringList& groups) {
        qzWizardDB::MenuItemFields f;
        f.strDisplayName = name;
        f.intIcon = 4;
        f.strGenerator = QStringLiteral("Standard");
        for (const QString& g : groups)
            f.vararrGroups << g;
        // The highest index in the group list, not its length: one group gives 0, no groups give
        // -1.
        f.lngGroupTop = qint32(groups.size()) - 1;
        f.blnUseTable = true;
        f.strTableName = table;
        return f;
    }
    // Finds the window a run has left on the screen; null when none is visible, as hidden ones are
    // passed over. Tests assert on the result before using it.
    static qzWizardDB::frmProgress* progress() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<qzWizardDB::frmProgress*>(w); p && p->isVisible())
                return p;
        return nullptr;
    }

    // Null in the SQLite run. In the PostgreSQL run it holds the new database's target for as long
    // as the fixture lives, so it outlasts each connection a test opens.
    std::unique_ptr<qztest::NewDatabaseTarget> m_server;
    QString m_conn;
};

TEST_P(MenuWriteBackTest, LoadsTheStoredMenuBySectionIdThenIconOrder) {
    const QStringList group{"qzGroup", "qzDescription"};
    add("qzGroup", group, {"Sales", "S"});
    add("qzGroup", group, {"Admin", "A"});
    add("qzUserConfigCatalogGenerator", {"qzFormGenerator", "qzAllowAdd", "qzAllowModify", "qzAllowDelete"},
        {"Standard", true, false, true});
    const QStringList section{"qzUserConfigButtonGroup", "qzUserConfigButtonDesc", "qzUseSmallIcons"};
    // The sections are added in the order 3, 1, 2, so a bar that comes out sorted cannot owe it to
    // the order of insertion. Section 2 gets no items.
    add("qzUserConfigButtonGroup", section, {3, "Admin", true});
    add("qzUserConfigButtonGroup", section, {1, "Sales", false});
    add("qzUserConfigButtonGroup", section, {2, "Empty", false});
    const QStringList catalog{"qzCatalogId",     "qzCatalogType", "qzDisplayName",  "qzIconIndex",
                              "qzFormGenerator", "qzButtonGroup", "qzIconSortOrder"};
    // In section 1 Customers has sort order 0, while Orders and Returns share 1. The expected bar
    // puts 102 before 104, so a tie falls to the lower catalog id. Invoices has sort order 2 but
    // stands alone in section 3.
    add("qzUserConfigCatalog", catalog, {101, "M", "Invoices", 5, "Standard", 3, 2});
    add("qzUserConfigCatalog", catalog, {102, "M", "Orders", 6, "Standard", 1, 1});
    add("qzUserConfigCatalog", catalog, {103, "M", "Customers", 7, "Standard", 1, 0});
    add("qzUserConfigCatalog", catalog, {104, "M", "Returns", 8, "Standard", 1, 1});
    const QStringList right{"qzCatalogId", "qzGroup", "qzSelect"};
    // Catalog 102 has a right for Sales, one for System and a refused one for Admin; the loaded
    // item is expected to list Sales alone. Catalog 103 has no rights at all and must still load,
    // with an empty list.
    add("qzUserConfigCatalogGroups", right, {102, "Sales", true});
    add("qzUserConfigCatalogGroups", right, {102, "System", true});
    add("qzUserConfigCatalogGroups", right, {102, "Admin", false});
    add("qzUserConfigCatalogGroups", right, {101, "Admin", true});
    add("qzUserConfigCatalogGroups", right, {101, "Sales", true});
    frmWizard* w = openWizard();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join('|').toStdString();
    // Section 2 is empty and does not appear, so Admin stands second on the bar but keeps its
    // stored id 3 as its tag. Item tags run 0, 1, 2 in Sales and go on with 3 in Admin. The last
    // field is 1 for small icons.
    EXPECT_EQ(barOf(w),
              (QStringList{"Sales|1|0", "  Customers|0", "  Orders|1", "  Returns|2", "Admin|3|1", "  Invoices|3"}));
    EXPECT_EQ(w->ButtonBar1->currentGroup(), 2);

    const std::shared_ptr<qzWizardDB::CMenu> m = qzWizardDB::TheMenu();
    // Flattens one model entry to name, icon, groups, top group index, catalog id and source kind,
    // so a single comparison covers them.
    const auto item = [&](qint32 i) {
        qzWizardDB::MenuItemFields f;
        m->MenuRead(i, f);
        QStringList groups;
        for (const QVariant& g : f.vararrGroups)
            groups << g.toString();
        return QStringLiteral("%1|%2|%3|%4|%5|%6")
            .arg(f.strDisplayName)
            .arg(f.intIcon)
            .arg(groups.join(','))
            .arg(f.lngGroupTop)
            .arg(f.strCatId, f.blnUseCatalog ? "catalog" : "");
    };
    EXPECT_EQ(item(0), QStringLiteral("Customers|7||-1|103|catalog"));
    EXPECT_EQ(item(1), QStringLiteral("Orders|6|Sales|0|102|catalog"));
    EXPECT_EQ(item(3), QStringLiteral("Invoices|5|Admin,Sales|1|101|catalog"));
    // Both are top indices, not counts: the groups Admin, Sales and System end at 2, the four
    // catalogs at 3.
    EXPECT_EQ(m->GroupTop(), 2);
    EXPECT_EQ(m->CatalogTop(), 3);
    // Each variable starts as the opposite of the stored value (true, false, true), so a
    // GeneratorRead that left one untouched would fail the check.
    bool add = false, modify = true, del = false;
    m->GeneratorRead(QStringLiteral("Standard"), add, modify, del);
    EXPECT_TRUE(add && !modify && del);
    // The menu step, straight on without an import.
    QTest::mouseClick(w->chkImportExternal, Qt::LeftButton);
    QTest::mouseClick(w->cmdNav[2], Qt::LeftButton);
    EXPECT_EQ(w->CurrentStep(), 2);
    w->ButtonBar1->setCurrentGroup(1);
    shot(w, QStringLiteral("wizard-loaded-bar"));
}

TEST_P(MenuWriteBackTest, FinishWritesTheDesignedMenuAndASecondFinishChangesNothing) {
    frmWizard* w = openWizard();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join('|').toStdString();
    ASSERT_EQ(barOf(w), QStringList{"Items|0|0"});
    widgets::ButtonBar* bar = w->ButtonBar1;
    bar->setGroupCaption(1, QStringLiteral("Sales Menu"));
    const int admin = bar->addGroup(QStringLiteral("Admin Menu"));
    // Tag 0 marks a section that has no stored id yet. After Finish the two sections are expected
    // under ids 1 and 2, and the reloaded bar carries those as tags.
    bar->setGroupTag(admin, QStringLiteral("0"));
    bar->setGroupStyle(admin, 1);
    const std::shared_ptr<qzWizardDB::CMenu> m = qzWizardDB::TheMenu();
    ASSERT_TRUE(m->GroupAdd(QStringLiteral("Sales")));
    ASSERT_TRUE(m->GroupAdd(QStringLiteral("Admin")));
    ASSERT_TRUE(m->GeneratorAdd(QStringLiteral("Standard"), true, true, false));
    bar->setCurrentGroup(1);
    addItem(w, tableItem(QStringLiteral("Customers"), QStringLiteral("Customers"), {QStringLiteral("Sales")}));
    bar->setCurrentGroup(admin);
    // The table name stays empty and the source flag moves from table to SQL. The statement is
    // expected in qzDataSource word for word, whereas a table item gets a SELECT * built around
    // its table name.
    qzWizardDB::MenuItemFields sql = tableItem(QStringLiteral("Big Orders"), QString(), {QStringLiteral("Admin")});
    sql.blnUseTable = false;
    sql.blnUseSQL = true;
    sql.strSQL = QStringLiteral("SELECT * FROM Orders WHERE Total > 100");
    addItem(w, sql);

    // instance() is null after this, so w must not be used again until openWizard assigns it anew.
    // What outlives the wizard is the progress window, which progress() finds.
    w->Finish();
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join('|').toStdString();
    EXPECT_EQ(frmWizard::instance(), nullptr);
    qzWizardDB::frmProgress* p = progress();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->lblShow->text(), QStringLiteral("This database wizard has completed the requested changes."));
    EXPECT_EQ(p->lblTable->text(),
              QStringLiteral("You will need to 'Build Layouts' before the changes will take affect."));
    EXPECT_TRUE(p->cmdViewDetails->isHidden());
    EXPECT_FALSE(p->cmdClose->isHidden());
    // With no messages to show, Close stands alone in the middle of a width of 5760 twips. At 96
    // dpi that is 384 pixels, so the button starts at 192 less half its own width.
    EXPECT_EQ(p->cmdClose->x(), win::TwipsToPixels(5760) / 2 - p->cmdClose->width() / 2);
    shot(p, QStringLiteral("wizard-progress-finished"));
    p->close();

    EXPECT_EQ(rows(QStringLiteral("SELECT qzUserConfigButtonGroup, qzUserConfigButtonDesc, qzUseSmallIcons FROM "
                                  "qzUserConfigButtonGroup ORDER BY qzUserConfigButtonGroup"),
                   {"qzUseSmallIcons"}),
              (QStringList{"1|Sales Menu|False", "2|Admin Menu|True"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT qzGroup, qzDescription FROM qzGroup WHERE qzGroup <> 'System' "
                                  "ORDER BY qzGroup")),
              (QStringList{"Admin|Admin", "Sales|Sales"}));
    // The model supplies only the generator's name and the three rights (add, modify, no delete).
    // The other columns are expected to hold fixed defaults, such as 8 memo rows and 3 preview
    // lines.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT qzFormGenerator, qzMemoRows, qzPublicDirectoryView, qzPublicCardView, "
                            "qzPublicHeaderView, qzUserDirectoryView, qzUserCardView, qzUserHeaderView, "
                            "qzDirectoryViewName, qzCardViewName, qzCardHeaderViewName, qzShowGroupByBox, "
                            "qzShowColumnHeaders, qzShowAutoPreview, qzAutoPreviewLines, qzAllowAdd, qzAllowModify, "
                            "qzAllowDelete FROM qzUserConfigCatalogGenerator"),
             {"qzPublicDirectoryView", "qzPublicCardView", "qzPublicHeaderView", "qzUserDirectoryView",
              "qzUserCardView", "qzUserHeaderView", "qzShowGroupByBox", "qzShowColumnHeaders", "qzShowAutoPreview",
              "qzAllowAdd", "qzAllowModify", "qzAllowDelete"}),
        QStringList{"Standard|8|False|False|False|True|True|True|Directory|Card|Card Header|True|True|True|3|True|True|"
                    "False"});
    const QStringList catalogs =
        rows(QStringLiteral("SELECT qzCatalogId, qzDisplayName, qzIconIndex, qzFormGenerator, qzDataSource, "
                            "qzButtonGroup FROM qzUserConfigCatalog WHERE qzCatalogType='M' ORDER BY qzCatalogId"));
    ASSERT_EQ(catalogs.size(), 2);
    // The ids are given out during the run and are not known beforehand. They are cut off the
    // first field here and used to build the expected rights, while the remaining fields are
    // compared literally.
    const QString first = catalogs[0].section('|', 0, 0), second = catalogs[1].section('|', 0, 0);
    EXPECT_EQ(catalogs[0].section('|', 1), QStringLiteral("Customers|4|Standard|SELECT * FROM Customers|1"));
    EXPECT_EQ(catalogs[1].section('|', 1),
              QStringLiteral("Big Orders|4|Standard|SELECT * FROM Orders WHERE Total > 100|2"));
    // Each catalog gets a row for both designed groups, with False where the item does not list
    // the group: two catalogs and two groups make four rows. System exists in qzGroup but gets no
    // row.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT qzCatalogId, qzGroup, qzSelect FROM qzUserConfigCatalogGroups "
                            "ORDER BY qzCatalogId, qzGroup"),
             {"qzSelect"}),
        (QStringList{first + "|Admin|False", first + "|Sales|True", second + "|Admin|True", second + "|Sales|False"}));

    // Loaded again and finished at once: every row stays as it was.
    const QStringList before = everyMenuRow();
    w = openWizard();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(barOf(w), (QStringList{"Sales Menu|1|0", "  Customers|0", "Admin Menu|2|1", "  Big Orders|1"}));
    w->Finish();
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join('|').toStdString();
    EXPECT_EQ(everyMenuRow(), before);

    // In PostgreSQL an id written explicitly does not advance the column's sequence. With ids 1
    // and 2 in the table, an insert that names no id must get 3; if the sequence lagged behind, it
    // would hand out an id already taken.
    if (GetParam() == ado::SqlTarget::Postgres) {
        exec({"INSERT INTO qzUserConfigButtonGroup (qzUserConfigButtonDesc) VALUES ('Later')"});
        EXPECT_EQ(rows(QStringLiteral("SELECT qzUserConfigButtonGroup FROM qzUserConfigButtonGroup WHERE "
                                      "qzUserConfigButtonDesc = 'Later'")),
                  QStringList{"3"});
    }
}

// Renaming a generator in the item editor takes the old name out of the model; a catalog that
// still names it keeps it in the table with its settings, while one no catalog names goes.
// The road the README gives: the wizard's catalog over a table, then Build Layouts with Add
// All lists it and builds it, on either engine.
TEST_P(MenuWriteBackTest, BuildLayoutsListsAndBuildsTheWizardsCatalogs) {
    // PostgreSQL folds unquoted names to lower case, so the table is quoted there to be stored as
    // People, the name the item uses. SQLite matches names without regard to case.
    exec({GetParam() == ado::SqlTarget::Postgres
              ? "CREATE TABLE \"People\" (\"Id\" INTEGER PRIMARY KEY, \"Name\" VARCHAR(40))"
              : "CREATE TABLE People (Id INTEGER PRIMARY KEY, Name VARCHAR(40))"});
    frmWizard* w = openWizard();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(qzWizardDB::TheMenu()->GroupAdd(QStringLiteral("Sales")));
    addItem(w, tableItem(QStringLiteral("People"), QStringLiteral("People"), {QStringLiteral("Sales")}));
    w->Finish();
    ASSERT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join('|').toStdString();
    const QStringList made =
        rows(QStringLiteral("SELECT qzCatalogId FROM qzUserConfigCatalog WHERE qzDisplayName = 'People'"));
    ASSERT_EQ(made.size(), 1);

    ado::Connection c;
    // The build form works on this connection, so it stays open until the last check on the form
    // is done.
    c.Open(m_conn);
    catalog::build::frmBuild f;
    f.Build(c, false, false);
    f.AddAllCatalogs();
    const QList<long> listed = f.listedIds();
    // Tested with contains, because the list may also hold catalogs the wizard did not make.
    EXPECT_TRUE(listed.contains(made[0].toLong())) << listed.size();
    EXPECT_EQ(f.listGrid()->recordCount(), listed.size()) << "the grid shows the list";
    qztest::dialogs().expectMsgBox(); // what the build has to say at its end, if anything
    f.BuildSelected();
    EXPECT_EQ(f.statusText(), QStringLiteral("Build complete. Users see the changes at their next log-on."))
        << qztest::dialogs().messages().join('|').toStdString();
    // Catalogs that were built leave the list, so an empty list means none was left behind. The
    // single qzUserConfigCatalogXe row below shows that this catalog's layout was stored, and
    // stored once.
    EXPECT_TRUE(f.listedIds().isEmpty());
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM qzUserConfigCatalogXe WHERE qzCatalogId = ") + made[0]),
              QStringList{QStringLiteral("1")});
    c.Close();
}

// The designer's road with tables imported from another database: the program's own
// connection, open from before the wizard ran, lists the wizard's catalogs in Build Layouts
// and builds them.
TEST_P(MenuWriteBackTest, BuildLayoutsBuildsTheCatalogsOverImportedTables) {
    const QString source = externalDatabase(
        {"CREATE TABLE Maintainers (id INTEGER PRIMARY KEY, name TEXT NOT NULL)",
         "CREATE TABLE Packages (name TEXT PRIMARY KEY, maintainer_id INTEGER REFERENCES Maintainers(id), summary TEXT)",
         "INSERT INTO Maintainers VALUES (1, 'Ann O''Brien')",
         "INSERT INTO Packages VALUES ('quill', 1, 'a pen'), ('ark', 1, 'a boat')"});
    // Opened before the run and kept open through it, so the build has to see rows that another
    // connection wrote in the meantime.
    ado::Connection program;
    program.Open(m_conn);
    auto menu = std::make_shared<qzWizardDB::CMenu>();
    ASSERT_TRUE(menu->GroupAdd(QStringLiteral("System")));
    ASSERT_TRUE(menu->GroupAdd(QStringLiteral("Users")));
    ASSERT_TRUE(menu->GeneratorAdd(QStringLiteral("Standard"), true, true, true));
    // Each table is entered twice: MenuAdd makes the catalog over it, and TableAdd puts it on the
    // list of tables to import. Without the second, the catalog would name a table the application
    // database does not have.
    for (const char* table : {"Maintainers", "Packages"}) {
        menu->MenuAdd(tableItem(QString::fromLatin1(table), QString::fromLatin1(table), {QStringLiteral("Users")}));
        menu->TableAdd(QString::fromLatin1(table), true, false);
    }
    // An empty bar is enough: the catalogs come from the model's entries, and these have no button
    // to place them in a section.
    widgets::ButtonBar bar;
    ado::Connection conCur, conExternal;
    // The connections get only their connection strings here; the test itself does not open them
    // before handing them to WizUpdNow.
    conCur.setConnectionString(m_conn);
    conExternal.setConnectionString(source);
    menu->WizUpdNow(&bar, conCur, conExternal);
    EXPECT_EQ(menu->progressWindow()->lblShow->text(),
              QStringLiteral("This database wizard has completed the requested changes."));
    const QStringList made = rows(
        QStringLiteral("SELECT qzCatalogId FROM qzUserConfigCatalog WHERE qzDisplayName IN ('Maintainers', 'Packages')"));
    ASSERT_EQ(made.size(), 2);

    catalog::build::frmBuild f;
    f.Build(program, false, false);
    f.AddAllCatalogs();
    const QList<long> listed = f.listedIds();
    // Both ids must be in the list that was read through the older connection; the count in the
    // message helps tell an empty list from one that lacks only these.
    for (const QString& id : made)
        EXPECT_TRUE(listed.contains(id.toLong())) << id.toStdString() << " of " << listed.size();
    EXPECT_EQ(f.listGrid()->recordCount(), listed.size()) << "the grid shows the list";
    qztest::dialogs().expectMsgBox();
    f.BuildSelected();
    EXPECT_EQ(f.statusText(), QStringLiteral("Build complete. Users see the changes at their next log-on."))
        << qztest::dialogs().messages().join('|').toStdString();
    for (const QString& id : made)
        EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM qzUserConfigCatalogXe WHERE qzCatalogId = ") + id),
                  QStringList{QStringLiteral("1")});
    program.Close();
}

// The menu is written before the import: when the import is cancelled (or does not make a
// table), the catalogs the run made over tables that are not there go again, with their
// rights; a catalog over a table that is there stays.
TEST_P(MenuWriteBackTest, ACancelledImportLeavesNoCatalogOverATableThatIsNotThere) {
    const QString source =
        externalDatabase({"CREATE TABLE Places (Name VARCHAR(20))",
                          "CREATE TABLE People (Id INTEGER PRIMARY KEY, Name VARCHAR(20))",
                          "INSERT INTO Places VALUES ('here')"});
    // Kept is created in the application database and is not given to TableAdd, so its catalog
    // does not depend on the import. Places and People exist only in the source until they are
    // imported.
    exec({GetParam() == ado::SqlTarget::Postgres ? "CREATE TABLE \"Kept\" (\"Id\" INTEGER PRIMARY KEY)"
                                                 : "CREATE TABLE Kept (Id INTEGER PRIMARY KEY)"});
    auto menu = std::make_shared<qzWizardDB::CMenu>();
    ASSERT_TRUE(menu->GroupAdd(QStringLiteral("System"))); // as the wizard loads it
    ASSERT_TRUE(menu->GroupAdd(QStringLiteral("Sales")));
    ASSERT_TRUE(menu->GeneratorAdd(QStringLiteral("Standard"), true, true, true));
    for (const char* table : {"Places", "People", "Kept"})
        menu->MenuAdd(tableItem(QString::fromLatin1(table), QString::fromLatin1(table), {QStringLiteral("Sales")}));
    menu->TableAdd(QStringLiteral("Places"), true, false);
    menu->TableAdd(QStringLiteral("People"), true, false);
    // Cancel once the first table is in.
    QTimer watch;
    // A timer of interval 0 fires whenever events are processed. WizUpdNow runs on this same
    // thread, so the click can land in mid-import only because the run processes events as it
    // goes. The timer must be started before the call and stops itself after one click.
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (qzWizardDB::frmProgress* p = menu->progressWindow(); p && p->ProgressBar1->value() >= 1000) {
            p->cmdCancel->click();
            watch.stop();
        }
    });
    watch.start();
    widgets::ButtonBar bar;
    ado::Connection conCur, conExternal;
    conCur.setConnectionString(m_conn);
    conExternal.setConnectionString(source);
    menu->WizUpdNow(&bar, conCur, conExternal);
    EXPECT_TRUE(menu->importCancelled());
    EXPECT_EQ(menu->progressWindow()->lblShow->text(), QStringLiteral("The import was cancelled."));
    // Only Kept is left. The catalog of Places is gone too, although the cancel was held back
    // until the progress bar showed the first table done.
    EXPECT_EQ(rows(QStringLiteral("SELECT qzDisplayName FROM qzUserConfigCatalog WHERE qzCatalogType = 'M' ORDER "
                                  "BY qzDisplayName")),
              QStringList{QStringLiteral("Kept")});
    // Counts the rights whose catalog no longer exists; anything but 0 would mean catalogs were
    // removed without their rights.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM qzUserConfigCatalogGroups g WHERE NOT EXISTS (SELECT 1 "
                                  "FROM qzUserConfigCatalog c WHERE c.qzCatalogId = g.qzCatalogId)")),
              QStringList{QStringLiteral("0")});
}

TEST_P(MenuWriteBackTest, AGeneratorACatalogStillNamesIsKept) {
    // Default and Spare are both deleted from the model below; they differ only in that the
    // catalog Pick List names Default. That catalog is of type 'C', so the check for use has to
    // look beyond the menu's own items. The memo rows 5 and 6 differ from the default 8, so a row
    // deleted and written anew would show.
    add("qzUserConfigCatalogGenerator", {"qzFormGenerator", "qzMemoRows"}, {QStringLiteral("Default"), 5});
    add("qzUserConfigCatalogGenerator", {"qzFormGenerator", "qzMemoRows"}, {QStringLiteral("Spare"), 6});
    add("qzUserConfigCatalog", {"qzCatalogType", "qzDisplayName", "qzFormGenerator", "qzDataSource"},
        {QStringLiteral("C"), QStringLiteral("Pick List"), QStringLiteral("Default"), QStringLiteral("SELECT 1")});
    frmWizard* w = openWizard();
    ASSERT_NE(w, nullptr);
    const std::shared_ptr<qzWizardDB::CMenu> m = qzWizardDB::TheMenu();
    m->GeneratorDelete(QStringLiteral("Default"));
    m->GeneratorDelete(QStringLiteral("Spare"));
    ASSERT_TRUE(m->GeneratorAdd(QStringLiteral("ReadOnly"), false, true, false));
    w->Finish();
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join('|').toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT qzFormGenerator, qzMemoRows FROM qzUserConfigCatalogGenerator "
                                  "ORDER BY qzFormGenerator")),
              (QStringList{"Default|5", "ReadOnly|8"}));
}

TEST_P(MenuWriteBackTest, AMissingCatalogIsReportedAndTheOtherItemsWritten) {
    frmWizard* w = openWizard();
    ASSERT_NE(w, nullptr);
    const std::shared_ptr<qzWizardDB::CMenu> m = qzWizardDB::TheMenu();
    ASSERT_TRUE(m->GroupAdd(QStringLiteral("O'Brien")));
    // An item that points to an existing catalog by id instead of a table. No catalog 99 exists,
    // so it should be reported and skipped without stopping the items after it.
    qzWizardDB::MenuItemFields gone = tableItem(QStringLiteral("Gone"), QString(), {});
    gone.blnUseTable = false;
    gone.blnUseCatalog = true;
    gone.strCatId = QStringLiteral("99");
    addItem(w, gone);
    // This is not a number, and pasted into a WHERE clause it would match every row. It has to be
    // treated as one id that is not found, and the message repeats it whole.
    gone.strCatId = QStringLiteral("1 OR 1=1");
    addItem(w, gone);
    // A space and a closing bracket force the table name to be quoted. Inside brackets a closing
    // bracket is doubled, so Order Lines]x becomes [Order Lines]]x]. The apostrophe in the group
    // name checks the same care for text values.
    addItem(w, tableItem(QStringLiteral("Odd"), QStringLiteral("Order Lines]x"), {QStringLiteral("O'Brien")}));
    // One expected box for each missing catalog; they come in the order in which the items were
    // added.
    qztest::dialogs().expectMsgBox();
    qztest::dialogs().expectMsgBox();
    w->Finish();
    EXPECT_EQ(qztest::dialogs().messages(),
              (QStringList{"Can not find existing catalog 99", "Can not find existing catalog 1 OR 1=1"}));
    ASSERT_EQ(qztest::dialogs().calls().size(), 2);
    EXPECT_EQ(qztest::dialogs().calls()[0].flags, int(ui::vbExclamation));
    EXPECT_EQ(rows(QStringLiteral("SELECT qzDisplayName, qzDataSource FROM qzUserConfigCatalog WHERE "
                                  "qzCatalogType='M'")),
              QStringList{"Odd|SELECT * FROM [Order Lines]]x]"});
    // The only right belongs to Odd: the two items that were reported left no rows behind.
    EXPECT_EQ(rows(QStringLiteral("SELECT qzGroup, qzSelect FROM qzUserConfigCatalogGroups"), {"qzSelect"}),
              QStringList{"O'Brien|True"});
    EXPECT_EQ(rows(QStringLiteral("SELECT qzGroup FROM qzGroup WHERE qzGroup <> 'System'")), QStringList{"O'Brien"});
}

// The menu's tables change together: a row refused by the last writer, after the sections,
// groups and generators were already written, leaves every table as it was.
TEST_P(MenuWriteBackTest, AFailedFinishLeavesTheStoredMenuAsItWas) {
    add("qzGroup", {"qzGroup", "qzDescription"}, {"Sales", "S"});
    add("qzUserConfigCatalogGenerator", {"qzFormGenerator"}, {"Standard"});
    add("qzUserConfigButtonGroup", {"qzUserConfigButtonGroup", "qzUserConfigButtonDesc"}, {1, "Sales"});
    add("qzUserConfigCatalog", {"qzCatalogId", "qzCatalogType", "qzDisplayName", "qzFormGenerator", "qzButtonGroup"},
        {101, "M", "Orders", "Standard", 1});
    add("qzUserConfigCatalogGroups", {"qzCatalogId", "qzGroup", "qzSelect"}, {101, "Sales", true});
    {
        ado::Connection c;
        c.Open(m_conn);
        const QString table = ado::QuoteIdentifier(QStringLiteral("qzUserConfigCatalogGroups"), c.Target());
        if (c.Target() == ado::SqlTarget::Postgres) {
            const QString column = ado::QuoteIdentifier(QStringLiteral("qzGroup"), c.Target());
            // The function must return NEW, since a BEFORE trigger that returns null would
            // silently drop the row. The column is quoted to keep its capitals, and the body goes
            // in as a string literal, which doubles the quotes inside it.
            const QString body = QStringLiteral("BEGIN IF NEW.%1 = 'Refused' THEN RAISE EXCEPTION 'refused'; END IF; "
                                                "RETURN NEW; END")
                                     .arg(column);
            c.ExecuteNative(QStringLiteral("CREATE FUNCTION qz_refuse() RETURNS trigger LANGUAGE plpgsql AS ") +
                            ado::SqlLiteral(body, c.Target()));
            c.ExecuteNative(
                QStringLiteral("CREATE TRIGGER qz_refuse BEFORE INSERT ON %1 FOR EACH ROW EXECUTE FUNCTION qz_refuse()")
                    .arg(table));
        } else {
            // RAISE(ABORT) undoes only the statement that fired the trigger and leaves the
            // transaction open. The earlier writes vanish only if the run rolls back itself, and
            // that is what the test is after.
            c.ExecuteNative(QStringLiteral("CREATE TRIGGER qz_refuse BEFORE INSERT ON %1 WHEN NEW.qzGroup = 'Refused' "
                                           "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                                .arg(table));
        }
        c.Close();
    }
    const QStringList before = everyMenuRow();

    frmWizard* w = openWizard();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join('|').toStdString();
    // The edits reach each of the tables in the snapshot: a renamed and a new section, a removed
    // and an added group, a new generator, and an item with a right. A table left out of the
    // rollback would show up in the comparison.
    w->ButtonBar1->setGroupCaption(1, QStringLiteral("Renamed"));
    w->ButtonBar1->setGroupTag(w->ButtonBar1->addGroup(QStringLiteral("New Section")), QStringLiteral("0"));
    // Held from before Finish, so the messages of the run can still be read from the model at the
    // end of the test.
    const std::shared_ptr<qzWizardDB::CMenu> m = qzWizardDB::TheMenu();
    m->GroupDelete(QStringLiteral("Sales"));
    ASSERT_TRUE(m->GroupAdd(QStringLiteral("Refused")));
    ASSERT_TRUE(m->GeneratorAdd(QStringLiteral("ReadOnly"), false, true, false));
    addItem(w, tableItem(QStringLiteral("Refused Item"), QStringLiteral("Orders"), {QStringLiteral("Refused")}));
    qztest::dialogs().expectMsgBox();
    w->Finish();
    ASSERT_EQ(qztest::dialogs().messages().size(), 1);
    // Only the heading up to the carriage return is fixed. What follows comes from the database
    // and is worded differently by each engine, so it is searched for the one word both triggers
    // use.
    EXPECT_TRUE(qztest::dialogs().messages()[0].startsWith(QStringLiteral("Error updating catalog changes.\r")))
        << qztest::dialogs().messages()[0].toStdString();
    EXPECT_TRUE(qztest::dialogs().messages()[0].contains(QStringLiteral("refused")));
    EXPECT_EQ(everyMenuRow(), before);
    // The progress window says so in its details.
    qzWizardDB::frmProgress* p = progress();
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->cmdViewDetails->isHidden());
    QString message, table, column;
    m->GetErrDetails(0, message, table, column);
    EXPECT_TRUE(message.startsWith(QStringLiteral("The menu was left as it was."))) << message.toStdString();
}

TEST_P(MenuWriteBackTest, MessagesOfTheRunOfferViewDetails) {
    frmWizard* w = openWizard();
    ASSERT_NE(w, nullptr);
    // A message put into the model before Finish must survive into the run and be enough to offer
    // View Details, even though the run itself succeeds.
    qzWizardDB::TheMenu()->ErrAdd(QStringLiteral("Type not mapped"), QStringLiteral("Orders"), QStringLiteral("Id"));
    w->Finish();
    qzWizardDB::frmProgress* p = progress();
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->cmdViewDetails->isHidden());
    // With two buttons the places are fixed instead of centred: 1200 and 3240 twips, which is 80
    // and 216 pixels at 96 dpi.
    EXPECT_EQ(p->cmdViewDetails->x(), win::TwipsToPixels(1200));
    EXPECT_EQ(p->cmdClose->x(), win::TwipsToPixels(3240));
    EXPECT_FALSE(p->cmdClose->isHidden());
    // View Details lists the run's messages; closing the progress window takes the list along.
    QTest::mouseClick(p->cmdViewDetails, Qt::LeftButton);
    // A QPointer turns null when its widget is deleted, so the wait at the end can accept a list
    // that was destroyed as well as one that was only hidden.
    QPointer<qzWizardDB::frmViewDetails> list = p->findChild<qzWizardDB::frmViewDetails*>();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->grDetails->rowCount(), 2);
    p->close();
    EXPECT_TRUE(waitFor([&] { return !list || !list->isVisible(); }));
}

// A secured database: the log-on of the loading serves the update run, kept in memory only.
TEST_P(MenuWriteBackTest, TheUpdateRunLogsOnAsTheLoadingDid) {
    if (GetParam() != ado::SqlTarget::Postgres)
        GTEST_SKIP() << "a file takes no log-on";
    QString withoutUser = m_conn;
    // Cuts the user out of the connection string, up to the next semicolon. The check below makes
    // sure something was removed; otherwise the log-on would succeed from the string alone and the
    // test would prove nothing.
    withoutUser.remove(QRegularExpression(QStringLiteral(";User ID=[^;]*")));
    ASSERT_NE(withoutUser, m_conn);
    qzWizardDB::Settings().strConn = withoutUser;
    qzWizardDB::Settings().Secure = true;
    qzWizardDB::Settings().User = qEnvironmentVariable("QZ_TEST_PG_USER");
    frmWizard* w = openWizard();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join('|').toStdString();
    // The settings may change meanwhile; the run logs on as the loading did.
    qzWizardDB::Settings().User = QStringLiteral("nobody_here");
    ASSERT_TRUE(qzWizardDB::TheMenu()->GroupAdd(QStringLiteral("Sales")));
    w->Finish();
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join('|').toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT qzGroup FROM qzGroup WHERE qzGroup <> 'System'")), QStringList{"Sales"});
}

// The designer's way: a section from the bar's menu, an item from the editor over one of the
// application's tables, Finish; opened again the bar shows both.
TEST_P(MenuWriteBackTest, ASectionAndAnItemMadeInTheDesignerSurviveFinish) {
    exec({"CREATE TABLE Orders (Id INTEGER PRIMARY KEY, Total NUMERIC)"});
    frmWizard* w = openWizard();
    ASSERT_NE(w, nullptr);
    const std::shared_ptr<qzWizardDB::CMenu> m = qzWizardDB::TheMenu();
    ASSERT_TRUE(m->GroupAdd(QStringLiteral("Sales")));
    ASSERT_TRUE(m->GeneratorAdd(QStringLiteral("Standard"), true, true, false));
    // The answer is queued before the menu command, because trigger() returns only after the input
    // box has been answered. The same holds for the item editor, whose steps are handed to
    // onItemEditor before the command that opens it.
    qztest::dialogs().expect(QStringLiteral("InputBox"), QStringLiteral("Reports"));
    w->mnuGroupAddTab->trigger();
    ASSERT_EQ(w->ButtonBar1->currentGroup(), 2);
    QStringList tables;
    onItemEditor([&](qzWizardDB::frmCatalog* d) {
        for (int i = 0; i < d->cboTables->count(); ++i)
            tables << d->cboTables->itemText(i);
        d->txtName->setText(QStringLiteral("Orders"));
        d->txtIcon->setText(QStringLiteral("7"));
        d->cboGenerator->setCurrentIndex(0);
        d->lvwGroups->item(0)->setCheckState(Qt::Checked);
        d->optTableOrView->click();
        // MatchFixedString ignores case, which is needed because the unquoted CREATE TABLE gives
        // orders in PostgreSQL and Orders in SQLite. The check on the collected names ignores case
        // for the same reason.
        d->cboTables->setCurrentIndex(d->cboTables->findText(QStringLiteral("orders"), Qt::MatchFixedString));
        d->cmdClose->click();
    });
    w->mnuItemAddItem->trigger();
    EXPECT_TRUE(tables.contains(QStringLiteral("orders"), Qt::CaseInsensitive)) << tables.join('|').toStdString();
    for (const QString& t : tables)
        EXPECT_FALSE(qzWizardDB::IsSystemTable(t)) << t.toStdString();
    w->Finish();
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join('|').toStdString();
    if (qzWizardDB::frmProgress* p = progress())
        p->close();

    w = openWizard();
    ASSERT_NE(w, nullptr);
    // The section holding the item, stored with an id of its own; an empty one is not kept.
    const QStringList bar = barOf(w);
    // Two lines are one section and its item: the untouched section Items held nothing and does
    // not come back. The id of Reports is not fixed by the test, only that its tag is no longer
    // the 0 of an unstored section.
    ASSERT_EQ(bar.size(), 2) << bar.join(',').toStdString();
    EXPECT_TRUE(bar[0].startsWith(QStringLiteral("Reports|"))) << bar[0].toStdString();
    EXPECT_NE(bar[0], QStringLiteral("Reports|0|0"));
    EXPECT_EQ(bar[1], QStringLiteral("  Orders|0"));
}

INSTANTIATE_TEST_SUITE_P(Engines, MenuWriteBackTest,
                         ::testing::Values(ado::SqlTarget::Sqlite, ado::SqlTarget::Postgres), [](const auto& info) {
                             return std::string(info.param == ado::SqlTarget::Postgres ? "Postgres" : "Sqlite");
                         });

// A database gone by Finish: the one box, no progress window, nothing written.
TEST_F(WizardTest, ADatabaseThatCannotBeOpenedAtFinishWritesNothing) {
    frmWizard* w = openWizard();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(qztest::dialogs().messages().isEmpty());
    ASSERT_TRUE(QFile::remove(m_appDb));
    // SQLite can create a missing file but not a missing folder. The path leads into a folder that
    // was never made, so opening fails instead of quietly producing an empty database.
    qzWizardDB::Settings().strConn = jet(m_dir.filePath(QStringLiteral("gone/none.db")));
    qztest::dialogs().expectMsgBox();
    w->Finish();
    ASSERT_EQ(qztest::dialogs().messages().size(), 1);
    EXPECT_TRUE(qztest::dialogs().messages()[0].startsWith(QStringLiteral("Error updating wizard changes.\r")))
        << qztest::dialogs().messages()[0].toStdString();
    // Looks through the windows directly, as progress() belongs to the other fixture. A hidden
    // progress window is allowed; a visible one is not.
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<qzWizardDB::frmProgress*>(top) && top->isVisible());
}

// After a failed loading Finish is refused: its delete passes would empty the tables.
TEST_F(WizardTest, FinishStaysDisabledAfterAFailedLoading) {
    ado::Connection c;
    c.Open(jet(m_appDb));
    // With the section table gone, loading fails while the database itself still opens. The wizard
    // window is expected to come up all the same, with LoadFailed set and its Finish button
    // disabled.
    c.ExecuteNative(QStringLiteral("DROP TABLE qzUserConfigButtonGroup"));
    c.Close();
    qztest::dialogs().expectMsgBox();
    frmWizard* w = openWizard();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(qztest::dialogs().messages().size(), 1);
    EXPECT_TRUE(qztest::dialogs().messages()[0].startsWith(QStringLiteral("Error initializing the button bar.\r")));
    EXPECT_TRUE(w->LoadFailed());
    EXPECT_FALSE(w->cmdNav[3]->isEnabled());
}

} // namespace
