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
#include "platform/widgets/statusbar/PanelStatusBar.h"
#include "platform/widgets/toolbar/ButtonStrip.h"
#include "support/TestSupport.h"
#include "tools/querydesigner/QueryFixture.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableWidget>
#include <QToolButton>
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

// The designer on the screen, active, after the user chose Tools > Query Builder.
QWidget* openDesigner(frmMain* main) {
    main->tlbMain_ToolClick(QStringLiteral("ID_QUERYBUILDER"));
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String("frmSQL") && top->isVisible()) {
            top->activateWindow();
            QApplication::processEvents();
            return top;
        }
    return nullptr;
}

// Clicks the designer's toolbar button with that tip, as the user does.
bool clickTool(QWidget* designer, const QString& tip) {
    auto* strip = designer->findChild<widgets::ButtonStrip*>(QStringLiteral("tbrQuery"));
    for (QToolButton* b : strip ? strip->findChildren<QToolButton*>() : QList<QToolButton*>())
        if (b->defaultAction() && b->defaultAction()->toolTip() == tip && b->isEnabled()) {
            QTest::mouseClick(b, Qt::LeftButton);
            QApplication::processEvents();
            return true;
        }
    return false;
}

// Types a new statement into the SQL pane over what stood there, as the user does.
void typeSql(QWidget* designer, const QString& sql) {
    auto* pane = designer->findChild<QPlainTextEdit*>(QStringLiteral("qbSQLPane"));
    ASSERT_NE(pane, nullptr);
    pane->setFocus();
    QApplication::processEvents();
    QTest::keyClick(pane, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(pane, Qt::Key_Delete);
    QTest::keyClicks(pane, sql);
}

void pressCtrlE(QWidget* designer) {
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus && designer->isAncestorOf(focus) ? focus : designer, Qt::Key_E, Qt::ControlModifier);
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

QStringList gridCaptions(widgets::GridControl* grid) {
    QStringList out;
    for (int c = 1; c <= grid->columnCount(); ++c)
        out << grid->layout().column(c)->caption();
    return out;
}

QString statusOf(QWidget* designer) {
    auto* bar = designer->findChild<widgets::PanelStatusBar*>(QStringLiteral("sbrMain"));
    return bar ? bar->text(QStringLiteral("status")) : QString();
}

// A newcomer runs one query, then another with other columns, mistypes a third and asks
// for it to be read, and exports into a folder that cannot be written.
TEST_P(QueryDesignerWalk, ANewcomerRunsQueriesOneAfterAnotherAndMistypesOne) {
    frmMain* main = logOn(QStringLiteral("SYSTEM"), QStringLiteral("log-on"));
    ASSERT_NE(main, nullptr);
    QWidget* w = openDesigner(main);
    ASSERT_NE(w, nullptr);
    auto* grid = w->findChild<widgets::GridControl*>(QStringLiteral("grdQuery"));
    ASSERT_NE(grid, nullptr);

    // Run before anything was designed: nothing to run, said once, the design page stays.
    qztest::dialogs().expectMsgBox(ui::vbOK);
    ASSERT_TRUE(clickTool(w, QStringLiteral("Execute Query")));
    EXPECT_EQ(qztest::dialogs().calls().size(), 1);
    EXPECT_EQ(grid->columnCount(), 0);
    EXPECT_EQ(statusOf(w), QStringLiteral("Ready"));
    qztest::dialogs().clear();

    typeSql(w, QStringLiteral("SELECT CustomerName FROM Customers"));
    pressCtrlE(w);
    EXPECT_EQ(gridCaptions(grid), QStringList{QStringLiteral("CustomerName")});
    EXPECT_EQ(grid->rowCount(), count(QStringLiteral("SELECT COUNT(*) FROM Customers")));

    // The second query's columns replace the first's.
    w->findChild<QAction*>(QStringLiteral("mnuViewBuilder"))->trigger();
    typeSql(w, QStringLiteral("SELECT OrderId, OrderDate, CustomerId FROM Orders WHERE OrderId < 4"));
    pressCtrlE(w);
    ASSERT_EQ(gridCaptions(grid),
              (QStringList{QStringLiteral("OrderId"), QStringLiteral("OrderDate"), QStringLiteral("CustomerId")}));
    ASSERT_EQ(grid->rowCount(), 3);
    const auto value = [grid](int row, const char* column) {
        return grid->rowData(row).value(grid->column(QLatin1String(column))->index());
    };
    EXPECT_EQ(value(1, "OrderId").toLongLong(), 1);
    EXPECT_EQ(value(1, "CustomerId").toLongLong(),
              count(QStringLiteral("SELECT CustomerId FROM Orders WHERE OrderId = 1")));
    EXPECT_TRUE(qztest::dialogs().calls().isEmpty());
    shot(w, QStringLiteral("second-query"));

    // Two tables' Notes side by side: each column shows its own table's text.
    w->findChild<QAction*>(QStringLiteral("mnuViewBuilder"))->trigger();
    const QString firstWithBoth =
        QStringLiteral("SELECT MIN(o.OrderId) FROM Orders o INNER JOIN Customers c ON o.CustomerId = c.CustomerId "
                       "WHERE c.Notes IS NOT NULL AND o.Notes IS NULL");
    const long order = count(firstWithBoth);
    ASSERT_GT(order, 0);
    typeSql(w,
            QStringLiteral("SELECT o.OrderId, o.Notes, c.Notes FROM Orders AS o INNER JOIN Customers AS c "
                           "ON o.CustomerId = c.CustomerId WHERE o.OrderId = %1")
                .arg(order));
    pressCtrlE(w);
    ASSERT_EQ(grid->columnCount(), 3);
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(gridCaptions(grid),
              (QStringList{QStringLiteral("OrderId"), QStringLiteral("Notes"), QStringLiteral("Notes")}));
    EXPECT_TRUE(grid->rowData(1).value(2).isNull() || grid->rowData(1).value(2).toString().isEmpty());
    EXPECT_EQ(grid->rowData(1).value(3).toString(),
              scalar(QStringLiteral("SELECT c.Notes FROM Orders o INNER JOIN Customers c ON "
                                    "o.CustomerId = c.CustomerId WHERE o.OrderId = %1")
                         .arg(order))
                  .toString());

    // A text the builder cannot read: one warning, then the status and the pointer are back.
    w->findChild<QAction*>(QStringLiteral("mnuViewBuilder"))->trigger();
    typeSql(w, QStringLiteral("SELECT * FROM Orders WHERE"));
    qztest::dialogs().expectMsgBox(ui::vbOK);
    ASSERT_TRUE(clickTool(w, QStringLiteral("Parse SQL")));
    ASSERT_EQ(qztest::dialogs().calls().size(), 1);
    EXPECT_EQ(qztest::dialogs().calls()[0].text, QStringLiteral("The WHERE clause is empty."));
    EXPECT_EQ(statusOf(w), QStringLiteral("Ready"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the hourglass stayed after the refused text";

    // An export into a place that cannot be written (a folder that is a file): its error box,
    // then the same.
    qztest::dialogs().clear();
    const QString notAFolder = m_dir.filePath(QStringLiteral("plain-file"));
    QFile(notAFolder).open(QIODevice::WriteOnly);
    qztest::dialogs().expect(QStringLiteral("Save"), notAFolder + QStringLiteral("/query.qzq"));
    qztest::dialogs().expectMsgBox(ui::vbOK);
    w->findChild<QAction*>(QStringLiteral("mnuSaveAs"))->trigger();
    QApplication::processEvents();
    ASSERT_EQ(qztest::dialogs().calls().size(), 2);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Query Designer"));
    EXPECT_EQ(statusOf(w), QStringLiteral("Ready"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the hourglass stayed after the failed export";

    qztest::dialogs().clear();
    qztest::dialogs().expectMsgBox(ui::vbNo); // the close question: the query was typed
    w->close();
    modMain::PruneExternalObjects(Session().gcolRunning);
    EXPECT_FALSE(Session().gcolRunning.Contains(QStringLiteral("Extern0")));
}

// The designer chosen again after an imported query's window was closed comes back with the
// query the user was working on.
TEST_P(QueryDesignerWalk, ClosingAnImportedQueryKeepsTheDesignerAndItsQuery) {
    frmMain* main = logOn(QStringLiteral("SYSTEM"), QStringLiteral("log-on"));
    ASSERT_NE(main, nullptr);
    QWidget* w = openDesigner(main);
    ASSERT_NE(w, nullptr);
    auto* pane = w->findChild<QPlainTextEdit*>(QStringLiteral("qbSQLPane"));
    ASSERT_NE(pane, nullptr);

    // A query exported to a file, then another one the user goes on working on.
    typeSql(w, QStringLiteral("SELECT CustomerName FROM Customers"));
    ASSERT_TRUE(clickTool(w, QStringLiteral("Parse SQL")));
    const QString file = m_dir.filePath(QStringLiteral("customers.qzq"));
    qztest::dialogs().expect(QStringLiteral("Save"), file);
    w->findChild<QAction*>(QStringLiteral("mnuSaveAs"))->trigger();
    ASSERT_TRUE(QFile::exists(file));
    typeSql(w, QStringLiteral("SELECT OrderId FROM Orders"));
    ASSERT_TRUE(clickTool(w, QStringLiteral("Parse SQL")));
    const QString working = pane->toPlainText();

    // Import opens the file in a window of its own; the user looks and closes it.
    qztest::dialogs().expect(QStringLiteral("Open"), file);
    w->findChild<QAction*>(QStringLiteral("mnuLoad"))->trigger();
    QApplication::processEvents();
    QWidget* imported = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String("frmSQL") && top->isVisible() && top != w)
            imported = top;
    ASSERT_NE(imported, nullptr);
    EXPECT_EQ(imported->windowTitle(), file);
    imported->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(qztest::dialogs().calls().size() == 2) << "nothing asked on closing the unchanged import";

    // Tools > Query Builder again: the designer comes back as it was.
    EXPECT_EQ(openDesigner(main), w);
    EXPECT_EQ(pane->toPlainText(), working);
    ASSERT_TRUE(Session().gcolRunning.Contains(QStringLiteral("Extern0")));
    EXPECT_TRUE(
        com::GetProperty(Session().gcolRunning.Item(QStringLiteral("Extern0")).data(), QStringLiteral("IsRunning"))
            .toBool());

    qztest::dialogs().clear();
    qztest::dialogs().expectMsgBox(ui::vbNo);
    w->close();
    EXPECT_FALSE(
        com::GetProperty(Session().gcolRunning.Item(QStringLiteral("Extern0")).data(), QStringLiteral("IsRunning"))
            .toBool());
    modMain::PruneExternalObjects(Session().gcolRunning);
    EXPECT_FALSE(Session().gcolRunning.Contains(QStringLiteral("Extern0")));
}

// A query built in the grid alone is asked for on closing; a designer left as it opened is not.
TEST_P(QueryDesignerWalk, AQueryBuiltInTheGridIsAskedForOnClosing) {
    frmMain* main = logOn(QStringLiteral("SYSTEM"), QStringLiteral("log-on"));
    ASSERT_NE(main, nullptr);
    QWidget* w = openDesigner(main);
    ASSERT_NE(w, nullptr);
    // The closed window may already be gone once events ran.
    const QPointer<QWidget> first = w;
    w->findChild<QAction*>(QStringLiteral("mnuExit"))->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(qztest::dialogs().calls().isEmpty()) << "nothing asked of an untouched designer";
    EXPECT_TRUE(first.isNull() || !first->isVisible());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    w = openDesigner(main);
    ASSERT_NE(w, nullptr);
    auto* grid = w->findChild<QTableWidget*>(QStringLiteral("qbGridPane"));
    ASSERT_NE(grid, nullptr);
    grid->setFocus();
    grid->setCurrentCell(0, 0);
    grid->edit(grid->model()->index(0, 0));
    QApplication::processEvents();
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("CustomerName"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_NE(grid->item(0, 0), nullptr);
    EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("CustomerName"));

    qztest::dialogs().expectMsgBox(ui::vbCancel);
    w->findChild<QAction*>(QStringLiteral("mnuExit"))->trigger();
    QApplication::processEvents();
    ASSERT_EQ(qztest::dialogs().calls().size(), 1);
    EXPECT_EQ(qztest::dialogs().calls()[0].text, QStringLiteral("Do you want to export the query to a file?"));
    EXPECT_TRUE(w->isVisible()) << "Cancel keeps the designer and its query";
    qztest::dialogs().expectMsgBox(ui::vbNo);
    const QPointer<QWidget> second = w;
    w->findChild<QAction*>(QStringLiteral("mnuExit"))->trigger();
    QApplication::processEvents();
    EXPECT_EQ(qztest::dialogs().calls().size(), 2);
    EXPECT_TRUE(second.isNull() || !second->isVisible());
    modMain::PruneExternalObjects(Session().gcolRunning);
    EXPECT_FALSE(Session().gcolRunning.Contains(QStringLiteral("Extern0")));
}

INSTANTIATE_TEST_SUITE_P(Backends, QueryDesignerWalk,
                         ::testing::Values(ado::SqlTarget::Sqlite, ado::SqlTarget::Postgres),
                         [](const ::testing::TestParamInfo<ado::SqlTarget>& info) {
                             return qztest::engineName(info.param).toStdString();
                         });

} // namespace
