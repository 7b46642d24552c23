// The query designer started as the main program starts it: created by "qzSQL.CRunSQL"
// from the program's plug-in folder, loaded with the session's connection, then given the
// catalog's SQL text; a refused connection answers with one box and leaves nothing running.
#include "WalkSupport.h"

#include "commands/ExternalObjects.h"
#include "core/SessionState.h"
#include "mainwindow/frmMain.h"
#include "platform/com/Objects.h"
#include "platform/ui/Dialogs.h"
#include "platform/widgets/grid/GridControl.h"
#include "support/TestSupport.h"
#include "tools/querydesigner/QueryFixture.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class QueryDesignerTool : public ::testing::Test {
protected:
    void SetUp() override {
        SessionState& s = Session();
        m_saved = {s.gstrConn, s.gstrCompanyName, s.gstrAppPath};
        s.gstrCompanyName = QStringLiteral("Brightwater Traders");
        s.gstrAppPath = QString();
    }
    void TearDown() override {
        modMain::PruneExternalObjects(Session().gcolRunning);
        qztest::closeAllWindows();
        modMain::PruneExternalObjects(Session().gcolRunning);
        SessionState& s = Session();
        s.gstrConn = m_saved[0];
        s.gstrCompanyName = m_saved[1];
        s.gstrAppPath = m_saved[2];
    }
    // The designer window on the screen, or null.
    static QWidget* designer() {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == QLatin1String("frmSQL") && top->isVisible())
                return top;
        return nullptr;
    }
    QStringList m_saved;
};

TEST_F(QueryDesignerTool, TheProgramStartsTheDesignerFromItsPlugInFolder) {
    ASSERT_EQ(com::pluginFileOf(QStringLiteral("qzSQL.CRunSQL")),
              com::pluginFolder() + QStringLiteral("/qz_querydesigner.so"));
    qdtest::QueryFixture db(qdtest::Engine::Sqlite);
    Session().gstrConn = db.connection();

    modMain::RunQueryDesigner(Session().gcolRunning, 7, QStringLiteral("SELECT *\r\nFROM Orders"));
    EXPECT_TRUE(qztest::dialogs().calls().isEmpty());
    QWidget* w = designer();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Query Designer"));
    EXPECT_TRUE(w->isMaximized());
    ASSERT_TRUE(Session().gcolRunning.Contains(QStringLiteral("Extern7")));
    QObject* tool = Session().gcolRunning.Item(QStringLiteral("Extern7")).data();
    EXPECT_TRUE(com::GetProperty(tool, QStringLiteral("IsRunning")).toBool());
    EXPECT_EQ(com::GetProperty(tool, QStringLiteral("SqlStatement")).toString(),
              QStringLiteral("SELECT *\nFROM Orders"));
    EXPECT_EQ(com::GetProperty(tool, QStringLiteral("Key")).toString(), QStringLiteral("Extern7"));
    // The credentials it was given cannot be read back by name.
    EXPECT_THROW(com::GetProperty(tool, QStringLiteral("strConn")), vb::Error);

    // The same key brings the same window back.
    w->showMinimized();
    QApplication::processEvents();
    modMain::RunQueryDesigner(Session().gcolRunning, 7, QString());
    EXPECT_EQ(designer(), w);
    EXPECT_FALSE(w->isMinimized());

    // Closed, it is no longer running and the next sweep drops it.
    w->close();
    EXPECT_FALSE(com::GetProperty(tool, QStringLiteral("IsRunning")).toBool());
    modMain::PruneExternalObjects(Session().gcolRunning);
    EXPECT_FALSE(Session().gcolRunning.Contains(QStringLiteral("Extern7")));
}

TEST_F(QueryDesignerTool, ARefusedConnectionIsOneBoxAndNothingRuns) {
    Session().gstrConn = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/nonexistent/q/app.db");
    qztest::dialogs().expectMsgBox(ui::vbOK);
    modMain::RunQueryDesigner(Session().gcolRunning, 8, QStringLiteral("SELECT * FROM Orders"));
    ASSERT_EQ(qztest::dialogs().calls().size(), 1);
    EXPECT_EQ(qztest::dialogs().calls().front().title, QStringLiteral("Query Designer"));
    EXPECT_EQ(designer(), nullptr);
    QObject* tool = Session().gcolRunning.Contains(QStringLiteral("Extern8"))
        ? Session().gcolRunning.Item(QStringLiteral("Extern8")).data()
        : nullptr;
    if (tool) {
        EXPECT_FALSE(com::GetProperty(tool, QStringLiteral("IsRunning")).toBool());
    }
    modMain::PruneExternalObjects(Session().gcolRunning);
    EXPECT_FALSE(Session().gcolRunning.Contains(QStringLiteral("Extern8")));
}

// The system user opens the designer from the main window over the demo database.
class QueryDesignerWalk : public qztest::Walk {
protected:
    QueryDesignerWalk() : Walk(QStringLiteral(QZ_TEST_BUILD_DIR "/screenshots/querydesigner-walk")) {}
};

TEST_P(QueryDesignerWalk, TheSystemUserDesignsAQueryOverTheDemoData) {
    frmMain* main = logOn(QStringLiteral("SYSTEM"), QStringLiteral("log-on"));
    ASSERT_NE(main, nullptr);
    main->tlbMain_ToolClick(QStringLiteral("ID_QUERYBUILDER"));
    EXPECT_TRUE(qztest::dialogs().calls().isEmpty()) << "an empty catalog text opens an empty query";
    QWidget* w = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String("frmSQL") && top->isVisible())
            w = top;
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(Session().gcolRunning.Contains(QStringLiteral("Extern0")));
    QObject* tool = Session().gcolRunning.Item(QStringLiteral("Extern0")).data();
    EXPECT_EQ(com::GetProperty(tool, QStringLiteral("SqlStatement")).toString(), QString());

    const QString sql = QStringLiteral("SELECT c.CustomerName, o.OrderDate FROM Customers AS c INNER JOIN Orders AS o "
                                       "ON c.CustomerId = o.CustomerId ORDER BY o.OrderDate DESC");
    com::SetProperty(tool, QStringLiteral("SqlStatement"), sql);
    const QString shown = com::GetProperty(tool, QStringLiteral("SqlStatement")).toString();
    EXPECT_EQ(shown,
              QStringLiteral("SELECT c.CustomerName, o.OrderDate\nFROM Customers AS c INNER JOIN Orders AS o ON "
                             "c.CustomerId = o.CustomerId\nORDER BY o.OrderDate DESC"));
    // The text the designer shows runs on the engine and gives every order with its customer.
    const long joined = count(QStringLiteral("SELECT COUNT(*) FROM Orders AS o INNER JOIN Customers AS c ON "
                                             "c.CustomerId = o.CustomerId"));
    EXPECT_GT(joined, 0);
    EXPECT_EQ(m_db.Execute(shown).RecordCount(), joined);
    QApplication::processEvents();
    shot(w, QStringLiteral("designer"));

    // Ctrl+E runs the text into the result grid on the results page.
    w->activateWindow();
    QApplication::processEvents();
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus && w->isAncestorOf(focus) ? focus : w, Qt::Key_E, Qt::ControlModifier);
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    auto* grid = w->findChild<widgets::GridControl*>(QStringLiteral("grdQuery"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->rowCount(), joined);
    EXPECT_TRUE(qztest::dialogs().calls().isEmpty());
    shot(w, QStringLiteral("results"));
    w->close();
    EXPECT_FALSE(com::GetProperty(tool, QStringLiteral("IsRunning")).toBool());
    // Closed, the tool is released at the next prune as every finished tool is.
    modMain::PruneExternalObjects(Session().gcolRunning);
    EXPECT_FALSE(Session().gcolRunning.Contains(QStringLiteral("Extern0")));
}

INSTANTIATE_TEST_SUITE_P(Backends, QueryDesignerWalk,
                         ::testing::Values(ado::SqlTarget::Sqlite, ado::SqlTarget::Postgres),
                         [](const ::testing::TestParamInfo<ado::SqlTarget>& info) {
                             return qztest::engineName(info.param).toStdString();
                         });

} // namespace
