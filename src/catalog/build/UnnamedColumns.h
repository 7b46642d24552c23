#pragma once
// Which result columns of a record source are expressions the SQL gave no name: neither
// an alias nor a column of a table. Each engine makes up its own name for such a column
// (the expression's text, "?column?", the function's name), so the build reads the SQL
// itself and both engines refuse the same record sources.
//
//   UnnamedColumns("SELECT Id, Price*2, Count(*) AS N FROM T", 3) gives {false, true, false}

#include "platform/ado/AdoTypes.h"
#include "platform/ado/SqlDialect.h"

#include <QList>
#include <QString>

namespace catalog::build {

// One flag per result column, for the first select list of `sql` in the configuration
// dialect; all false where the list cannot be matched with `columnCount` columns (several
// "*" items with others between them).
QList<bool> UnnamedColumns(const QString& sql, int columnCount, ado::SqlTarget target);

// Clears the name of every column that is an unnamed expression, by the SQL or by the
// name an engine gives one ("?column?").
void ClearGeneratedNames(const QString& sql, QList<ado::ColumnInfo>& columns, ado::SqlTarget target);

} // namespace catalog::build
