#pragma once
// Text routines around record sources, SQL texts and values of the configuration.

#include "platform/ado/SqlTarget.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace modMain {

// The text on one line: vertical tabs, CR LF pairs, lone LFs, lone CRs and tabs become
// blanks, then every run of blanks becomes one. Leading and trailing blanks stay (one at most).
QString NormalizeWhitespace(const QString& sql);

// A caption from a column name: "CustomerName" and "Customer_Name" give "Customer Name",
// "CustomerID" gives "Customer ID"; a name with a blank comes back unchanged.
QString ColumnNameToCaption(const QString& strColumn);

// "SELECT * FROM " put before a record source unless it begins with INSERT, SELECT,
// UPDATE or DELETE (first six characters, any case).
QString MakeSelectStatement(const QString& strSource);

// The record source after a view-change script: a returned SELECT replaces it, any other
// returned text is appended after a blank, no text leaves it.
QString ApplyViewSqlOverride(bool bReturned, const QVariant& vReturn, const QString& strSource);

// A find value as a literal of the field kind's type: '#m/d/yyyy h:nn:ss AM/PM#' for date
// kinds, 'text' with quotes doubled for text kinds (the value becomes the doubled text),
// a plain number for the others. bNotUsable is set for a blank value, a date kind value
// that is no date and a number kind value that is no number.
void FormatCriteriaLiteral(qint32 kind, bool& bNotUsable, QVariant& value, QString& strLiteral);

// A cell's display text: the value formatted with the display format (when not blank);
// "" for a zero number when bBlankZero is set.
QString FormatCellValue(const QString& strFormat, const QVariant& value, bool bBlankZero);

// The record source with the condition joined in: after the top-level WHERE as
// "WHERE (<condition>) AND ..." (any letter case; words inside strings, comments and
// parentheses do not count), else " WHERE <condition>" before a top-level GROUP BY,
// HAVING, ORDER BY or LIMIT, else at the end. An empty condition leaves it unchanged.
QString LinkedRecordSql(const QString& strSource, const QString& strCondition,
                        ado::SqlTarget target = ado::SqlTarget::Sqlite);

// The statement without its top-level ORDER BY, for counting its rows; unchanged when it
// has none, or when a TOP, LIMIT, OFFSET or FETCH makes its rows depend on the order.
QString WithoutOrderBy(const QString& strSource, ado::SqlTarget target = ado::SqlTarget::Sqlite);

// The statement in a total order both ways, so that its last rows can be read from the end:
// its top-level ORDER BY with each of `keys` (column names of its result, written "[name]")
// added last where it does not order by it already, and the same with every direction
// turned (ASC and DESC, NULLS FIRST and LAST). None when it has no ORDER BY, when a TOP,
// LIMIT, OFFSET or FETCH makes its rows depend on the order, or without keys.
struct OrderedBothWays {
    QString forwards;
    QString backwards;
};
std::optional<OrderedBothWays> OrderBothWays(const QString& strSource, const QStringList& keys,
                                             ado::SqlTarget target = ado::SqlTarget::Sqlite);

} // namespace modMain
