// The main toolbar's commands: the dispatch, the view commands' layout mark, the find bar
// switch with filter tabs, find-next and Enter in the find value.
#include "../platform/ado/AdoTestDatabase.h"
#include "LogOnFixture.h"
#include "catalog/ConfigDatabase.h"
#include "catalog/UserPasswords.h"
#include "catalog/seed/CreateDatabase.h"
#include "core/CommandLine.h"
#include "core/SessionState.h"
#include "core/StartUp.h"
#include "mainwindow/frmMain.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/tabs/TabStrip.h"
#include "platform/widgets/toolbar/ToolbarManager.h"
#include "platform/win/Registry.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

class MainCommands : public qztest::LogOnEngineTest {
protected:
    static void open(frmMain* w, long id) {
        w->SelectCatalogNode(id, false);
        QApplication::processEvents();
    }
    static widgets::Tool* tool(frmMain* w, const char* id) { return w->tlbMain()->tool(QLatin1String(id)); }
    // The modal dialog a command opens is cancelled as soon as it shows.
    static void cancelNextDialog() {
        QTimer::singleShot(0, [] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                d->reject();
        });
    }
    int lastUsedLayouts() {
        ado::Connection c;
        c.Open(m_db->connectionString());
        ado::Recordset rs = c.Execute(QStringLiteral(
            "SELECT COUNT(*) FROM qzUserConfigCatalogViews WHERE qzCatalogId = 12 AND qzLayout IS NOT NULL"));
        return rs.Fields(0).Value().toInt();
    }
};

} // namespace

TEST_P(MainCommands, GridCommandsWaitForAGridAndACancelledSortStillMarksTheLayout) {
    frmMain* w = logOn();
    ASSERT_NE(w, nullptr);
    // On the start page grid commands do nothing; an unknown identifier is ignored.
    qztest::dialogs().clear();
    for (const char* id : {"ID_SORT", "ID_GROUPBY", "ID_FLDSHOW", "ID_SUMMARY", "ID_FORMAT", "ID_NEW", "ID_EDIT",
                           "ID_PRINT", "ID_EXPALL", "ID_NOSUCHTHING", "ID_BRANDING"})
        w->tlbMain_ToolClick(QLatin1String(id));
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty());
    EXPECT_EQ(Session().gcolRunning.Count(), 0);
    // Their tools and menu entries follow the same table: off here, on with a view.
    const char* const viewCommands[] = {"ID_SORT", "ID_PRINT", "ID_EXPALL", "ID_COLALL"};
    for (const char* id : viewCommands)
        EXPECT_FALSE(tool(w, id)->isEnabled()) << id;
    EXPECT_TRUE(tool(w, "ID_EXIT")->isEnabled());

    open(w, 12);
    for (const char* id : viewCommands)
        EXPECT_TRUE(tool(w, id)->isEnabled()) << id;
    const int before = lastUsedLayouts();
    cancelNextDialog();
    w->tlbMain_ToolClick(QStringLiteral("id_sort")); // identifiers without regard to case
    open(w, 14);
    EXPECT_EQ(lastUsedLayouts(), before + 1) << "the view's layout is written when it is left";
}

TEST_P(MainCommands, TheFindBarSwitchFiltersWithTheSelectedTab) {
    frmMain* w = logOn();
    ASSERT_NE(w, nullptr);
    open(w, 12);
    widgets::GridControl* grid = w->jsgxMain();
    w->tabFilters()->setSelected(2); // filter 1: South
    QApplication::processEvents();
    ASSERT_EQ(grid->rowCount(), 2);

    // On with a tab selected: filtered at once (tab and find criteria).
    tool(w, "ID_FINDBUTTON")->setChecked(1);
    w->tlbMain_ToolClick(QStringLiteral("ID_FINDBUTTON"));
    EXPECT_TRUE(w->tlbMain()->isBandVisible(QStringLiteral("TOOL_FILTER")));
    EXPECT_EQ(grid->rowCount(), 2);

    // Find next with a value: the tab's filter and the criterion together; Enter does the same.
    tool(w, "ID_FINDFIELD")->setText(QStringLiteral("Name"));
    tool(w, "ID_FINDVALUE")->setText(QStringLiteral("Bert"));
    Session().gstrFindValuePrefix = QStringLiteral("7");
    w->tlbMain_ToolClick(QStringLiteral("ID_FINDNEXT"));
    EXPECT_EQ(grid->rowCount(), 1);
    EXPECT_TRUE(Session().gstrFindValuePrefix.isEmpty()) << "a key chosen before is dropped";
    tool(w, "ID_FINDVALUE")->setText(QStringLiteral("Abe"));
    w->tlbMain_KeyPress(QStringLiteral("ID_FINDVALUE"), 13);
    EXPECT_EQ(grid->rowCount(), 1);

    // Off with a value: the value goes and the tab's filter alone stays.
    tool(w, "ID_FINDBUTTON")->setChecked(0);
    w->tlbMain_ToolClick(QStringLiteral("ID_FINDBUTTON"));
    EXPECT_FALSE(w->tlbMain()->isBandVisible(QStringLiteral("TOOL_FILTER")));
    EXPECT_TRUE(tool(w, "ID_FINDVALUE")->text().isEmpty());
    EXPECT_EQ(grid->rowCount(), 2);

    // A catalog without filter tabs is not filtered by switching the empty find bar.
    w->SetNewCatalog(13);
    const int all = grid->rowCount();
    tool(w, "ID_FINDBUTTON")->setChecked(0);
    w->tlbMain_ToolClick(QStringLiteral("ID_FINDBUTTON"));
    EXPECT_EQ(grid->rowCount(), all);
}

INSTANTIATE_TEST_SUITE_P(Engines, MainCommands, ::testing::Values(adotest::Engine::Sqlite, adotest::Engine::Postgres),
                         [](const auto& info) { return adotest::engineName(info.param).toStdString(); });
