#pragma once
// The settings a catalog is built with, read from its catalog row: by the build from the
// stored row, by the designer's commands from the row its form shows (unsaved edits count).
// One reader for both, so that a row builds the same whichever way it is started.
//
//   if (auto s = catalog::ReadCatalogBuildSettings(conn, bSystemMode, 12)) driver.BuildOneCatalog(*s);

#include "platform/ado/Connection.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace catalog {

// The catalog settings the build takes: values that only one catalog type uses hold their
// neutral value for the other types.
struct CatalogBuildSettings {
    long mCat = 0;
    QString strCatalogType;
    QString strDataSource; // on one line (NormalizeWhitespace)
    QString strFormGenerator; // selects the XG row
    QString strTabs; // selects the XT rows
    QString strToolbarName;
    QString strRowFormat;
    QString strCollection;
    QString strFilter; // type M only
    long lngSchedule = 0; // type M only
    long nIcon = 1; // type M only; 0 read as 1
    bool bObjectFlag = false; // type M only
    long nLockColumns = 0;
    long lngDescColumn = 1; // 0 read as 1
    QString strDefaultGroupBy;
    QString strDisplayName;
    long lngIconSort = 0; // type M only
    long lngLinkCol = 0; // type C only
    long lngLinkRepCol = 0; // type C only
    bool blnEnforce = false; // type C only
    long lngButtonGroup = 0; // type M only
};

// The settings of a catalog row whose columns `value` gives by name, under the value
// readers' rules (boxes on): a text is empty for Null, a number takes its default for Null,
// 0, a blank or anything not numeric (the icon and the description column 1, the others 0),
// a flag is true for a non-zero number or the text "True", false for Null or a blank. The columns of one catalog type ("M" or "C",
// compared with case) are read only for that type.
CatalogBuildSettings ReadCatalogBuildSettings(const std::function<QVariant(const char* column)>& value);

// The settings of a stored catalog row of the set; nothing when the row cannot be read.
std::optional<CatalogBuildSettings> ReadCatalogBuildSettings(const ado::Connection& conn, bool bSystemMode,
                                                             long nCatalog);

} // namespace catalog
