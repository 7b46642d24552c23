#pragma once
// The one SQL dialect translator and the one SQL-literal routine. Configurations are
// written in the Jet / SQL Server style ([brackets], TOP n, #m/d/yyyy#, & for text,
// IIF, True/False, * and ? wildcards in LIKE, Now(), Date()); every text the program
// sends goes through TranslateSql for the engine it reaches.

#include <QString>
#include <QVariant>

namespace ado {

// The engine a text is sent to (an ODBC connection names the engine behind its driver).
enum class SqlTarget { Sqlite, Postgres };

// Translates one statement (or several separated by ";"). Texts already in the target
// dialect pass unchanged; quoted strings and comments, read as the target reads them
// (SqlLexer.h), are never altered. Parentheses nested deeper than any real statement
// throw vb::Error naming the statement.
// How the engines are made to agree (later work relies on this):
// - Names: [a b] becomes "a b". On PostgreSQL every bare name that is not syntax is quoted
//   in its exact case (qzGroup -> "qzGroup"), since tables and columns are created quoted;
//   "double-quoted" texts are names on both engines, never strings.
// - Dates: #12/31/2003 1:05 PM# (m/d/yyyy, m/d/yy, yyyy-mm-dd, time alone) becomes
//   '2003-12-31 13:05:00' on SQLite, which keeps dates as such texts, and
//   TIMESTAMP '2003-12-31 13:05:00' on PostgreSQL. Now() and Date() follow the same form.
// - Yes/no: SQLite keeps 1 and 0, so True/False become 1/0. PostgreSQL has boolean columns:
//   True/False become TRUE/FALSE, except that 0, 1, True and False compared with a column
//   (qzFlag <> 0, qzSelect = True, SET f = 1) become '0'/'1', untyped literals that take the
//   column's type, so the same text works on boolean and number columns.
// - Text comparisons ignore case (NOCASE / citext columns); a & chain compared with
//   something is cast to citext on PostgreSQL, where text = citext would heed case.
// - Null sorts as the smallest value, as on Jet, SQL Server and SQLite: PostgreSQL ORDER BY
//   items get NULLS FIRST (ascending) or NULLS LAST (descending) unless they say otherwise.
// - TOP n becomes LIMIT n at the end of its statement or subquery; TOP n PERCENT a LIMIT of
//   n percent of the statement's rows, rounded up (a fractional n is left for the engine to
//   refuse); & becomes || with compound operands in parentheses; * and ? in a LIKE pattern
//   become % and _; ? parameters become $1, $2, ... on PostgreSQL.
// - Jet and SQL Server functions: IIf, Nz, IsNull (one or two arguments), UCase, LCase, Len,
//   Mid, Left, Right, InStr, CharIndex, Now, GetDate, Date, Year, Month, Day, Mod.
QString TranslateSql(const QString& text, SqlTarget target);

// The literal for a value in the target's dialect: 'it''s', numbers in C locale,
// dates as the target expects, NULL for Null and Empty. The only way a value becomes SQL text.
// Booleans are 1/0 on SQLite and TRUE/FALSE on PostgreSQL; a time alone is that time on
// 12/30/1899; bytes are X'..' on SQLite and decode('..', 'hex') on PostgreSQL. Throws
// vb::Error 5 for a number that is not finite (no engine can hold it).
QString SqlLiteral(const QVariant& value, SqlTarget target);

// A table or column name quoted for the target ("My Orders" / "Name").
QString QuoteIdentifier(const QString& name, SqlTarget target);

} // namespace ado
