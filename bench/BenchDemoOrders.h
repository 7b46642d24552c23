#pragma once
// The demo's Orders grown for the benchmarks at scale.

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

#include <QString>
#include <algorithm>
#include <cstdio>

namespace bench {

inline long scalar(ado::Connection& conn, const QString& sql) {
    ado::Recordset rs = conn.Execute(sql);
    return rs.IsEOF() ? -1 : long(rs.Fields(0).Value().toLongLong());
}

// The demo with `orders` orders in all: its own copied until there are as many, each copy
// with one order line.
inline void addOrders(ado::Connection& conn, long orders) {
    const long demoLast = scalar(conn, QStringLiteral("SELECT MAX(OrderId) FROM Orders"));
    for (long have = scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Orders")); have < orders;) {
        const long more = std::min(have, orders - have);
        conn.ExecuteNative(QStringLiteral("INSERT INTO \"Orders\" (\"OrderDate\", \"CustomerId\", \"DueDate\", "
                                          "\"Shipped\", \"Notes\") SELECT \"OrderDate\", \"CustomerId\", \"DueDate\", "
                                          "\"Shipped\", \"Notes\" FROM \"Orders\" WHERE \"OrderId\" <= %1")
                               .arg(more));
        have += more;
        std::fprintf(stderr, "  %ld orders\n", have);
    }
    conn.ExecuteNative(QStringLiteral("INSERT INTO \"OrderLines\" (\"OrderId\", \"ProductId\", \"Quantity\", "
                                      "\"UnitPrice\") SELECT \"OrderId\", 1 + \"OrderId\" % 24, 1 + \"OrderId\" % 5, "
                                      "2.5 + \"OrderId\" % 40 FROM \"Orders\" WHERE \"OrderId\" > %1")
                           .arg(demoLast));
    conn.ExecuteNative(QStringLiteral("ANALYZE"));
}

} // namespace bench
