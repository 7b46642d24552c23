#pragma once
// Date literals as configurations and criteria write them (#12/31/2003#, #12/31/2003 1:05:00 PM#,
// #1:05 PM#, #2003-12-31#) and the one text form dates take on SQLite. Internal to the data layer.

#include <QDate>
#include <QString>
#include <QStringView>
#include <QTime>
#include <optional>

namespace ado {

struct DateParts {
    QDate date;
    QTime time; // midnight for a date without a time
};

// Reads the text between the "#" signs (blanks around it are allowed): m/d/yyyy or m/d/yy
// (00-29 are 20xx, 30-99 are 19xx), yyyy-mm-dd, each with an optional time h:nn[:ss] [AM|PM],
// or a time alone (on 12/30/1899, the day a date serial counts from). Nothing for anything else.
std::optional<DateParts> ParseDateText(QStringView text);

// "yyyy-MM-dd HH:mm:ss": how SQLite holds dates, so that text comparison is date order.
QString SqliteDateText(const QDate& date, const QTime& time);

// SQLite: `column op value` (op one of = <> < <= > >=) for a column holding dates in any text
// form SQLite programs write ("1996-05-20", "1996-05-20 00:00:00", "1996-05-20T13:45:00.123"),
// compared by value as PostgreSQL compares dates. `column` is the column as the statement
// names it; the result is one operand of AND / OR / NOT.
QString SqliteDateComparison(const QString& column, QStringView op, const DateParts& value);
// The same for an SQLite expression giving a date text (the translation of Now() or Date());
// `midnight` when it gives a day's start.
QString SqliteDateComparison(const QString& column, QStringView op, const QString& expression, bool midnight);

} // namespace ado
