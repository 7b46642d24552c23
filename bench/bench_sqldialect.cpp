// Translating a 2,000-character statement in the Access style for PostgreSQL with its names
// resolved against a 200-table schema, against translating it without names, in the same run.
// Prints both times per statement and their ratio (goal: under 1 ms with names, after the first),
// judged on the median of interleaved rounds.
// Then date constants beside an indexed SQLite date column of 1,000,000 rows: the statements
// as translated (which match every text form of a date by value) against the plain text
// comparison the same constants gave before, on rows in the program's own form, where both
// find the same rows: the cost shown as a ratio. Not measured (exit 1) when the rows differ
// or the translated statement does not search the column's index.
#include "BenchTiming.h"

#include "platform/ado/SqlDialect.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <cstdio>
#include <sqlite3.h>

namespace {

QString statement() {
    QString sql = QStringLiteral(
        "SELECT TOP 10 o.orderid, c.companyname, [FirstName] & \" \" & [LastName] AS [Employee], "
        "Format(o.orderdate, 'dd/mm/yyyy') AS Shown, DatePart('ww', o.orderdate), CCur(Sum(d.unitprice * d.quantity)) AS Total, "
        "IIf(o.shippeddate Is Null, \"open\", \"shipped\") AS State");
    for (int k = 0; sql.size() < 1500; ++k)
        sql += QStringLiteral(", Nz(t%1.column%2, 0) + t%1.column%3 AS [Figure %1]")
                   .arg(k % 200)
                   .arg(k % 15)
                   .arg((k + 3) % 15);
    sql += QStringLiteral(
        " FROM ((orders AS o INNER JOIN customers AS c ON o.customerid = c.customerid) INNER JOIN [order details] AS d "
        "ON d.orderid = o.orderid) INNER JOIN employees ON employees.employeeid = o.employeeid "
        "WHERE o.orderdate BETWEEN #1/1/1997# AND #12/31/1997# AND c.companyname LIKE '[A-M]*' AND o.shipvia = Yes "
        "GROUP BY o.orderid, c.companyname, [FirstName], [LastName], o.orderdate, o.shippeddate ORDER BY o.orderdate DESC");
    while (sql.size() < 2000)
        sql += QStringLiteral(" ");
    return sql;
}

template <typename F> double perCall(int runs, F&& work) {
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < runs; ++i)
        work();
    return t.nsecsElapsed() / 1e6 / runs;
}

// The rows the statement counts, or -1 when it fails.
long long countOf(sqlite3* db, const QString& sql) {
    sqlite3_stmt* st = nullptr;
    long long n = -1;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        n = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return n;
}

QString planOf(sqlite3* db, const QString& sql) {
    sqlite3_stmt* st = nullptr;
    QStringList steps;
    if (sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + sql).toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            steps << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
    sqlite3_finalize(st);
    return steps.join(QStringLiteral("; "));
}

// The date comparisons at a million rows; false when one could not be measured or missed.
bool dateComparisons() {
    constexpr int rows = 1000000;
    sqlite3* db = nullptr;
    if (sqlite3_open(":memory:", &db) != SQLITE_OK)
        return false;
    const QString load = bench::loadText();
    const double filled = bench::timeMs([&] {
        sqlite3_exec(db, "CREATE TABLE Stamps (Id INTEGER PRIMARY KEY, At DATE); BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO Stamps VALUES (?, ?)", -1, &insert, nullptr);
        for (int r = 0; r < rows; ++r) {
            // A thousand rows a day over 1,000 days, at whole quarter hours: some at midnight.
            const QByteArray at = QDateTime(QDate(1995, 1, 1).addDays(r / 1000), QTime(0, 0).addSecs(900 * (r % 96)))
                                      .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                      .toUtf8();
            sqlite3_bind_int(insert, 1, r + 1);
            sqlite3_bind_text(insert, 2, at.constData(), int(at.size()), SQLITE_TRANSIENT);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT; CREATE INDEX StampsAt ON Stamps (At)", nullptr, nullptr, nullptr);
    });
    ado::SqlNames names;
    names.add(QStringLiteral("Stamps"), QStringLiteral("Id"), QStringLiteral("INTEGER"));
    names.add(QStringLiteral("Stamps"), QStringLiteral("At"), QStringLiteral("DATE"));
    const struct {
        const char* what;
        const char* jet;
        const char* plain; // what the constants gave before: texts in the program's form
    } cases[] = {
        {"= one day", "At = #5/20/1996#", "At = '1996-05-20 00:00:00'"},
        {"BETWEEN a month", "At BETWEEN #5/1/1996# AND #5/31/1996#",
         "At BETWEEN '1996-05-01 00:00:00' AND '1996-05-31 00:00:00'"},
        {"> a time, < a week on", "At > #5/20/1996 6:00 AM# AND At < #5/27/1996#",
         "At > '1996-05-20 06:00:00' AND At < '1996-05-27 00:00:00'"},
        {"IN two days", "At IN (#5/20/1996#, #6/20/1996#)", "At IN ('1996-05-20 00:00:00', '1996-06-20 00:00:00')"},
    };
    std::printf("\ndate constants beside an indexed date column of %d rows (filled in %.0f ms), peak memory %.0f MB\n",
                rows, filled, double(bench::peakBytes()) / 1048576.0);
    bool ok = true;
    for (const auto& c : cases) {
        const QString where = QStringLiteral("SELECT count(*) FROM Stamps WHERE ");
        const QString translated = ado::TranslateSql(where + QString::fromUtf8(c.jet), ado::SqlTarget::Sqlite, &names);
        const QString plain = where + QString::fromUtf8(c.plain);
        const long long found = countOf(db, translated), expected = countOf(db, plain);
        const bool indexed = planOf(db, translated).contains(QLatin1String("INDEX StampsAt"));
        if (found < 0 || found != expected || !indexed) {
            std::printf("%s: %lld rows, plain %lld; plan %s: NOT MEASURED\n", c.what, found, expected,
                        qPrintable(planOf(db, translated)));
            ok = false;
            continue;
        }
        const int batch = 20;
        const auto runs = bench::interleaved(bench::Rounds, {[&] {
                                                                 return bench::timeMs([&] {
                                                                            for (int k = 0; k < batch; ++k)
                                                                                countOf(db, translated);
                                                                        }) /
                                                                     batch;
                                                             },
                                                             [&] {
                                                                 return bench::timeMs([&] {
                                                                            for (int k = 0; k < batch; ++k)
                                                                                countOf(db, plain);
                                                                        }) /
                                                                     batch;
                                                             }});
        const double ratio = runs[0].median() / runs[1].median();
        std::printf("%s (%lld rows, index searched): translated median %.3f ms (best %.3f), plain median %.3f ms "
                    "(best %.3f), ratio %.2f\n",
                    c.what, found, runs[0].median(), runs[0].best(), runs[1].median(), runs[1].best(), ratio);
    }
    bench::printRounds(bench::Rounds, load);
    std::printf("peak memory %.0f MB\n", double(bench::peakBytes()) / 1048576.0);
    sqlite3_close(db);
    return ok;
}

} // namespace

int main() {
    ado::SqlNames names;
    for (int t = 0; t < 200; ++t)
        for (int c = 0; c < 15; ++c)
            names.add(QStringLiteral("T%1").arg(t), QStringLiteral("Column%1").arg(c),
                      c == 3 ? QStringLiteral("timestamp") : QString());
    for (const char* table : {"Orders", "Customers", "Order Details", "Employees"})
        for (const char* column : {"OrderID", "CustomerID", "CompanyName", "FirstName", "LastName", "OrderDate",
                                   "ShippedDate", "UnitPrice", "Quantity", "ShipVia", "EmployeeID"})
            names.add(QString::fromLatin1(table), QString::fromLatin1(column));
    const QString sql = statement();
    // Each round times a batch of translations per side, the sides in turn.
    const int batch = 200;
    qsizetype size = ado::TranslateSql(sql, ado::SqlTarget::Postgres, &names).size(); // the first
    const QString load = bench::loadText();
    const auto runs = bench::interleaved(
        bench::Rounds * 3,
        {[&] { return perCall(batch, [&] { size += ado::TranslateSql(sql, ado::SqlTarget::Postgres).size(); }); },
         [&] {
             return perCall(batch, [&] { size += ado::TranslateSql(sql, ado::SqlTarget::Postgres, &names).size(); });
         }});
    const double resolved = runs[1].median();
    std::printf("statement: %lld characters (%lld written in all), schema: 200 tables\n",
                static_cast<long long>(sql.size()), static_cast<long long>(size));
    bench::printRounds(bench::Rounds * 3, load);
    std::printf("per statement: without names median %.3f ms (best %.3f), with names median %.3f ms (best %.3f), "
                "ratio %.2f; goal: with names under 1 ms: %s\n",
                runs[0].median(), runs[0].best(), resolved, runs[1].best(), resolved / runs[0].median(),
                resolved < 1.0 ? "met" : "MISSED");
    const bool dates = dateComparisons();
    return resolved < 1.0 && dates ? 0 : 1;
}
