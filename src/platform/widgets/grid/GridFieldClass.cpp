/*
 * Turns an ADO type number into a sort type with flags for check boxes and whole numbers, and sets
 * up a grid column from that answer. The mapping keeps no state, and a number it does not list
 * falls to text, so an unfamiliar type still gives a usable column.
 */
#include "platform/widgets/grid/GridFieldClass.h"

#include "platform/ado/AdoTypes.h"
#include "platform/widgets/grid/GridLayout.h"

namespace widgets {

GridFieldClass ClassifyFieldType(int adoType) {
    switch (adoType) {
        case ado::adSmallInt:
        case ado::adInteger:
        case ado::adTinyInt:
        case ado::adUnsignedTinyInt:
        case 18:
        case 19:
        case ado::adBigInt:
        case 21: return {SortNumeric, false, true};
        case ado::adSingle:
        case ado::adDouble:
        case ado::adCurrency:
        case ado::adDecimal:
        case ado::adNumeric: return {SortNumeric, false};
        case ado::adBoolean: return {SortNumeric, true};
        case ado::adDBDate: return {SortDate, false};
        case ado::adDBTime: return {SortTime, false};
        case ado::adDate:
        case ado::adDBTimeStamp: return {SortDateTime, false};
        default: return {SortText, false};
    }
}

void ApplyFieldClass(GridColumn& column, int adoType) {
    const GridFieldClass k = ClassifyFieldType(adoType);
    column.setSortType(k.sortType);
    // Tested before the sort type, because Booleans are classed as numeric too and would otherwise
    // be right-aligned like numbers.
    if (k.checkBox) {
        column.setEditType(EditCheckBox);
        column.setColumnType(ColumnCheckBox);
    } else if (k.sortType == SortNumeric) {
        column.setTextAlignment(AlignRight);
    }
}

} // namespace widgets
