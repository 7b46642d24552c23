#pragma once
// How a grid classifies a bound field by its data type. The grid sets up the columns it
// makes from a row source with it, and the catalog build derives each field's kind from
// the same answer, so a catalog's stored field kinds and its grids always agree.

namespace widgets {

class GridColumn;

struct GridFieldClass {
    int sortType = 1; // GridSortType: 1 text, 2 numeric, 3 date, 4 date-time, 5 time
    bool checkBox = false; // Boolean fields show as check boxes
    bool wholeNumbers = false; // integer types: a fraction typed is refused
};

// By ADO data type: whole and decimal numbers are numeric, Booleans numeric check boxes,
// a date 3, a time 5, a date-time (and the plain date type, which holds both) 4; text,
// binary and anything else is text.
GridFieldClass ClassifyFieldType(int adoType);

// A new column over such a field: its sort type, numbers right-aligned, check boxes with
// their editor and column kind.
void ApplyFieldClass(GridColumn& column, int adoType);

} // namespace widgets
