#pragma once
// Writing one worksheet of typed cells as a spreadsheet workbook (the zipped XML format,
// whatever the file's name): a caption row, then one row per record. Numbers, truth values
// and dates become cells of their type, everything else text; Null leaves the cell empty.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

namespace sheet {

// False, with the reason in *error, when the file cannot be written.
bool writeWorkbook(const QString& path, const QString& sheetName, const QStringList& captions,
                   const QVector<QVariantList>& rows, QString* error = nullptr);

// The same with empty sheets after the data sheet; `active` (0-based) is the sheet the
// workbook opens on.
bool writeWorkbook(const QString& path, const QString& sheetName, const QStringList& captions,
                   const QVector<QVariantList>& rows, const QStringList& emptySheets, int active,
                   QString* error = nullptr);

// The same with the records given one at a time, so that none is held longer than its
// row takes to write: `next` fills `row` with the next record and returns false after the
// last. An exception from `next` leaves no workbook behind and goes on to the caller.
using NextRow = std::function<bool(QVariantList& row)>;
bool writeWorkbook(const QString& path, const QString& sheetName, const QStringList& captions, const NextRow& next,
                   const QStringList& emptySheets, int active, QString* error = nullptr);

// The rows a sheet holds, the caption row included.
constexpr int kMaxSheetRows = 1048576;

// Adds to a workbook written above an empty pivot table `name` at A1 of the sheet numbered
// `pivotSheet` (1-based, in writing order), over the data sheet's range A1 to the last
// column of `fieldNames` and `rowCount` rows below the captions: one cache field per
// column, none placed, refreshed when the workbook opens. False, with the reason in
// *error, when the file cannot be read or written.
bool addPivotTable(const QString& path, const QString& dataSheet, int pivotSheet, const QString& name,
                   const QStringList& fieldNames, int rowCount, QString* error = nullptr);

} // namespace sheet
