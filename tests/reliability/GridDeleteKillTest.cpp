// The grid deleting every one of many selected orders (their lines go with them by their
// key's rule), killed at random points from the moment the user answered Yes: every order
// and line is still there, or none is. The child is this test program started again on
// the disabled DeleteChild case, on the database named in QZ_DELETE_DATABASE; it says
// "deleting" just before the grid's delete and "deleted" after it.

#include "KillRun.h"

#include "platform/ado/Recordset.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/grid/RecordsetRowSource.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <algorithm>
#include <csignal>
#include <iostream>

namespace {

// Measures whether the grid's delete is all or nothing when its process dies. The parent case
// fills and saves a database, lets one child delete everything to learn how long that takes, then
// for each kill point restores the database, starts a child, kills it and counts what is left. The
// child prints a line just before the delete, and the parent starts its clock on that line, so the
// delays fall in the delete and not in the start of the program. Both cases are in one program and
// share the row constants.
constexpr int kDeleteKillPoints = 15;
constexpr int kOrders = 20000;
constexpr int kLinesPerOrder = 3;

class DeleteChild : public ::testing::TestWithParam<ado::SqlTarget> {};

// The parameter is never read in the body: it only gives the case a name for each engine, and the
// database comes from the environment variable.
TEST_P(DeleteChild, DISABLED_DeletesEverySelectedOrder) {
    ado::Connection conn;
    conn.Open(qEnvironmentVariable("QZ_DELETE_DATABASE"));
    ado::Recordset rs;
    // The grid deletes through this recordset, so it is opened with a lock type that allows
    // changes.
    rs.Open(QStringLiteral("SELECT * FROM Orders ORDER BY OrderId"), conn, ado::adOpenKeyset, ado::adLockOptimistic);
    widgets::RecordsetRowSource source(rs);
    widgets::GridControl grid;
    grid.options().allowDelete = true;
    grid.options().multiSelect = true;
    grid.applyOptions();
    grid.resize(800, 500);
    grid.setRecordset(&source);
    // The rows must have arrived before selectAll, or the selection could miss some; the count
    // asserted below holds the child to all 20000.
    grid.waitForRows();
    grid.show();
    grid.tableView()->selectAll();
    ASSERT_EQ(grid.selectedCount(), kOrders);
    // Set up before the delete, so that its question is answered with no user present.
    killtest::GoOnAnswerer answers;
    // endl also flushes. Output to a pipe is buffered, and without the flush the parent could wait
    // for this line while the delete is already running.
    std::cout << "deleting" << std::endl;
    const bool deleted = grid.deleteSelectedRows();
    std::cout << (deleted ? "deleted" : "refused") << std::endl;
    for (const QString& box : answers.boxes)
        std::cout << "box " << box.toStdString() << std::endl;
}

// The parent builds its filter from these names, as in
// Engines/DeleteChild.DISABLED_DeletesEverySelectedOrder/Sqlite; a name changed here must change
// there too.
INSTANTIATE_TEST_SUITE_P(Engines, DeleteChild, ::testing::Values(ado::SqlTarget::Sqlite, ado::SqlTarget::Postgres),
                         [](const auto& info) {
                             return info.param == ado::SqlTarget::Sqlite ? std::string("Sqlite")
                                                                         : std::string("Postgres");
                         });

class GridDeleteKill : public ::testing::TestWithParam<ado::SqlTarget> {};

// Orders and their lines, as many as the child deletes.
void fill(const QString& connection, bool postgres) {
    ado::Connection conn;
    conn.Open(connection);
    conn.Execute(QStringLiteral("CREATE TABLE Orders (OrderId INTEGER PRIMARY KEY, OrderDate VARCHAR(20), "
                                "Notes VARCHAR(80))"));
    conn.Execute(QStringLiteral("CREATE TABLE OrderLines (LineId INTEGER PRIMARY KEY, OrderId INTEGER REFERENCES "
                                "Orders (OrderId) ON DELETE CASCADE, Quantity INTEGER)"));
    // Without this index the cascade would search all 60000 lines again for each of the 20000
    // orders.
    conn.Execute(QStringLiteral("CREATE INDEX OrderLines_OrderId ON OrderLines (OrderId)"));
    // A row source r with one column i from 1 to 60000, written for each engine. The lines use all
    // of it, the orders only the part up to 20000.
    const QString numbers =
        postgres ? QStringLiteral("generate_series(1, %1) AS r(i)").arg(kOrders * kLinesPerOrder)
                 : QStringLiteral("(WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r WHERE i < %1) "
                                  "SELECT i FROM r) r")
                       .arg(kOrders * kLinesPerOrder);
    conn.ExecuteNative(QStringLiteral("INSERT INTO \"Orders\" SELECT i, '2026-01-01', 'order ' || i FROM %1 WHERE i <= %2")
                           .arg(numbers)
                           .arg(kOrders));
    // With three lines to an order, i = 1, 2, 3 go to order 1, i = 4 to order 2 and i = 60000 to 1
    // + 59999 / 3 = 20000, so every line finds its order. The quantity is the remainder by 7: i =
    // 10 gives 3.
    conn.ExecuteNative(QStringLiteral("INSERT INTO \"OrderLines\" SELECT i, 1 + (i - 1) / %1, i - (i / 7) * 7 FROM %2")
                           .arg(kLinesPerOrder)
                           .arg(numbers));
}

// Orders and lines left, as "orders/lines".
QString left(const QString& connection) {
    ado::Connection conn;
    conn.Open(connection);
    const auto count = [&](const char* table) {
        ado::Recordset rs = conn.Execute(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)));
        return rs.Fields(0).Value().toLongLong();
    };
    return QStringLiteral("%1/%2").arg(count("Orders")).arg(count("OrderLines"));
}

TEST_P(GridDeleteKill, EveryOrderAndLineIsLeftOrNone) {
    const bool postgres = GetParam() == ado::SqlTarget::Postgres;
    QTemporaryDir folder;
    std::unique_ptr<killtest::TestDatabase> db = killtest::TestDatabase::make(GetParam(), folder.path());
    ASSERT_TRUE(db);
    ado::Connection::CreateDatabase(db->connectionString());
    fill(db->connectionString(), postgres);
    db->save();
    // The untouched state, "20000/60000", in the form that left() returns.
    const QString all = QStringLiteral("%1/%2").arg(kOrders).arg(kOrders * kLinesPerOrder);
    // The filter picks the one child case, so that the child does not start this kill test again.
    const QString child = QStringLiteral("--gtest_filter=Engines/DeleteChild.DISABLED_DeletesEverySelectedOrder/") +
        (postgres ? QStringLiteral("Postgres") : QStringLiteral("Sqlite"));
    qputenv("QZ_DELETE_DATABASE", db->connectionString().toUtf8());
    killtest::KillPoints points(postgres ? "grid delete (PostgreSQL)" : "grid delete (SQLite)");

    // Once whole: how long the delete takes, and that it takes every row.
    const auto run = [&](int delayMs, killtest::Outcome& outcome) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        killtest::startChild(p, QCoreApplication::applicationFilePath(),
                             {QStringLiteral("--gtest_also_run_disabled_tests"), child});
        QByteArray output;
        // The text may arrive in pieces, so the whole output so far is searched. The loop also
        // ends when nothing more comes, and the assertion after it then shows what the child said.
        while (!output.contains("deleting\n") && p.waitForReadyRead(120000))
            output += p.readAll();
        ASSERT_TRUE(output.contains("deleting\n")) << output.toStdString();
        QElapsedTimer clock;
        clock.start();
        // A negative delay allows five minutes for a whole run; a delay of 0 becomes 1 ms.
        const bool ended = p.waitForFinished(delayMs < 0 ? 300000 : std::max(delayMs, 1));
        // processId is 0 once the child has ended, and kill with 0 would signal the test's own
        // process group. SIGKILL cannot be caught, so the child gets no chance to tidy up.
        if (!ended && p.processId() > 0)
            ::kill(pid_t(p.processId()), SIGKILL);
        // The child must be gone before its rows are counted or the database is restored.
        p.waitForFinished(30000);
        outcome.killed = !ended;
        outcome.elapsedMs = clock.elapsed();
        outcome.output = output + p.readAll();
    };
    killtest::Outcome whole;
    // An ASSERT inside the lambda leaves only the lambda; this wrapper makes it end the test. Such
    // an ASSERT needs a void function, so the outcome comes back by reference.
    ASSERT_NO_FATAL_FAILURE(run(-1, whole));
    ASSERT_FALSE(whole.killed);
    ASSERT_TRUE(whole.output.contains("deleted\n")) << whole.output.toStdString();
    EXPECT_EQ(left(db->connectionString()), QStringLiteral("0/0"));
    points.tally(whole);

    int killed = 0;
    for (int point = 0; point < kDeleteKillPoints; ++point) {
        // The whole run and any round that completes its delete leave no rows, so each round needs
        // the saved ones back.
        db->restore();
        const int delay = points.delayMs(int(whole.elapsedMs));
        killtest::Outcome outcome;
        ASSERT_NO_FATAL_FAILURE(run(delay, outcome));
        killed += points.tally(outcome);
        const QString after = left(db->connectionString());
        // A count such as 12000/36000 fails, and so does 0/60000, orders gone but lines kept.
        // EXPECT lets the remaining kill points run after a failure.
        EXPECT_TRUE(after == all || after == QStringLiteral("0/0"))
            << points.where(point, delay).toStdString() << ": " << after.toStdString() << " orders/lines left\n"
            << outcome.output.toStdString();
    }
    // The 15 rounds are fixed, and 15 / 2 is 7, so at least 8 must have been killed.
    EXPECT_GT(killed, kDeleteKillPoints / 2) << "most runs ended before their kill";
}

INSTANTIATE_TEST_SUITE_P(Engines, GridDeleteKill, ::testing::Values(ado::SqlTarget::Sqlite, ado::SqlTarget::Postgres),
                         [](const auto& info) {
                             return info.param == ado::SqlTarget::Sqlite ? std::string("Sqlite")
                                                                         : std::string("Postgres");
                         });

} // namespace
