// The designer window as the main program drives it through its entry object: load,
// connection, activation, one window for every object, unload, the layout of its panes and
// splitters, and the print preview of the results.
#include "tools/querydesigner/DesignerSupport.h"

#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/grid/GridPrintPreview.h"
#include "platform/widgets/grid/GridPrinter.h"
#include "platform/widgets/panes/SplitterBar.h"
#include "platform/widgets/querybuilder/QueryBuilder.h"
#include "platform/widgets/statusbar/PanelStatusBar.h"
#include "platform/widgets/tabs/TabStrip.h"
#include "platform/widgets/toolbar/ButtonStrip.h"
#include "platform/win/Twips.h"
#include "reports/frmPrintPreview.h"
#include "support/TestSupport.h"
#include "tools/querydesigner/CRunSQL.h"
#include "tools/querydesigner/frmSQL.h"
#include "tools/querydesigner/modQBDemo.h"

#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <gtest/gtest.h>

using qdtest::Engine;
using qdtest::QueryFixture;
using qdtest::settle;
using qdtest::shot;

namespace {

reports::frmPrintPreview* shownPreview() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<reports::frmPrintPreview*>(top); p && p->isVisible())
            return p;
    return nullptr;
}

int topOf(QWidget* w) { return win::PixelsToTwips(w->y()); }
int heightOf(QWidget* w) { return win::PixelsToTwips(w->height()); }

using QueryDesigner = qdtest::DesignerTest;

// Opened maximised; restored (and where no window manager maximises it) it lies over the
// window it was opened from, at that window's size but never below its own design size.
TEST_F(QueryDesigner, ItsRestoredPlaceLiesOverTheWindowItWasOpenedFrom) {
    QueryFixture db(Engine::Sqlite);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize design(win::TwipsToPixels(9480), win::TwipsToPixels(6540));
    const struct {
        QRect main;
        QSize expected;
    } cases[] = {
        {screen.adjusted(60, 40, -100, -50), screen.adjusted(60, 40, -100, -50).size()},
        {QRect(screen.center(), QSize(300, 200)), design},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.main.width());
        QWidget main;
        main.setGeometry(c.main);
        main.show();
        main.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
        auto e = entry(db.connection());
        e->Run();
        frmSQL* w = window();
        ASSERT_NE(w, nullptr);
        settle();
        EXPECT_TRUE(w->isMaximized());
        const QRect restored = w->normalGeometry();
        EXPECT_EQ(restored.size(), c.expected);
        EXPECT_LE(qAbs(restored.center().x() - c.main.center().x()), 1);
        EXPECT_LE(qAbs(restored.center().y() - c.main.center().y()), 1);
        w->setQueryChanged(false);
        w->close();
        settle();
        Library() = SqlLibrary();
    }
}

TEST_F(QueryDesigner, RunShowsTheDesignerAndSqlStatementShowsTheQuery) {
    QueryFixture db(Engine::Sqlite);
    auto e = entry(db.connection());
    EXPECT_TRUE(e->IsRunning()) << "running from its creation on";
    EXPECT_EQ(e->Run(), QString());
    frmSQL* w = window();
    ASSERT_NE(w, nullptr);
    settle();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Query Designer"));
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->isMaximized());
    EXPECT_EQ(w->statusText(), QStringLiteral("Ready"));
    EXPECT_FALSE(modQBDemo::StatusBusy());
    EXPECT_EQ(w->tabQuery->selected(), 1);
    EXPECT_EQ(w->tabQuery->caption(1), QStringLiteral("Design Query"));
    EXPECT_GT(w->children().indexOf(w->picTab[0]), w->children().indexOf(w->picTab[1])) << "design page in front";
    EXPECT_EQ(w->qbSQLPane1->syntax(), widgets::qbGeneric);
    EXPECT_EQ(w->tbrQuery->count(), 15); // thirteen buttons and two separators

    e->setSqlStatement(QStringLiteral("SELECT * FROM Orders"));
    const auto& tables = w->qbQueryBuilder1->model().tables;
    ASSERT_EQ(tables.size(), 1u);
    QStringList fields;
    for (const widgets::qbField& f : tables[0].fields)
        fields << f.name + (f.key ? QStringLiteral("(key)") : QString());
    EXPECT_EQ(fields, QStringList({"*", "Id(key)", "CustomerId", "Amount", "OrderDate"}));
    EXPECT_EQ(e->SqlStatement(), w->qbSQLPane1->text());
    EXPECT_EQ(e->SqlStatement(), QStringLiteral("SELECT *\nFROM Orders"));

    // A status text other than "Ready" shows the hourglass while it stands.
    modQBDemo::SetStatusText(QStringLiteral("Working..."), true);
    EXPECT_EQ(w->statusText(), QStringLiteral("Working..."));
    EXPECT_TRUE(modQBDemo::StatusBusy());
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    modQBDemo::SetStatusText(QString(), true);
    EXPECT_EQ(w->statusText(), QStringLiteral("Ready"));
    EXPECT_FALSE(modQBDemo::StatusBusy());

    // "ACTIVATE" restores a minimised window and keeps a maximised one.
    w->showMinimized();
    settle();
    auto again = entry(db.connection(), QStringLiteral("ACTIVATE"));
    again->Run();
    EXPECT_FALSE(w->isMinimized());
    w->showMaximized();
    again->Run();
    EXPECT_TRUE(w->isMaximized());
    EXPECT_EQ(window(), w) << "two objects share one window";
    EXPECT_EQ(again->SqlStatement(), e->SqlStatement());
    EXPECT_THROW(e->property("strConn").toString(), vb::Error) << "the connection string is not read back";

    // Unload closes the connection, makes CurAppPath current and ends the running.
    const QString app = db.folder() + QStringLiteral("/app");
    QDir().mkpath(app);
    e->setCurAppPath(app);
    QPointer<frmSQL> closing = w;
    widgets::qbQueryBuilder* engine = w->qbQueryBuilder1;
    w->close();
    EXPECT_FALSE(engine->isConnected());
    EXPECT_EQ(QDir::currentPath(), QDir(app).canonicalPath());
    EXPECT_FALSE(e->IsRunning());
    EXPECT_FALSE(again->IsRunning());
    EXPECT_EQ(window(), nullptr);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closing.isNull());

    // A new object runs again; "LOAD" then makes a new window.
    auto third = entry(db.connection());
    EXPECT_TRUE(third->IsRunning());
    third->Run();
    EXPECT_NE(window(), nullptr);
}

TEST_F(QueryDesigner, OtherCommandWordsOpenNothing) {
    QueryFixture db(Engine::Sqlite);
    for (const char* cmd : {"load", "LOAD_MODAL", "ACTIVATE", "Load "}) {
        auto e = entry(db.connection(), QString::fromLatin1(cmd));
        EXPECT_EQ(e->Run(), QString()) << cmd;
        EXPECT_EQ(window(), nullptr) << cmd;
    }
    // An empty folder to go back to leaves the current one as it is.
    auto e = entry(db.connection());
    e->Run();
    ASSERT_NE(window(), nullptr);
    const QString before = QDir::currentPath();
    window()->close();
    EXPECT_EQ(QDir::currentPath(), before);
}

TEST_F(QueryDesigner, ARefusedConnectionShowsOneBoxAndUnloads) {
    const QString secret = QStringLiteral("Secret-Pw-7");
    auto e = entry(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/nonexistent/q/app.db;"
                                  "Jet OLEDB:Database Password=") +
                   secret);
    qztest::dialogs().expectMsgBox(ui::vbOK);
    e->Run();
    ASSERT_EQ(qztest::dialogs().calls().size(), 1);
    const ui::DialogCall box = qztest::dialogs().calls().front();
    EXPECT_EQ(box.title, QStringLiteral("Query Designer"));
    EXPECT_EQ(box.flags & 0x70, int(ui::vbCritical));
    EXPECT_FALSE(box.text.isEmpty());
    EXPECT_FALSE(box.text.contains(secret));
    EXPECT_FALSE(e->IsRunning());
    EXPECT_EQ(window(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // A text set afterwards opens nothing.
    e->setSqlStatement(QStringLiteral("SELECT * FROM Orders"));
    EXPECT_EQ(window(), nullptr);
    EXPECT_EQ(e->SqlStatement(), QString());
    settle();
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<frmSQL*>(top) && top->isVisible());
}

TEST_F(QueryDesigner, SplittersMoveThePanesWithinTheirLimits) {
    QueryFixture db(Engine::Sqlite);
    auto e = entry(db.connection());
    e->Run();
    frmSQL* w = window();
    ASSERT_NE(w, nullptr);
    w->setWindowState(Qt::WindowNoState);
    w->resize(900, 600);
    settle();

    // A page 134 pixels (2010 twips) high, as the layout works it out.
    w->picTab[0]->resize(w->picTab[0]->width(), 134);
    settle();
    const PageLayoutPlaces p = frmSQL::PageLayout(2010, 0.35, 0.35);
    EXPECT_EQ(topOf(w->qbGridPane1), win::PixelsToTwips(win::TwipsToPixels(p.gridTop)));
    EXPECT_EQ(topOf(w->siSizer2), win::PixelsToTwips(win::TwipsToPixels(p.sizer2Top)));
    EXPECT_EQ(w->siSizer2->greatestTwips(), 2010 - 60);
    EXPECT_EQ(w->siSizer1->greatestTwips(), topOf(w->siSizer2) - 60);

    // Dragging the upper splitter keeps the lower one where it is.
    const int lower = topOf(w->siSizer2);
    w->siSizer1->dragTo(900);
    EXPECT_EQ(topOf(w->siSizer1), 900);
    EXPECT_EQ(topOf(w->siSizer2), lower);
    EXPECT_EQ(topOf(w->qbGridPane1), 945);
    // Beyond its greatest position it stops there.
    w->siSizer1->dragTo(5000);
    EXPECT_EQ(topOf(w->siSizer1), w->siSizer1->greatestTwips());
    EXPECT_EQ(topOf(w->siSizer2), lower);

    // The browser splitter keeps 205 twips from either side.
    w->szrBrowser->dragTo(100);
    EXPECT_EQ(heightOf(w->picBrowser) > 0, true);
    EXPECT_EQ(win::PixelsToTwips(w->picBrowser->width()), 210); // 205 twips as whole pixels
    w->szrBrowser->dragTo(4005);
    EXPECT_EQ(win::PixelsToTwips(w->picBrowser->width()), 4005);
    EXPECT_EQ(w->szrBrowser->greatestTwips(), win::PixelsToTwips(w->width()) - 205);

    // "objects" released: the tab strip from the left edge over the full width.
    w->setPaneShares(0.35, 0.35);
    e->setSqlStatement(QStringLiteral("SELECT c.Name, o.Amount FROM Customers AS c INNER JOIN Orders AS o ON c.Id = "
                                      "o.CustomerId ORDER BY o.Amount DESC"));
    w->tbrQuery->setValue(QStringLiteral("objects"), 0);
    w->tbrQuery_ButtonClick(QStringLiteral("objects"));
    settle();
    EXPECT_FALSE(w->picBrowser->isVisible());
    EXPECT_EQ(w->tabQuery->x(), 0);
    EXPECT_EQ(w->tabQuery->width(), w->width());
    shot(w, QStringLiteral("browser-hidden"));
    // Pressed again: the browser returns with its last width.
    w->tbrQuery->setValue(QStringLiteral("objects"), 1);
    w->tbrQuery_ButtonClick(QStringLiteral("objects"));
    settle();
    EXPECT_TRUE(w->picBrowser->isVisible());
    EXPECT_EQ(win::PixelsToTwips(w->picBrowser->width()), 4005);
    EXPECT_EQ(w->tabQuery->x(), w->picBrowser->width() + w->szrBrowser->width());
}

TEST_F(QueryDesigner, TwoJoinedTablesAndThePrintPreviewOfTheResults) {
    QueryFixture db(Engine::Sqlite);
    auto e = entry(db.connection());
    e->Run();
    frmSQL* w = window();
    ASSERT_NE(w, nullptr);
    e->setSqlStatement(QStringLiteral("SELECT o.Id, c.Name, o.Amount FROM Orders AS o LEFT JOIN Customers AS c ON "
                                      "o.CustomerId = c.Id WHERE o.Amount > 5 ORDER BY c.Name"));
    ASSERT_EQ(w->qbQueryBuilder1->model().joins.size(), 1u);
    EXPECT_EQ(w->qbQueryBuilder1->model().joins[0].type, widgets::qbLeftJoin);
    EXPECT_EQ(w->qbGridPane1->rowCount(), 4); // three columns and the free row
    QStringList selections;
    QObject::connect(w->qbDiagramPane1, &widgets::qbDiagramPane::selectionCleared, [&] { selections << "cleared"; });
    QObject::connect(w->qbDiagramPane1, &widgets::qbDiagramPane::objectSelected,
                     [&](int kind, int index) { selections << QStringLiteral("%1:%2").arg(kind).arg(index); });
    QTest::mouseClick(w->qbDiagramPane1, Qt::LeftButton, {}, w->qbDiagramPane1->fieldRect(1, 3).center());
    EXPECT_EQ(selections, QStringList({"cleared", "1:1"}));
    EXPECT_EQ(w->qbQueryBuilder1->model().tables[1].selectedItem, 3);
    shot(w, QStringLiteral("joined-tables"));

    // A field dropped on a field of the other table joins them.
    QList<QVariant> progress;
    QObject::connect(w->qbQueryBuilder1, &widgets::qbQueryBuilder::progress,
                     [&](int action, const QVariant&) { progress << action; });
    const QPoint from = w->qbDiagramPane1->fieldRect(0, 4).center(), to = w->qbDiagramPane1->fieldRect(1, 3).center();
    QTest::mousePress(w->qbDiagramPane1, Qt::LeftButton, {}, from);
    QTest::mouseMove(w->qbDiagramPane1, to);
    QTest::mouseRelease(w->qbDiagramPane1, Qt::LeftButton, {}, to);
    ASSERT_EQ(w->qbQueryBuilder1->model().joins.size(), 2u);
    EXPECT_EQ(w->qbQueryBuilder1->model().joins[1].sourceField, QStringLiteral("Amount"));
    EXPECT_EQ(w->qbQueryBuilder1->model().joins[1].targetField, QStringLiteral("Name"));
    EXPECT_TRUE(progress.contains(widgets::qbJoinCreated));
    w->qbQueryBuilder1->removeJoin(1);

    // A criterion typed into the grid, and one given through the zoom box of the current cell.
    w->qbGridPane1->item(0, widgets::qbGridPane::ColCriteria)->setText(QStringLiteral("> 1"));
    EXPECT_TRUE(w->qbSQLPane1->text().contains(QStringLiteral("WHERE o.Id > 1 AND o.Amount > 5")))
        << w->qbSQLPane1->text().toStdString();
    settle();
    w->qbGridPane1->setCurrentCell1(1, widgets::qbGridPane::ColOr1 + 1);
    EXPECT_EQ(w->qbGridPane1->currentRowNumber(), 1);
    EXPECT_EQ(w->qbGridPane1->currentColumnNumber(), widgets::qbGridPane::ColOr1 + 1);
    qztest::dialogs().expect(QStringLiteral("InputBox"), QStringLiteral("= 4"));
    w->qbGridPane1->zoom();
    EXPECT_TRUE(w->qbSQLPane1->text().contains(QStringLiteral("WHERE (o.Id > 1 AND o.Amount > 5) OR (o.Id = 4)")))
        << w->qbSQLPane1->text().toStdString();

    // Three rows in the result grid, previewed with the fixed texts.
    w->grdQuery->setAdoRecordset(
        w->qbQueryBuilder1->connection().Execute(QStringLiteral("SELECT Id, Name FROM Customers ORDER BY Id")));
    w->tabQuery->setSelected(2);
    settle();
    w->tbrQuery_ButtonClick(QStringLiteral("printpreview"));
    settle();
    reports::frmPrintPreview* preview = shownPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->GEXPreview1->printer()->rowCount(), 3);
    EXPECT_TRUE(preview->fixedTexts());
    EXPECT_TRUE(preview->isMaximized());
    // Restored, it lies over the designer, not small in the screen's corner.
    EXPECT_EQ(preview->normalGeometry().center(), w->normalGeometry().center());
    EXPECT_EQ(preview->normalGeometry().size(), w->normalGeometry().size());
    EXPECT_EQ(preview->stbPreview->currentMessage(), QStringLiteral("Page 1 of 1"));
    shot(preview, QStringLiteral("print-preview"));
    // Escape closes it, wherever the focus stands in it.
    QTest::keyClick(preview->GEXPreview1, Qt::Key_Escape);
    settle();
    EXPECT_EQ(shownPreview(), nullptr);

    // With two rows selected only those two are printed.
    QAbstractItemView* view = w->grdQuery->tableView();
    view->selectionModel()->select(view->model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    view->selectionModel()->select(view->model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_EQ(w->grdQuery->selectedRows().size(), 2u);
    w->PreviewResults();
    settle();
    preview = shownPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->GEXPreview1->printer()->rowCount(), 2);
}

TEST_F(QueryDesigner, AStatementTheBuilderCannotShowIsReportedAndTheQueryStays) {
    QueryFixture db(Engine::Sqlite);
    auto e = entry(db.connection());
    e->Run();
    ASSERT_NE(window(), nullptr);
    e->setSqlStatement(QStringLiteral("SELECT Name FROM Customers"));
    qztest::dialogs().expectMsgBox(ui::vbOK);
    e->setSqlStatement(QStringLiteral("SELECT 1 UNION SELECT 2"));
    ASSERT_EQ(qztest::dialogs().calls().size(), 1);
    EXPECT_EQ(qztest::dialogs().calls().front().title, QStringLiteral("Run SQL"));
    EXPECT_EQ(e->SqlStatement(), QStringLiteral("SELECT Name\nFROM Customers"));
}

// The preview of results not run yet runs the query first; a query that fails previews nothing.
TEST_F(QueryDesigner, ThePreviewOfResultsNotRunYetRunsTheQueryFirst) {
    QueryFixture db(Engine::Sqlite);
    auto e = entry(db.connection());
    e->Run();
    frmSQL* w = window();
    ASSERT_NE(w, nullptr);
    e->setSqlStatement(QStringLiteral("SELECT Id, Name FROM Customers"));
    ASSERT_EQ(w->tabQuery->selected(), 1);
    w->tbrQuery_ButtonClick(QStringLiteral("printpreview"));
    settle();
    reports::frmPrintPreview* preview = shownPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->GEXPreview1->printer()->rowCount(), 3);
    EXPECT_EQ(w->tabQuery->selected(), 2);
    shot(preview, QStringLiteral("print-preview-first-run"));
    preview->close();
    settle();

    w->grdQuery->clearAdoRecordset();
    w->grdQuery->clearFields();
    ASSERT_EQ(w->grdQuery->columnCount(), 0);
    w->qbSQLPane1->setText(QStringLiteral("SELECT Nothing FROM Nowhere"));
    qztest::dialogs().expectMsgBox(ui::vbOK);
    w->tbrQuery_ButtonClick(QStringLiteral("printpreview"));
    settle();
    EXPECT_EQ(shownPreview(), nullptr);
    EXPECT_TRUE(qztest::dialogs().allAnswered());
}

// The Group By toggle says what it is and follows the grid: a grouped query shows the column
// (pressed), and keeps it while it groups; the card view's picture is not the preview's.
TEST_F(QueryDesigner, TheGroupByToggleIsLabelledAndAGroupedQueryKeepsItsColumn) {
    QueryFixture db(Engine::Sqlite);
    auto e = entry(db.connection());
    e->Run();
    frmSQL* w = window();
    ASSERT_NE(w, nullptr);
    const QString key = QStringLiteral("group_by");
    EXPECT_EQ(w->tbrQuery->caption(key), QStringLiteral("Group By"));
    EXPECT_EQ(w->tbrQuery->toolTip(key), QStringLiteral("Group By"));
    EXPECT_NE(w->imlIcons.value(QStringLiteral("cardview")).toImage(),
              w->imlIcons.value(QStringLiteral("printpreview")).toImage());
    const struct {
        const char* sql; // set before the click; empty keeps the query
        int click; // the button's state the click leaves before its handler runs
        int pressed; // the state afterwards
        bool columnShown;
    } steps[] = {
        {"SELECT CustomerId, COUNT(Id) FROM Orders GROUP BY CustomerId", -1, 1, true},
        {"", 0, 1, true}, // released while grouped: it stays
        {"SELECT CustomerId FROM Orders", 0, 0, false},
        {"", 1, 1, true},
        {"", 0, 0, false},
    };
    for (const auto& st : steps) {
        SCOPED_TRACE(st.sql);
        if (*st.sql)
            e->setSqlStatement(QString::fromLatin1(st.sql));
        if (st.click >= 0) {
            w->tbrQuery->setValue(key, st.click);
            w->tbrQuery_ButtonClick(key);
        }
        EXPECT_EQ(w->tbrQuery->value(key), st.pressed);
        EXPECT_EQ(!w->qbGridPane1->isColumnHidden(widgets::qbGridPane::ColGroupBy), st.columnShown);
    }
    shot(w, QStringLiteral("group-by"));
}

class QueryDesignerEngines : public QueryDesigner, public ::testing::WithParamInterface<Engine> {};

TEST_P(QueryDesignerEngines, TheProviderSetsTheSyntax) {
    QueryFixture db(GetParam());
    ASSERT_FALSE(db.connection().isEmpty()) << "QZ_TEST_PG_HOST is not set: no PostgreSQL server";
    auto e = entry(db.connection());
    e->Run();
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(window()->qbSQLPane1->syntax(), GetParam() == Engine::Sqlite ? widgets::qbGeneric : widgets::qbMSSQL);
    e->setSqlStatement(QStringLiteral("SELECT c.Name FROM Customers AS c WHERE c.Name LIKE 'A%' ORDER BY c.Id"));
    EXPECT_EQ(QueryFixture::rows(window()->qbQueryBuilder1->connection(), e->SqlStatement()),
              QStringLiteral("Alpha;Acme"));
}

INSTANTIATE_TEST_SUITE_P(Backends, QueryDesignerEngines, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         [](const ::testing::TestParamInfo<Engine>& info) {
                             return qdtest::engineName(info.param).toStdString();
                         });

} // namespace
