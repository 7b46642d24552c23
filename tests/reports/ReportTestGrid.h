#pragma once
// The small grid the renderer and export tests lay out.

#include "reports/ReportGridSource.h"

#include <memory>

namespace reporttest {

// Columns Name (text), Done (Boolean), Price (currency, right; footer prefix "Sum: ").
inline std::shared_ptr<reports::ListGridSource> makeGrid(int rows) {
    auto g = std::make_shared<reports::ListGridSource>();
    g->columns = {{1, true, "Name", "Name", 1440, {}, false},
                  {2, true, "Done", "Done", 700, {}, false},
                  {3, true, "Price", "Price", 900, "Sum: ", false}};
    for (int i = 1; i <= rows; ++i)
        g->rows.push_back({QStringLiteral("Row %1").arg(i), i % 2 ? "True" : "False", QString::number(i * 10)});
    return g;
}

// The data-type letters of the three columns.
inline QString letterOf(const QString& key) {
    return key == QLatin1String("Done") ? "B" : key == QLatin1String("Price") ? "C" : "T";
}

} // namespace reporttest
