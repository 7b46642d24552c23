// The demo's own Orders catalog (its seeded SQL: a correlated sub-select for Amount, ORDER
// BY OrderId) over a million orders and more, opened as its user Demo opens it: a click on
// its button in the main window's button bar. Per engine, in rounds (home, then the click):
//   - the first painted page, from the click, against the SQL as the program sends it with
//     LIMIT 50 through the engine's C API (goal: at most 0.3 s on SQLite, 0.5 s on
//     PostgreSQL, and on PostgreSQL at most 1.3 times the C API);
//   - the count complete (the last row in the grid, the event loop running meanwhile),
//     against the C API reading every row of the SQL (goal: at most 1.3 times);
//   - the longest time the window's event loop did not run while the rows arrived, up to
//     the totals painted after the last and the schedule drawn and painted, and over the
//     click on Customers that leaves Orders for the next round (goal: at most 100 ms);
//   - the schedule's month on show painted after the last row (goal: at most 0.5 s);
//   - the peak memory (VmHWM, started anew at each click) of the open with the schedule,
//     against the same open without one first (goal: at most 1.3 times), and the memory on
//     Customers after Orders against the memory before the first open (goal: 1.2 times).
//   - then, on the rows open, a click on the Order Date header, the grid grouped by customer,
//     the filter tab "This year", the tab "All" after it and the find bar on a customer's name: the longest stall of the event loop from the step to its rows painted (goal:
//     at most 100 ms, watched on until the schedule is drawn from the rows and the status bar's
//     progress bar is gone), the time to them against the engine's read of the statement ordered by
//     that column, or with the same condition, through the C API (goal: at most 1.0 times), and the peak memory the step
//     added against the open's (goal: at most 0.3 times);
//   - from "All", the tab "This year" and the header sort each cancelled at their work box as
//     soon as it shows: the longest stall (goal: at most 100 ms), and the status bar's progress
//     bar gone at most 100 ms after the grid is back.
// The orders are the demo's own copied over and over, each added one with one order line.
// A bench that cannot measure says why and exits 1 without a goal line.
//   bench_ordersopen [orders [rounds]] [--keep DIR] [--engine sqlite|postgresql]   (default
//       1,000,000 orders, 3 rounds; PostgreSQL too when a test server is named: source
//       <(scripts/services start); --engine runs the one engine alone)
//   QZ_BENCH_VERBOSE=1 prints every turn of the event loop over 50 ms, with the monotonic
//       clock's time at its end (the clock of `perf record -k mono`, to find it in a profile).
//   --keep DIR keeps each engine's demo with its orders (DIR/orders-N.db and the server's
//       database qz_bench_orders_N) and uses it again on the next run: ten million orders
//       take minutes to make.

#include "BenchAnswerer.h"
#include "BenchDemoOrders.h"
#include "BenchTiming.h"
#include "CReader.h"

#include "catalog/seed/DemoApplication.h"
#include "core/SessionState.h"
#include "controls/schedule/Schedule.h"
#include "mainwindow/frmMain.h"
#include "schedulelink/CSchedLink.h"
#include "platform/ado/Connection.h"
#include "platform/crypt/PasswordMemory.h"
#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Error.h"
#include "platform/widgets/buttonbar/ButtonBar.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/tabs/TabStrip.h"
#include "platform/widgets/toolbar/ToolbarManager.h"
#include "mainwindow/CatalogGridPane.h"
#include "platform/win/LargeBlocks.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

namespace {

const QString kPassword = QStringLiteral("Bench-Pw1"); // SYSTEM's, and so Demo's
constexpr long kOrdersCatalog = 3;
constexpr long kCustomersCatalog = 1;

struct Engine {
    const char* name;
    bool postgres;
    QString connection; // the program's connection string
    QString reader; // the C API's: the SQLite file or libpq's conninfo
    double firstPageGoal; // seconds
};

using bench::scalar;
using bench::addOrders;

// The engine's demo with its orders, made unless kept from an earlier run; false after
// saying why.
bool prepare(const Engine& e, long orders, bool kept) {
    try {
        if (kept) {
            ado::Connection conn;
            conn.Open(e.connection);
            if (scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Orders")) == orders)
                return true;
            std::fprintf(stderr, "%s: the kept demo holds other orders\n", e.name);
            return false;
        }
        std::fprintf(stderr, "%s: making the demo with %ld orders\n", e.name, orders);
        catalog::CreateDemoDatabase(e.connection, kPassword);
        ado::Connection conn;
        conn.Open(e.connection);
        conn.setCommandTimeout(0);
        addOrders(conn, orders);
        return true;
    } catch (const vb::Error& error) {
        std::fprintf(stderr, "%s: the demo cannot be made: %s\n", e.name, qPrintable(error.description()));
        return false;
    }
}

// The rows of `sql` through the C API, every value touched; -1 on a failure.
long readAll(const Engine& e, const QByteArray& sql) {
    const QByteArray where = e.reader.toUtf8();
    return e.postgres ? bench::readPq(where.constData(), sql.constData())
                      : bench::readSqlite(where.constData(), sql.constData());
}

// Calls `painted` for each paint of a widget.
class PaintCounter : public QObject {
public:
    PaintCounter(QWidget* widget, std::function<void()> painted) : m_painted(std::move(painted)) {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            m_painted();
        return false;
    }

private:
    std::function<void()> m_painted;
};

// Runs the event loop, a turn a millisecond, while `turn` says to go on; each turn is given
// the time since the one before: how long the window's thread stood still.
void watchStalls(const std::function<bool(double gapMs)>& turn) {
    QEventLoop loop;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(1);
    QElapsedTimer gap;
    gap.start();
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const double ms = double(gap.nsecsElapsed()) / 1e6;
        gap.restart();
        if (!turn(ms))
            loop.quit();
    });
    timer.start();
    loop.exec();
}

int fail(const Engine& e, const QString& why) {
    std::fprintf(stderr, "%s: cannot measure: %s\n", e.name, qPrintable(why));
    return 1;
}

// The process's memory in kB from /proc: resident now (VmRSS) or the peak since the last
// reset (VmHWM); -1 when it cannot be read.
long memoryKb(const char* key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qsizetype(std::strlen(key))).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Starts the peak anew from the resident memory now; false when the kernel refuses.
bool resetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

// One open of Orders by its button's click, to the schedule drawn and painted.
struct Open {
    double firstPageMs = 0, completeMs = 0, stallMs = 0, afterInMs = 0, drawnMs = 0;
    long peakKb = 0, atFirstPage = 0;
    QString failure;
};

Open openOrders(frmMain& w, QToolButton& button, QWidget& totals, QWidget* schedule) {
    Open o;
    widgets::GridControl* grid = w.jsgxMain();
    resetPeak();
    // The last row's arrival, as the first to follow it (the window follows it too).
    bool in = false;
    QElapsedTimer sinceIn;
    int paintsAfter = 0, schedulePaints = 0;
    PaintCounter painted(&totals, [&] { paintsAfter += in ? 1 : 0; });
    std::vector<std::unique_ptr<PaintCounter>> schedulePainted;
    bool drawnAt = false; // the schedule's drawing over, its next paint awaited
    if (schedule) {
        const auto count = [&] { schedulePaints += drawnAt ? 1 : 0; };
        schedulePainted.push_back(std::make_unique<PaintCounter>(schedule, count));
        for (QWidget* child : schedule->findChildren<QWidget*>())
            schedulePainted.push_back(std::make_unique<PaintCounter>(child, count));
    }
    const QMetaObject::Connection end =
        QObject::connect(grid, &widgets::GridControl::arrivingChanged, [&](bool arriving) {
            if (!arriving && !in) {
                in = true;
                sinceIn.start();
            }
        });
    QElapsedTimer t;
    t.start();
    button.click();
    grid->grab();
    o.firstPageMs = double(t.nsecsElapsed()) / 1e6;
    if (w.currentCatalog() != kOrdersCatalog) {
        o.failure = QStringLiteral("the click did not open Orders");
        return o;
    }
    o.atFirstPage = long(grid->recordCount());
    if (!totals.isVisible()) {
        o.failure = QStringLiteral("Orders shows no totals row");
        return o;
    }
    // The event loop runs while the rows arrive; the longest gap between its turns is the
    // longest the window stood still, up to the schedule drawn after the last row and painted.
    // The count is complete at the first paint of the totals after the last row (the totals
    // of every row are worked out by then). No time limit: a slow result is a result.
    double completeMs = -1;
    if (grid->rowsArriving()) {
        watchStalls([&](double ms) {
            o.stallMs = std::max(o.stallMs, ms);
            if (ms > 50 && qEnvironmentVariableIsSet("QZ_BENCH_VERBOSE"))
                std::fprintf(
                    stderr,
                    "turn %.1f ms at %lld ms %s the last row, %lld rows in, drawing %d, ending at %.3f s "
                    "of the monotonic clock\n",
                    ms, in ? qint64(sinceIn.elapsed()) : qint64(t.elapsed()), in ? "after" : "after the click, before",
                    qint64(grid->recordCount()), int(w.CSchedLink().isDrawing()),
                    std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count());
            if (!in)
                return true;
            o.afterInMs = std::max(o.afterInMs, ms);
            if (paintsAfter > 0 && completeMs < 0)
                completeMs = double(t.nsecsElapsed()) / 1e6;
            if (completeMs < 0 || w.CSchedLink().isDrawing())
                return true;
            if (!drawnAt) {
                drawnAt = true;
                if (schedule && schedule->isVisible()) {
                    schedule->update();
                    for (QWidget* child : schedule->findChildren<QWidget*>())
                        child->update();
                    return true; // the paint that follows shows the schedule drawn
                }
            }
            return schedule && schedule->isVisible() && schedulePaints == 0;
        });
        o.drawnMs = double(sinceIn.elapsed());
        if (paintsAfter == 0)
            o.failure = QStringLiteral("the totals were not painted after the last row");
    }
    QObject::disconnect(end);
    grid->grab();
    o.completeMs = completeMs >= 0 ? completeMs : double(t.nsecsElapsed()) / 1e6;
    o.peakKb = memoryKb("VmHWM:");
    return o;
}

// The longest the event loop stood still over a click and the `settleMs` after it.
double clickStall(QToolButton& button, int settleMs) {
    QElapsedTimer t;
    t.start();
    button.click();
    double longest = double(t.nsecsElapsed()) / 1e6;
    watchStalls([&](double ms) {
        longest = std::max(longest, ms);
        return t.elapsed() < settleMs;
    });
    return longest;
}

// A step that orders the open rows anew (a header's click, a grouping): the longest the
// event loop stood still from the step to its rows painted, the time to them, and the peak
// memory it added to the resident memory before it.
struct Step {
    double stallMs = 0, resultMs = 0;
    long addedKb = 0;
    double drawnMs = 0; // to the schedule drawn and the status bar's progress bar gone
    // A step cancelled from its work box: from the Cancel to the grid back, and to the status
    // bar's progress bar gone; -1 when the work was over before its box showed.
    double backMs = -1, barMs = -1;
};

// What the step leaves to finish after the grid: the schedule drawn from its rows, with the
// status bar's progress bar.
struct Aftermath {
    std::function<bool()> drawing;
    QWidget* bar = nullptr;
    bool busy() const { return (drawing && drawing()) || (bar && bar->isVisible()); }
};

// The longest the event loop stood still from the step to its rows painted, the schedule drawn
// after them and a moment more; with `cancel`, the Cancel of its work box clicked as soon as
// the box shows.
Step arrange(widgets::GridControl& grid, const std::function<void()>& start, const Aftermath& after = {},
             bool cancel = false) {
    Step s;
    const long before = memoryKb("VmRSS:");
    resetPeak();
    QElapsedTimer t, sinceCancel;
    t.start();
    // The step starts from a turn of the event loop, as a click does: a step that runs the
    // loop itself meanwhile (a filter) has its turns watched too.
    bool returned = false;
    QTimer::singleShot(0, [&] {
        t.restart();
        start();
        returned = true;
    });
    const auto* box = grid.findChild<QWidget*>(QStringLiteral("work"));
    bool cancelled = false;
    double settledAt = -1;
    watchStalls([&](double ms) {
        s.stallMs = std::max(s.stallMs, ms);
        if (ms > 50 && qEnvironmentVariableIsSet("QZ_BENCH_VERBOSE"))
            std::fprintf(stderr, "step's turn %.1f ms at %lld ms, ending at %.3f s of the monotonic clock\n", ms,
                         qint64(t.elapsed()),
                         std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count());
        if (cancel && !cancelled && (box = box ? box : grid.findChild<QWidget*>(QStringLiteral("work"))) &&
            box->isVisible()) {
            if (auto* button = box->findChild<QPushButton*>(QStringLiteral("cancelWork"))) {
                cancelled = true;
                sinceCancel.start();
                button->click(); // as the user's click: in a turn of the loop
                return true;
            }
        }
        if (!returned || grid.arranging() || grid.rowsArriving() || grid.working())
            return true;
        if (s.resultMs == 0) {
            grid.grab(); // its rows painted: the paint is a turn of its own
            s.resultMs = double(t.nsecsElapsed()) / 1e6;
        }
        if (cancelled && s.backMs < 0)
            s.backMs = double(sinceCancel.nsecsElapsed()) / 1e6;
        if (after.busy())
            return true;
        if (cancelled && s.barMs < 0)
            s.barMs = double(sinceCancel.nsecsElapsed()) / 1e6;
        if (settledAt < 0) {
            s.drawnMs = double(t.nsecsElapsed()) / 1e6;
            settledAt = double(t.elapsed());
        }
        return double(t.elapsed()) < settledAt + 500; // what follows the work (a free aside) too
    });
    s.addedKb = memoryKb("VmHWM:") - before;
    return s;
}

// The statement with its ORDER BY on another column, as the engine orders it.
QByteArray orderedBy(const QByteArray& sql, const char* column) {
    return sql.left(sql.lastIndexOf("ORDER BY")) + "ORDER BY \"" + column + "\"";
}

// The statement with a condition on its rows, in its order.
QByteArray where(const QByteArray& sql, const QByteArray& condition) {
    const qsizetype order = sql.lastIndexOf("ORDER BY");
    return sql.left(order) + "WHERE " + condition + " " + sql.mid(order);
}

void printStep(const char* what, const Step& s, double readerMs, double openKb) {
    const double ratio = s.resultMs / readerMs, memory = double(s.addedKb) / openKb;
    std::printf("%s: longest stall %.1f ms (goal <= 100 ms: %s); rows on show %.3f s, the engine's own read "
                "through the C API %.3f s, ratio %.2f (goal <= 1.0: %s); memory added %.0f MB, %.2f of the open's %.0f "
                "MB (goal <= 0.3: %s)\n",
                what, s.stallMs, s.stallMs <= 100 ? "met" : "MISSED", s.resultMs / 1000, readerMs / 1000, ratio,
                ratio <= 1.0 ? "met" : "MISSED", double(s.addedKb) / 1024, memory, openKb / 1024,
                memory <= 0.3 ? "met" : "MISSED");
    std::printf("  (the schedule drawn from its rows and the status bar's progress bar gone %.3f s after the step)\n",
                s.drawnMs / 1000);
}

// A step cancelled at its work box: the stall, the grid back and the status bar's progress bar.
void printCancelled(const char* what, const Step& s) {
    if (s.backMs < 0) {
        std::printf("%s: over in %.3f s, before its work box showed: no Cancel to time; longest stall %.1f ms (goal <= "
                    "100 ms: %s)\n",
                    what, s.resultMs / 1000, s.stallMs, s.stallMs <= 100 ? "met" : "MISSED");
        return;
    }
    const bool barMet = s.barMs <= s.backMs + 100;
    std::printf("%s: longest stall %.1f ms (goal <= 100 ms: %s); the grid back %.0f ms after the Cancel, the status "
                "bar's progress bar gone %.0f ms after it (goal: at most 100 ms after the grid: %s)\n",
                what, s.stallMs, s.stallMs <= 100 ? "met" : "MISSED", s.backMs, s.barMs, barMet ? "met" : "MISSED");
}

// The session Demo logs on with, as the log-on dialog would leave it.
void logOnAsDemo(const Engine& e, const QString& appPath) {
    SessionState& s = Session();
    s = SessionState{};
    s.gstrAppPath = appPath;
    s.gstrStartConn = e.connection;
    s.gstrUser = QString::fromLatin1(catalog::seed::kDemoUser);
    s.gstrPassword = kPassword;
    s.gbUserGiven = true;
    s.glngLoginAttempts = 1;
    s.gbInteractive = true;
}

// The Orders catalog's statement as the program sends it; `failure` says when it is not.
QByteArray ordersSql(const Engine& e, frmMain& w, QString& failure) {
    ado::Recordset rs = w.connection().Execute(
        QStringLiteral("SELECT qzDataSource FROM qzUserConfigCatalog WHERE qzCatalogId = %1").arg(kOrdersCatalog));
    QByteArray sql = w.connection().TranslateStatement(rs.Fields(0).Value().toString().trimmed()).toUtf8();
    // On PostgreSQL the null order of the key, a column the server keeps from nulls, is left
    // out, so that the server walks its index.
    if (e.postgres) {
        if (sql.count(" NULLS FIRST") != 1 || !sql.contains("ORDER BY \"OrderId\" NULLS FIRST"))
            failure = QStringLiteral("the translated SQL orders otherwise: ") + QString::fromUtf8(sql);
        sql.replace(" NULLS FIRST", "");
    }
    return sql;
}

// The steps on the open rows, each with the engine's own read of the statement ordered or
// filtered so; a failure says what did not show.
struct RowSteps {
    Step sorted, grouped, filtered, all, found, tabCancelled, sortCancelled;
    double sortReader = 0, groupReader = 0, filterReader = 0, allReader = 0, findReader = 0;
    QString failure;
};

// From "All": the tab "This year" and a header sort each cancelled at their work box; a failure
// says what the grid did not show again.
QString cancelledSteps(frmMain* w, widgets::GridControl* grid, int thisYear, int dateSection, long orders,
                       const Aftermath& after, RowSteps& steps) {
    widgets::TabStrip* tabs = w->tabFilters();
    steps.tabCancelled = arrange(*grid, [&] { tabs->setSelected(thisYear); }, after, true);
    if (steps.tabCancelled.backMs >= 0 && (tabs->selected() != 1 || long(grid->recordCount()) != orders))
        return QStringLiteral("the cancelled tab left tab %1 and %2 rows").arg(tabs->selected()).arg(grid->recordCount());
    if (steps.tabCancelled.backMs < 0)
        arrange(*grid, [&] { tabs->setSelected(1); }, after);
    steps.sortCancelled =
        arrange(*grid, [&] { emit grid->columnHeader()->sectionClicked(dateSection); }, after, true);
    if (steps.sortCancelled.backMs >= 0 && grid->sortKeyCount() != 0)
        return QStringLiteral("the cancelled sort left %1 sort keys").arg(grid->sortKeyCount());
    grid->clearSortKeys();
    return {};
}

RowSteps stepsOnTheRows(const Engine& e, frmMain* w, widgets::GridControl* grid, const QByteArray& sql, long orders) {
    // On the open rows, a click on the Order Date header, the grid grouped by customer, the
    // filter tab "This year" and the find bar on a customer's name: each against the
    // engine's own read of the statement ordered or filtered so.
    const widgets::GridColumn* date = grid->column(QStringLiteral("OrderDate"));
    const widgets::GridColumn* customer = grid->column(QStringLiteral("CustomerId"));
    widgets::TabStrip* tabs = w->tabFilters();
    int thisYear = 0;
    for (int n = 1; tabs && n <= tabs->count(); ++n)
        thisYear = tabs->caption(n) == QStringLiteral("This year") ? n : thisYear;
    widgets::ToolbarManager& bar = *w->tlbMain();
    widgets::Tool* findField = bar.findTool(QStringLiteral("ID_FINDFIELD"));
    RowSteps steps;
    if (!date || !customer || thisYear == 0 || !findField) {
        steps.failure = QStringLiteral("Orders shows no OrderDate, no CustomerId, no tab \"This year\" or no find bar");
        return steps;
    }
    const int dateSection = date->index() - 1, customerColumn = customer->index();
    // Each step until the schedule is drawn from the rows it leaves.
    const Aftermath after{[w] { return w->CSchedLink().isDrawing(); }, w->prgBar()};
    const Step sorted = arrange(*grid, [&] { emit grid->columnHeader()->sectionClicked(dateSection); }, after);
    const bool sortShown = grid->sortKeyCount() == 1 && grid->sortKey(1).column == dateSection + 1;
    grid->clearSortKeys();
    const Step grouped = arrange(*grid, [&] { grid->addGroup(customerColumn); }, after);
    const bool groupShown = grid->groupCount() == 1 && grid->rowData(1).rowType == widgets::RowGroupHeader;
    grid->clearGroups();
    const Step filtered = arrange(*grid, [&] { tabs->setSelected(thisYear); }, after);
    const long filteredRows = long(grid->recordCount());
    const Step all = arrange(*grid, [&] { tabs->setSelected(1); }, after);
    const long allRows = long(grid->recordCount());
    if (const QString failure = cancelledSteps(w, grid, thisYear, dateSection, orders, after, steps); !failure.isEmpty()) {
        steps.failure = failure;
        return steps;
    }
    long customerId = 0;
    QString customerName;
    {
        ado::Recordset rs = w->connection().Execute(QStringLiteral(
            "SELECT CustomerId, CustomerName FROM Customers WHERE CustomerId = (SELECT MIN(CustomerId) FROM Customers)"));
        customerId = long(rs.Fields(0).Value().toLongLong());
        customerName = rs.Fields(1).Value().toString();
    }
    w->gridPane().ToggleFindBar(true);
    for (int i = 0; i < findField->entryCount(); ++i)
        if (findField->entryText(i).contains(QStringLiteral("Customer")))
            findField->setSelectedIndex(i);
    bar.findTool(QStringLiteral("ID_FINDOPERATOR"))->setSelectedIndex(0); // =
    bar.findTool(QStringLiteral("ID_FINDVALUE"))->setText(customerName);
    const Step found = arrange(*grid, [&] { w->FindNext(); }, after);
    const long foundRows = long(grid->recordCount());
    arrange(*grid, [&] { w->gridPane().ToggleFindBar(false); }, after);
    long sortRead = 0, groupRead = 0, filterRead = 0, allRead = 0, findRead = 0;
    const double sortReader = bench::timeMs([&] { sortRead = readAll(e, orderedBy(sql, "OrderDate")); });
    const double groupReader = bench::timeMs([&] { groupRead = readAll(e, orderedBy(sql, "CustomerId")); });
    const QByteArray yearStart = QByteArray::number(QDate::currentDate().year()) + "-01-01";
    const double filterReader =
        bench::timeMs([&] { filterRead = readAll(e, where(sql, "\"OrderDate\" >= '" + yearStart + "'")); });
    const double allReader = bench::timeMs([&] { allRead = readAll(e, sql); });
    const double findReader = bench::timeMs(
        [&] { findRead = readAll(e, where(sql, "\"CustomerId\" = " + QByteArray::number(qint64(customerId)))); });
    if (!sortShown || !groupShown || sortRead != orders || groupRead != orders || filterRead != filteredRows ||
        findRead != foundRows || allRead != orders || allRows != orders || long(grid->recordCount()) != orders) {
        steps.failure = QStringLiteral("the sort (%1) or the grouping (%2) did not show, or the C API read %3 and %4 of "
                                      "%5 rows, %6 of the %7 this year and %8 of the customer's %9, or %10 rows stay "
                                      "(%11 after \"All\", %12 read by the C API)")
                           .arg(sortShown)
                           .arg(groupShown)
                           .arg(sortRead)
                           .arg(groupRead)
                           .arg(orders)
                           .arg(filterRead)
                           .arg(filteredRows)
                           .arg(findRead)
                           .arg(foundRows)
                           .arg(grid->recordCount())
                           .arg(allRows)
                           .arg(allRead);
        return steps;
    }
    return {sorted,     grouped,     filtered,     all,       found,      steps.tabCancelled, steps.sortCancelled,
            sortReader, groupReader, filterReader, allReader, findReader, {}};
}

int measure(const Engine& e, long orders, int rounds, const QString& appPath) {
    logOnAsDemo(e, appPath);
    auto* w = new frmMain;
    const QPointer<frmMain> window(w);
    const auto close = [&] {
        if (window) {
            window->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            delete window.data(); // the rows go before the next engine's
        }
    };
    if (!w->StartUpApplication() || !w->isReady()) {
        close();
        return fail(e, QStringLiteral("Demo cannot log on"));
    }
    w->resize(1200, 800);
    w->show();
    QApplication::processEvents();
    const auto buttonOf = [&](long catalogId) {
        const QString key = QStringLiteral("K%1").arg(catalogId);
        return w->jsbbMain()->hasButton(key) ? w->jsbbMain()->button(key) : nullptr;
    };
    QToolButton* button = buttonOf(kOrdersCatalog);
    QToolButton* customers = buttonOf(kCustomersCatalog);
    if (!button || !customers) {
        close();
        return fail(e, QStringLiteral("the button bar has no Orders or no Customers"));
    }
    QString sqlFailure;
    const QByteArray sql = ordersSql(e, *w, sqlFailure);
    if (!sqlFailure.isEmpty()) {
        close();
        return fail(e, sqlFailure);
    }
    widgets::GridControl* grid = w->jsgxMain();
    QWidget* totals = grid->findChild<QWidget*>(QStringLiteral("totals"));
    if (!totals) {
        close();
        return fail(e, QStringLiteral("the grid has no totals row"));
    }
    QWidget* schedule = w->findChild<Schedule*>();
    // The log-on's password check keeps its 64 MB for the next check a few seconds: gone first,
    // so that the memory before the open is the window's own.
    cipher::setPasswordMemoryIdleTime(std::chrono::milliseconds(0));
    for (int i = 0; i < 200 && cipher::keptPasswordMemory() > 0; ++i)
        QThread::msleep(10);
    const long before = memoryKb("VmRSS:");
    if (before < 0 || !resetPeak()) {
        close();
        return fail(e, QStringLiteral("the process's memory cannot be read from /proc"));
    }
    bench::Runs firstPage, limited, complete, reader, stall, atEnd, drawn, peak, onCustomers, customersStall;
    // The same open without a schedule first: the floor of the memory goal.
    w->setScheduleLink(std::make_unique<StandInScheduleLink>());
    const Open bare = openOrders(*w, *button, *totals, nullptr);
    if (!bare.failure.isEmpty()) {
        close();
        return fail(e, bare.failure);
    }
    customersStall.ms.push_back(clickStall(*customers, 1000));
    const long bareOnCustomers = memoryKb("VmRSS:");
    w->setScheduleLink(std::make_unique<::CSchedLink>());
    w->CSchedLink().qzApptTlbInit();
    long atFirstPage = 0, shown = 0, read = 0, firstRows = 0;
    const QString load = bench::loadText();
    for (int round = 0; round < rounds; ++round) {
        limited.ms.push_back(bench::timeMs([&] { firstRows = readAll(e, sql + " LIMIT 50"); }));
        if (round == 0) {
            w->SelectCatalogNode(0, false); // home: the first click opens Orders anew
            QApplication::processEvents();
        } else {
            // Then Orders is left for Customers, and opened again from there.
            customersStall.ms.push_back(clickStall(*customers, 1000));
            onCustomers.ms.push_back(double(memoryKb("VmRSS:")));
        }
        const Open o = openOrders(*w, *button, *totals, schedule);
        if (!o.failure.isEmpty()) {
            close();
            return fail(e, o.failure);
        }
        firstPage.ms.push_back(o.firstPageMs);
        complete.ms.push_back(o.completeMs);
        stall.ms.push_back(o.stallMs);
        atEnd.ms.push_back(o.afterInMs);
        drawn.ms.push_back(o.drawnMs);
        peak.ms.push_back(double(o.peakKb));
        atFirstPage = o.atFirstPage;
        shown = long(grid->recordCount());
        if (shown != orders) {
            close();
            return fail(e, QStringLiteral("the grid shows %1 of %2 orders").arg(shown).arg(orders));
        }
        reader.ms.push_back(bench::timeMs([&] { read = readAll(e, sql); }));
        if (read != orders || firstRows != 50) {
            close();
            return fail(e, QStringLiteral("the C API read %1 rows and %2 of LIMIT 50").arg(read).arg(firstRows));
        }
    }
    const double openKb = *std::max_element(peak.ms.begin(), peak.ms.end()) - double(before);
    const RowSteps steps = stepsOnTheRows(e, w, grid, sql, orders);
    if (!steps.failure.isEmpty()) {
        close();
        return fail(e, steps.failure);
    }
    // The last round's Orders left for Customers too.
    customersStall.ms.push_back(clickStall(*customers, 1000));
    onCustomers.ms.push_back(double(memoryKb("VmRSS:")));
    // Later again: what the heap gives back only once the trim that follows a free has run.
    {
        QEventLoop settle;
        QTimer::singleShot(3000, &settle, &QEventLoop::quit);
        settle.exec();
    }
    const long laterOnCustomers = memoryKb("VmRSS:");
    close();
    std::printf("%s: the demo's Orders over %ld orders, opened by Demo's click (%ld rows at the first page, %ld "
                "once complete)\n",
                e.name, orders, atFirstPage, shown);
    bench::printRounds(rounds, load);
    const double firstRatio = firstPage.median() / limited.median();
    const bool firstMet = firstPage.median() <= e.firstPageGoal * 1000 && (!e.postgres || firstRatio <= 1.3);
    std::printf("first painted page: median %.3f s (best %.3f), the SQL as sent with LIMIT 50 through the C API median "
                "%.1f ms; ratio median %.1f; goal <= %.1f s%s: %s\n",
                firstPage.median() / 1000, firstPage.best() / 1000, limited.median(), firstRatio, e.firstPageGoal,
                e.postgres ? " and ratio <= 1.3" : "", firstMet ? "met" : "MISSED");
    bench::printRatio("count complete", complete, "the C API reading every row", reader, 1.3);
    const double most = std::max(*std::max_element(stall.ms.begin(), stall.ms.end()),
                                 *std::max_element(customersStall.ms.begin(), customersStall.ms.end()));
    std::printf("longest stall of the event loop from the click's return to the schedule drawn and painted, and over "
                "the click on Customers that leaves it: median %.1f ms (most %.1f; Customers' click median %.1f ms; "
                "from the last rows taken in to the schedule painted, median %.1f ms); goal <= 100 ms: %s\n",
                stall.median(), most, customersStall.median(), atEnd.median(),
                std::max(stall.median(), customersStall.median()) <= 100 ? "met" : "MISSED");
    std::printf("the schedule's month on show painted after the last row: median %.0f ms (most %.0f); goal <= 500 "
                "ms: %s\n",
                drawn.median(), *std::max_element(drawn.ms.begin(), drawn.ms.end()),
                drawn.median() <= 500 ? "met" : "MISSED");
    const double peakMost = *std::max_element(peak.ms.begin(), peak.ms.end());
    std::printf("peak memory of the open with the schedule: most %.0f MB, without a schedule %.0f MB; ratio %.2f; goal "
                "<= 1.3: %s\n",
                peakMost / 1024, double(bare.peakKb) / 1024, peakMost / double(bare.peakKb),
                peakMost <= 1.3 * double(bare.peakKb) ? "met" : "MISSED");
    const double customersMost = *std::max_element(onCustomers.ms.begin(), onCustomers.ms.end());
    std::printf("memory on Customers after Orders: most %.0f MB, before the first open %.0f MB; ratio %.2f; goal <= "
                "1.2: %s\n",
                customersMost / 1024, double(before) / 1024, customersMost / double(before),
                customersMost <= 1.2 * double(before) ? "met" : "MISSED");
    std::printf("(memory on Customers after the open without a schedule: %.0f MB; after the last round, 3 s later "
                "still: %.0f MB, ratio %.2f)\n",
                double(bareOnCustomers) / 1024, double(laterOnCustomers) / 1024,
                double(laterOnCustomers) / double(before));
    printStep("header sort by Order Date", steps.sorted, steps.sortReader, openKb);
    printStep("group by customer", steps.grouped, steps.groupReader, openKb);
    printStep("the filter tab \"This year\"", steps.filtered, steps.filterReader, openKb);
    printStep("the filter tab \"All\" after it", steps.all, steps.allReader, openKb);
    printStep("the find bar on a customer's name", steps.found, steps.findReader, openKb);
    printCancelled("the filter tab \"This year\" from \"All\", cancelled", steps.tabCancelled);
    printCancelled("header sort by Order Date, cancelled", steps.sortCancelled);
    std::fflush(stdout);
    return 0;
}

QString pgConninfo(const QString& database) {
    return QStringLiteral("host=%1 port=%2 user=%3 dbname=%4")
        .arg(qEnvironmentVariable("QZ_TEST_PG_HOST"), qEnvironmentVariable("QZ_TEST_PG_PORT"),
             qEnvironmentVariable("QZ_TEST_PG_USER"), database);
}

} // namespace

int main(int argc, char** argv) {
    win::MapLargeBlocks(); // as the program starts
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::PrintingAnswerer answerer;
    ui::setAnswerer(&answerer);
    QStringList args = app.arguments().mid(1);
    QString keep;
    if (const qsizetype at = args.indexOf(QStringLiteral("--keep")); at >= 0 && at + 1 < args.size()) {
        keep = args.at(at + 1);
        args.remove(at, 2);
    }
    QString only;
    if (const qsizetype at = args.indexOf(QStringLiteral("--engine")); at >= 0 && at + 1 < args.size()) {
        only = args.at(at + 1).toLower();
        args.remove(at, 2);
    }
    const long orders = args.size() > 0 ? args.at(0).toLong() : 1000000;
    const int rounds = args.size() > 1 ? std::max(1, args.at(1).toInt()) : 3;
    if (orders < 1000) {
        std::fprintf(stderr, "give at least 1000 orders\n");
        return 1;
    }
    QTemporaryDir temp;
    const QString folder = keep.isEmpty() ? temp.path() : QDir(keep).absolutePath();
    QDir().mkpath(folder);

    int failed = 0;
    if (only != QStringLiteral("postgresql")) {
        const QString file = QDir(folder).filePath(QStringLiteral("orders-%1.db").arg(orders));
        const Engine sqlite{"SQLite", false, QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + file,
                            file, 0.3};
        const bool kept = !keep.isEmpty() && QFileInfo::exists(file);
        failed = prepare(sqlite, orders, kept) ? measure(sqlite, orders, rounds, folder) : 1;
    }
    if (only == QStringLiteral("sqlite"))
        return failed || answerer.messages > 0 ? 1 : 0;
    const QString host = qEnvironmentVariable("QZ_TEST_PG_HOST");
    if (host.isEmpty()) {
        std::printf("PostgreSQL: skipped, no server named (source <(scripts/services start) first)\n");
        return failed;
    }
    const QString name = keep.isEmpty() ? QStringLiteral("qz_bench_orders_%1_%2")
                                              .arg(orders)
                                              .arg(QCoreApplication::applicationPid())
                                        : QStringLiteral("qz_bench_orders_%1").arg(orders);
    const Engine pg{"PostgreSQL", true,
                    QStringLiteral("Provider=SQLOLEDB;Data Source=%1,%2;Initial Catalog=%3;User ID=%4")
                        .arg(host, qEnvironmentVariable("QZ_TEST_PG_PORT"), name,
                             qEnvironmentVariable("QZ_TEST_PG_USER")),
                    pgConninfo(name), 0.5};
    bool kept = false;
    if (!keep.isEmpty()) {
        try {
            ado::Connection probe;
            probe.Open(pg.connection);
            kept = true;
        } catch (const vb::Error&) {}
    }
    failed |= prepare(pg, orders, kept) ? measure(pg, orders, rounds, folder) : 1;
    if (keep.isEmpty()) {
        try {
            ado::Connection::DropDatabase(pg.connection);
        } catch (const vb::Error&) {}
    }
    return failed || answerer.messages > 0 ? 1 : 0;
}
