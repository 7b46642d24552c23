#pragma once
// The "Status" panel's text after the catalog grid's selection changed.

#include <QString>

namespace mainwindow {

// n selected of `total` rows, `before` the text shown so far: "" for none, text 166 for
// one, text 167 with n when n is all rows or at most 100; above 100 the text moves on
// only at steps (50 below 1000, 500 below 10000, then 10000) and reads n - 1 and "+",
// so that extending a large selection does not rewrite it for every row.
QString SelectionStatusText(int selected, int total, const QString& before);

} // namespace mainwindow
