#pragma once
// The catalog row a designer form shows, read as the build takes it.

#include "catalog/build/CompiledRecordWriter.h"

#include <QVariant>
#include <functional>

namespace recordform {

// `value` gives a column's current value on the form. The columns that belong to one
// catalog type ("M" or "C", compared with case) are read only for that type; the others
// keep the build's defaults. A description column of 0 is built as 1.
catalog::CatalogBuildSettings ReadCatalogRow(const std::function<QVariant(const char* column)>& value);

} // namespace recordform
