// Translating a 2,000-character statement in the Access style for PostgreSQL with its names
// resolved against a 200-table schema, against translating it without names, in the same run.
// Prints both times per statement and their ratio (goal: under 1 ms with names, after the first),
// judged on the median of interleaved rounds.
#include "BenchTiming.h"

#include "platform/ado/SqlDialect.h"

#include <QElapsedTimer>
#include <cstdio>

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
    return resolved < 1.0 ? 0 : 1;
}
