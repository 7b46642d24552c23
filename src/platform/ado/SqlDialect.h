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
// dialect pass unchanged; quoted strings and comments are never altered.
QString TranslateSql(const QString& text, SqlTarget target);

// The literal for a value in the target's dialect: 'it''s', numbers in C locale,
// dates as the target expects, NULL for Null and Empty. The only way a value becomes SQL text.
QString SqlLiteral(const QVariant& value, SqlTarget target);

// A table or column name quoted for the target ("My Orders" / "Name").
QString QuoteIdentifier(const QString& name, SqlTarget target);

} // namespace ado
