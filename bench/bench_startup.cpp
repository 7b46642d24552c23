// Main-window start-up of an application with 500 catalogs in 25 button groups and 5,000
// views granted through three groups: from the verified log-on to the ready flag, against
// running the view join and reading the start-up record with plain statements, in
// interleaved rounds judged on the median (goal: under 4).
// The start-up is timed whole and the log-on (opening the connection and checking the
// password) timed apart in the same round and taken off, since the log-on is not what is
// measured. The user has no password: checking an Argon2id hash takes longer than the
// rest of the start-up and varies most with the load, so taking it off left mostly noise.
//   bench_startup [catalogs] [views per catalog] [rounds]   (defaults 500, 10 and 7)

#include "BenchTiming.h"

#include "catalog/ConfigDatabase.h"
#include "catalog/seed/CreateDatabase.h"
#include "catalog/UserPasswords.h"
#include "catalog/build/StartupRecord.h"
#include "core/SessionState.h"
#include "mainwindow/frmMain.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"
#include "platform/win/LargeBlocks.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv) {
    win::MapLargeBlocks(); // as the program starts
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int catalogs = argc > 1 ? std::max(1, atoi(argv[1])) : 500;
    const int viewsPerCatalog = argc > 2 ? std::max(1, atoi(argv[2])) : 10;
    const int groups = 25;
    QTemporaryDir dir;
    const QString cs = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + dir.filePath("startup.db");
    catalog::CreateApplicationDatabase(cs, QStringLiteral("Bench-Pw1"));

    ado::Connection conn;
    conn.Open(cs);
    conn.Execute(QStringLiteral("INSERT INTO qzGroupUsers (qzUserId, qzUserPassword) VALUES ('anna', '')"));
    conn.BeginTrans();
    for (int g = 1; g <= 3; ++g) {
        conn.Execute(QStringLiteral("INSERT INTO qzGroup (qzGroup) VALUES ('G%1')").arg(g));
        conn.Execute(
            QStringLiteral("INSERT INTO qzGroupUsersContainer (qzUserId, qzGroup) VALUES ('anna', 'G%1')").arg(g));
    }
    conn.Execute(QStringLiteral("DELETE FROM qzUserConfigButtonGroup"));
    for (int b = 1; b <= groups; ++b)
        conn.Execute(QStringLiteral("INSERT INTO qzUserConfigButtonGroup (qzUserConfigButtonGroup, "
                                    "qzUserConfigButtonDesc, qzUseSmallIcons) VALUES (%1, 'Group %1', %2)")
                         .arg(b)
                         .arg(b % 2));
    for (int c = 1; c <= catalogs; ++c) {
        conn.Execute(QStringLiteral("INSERT INTO qzUserConfigCatalog (qzCatalogId, qzCatalogType, qzDisplayName, "
                                    "qzButtonGroup, qzIconIndex, qzIconSortOrder) VALUES (%1, 'M', 'Catalog %1', %2, "
                                    "%3, %1)")
                         .arg(c)
                         .arg((c - 1) % groups + 1)
                         .arg(c % 40 + 1));
        for (int v = 1; v <= viewsPerCatalog; ++v)
            conn.Execute(QStringLiteral("INSERT INTO qzUserConfigCatalogViews (qzCatalogId, qzViewStyle, qzGroup, "
                                        "qzUserId, qzDisplayName) VALUES (%1, 'D', 'G%2', '', 'View %3')")
                             .arg(c)
                             .arg(v % 3 + 1)
                             .arg(v));
    }
    conn.CommitTrans();
    catalog::WriteStartupConfig(false, conn);

    long result = 0;
    const auto plain = [&]() -> long {
        long n = 0;
        for (ado::Recordset rs = conn.Execute(
                 QStringLiteral("SELECT qzGroupUsersContainer.qzUserId, v.qzViewId, v.qzViewStyle, v.qzDisplayName, "
                                "v.qzCatalogId, v.qzUserId FROM qzGroupUsersContainer, qzUserConfigCatalogViews v "
                                "WHERE UPPER(qzGroupUsersContainer.qzGroup) = UPPER(v.qzGroup) AND "
                                "UPPER(qzGroupUsersContainer.qzUserId) = 'ANNA' AND (v.qzUserId = '' OR "
                                "UPPER(v.qzUserId) = 'ANNA' OR v.qzUserId IS NULL) ORDER BY v.qzViewId"));
             !rs.IsEOF(); rs.MoveNext())
            for (int i = 0; i < 6; ++i)
                n += rs.Fields(i).Value().isValid();
        ado::Recordset record =
            conn.Execute(QStringLiteral("SELECT qzConfig FROM qzUserConfigCatalogXe WHERE qzCatalogId=-1"));
        return n + record.Fields(0).Value().toByteArray().size();
    };
    const auto logOn = [&]() -> long {
        ado::Connection c;
        c.Open(cs);
        return catalog::CheckUserPassword(c, QStringLiteral("anna"), QString()) ? 1 : 0;
    };
    bool ready = true;
    const auto startUp = [&]() -> long {
        SessionState& s = Session();
        s = SessionState{};
        s.gstrAppPath = dir.path();
        s.gstrStartConn = cs;
        s.gstrUser = QStringLiteral("anna");
        s.gstrPassword.clear();
        s.gbUserGiven = true;
        s.glngLoginAttempts = 1;
        frmMain w;
        QElapsedTimer t;
        t.start();
        ready = w.StartUpApplication() && w.isReady() && ready;
        const long elapsed = long(t.nsecsElapsed() / 1000);
        w.close();
        return elapsed;
    };
    // Each round's start-up less that round's log-on.
    const auto startUpLessLogOn = [&] {
        const double logOnMs = bench::timeMs([&] { result = logOn(); });
        return std::max(0.0, startUp() / 1000.0 - logOnMs);
    };
    const int rounds = std::max(bench::Rounds, argc > 3 ? atoi(argv[3]) : 0);
    startUp(); // the process's first window loads what every later one finds ready
    const QString load = bench::loadText();
    const auto runs = bench::interleaved(
        rounds, {startUpLessLogOn, [&] { return bench::timeMs([&] { result = plain(); }); }});
    std::printf("start-up of %d catalogs in %d groups, %d views%s\n", catalogs, groups, catalogs * viewsPerCatalog,
                ready ? "" : " NOT READY");
    bench::printRounds(rounds, load);
    bench::printRatio("start-up (log-on taken off)", runs[0], "view join and start-up record", runs[1], 4, "<");
    return ready ? 0 : 1;
}
