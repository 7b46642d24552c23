// The catalog table of the generated site over a 100,000-row catalog: opening the record
// source and drawing its first page, and its last page, against opening the same record
// source alone in the same run (best of seven runs each).
// Prints ratios; goals: each page at most 1.5x the open, the last page within 10% of the first.
// QZ_BENCH_ROWS=n runs it on fewer rows.

#include "BenchTiming.h"
#include "web/WebFixture.h"
#include "web/clsParse.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rows =
        qEnvironmentVariableIntValue("QZ_BENCH_ROWS") > 0 ? qEnvironmentVariableIntValue("QZ_BENCH_ROWS") : 100000;
    QTemporaryDir dir;
    ado::Connection conn;
    conn.Open(webtest::CreateWebFixtureFile(dir.filePath(QStringLiteral("web.db"))));
    conn.ExecuteNative(QStringLiteral("DELETE FROM Items"));
    conn.ExecuteNative(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                      "INSERT INTO Items (Id, Title, Body, Author) SELECT i, 'Item ' || i, "
                                      "'First part of ' || i || '.<BR>More about ' || i || '.', 'Ann Lee' FROM n")
                           .arg(rows));

    QVariant c = QVariant::fromValue(conn);
    web::clsParse parse;
    const QString source = parse.BuildCatInfo(c, webtest::kNews, 1, QStringLiteral("/asp/"), QStringLiteral("Arial"),
                                              QStringLiteral("/img/"));
    const long perPage = parse.lngItemsPerPage();
    const auto open = [&] {
        ado::Recordset rs;
        rs.Open(source, conn, ado::adOpenStatic, ado::adLockReadOnly);
        return rs;
    };
    const auto page = [&](long start) {
        QVariant rs = QVariant::fromValue(open());
        return long(parse
                        .ShowMainTable(rs, webtest::kNews, int(start), int(start + perPage - 1),
                                       QStringLiteral("EEEEEE"), QString(), 1, 2, QStringLiteral("list.asp"),
                                       QStringLiteral("Arial"))
                        .size());
    };
    long result = 0;
    const double openMs = bench::bestOf(
        7, [&] { return open().RecordCount(); }, result);
    const double firstMs = bench::bestOf(
        7, [&] { return page(1); }, result);
    const long lastStart = (rows - 1) / perPage * perPage + 1;
    const double lastMs = bench::bestOf(
        7, [&] { return page(lastStart); }, result);
    std::printf("rows %d: open %.1f ms, open + first page %.1f ms, open + last page %.1f ms\n", rows, openMs, firstMs,
                lastMs);
    std::printf("first page / open: %.2f (goal <= 1.5)\n", firstMs / openMs);
    std::printf("last page / open: %.2f (goal <= 1.5)\n", lastMs / openMs);
    std::printf("last page / first page: %.2f (goal <= 1.1)\n", lastMs / firstMs);
    conn.Close();
    return 0;
}
