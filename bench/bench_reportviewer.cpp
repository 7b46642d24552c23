// The report viewer: 20,000 rows grouped by one column of 200 values shown with the group
// tree filled, against running the same statement ungrouped without a viewer (goal: at
// most 1.5 times); and a search for a text found only on the last page (goal: at most a
// tenth of that view).
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/widgets/pagedoc/PageDocument.h"
#include "reports/ReportViewer.h"
#include "reports/StoredReport.h"

#include "BenchTiming.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <cstdio>

namespace {

constexpr int rows = 20000, groups = 200;

reports::StoredReportPtr report(const QTemporaryDir& dir, const QByteArray& text) {
    const QString path = dir.filePath(QStringLiteral("r.qzr"));
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text);
    f.close();
    return reports::StoredReport::Open(path, 1);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    ado::Connection conn;
    // An empty file is a new SQLite database.
    QFile(dir.filePath(QStringLiteral("b.db"))).open(QIODevice::WriteOnly);
    conn.Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + dir.filePath(QStringLiteral("b.db")));
    conn.Execute(QStringLiteral(
        "CREATE TABLE Sales (Id INTEGER PRIMARY KEY, Region VARCHAR(20), Customer VARCHAR(40), Amount REAL)"));
    conn.Execute(
        QStringLiteral("WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < %1) "
                       "INSERT INTO Sales SELECT n, printf('Region %03d', n % %2), 'Customer ' || n, n * 1.25 FROM c")
            .arg(rows)
            .arg(groups));
    conn.Execute(QStringLiteral("UPDATE Sales SET Customer = 'Needle' WHERE Id = %1").arg(rows - 1));
    const QByteArray statement = "SELECT Region, Customer, Amount FROM Sales ORDER BY Region, Id";

    long pages = 0;
    const double reference = bench::bestOf(
        3,
        [&] {
            const auto r = report(dir, "Source=" + statement + "\n");
            r->Run(conn);
            return long(r->document()->pageCount());
        },
        pages);

    ReportViewer viewer;
    viewer.resize(900, 700);
    viewer.setDisplay(true, true, true, false, false);
    long nodes = 0;
    const double view = bench::bestOf(
        3,
        [&] {
            viewer.setReportSource(report(dir, "Source=" + statement + "\nGroup=Region\n"), conn);
            viewer.ViewReport();
            return long(viewer.groupTree()->topLevelItemCount());
        },
        nodes);

    long found = 0;
    const double search = bench::bestOf(
        3,
        [&] {
            // One hit only: every search after the first goes round all pages back to it.
            return long(viewer.SearchForText(QStringLiteral("Needle")) ? viewer.currentPage() : 0);
        },
        found);

    std::printf("StoredReport::Run of %d rows ungrouped (%ld pages): %.1f ms\n", rows, pages, reference);
    std::printf("viewer with %ld groups in the tree: %.1f ms, ratio %.2f (goal: at most 1.5)\n", nodes, view,
                view / reference);
    std::printf("search found on page %ld: %.1f ms, ratio to the view %.3f (goal: at most 0.1)\n", found, search,
                search / view);
    return 0;
}
