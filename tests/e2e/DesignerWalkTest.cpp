// The designer's road, walked as a designer walks it on the demo database: a table of
// their own becomes a catalog "Suppliers" in the Sales bar, its fields seen and one
// caption changed, a quick filter added, the group Users given the right to it, the
// layouts built; Demo then finds it, sees the caption and the filter, and adds a
// supplier; the right taken away again, Demo no longer sees it. Demo's own arrangement of
// Orders outlives every build. Each step leaves a numbered screenshot under
// build/screenshots/e2e-designer/ (one folder per engine and test).
#include "WalkSupport.h"

#include "catalog/build/frmBuild.h"
#include "core/SessionState.h"
#include "mainwindow/frmMain.h"
#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Variant.h"
#include "platform/widgets/buttonbar/ButtonBar.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/grid/GridLayout.h"
#include "platform/widgets/tabs/TabStrip.h"
#include "platform/widgets/toolbar/ToolbarManager.h"
#include "recordform/form/frmSingle.h"
#include "support/TestSupport.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using qztest::clickFormTool;
using qztest::clickStripButton;
using qztest::closeWith;
using qztest::openRecordForm;
using qztest::showPage;
using qztest::typeInto;
using qztest::visibleSubGrid;
using recordform::frmSingle;

namespace {

const QString kSource = QStringLiteral("SELECT SupplierId, Name, City, Phone FROM Suppliers ORDER BY Name");

class DesignerWalk : public qztest::Walk {
protected:
    DesignerWalk() : Walk(QStringLiteral(QZ_SCREENSHOT_DIR "-designer")) {}

    // Tools > Build Layouts as the designer works it: Add All, Build, the screen closed,
    // `boxes` message boxes answered with OK. The texts the run showed (its status line,
    // then its message boxes).
    QStringList buildLayouts(frmMain* main, const QString& step, int boxes = 0) {
        QStringList said;
        bool seen = false;
        QTimer user;
        user.setInterval(20);
        QObject::connect(&user, &QTimer::timeout, [&] {
            auto* screen = qobject_cast<catalog::build::frmBuild*>(QApplication::activeModalWidget());
            if (!screen || seen)
                return;
            seen = true;
            user.stop();
            for (QAction* a : screen->toolBar()->actions())
                if (a->text() == QLatin1String("&Add All"))
                    a->trigger();
            shot(screen, step + QStringLiteral("-listed"));
            qztest::dialogs().clear();
            for (int i = 0; i < boxes; ++i)
                qztest::dialogs().expectMsgBox();
            for (QAction* a : screen->toolBar()->actions())
                if (a->text() == QLatin1String("&Build"))
                    a->trigger();
            said << screen->statusText() << qztest::dialogs().messages();
            shot(screen, step + QStringLiteral("-built"));
            screen->close();
        });
        user.start();
        main->tlbMain()->findTool(QStringLiteral("ID_BUILDLAYOUTS"))->action()->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(seen) << "no Build Layouts screen";
        return said;
    }

    // Types each value into its field, then the step's picture; false at a missing field.
    bool fill(frmSingle* form, std::initializer_list<std::pair<const char*, QString>> values, const QString& step) {
        for (const auto& [field, text] : values)
            if (!typeInto(form, QString::fromLatin1(field), text)) {
                ADD_FAILURE() << "no field " << field;
                return false;
            }
        shot(form, step);
        return true;
    }

    // The group Users' right to the catalog: 1 may open, 0 may not (a ticked box stores
    // any number but 0).
    long usersRight(long id) {
        return count(QStringLiteral("SELECT COUNT(*) FROM qzUserConfigCatalogGroups WHERE qzCatalogId = %1 AND "
                                    "qzGroup = 'Users' AND qzSelect <> 0")
                         .arg(id));
    }

    // The ids and layouts of Demo's views of Orders and the view Demo used last.
    QStringList ordersArrangement() {
        QStringList out;
        ado::Recordset rs = m_db.Execute(QStringLiteral(
            "SELECT qzViewId, qzDisplayName, qzLayout FROM qzUserConfigCatalogViews WHERE qzCatalogId = 3 "
            "ORDER BY qzViewId"));
        for (; !rs.IsEOF(); rs.MoveNext())
            out << QStringLiteral("%1|%2|%3")
                       .arg(rs.Fields(0).Value().toString(), rs.Fields(1).Value().toString(),
                            QString::fromLatin1(rs.Fields(2).Value().toByteArray().toHex().left(4000)));
        out << QStringLiteral("last used %1")
                   .arg(
                       scalar(
                           QStringLiteral(
                               "SELECT qzViewId FROM qzGroupUsersViewsLastUsed WHERE qzUserId = 'Demo' AND qzCatalogId = 3"))
                           .toString());
        return out;
    }
};

QComboBox* comboOffering(QWidget* w, const QString& entry) { return qztest::viewList(w, entry); }

// A catalog the wizard wrote (its row and the group's right, never built) is listed by Build
// Layouts' Add All and built, on either engine.
TEST_P(DesignerWalk, BuildLayoutsBuildsACatalogNobodyBuiltYet) {
    m_db.Execute(QStringLiteral("CREATE TABLE Suppliers (SupplierId INTEGER PRIMARY KEY, Name VARCHAR(60))"));
    m_db.Execute(QStringLiteral("INSERT INTO Suppliers (SupplierId, Name) VALUES (1, 'Hallberg Papier')"));
    ado::Recordset rs;
    rs.Open(QStringLiteral("qzUserConfigCatalog"), m_db, ado::adOpenKeyset, ado::adLockOptimistic, ado::adCmdTable);
    rs.AddNew({QStringLiteral("qzCatalogType"), QStringLiteral("qzDisplayName"), QStringLiteral("qzDataSource"),
               QStringLiteral("qzFormGenerator"), QStringLiteral("qzIconIndex"), QStringLiteral("qzButtonGroup")},
              {QStringLiteral("M"), QStringLiteral("Suppliers"), QStringLiteral("SELECT * FROM [Suppliers]"),
               QStringLiteral("Standard"), 1, 1});
    rs.Update();
    const long id = rs.Fields(QStringLiteral("qzCatalogId")).Value().toLongLong();
    rs.Close();
    m_db.Execute(QStringLiteral("INSERT INTO qzUserConfigCatalogGroups (qzCatalogId, qzGroup, qzSelect) VALUES (%1, "
                                "'Users', 1)")
                     .arg(id));

    frmMain* main = logOn(QStringLiteral("SYSTEM"), QStringLiteral("system-log-on"));
    ASSERT_NE(main, nullptr);
    const QStringList said = buildLayouts(main, QStringLiteral("build-unbuilt"));
    ASSERT_FALSE(said.isEmpty());
    EXPECT_EQ(said.first(), QStringLiteral("Build complete. Users see the changes at their next log-on."))
        << said.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM qzUserConfigCatalogXe WHERE qzCatalogId = %1").arg(id)), 1);
    logOff(main);
}

TEST_P(DesignerWalk, ANewCatalogReachesItsUsersAndLeavesWithItsRight) {
    // The designer's own table, made before the walk: the program has no tool that runs
    // a CREATE TABLE.
    m_db.Execute(QStringLiteral("CREATE TABLE Suppliers (SupplierId INTEGER PRIMARY KEY, Name VARCHAR(60) NOT NULL, "
                                "City VARCHAR(40), Phone VARCHAR(30))"));
    for (const char* row : {"(1, 'Hallberg Papier', 'Berlin', '030 1234')", "(2, 'Nordlicht Tinten', 'Hamburg', NULL)",
                            "(3, 'Spree Bueromarkt', 'Berlin', '030 9876')", "(4, 'Rhein Karton', 'Koeln', NULL)"})
        m_db.Execute(QStringLiteral("INSERT INTO Suppliers (SupplierId, Name, City, Phone) VALUES %1").arg(row));

    // Demo arranges Orders first: the view by customer, sorted by date, newest first.
    frmMain* main = logOn(QStringLiteral("Demo"), QStringLiteral("demo-log-on"));
    ASSERT_NE(main, nullptr);
    ASSERT_NE(qztest::openCatalog(main, 3), nullptr);
    QComboBox* views = comboOffering(main, QStringLiteral("Users: By Customer"));
    ASSERT_NE(views, nullptr);
    qztest::pickWithKeys(views, QStringLiteral("Users: By Customer"));
    widgets::GridControl* grid = main->jsgxMain();
    QHeaderView* header = grid->columnHeader();
    ASSERT_NE(header, nullptr);
    const int dateColumn = grid->column(QStringLiteral("OrderDate"))->index() - 1;
    header->moveSection(header->visualIndex(dateColumn), 0);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(dateColumn) + header->sectionSize(dateColumn) / 2,
                             header->height() / 2));
    shot(main, QStringLiteral("demo-arranges-orders"));
    logOff(main);
    const QStringList arranged = ordersArrangement();
    {
        // What Demo did is what is stored: the date first, and the sort.
        const QByteArray bytes = scalar(QStringLiteral("SELECT qzLayout FROM qzUserConfigCatalogViews WHERE "
                                                       "qzDisplayName = 'Users: By Customer'"))
                                     .toByteArray();
        const std::optional<QString> text = widgets::layoutFromBytes(bytes);
        widgets::GridLayout stored;
        ASSERT_TRUE(text && stored.fromJson(*text)) << "Demo's arrangement was not stored";
        EXPECT_EQ(stored.column(stored.displayOrder().front())->key(), QStringLiteral("OrderDate"));
        ASSERT_FALSE(stored.sortKeys.empty());
        EXPECT_EQ(stored.sortKeys.front().column, stored.column(QStringLiteral("OrderDate"))->index());
    }

    // SYSTEM opens Catalogs and a new record.
    main = logOn(QStringLiteral("SYSTEM"), QStringLiteral("system-log-on"));
    ASSERT_NE(main, nullptr);
    ASSERT_NE(qztest::openCatalog(main, 1), nullptr);
    frmSingle* form = qztest::openForm(main, "ID_NEW");
    ASSERT_NE(form, nullptr) << "no form for a new catalog";
    ASSERT_TRUE(fill(
        form,
        {{"qzDisplayName", "Suppliers"}, {"qzCatalogType", "M"}, {"qzDataSource", kSource}, {"qzButtonGroup", "Sales"}},
        QStringLiteral("new-catalog")));
    ASSERT_TRUE(closeWith(form, "Apply") || form->isVisible());
    const long id =
        count(QStringLiteral("SELECT qzCatalogId FROM qzUserConfigCatalog WHERE qzDisplayName = 'Suppliers'"));
    ASSERT_GT(id, 0) << "the new catalog was not saved";
    EXPECT_EQ(scalar(QStringLiteral("SELECT qzCatalogType FROM qzUserConfigCatalog WHERE qzCatalogId = %1").arg(id))
                  .toString(),
              QStringLiteral("M"));
    EXPECT_EQ(count(QStringLiteral("SELECT qzButtonGroup FROM qzUserConfigCatalog WHERE qzCatalogId = %1").arg(id)), 2)
        << "not in the Sales group";
    // Saved, the catalog can be built fully from the same form.
    widgets::Tool* fullBuild = form->tlbSingle()->findTool(QStringLiteral("ID_SYS_FULL_BUILD"));
    ASSERT_NE(fullBuild, nullptr);
    EXPECT_TRUE(fullBuild->isVisible() && fullBuild->isEnabled()) << "no Full Build until the form is reopened";

    // Quick Build: the Fields page lists the table's columns.
    ASSERT_TRUE(clickFormTool(form, QStringLiteral("Quick Build")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM qzUserConfigCatalogDetails WHERE qzCatalogId = %1").arg(id)),
              4);
    ASSERT_TRUE(showPage(form, QStringLiteral("Fields")));
    widgets::GridControl* rows = visibleSubGrid(form);
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->recordCount(), 4) << "the Fields page does not show the built fields";
    shot(form, QStringLiteral("fields-after-quick-build"));

    // The caption of Name: its row's form from the page's Edit button.
    ASSERT_TRUE(qztest::selectRow(rows, QStringLiteral("qzFieldName"), QStringLiteral("Name")));
    ASSERT_TRUE(clickStripButton(form, rows, "EDIT"));
    frmSingle* field = openRecordForm(form);
    ASSERT_NE(field, nullptr) << "no form for the field";
    ASSERT_TRUE(typeInto(field, QStringLiteral("qzFieldPrompt"), QStringLiteral("Supplier Name")));
    ASSERT_TRUE(typeInto(field, QStringLiteral("qzShortPrompt"), QStringLiteral("Supplier Name")));
    shot(field, QStringLiteral("caption-changed"));
    EXPECT_TRUE(closeWith(field, "Ok"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT qzShortPrompt FROM qzUserConfigCatalogDetails WHERE qzCatalogId = %1 AND "
                                    "qzFieldName = 'Name'")
                         .arg(id))
                  .toString(),
              QStringLiteral("Supplier Name"));

    // A quick filter: the set named on the Settings page, its row added on its page.
    ASSERT_TRUE(typeInto(form, QStringLiteral("qzFilter"), QStringLiteral("Suppliers")));
    ASSERT_TRUE(closeWith(form, "Apply") || form->isVisible());
    frmSingle* filter = qztest::openPageRecord(form, QStringLiteral("Quick Filters"), "NEW");
    ASSERT_NE(filter, nullptr) << "no form for a new quick filter";
    rows = visibleSubGrid(form);
    ASSERT_TRUE(fill(filter, {{"qzOrder", "1"}, {"qzFilterName", "Berlin"}, {"qzFilterExpression", "City = 'Berlin'"}},
                     QStringLiteral("quick-filter")));
    EXPECT_TRUE(closeWith(filter, "Ok"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM qzUserConfigCatalogFilters WHERE qzFilter = 'Suppliers'")), 1);
    EXPECT_EQ(rows->recordCount(), 1);
    shot(form, QStringLiteral("quick-filters-page"));

    // Users may open it: a row on the Groups page.
    frmSingle* right = qztest::openPageRecord(form, QStringLiteral("Groups"), "NEW");
    ASSERT_NE(right, nullptr) << "no form for a new right";
    ASSERT_TRUE(fill(right, {{"qzGroup", "Users"}}, QStringLiteral("right-for-users")));
    EXPECT_TRUE(closeWith(right, "Ok"));
    EXPECT_EQ(usersRight(id), 1) << "Users may not open it";
    shot(form, QStringLiteral("groups-page"));
    EXPECT_TRUE(closeWith(form, "Ok"));

    // Build Layouts: done, and nothing Demo arranged is lost.
    QStringList said = buildLayouts(main, QStringLiteral("build-layouts"));
    ASSERT_FALSE(said.isEmpty());
    EXPECT_EQ(said.first(), QStringLiteral("Build complete. Users see the changes at their next log-on."));
    EXPECT_EQ(said.size(), 1) << said.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(ordersArrangement(), arranged) << "the build changed Demo's Orders";
    logOff(main);

    // Demo finds Suppliers in the Sales bar, with the changed caption and the filter.
    main = logOn(QStringLiteral("Demo"), QStringLiteral("demo-log-on-again"));
    ASSERT_NE(main, nullptr);
    widgets::ButtonBar* bar = main->jsbbMain();
    ASSERT_TRUE(bar->hasButton(QStringLiteral("K%1").arg(id))) << "Suppliers is not in Demo's bar";
    EXPECT_TRUE(bar->buttonKeys(1).contains(QStringLiteral("K%1").arg(id))) << "not in the Sales group";
    shot(main, QStringLiteral("demo-sales-bar"));
    grid = qztest::openCatalog(main, int(id));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->column(QStringLiteral("Name"))->caption(), QStringLiteral("Supplier Name"));
    // The quick filter is its one filter tab, in force: the suppliers in Berlin.
    QTabBar* filterTabs = nullptr;
    for (QTabBar* t : main->findChildren<QTabBar*>())
        for (int i = 0; t->isVisible() && i < t->count(); ++i)
            if (t->tabText(i).remove(QLatin1Char('&')) == QLatin1String("Berlin"))
                filterTabs = t;
    ASSERT_NE(filterTabs, nullptr) << "no Berlin filter tab";
    EXPECT_EQ(grid->recordCount(), 2);
    shot(main, QStringLiteral("demo-suppliers-in-berlin"));
    EXPECT_EQ(ordersArrangement(), arranged);

    // A new supplier.
    form = qztest::openForm(main, "ID_NEW");
    ASSERT_NE(form, nullptr) << "no form for a new supplier";
    ASSERT_TRUE(fill(form, {{"SupplierId", "5"}, {"Name", "Havel Druck"}, {"City", "Berlin"}},
                     QStringLiteral("demo-new-supplier")));
    EXPECT_TRUE(closeWith(form, "Ok"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Suppliers WHERE Name = 'Havel Druck' AND City = 'Berlin'")),
              1);
    EXPECT_EQ(grid->recordCount(), 3) << "the grid does not show the new supplier";
    shot(main, QStringLiteral("demo-supplier-saved"));
    logOff(main);

    // SYSTEM takes the right away on the group's Catalog Rights page and builds again.
    main = logOn(QStringLiteral("SYSTEM"), QStringLiteral("system-log-on-again"));
    ASSERT_NE(main, nullptr);
    grid = qztest::openCatalog(main, 30);
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(qztest::selectRow(grid, QStringLiteral("qzGroup"), QStringLiteral("Users")));
    form = qztest::openForm(main, "ID_EDIT");
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(showPage(form, QStringLiteral("Catalog Rights")));
    rows = visibleSubGrid(form);
    ASSERT_NE(rows, nullptr);
    ASSERT_TRUE(qztest::selectRow(rows, QStringLiteral("qzCatalogId"), QStringLiteral("Suppliers")))
        << "the right is not on the group's page";
    ASSERT_TRUE(clickStripButton(form, rows, "EDIT"));
    right = openRecordForm(form);
    ASSERT_NE(right, nullptr);
    auto* mayOpen = qobject_cast<QCheckBox*>(qztest::fieldBox(right, QStringLiteral("qzSelect")));
    ASSERT_NE(mayOpen, nullptr);
    ASSERT_TRUE(mayOpen->isChecked());
    QTest::mouseClick(mayOpen, Qt::LeftButton, {}, QPoint(6, mayOpen->height() / 2));
    EXPECT_FALSE(mayOpen->isChecked());
    shot(right, QStringLiteral("right-taken"));
    EXPECT_TRUE(closeWith(right, "Ok"));
    EXPECT_EQ(usersRight(id), 0) << "Users may still open it";
    EXPECT_TRUE(closeWith(form, "Ok"));
    said = buildLayouts(main, QStringLiteral("build-again"), 1);
    ASSERT_GE(said.size(), 2);
    EXPECT_TRUE(said.at(1).contains(QStringLiteral("No group may open \"Suppliers\" yet"))) << said.at(1).toStdString();
    logOff(main);

    // Demo no longer sees it.
    main = logOn(QStringLiteral("Demo"), QStringLiteral("demo-log-on-last"));
    ASSERT_NE(main, nullptr);
    EXPECT_FALSE(main->jsbbMain()->hasButton(QStringLiteral("K%1").arg(id))) << "Demo still sees Suppliers";
    shot(main, QStringLiteral("demo-without-suppliers"));
    EXPECT_EQ(ordersArrangement(), arranged);
    logOff(main);
}

// A group made on the Groups form, granted Contacts on the catalog's Groups page, built,
// and then its first member made on the Users form: the member gets in and sees Contacts.
// The designer's road for a group's first member: a new group is given the right to a
// catalog whose generator makes views per user only (as the wizard makes generators) and
// that no other group may open, the layouts are built (no member, so no view yet), then a
// user is made in the Users window and joins the group on its Groups page. That user logs
// on in a program of its own at once, no build between, and sees the catalog.
TEST_P(DesignerWalk, AGroupsFirstMemberMadeOnTheFormsAfterTheBuildGetsIn) {
    m_db.Execute(QStringLiteral(
        "UPDATE qzUserConfigCatalogGenerator SET qzPublicDirectoryView = False, qzPublicCardView = False, "
        "qzPublicHeaderView = False, qzUserDirectoryView = True WHERE qzFormGenerator = "
        "(SELECT qzFormGenerator FROM qzUserConfigCatalog WHERE qzCatalogId = 4)"));
    m_db.Execute(QStringLiteral("DELETE FROM qzUserConfigCatalogGroups WHERE qzCatalogId = 4"));

    frmMain* main = logOn(QStringLiteral("SYSTEM"), QStringLiteral("system-log-on"));
    ASSERT_NE(main, nullptr);
    ASSERT_NE(qztest::openCatalog(main, 30), nullptr);
    frmSingle* form = qztest::openForm(main, "ID_NEW");
    ASSERT_NE(form, nullptr) << "no form for a new group";
    ASSERT_TRUE(fill(form, {{"qzGroup", "Readers"}}, QStringLiteral("new-group")));
    EXPECT_TRUE(closeWith(form, "Ok"));
    ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM qzGroup WHERE qzGroup = 'Readers'")), 1);

    widgets::GridControl* grid = qztest::openCatalog(main, 1);
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(qztest::selectRow(grid, QStringLiteral("qzDisplayName"), QStringLiteral("Contacts")));
    form = qztest::openForm(main, "ID_EDIT");
    ASSERT_NE(form, nullptr);
    frmSingle* right = qztest::openPageRecord(form, QStringLiteral("Groups"), "NEW");
    ASSERT_NE(right, nullptr) << "no form for a new right";
    ASSERT_TRUE(fill(right, {{"qzGroup", "Readers"}}, QStringLiteral("right-for-readers")));
    EXPECT_TRUE(closeWith(right, "Ok"));
    EXPECT_TRUE(closeWith(form, "Ok"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM qzUserConfigCatalogGroups WHERE qzCatalogId = 4 AND "
                                   "qzGroup = 'Readers' AND qzSelect <> 0")),
              1);
    const QStringList said = buildLayouts(main, QStringLiteral("build-layouts"));
    ASSERT_FALSE(said.isEmpty());
    ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM qzUserConfigCatalogViews WHERE qzCatalogId = 4")), 0)
        << "the group has no member yet: no view of Contacts";

    // Security > Users: the User page, then the Groups page's New.
    ASSERT_NE(qztest::openCatalog(main, 6), nullptr);
    form = qztest::openForm(main, "ID_NEW");
    ASSERT_NE(form, nullptr) << "no form for a new user";
    ASSERT_TRUE(
        fill(form, {{"qzUserId", "Rita"}, {"qzUserPassword", qztest::kWalkPassword}}, QStringLiteral("new-user")));
    ASSERT_TRUE(closeWith(form, "Apply") || form->isVisible());
    frmSingle* member = qztest::openPageRecord(form, QStringLiteral("Groups"), "NEW");
    ASSERT_NE(member, nullptr) << "no form for a new membership";
    ASSERT_TRUE(fill(member, {{"qzGroup", "Readers"}}, QStringLiteral("rita-joins-readers")));
    EXPECT_TRUE(closeWith(member, "Ok"));
    EXPECT_TRUE(closeWith(form, "Ok"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM qzGroupUsersContainer WHERE qzUserId = 'Rita' AND "
                                   "qzGroup = 'Readers'")),
              1);
    logOff(main);

    // Rita starts the program herself: her log-on gets in and the window opens.
    QTemporaryDir home;
    qztest::ProgramWalk walk;
    walk.step(QStringLiteral("shots ") + shotFolder() + QStringLiteral("/rita-process"));
    walk.logOn(QStringLiteral("Rita"), qztest::kWalkPassword);
    walk.step(QStringLiteral("window ") +
              scalar(QStringLiteral("SELECT qzAppName FROM qzUserConfigSiteInfo")).toString());
    walk.step(QStringLiteral("menu File|Exit"));
    const qztest::Ended ended = qztest::runProgram(home, walk, {QStringLiteral("-D"), m_target->connection()});
    ASSERT_TRUE(ended.ended) << "the program did not end\n" << ended.output;
    EXPECT_EQ(ended.done, walk.done) << ended.output;
    EXPECT_EQ(ended.code, 0) << ended.output;
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM qzUserConfigCatalogViews WHERE qzCatalogId = 4 AND "
                                   "qzUserId = 'Rita'")),
              0);

    // And in this program too: Contacts is on her button bar.
    qztest::dialogs().clear();
    main = logOn(QStringLiteral("Rita"), QStringLiteral("rita-log-on"));
    ASSERT_NE(main, nullptr) << qztest::dialogs().messages().join('|').toStdString();
    EXPECT_TRUE(main->jsbbMain()->hasButton(QStringLiteral("K4")));
    shot(main, QStringLiteral("rita-sees-contacts"));
}

INSTANTIATE_TEST_SUITE_P(Backends, DesignerWalk, ::testing::Values(ado::SqlTarget::Sqlite, ado::SqlTarget::Postgres),
                         [](const ::testing::TestParamInfo<ado::SqlTarget>& info) {
                             return qztest::engineName(info.param).toStdString();
                         });

} // namespace
