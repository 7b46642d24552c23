#pragma once
// Which named grid style a data row takes: the first row-format rule whose condition holds
// gives "Style<position + 1>". Placeholders in a rule's texts take the row's values.

#include "catalog/PlaceholderSources.h"
#include "catalog/RowFormatRules.h"

#include <QString>

namespace catalog {

// "" when the catalog names no row format (strRowFormat empty), "Default" when no rule
// holds, else "Style1", "Style2", ... for the first rule that holds.
QString FormRowsGetStyleName(const QString& strRowFormat, const RowFormatRules& rules, const GridRowValues& RowBuffer,
                             GridColumns* ColData, const CatalogFields* oEnv);

// One condition: field text and value text expanded from the row, then compared as texts
// (when the field is a text) or as numbers. Any failure makes it false.
bool RowFormatConditionHolds(const QString& strField, int nOperator, const QString& strValue,
                             const GridRowValues& RowBuffer, GridColumns* ColData, const CatalogFields* oEnv);

} // namespace catalog
