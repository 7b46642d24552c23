#pragma once
// Writing one worksheet of typed cells as a spreadsheet workbook (the zipped XML format,
// whatever the file's name): a caption row, then one row per record. Numbers, truth values
// and dates become cells of their type, everything else text; Null leaves the cell empty.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace sheet {

// False, with the reason in *error, when the file cannot be written.
bool writeWorkbook(const QString& path, const QString& sheetName, const QStringList& captions,
                   const QVector<QVariantList>& rows, QString* error = nullptr);

} // namespace sheet
