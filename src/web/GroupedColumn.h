#pragma once
// A result column that a sub-select computes for each row from the rows of another table
// that name it, read off a list statement, so that a search of it can find its rows from
// that table's side in one grouped pass rather than with a sub-select per row.

#include "platform/ado/SqlTarget.h"

#include <QString>

#include <optional>

namespace web {

// The shape taken, in a statement of every row of one table (no WHERE, TOP or LIMIT, no
// DISTINCT, GROUP BY or set operation: of a few rows, their own sub-selects may cost less):
//   SELECT OrderId, ..., (SELECT SUM(Quantity * UnitPrice) FROM OrderLines
//                         WHERE OrderLines.OrderId = Orders.OrderId) AS Amount, ... FROM Orders
// the aggregate one of SUM, AVG, MIN and MAX, which have no value for a row that no row of
// the other table names, and the row's naming column (Orders.OrderId) listed in the result
// as a plain column. An order's Amount meets a condition exactly when its OrderId is one of
//   SELECT OrderLines.OrderId FROM OrderLines GROUP BY OrderLines.OrderId HAVING <condition>
// with the aggregate in the condition, once the statement runs on its own: a name of the
// aggregate that OrderLines does not have would be the outer row's in the sub-select.
struct GroupedColumn {
    QString key; // the result column that names the rows: "OrderId"
    QString group; // the other table's naming column as written: "OrderLines.OrderId"
    QString from; // the other table as written, with its alias: "OrderLines"
    QString aggregate; // as written: "SUM(Quantity * UnitPrice)"
};

// The grouped form of the result column `column` (letter case aside) of `statement`; none
// when the statement computes it otherwise, or not plainly in that shape.
std::optional<GroupedColumn> groupedColumn(const QString& statement, const QString& column,
                                           ado::SqlTarget target = ado::SqlTarget::Sqlite);

} // namespace web
