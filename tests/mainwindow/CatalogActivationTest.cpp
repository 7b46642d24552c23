// Catalog activation in the main window: the view load (On_SelectView, saving the view
// left, the tools), the direct start, the record-update notification and the catalog
// grid's events. Catalog 12 "Items" of the grid fixture is switched to with the fixture's
// configuration object.
// Runs on SQLite and on the PostgreSQL of scripts/services.
#include "../grid/ViewsFixture.h"

#include "grid/CellDisplay.h"
#include "grid/ViewLayouts.h"

#include "catalog/CodeEnvCollection.h"
#include "commands/RecordFormHost.h"
#include "commands/StandInRecordForm.h"
#include "controls/colour/ColorCombo.h"
#include "controls/colour/frmDropdown.h"
#include "controls/schedule/Schedule.h"
#include "core/SessionState.h"
#include "mainwindow/ScheduleLink.h"
#include "branding/editor/StartPageObjects.h"
#include "mainwindow/frmMain.h"
#include "platform/ado/Recordset.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/inputs/DateTimePicker.h"
#include "platform/widgets/panes/PaneHost.h"
#include "platform/widgets/richtext/RichTextEdit.h"
#include "platform/widgets/statusbar/PanelStatusBar.h"
#include "platform/widgets/tabs/TabStrip.h"
#include "platform/widgets/toolbar/ToolbarManager.h"
#include "platform/vb/DateTime.h"
#include "support/TestSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

using adotest::Engine;

void shoot(QWidget* w, const QString& name) {
    QDir().mkpath(QStringLiteral(QZ_SCREENSHOT_DIR));
    w->grab().save(QStringLiteral(QZ_SCREENSHOT_DIR "/%1.png").arg(name));
}

// A command line of catalog 12 bound to an event and qualifier.
QString command(int n, const QString& event, const QString& qualifier, const QString& script) {
    QString out = QStringLiteral("XL,") + QString::number(n);
    for (const QString& v : {QStringLiteral("Items"), QString::number(n), QString(), event, qualifier,
                             QStringLiteral("c%1").arg(n), script})
        out += QLatin1Char(',') + gridtest::enc(v);
    return out;
}

// Counts what the main window asks of the schedule link.
struct RecordingLink : ScheduleLink {
    int loads = 0, rebuilds = 0, adds = 0, updates = 0;
    qint32 id = 0;
    void LoadMainSched(const ado::Recordset*) override { ++loads; }
    void RebuildSchedItems(widgets::GridControl&) override { ++rebuilds; }
    void SchedAddItem(widgets::GridControl&) override { ++adds; }
    void SchedUpdateItem(widgets::GridControl&) override { ++updates; }
    qint32 GetSchedIndexFromGrid() override { return id; }
};

// The record forms opened, by the Id of their record (0 for a new one).
QList<int> g_opened;
struct SeenForm : StandInRecordForm {
    void EditRecord(const RecordFormOpen& open) override {
        g_opened << open.rs.Fields(QStringLiteral("Id")).Value().toInt();
        StandInRecordForm::EditRecord(open);
    }
    void NewRecord(const RecordFormOpen& open) override {
        g_opened << 0;
        StandInRecordForm::NewRecord(open);
    }
};

// The main window whose edit screen is only counted.
struct CountingMain : frmMain {
    int editAsked = 0;
    void ShowEditScreen(bool) override { ++editAsked; }
};

class Activation : public ::testing::TestWithParam<Engine> {
protected:
    // Catalog 12 with a table and a card view for the user, and the main window.
    bool open(const QStringList& commands = {}, int items = 60) {
        Session() = SessionState{};
        Session().gbInteractive = true;
        Session().gstrUser = QStringLiteral("anna");
        Session().gstrAppTitle = QStringLiteral("Stock");
        if (!cat.catalogExtras.contains(2)) // rows in a known order on every engine
            cat.catalogExtras[2] = QStringLiteral("SELECT * FROM Items ORDER BY Id");
        for (int permission : {24, 26}) // adding and changing allowed unless a test says otherwise
            if (!cat.general.contains(permission))
                cat.general[permission] = QStringLiteral("True");
        if (!cat.open(GetParam(), items, 15, commands))
            return false;
        // The catalog's default layout, as the build leaves it: the fixture grid's columns,
        // colours and passwords edited through the window's own editors.
        cat.grid->column(QStringLiteral("Colour"))->setEditType(widgets::EditCustom);
        cat.grid->column(QStringLiteral("Secret"))->setEditType(widgets::EditCustom);
        if (shapeLayout)
            shapeLayout(*cat.grid);
        ado::Recordset xe;
        xe.Open(QStringLiteral("SELECT * FROM qzUserConfigCatalogXe"), cat.conn, ado::adOpenKeyset,
                ado::adLockOptimistic);
        xe.Fields(QStringLiteral("qzLD")).setValue(modMain::ViewLayoutBytes(*cat.grid));
        xe.Update();
        if (!cat.env.InitCatConfig(12, cat.conn, false))
            return false;
        cat.env.EventsStart();
        cat.addColourList();
        viewtest::createViewTables(cat);
        tableView = viewtest::addView(cat, QStringLiteral("T"));
        cardView = viewtest::addView(cat, QStringLiteral("C"));
        Session().gdicUserViews.Add(
            QVariant(QVariantList{12, tableView, QStringLiteral("Table"), cardView, QStringLiteral("Cards")}),
            QStringLiteral("K12"));
        w = new CountingMain;
        w->connection().Open(cat.db->connectionString());
        w->SetUpToolbars(QString(), QString());
        w->resize(1100, 650);
        // The panes as a start without the catalog tree leaves them.
        w->SSSplitter()->setHeightLocked(QStringLiteral("Title"), true);
        w->ShowFolderListPane();
        w->LayoutTitlePane();
        w->show();
        env = std::shared_ptr<cCodeEnv>(&cat.env, [](cCodeEnv*) {});
        return true;
    }
    void TearDown() override {
        modMain::SetRecordFormFactory(nullptr);
        modMain::RemoveAllCodeEnvs();
        Session().gcolRunning.Clear();
        qztest::closeAllWindows();
        g_opened.clear();
    }
    // Switches to catalog `id` with `shown` as its configuration.
    void show(long id, std::shared_ptr<cCodeEnv> shown) {
        w->catalogSwitcher().setEnvSource([shown](long) { return shown; });
        w->SetNewCatalog(id);
    }
    widgets::GridControl& grid() { return *w->jsgxMain(); }
    widgets::Tool* tool(const char* id) { return w->tlbMain()->tool(QLatin1String(id)); }
    QString cell(int row, const char* column) {
        return grid().rowData(row).value(grid().column(QLatin1String(column))->index()).toString();
    }
    QString lastUsedView() { return cat.scalar(QStringLiteral("SELECT qzViewId FROM qzGroupUsersViewsLastUsed")); }
    QString storedLayout(qint32 view) {
        return cat.scalar(QStringLiteral("SELECT CASE WHEN qzLayout IS NULL THEN 'none' ELSE 'some' END FROM "
                                         "qzUserConfigCatalogViews WHERE qzViewId = %1")
                              .arg(view));
    }

    // Opens catalog 12 with these generator rights and checks what the grid allows.
    void expectRights(const char* allowDelete, const char* displayOnly, bool deletes);

    gridtest::Catalog cat;
    std::function<void(widgets::GridControl&)> shapeLayout; // on the default layout, before it is stored
    CountingMain* w = nullptr;
    std::shared_ptr<cCodeEnv> env;
    qint32 tableView = 0, cardView = 0;
};

} // namespace

TEST_P(Activation, TheViewScriptOrdersOrReplacesTheRecordSource) {
    cat.catalogExtras[2] = QStringLiteral("SELECT * FROM Items");
    if (!open({command(1, "On_SelectView", "0", "DEFINE STRING s s = 'ORDER BY Name DESC' RETURN s")}))
        GTEST_SKIP() << cat.db->error().toStdString();
    show(12, env);
    EXPECT_EQ(w->currentView(), tableView);
    EXPECT_EQ(grid().tag(), QString::number(tableView));
    ASSERT_EQ(grid().recordCount(), 60);
    EXPECT_EQ(cell(1, "Name"), QStringLiteral("Item 060"));
    EXPECT_EQ(grid().row(), 1);
    QApplication::processEvents();
    shoot(w, QStringLiteral("mainwindow-catalog-view-loaded"));

    // A returned statement takes the record source's place.
    gridtest::Catalog other;
    other.catalogExtras[2] = QStringLiteral("SELECT * FROM Items");
    ASSERT_TRUE(other.open(
        GetParam(), 60, 15,
        {command(1, "On_SelectView", "0", "DEFINE STRING s s = 'SELECT * FROM Items WHERE Quantity > 45' RETURN s")}));
    viewtest::createViewTables(other);
    // The view has the columns of the one left, as the switch unloads the grid between them.
    viewtest::addView(other, QStringLiteral("T"), modMain::ViewLayoutBytes(grid()));
    // The window leaves for the start page and works on the other database from there.
    w->SetNewCatalog(0);
    w->connection().Close();
    w->connection().Open(other.db->connectionString());
    show(12, std::shared_ptr<cCodeEnv>(&other.env, [](cCodeEnv*) {}));
    EXPECT_EQ(grid().recordCount(), 5);
    w->close();
}

TEST_P(Activation, AViewChangeSavesTheViewLeftAndFollowsTheCatalogsPermissions) {
    cat.general[24] = QStringLiteral("False"); // no adding
    if (!open())
        GTEST_SKIP() << cat.db->error().toStdString();
    show(12, env);
    ASSERT_EQ(w->currentView(), tableView);
    EXPECT_FALSE(tool("ID_NEW")->isEnabled());
    EXPECT_TRUE(tool("ID_EDIT")->isEnabled());
    EXPECT_TRUE(tool("ID_GROUPBY")->isVisible());

    // Leaving the table view unchanged writes its last-used row, not its layout.
    tool("ID_CBOSTYLE")->setSelectedIndex(1);
    EXPECT_EQ(w->currentView(), cardView);
    EXPECT_EQ(lastUsedView(), QString::number(tableView));
    EXPECT_EQ(storedLayout(tableView), QStringLiteral("none"));
    EXPECT_EQ(grid().viewMode(), widgets::ViewCard);
    EXPECT_FALSE(tool("ID_GROUPBY")->isVisible());
    EXPECT_FALSE(tool("ID_EXPCOL")->isVisible());
    EXPECT_FALSE(tool("ID_SHOWGROUPBYBOX")->isEnabled());
    EXPECT_FALSE(tool("ID_NEW")->isEnabled());

    // With the layout changed the view left is written with its layout.
    w->setLayoutChanged(true);
    tool("ID_CBOSTYLE")->setSelectedIndex(0);
    EXPECT_EQ(storedLayout(cardView), QStringLiteral("some"));
    EXPECT_EQ(lastUsedView(), QString::number(cardView));

    // The view on show chosen again is saved and loaded again.
    w->setLayoutChanged(false);
    tool("ID_CBOSTYLE")->setSelectedIndex(0);
    EXPECT_EQ(lastUsedView(), QString::number(tableView));
    EXPECT_EQ(grid().recordCount(), 60);

    // An entry without a view saves the old one and leaves no columns.
    tool("ID_CBOSTYLE")->addEntry(QStringLiteral("None"), 0);
    tool("ID_CBOSTYLE")->setSelectedIndex(2);
    EXPECT_EQ(w->currentView(), 0);
    EXPECT_EQ(grid().columnCount(), 0);

    // No entry chosen: nothing is saved or loaded.
    tool("ID_CBOSTYLE")->setSelectedIndex(0);
    const int columns = grid().columnCount();
    cat.exec(QStringLiteral("DELETE FROM qzGroupUsersViewsLastUsed"));
    tool("ID_CBOSTYLE")->setSelectedIndex(-1);
    EXPECT_EQ(w->currentView(), 0);
    EXPECT_EQ(grid().columnCount(), columns);
    EXPECT_EQ(lastUsedView(), QString());
}

// The rights a catalog gives its grid, against stored view layouts that allow everything
// (as the program saved every main grid's layout before): each view is loaded, refreshed
// and filtered by each tab, and the Delete key is pressed on a row as a user does.
void Activation::expectRights(const char* allowDelete, const char* displayOnly, bool deletes) {
    cat.general[25] = QLatin1String(allowDelete);
    cat.general[35] = QLatin1String(displayOnly);
    cat.filters = {{QStringLiteral("All"), QString()}, {QStringLiteral("Low"), QStringLiteral("Quantity < 30")}};
    if (!open())
        GTEST_SKIP() << cat.db->error().toStdString();
    widgets::GridOptions& o = cat.grid->options();
    o.allowDelete = o.allowEdit = o.allowAddNew = true;
    ado::Recordset views;
    views.Open(QStringLiteral("SELECT * FROM qzUserConfigCatalogViews"), cat.conn, ado::adOpenKeyset,
               ado::adLockOptimistic);
    for (; !views.IsEOF(); views.MoveNext()) {
        views.Fields(QStringLiteral("qzLayout")).setValue(modMain::ViewLayoutBytes(*cat.grid));
        views.Update();
    }
    views.Close();
    // The window's own configuration object, which a refresh builds anew.
    env = modMain::GetCodeEnv(w->connection(), 12, false);
    ASSERT_NE(env, nullptr);
    show(12, env);
    const auto items = [this] { return cat.scalar(QStringLiteral("SELECT COUNT(*) FROM Items")).toLong(); };
    const bool editable = QLatin1String(displayOnly) != QLatin1String("True");
    int deleted = 0;
    const auto pressDelete = [&](const char* step) {
        SCOPED_TRACE(step);
        QAbstractItemView* view = nullptr;
        for (QAbstractItemView* v : grid().findChildren<QAbstractItemView*>())
            if (v->isVisible() && v->model() && v->model()->rowCount() > 0 && (!view || v->width() > view->width()))
                view = v;
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(grid().options().allowEdit, editable);
        const long before = items();
        view->setFocus();
        view->setCurrentIndex(view->model()->index(0, 0));
        view->selectionModel()->select(view->currentIndex(),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        if (deletes)
            qztest::dialogs().expectMsgBox(ui::vbYes);
        QTest::keyClick(view, Qt::Key_Delete);
        QApplication::processEvents();
        EXPECT_EQ(items(), before - (deletes ? 1 : 0));
        EXPECT_TRUE(qztest::dialogs().allAnswered());
        deleted += int(before - items());
    };
    for (int v : {0, 1}) {
        tool("ID_CBOSTYLE")->setSelectedIndex(v);
        pressDelete("view loaded");
        w->RefreshCatalog();
        pressDelete("refreshed");
        for (int tab : {2, 1}) {
            w->tabFilters()->setSelected(tab);
            QApplication::processEvents();
            pressDelete("filter tab clicked");
        }
    }
    EXPECT_EQ(items(), 60 - deleted);
    EXPECT_EQ(deleted, deletes ? 8 : 0);
    if (!deletes) {
        tool("ID_CBOSTYLE")->setSelectedIndex(0);
        shoot(w, QStringLiteral("mainwindow-rights-refused-%1").arg(adotest::engineName(GetParam())));
    }
}

TEST_P(Activation, NoViewLoadRefreshOrFilterTabLetsACatalogWithoutDeleteRightDelete) {
    expectRights("False", "False", false);
}

TEST_P(Activation, NoViewLoadRefreshOrFilterTabLetsADisplayOnlyGridEditOrDelete) {
    expectRights("True", "True", false);
}

TEST_P(Activation, ACatalogWithDeleteRightDeletesTheRowTheUserPicks) { expectRights("True", "False", true); }

// Switched to a view that groups or sorts its rows on a thread, a Cancel of that order shows
// the view left as it was: its entry in the view list, its columns and their widths, its
// filtered rows in its own order, its row and its pick-list texts. Let be, the view
// switched to shows in its order.
TEST_P(Activation, CancellingTheOrderOfAViewSwitchedToShowsTheViewLeft) {
    cat.filters = {{QStringLiteral("All"), QString()}, {QStringLiteral("Low"), QStringLiteral("Quantity < 30")}};
    if (!open())
        GTEST_SKIP() << cat.db->error().toStdString();
    const auto orderedView = [this](bool group) {
        widgets::GridControl g;
        g.setLayout(cat.grid->layout());
        if (group)
            g.addGroup(g.column(QStringLiteral("Active"))->index(), -1);
        else
            g.addSortKey(g.column(QStringLiteral("Price"))->index(), -1);
        return viewtest::addView(cat, QStringLiteral("T"), modMain::ViewLayoutBytes(g));
    };
    const qint32 grouped = orderedView(true), sorted = orderedView(false);
    Session().gdicUserViews.Remove(QStringLiteral("K12"));
    Session().gdicUserViews.Add(QVariant(QVariantList{12, tableView, QStringLiteral("Table"), cardView,
                                                      QStringLiteral("Cards"), grouped, QStringLiteral("Grouped"),
                                                      sorted, QStringLiteral("Sorted")}),
                                QStringLiteral("K12"));
    show(12, env);
    ASSERT_EQ(w->currentView(), tableView);
    widgets::GridControl& g = grid();
    // The view left as the user has it: the second tab, sorted by name going down, a column
    // made wider, the fourth row current.
    w->tabFilters()->setSelected(2);
    QApplication::processEvents();
    const int name = g.column(QStringLiteral("Name"))->index();
    const int colour = g.column(QStringLiteral("ColourId"))->index();
    g.addSortKey(name, -1);
    ASSERT_FALSE(g.arranging());
    g.column(name)->setWidth(3000);
    g.setRow(4);
    const auto picture = [&] {
        QStringList rows;
        for (int r = 1; r <= g.rowCount(); ++r)
            rows << g.rowData(r).cellText(name) + QLatin1Char('|') + g.rowData(r).cellText(colour);
        return rows;
    };
    const QStringList before = picture();
    ASSERT_EQ(before.size(), 39) << "the tab's filter";
    ASSERT_TRUE(before.first().startsWith(QStringLiteral("Item 060|Co-lo-ur "))) << before.first().toStdString();
    const QString current = g.rowData(4).cellText(name);
    const std::optional<ado::Recordset> rowsBefore = g.adoRecordset();
    widgets::Tool* list = tool("ID_CBOSTYLE");
    const auto entryShown = [list] { return list->entryData(list->selectedIndex()).toInt(); };

    g.setThreadRows(1);
    for (const qint32 view : {grouped, sorted}) {
        SCOPED_TRACE(view == grouped ? "grouped" : "sorted");
        list->setSelectedIndex(view == grouped ? 2 : 3);
        ASSERT_EQ(w->currentView(), view);
        ASSERT_TRUE(g.arranging()) << "the order is left to a thread";
        auto* cancel = g.findChild<QPushButton*>(QStringLiteral("cancelWork"));
        ASSERT_TRUE(cancel);
        cancel->click();
        EXPECT_FALSE(g.arranging());
        EXPECT_EQ(w->currentView(), tableView);
        EXPECT_EQ(g.tag(), QString::number(tableView));
        EXPECT_EQ(entryShown(), tableView);
        EXPECT_EQ(g.groupCount(), 0);
        ASSERT_EQ(g.sortKeyCount(), 1);
        EXPECT_EQ(g.sortKey(1).column, name);
        EXPECT_EQ(g.column(name)->width(), 3000);
        EXPECT_EQ(picture(), before);
        EXPECT_EQ(g.row(), 4);
        EXPECT_EQ(g.rowData(g.row()).cellText(name), current);
        EXPECT_TRUE(g.adoRecordset() == rowsBefore) << "the rows themselves, their filter with them";
        EXPECT_TRUE(tool("ID_GROUPBY")->isVisible());
    }

    list->setSelectedIndex(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !g.arranging(); }, 20000));
    EXPECT_EQ(w->currentView(), grouped);
    EXPECT_EQ(entryShown(), grouped);
    EXPECT_EQ(g.groupCount(), 1);
    EXPECT_EQ(g.rowData(1).rowType, widgets::RowGroupHeader);
    EXPECT_EQ(g.recordCount(), before.size()) << "the tab's filter on the view's rows";
    shoot(w, QStringLiteral("mainwindow-view-switch-grouped-%1").arg(adotest::engineName(GetParam())));

    // Left for a view in the plain order before its own order is on show, its order's work
    // ends with it: no work box stays over the rows.
    list->setSelectedIndex(0);
    list->setSelectedIndex(2);
    ASSERT_TRUE(g.arranging());
    list->setSelectedIndex(0);
    EXPECT_FALSE(g.arranging());
    QTest::qWait(500);
    EXPECT_FALSE(g.findChild<QWidget*>(QStringLiteral("work"))->isVisibleTo(&g));

    // Left before its own order was on show, the view left cannot be shown as it was: it is
    // loaded again, and the view switched to is not saved without its order.
    list->setSelectedIndex(2);
    ASSERT_TRUE(g.arranging());
    list->setSelectedIndex(3);
    ASSERT_TRUE(g.arranging());
    g.findChild<QPushButton*>(QStringLiteral("cancelWork"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->currentView() == grouped && !g.arranging(); }, 20000));
    EXPECT_EQ(entryShown(), grouped);
    EXPECT_EQ(g.groupCount(), 1);
    EXPECT_EQ(g.recordCount(), before.size());
    list->setSelectedIndex(0);
    ado::Recordset stored;
    stored.Open(QStringLiteral("SELECT qzLayout FROM qzUserConfigCatalogViews WHERE qzViewId = %1").arg(sorted),
                cat.conn, ado::adOpenKeyset, ado::adLockReadOnly);
    const std::optional<QString> text = widgets::layoutFromBytes(modMain::FieldValueToBytes(stored.Fields(0).Value()));
    widgets::GridLayout layout;
    ASSERT_TRUE(text && layout.fromJson(*text));
    EXPECT_EQ(layout.sortKeys.size(), 1u);
}

// F5 over a source the database no longer reads says so rather than passing stale rows off
// as fresh; once it reads again F5 shows it, also after a view load that could not read it.
TEST_P(Activation, RefreshOverASourceThatCannotBeReadSaysSoAndReadsItOnceItCan) {
    if (!open())
        GTEST_SKIP() << cat.db->error().toStdString();
    env = modMain::GetCodeEnv(w->connection(), 12, false); // the window's own, which F5 builds anew
    ASSERT_NE(env, nullptr);
    show(12, env);
    ASSERT_EQ(grid().recordCount(), 60);
    const auto refreshSays = [&](const char* step, const QString& start) {
        SCOPED_TRACE(step);
        qztest::dialogs().clear();
        if (!start.isEmpty())
            qztest::dialogs().expectMsgBox();
        w->RefreshCatalog();
        QApplication::processEvents();
        EXPECT_TRUE(qztest::dialogs().allAnswered());
        EXPECT_EQ(qztest::dialogs().messages().value(0).left(start.size()), start);
    };
    cat.exec("ALTER TABLE Items RENAME TO ItemsAway");
    refreshSays("the table gone", QStringLiteral("Refresh Catalog Error.\r"));
    EXPECT_EQ(grid().recordCount(), 60); // what it showed stays

    cat.exec("ALTER TABLE ItemsAway RENAME TO Items");
    cat.exec("DELETE FROM Items WHERE Id > 50");
    refreshSays("the table back", QString());
    EXPECT_EQ(grid().recordCount(), 50);

    // The other view's load cannot read the rows: F5 loads it again once they can be read.
    cat.exec("ALTER TABLE Items RENAME TO ItemsAway");
    qztest::dialogs().clear();
    qztest::dialogs().expectMsgBox();
    tool("ID_CBOSTYLE")->setSelectedIndex(1);
    QApplication::processEvents();
    EXPECT_TRUE(qztest::dialogs().messages().value(0).startsWith(QStringLiteral("Error getting recordset.")));
    EXPECT_EQ(grid().recordCount(), 0);
    cat.exec("ALTER TABLE ItemsAway RENAME TO Items");
    refreshSays("the view's load again", QString());
    EXPECT_EQ(grid().recordCount(), 50);
    EXPECT_EQ(w->currentView(), cardView);
}

TEST_P(Activation, TheButtonBarWaitsForTheToolbarAndAMissingCatalogOpensTheStartPage) {
    if (GetParam() != Engine::Sqlite)
        GTEST_SKIP() << "one engine is enough";
    if (!open())
        GTEST_SKIP() << cat.db->error().toStdString();
    auto* root = new QTreeWidgetItem(w->tvwCatalog());
    root->setData(0, Qt::UserRole, QStringLiteral("K0"));
    auto* node = new QTreeWidgetItem(root);
    node->setData(0, Qt::UserRole, QStringLiteral("K12"));
    // The catalogs the window may open, as the start's tree fill registers them.
    w->catalogSwitcher().add(0, root, QStringLiteral("K0"), 0);
    w->catalogSwitcher().add(12, node, QStringLiteral("K12"), 1);
    EXPECT_TRUE(w->CatalogNodeExists(12));
    EXPECT_FALSE(w->CatalogNodeExists(99));

    w->setToolbarEnabled(false);
    w->jsbbMain_ButtonClick(QStringLiteral("K12"));
    EXPECT_EQ(w->tvwCatalog()->currentItem(), nullptr);
    // A start-page report still being processed holds the bar too.
    w->setToolbarEnabled(true);
    auto* viewer = new ReportViewer(w->txpicMainFg());
    viewer->setReportSource(std::make_shared<reports::StoredReport>());
    viewer->setBusy(true);
    qztest::dialogs().expectMsgBox();
    w->jsbbMain_ButtonClick(QStringLiteral("K12"));
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{QStringLiteral("Processing - please wait")});
    EXPECT_EQ(w->tvwCatalog()->currentItem(), nullptr);
    viewer->setBusy(false);
    // This bare node has no button in the bar: the switch says so.
    qztest::dialogs().expectMsgBox();
    w->jsbbMain_ButtonClick(QStringLiteral("K12"));
    EXPECT_EQ(w->tvwCatalog()->currentItem(), node);

    w->hide();
    w->SelectCatalogNode(99, true);
    EXPECT_EQ(w->currentCatalog(), 0);
    EXPECT_TRUE(w->isVisible());
}

TEST_P(Activation, TheDirectStartOpensTheRecordFormAndNeverTheWindow) {
    if (!open())
        GTEST_SKIP() << cat.db->error().toStdString();
    modMain::SetRecordFormFactory([] { return new SeenForm; });
    w->hide();
    SessionState& s = Session();
    s.gbInteractive = false;
    s.gstrStartCatalog = QStringLiteral("12");
    s.gstrStartKey = QStringLiteral("ID=3");
    w->ShowOrOpenDirect();
    EXPECT_EQ(g_opened, QList<int>{3});
    EXPECT_FALSE(w->isVisible());

    // A condition that finds two rows opens nothing, with the launcher's message.
    s.gstrStartKey = QStringLiteral("ID>0 AND ID<3");
    qztest::dialogs().expectMsgBox();
    w->ShowOrOpenDirect();
    EXPECT_EQ(g_opened, QList<int>{3});
    EXPECT_TRUE(qztest::dialogs().messages().value(0).startsWith(QStringLiteral("Error Finding Row:")));

    // "-A" that is no Boolean counts as False; a true one adds whatever "-E" says.
    s.gstrStartAdd = QStringLiteral("perhaps");
    s.gstrStartKey = QStringLiteral("ID=5");
    w->ShowOrOpenDirect();
    s.gstrStartAdd = QStringLiteral("True");
    s.gstrStartKey = QStringLiteral("anything");
    w->ShowOrOpenDirect();
    EXPECT_EQ(g_opened, (QList<int>{3, 5, 0}));
    EXPECT_FALSE(w->isVisible());

    // A catalog by name shows the window modal.
    s.gstrStartCatalog = QStringLiteral("abc");
    bool modal = false;
    QTimer::singleShot(0, [&] {
        modal = QApplication::activeModalWidget() == w;
        w->close();
    });
    w->ShowOrOpenDirect();
    EXPECT_TRUE(modal);
}

TEST_P(Activation, ARecordUpdateBringsGridFilterAndScheduleUpToDate) {
    cat.catalogExtras[6] = QStringLiteral("1"); // schedule settings
    if (!open())
        GTEST_SKIP() << cat.db->error().toStdString();
    auto link = std::make_unique<RecordingLink>();
    RecordingLink* seen = link.get();
    w->setScheduleLink(std::move(link));
    show(12, env);
    EXPECT_EQ(seen->loads, 1) << "a catalog switch fills the schedule afresh";
    EXPECT_EQ(seen->rebuilds, 0);

    // A form of another catalog changes nothing here.
    show(13, env);
    const int loads = seen->loads;
    w->OnRecordUpdate(grid().rowBookmark(2), false, false, &grid(), &cat.env);
    EXPECT_EQ(seen->updates + seen->adds + seen->rebuilds, 0);
    EXPECT_EQ(seen->loads, loads);

    show(12, env);
    // A change of a row the grid finds: the row and its appointment; no filter again.
    cat.exec(QStringLiteral("UPDATE Items SET Name = 'Changed' WHERE Id = 4"));
    w->OnRecordUpdate(grid().rowBookmark(4), false, false, &grid(), &cat.env);
    EXPECT_EQ(seen->updates, 1);
    EXPECT_EQ(grid().row(), 4);
    EXPECT_EQ(grid().recordCount(), 60);
    // A row the grid cannot find again, and a deleted one, rebuild the schedule.
    w->OnRecordUpdate(999999.0, false, false, &grid(), &cat.env);
    EXPECT_EQ(seen->rebuilds, 1);
    w->OnRecordUpdate(grid().rowBookmark(2), false, true, &grid(), &cat.env);
    EXPECT_EQ(seen->rebuilds, 2);
    w->OnRecordUpdate(grid().rowBookmark(2), true, false, &grid(), &cat.env);
    EXPECT_EQ(seen->adds, 1);

    // The find run is applied again, never a value typed into the bar since and not run (it
    // may be half typed): that stays in its box, unsaid, even where it is no value of the field.
    tool("ID_FINDBUTTON")->setChecked(1);
    tool("ID_FINDFIELD")->addEntry(QStringLiteral("Name"), 1);
    tool("ID_FINDFIELD")->addEntry(QStringLiteral("Quantity"), 2);
    tool("ID_FINDFIELD")->setSelectedIndex(tool("ID_FINDFIELD")->entryCount() - 2);
    tool("ID_FINDOPERATOR")->addEntry(QStringLiteral("="));
    tool("ID_FINDOPERATOR")->setSelectedIndex(tool("ID_FINDOPERATOR")->entryCount() - 1);
    tool("ID_FINDVALUE")->setText(QStringLiteral("Item 00"));
    w->OnRecordUpdate(grid().rowBookmark(1), false, false, &grid(), &cat.env);
    EXPECT_EQ(grid().recordCount(), 60) << "nothing was found yet";
    EXPECT_TRUE(tool("ID_FINDVALUE")->textPending()) << "the bar shows a value not in force as such";
    tool("ID_FINDVALUE")->setText(QStringLiteral("Item 007"));
    w->FindNext();
    ASSERT_EQ(grid().recordCount(), 1);
    EXPECT_FALSE(tool("ID_FINDVALUE")->textPending()) << "the value found by";
    cat.exec(QStringLiteral("UPDATE Items SET Quantity = 12 WHERE Id = 7"));
    const struct {
        const char* field; // as selected in the bar
        const char* typed;
    } typedSince[] = {{"Name", "Item 00"}, {"Quantity", "twelve"}};
    for (const auto& t : typedSince) {
        tool("ID_FINDFIELD")->setText(QLatin1String(t.field));
        tool("ID_FINDVALUE")->setText(QLatin1String(t.typed));
        const int updates = seen->updates;
        w->OnRecordUpdate(grid().rowBookmark(1), false, false, &grid(), &cat.env);
        EXPECT_EQ(grid().recordCount(), 1) << t.typed;
        EXPECT_EQ(grid().row(), 1) << t.typed;
        EXPECT_EQ(tool("ID_FINDVALUE")->text(), QLatin1String(t.typed));
        EXPECT_TRUE(tool("ID_FINDVALUE")->textPending()) << t.typed;
        EXPECT_EQ(seen->updates, updates + 1) << "the record's appointment follows it";
        EXPECT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join('|').toStdString();
    }
}

TEST_P(Activation, ARowIsCheckedBeforeItIsWritten) {
    if (!open({command(1, "On_ValidateChange", "", "DEFINE STRING s s = 'Not today' RETURN s")}))
        GTEST_SKIP() << cat.db->error().toStdString();
    cat.exec(QStringLiteral("UPDATE Items SET Quantity = 120 WHERE Id = 3"));
    show(12, env);
    grid().column(QStringLiteral("Name"))->setEditType(widgets::EditTextBox);
    const int name = grid().column(QStringLiteral("Name"))->index();
    grid().setRow(3);

    // The row is checked as it is written, when it is left: a value put into it waits.
    // An empty must-input field alone is told: neither the range nor the script run.
    EXPECT_TRUE(grid().setCurrentValue(name, QString()));
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty());
    qztest::dialogs().expectMsgBox();
    EXPECT_FALSE(grid().updatePendingEdit());
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{QStringLiteral("Name Is Required.")});
    EXPECT_EQ(cat.scalar(QStringLiteral("SELECT Name FROM Items WHERE Id = 3")), QStringLiteral("Item 003"));

    // The range, then the catalog's script refuse in turn. A row refused as it is left for
    // another stays current with what was typed, until Escape takes it back.
    qztest::dialogs().clear();
    qztest::dialogs().expectMsgBox();
    EXPECT_TRUE(grid().setCurrentValue(name, QStringLiteral("Three")));
    grid().setRow(4);
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{QStringLiteral("Quantity Is Out Of Range. (1 - 99)")});
    EXPECT_EQ(cat.scalar(QStringLiteral("SELECT Name FROM Items WHERE Id = 3")), QStringLiteral("Item 003"));
    EXPECT_EQ(grid().row(), 3);
    EXPECT_EQ(grid().rowData(3).cellText(name), QStringLiteral("Three"));
    QTest::keyClick(grid().tableView(), Qt::Key_Escape);
    EXPECT_FALSE(grid().rowChangePending());
    grid().setRow(4);
    ASSERT_EQ(grid().row(), 4);
    qztest::dialogs().clear();
    qztest::dialogs().expectMsgBox();
    EXPECT_TRUE(grid().setCurrentValue(name, QStringLiteral("Four")));
    EXPECT_FALSE(grid().updatePendingEdit());
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{QStringLiteral("Not today")});
    EXPECT_EQ(cat.scalar(QStringLiteral("SELECT Name FROM Items WHERE Id = 4")), QStringLiteral("Item 004"));

    // A typed value not in a pick list is refused only when its entry enforces.
    bool refuse = true;
    emit grid().notInList(grid().column(QStringLiteral("ColourId"))->index(), 99, &refuse);
    EXPECT_FALSE(refuse);
    cat.env.DDAddNext(QStringLiteral("Quantity"), 30, 1, 1, QStringLiteral("SELECT Id FROM Colours"), true, QString(),
                      0, false, gridtest::pickColumn(QStringLiteral("Id"), QStringLiteral("N")));
    emit grid().notInList(grid().column(QStringLiteral("Quantity"))->index(), 99, &refuse);
    EXPECT_TRUE(refuse);
}

TEST_P(Activation, HeaderClicksSortAndGroupChangesHideAndShowTheColumn) {
    if (GetParam() != Engine::Sqlite)
        GTEST_SKIP() << "one engine is enough";
    if (!open())
        GTEST_SKIP() << cat.db->error().toStdString();
    show(12, env);
    const int quantity = grid().column(QStringLiteral("Quantity"))->index();
    const int name = grid().column(QStringLiteral("Name"))->index();
    grid().layout().sortKeys = {{name, 1}, {quantity, 1}};
    w->setLayoutChanged(false);
    emit grid().columnHeaderClick(quantity);
    ASSERT_EQ(grid().sortKeyCount(), 1);
    EXPECT_EQ(grid().sortKey(1).order, -1);
    EXPECT_TRUE(w->layoutChanged());
    emit grid().columnHeaderClick(quantity);
    EXPECT_EQ(grid().sortKey(1).order, 1);
    const int price = grid().column(QStringLiteral("Price"))->index();
    emit grid().columnHeaderClick(price);
    ASSERT_EQ(grid().sortKeyCount(), 1);
    EXPECT_EQ(grid().sortKey(1).column, price);
    EXPECT_EQ(grid().sortKey(1).order, 1);

    grid().options().frozenColumns = 2;
    emit grid().groupChange(name, 0);
    EXPECT_FALSE(grid().column(name)->visible());
    emit grid().groupChange(name, 1);
    EXPECT_TRUE(grid().column(name)->visible());
    // Beyond the locked columns too: a grouping taken away leaves its column in the grid.
    emit grid().groupChange(quantity, 0);
    EXPECT_FALSE(grid().column(quantity)->visible());
    emit grid().groupChange(quantity, 1);
    EXPECT_TRUE(grid().column(quantity)->visible());
}

TEST_P(Activation, TheCustomEditorsOpenOnTheCellsValueAndWriteItBack) {
    if (!open())
        GTEST_SKIP() << cat.db->error().toStdString();
    cat.exec(QStringLiteral("UPDATE Items SET Colour = NULL, Secret = NULL WHERE Id = 2"));
    show(12, env);
    const int colour = grid().column(QStringLiteral("Colour"))->index();
    const int secret = grid().column(QStringLiteral("Secret"))->index();
    grid().column(colour)->setEditType(widgets::EditCustom);
    grid().column(secret)->setEditType(widgets::EditCustom);
    TnColorCombo::ColorCombo* picker = w->cboColorPicker();
    QLineEdit* password = w->fpTxtPassword();

    grid().setRow(2);
    grid().setCol(colour);
    ASSERT_TRUE(grid().editCurrentCell());
    EXPECT_EQ(picker->property("Tag").toString(), QStringLiteral("Y"));
    EXPECT_EQ(picker->Color(), 0);
    EXPECT_TRUE(picker->isVisible());
    EXPECT_FALSE(picker->AllowAutomatic());
    EXPECT_EQ(picker->AutomaticText(), QStringLiteral("Auto"));
    QApplication::processEvents();
    shoot(w, QStringLiteral("mainwindow-colour-picker-over-cell"));
    picker->setColor(0x00FF00);
    grid().endCustomEdit(true);
    EXPECT_FALSE(picker->isVisible());
    // The row shows the colour; it is written with the row.
    EXPECT_TRUE(grid().rowChangePending());
    EXPECT_EQ(cat.scalar(QStringLiteral("SELECT Colour FROM Items WHERE Id = 2")), QString());

    grid().setCol(secret);
    ASSERT_TRUE(grid().editCurrentCell());
    EXPECT_EQ(password->property("Tag").toString(), QStringLiteral("Y"));
    EXPECT_EQ(picker->property("Tag").toString(), QString());
    EXPECT_EQ(password->text(), QString());
    EXPECT_TRUE(password->isVisible());
    password->setText(QStringLiteral("hush"));
    grid().endCustomEdit(true);
    ASSERT_TRUE(grid().updatePendingEdit());
    EXPECT_EQ(cat.scalar(QStringLiteral("SELECT Colour FROM Items WHERE Id = 2")), QStringLiteral("65280"));
    EXPECT_EQ(cat.scalar(QStringLiteral("SELECT Secret FROM Items WHERE Id = 2")), QStringLiteral("hush"));

    // Rows dragged out carry the display texts: the password as stars.
    grid().setRow(1);
    grid().tableView()->selectionModel()->select(grid().tableView()->model()->index(1, 0),
                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
    std::unique_ptr<QMimeData> data(
        grid().tableView()->model()->mimeData(grid().tableView()->selectionModel()->selectedRows()));
    emit grid().dragData(data.get());
    const QStringList lines = data->text().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].contains(QStringLiteral("****"))) << lines[1].toStdString();
    EXPECT_FALSE(lines[1].contains(QStringLiteral("hush")));
    Qt::DropActions allowed = Qt::CopyAction | Qt::MoveAction;
    emit grid().dragStart(&allowed);
    EXPECT_EQ(allowed, Qt::CopyAction);
}

TEST_P(Activation, KeysClicksAndTheSelectionCount) {
    if (GetParam() != Engine::Sqlite)
        GTEST_SKIP() << "one engine is enough";
    if (!open())
        GTEST_SKIP() << cat.db->error().toStdString();
    qint64 now = 10000;
    w->setMillisecondClock([&now] { return now; });
    show(12, env);
    const int name = grid().column(QStringLiteral("Name"))->index();
    grid().column(name)->setEditType(widgets::EditTextBox);

    // F2 edits with all the text selected; Ctrl+F2 passes unchanged.
    grid().setRow(3);
    grid().setCol(name);
    int key = 113;
    emit grid().beforeKeyDown(&key, 0);
    EXPECT_EQ(key, 0);
    ASSERT_TRUE(grid().editPending());
    auto* editor = qobject_cast<QLineEdit*>(grid().tableView()->indexWidget(grid().tableView()->currentIndex()));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->selectedText(), QStringLiteral("Item 003"));
    key = 113;
    emit grid().beforeKeyDown(&key, 2);
    EXPECT_EQ(key, 113);

    // A click 0.4 s after the cell changed, editing with nothing typed, opens the record.
    grid().clearSelection();
    grid().setRow(5);
    grid().setCol(name);
    grid().tableView()->selectionModel()->select(grid().tableView()->currentIndex(),
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ASSERT_TRUE(grid().editCurrentCell());
    now += 400;
    emit grid().click();
    EXPECT_EQ(w->editAsked, 1);
    now += 200;
    emit grid().click();
    EXPECT_EQ(w->editAsked, 1);
    emit grid().dblClick();
    EXPECT_EQ(w->editAsked, 2);
    grid().endCustomEdit(false);

    // Up moves a row up in table view; Down becomes Enter; in card view both pass.
    grid().tableView()->closePersistentEditor(grid().tableView()->currentIndex());
    key = 38;
    emit grid().beforeKeyDown(&key, 0);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(grid().row(), 4);
    key = 40;
    emit grid().beforeKeyDown(&key, 0);
    EXPECT_EQ(key, 13);
    grid().setViewMode(widgets::ViewCard);
    for (int k : {38, 40}) {
        key = k;
        emit grid().beforeKeyDown(&key, 0);
        EXPECT_EQ(key, k);
    }
    grid().setViewMode(widgets::ViewTable);

    // The status text of a selection.
    grid().tableView()->selectAll();
    EXPECT_EQ(w->StatusBarMain()->text(QStringLiteral("Status")), QStringLiteral("60 items selected."));
    grid().clearSelection();
    EXPECT_EQ(w->StatusBarMain()->text(QStringLiteral("Status")), QString());

    // A printed page's footer carries its number and the page count.
    emit grid().beforePrintPage(2, 7);
    EXPECT_EQ(grid().printFooterPart(3), QStringLiteral("2 / 7"));
}

TEST_P(Activation, PaintingShowsNoBoxAndPrintedPagesAreNumbered) {
    if (GetParam() != Engine::Sqlite)
        GTEST_SKIP() << "one engine is enough";
    if (!open())
        GTEST_SKIP() << cat.db->error().toStdString();
    show(12, env);
    // Notes holds no formula: calculating it fails while the grid paints.
    const int notes = grid().column(QStringLiteral("Notes"))->index();
    grid().column(notes)->setCalculated(true);
    grid().grab();
    EXPECT_TRUE(qztest::dialogs().calls().isEmpty());
    EXPECT_EQ(grid().rowData(1).cellText(notes), QString());
    const QString status = w->StatusBarMain()->text(QStringLiteral("Status"));
    EXPECT_TRUE(status.startsWith(QStringLiteral("Error in expression: "))) << status.toStdString();

    QList<QPair<int, int>> pages;
    QObject::connect(&grid(), &widgets::GridControl::beforePrintPage,
                     [&pages](int page, int count) { pages << qMakePair(page, count); });
    QTemporaryDir dir;
    ASSERT_TRUE(grid().exportPdf(dir.filePath(QStringLiteral("grid.pdf")), {}));
    ASSERT_GE(pages.size(), 2);
    EXPECT_EQ(pages.first(), qMakePair(1, int(pages.size())));
    EXPECT_EQ(pages.last(), qMakePair(int(pages.size()), int(pages.size())));
    EXPECT_EQ(grid().printFooterPart(3), QStringLiteral("%1 / %1").arg(pages.size()));
}

// A large catalog with a row-format rule and a calculated column shows its first page from
// the rows read first, formatted and calculated, while its last row is still on its way;
// once the last is in, it is formatted and calculated as well.
TEST_P(Activation, ALargeCatalogPaintsItsFirstPageBeforeItsLastRow) {
    const bool pg = GetParam() == Engine::Postgres;
    // Ids 1 to 12,000 at once and id 12,030 (Quantity 31) well after them: long enough after
    // that a sanitized build on a busy machine still checks the first page before it.
    cat.catalogExtras[2] = pg ? QStringLiteral("SELECT * FROM Items WHERE Id <= 12000 OR (Id = 12030 AND "
                                               "(SELECT true FROM pg_sleep(8)))")
                              : QStringLiteral("SELECT * FROM Items WHERE Id <= 12000 OR (Id = 12030 AND NOT EXISTS "
                                               "(SELECT 1 FROM Items b, Items c WHERE c.Id <= 2000 AND "
                                               "b.Id + c.Id = -1))");
    cat.catalogExtras[18] = QStringLiteral("Rows");
    cat.rules = {gridtest::rowFormatRule(1, QStringLiteral("{{Quantity}}"), QStringLiteral(">"),
                                         QStringLiteral("25"))};
    cat.fieldExtras[9][14] = QStringLiteral("A"); // Notes holds the formula as plain text
    shapeLayout = [](widgets::GridControl& g) { g.column(QStringLiteral("Notes"))->setCalculated(true); };
    if (!open({}, 0))
        GTEST_SKIP() << cat.db->error().toStdString();
    cat.exec(pg ? QStringLiteral("INSERT INTO Items (Name, Quantity, Price, Active, Notes) SELECT 'Item ' || i, "
                                 "i % 50 + 1, i * 1.5, TRUE, '{{Quantity}}*2' FROM generate_series(1, 12030) AS i")
                : QStringLiteral("WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r WHERE i < 12030) "
                                 "INSERT INTO Items (Name, Quantity, Price, Active, Notes) SELECT 'Item ' || i, "
                                 "i % 50 + 1, i * 1.5, 1, '{{Quantity}}*2' FROM r"));
    show(12, env);
    ASSERT_TRUE(grid().rowsArriving());
    EXPECT_GE(grid().recordCount(), pg ? 1000 : 10000); // PostgreSQL's open: the cursor's first fetch
    EXPECT_LE(grid().recordCount(), 12000);
    EXPECT_EQ(grid().row(), 1);
    grid().grab();
    const int notes = grid().column(QStringLiteral("Notes"))->index();
    const int quantity = grid().column(QStringLiteral("Quantity"))->index();
    // Id n has Quantity n % 50 + 1; the last row at hand may lie beyond those the open read.
    const int atHand = grid().recordCount();
    for (const int row : {1, 29, atHand}) {
        SCOPED_TRACE(row);
        const widgets::GridRowData d = grid().rowData(row);
        const int q = row % 50 + 1;
        ASSERT_EQ(d.value(quantity).toInt(), q);
        EXPECT_EQ(d.rowStyle, q > 25 ? QStringLiteral("Style1") : QStringLiteral("Default"));
        EXPECT_EQ(d.cellText(notes), QString::number(q * 2));
    }
    EXPECT_TRUE(grid().adoRecordset()->RowsArriving()) << "the first page waited for the last row";
    shoot(w, QStringLiteral("mainwindow-catalog-rows-arriving"));

    grid().waitForRows();
    EXPECT_FALSE(grid().rowsArriving());
    ASSERT_EQ(grid().recordCount(), 12001);
    const widgets::GridRowData last = grid().rowData(12001);
    EXPECT_EQ(last.value(quantity).toInt(), 31);
    EXPECT_EQ(last.rowStyle, QStringLiteral("Style1"));
    EXPECT_EQ(last.cellText(notes), QStringLiteral("62"));
    EXPECT_EQ(grid().rowData(12000).cellText(notes), QStringLiteral("2")); // id 12,000: Quantity 1

    // Another view chosen while the rows arrive: the view left is saved without waiting for
    // its last row, which is never read.
    tool("ID_CBOSTYLE")->setSelectedIndex(1);
    ASSERT_TRUE(grid().rowsArriving());
    const ado::Recordset left = *grid().adoRecordset();
    tool("ID_CBOSTYLE")->setSelectedIndex(0);
    EXPECT_FALSE(left.RowsArriving());
    EXPECT_LE(left.RecordCount(), 12000);
    EXPECT_TRUE(grid().rowsArriving());
    EXPECT_EQ(lastUsedView(), QString::number(cardView)); // waits for the rows on the connection
    w->close();
}

// A catalog whose SQL has a sub-select column (a type the engine tells only by its values
// on SQLite) shows its first page while its last row is on its way, and the window's event
// loop runs meanwhile, the status bar counting the rows read.
TEST_P(Activation, ACatalogWithASubSelectColumnShowsItsFirstPageWhileTheWindowRuns) {
    const bool pg = GetParam() == Engine::Postgres;
    const QString near = QStringLiteral("(SELECT COUNT(*) FROM Items b WHERE b.Id <= Items.Id AND b.Id > Items.Id - 3)");
    cat.catalogExtras[2] =
        QStringLiteral("SELECT Items.*, %1 AS Near FROM Items WHERE Id <= 12000 OR (Id = 12030 AND %2)")
            .arg(near, pg ? QStringLiteral("(SELECT true FROM pg_sleep(3))")
                          : QStringLiteral("NOT EXISTS (SELECT 1 FROM Items b, Items c WHERE c.Id <= 6000 AND "
                                           "b.Id + c.Id = -1)"));
    cat.catalogExtras[18] = QStringLiteral("Rows");
    if (!open({}, 0))
        GTEST_SKIP() << cat.db->error().toStdString();
    cat.exec(pg ? QStringLiteral("INSERT INTO Items (Name, Quantity, Price, Active) SELECT 'Item ' || i, i % 50, i, "
                                 "TRUE FROM generate_series(1, 12030) AS i")
                : QStringLiteral("WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r WHERE i < 12030) "
                                 "INSERT INTO Items (Name, Quantity, Price, Active) SELECT 'Item ' || i, i % 50, i, 1 "
                                 "FROM r"));
    show(12, env);
    ASSERT_TRUE(grid().rowsArriving()) << "the open read every row";
    EXPECT_GE(grid().recordCount(), pg ? 1000 : 10000); // PostgreSQL's open: the cursor's first fetch
    EXPECT_LE(grid().recordCount(), 12000);
    grid().grab();
    const std::optional<ado::Recordset> rs = grid().adoRecordset();
    ASSERT_TRUE(rs);
    ado::Recordset first = rs->CloneArriving();
    for (const auto& [id, count] : {std::pair{1, 1}, {2, 2}, {9, 3}}) {
        SCOPED_TRACE(id);
        first.setAbsolutePosition(id);
        EXPECT_EQ(first.Fields(QStringLiteral("Near")).Value().toInt(), count);
    }
    const QString status = QStringLiteral("Status");
    EXPECT_TRUE(w->StatusBarMain()->text(status).startsWith(QStringLiteral("Reading records... ")))
        << w->StatusBarMain()->text(status).toStdString();

    // The event loop turns while the rest arrive, the count in the status bar growing.
    int turns = 0;
    QStringList counts;
    QTimer turn;
    turn.setInterval(5);
    QObject::connect(&turn, &QTimer::timeout, [&] {
        ++turns;
        const QString text = w->StatusBarMain()->text(status);
        if (counts.isEmpty() || counts.last() != text)
            counts << text;
    });
    QEventLoop loop;
    QObject::connect(&grid(), &widgets::GridControl::arrivingChanged, &loop, [&](bool arriving) {
        if (!arriving)
            loop.quit();
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    turn.start();
    if (grid().rowsArriving())
        loop.exec();
    turn.stop();
    EXPECT_FALSE(grid().rowsArriving());
    EXPECT_GE(turns, 3) << "the window stood still while the rows arrived";
    ASSERT_EQ(grid().recordCount(), 12001);
    EXPECT_EQ(w->StatusBarMain()->text(status), QLocale().toString(12001) + QStringLiteral(" records."));
    ASSERT_FALSE(counts.isEmpty());
    EXPECT_TRUE(counts.first().startsWith(QStringLiteral("Reading records... "))) << counts.first().toStdString();
    ado::Recordset last = *grid().adoRecordset();
    last.MoveLast();
    EXPECT_EQ(last.Fields(QStringLiteral("Id")).Value().toInt(), 12030);
    EXPECT_EQ(last.Fields(QStringLiteral("Near")).Value().toInt(), 3);
    w->close();
}

TEST_P(Activation, PickedDatesAreClampedToTheSchedule) {
    if (GetParam() != Engine::Sqlite)
        GTEST_SKIP() << "one engine is enough";
    if (!open())
        GTEST_SKIP() << cat.db->error().toStdString();
    Schedule* sched = w->SchedMain();
    sched->InitProperties();
    sched->setViewMode(1);
    sched->resize(900, 600);
    const double first = vb::DateToSerial(QDateTime(QDate(2026, 3, 2), QTime(0, 0)));
    sched->SetMinMaxDate(first, first + 60);
    w->datSelect()->setValue(QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
    w->GoToPickedDate();
    EXPECT_EQ(w->datSelect()->value().toDateTime().date(), vb::SerialToDate(sched->GetFirstVisibleDay()).date());
    EXPECT_EQ(sched->GetFirstVisibleDay(), first) << "a day before the range shows its first day";
}

INSTANTIATE_TEST_SUITE_P(Engines, Activation, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         [](const auto& info) { return adotest::engineName(info.param).toStdString(); });
