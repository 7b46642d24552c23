// The main toolbar's commands: the dispatch, the view commands' layout mark, the find bar
// switch with filter tabs, find-next and Enter in the find value.
#include "../platform/ado/AdoTestDatabase.h"
#include "CatalogFixture.h"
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

class MainCommands : public ::testing::TestWithParam<adotest::Engine> {
protected:
    void SetUp() override {
        m_db = std::make_unique<adotest::TestDatabase>(GetParam());
        if (m_db->connectionString().isEmpty())
            GTEST_SKIP() << m_db->error().toStdString();
        win::RegistryKey::setRootFolder(m_dir.filePath(QStringLiteral("registry")));
        ado::Connection c;
        c.Open(m_db->connectionString());
        catalog::CreateConfigTables(c, QStringLiteral("Sys-pw"));
        c.Execute(QStringLiteral("INSERT INTO qzGroupUsers (qzUserId, qzUserPassword) VALUES ('Anna', '')"));
        ASSERT_TRUE(catalog::SetUserPassword(c, QStringLiteral("Anna"), QStringLiteral("pw")));
        qztest::buildCatalogs(c);
        qztest::giveCatalogs(c, QStringLiteral("anna"));
        c.Close();
        Session() = SessionState{};
        Session().gstrAppPath = m_dir.path();
        modMain::SetStartUpParts({[] { return new frmMain; }, {}, {}});
    }
    void TearDown() override {
        modMain::SetCommandArguments({});
        modMain::SetStartUpParts({});
        qztest::closeAllWindows();
        win::RegistryKey::setRootFolder(QString());
    }
    frmMain* logOn() {
        modMain::SetCommandArguments(QStringList{"-U", "anna", "-P", "pw", "-D", m_db->connectionString()});
        modMain::Main();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<frmMain*>(w); m && m->isVisible())
                return m;
        return nullptr;
    }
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

    std::unique_ptr<adotest::TestDatabase> m_db;
    QTemporaryDir m_dir;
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

    open(w, 12);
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
