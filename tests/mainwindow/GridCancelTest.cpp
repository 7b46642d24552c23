// The demo's Orders while the database does not answer (the PostgreSQL server's backend
// paused; on SQLite another program's exclusive lock on the file): a tab, "All" or a find
// whose wait the user stops leaves the grid as it was, with one box that says so; a catalog
// switch or a change of view whose wait is stopped keeps the catalog and view of before.

#include "LogOnFixture.h"
#include "catalog/cCodeEnv.h"
#include "catalog/seed/DemoApplication.h"
#include "grid/FilterBuilding.h"
#include "mainwindow/frmMain.h"
#include "platform/ado/Backend.h"
#include "platform/ado/Connection.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ScriptedAnswerer.h"
#include "platform/widgets/buttonbar/ButtonBar.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/statusbar/PanelStatusBar.h"
#include "platform/widgets/tabs/TabStrip.h"
#include "platform/widgets/toolbar/ToolbarManager.h"
#include "schedulelink/CSchedLink.h"
#include "support/GridPicture.h"
#include "support/TestSupport.h"

#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>

namespace {

constexpr long kOrders = 3, kCustomers = 1;

// Notes what `look` sees each time a box is up (the tab strip's, the sidebar's marks), then
// lets the answerer of before answer it.
class MarksAtBoxes : public ui::Answerer {
public:
    explicit MarksAtBoxes(std::function<QString()> look) : m_look(std::move(look)) {}
    QVariant answer(const ui::DialogCall& call) override {
        seen << call.kind + QLatin1Char(' ') + m_look();
        return m_next->answer(call);
    }
    bool answersWaits() const override { return m_next->answersWaits(); }
    QStringList seen;

private:
    std::function<QString()> m_look;
    ui::Answerer* m_next = ui::answerer();
    ui::ScopedAnswerer m_installed{*this};
};

class GridCancel : public ::testing::TestWithParam<adotest::Engine> {
protected:
    void SetUp() override {
        m_db = std::make_unique<adotest::TestDatabase>(GetParam());
        if (m_db->connectionString().isEmpty())
            GTEST_SKIP() << m_db->error().toStdString();
        try {
            ado::Connection::DropDatabase(m_db->connectionString()); // the demo makes its own
        } catch (const vb::Error&) {
        }
        catalog::CreateDemoDatabase(m_db->connectionString(), QStringLiteral("Demo-Pw1"));
        win::RegistryKey::setRootFolder(QDir(m_dir.path()).filePath(QStringLiteral("registry")));
        Session() = SessionState{};
        Session().gstrAppPath = m_dir.path();
        modMain::SetStartUpParts({[] { return new frmMain; }, {}, {}});
    }
    void TearDown() override {
        resume();
        modMain::SetFilterAsideRows(200000);
        qztest::endLogOn();
    }
    frmMain* logOn() {
        return qztest::logOnWindow(
            {"-U", QString::fromLatin1(catalog::seed::kDemoUser), "-P", "Demo-Pw1", "-D", m_db->connectionString()});
    }
    // The database stops answering the window: its server's backend paused, or the file
    // locked by another program.
    void pause(frmMain* w) {
        if (GetParam() == adotest::Engine::Postgres) {
            m_backend = pid_t(
                w->connection().Execute(QStringLiteral("SELECT pg_backend_pid()")).Fields(0).Value().toLongLong());
            ASSERT_EQ(::kill(m_backend, SIGSTOP), 0);
        } else {
            m_other = std::make_unique<ado::Connection>();
            m_other->Open(m_db->connectionString());
            m_other->ExecuteNative(QStringLiteral("BEGIN EXCLUSIVE"));
        }
    }
    void resume() {
        if (m_backend > 0)
            ::kill(std::exchange(m_backend, 0), SIGCONT);
        if (m_other) {
            m_other->ExecuteNative(QStringLiteral("ROLLBACK"));
            m_other.reset();
        }
    }

    // The find bar on Orders after the hundredth, not yet run.
    static void findOrdersAfter100(frmMain* w) {
        widgets::ToolbarManager& tools = *w->tlbMain();
        w->ToggleFindBar(true);
        widgets::Tool* fields = tools.tool(QStringLiteral("ID_FINDFIELD"));
        for (int i = 0; i < fields->entryCount(); ++i)
            if (w->codeEnv()->CatDet.qzFieldName(fields->entryData(i).toInt()) == QLatin1String("OrderId"))
                fields->setSelectedIndex(i);
        tools.tool(QStringLiteral("ID_FINDOPERATOR"))->setSelectedIndex(1); // >
        tools.tool(QStringLiteral("ID_FINDVALUE"))->setText(QStringLiteral("100"));
    }

    std::unique_ptr<adotest::TestDatabase> m_db;
    QTemporaryDir m_dir;
    pid_t m_backend = 0;
    std::unique_ptr<ado::Connection> m_other;
};

// Each step's wait stopped once: one box, and the tab, the rows, the find, the place in the
// grid and the keys as they were; once the database answers again the same step works.
TEST_P(GridCancel, AStoppedWaitOfATabAllOrAFindLeavesTheGridAsItWas) {
    enum Step { ThisYear, All, Find, FindPutAway };
    const struct {
        const char* name;
        Step step;
    } cases[] = {{"the tab This year", ThisYear}, {"the tab All after This year", All},
                 {"a find on the order number", Find}, {"the find bar put away", FindPutAway}};
    frmMain* w = logOn();
    ASSERT_NE(w, nullptr);
    w->SetNewCatalog(kOrders);
    ASSERT_EQ(w->currentCatalog(), kOrders);
    widgets::GridControl& g = *w->jsgxMain();
    widgets::TabStrip& tabs = *w->tabFilters();
    widgets::ToolbarManager& tools = *w->tlbMain();
    ASSERT_EQ(tabs.caption(1), "All");
    ASSERT_EQ(tabs.caption(2), "This year");
    // Worked out aside as over many rows, the overlay's Cancel at hand.
    modMain::SetFilterAsideRows(1);
    const int column = g.column(QStringLiteral("OrderId"))->index();
    const auto findOn = [&] { findOrdersAfter100(w); };
    const auto take = [&](Step step) {
        switch (step) {
            case ThisYear: qztest::clickFilterTab(w, 2); break;
            case All: qztest::clickFilterTab(w, 1); break;
            case Find: w->FindNext(); break;
            case FindPutAway:
                tools.tool(QStringLiteral("ID_FINDBUTTON"))->setChecked(0);
                w->ToggleFindBar(false);
                break;
        }
        QApplication::processEvents();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Where the user stands before the step.
        tabs.setSelected(c.step == All ? 2 : 1);
        QApplication::processEvents();
        if (c.step == FindPutAway) {
            findOn();
            w->FindNext();
        }
        if (c.step == Find)
            findOn();
        QApplication::processEvents();
        ASSERT_GT(g.rowCount(), 20);
        g.setFirstRow(10);
        g.setRow(12);
        g.tableView()->setFocus();
        QApplication::processEvents();
        const QStringList rows = qztest::gridPicture(g, column);
        const int tab = tabs.selected(), first = g.firstRow(), row = g.row();
        const QString filter = g.adoRecordset()->Filter().toString();
        const QString findValue = tools.tool(QStringLiteral("ID_FINDVALUE"))->text();
        const bool findBar = tools.isBandVisible(QStringLiteral("TOOL_FILTER"));

        // The schedule's lists to be read again (as after F5): the step waits for the database.
        w->CSchedLink().ForgetPickLists();
        pause(w);
        qztest::dialogs().clear();
        ui::endAction();
        qztest::dialogs().expect(QStringLiteral("Wait"), int(ui::vbCancel));
        qztest::dialogs().expectMsgBox();
        {
            // While each box is up the strip marks the tab whose rows are shown.
            MarksAtBoxes marks([&] { return QString::number(tabs.selected()); });
            take(c.step);
            const QString shown = QString::number(tab);
            EXPECT_EQ(marks.seen, (QStringList{"Wait " + shown, "MsgBox " + shown}));
        }
        EXPECT_EQ(qztest::dialogs().messages(), QStringList{ado::detail::waitStoppedText()});
        EXPECT_EQ(tabs.selected(), tab);
        EXPECT_EQ(g.adoRecordset()->Filter().toString(), filter);
        EXPECT_EQ(qztest::gridPicture(g, column), rows);
        EXPECT_EQ(g.firstRow(), first);
        EXPECT_EQ(g.row(), row);
        EXPECT_EQ(tools.tool(QStringLiteral("ID_FINDVALUE"))->text(), findValue);
        EXPECT_EQ(tools.isBandVisible(QStringLiteral("TOOL_FILTER")), findBar);
        EXPECT_TRUE(g.tableView()->hasFocus()) << "the keys stay in the grid, not " << qztest::focusName();

        // The database back, the same step is taken.
        resume();
        qztest::dialogs().clear();
        ui::endAction();
        take(c.step);
        EXPECT_EQ(qztest::dialogs().messages(), QStringList());
        EXPECT_NE(qztest::gridPicture(g, column), rows);
        if (tools.isBandVisible(QStringLiteral("TOOL_FILTER"))) {
            tools.tool(QStringLiteral("ID_FINDBUTTON"))->setChecked(0);
            tools.tool(QStringLiteral("ID_FINDVALUE"))->setText(QString());
            w->ToggleFindBar(false);
        }
    }
}

namespace {
// The real schedule, its rebuilds from the grid counted.
class CountedSchedLink : public ::CSchedLink {
public:
    int rebuilds = 0;
    void RebuildSchedItems(widgets::GridControl& grid) override {
        ++rebuilds;
        ::CSchedLink::RebuildSchedItems(grid);
    }
};
} // namespace

// A tab or a find whose filter work is cancelled at its overlay gave the grid no other rows:
// the schedule drawn from them stays as it is, rather than drawn again (millions of rows,
// the status bar's progress running on over a grid already back); a tab let be redraws it.
TEST_P(GridCancel, ACancelledTabOrFindLeavesTheScheduleAsDrawn) {
    frmMain* w = logOn();
    ASSERT_NE(w, nullptr);
    auto counted = std::make_unique<CountedSchedLink>();
    CountedSchedLink& link = *counted;
    w->setScheduleLink(std::move(counted));
    w->CSchedLink().qzApptTlbInit();
    w->SetNewCatalog(kOrders);
    ASSERT_EQ(w->currentCatalog(), kOrders);
    widgets::GridControl& g = *w->jsgxMain();
    widgets::TabStrip& tabs = *w->tabFilters();
    widgets::ToolbarManager& tools = *w->tlbMain();
    modMain::SetFilterAsideRows(1);
    QTimer atWork;
    atWork.setInterval(0);
    QObject::connect(&atWork, &QTimer::timeout, [&] {
        if (g.working()) {
            atWork.stop();
            g.findChild<QPushButton*>(QStringLiteral("cancelWork"))->click();
        }
    });
    const QStringList rows = qztest::gridPicture(g, g.column(QStringLiteral("OrderId"))->index());
    const int before = link.rebuilds;
    atWork.start();
    qztest::clickFilterTab(w, 2);
    EXPECT_EQ(tabs.selected(), 1);
    EXPECT_EQ(link.rebuilds, before) << "the tab's cancel drew the schedule again";
    findOrdersAfter100(w);
    atWork.start();
    w->FindNext();
    EXPECT_EQ(link.rebuilds, before) << "the find's cancel drew the schedule again";
    EXPECT_EQ(qztest::gridPicture(g, g.column(QStringLiteral("OrderId"))->index()), rows);
    EXPECT_FALSE(link.isDrawing());

    tools.tool(QStringLiteral("ID_FINDVALUE"))->setText(QString());
    qztest::clickFilterTab(w, 2); // let be
    EXPECT_EQ(tabs.selected(), 2);
    EXPECT_GT(link.rebuilds, before);
}

// A catalog switch or a change of view whose wait for the database is stopped once: at most
// one box, and the catalog and view of before stay with their grouping, sort, find and rows;
// nothing changes by itself once the database answers, and the next try goes without a word.
TEST_P(GridCancel, OneStoppedWaitEndsACatalogSwitchOrAViewChangeAndKeepsTheViewOfBefore) {
    frmMain* w = logOn();
    ASSERT_NE(w, nullptr);
    widgets::GridControl& g = *w->jsgxMain();
    widgets::ToolbarManager& tools = *w->tlbMain();
    widgets::Tool* views = tools.tool(QStringLiteral("ID_CBOSTYLE"));
    widgets::ButtonBar& bar = *w->jsbbMain();
    QTreeWidget& tree = *w->tvwCatalog();
    const auto nodeOf = [&](long id) -> QTreeWidgetItem* {
        for (QTreeWidgetItemIterator it(&tree); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toString() == QStringLiteral("K%1").arg(id))
                return *it;
        return nullptr;
    };
    const auto customers = [&](const QString&) { return w->currentCatalog() == kCustomers; };
    const struct {
        const char* name;
        std::function<void()> act;
        std::function<bool(const QString& viewBefore)> done;
    } cases[] = {
        {"a catalog switch", [&] { w->SetNewCatalog(kCustomers); }, customers},
        {"a click on the bar",
         [&] { QTest::mouseClick(bar.button(QStringLiteral("K%1").arg(kCustomers)), Qt::LeftButton); }, customers},
        {"a click on the tree", [&] { w->tvwCatalog_NodeClick(nodeOf(kCustomers)); }, customers},
        {"another view",
         [&] { views->setSelectedIndex(views->selectedIndex() == 0 ? 1 : 0); }, // as the user picks it
         [&](const QString& viewBefore) { return g.tag() != viewBefore; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        w->SetNewCatalog(kOrders);
        ASSERT_EQ(w->currentCatalog(), kOrders);
        g.clearGroups();
        g.clearSortKeys();
        g.addGroup(g.column(QStringLiteral("CustomerId"))->index());
        g.addSortKey(g.column(QStringLiteral("OrderDate"))->index(), -1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !g.arranging(); }, 20000));
        w->ToggleFindBar(true);
        tools.tool(QStringLiteral("ID_FINDVALUE"))->setText(QStringLiteral("1"));
        w->FindNext();
        QApplication::processEvents();
        const int column = g.column(QStringLiteral("OrderId"))->index();
        const QStringList rows = qztest::gridPicture(g, column);
        const QString filter = g.adoRecordset()->Filter().toString(), view = g.tag();
        const int viewIndex = views->selectedIndex();

        pause(w);
        qztest::dialogs().clear();
        ui::endAction();
        qztest::dialogs().expect(QStringLiteral("Wait"), int(ui::vbCancel));
        {
            // While a box is up the bar and the tree mark the catalog on show.
            MarksAtBoxes marks([&] {
                return bar.pressed() + QLatin1Char(' ') +
                    (tree.currentItem() ? tree.currentItem()->data(0, Qt::UserRole).toString() : QString());
            });
            c.act();
            QTest::qWait(1000);
            for (const QString& seen : marks.seen)
                EXPECT_TRUE(seen.endsWith(QStringLiteral(" K%1 K%1").arg(kOrders))) << seen.toStdString();
        }
        EXPECT_EQ(bar.pressed(), QStringLiteral("K%1").arg(kOrders));
        EXPECT_EQ(tree.currentItem(), nodeOf(kOrders));
        EXPECT_LE(qztest::dialogs().calls().size(), 2) << qztest::dialogs().messages().join(" | ").toStdString();
        EXPECT_EQ(qztest::dialogs().calls().value(0).kind, QStringLiteral("Wait"));
        EXPECT_EQ(w->currentCatalog(), kOrders);
        EXPECT_EQ(g.tag(), view);
        EXPECT_EQ(views->selectedIndex(), viewIndex);
        EXPECT_EQ(g.groupCount(), 1);
        EXPECT_EQ(g.sortKeyCount(), 1);
        EXPECT_EQ(g.adoRecordset()->Filter().toString(), filter);
        EXPECT_EQ(qztest::gridPicture(g, column), rows);
        EXPECT_EQ(tools.tool(QStringLiteral("ID_FINDVALUE"))->text(), "1");
        EXPECT_TRUE(g.isVisible());

        resume();
        qztest::dialogs().clear();
        ui::endAction();
        QTest::qWait(300);
        EXPECT_EQ(w->currentCatalog(), kOrders);
        EXPECT_EQ(g.tag(), view);
        c.act();
        EXPECT_EQ(qztest::dialogs().messages(), QStringList());
        EXPECT_TRUE(c.done(view));
        w->ToggleFindBar(false);
    }
}

// The same stops with the program's own boxes, closed as the user closes them: the wait's
// Cancel, then the OK of the box that says so. The window is active again (else its keys
// went nowhere on a desktop without a window manager) and Down pressed at once moves the
// grid's row; the same after a catalog switch whose wait was stopped, which tells nothing.
TEST_P(GridCancel, AfterTheRealBoxesOfAStoppedWaitDownMovesTheGridAtOnce) {
    frmMain* w = logOn();
    ASSERT_NE(w, nullptr);
    w->SetNewCatalog(kOrders);
    ASSERT_EQ(w->currentCatalog(), kOrders);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    widgets::GridControl& g = *w->jsgxMain();
    widgets::TabStrip& tabs = *w->tabFilters();
    ui::Answerer* scripted = ui::answerer();
    ui::setAnswerer(nullptr);
    const auto scriptedBack = qScopeGuard([&] { ui::setAnswerer(scripted); });
    // Each box is closed once it is up: the wait's by its Cancel, the next one by its OK.
    QStringList told;
    QTimer user;
    user.setInterval(50);
    QObject::connect(&user, &QTimer::timeout, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (auto* message = qobject_cast<QMessageBox*>(box)) {
            told << message->text();
            message->button(QMessageBox::Ok)->click();
        } else if (auto* button = box ? box->findChild<QDialogButtonBox*>() : nullptr) {
            button->button(QDialogButtonBox::Cancel)->click();
        }
    });
    const struct {
        const char* name;
        std::function<void()> act;
        int boxes; // told, besides the wait's
    } cases[] = {
        {"the tab All after This year", [&] { qztest::clickFilterTab(w, 1); }, 1},
        {"a find", [&] { w->FindNext(); }, 1},
        {"a catalog switch", [&] { w->SetNewCatalog(kCustomers); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tabs.setSelected(2);
        QApplication::processEvents();
        ASSERT_GT(g.rowCount(), 20);
        g.setRow(12);
        g.tableView()->setFocus();
        QApplication::processEvents();

        w->CSchedLink().ForgetPickLists(); // read again by the step: it waits for the database
        pause(w);
        ui::endAction();
        told.clear();
        user.start();
        c.act();
        user.stop();
        EXPECT_EQ(told.size(), c.boxes) << told.join(" | ").toStdString();
        EXPECT_EQ(w->currentCatalog(), kOrders);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        QTest::keyClick(w->windowHandle(), Qt::Key_Down);
        EXPECT_EQ(g.row(), 13) << "the keys went to " << qztest::focusName();
        resume();
        ui::endAction();
    }
}

// A switch to Customers while another connection holds it, whose wait the user stops: the
// screen says what is in force. On SQLite the file's lock is met before the switch leaves
// Orders, which stays shown with its rows; on PostgreSQL a lock of that table alone is met
// reading its rows (Orders' own list of customers would wait again on the way back):
// Customers shows, marked, without rows, and says so and how to read them. While any box is
// up the bar and the tree mark Orders; once the lock is gone the next step reads the rows
// without a word.
TEST_P(GridCancel, AStoppedWaitForTheCatalogSwitchedToLeavesATrueScreen) {
    frmMain* w = logOn();
    ASSERT_NE(w, nullptr);
    w->SetNewCatalog(kOrders);
    ASSERT_EQ(w->currentCatalog(), kOrders);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    widgets::GridControl& g = *w->jsgxMain();
    g.tableView()->setFocus();
    widgets::ButtonBar& bar = *w->jsbbMain();
    QTreeWidget& tree = *w->tvwCatalog();
    const QString orders = QStringLiteral("K%1").arg(kOrders), customers = QStringLiteral("K%1").arg(kCustomers);
    const int column = g.column(QStringLiteral("OrderId"))->index();
    const QStringList rows = qztest::gridPicture(g, column);
    const auto marks = [&] {
        return bar.pressed() + QLatin1Char(' ') +
            (tree.currentItem() ? tree.currentItem()->data(0, Qt::UserRole).toString() : QString());
    };
    const auto status = [&] { return w->StatusBarMain()->text(QStringLiteral("Status")); };
    const bool pg = GetParam() == adotest::Engine::Postgres;

    m_other = std::make_unique<ado::Connection>();
    m_other->Open(m_db->connectionString());
    if (pg) {
        m_other->ExecuteNative(QStringLiteral("BEGIN"));
        m_other->ExecuteNative(QStringLiteral("LOCK TABLE \"Customers\" IN ACCESS EXCLUSIVE MODE"));
    } else {
        m_other->ExecuteNative(QStringLiteral("BEGIN EXCLUSIVE"));
    }
    qztest::dialogs().clear();
    ui::endAction();
    qztest::dialogs().expect(QStringLiteral("Wait"), int(ui::vbCancel));
    qztest::dialogs().expectMsgBox();
    {
        MarksAtBoxes seen(marks);
        QTest::mouseClick(bar.button(customers), Qt::LeftButton);
        QTest::qWait(300);
        for (const QString& at : seen.seen)
            EXPECT_TRUE(at.endsWith(' ' + orders + ' ' + orders)) << at.toStdString();
    }
    EXPECT_LE(qztest::dialogs().calls().size(), 2) << qztest::dialogs().messages().join(" | ").toStdString();
    EXPECT_EQ(qztest::dialogs().calls().value(0).kind, QStringLiteral("Wait"));
    const long shown = pg ? kCustomers : kOrders;
    EXPECT_EQ(w->currentCatalog(), shown);
    EXPECT_EQ(marks(), QStringLiteral("K%1 K%1").arg(shown));
    EXPECT_EQ(w->lblfront()->text(), tree.currentItem() ? tree.currentItem()->text(0) : QString());
    EXPECT_TRUE(g.isVisible());
    if (pg) {
        EXPECT_EQ(g.rowCount(), 0);
        EXPECT_EQ(status(), QStringLiteral("The rows of %1 were not read: you stopped waiting for the database. "
                                           "Press F5 to read them.")
                                .arg(w->lblfront()->text()));
    } else {
        EXPECT_EQ(qztest::gridPicture(g, column), rows);
    }
    QDir().mkpath(QStringLiteral(QZ_SCREENSHOT_DIR));
    w->grab().save(
        QStringLiteral(QZ_SCREENSHOT_DIR "/gridcancel-switch-stopped-%1.png").arg(adotest::engineName(GetParam())));

    resume();
    qztest::dialogs().clear();
    ui::endAction();
    if (pg)
        w->RefreshCatalog(); // F5
    else
        QTest::mouseClick(bar.button(customers), Qt::LeftButton);
    EXPECT_EQ(qztest::dialogs().messages(), QStringList());
    EXPECT_EQ(w->currentCatalog(), kCustomers);
    EXPECT_EQ(marks(), customers + ' ' + customers);
    ASSERT_GT(g.rowCount(), 1);
    EXPECT_NE(status().left(20), QStringLiteral("The rows of %1").arg(w->lblfront()->text()).left(20));
    // The keys are the grid's, not the view list's.
    EXPECT_TRUE(g.tableView()->hasFocus()) << "the keys are in " << qztest::focusName();
    g.setRow(1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(g.row(), 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, GridCancel, ::testing::Values(adotest::Engine::Sqlite, adotest::Engine::Postgres),
                         [](const auto& info) { return adotest::engineName(info.param).toStdString(); });

} // namespace

// F5 keeps the order the user stands on, found by its key: also when orders before it were
// deleted meanwhile (its place is another's then), sorted by a list's text, in the grouped
// view with a find; Down then goes on from it.
TEST_P(GridCancel, F5KeepsTheRowTheUserStandsOn) {
    frmMain* w = logOn();
    ASSERT_NE(w, nullptr);
    w->SetNewCatalog(kOrders);
    widgets::GridControl& g = *w->jsgxMain();
    widgets::ToolbarManager& tools = *w->tlbMain();
    const int column = g.column(QStringLiteral("OrderId"))->index();
    const auto order = [&] {
        return g.row() > 0 && g.rowIndex(g.row()) > 0 ? g.rowData(g.row()).value(column).toLongLong() : 0;
    };
    const auto deleteFirst = [&] {
        const qlonglong first = w->connection().Execute(QStringLiteral("SELECT MIN(OrderId) FROM Orders")).Fields(0).Value().toLongLong();
        w->connection().Execute(QStringLiteral("DELETE FROM Orders WHERE OrderId = %1").arg(first));
    };
    const struct {
        const char* name;
        std::function<void()> arrange;
    } cases[] = {
        {"the plain list", [] {}},
        {"sorted by the customer's name (a list's text)",
         [&] {
             g.addSortKey(g.column(QStringLiteral("CustomerId"))->index(), 1);
             ASSERT_TRUE(QTest::qWaitFor([&] { return !g.arranging(); }, 20000));
         }},
        {"grouped with a find",
         [&] {
             g.addGroup(g.column(QStringLiteral("CustomerId"))->index());
             ASSERT_TRUE(QTest::qWaitFor([&] { return !g.arranging(); }, 20000));
             w->ToggleFindBar(true);
             widgets::Tool* fields = tools.tool(QStringLiteral("ID_FINDFIELD"));
             for (int i = 0; i < fields->entryCount(); ++i)
                 if (w->codeEnv()->CatDet.qzFieldName(fields->entryData(i).toInt()) == QLatin1String("OrderId"))
                     fields->setSelectedIndex(i);
             tools.tool(QStringLiteral("ID_FINDOPERATOR"))->setSelectedIndex(1); // >
             tools.tool(QStringLiteral("ID_FINDVALUE"))->setText(QStringLiteral("10"));
             w->FindNext();
             QApplication::processEvents();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        g.setRow(1);
        for (int i = 0; i < 12 || order() == 0; ++i)
            QTest::keyClick(g.tableView(), Qt::Key_Down);
        const qlonglong standing = order();
        ASSERT_GT(standing, 0);
        deleteFirst();
        deleteFirst();
        w->RefreshCatalog();
        QApplication::processEvents();
        EXPECT_EQ(order(), standing) << "F5 left the order the user stood on";
        EXPECT_EQ(qztest::dialogs().messages(), QStringList());
        const int row = g.row();
        QTest::keyClick(g.tableView(), Qt::Key_Down);
        EXPECT_EQ(g.row(), row + 1) << "Down did not go on from the order";
    }
}
