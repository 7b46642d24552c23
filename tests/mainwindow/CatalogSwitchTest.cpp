// Moving between catalogs and the start page: filter tabs, the view tools, the find bar
// preset of a start-page link, the tree and bar, the title and schedule panes, and
// opening record forms from the grid. Catalogs are built by the catalog build.
// Runs on SQLite and on the PostgreSQL of scripts/services.
#include "../platform/ado/AdoTestDatabase.h"
#include "LogOnFixture.h"
#include "catalog/ConfigDatabase.h"
#include "catalog/cCodeEnv.h"
#include "catalog/seed/CreateDatabase.h"
#include "catalog/UserPasswords.h"
#include "core/BrandingInfo.h"
#include "controls/schedule/Schedule.h"
#include "core/CommandLine.h"
#include "core/SessionState.h"
#include "core/StartUp.h"
#include "grid/FilterBuilding.h"
#include "mainwindow/frmMain.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/DateTime.h"
#include "platform/widgets/buttonbar/ButtonBar.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/inputs/DateTimePicker.h"
#include "platform/widgets/panes/PaneHost.h"
#include "platform/widgets/statusbar/PanelStatusBar.h"
#include "platform/widgets/tabs/TabStrip.h"
#include "platform/widgets/toolbar/ToolbarManager.h"
#include "platform/win/Registry.h"
#include "support/GridPicture.h"
#include "support/TestSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

void catalogSwitchShoot(QWidget* w, const QString& name) {
    QDir().mkpath(QStringLiteral(QZ_SCREENSHOT_DIR));
    w->grab().save(QStringLiteral(QZ_SCREENSHOT_DIR "/%1.png").arg(name));
}

const char* const kViewTools[] = {"ID_CBOSTYLE",     "ID_FINDBUTTON",    "ID_SHOWGROUPBYBOX", "ID_PRINT",
                                  "ID_PRINTPREVIEW", "ID_PRINTSELECTED", "ID_PAGESETUP",      "ID_FLDSHOW",
                                  "ID_SORT",         "ID_GROUPBY",       "ID_FORMAT",         "ID_EXPCOL",
                                  "ID_SUMMARY",      "ID_SHOWSCHED"};

class CatalogSwitch : public qztest::LogOnEngineTest {
protected:
    static QTreeWidgetItem* node(frmMain* w, const QString& key) {
        for (QTreeWidgetItemIterator it(w->tvwCatalog()); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toString() == key)
                return *it;
        return nullptr;
    }
    static void open(frmMain* w, const char* key) {
        QTreeWidgetItem* n = node(w, QLatin1String(key));
        ASSERT_NE(n, nullptr) << key;
        w->tvwCatalog_NodeClick(n);
        QApplication::processEvents();
    }
    static QStringList captions(widgets::TabStrip* tabs) {
        QStringList out;
        for (int i = 1; i <= tabs->count(); ++i)
            out << tabs->caption(i);
        return out;
    }
    static bool toolVisible(frmMain* w, const char* id) { return w->tlbMain()->tool(QLatin1String(id))->isVisible(); }
    // The find value in the catalog's last-used rows, one per row.
    QStringList lastUsed(long catalog) const {
        ado::Connection c;
        c.Open(m_db->connectionString());
        ado::Recordset rs = c.Execute(
            QStringLiteral("SELECT qzFilterValue FROM qzGroupUsersViewsLastUsed WHERE qzCatalogId = %1").arg(catalog));
        QStringList values;
        for (; !rs.IsEOF(); rs.MoveNext())
            values << rs.Fields(0).Value().toString();
        return values;
    }
};

} // namespace

TEST_P(CatalogSwitch, FilterTabsFollowTheCatalogOnShowAndTheStartPageHasNone) {
    frmMain* w = logOn();
    ASSERT_NE(w, nullptr);
    open(w, "K12");
    EXPECT_EQ(w->currentCatalog(), 12);
    EXPECT_EQ(captions(w->tabFilters()), QStringList({"North", "South", "A names"}));
    EXPECT_TRUE(w->tabFilters()->isVisible());
    EXPECT_EQ(w->lblfront()->text(), node(w, "K12")->text(0));
    EXPECT_EQ(w->jsbbMain()->pressed(), QStringLiteral("K12"));
    EXPECT_TRUE(toolVisible(w, "ID_NEW"));
    EXPECT_TRUE(toolVisible(w, "ID_EDIT"));
    EXPECT_TRUE(w->isReady());
    catalogSwitchShoot(w, QStringLiteral("mainwindow-catalog-filter-tabs"));

    open(w, "K14");
    EXPECT_EQ(captions(w->tabFilters()), QStringList({"East", "West"}));

    open(w, "K0");
    EXPECT_EQ(w->currentCatalog(), 0);
    // The start page takes the grid's pane back at once, not at the next resize.
    EXPECT_TRUE(w->SSSplitter()->hasPane(QStringLiteral("StartUp")));
    EXPECT_FALSE(w->SSSplitter()->hasPane(QStringLiteral("Grid")));
    EXPECT_TRUE(w->tabMain()->isVisible());
    EXPECT_TRUE(w->SSSplitter()->isAncestorOf(w->tabMain()));
    EXPECT_FALSE(w->tabFilters()->isVisible());
    EXPECT_FALSE(toolVisible(w, "ID_NEW"));
    EXPECT_FALSE(toolVisible(w, "ID_EDIT"));
    EXPECT_FALSE(w->tlbMain()->isBandVisible(QStringLiteral("TOOL_FILTER")));
    EXPECT_EQ(w->jsgxMain()->tag(), QStringLiteral("0"));
    EXPECT_EQ(w->tlbMain()->tool(QStringLiteral("ID_CBOSTYLE"))->entryCount(), 0);
    EXPECT_FALSE(w->btnHome()->isVisible()) << "no branding record is loaded";
    EXPECT_TRUE(w->jsbbMain()->pressed().isEmpty());
    EXPECT_TRUE(w->isReady());
    // On the start page a tab click filters nothing.
    w->tabFilters_TabClick();
    EXPECT_EQ(w->currentCatalog(), 0);
}

TEST_P(CatalogSwitch, ACatalogWithoutViewsLoadsNoneAndDisablesTheViewTools) {
    frmMain* w = logOn();
    ASSERT_NE(w, nullptr);
    w->SetNewCatalog(13); // only Bob has a view of 13
    EXPECT_EQ(w->currentCatalog(), 13);
    EXPECT_EQ(w->tlbMain()->tool(QStringLiteral("ID_CBOSTYLE"))->entryCount(), 0);
    for (const char* id : kViewTools)
        EXPECT_FALSE(w->tlbMain()->tool(QLatin1String(id))->isEnabled()) << id;
    EXPECT_TRUE(toolVisible(w, "ID_NEW"));
    EXPECT_TRUE(toolVisible(w, "ID_EDIT"));
    EXPECT_FALSE(w->tabFilters()->isVisible()) << "13 has no quick filters";
}

TEST_P(CatalogSwitch, AStartPageFindPresetHoldsForOneSwitchOnly) {
    frmMain* w = logOn();
    ASSERT_NE(w, nullptr);
    w->SetFindPreset(true, QStringLiteral("Name"), QStringLiteral("="), QStringLiteral("Ann"));
    open(w, "K12");
    EXPECT_TRUE(w->tlbMain()->isBandVisible(QStringLiteral("TOOL_FILTER")));
    EXPECT_EQ(w->tlbMain()->tool(QStringLiteral("ID_FINDVALUE"))->text(), QStringLiteral("Ann"));
    open(w, "K14");
    EXPECT_FALSE(w->tlbMain()->isBandVisible(QStringLiteral("TOOL_FILTER"))) << "14's last-used row has no find bar";
}

TEST_P(CatalogSwitch, ANodeWithoutItsButtonStillSwitchesAndSaysSo) {
    frmMain* w = logOn();
    ASSERT_NE(w, nullptr);
    w->jsbbMain()->removeButton(QStringLiteral("K14"));
    qztest::dialogs().clear();
    qztest::dialogs().expectMsgBox();
    open(w, "K14");
    EXPECT_EQ(w->currentCatalog(), 14);
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{"Application responded inappropriately.  Please restart."});
    // The node of the catalog on show changes nothing and asks nothing.
    qztest::dialogs().clear();
    open(w, "K14");
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty());
}

TEST_P(CatalogSwitch, TheDeveloperRunTimesTheSwitch) {
    frmMain* w = logOn();
    ASSERT_NE(w, nullptr);
    open(w, "K12");
    EXPECT_FALSE(w->StatusBarMain()->text(QStringLiteral("Status")).startsWith(QStringLiteral("SetNewCatalog: ")));
    Session().gbRunningFromIDE = true;
    open(w, "K14");
    EXPECT_TRUE(w->StatusBarMain()->text(QStringLiteral("Status")).startsWith(QStringLiteral("SetNewCatalog: ")));
}

TEST_P(CatalogSwitch, TheSchedulePaneAndItsDatePicker) {
    frmMain* w = logOn();
    ASSERT_NE(w, nullptr);
    open(w, "K12");
    EXPECT_EQ(w->SSSplitter()->keys(), QStringList({"Bar", "Title", "Grid"}));
    bool shown = true;
    w->ShowSchedulePane(shown);
    w->SchedMain()->parentWidget()->show();
    QApplication::processEvents();
    // An empty schedule shows today in the picker.
    w->SyncDatePicker();
    EXPECT_EQ(w->datSelect()->value().toDateTime().date(), QDate::currentDate());
    // A date before the picker's range shows its earliest date.
    w->datSelect()->setMinimum(QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
    w->SchedMain_SelectedDateChanged(vb::DateToSerial(QDateTime(QDate(1999, 6, 1), QTime(0, 0))));
    EXPECT_EQ(w->datSelect()->value().toDateTime().date(), QDate(2000, 1, 1));
    // The schedule fills the pane below toolbar and caption, never with a negative height.
    EXPECT_GE(w->SchedMain()->height(), 0);
    EXPECT_EQ(w->SchedMain()->width(), w->SchedMain()->parentWidget()->width());
    catalogSwitchShoot(w, QStringLiteral("mainwindow-schedule-pane"));
}

TEST_P(CatalogSwitch, TheEditScreenIsClosedToTheStartPageAndUnloadIsHarmless) {
    frmMain* w = logOn();
    ASSERT_NE(w, nullptr);
    qztest::dialogs().clear();
    w->ShowEditScreen(true);
    w->ShowEditScreen(false);
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty());
    EXPECT_EQ(Session().gcolRunning.Count(), 0);
    w->UnloadForm(QStringLiteral("Cat12-1"));
    w->UnloadForm(QStringLiteral("Cat12-1"));
    qint32 kind = 7;
    EXPECT_EQ(w->FindControlValue(QStringLiteral("Name"), kind, false).toString(), QString());
    EXPECT_EQ(kind, 7);
}

TEST_P(CatalogSwitch, TheHomeButtonNeedsBrandingAUserAndStartPageObjects) {
    frmMain* w = logOn();
    ASSERT_NE(w, nullptr);
    struct Loaded : EmptyBrandingInfo {
        bool IsLoaded() const override { return true; }
    };
    Session().goBranding = std::make_shared<Loaded>();
    Session().gbStartTabsDone = true;
    const struct {
        int texts, reports, buttons;
        bool system;
        bool shown;
    } cases[] = {{1, 0, 0, false, true}, {0, 0, 2, false, true}, {0, 0, 0, false, false}, {0, 1, 0, true, false}};
    for (const auto& c : cases) {
        w->SetStartPageCounts(c.texts, c.reports, c.buttons);
        if (!c.system) {
            open(w, "K12");
            EXPECT_EQ(w->btnHome()->isVisibleTo(w), c.shown) << c.texts << c.reports << c.buttons;
        }
        w->setSystemUser(c.system);
        w->SetNewCatalog(0);
        EXPECT_EQ(w->btnHome()->isVisibleTo(w), c.shown) << c.texts << c.reports << c.buttons << c.system;
    }
    w->setSystemUser(false);
}

TEST_P(CatalogSwitch, TabsFilterTheGridAndLeavingACatalogKeepsItsLastUsedRow) {
    frmMain* w = logOn();
    ASSERT_NE(w, nullptr);
    open(w, "K12");
    EXPECT_EQ(w->jsgxMain()->rowCount(), 3) << "tab 1, filter North";
    w->tabFilters()->setSelected(3);
    QApplication::processEvents();
    EXPECT_EQ(w->jsgxMain()->rowCount(), 2) << "tab 3, filter A names";

    // The node on show changes nothing; leaving the catalog writes its last-used row.
    open(w, "K12");
    EXPECT_EQ(lastUsed(12).size(), 0);
    open(w, "K14");
    EXPECT_EQ(lastUsed(12).size(), 1);
    EXPECT_EQ(lastUsed(14).size(), 0);
    open(w, "K0");
    EXPECT_EQ(lastUsed(14).size(), 1);
}

// A Cancel of what a filter tab or the find bar set going (the filter's own work, or the order
// of the rows it gave) leaves the grid on the rows of before, and the strip and the find bar
// show what they showed with them.
TEST_P(CatalogSwitch, ACancelAfterATabOrTheFindBarLeavesThemAsTheRowsOfBefore) {
    enum Work { Filtering, Grouping, Sorting };
    const struct {
        const char* name;
        Work work;
        bool findBar; // the find bar put away, else a click on tab 3
    } cases[] = {
        {"tab, its filter cancelled", Filtering, false},
        {"tab, then group", Grouping, false},
        {"tab, then sort", Sorting, false},
        {"find bar put away, its filter cancelled", Filtering, true},
        {"find bar put away, then group", Grouping, true},
    };
    frmMain* w = logOn();
    ASSERT_NE(w, nullptr);
    open(w, "K12");
    widgets::GridControl& g = *w->jsgxMain();
    widgets::TabStrip& tabs = *w->tabFilters();
    widgets::ToolbarManager& tools = *w->tlbMain();
    const auto restore = qScopeGuard([] { modMain::SetFilterAsideRows(200000); });
    const int name = g.column(QStringLiteral("Name"))->index(), city = g.column(QStringLiteral("City"))->index();
    const auto picture = [&] { return qztest::gridPicture(g, name); };
    const auto filter = [&] { return g.adoRecordset()->Filter().toString(); };
    const auto cancel = [&] {
        if (auto* button = g.findChild<QPushButton*>(QStringLiteral("cancelWork")))
            button->click();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g.setThreadRows(0);
        modMain::SetFilterAsideRows(200000);
        g.clearGroups();
        g.clearSortKeys();
        tabs.setSelected(1);
        if (c.findBar) {
            w->ToggleFindBar(true);
            widgets::Tool* fields = tools.tool(QStringLiteral("ID_FINDFIELD"));
            for (int i = 0; i < fields->entryCount(); ++i)
                if (fields->entryText(i) == QLatin1String("Name"))
                    fields->setSelectedIndex(i);
            tools.tool(QStringLiteral("ID_FINDVALUE"))->setText(QStringLiteral("e"));
            w->FindNext();
        }
        QApplication::processEvents();
        c.work == Sorting ? g.addSortKey(name, -1) : g.addGroup(city);
        ASSERT_FALSE(g.arranging());
        // The keys in the grid, as a user working in it has them.
        g.tableView()->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(g.tableView()->hasFocus());
        const auto place = [&] { return QRect(g.tableView()->mapTo(w, QPoint(0, 0)), g.tableView()->size()); };
        const QRect placeBefore = place();
        const QStringList before = picture();
        const QString filterBefore = filter();
        ASSERT_EQ(before.size(), c.findBar ? 3 : c.work == Sorting ? 3 : 4) << before.join(", ").toStdString();

        g.setThreadRows(1);
        // Cancel as soon as the filter's work is under way (not at the first event turn,
        // which a wait for the database on the way may give before it).
        QTimer atWork;
        atWork.setInterval(0);
        QObject::connect(&atWork, &QTimer::timeout, [&] {
            if (g.working()) {
                atWork.stop();
                cancel();
            }
        });
        if (c.work == Filtering) {
            modMain::SetFilterAsideRows(1);
            atWork.start();
        }
        if (c.findBar) {
            tools.tool(QStringLiteral("ID_FINDBUTTON"))->setChecked(0);
            w->ToggleFindBar(false);
        } else {
            qztest::clickFilterTab(w, 3);
        }
        if (c.work != Filtering) {
            ASSERT_TRUE(g.arranging());
            cancel();
        }
        EXPECT_FALSE(g.arranging());
        EXPECT_EQ(picture(), before);
        EXPECT_EQ(filter(), filterBefore);
        EXPECT_EQ(tabs.selected(), 1);
        QApplication::processEvents();
        EXPECT_TRUE(g.tableView()->hasFocus()) << "the keys stay in the grid, not " << qztest::focusName();
        EXPECT_EQ(place(), placeBefore);
        if (c.findBar) {
            EXPECT_EQ(tools.tool(QStringLiteral("ID_FINDVALUE"))->text(), "e");
            EXPECT_EQ(tools.tool(QStringLiteral("ID_FINDBUTTON"))->checked(), 1);
            EXPECT_TRUE(tools.isBandVisible(QStringLiteral("TOOL_FILTER")));
            g.setThreadRows(0);
            tools.tool(QStringLiteral("ID_FINDBUTTON"))->setChecked(0);
            w->ToggleFindBar(false); // put away for the next case, let be
            EXPECT_FALSE(tools.isBandVisible(QStringLiteral("TOOL_FILTER")));
        }
    }
}

// A switch to a catalog with the very quick filters on show keeps the strip, back on its
// first tab as a rebuilt strip would be, and the grid is not filtered by the tab left.
TEST_P(CatalogSwitch, ASwitchToTheSameQuickFiltersStartsOnTheFirstTab) {
    frmMain* w = logOn();
    ASSERT_NE(w, nullptr);
    open(w, "K12");
    w->tabFilters()->setSelected(3);
    QApplication::processEvents();
    ASSERT_EQ(w->jsgxMain()->rowCount(), 2) << "tab 3, filter A names";
    w->SetNewCatalog(12);
    EXPECT_EQ(captions(w->tabFilters()), QStringList({"North", "South", "A names"}));
    EXPECT_TRUE(w->tabFilters()->isVisible());
    EXPECT_EQ(w->tabFilters()->selected(), 1);
    EXPECT_EQ(w->jsgxMain()->rowCount(), 3) << "tab 1, filter North";

    w->tabFilters()->setSelected(2);
    open(w, "K14");
    EXPECT_EQ(captions(w->tabFilters()), QStringList({"East", "West"}));
    EXPECT_EQ(w->tabFilters()->selected(), 1);
    open(w, "K12");
    EXPECT_EQ(captions(w->tabFilters()), QStringList({"North", "South", "A names"}));
    EXPECT_EQ(w->tabFilters()->selected(), 1);
    EXPECT_EQ(w->jsgxMain()->rowCount(), 3) << "tab 1, filter North";
}

TEST_P(CatalogSwitch, F5AfterACatalogRebuildWorksWithTheNewConfigurationAndKeepsTabsAndColumns) {
    frmMain* w = logOn();
    ASSERT_NE(w, nullptr);
    w->Form_KeyDown(116, 0);
    EXPECT_EQ(w->currentCatalog(), 0) << "F5 on the start page changes nothing";
    open(w, "K12");
    ASSERT_EQ(w->jsgxMain()->rowCount(), 3) << "tab 1, filter North";
    const std::shared_ptr<cCodeEnv> before = w->codeEnv();
    const int columns = w->jsgxMain()->columnCount();
    {
        ado::Connection c;
        c.Open(m_db->connectionString());
        c.Execute(QStringLiteral("UPDATE qzUserConfigCatalogFilters SET qzFilterName = 'Southern', "
                                 "qzFilterExpression = 'City = ''South''' WHERE qzFilter = 'F12' AND qzOrder = 1"));
        ASSERT_TRUE(catalog::build::Run(c, false, {12}));
    }
    w->Form_KeyDown(116, 0);
    EXPECT_NE(w->codeEnv(), before);
    EXPECT_EQ(w->codeEnv()->GetFilterName(0), QStringLiteral("Southern"));
    EXPECT_EQ(w->jsgxMain()->rowCount(), 2) << "the selected tab filters with the rebuilt filter";
    EXPECT_EQ(captions(w->tabFilters()), QStringList({"North", "South", "A names"})) << "tabs are not rebuilt";
    EXPECT_EQ(w->jsgxMain()->columnCount(), columns);
}

TEST_P(CatalogSwitch, ClosingSavesTheViewOnShowAndUnloadsTheGrid) {
    frmMain* w = logOn();
    ASSERT_NE(w, nullptr);
    open(w, "K14");
    widgets::GridControl* grid = w->jsgxMain();
    ASSERT_TRUE(grid->adoRecordset());
    w->tlbMain()->tool(QStringLiteral("ID_FINDVALUE"))->setText(QStringLiteral("Left at the close"));
    ASSERT_TRUE(w->close());
    EXPECT_EQ(lastUsed(14), QStringList{"Left at the close"});
    EXPECT_FALSE(grid->adoRecordset());
    EXPECT_EQ(grid->columnCount(), 0);

    // Closed on the start page, no view is saved.
    frmMain* again = logOn();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->currentCatalog(), 14) << "the catalog on show at the close comes back";
    open(again, "K0");
    const QStringList left = lastUsed(14);
    again->tlbMain()->tool(QStringLiteral("ID_FINDVALUE"))->setText(QStringLiteral("Not saved"));
    ASSERT_TRUE(again->close());
    EXPECT_EQ(lastUsed(14), left);
}

TEST_P(CatalogSwitch, TheEditScreenWaitsForAHalfEditedRowAndOneRowAtATime) {
    frmMain* w = logOn();
    ASSERT_NE(w, nullptr);
    open(w, "K12");
    widgets::GridControl* grid = w->jsgxMain();
    ASSERT_GE(grid->rowCount(), 3);
    // Three rows selected: one row at a time.
    grid->tableView()->selectAll();
    qztest::dialogs().clear();
    qztest::dialogs().expectMsgBox();
    w->ShowEditScreen(false);
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{"Please change only one row at a time."});
    EXPECT_EQ(Session().gcolRunning.Count(), 0);
    // A change started in the current row: texts 168, 169 and 170, for both commands.
    grid->clearSelection();
    grid->setRow(1);
    grid->setCol(2);
    grid->editCurrentCell();
    ASSERT_TRUE(grid->editPending());
    for (bool add : {false, true}) {
        qztest::dialogs().clear();
        qztest::dialogs().expectMsgBox();
        w->ShowEditScreen(add);
        EXPECT_EQ(qztest::dialogs().messages(),
                  QStringList{"A change has been started in the current row.\rPlease press <escape> to cancel the "
                              "change, \ror move to another row to complete the change."});
    }
    EXPECT_EQ(Session().gcolRunning.Count(), 0);
}

// A row whose write is refused (the catalog's checks stand in here) is not dropped by
// anything that would read the rows again or leave them: a filter tab, F5, another
// catalog, the window's close. Each says so in the grid's words and changes nothing;
// the row written, they go on.
TEST_P(CatalogSwitch, ARefusedRowIsNotDroppedByTabsRefreshSwitchOrClose) {
    frmMain* w = logOn();
    ASSERT_NE(w, nullptr);
    open(w, "K12");
    widgets::GridControl* grid = w->jsgxMain();
    ASSERT_EQ(grid->rowCount(), 3) << "tab 1, filter North";
    bool refuse = true;
    QObject::connect(grid, &widgets::GridControl::beforeUpdate, [&refuse](bool* cancel) { *cancel = refuse; });
    grid->setRow(1);
    ASSERT_NE(grid->column(QStringLiteral("Name")), nullptr);
    const int column = grid->column(QStringLiteral("Name"))->index();
    ASSERT_TRUE(grid->setCurrentValue(column, QStringLiteral("Typed")));
    qztest::dialogs().clear();
    EXPECT_FALSE(grid->updatePendingEdit());
    ASSERT_TRUE(grid->rowChangeRefused());

    const QString changeStarted = QStringLiteral("A change has been started in the current row.\rPlease press "
                                                 "<escape> to cancel the change, \ror move to another row to "
                                                 "complete the change.");
    const struct {
        const char* what;
        std::function<void()> act;
    } leaves[] = {
        {"a filter tab", [&] { EXPECT_FALSE(w->tabFilters()->setSelected(3)); }},
        {"F5", [&] { w->RefreshCatalog(); }},
        {"another catalog", [&] { open(w, "K14"); }},
        {"the window's close", [&] { EXPECT_FALSE(w->close()); }},
    };
    for (const auto& leave : leaves) {
        SCOPED_TRACE(leave.what);
        qztest::dialogs().clear();
        qztest::dialogs().expectMsgBox();
        leave.act();
        QApplication::processEvents();
        EXPECT_EQ(qztest::dialogs().messages(), QStringList{changeStarted});
        EXPECT_EQ(w->currentCatalog(), 12);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->tabFilters()->selected(), 1);
        EXPECT_EQ(grid->rowCount(), 3);
        EXPECT_TRUE(grid->rowChangePending());
        EXPECT_EQ(grid->rowData(1).cellText(column), QStringLiteral("Typed"));
    }

    // The value corrected, the checks pass: the tab writes the row and filters.
    refuse = false;
    ASSERT_TRUE(grid->setCurrentValue(column, QStringLiteral("Aster")));
    qztest::dialogs().clear();
    EXPECT_TRUE(w->tabFilters()->setSelected(3));
    QApplication::processEvents();
    EXPECT_FALSE(grid->rowChangePending());
    ASSERT_EQ(grid->rowCount(), 2) << "tab 3, filter A names";
    EXPECT_TRUE(grid->rowData(1).cellText(column) == "Aster" || grid->rowData(2).cellText(column) == "Aster");
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, CatalogSwitch, ::testing::Values(adotest::Engine::Sqlite, adotest::Engine::Postgres),
                         [](const auto& info) { return adotest::engineName(info.param).toStdString(); });

// A click on a filter tab leaves the keys with the grid: the tab strip's holder in the title
// took them, and Down moved no row after a tab.
TEST_P(CatalogSwitch, AClickOnAFilterTabLeavesTheKeysInTheGrid) {
    frmMain* w = logOn();
    ASSERT_NE(w, nullptr);
    open(w, "K12");
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    widgets::GridControl& g = *w->jsgxMain();
    g.tableView()->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(g.tableView()->hasFocus());
    qztest::clickFilterTab(w, 3);
    ASSERT_EQ(w->tabFilters()->selected(), 3);
    ASSERT_EQ(g.rowCount(), 2) << "tab 3, filter A names";
    EXPECT_TRUE(g.tableView()->hasFocus()) << qztest::focusName();
    g.setRow(1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(g.row(), 2) << "Down moves at once";
}

// A catalog opened by a click on the bar has the keys in its grid: the bar's button that the
// start gives them as the way to a catalog does not stay framed beside the button of the
// catalog shown.
TEST_P(CatalogSwitch, ABarClickGivesTheKeysToTheCatalogsGrid) {
    frmMain* w = logOn();
    ASSERT_NE(w, nullptr);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    widgets::ButtonBar& bar = *w->jsbbMain();
    QWidget* first = bar.button(QStringLiteral("K12"));
    first->setFocus(Qt::TabFocusReason);
    for (const QString key : {"K14", "K12"}) {
        SCOPED_TRACE(key.toStdString());
        bar.setCurrentGroup(bar.buttonGroup(key));
        QTest::mouseClick(bar.button(key), Qt::LeftButton);
        ASSERT_EQ(mainwindow::CatalogSwitcher::idOfKey(key), w->currentCatalog());
        widgets::GridControl& g = *w->jsgxMain();
        EXPECT_TRUE(g.tableView()->hasFocus()) << "the keys are in " << qztest::focusName();
        EXPECT_FALSE(first->hasFocus());
        if (g.rowCount() < 2)
            continue; // a catalog of one row
        g.setRow(1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        EXPECT_EQ(g.row(), 2) << "Down moves the grid at once";
    }
    catalogSwitchShoot(w, QStringLiteral("mainwindow-bar-click-keys"));
}
