// The list build and its housekeeping on SQLite, each against plain statements in the
// same run:
//  - a list build of 200 catalogs of 50 fields against the same number of single-row
//    writes (field rows, view rows, compiled rows), each a plain statement committed on its
//    own as the build's rows are (goal: under 3);
//  - housekeeping over 10,000 views and 1,000 users against one plain SELECT of those
//    rows (goal: under 5), in interleaved rounds judged on the median.
//   bench_buildrun [catalogs] [fields]   (defaults 200 and 50)

#include "BenchTiming.h"

#include "catalog/ConfigDatabase.h"
#include "catalog/seed/CreateDatabase.h"
#include "catalog/build/BuildDriver.h"
#include "catalog/build/Housekeeping.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Each call makes its own database file inside the given directory, so the two halves of the
// benchmark never share rows. The schema must exist before the connection opens, hence the create
// call first, with the same connection string. The caller's directory has to outlive the returned
// connection, because QTemporaryDir deletes its files when it is destroyed.
ado::Connection openNew(const QTemporaryDir& dir, const char* file) {
    const QString cs = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + dir.filePath(file);
    catalog::CreateApplicationDatabase(cs, QStringLiteral("Bench-Pw1"));
    ado::Connection conn;
    conn.Open(cs);
    return conn;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Text that is not a number makes atoi return 0, which the clamp turns into 1. At least one
    // catalog is also needed because the view count is divided by this number further down.
    const int catalogs = argc > 1 ? std::max(1, atoi(argv[1])) : 200;
    const int fields = argc > 2 ? std::max(1, atoi(argv[2])) : 50;
    QTemporaryDir dir;
    long result = 0;

    // The list build.
    ado::Connection conn = openNew(dir, "build.db");
    // Two lists grow in step: the bare names go into each catalog's SELECT, the names with their
    // types into CREATE TABLE. Every third field is an INTEGER, so F1 and F2 are VARCHAR(40) and
    // F3 is INTEGER.
    QStringList create, names;
    for (int i = 1; i <= fields; ++i) {
        names << QStringLiteral("F%1").arg(i);
        create << names.back() + (i % 3 ? QStringLiteral(" VARCHAR(40)") : QStringLiteral(" INTEGER"));
    }
    conn.Execute(QStringLiteral("CREATE TABLE Data (Id INTEGER PRIMARY KEY, %1)").arg(create.join(", ")));
    conn.Execute(QStringLiteral("INSERT INTO qzGroup (qzGroup) VALUES ('Sales')"));
    // One user in one group; the plain view rows written below carry the same pair, anna and
    // Sales.
    conn.Execute(QStringLiteral("INSERT INTO qzGroupUsers (qzUserId) VALUES ('anna')"));
    conn.Execute(QStringLiteral("INSERT INTO qzGroupUsersContainer (qzUserId, qzGroup) VALUES ('anna', 'Sales')"));
    QList<long> ids;
    for (int c = 1; c <= catalogs; ++c) {
        conn.Execute(QStringLiteral("INSERT INTO qzUserConfigCatalog (qzCatalogId, qzCatalogType, qzDataSource, "
                                    "qzFormGenerator) VALUES (%1, 'S', 'SELECT %2 FROM Data', 'Default')")
                         .arg(c)
                         .arg(names.join(", ")));
        ids << c;
    }
    catalog::build::Run(conn, false, ids); // field rows exist from here on, as in every later build
    const auto listBuild = [&]() -> long { return catalog::build::Run(conn, false, ids) ? catalogs : 0; };
    // Taken from what the first build left, so the reference writes as many view rows as the
    // catalogs really have. The division is whole: 400 views over 200 catalogs would give 2.
    const int viewsPerCatalog =
        conn.Execute(QStringLiteral("SELECT COUNT(*) FROM qzUserConfigCatalogViews")).Fields(0).Value().toInt() /
        catalogs;
    const auto plainWrites = [&]() -> long {
        long n = 0;
        for (int c = 1; c <= catalogs; ++c) {
            // The UPDATE finds its rows only because the build above has already made them. Both
            // inner loops raise n along with their own counter, so n ends as the number of
            // single-row writes.
            for (int f = 1; f <= fields; ++f, ++n)
                conn.Execute(QStringLiteral("UPDATE qzUserConfigCatalogDetails SET qzFieldX=2000, qzFieldY=%1 "
                                            "WHERE qzCatalogId=%2 AND qzFieldName='F%3'")
                                 .arg(f * 300)
                                 .arg(c)
                                 .arg(f));
            // Ids are shifted by 100000, so catalog 7 writes its views as 100007 and the real
            // views stay untouched.
            for (int v = 0; v < viewsPerCatalog; ++v, ++n)
                conn.Execute(QStringLiteral("INSERT INTO qzUserConfigCatalogViews (qzCatalogId, qzViewStyle, "
                                            "qzGroup, qzUserId, qzDisplayName) VALUES (%1, 'D', 'Sales', 'anna', "
                                            "'anna: Directory')")
                                 .arg(c + 100000));
            conn.Execute(QStringLiteral("UPDATE qzUserConfigCatalogXe SET qzPage='x' WHERE qzCatalogId=%1").arg(c));
            ++n;
        }
        // Removes just the shifted rows, leaving the views table as the timed build should find
        // it. This one statement falls within the measured time but is not counted in n.
        conn.Execute(QStringLiteral("DELETE FROM qzUserConfigCatalogViews WHERE qzCatalogId > 100000"));
        return n;
    };
    // The reference runs first, once, and the build once after it, both on the same connection.
    const double writes = bench::bestOf(1, plainWrites, result);
    const double build = bench::bestOf(1, listBuild, result);
    // The printed number of writes is worked out, not taken from n: with 50 fields and 2 views a
    // catalog it is 200 * (50 + 2 + 1) = 10600. The cast to long comes before the multiplication,
    // so the product is not formed in int.
    std::printf(
        "list build of %d catalogs x %d fields: %.1f ms; %ld single-row writes: %.1f ms; ratio %.2f (goal < 3)\n",
        catalogs, fields, build, long(catalogs) * (fields + viewsPerCatalog + 1), writes, build / writes);

    // Housekeeping over many views and users (nothing to delete: the walk itself is measured).
    ado::Connection hk = openNew(dir, "housekeeping.db");
    // One transaction around all 12,002 inserts spares a commit for each; it has to be committed
    // before the measured rounds begin.
    hk.BeginTrans();
    hk.Execute(QStringLiteral("INSERT INTO qzUserConfigCatalog (qzCatalogId, qzCatalogType) VALUES (1, 'S')"));
    hk.Execute(QStringLiteral("INSERT INTO qzGroup (qzGroup) VALUES ('Sales')"));
    for (int u = 1; u <= 1000; ++u) {
        hk.Execute(QStringLiteral("INSERT INTO qzGroupUsers (qzUserId) VALUES ('user%1')").arg(u));
        hk.Execute(
            QStringLiteral("INSERT INTO qzGroupUsersContainer (qzUserId, qzGroup) VALUES ('user%1', 'Sales')").arg(u));
    }
    // The remainder spreads the views evenly: v = 1 goes to user2, v = 999 to user1000 and v =
    // 1000 to user1, ten views for each user. All name an existing catalog, group and user, which
    // is why housekeeping finds nothing to delete.
    for (int v = 1; v <= 10000; ++v)
        hk.Execute(QStringLiteral("INSERT INTO qzUserConfigCatalogViews (qzCatalogId, qzViewStyle, qzGroup, qzUserId) "
                                  "VALUES (1, 'D', 'Sales', 'user%1')")
                       .arg(v % 1000 + 1));
    hk.CommitTrans();
    // Steps through both result sets without reading a value, and returns 11,000 while all views
    // and users are in place.
    const auto select = [&]() -> long {
        long n = 0;
        for (ado::Recordset rs = hk.Execute(QStringLiteral("SELECT qzViewId, qzCatalogId, qzUserId, qzGroup, "
                                                           "qzViewStyle FROM qzUserConfigCatalogViews"));
             !rs.IsEOF(); rs.MoveNext())
            ++n;
        for (ado::Recordset rs = hk.Execute(QStringLiteral("SELECT qzUserId FROM qzGroupUsers")); !rs.IsEOF();
             rs.MoveNext())
            ++n;
        return n;
    };
    const auto housekeeping = [&]() -> long {
        catalog::build::InitializeBuild(hk, false);
        return 1;
    };
    const QString load = bench::loadText();
    // The order of the two lambdas fixes the indexes used below: runs[0] is the plain SELECT,
    // runs[1] the housekeeping.
    const auto runs = bench::interleaved(bench::Rounds,
                                         {[&] { return bench::timeMs([&] { result = select(); }); },
                                          [&] { return bench::timeMs([&] { housekeeping(); }); }});
    // Counted after the rounds, so a figure below 10,000 would show that housekeeping had deleted
    // views.
    const long views =
        hk.Execute(QStringLiteral("SELECT COUNT(*) FROM qzUserConfigCatalogViews")).Fields(0).Value().toInt();
    std::printf("housekeeping over %ld views and 1000 users\n", views);
    bench::printRounds(bench::Rounds, load);
    bench::printRatio("housekeeping", runs[1], "plain SELECT", runs[0], 5, "<");
    return 0;
}
