/*
 * Turns the rule lines of a compiled catalog record into the table that row styling reads. A
 * line's columns are decoded one by one; operator and joiner words become codes, colours and font
 * flags become optional values. Both word lookups ignore case and outer blanks, and a word they do
 * not know gets the code for "unknown" or "none" instead of an error.
 */
#include "catalog/RowFormatRules.h"

#include "catalog/CompiledValues.h"

namespace catalog {

int RowFormatOperatorCode(const QString& word) {
    // The index of a word is its code, so this order must follow RowFormatOperator: ">=" stands at
    // 5, which is opGreaterOrEqual.
    static const char* const words[] = {"CONTAINS", "DOES NOT CONTAIN", "=", "<>", ">", ">=", "<", "<="};
    const QString w = word.trimmed().toUpper();
    for (int i = 0; i < 8; ++i)
        if (w == QLatin1String(words[i]))
            return i;
    return opUnknown;
}

int RowFormatJoinerCode(const QString& word) {
    const QString w = word.trimmed().toUpper();
    if (w == QLatin1String("AND"))
        return joinAnd;
    if (w == QLatin1String("OR"))
        return joinOr;
    return joinNone;
}

void LoadFormRowRecord(RowFormatRules& table, const QStringList& strCols, long lngCount) {
    table.rules.emplace_back();
    // A line beyond the announced count keeps an empty rule in its place.
    if (long(table.rules.size()) > lngCount)
        return;
    RowFormatRule& r = table.rules.back();
    using namespace compiled;
    // A short line ends the loop early and leaves the other members at their defaults. Columns 15
    // to 18 fill bFont[0] to bFont[3].
    for (int k = 5; k <= 18 && k < strCols.size(); ++k) {
        const QString v = decodeText(strCols[k]);
        switch (k) {
            case 5: r.strDescription = v; break;
            case 6: r.strField1 = v; break;
            case 7: r.nOperator1 = RowFormatOperatorCode(v); break;
            case 8: r.strValue1 = v; break;
            case 9: r.nJoiner = RowFormatJoinerCode(v); break;
            case 10: r.strField2 = v; break;
            case 11: r.nOperator2 = RowFormatOperatorCode(v); break;
            case 12: r.strValue2 = v; break;
            case 13: r.nColor1 = toLong(v); break;
            case 14: r.nColor2 = toLong(v); break;
            default: r.bFont[k - 15] = toBool(v); break;
        }
    }
}

} // namespace catalog
