#pragma once
// The query's result for the spreadsheet program: a workbook with the data sheet "Query Data"
// and an empty pivot table over it on "Pivot Report". It holds values only, never the
// connection.

#include <QString>

namespace ado {
class Connection;
}

namespace querydesigner {

// Writes the workbook of the query's result. Throws vb::Error; leaves no file behind on a
// failure.
void WriteQueryWorkbook(ado::Connection& connection, const QString& sql, const QString& path);
// Asks where to save the workbook (beside the query file when there is one, else in the
// user's documents), writes it and says where; a failure is shown in a box.
void ExportQueryWorkbook(ado::Connection& connection, const QString& sql, const QString& queryFile);

} // namespace querydesigner
